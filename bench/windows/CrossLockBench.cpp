// A full-rate stream of crossed/locked records (304) from a network thread into an open crossed/locked
// window: each record replaces its symbol's row (or only removes it when the market uncrossed), the rows
// stay ordered from the most crossed down under the 100-row limit, and the interface thread repaints the
// list on its ticks meanwhile and once at the end. Baseline of the same run: the same records as bare
// deletes by symbol and sorted inserts into a row model under the same limit. Reported: records per second
// of both and the ratio of the window's time to the bare time.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/common/CBenchSession.h"
#include "controls/model/CListRows.h"
#include "platform/ui/UiThread.h"
#include "protocol/ScannerRecords.h"
#include "windows/scanners/CCrossLockDlg.h"
#include "windows/scanners/CCrossLockList.h"
#include "windows/scanners/model/CrossLockRules.h"

void RegisterWindows_scanners();

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSymbols = 2000;
constexpr int kRecords = 100000;

class CBareCrossed : public CListRowHooks {
public:
    CBareCrossed() : rows(*this) {}
    int CompareRows(void* a, void* b, int mode) override
    {
        const auto* row = static_cast<const CMsgCrossed*>(a);
        if (mode == 1)
            return row->Symbol() == std::string_view(static_cast<const char*>(b)) ? 0 : 1;
        return CompareCrossed(*row, *static_cast<const CMsgCrossed*>(b));
    }
    void DeleteRowData(void* data) override { delete static_cast<CMsgCrossed*>(data); }
    void Add(const CMsgCrossed& record)
    {
        const std::string key(record.Symbol());
        rows.DeleteByKey(const_cast<char*>(key.c_str()), true);
        if (!IsCrossedOrLocked(record))
            return;
        auto* item = new CListItem;
        item->m_pData = new CMsgCrossed(record);
        ListInsertRule rule;
        rule.sorted = true;
        rule.maxItems = kCrossLockRowLimit;
        if (rows.Add(item, rule) < 0) {
            DeleteRowData(item->m_pData);
            delete item;
        }
    }
    CListRows rows;
};

// Crosses, re-crosses, locks and uncrosses over a universe of symbols.
std::vector<CMsgCrossed> Stream()
{
    std::mt19937 random(7);
    std::vector<CMsgCrossed> out;
    out.reserve(kRecords);
    for (int i = 0; i < kRecords; ++i) {
        CMsgCrossed r;
        r.SetSymbol("S" + std::to_string(random() % kSymbols));
        r.market = 1;
        r.time = 1230733860 + i / 100;
        r.bidPrice = 10.0f + static_cast<float>(random() % 100) / 100.0f;
        const int shape = static_cast<int>(random() % 4);
        r.askPrice = shape == 0 ? r.bidPrice + 0.05f : shape == 1 ? r.bidPrice : r.bidPrice - static_cast<float>(random() % 50) / 100.0f;
        out.push_back(r);
    }
    return out;
}

void BM_CrossedStream(benchmark::State& state)
{
    CBenchSession session("crossed");
    RegisterWindows_scanners();
    session.MakeOffline();
    session.client->SetMessageLogging(false);
    auto* window = session.Open<CCrossLockDlg>(WT_CROSSED_LOCKED, [](WINDOW_SETTINGS& w) {
        w.windowRect = RECT{10, 10, 510, 610};
    });
    if (!window) {
        state.SkipWithError("no crossed/locked window");
        return;
    }
    const std::vector<CMsgCrossed> records = Stream();
    double windowSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        std::atomic<bool> done{false};
        std::thread network([&] {
            for (const CMsgCrossed& r : records)
                window->OnMessage(&r);
            done = true;
        });
        while (!done.load()) {
            UiThread::PumpUntil([] { return false; }, 0);
            window->GetList()->TickRepaint();
        }
        network.join();
        window->GetList()->TickRepaint();
        const Clock::time_point middle = Clock::now();
        CBareCrossed bare;
        for (const CMsgCrossed& r : records)
            bare.Add(r);
        const Clock::time_point end = Clock::now();
        windowSeconds += std::chrono::duration<double>(middle - start).count();
        bareSeconds += std::chrono::duration<double>(end - middle).count();
    }
    const double count = static_cast<double>(kRecords) * static_cast<double>(state.iterations());
    state.counters["window_records_per_s"] = windowSeconds > 0 ? count / windowSeconds : 0;
    state.counters["bare_records_per_s"] = bareSeconds > 0 ? count / bareSeconds : 0;
    state.counters["ratio_window_vs_bare"] = bareSeconds > 0 ? windowSeconds / bareSeconds : 0;
    state.counters["rows"] = window->GetList()->GetItemCount();
}
BENCHMARK(BM_CrossedStream)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
