// The trader view's sheet with its Orders, Executions, Cancels and Locates pages shown (live), 2,000
// open orders on the Orders page: 20,000 fills, each with its order's update (205 then 202), handed
// to the sheet's routing on a feeder thread as the view's network handler does, while the interface
// thread runs the pages' timers. Reported per record on the delivering thread: median and 99th
// percentile, against the bare baseline of the same run (the same cell texts written into a grid
// store: a new top row per fill, the order's row rewritten in place), with the ratios. Also the paint
// of one visible page of a 20,000-row grid against the same page of a 20-row grid.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/UiThread.h"
#include "platform/ui/grid/CGridModel.h"
#include "windows/blotters/CTraderViewExecutions.h"
#include "windows/blotters/CTraderViewOrders.h"
#include "windows/blotters/CTraderViewSheet.h"
#include "windows/blotters/TraderViewTemplates.h"
#include "windows/blotters/model/TraderOrderCells.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kOpenOrders = 2000;
constexpr int kFills = 20000;

CMsgOrder MakeOrder(int id, int executed)
{
    CMsgOrder o;
    std::string symbol = "S";
    symbol += std::to_string(id % 97);
    o.SetSymbol(std::string_view(symbol));
    o.serverId = o.orderId = 5000 + id;
    o.side = 1 + id % 4;
    o.quantity = 1000000;
    o.executed = executed;
    o.price = 10.0f + static_cast<float>(id % 50);
    o.status = 2;
    o.market = 31;
    o.timeInForce = 99999;
    o.time = 1700000000 + id;
    return o;
}

CMsgExecution MakeFill(int id, int i)
{
    CMsgExecution e;
    std::string symbol = "S";
    symbol += std::to_string(id % 97);
    e.SetSymbol(std::string_view(symbol));
    e.serverId = 5000 + id;
    e.executionId = 90000 + i;
    e.side = 1 + id % 4;
    e.quantity = 100;
    e.price = 10.0f + static_cast<float>(i % 50) / 10.0f;
    e.market = 31;
    e.positionSize = 100;
    e.time = 1700000000 + i;
    e.lastWord = 1700000000;
    return e;
}

double Percentile(std::vector<double>& values, double p)
{
    if (values.empty())
        return 0;
    const size_t k = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
    return values[k];
}

