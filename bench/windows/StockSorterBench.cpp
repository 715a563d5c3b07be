// The personal stock sorter: N rows (20, 2,000, 5,000), every column shown, Real-time Sort on Bid; Level 1
// and prints for random rows from two network threads flat out, then the 1 s re-sort with the selection
// restored and the 300 ms repaint; against a bare CGridModel in the same run that writes the same texts
// and colours, sorts once with a plain numeric comparator and reads one page. Figures: messages per
// second and nanoseconds per message on the network side, the re-sort and repaint in milliseconds, and
// the ratio of the window's per-message cost to the bare grid's.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/common/CBenchSession.h"
#include "platform/ui/UiThread.h"
#include "platform/ui/grid/CGridModel.h"
#include "protocol/DataRecords.h"
#include "settings/ProfileSettings.h"
#include "windows/common/model/GridCellOrder.h"
#include "windows/sorters/CStockSorterDlg.h"
#include "windows/sorters/model/StockSorterText.h"

// Two real threads feed one window while the main thread waits for them; the main thread then
// re-sorts and repaints, and afterwards does comparable cell writes, a sort and a page read on a
// bare grid model. The stamps t0 to t5 cut each iteration into these five phases, whose times are
// summed and divided by the work done at the end. The window and the records are set up once, so
// later iterations start from rows that are already filled.
void RegisterWindows_sorters();

