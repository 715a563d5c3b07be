// The market moves feed into a "Total Moves" window: one type 301 record for each of 8,000 symbols per
// round, as fast as the window takes them, with the window's 500 ms step (recount, age) and a repaint
// (which re-sorts) after every round. Baseline of the same run: the same records as bare sorted inserts
// (the old row of the symbol removed first) into a row model under the same 30-row limit. Reported:
// records per second of both and the ratio of the window's time to the bare time.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "bench/common/CBenchSession.h"
#include "controls/model/CListRows.h"
#include "protocol/ScannerRecords.h"
#include "windows/common/WindowTypes.h"
#include "windows/sorters/CMarketSorterDlg.h"
#include "windows/sorters/CSorterListBase.h"
#include "windows/sorters/model/SorterKinds.h"
#include "windows/sorters/model/SorterOrder.h"

void RegisterWindows_sorters();

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSymbols = 8000;
constexpr int kRounds = 10;

class SortersSession : public CBenchSession {
public:
    SortersSession() : CBenchSession("sorters")
    {
        RegisterWindows_sorters();
        MakeOffline();
        client->SetMessageLogging(false);
    }
};

// Rows of record copies ordered as the window orders them, with nothing else.
class CBareMoves : public CListRowHooks {
public:
    CBareMoves() : rows(*this) {}
    int CompareRows(void* a, void* b, int mode) override
    {
        if (mode == 1)
            return CompareSorterSymbols(static_cast<const CMsgMarketSorter*>(a)->symbol, static_cast<const char*>(b));
        return CompareMoves(*static_cast<const CMsgMarketSorter*>(a), *static_cast<const CMsgMarketSorter*>(b),
                            kTotalMoves);
    }
    void DeleteRowData(void* data) override { delete static_cast<CMsgMarketSorter*>(data); }
    void Add(const CMsgMarketSorter& record)
    {
        const std::string key(record.Symbol());
        rows.DeleteByKey(const_cast<char*>(key.c_str()), true);
        auto* item = new CListItem;
        item->m_pData = new CMsgMarketSorter(record);
        ListInsertRule rule;
        rule.sorted = true;
        rule.maxItems = kMovesRowLimit;
        if (rows.Add(item, rule) < 0) {
            DeleteRowData(item->m_pData);
            delete item;
        }
    }
    CListRows rows;
};

std::vector<CMsgMarketSorter> Feed(unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<CMsgMarketSorter> out;
    out.reserve(kSymbols);
    for (int i = 0; i < kSymbols; ++i) {
        CMsgMarketSorter m;
        std::string symbol = "S";   // "S" + to_string trips a false -Wrestrict in GCC's release build
        symbol += std::to_string(i);
        m.SetSymbol(symbol);
        m.market = 1 + static_cast<int32_t>(random() % 2);
        for (uint8_t& age : m.upAges)
            age = random() % 3 ? 255 : static_cast<uint8_t>(random() % 9);
        for (uint8_t& age : m.downAges)
            age = random() % 3 ? 255 : static_cast<uint8_t>(random() % 9);
        m.CountMoves();
        m.volume = static_cast<uint32_t>(random());
        out.push_back(m);
    }
    std::shuffle(out.begin(), out.end(), random);
    return out;
}

void BM_TotalMovesFeed(benchmark::State& state)
{
    SortersSession session;
    auto* window = session.Open<CMarketSorterDlg>(WT_MARKET_SORTER, [](WINDOW_SETTINGS& w) {
        w.windowType = kTotalMoves;
        w.windowRect = RECT{10, 10, 210, 610};
    });
    if (!window) {
        state.SkipWithError("no market sorter");
        return;
    }
    std::vector<std::vector<CMsgMarketSorter>> rounds;
    for (int r = 0; r < kRounds; ++r)
        rounds.push_back(Feed(static_cast<unsigned>(r + 1)));
    double windowSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (const auto& round : rounds) {
            for (const CMsgMarketSorter& m : round)
                window->OnMessage(&m);
            window->Tick();
            window->GetList()->TickRepaint();
        }
        const Clock::time_point middle = Clock::now();
        CBareMoves bare;
        for (const auto& round : rounds)
            for (const CMsgMarketSorter& m : round)
                bare.Add(m);
        const Clock::time_point end = Clock::now();
        windowSeconds += std::chrono::duration<double>(middle - start).count();
        bareSeconds += std::chrono::duration<double>(end - middle).count();
    }
    const double records = static_cast<double>(kSymbols) * kRounds * static_cast<double>(state.iterations());
    state.counters["window_records_per_s"] = windowSeconds > 0 ? records / windowSeconds : 0;
    state.counters["bare_records_per_s"] = bareSeconds > 0 ? records / bareSeconds : 0;
    state.counters["ratio_window_vs_bare"] = bareSeconds > 0 ? windowSeconds / bareSeconds : 0;
    state.counters["rows"] = window->GetList()->GetItemCount();
}
BENCHMARK(BM_TotalMovesFeed)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
