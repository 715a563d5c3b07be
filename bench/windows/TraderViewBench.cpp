// The trader view's Cancels page: a burst of cancel confirmations into the page (a new top row per
// cancel, written through the page's cell primitive under its lock) while the interface thread runs
// the page's timer, against bare writes of the same cells into a grid store; and the deferred sort of
// 5,000 rows with the page's cell order against the grid's plain text sort of the same column.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/ui/UiThread.h"
#include "platform/ui/grid/CGridModel.h"
#include "windows/blotters/CTraderViewCancels.h"

namespace {

constexpr int kBurst = 2000;

CMsgCancel MakeCancel(int i)
{
    CMsgCancel c;
    const std::string symbol = "S" + std::to_string(i % 97);
    c.SetSymbol(std::string_view(symbol));
    c.serverId = 1000 + i;
    c.orderId = 1000 + i;
    c.side = 1 + i % 4;
    c.quantity = 100 + i;
    c.price = 10.0f + static_cast<float>(i % 50);
    c.market = 31;
    c.time = 1700000000 + i;
    c.reserved5 = 0;
    c.reserved6 = 1700000000;
    return c;
}

void BM_CancelBurstIntoPage(benchmark::State& state)
{
    EnsureUiApplication();
    std::vector<CMsgCancel> burst;
    for (int i = 0; i < kBurst; ++i)
        burst.push_back(MakeCancel(i));
    double pageSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        CTraderViewCancels page(nullptr);
        page.InitColumns();
        page.m_nSortColumn = CTraderViewCancels::kOrderId;
        std::atomic<bool> done{false};
        // The page's timer on another thread, as the interface thread runs it.
        std::thread timer([&] {
            int64_t now = 0;
            while (!done.load()) {
                page.TimerTick(++now);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        const auto t0 = std::chrono::steady_clock::now();
        for (const CMsgCancel& c : burst)
            page.OnCancel(c, 1);
        const auto t1 = std::chrono::steady_clock::now();
        done = true;
        timer.join();

        // Bare: the same eight cells into a grid store, a new top row each.
        CGridModel grid;
        grid.SetColumnCount(8);
        grid.SetFixedRowCount(1);
        const auto b0 = std::chrono::steady_clock::now();
        for (const CMsgCancel& c : burst) {
            grid.InsertRow({}, 1);
            const std::string symbol(c.Symbol());
            grid.SetItemText(1, 0, "10:00:00");
            grid.SetItemText(1, 1, symbol);
            grid.SetItemText(1, 2, "BUY");
            grid.SetItemText(1, 3, std::to_string(c.quantity));
            grid.SetItemText(1, 4, std::to_string(c.price));
            grid.SetItemText(1, 5, "INET");
            grid.SetItemText(1, 6, "10:00:00");
            grid.SetItemText(1, 7, std::to_string(c.serverId));
        }
        const auto b1 = std::chrono::steady_clock::now();
        pageSeconds += std::chrono::duration<double>(t1 - t0).count();
        bareSeconds += std::chrono::duration<double>(b1 - b0).count();
    }
    const double n = static_cast<double>(state.iterations()) * kBurst;
    state.counters["page_ns_per_msg"] = pageSeconds / n * 1e9;
    state.counters["bare_ns_per_msg"] = bareSeconds / n * 1e9;
    state.counters["ratio_page_to_bare"] = bareSeconds > 0 ? pageSeconds / bareSeconds : 0;
}
BENCHMARK(BM_CancelBurstIntoPage)->Unit(benchmark::kMillisecond);

void BM_DeferredSort5000(benchmark::State& state)
{
    EnsureUiApplication();
    constexpr int kRows = 5000;
    double pageSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CTraderViewCancels page(nullptr);
        page.InitColumns();
        for (int i = 0; i < kRows; ++i)
            page.OnCancel(MakeCancel((i * 7919) % kRows), 0);
        page.m_nSortColumn = CTraderViewCancels::kSize;
        CGridModel plain;
        plain.SetColumnCount(8);
        plain.SetFixedRowCount(1);
        plain.SetRowCount(kRows + 1);
        for (int r = 1; r <= kRows; ++r)
            plain.SetItemText(r, 3, page.Grid().GetItemText(r, page.ColumnOf(CTraderViewCancels::kSize)));
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        page.SortRows(true);
        const auto t1 = std::chrono::steady_clock::now();
        plain.SortItems(3, true);
        const auto t2 = std::chrono::steady_clock::now();
        pageSeconds += std::chrono::duration<double>(t1 - t0).count();
        plainSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["page_sort_ms"] = pageSeconds / n * 1e3;
    state.counters["plain_sort_ms"] = plainSeconds / n * 1e3;
    state.counters["ratio_page_to_plain"] = plainSeconds > 0 ? pageSeconds / plainSeconds : 0;
}
BENCHMARK(BM_DeferredSort5000)->Unit(benchmark::kMillisecond);

}  // namespace