namespace {

using Clock = std::chrono::steady_clock;
using namespace stocksorter;

void BM_StockSorterFeed(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    RegisterWindows_sorters();
    CBenchSession session("stock_sorter_bench");
    std::vector<std::string> symbols;
    for (int i = 0; i < count; ++i) {
        char symbol[16];
        // Zero padding keeps all symbols at the same width, from S00000 up to S04999 for 5,000
        // rows, well inside the 16 bytes.
        std::snprintf(symbol, sizeof symbol, "S%05d", i);
        symbols.emplace_back(symbol);
    }
    // The symbol list goes into the profile before the window is opened.
    session.MakeOffline([&](PROFILE_SETTINGS& s) { s.layout.trading.stockSorterList.assign(symbols.begin(), symbols.end()); });
    auto* w = dynamic_cast<CStockSorterDlg*>(session.Open(WT_STOCK_SORTER, [](WINDOW_SETTINGS& s) {
        s.windowRect = RECT{0, 0, 1200, 600};
    }));
    // The cast passes a null on and also gives null for another window type, so this one check
    // covers both cases.
    if (!w) {
        state.SkipWithError("no stock sorter");
        return;
    }
    // The condition is never true, so this pumps for the full limit and lets messages left over
    // from opening run before the feed.
    UiThread::PumpUntil([] { return false; }, 20);
    w->OnRealTimeSort();
    // The grid sorts by column position, so kBid is first turned into the place where that column
    // stands.
    w->Grid().SetSortColumn(w->GetColumnPosition(kBid));
    constexpr int kPerThread = 20000;
    std::vector<CMsgLevel1> quotes(kPerThread);
    std::vector<CMsgTrade> prints(kPerThread);
    // The seed is fixed and each record draws three numbers whatever the row count. The runs with
    // 20, 2,000 and 5,000 rows therefore get the same prices and sizes, and only the symbols
    // differ.
    std::mt19937 random(7);
    for (int i = 0; i < kPerThread; ++i) {
        const std::string& s = symbols[random() % symbols.size()];
        quotes[static_cast<size_t>(i)].SetSymbol(s);
        // Bids run from 10.00 to 19.99: a remainder of 250 gives a bid of 12.50 and an ask of
        // 12.51.
        quotes[static_cast<size_t>(i)].bidPrice = 10.0f + static_cast<float>(random() % 1000) * 0.01f;
        quotes[static_cast<size_t>(i)].askPrice = quotes[static_cast<size_t>(i)].bidPrice + 0.01f;
        quotes[static_cast<size_t>(i)].bidSize = 100 * static_cast<int32_t>(random() % 50);
        prints[static_cast<size_t>(i)].SetSymbol(s);
        prints[static_cast<size_t>(i)].market = 1;
        prints[static_cast<size_t>(i)].price = quotes[static_cast<size_t>(i)].bidPrice;
        prints[static_cast<size_t>(i)].shares = 100;
    }

    double feedNs = 0, sortNs = 0, paintNs = 0, bareNs = 0, bareSortNs = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::vector<std::thread> network;
        // Both threads walk the same arrays from the start, so each record is delivered twice and
        // an iteration sends 2 x 20,000 x 2 = 80,000 messages.
        for (int t = 0; t < 2; ++t)
            network.emplace_back([&] {
                for (int i = 0; i < kPerThread; ++i) {
                    w->OnMessage(&quotes[static_cast<size_t>(i)]);
                    w->OnMessage(&prints[static_cast<size_t>(i)]);
                }
            });
        // The main thread pumps nothing while it waits here, so OnMessage must not depend on it to
        // make progress. Joining before t1 also makes the feed time that of the slower thread.
        for (std::thread& t : network)
            t.join();
        const auto t1 = Clock::now();
        // The selection gives the re-sort something to restore, and setting it counts towards the
        // re-sort time.
        w->Grid().SetSelectedRange(CCellRange(1, 0, 1, kColumnCount - 1));
        w->ResortNow();
        const auto t2 = Clock::now();
        // SendMessage returns only after the timer handler has run, so its work falls between t2
        // and t3.
        w->SendMessage(WM_TIMER, CStockSorterDlg::kFastTimer, 0);
        w->Grid().RedrawAll();
        benchmark::DoNotOptimize(w->Grid().RenderedPixel(5, 5));
        const auto t3 = Clock::now();

        CGridModel bare;
        bare.SetColumnCount(kColumnCount);
        bare.SetFixedRowCount(1);
        bare.SetRowCount(count + 1);
        for (int i = 0; i < 2 * kPerThread; ++i) {
            const CMsgLevel1& q = quotes[static_cast<size_t>(i % kPerThread)];
            // Row 0 is the fixed row, so data rows wrap from 1 to count: with 20 rows, pass 19
            // writes row 20 and pass 20 is back at row 1.
            const int row = 1 + i % count;
            bare.SetItemText(row, 4, PriceText(q.bidPrice, 2));
            bare.SetItemFgColour(row, 4, 0);
            bare.SetItemBkColour(row, 4, 0xFFFFFF);
            bare.SetItemText(row, 1, PriceText(q.bidPrice, 2));
            bare.SetItemBkColour(row, 1, 0x008000);
        }
        const auto t4 = Clock::now();
        // Column 4 holds the bid texts written above, and the range from 1 to count keeps the
        // fixed row out of the sort.
        bare.SortItems([](const CGridCellBase* a, const CGridCellBase* b, LPARAM) {
            return CompareGridCellTexts(a->GetText(), b->GetText(), true, true);
        }, 4, true, 0, 1, count);
        std::string page;
        // A page is at most 40 rows, so the 20-row run reads just its 20.
        for (int r = 1; r <= std::min(count, 40); ++r)
            for (int c = 0; c < kColumnCount; ++c)
                page += bare.GetItemText(r, c);
        benchmark::DoNotOptimize(page);
        const auto t5 = Clock::now();

        feedNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        sortNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        paintNs += std::chrono::duration<double, std::nano>(t3 - t2).count();
        bareNs += std::chrono::duration<double, std::nano>(t4 - t3).count();
        bareSortNs += std::chrono::duration<double, std::nano>(t5 - t4).count();
        ++rounds;
        // Pending window messages are handled after t5, where they count towards none of the
        // phases.
        UiThread::PumpUntil([] { return false; }, 0);
    }
    // The factor 4 is two threads times a quote and a print, which makes 240,000 messages over
    // three rounds.
    const double messages = static_cast<double>(rounds) * 4.0 * kPerThread;
    state.counters["msg_per_s"] = messages / (feedNs / 1e9);
    // This is elapsed time over the messages of both threads, not the length of one call: 240,000
    // messages in 0.12 s give 500 ns, although each thread spent about 1,000 ns per message.
    state.counters["msg_ns"] = feedNs / messages;
    state.counters["resort_ms"] = sortNs / static_cast<double>(rounds) / 1e6;
    state.counters["repaint_ms"] = paintNs / static_cast<double>(rounds) / 1e6;
    // The unit here is one pass of the bare loop with its five cell writes, 40,000 passes per
    // round.
    state.counters["bare_write_ns"] = bareNs / (static_cast<double>(rounds) * 2.0 * kPerThread);
    state.counters["bare_sort_page_ms"] = bareSortNs / static_cast<double>(rounds) / 1e6;
    state.counters["ratio_msg_vs_bare"] = bareNs > 0 ? (feedNs / messages) / (bareNs / (rounds * 2.0 * kPerThread)) : 0;
}
BENCHMARK(BM_StockSorterFeed)->Arg(20)->Arg(2000)->Arg(5000)->ArgName("rows")->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