void BM_FillsThroughTheSheet(benchmark::State& state)
{
    EnsureUiApplication();
    RegisterTraderViewTemplates();
    double pageMedian = 0, pageP99 = 0, bareMedian = 0, bareP99 = 0;
    for (auto _ : state) {
        CTraderViewSheet sheet(nullptr, nullptr, false);
        sheet.Create(nullptr, WS_POPUP, 0);
        for (int i = sheet.GetPageCount() - 1; i >= 0; --i)
            sheet.SetActivePage(i);  // every page shown once: all live
        CTraderViewOrders* orders = sheet.GetOrdersPage();
        for (int id = 0; id < kOpenOrders; ++id)
            sheet.OnOrderMessage(MakeOrder(id, 0));

        std::vector<double> page(kFills), bare(kFills);
        std::atomic<bool> done{false};
        std::thread feeder([&] {
            for (int i = 0; i < kFills; ++i) {
                const int id = (i * 7919) % kOpenOrders;
                const CMsgExecution fill = MakeFill(id, i);
                const CMsgOrder order = MakeOrder(id, 100 * (i / kOpenOrders + 1));
                const auto t0 = Clock::now();
                sheet.OnExecutionMessage(fill);
                sheet.OnOrderMessage(order);
                page[static_cast<size_t>(i)] = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / 2;
            }
            done = true;
        });
        while (!done.load())
            UiThread::PumpUntil([&] { return done.load(); }, 20);
        feeder.join();

        // Bare: the same texts into grid stores, found rows by a direct index.
        CGridModel fills, open;
        fills.SetColumnCount(CTraderViewExecutions::kColumns);
        fills.SetFixedRowCount(1);
        fills.SetRowCount(1);
        open.SetColumnCount(CTraderViewOrders::kColumns);
        open.SetFixedRowCount(1);
        open.SetRowCount(kOpenOrders + 1);
        for (int i = 0; i < kFills; ++i) {
            const int id = (i * 7919) % kOpenOrders;
            const CMsgExecution fill = MakeFill(id, i);
            const CMsgOrder order = MakeOrder(id, 100 * (i / kOpenOrders + 1));
            const auto t0 = Clock::now();
            fills.InsertRow({}, 1);
            const std::string symbol(fill.Symbol());
            fills.SetItemText(1, 0, TraderClockText(fill.time));
            fills.SetItemText(1, 1, symbol);
            fills.SetItemText(1, 2, TraderSideText(fill.side));
            fills.SetItemText(1, 3, TraderCountText(fill.quantity));
            fills.SetItemText(1, 4, TraderPriceText(fill.price, false));
            fills.SetItemText(1, 5, ExecutionContraText(fill));
            fills.SetItemText(1, 6, TraderClockText(fill.lastWord));
            fills.SetItemText(1, 7, std::to_string(fill.serverId));
            fills.SetItemText(1, 8, "0");
            fills.SetItemText(1, 9, "0");
            fills.SetItemText(1, 10, "100");
            const int row = id + 1;
            open.SetItemText(row, 0, TraderClockText(order.time));
            open.SetItemText(row, 1, symbol);
            open.SetItemText(row, 2, TraderSideText(order.side));
            open.SetItemText(row, 3, std::to_string(order.quantity));
            open.SetItemText(row, 4, std::to_string(order.executed));
            open.SetItemText(row, 5, OrderPriceText(order.price, false));
            open.SetItemText(row, 6, OrderContraText(order));
            open.SetItemText(row, 7, "DAY");
            open.SetItemText(row, 8, std::to_string(order.serverId));
            open.SetItemText(row, 11, std::to_string(order.quantity - order.executed));
            bare[static_cast<size_t>(i)] = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / 2;
        }
        pageMedian += Percentile(page, 0.5);
        pageP99 += Percentile(page, 0.99);
        bareMedian += Percentile(bare, 0.5);
        bareP99 += Percentile(bare, 0.99);
        benchmark::DoNotOptimize(orders);
        sheet.DestroyWindow();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["page_median_ns_per_record"] = pageMedian / n;
    state.counters["page_p99_ns_per_record"] = pageP99 / n;
    state.counters["bare_median_ns_per_record"] = bareMedian / n;
    state.counters["bare_p99_ns_per_record"] = bareP99 / n;
    state.counters["ratio_median"] = bareMedian > 0 ? pageMedian / bareMedian : 0;
    state.counters["ratio_p99"] = bareP99 > 0 ? pageP99 / bareP99 : 0;
}
BENCHMARK(BM_FillsThroughTheSheet)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PaintVisiblePage(benchmark::State& state)
{
    EnsureUiApplication();
    RegisterTraderViewTemplates();
    CTraderViewSheet sheet(nullptr, nullptr, false);
    sheet.Create(nullptr, WS_POPUP, 0);
    sheet.MoveWindow(0, 0, 900, 700);
    sheet.SetActivePage(1);
    CTraderViewExecutions* executions = sheet.GetExecutionsPage();
    CGridCtrl& grid = executions->Grid();
    RECT client;
    grid.GetClientRect(&client);
    QImage image(std::max<int>(1, client.right), std::max<int>(1, client.bottom), QImage::Format_RGB32);
    // The process's first text drawing loads the font and renders its glyphs (several milliseconds,
    // whatever the rows): an untimed paint of the first 20 rows takes it, so that each timed paint is
    // like the other, the first after a change of rows.
    for (int i = 0; i < 20; ++i)
        executions->AddExecution(MakeFill(i % kOpenOrders, i), false);
    {
        QPainter painter(&image);
        grid.PaintCells(&painter, client);
    }
    for (int i = 20; i < 20000; ++i)
        executions->AddExecution(MakeFill(i % kOpenOrders, i), false);
    // The same window painting the grid cut to 20 rows, then filled up again.
    double bigSeconds = 0, smallSeconds = 0;
    for (auto _ : state) {
        {
            QPainter painter(&image);
            const auto t0 = Clock::now();
            grid.PaintCells(&painter, client);
            bigSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        }
        state.PauseTiming();
        const int rows = grid.GetRowCount();
        grid.SetRowCount(21);  // the first 20 rows only
        state.ResumeTiming();
        {
            QPainter painter(&image);
            const auto t0 = Clock::now();
            grid.PaintCells(&painter, client);
            smallSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        }
        state.PauseTiming();
        for (int i = 20; i < rows - 1; ++i)
            executions->AddExecution(MakeFill(i % kOpenOrders, i), false);
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["paint_20000_rows_us"] = bigSeconds / n * 1e6;
    state.counters["paint_20_rows_us"] = smallSeconds / n * 1e6;
    state.counters["ratio_20000_to_20"] = smallSeconds > 0 ? bigSeconds / smallSeconds : 0;
    sheet.DestroyWindow();
}
BENCHMARK(BM_PaintVisiblePage)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
