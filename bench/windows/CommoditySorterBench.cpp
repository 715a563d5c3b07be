// The commodity sorter: 500 listed commodities, quotes (130) for random rows from a network thread flat
// out while the interface thread runs the window's timers (the 300 ms drain and the 1 s re-sort); against
// a bare CGridModel in the same run that writes the same cells (the eleven written columns' texts and
// colours). Figures: nanoseconds per quote on the network side, the bare grid's per-quote cost and the
// ratio.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/common/CBenchSession.h"
#include "platform/ui/UiThread.h"
#include "platform/ui/grid/CGridModel.h"
#include "protocol/CMsgCommodityQuote.h"
#include "windows/sorters/CCommoditySorterDlg.h"
#include "windows/sorters/model/StockSorterText.h"

// Opens one sorter window with 500 rows, prepares 40,000 quotes once, and in each iteration sends
// that same batch down two paths. First a second thread calls OnMessage for each quote while this
// thread pumps messages; then this thread alone writes the batch into a new grid model. Every
// quote names one of the contracts that got a row, so the rows are added before the batch is fed.
// Three clock readings split an iteration into the two parts, whose sums become per-quote averages
// after the loop.
void RegisterWindows_sorters();

namespace {

using Clock = std::chrono::steady_clock;
using namespace commoditysorter;

void BM_CommoditySorterQuotes(benchmark::State& state)
{
    constexpr int kRows = 500;
    constexpr int kQuotes = 40000;
    RegisterWindows_sorters();
    CBenchSession session("commodity_sorter_bench");
    session.MakeOffline();
    auto* w = session.Open<CCommoditySorterDlg>(WT_COMMODITY_SORTER, [](WINDOW_SETTINGS& s) {
        s.windowRect = RECT{0, 0, 1200, 600};
    });
    if (!w) {
        state.SkipWithError("no commodity sorter");
        return;
    }
    std::vector<CMsgCommodityQuote> quotes(kQuotes);
    std::vector<std::string> contracts;
    for (int i = 0; i < kRows; ++i) {
        char contract[16];
        std::snprintf(contract, sizeof contract, "C%03d", i);
        contracts.emplace_back(contract);
        std::string symbol;
        // The quotes below carry the same exchange and expiry in root and option; change one here
        // and it must change there too, or the quotes no longer name these rows.
        CommoditySymbol(contract, "DEC 08", "CME", symbol);
        w->AddRow(symbol, 0, false);
    }
    // The fixed seed gives the same quotes on every run, so figures from different runs can be
    // compared.
    std::mt19937 random(11);
    for (CMsgCommodityQuote& q : quotes) {
        q.SetSymbol(contracts[random() % kRows]);
        SetField(q.root, "CME");
        SetField(q.option, "DEC 08");
        // Quarter steps from 100.00 to 199.75 are exact in a float, so bid and ask lie exactly
        // 0.25 away.
        q.last = 100.0f + static_cast<float>(random() % 400) * 0.25f;
        q.bid = q.last - 0.25f;
        q.ask = q.last + 0.25f;
        q.bidSize = static_cast<int32_t>(random() % 500);
        q.askSize = static_cast<int32_t>(random() % 500);
        q.lastVolume = 1 + static_cast<int32_t>(random() % 20);
        q.volume = static_cast<int32_t>(random() % 100000);
        q.high = q.last + 1;
        q.low = q.last - 1;
    }
    // The condition is never true, so this pumps until its limit and lets messages left from
    // opening the window run before the timing.
    UiThread::PumpUntil([] { return false; }, 20);

    double feedNs = 0, bareNs = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        std::atomic<bool> done{false};
        const auto t0 = Clock::now();
        std::thread network([&] {
            for (const CMsgCommodityQuote& q : quotes)
                w->OnMessage(&q);
            done = true;
        });
        UiThread::PumpUntil([&] { return done.load(); }, 600000);
        // Joined before t1 is read, so the thread is finished with quotes and done before either
        // can change or go out of scope.
        network.join();
        const auto t1 = Clock::now();

        CGridModel bare;
        bare.SetColumnCount(kColumnCount);
        bare.SetFixedRowCount(1);
        bare.SetRowCount(kRows + 2);
        for (int i = 0; i < kQuotes; ++i) {
            const CMsgCommodityQuote& q = quotes[static_cast<size_t>(i)];
            // Rows are taken in turn, not by contract: quote 0 and quote 500 both go to row 1, and
            // each row is written 80 times. Row 0 is the fixed header.
            const int row = 1 + i % kRows;
            const std::string texts[] = {stocksorter::PriceText(q.bid, 2),      stocksorter::PriceText(q.ask, 2),
                                         stocksorter::WholeText(q.bidSize),     stocksorter::WholeText(q.askSize),
                                         BidAskSizeText(q.bidSize, q.askSize), stocksorter::WholeText(q.lastVolume),
                                         stocksorter::WholeText(q.volume),      std::string(),
                                         stocksorter::PriceText(q.last, 2),     stocksorter::PriceText(q.high, 2),
                                         stocksorter::PriceText(q.low, 2)};
            // Matches texts entry by entry; a column added to one array must be added to the other
            // and to the loop bound of 11.
            const int columns[] = {kBid, kAsk, kBidSize, kAskSize, kBidAskSize, kLastVol, kVolume, kTick, kLast, kHigh, kLow};
            for (int c = 0; c < 11; ++c) {
                bare.SetItemText(row, columns[c], texts[c]);
                bare.SetItemFgColour(row, columns[c], 0);
                bare.SetItemBkColour(row, columns[c], 0xFFFFFF);
            }
        }
        // Read while bare still exists, so freeing the grid is not counted, but building it and
        // formatting the texts are.
        const auto t2 = Clock::now();
        feedNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        bareNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        ++rounds;
    }
    const double n = static_cast<double>(rounds) * kQuotes;
    state.counters["quote_ns"] = feedNs / n;
    state.counters["bare_quote_ns"] = bareNs / n;
    state.counters["ratio_vs_bare"] = bareNs > 0 ? feedNs / bareNs : 0;
}
BENCHMARK(BM_CommoditySorterQuotes)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
