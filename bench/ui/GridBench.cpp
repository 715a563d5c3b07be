// Grid figures: cell writes from a network-like thread while the grid is shown and repainted,
// sorting 5,000 rows by a numeric text column, and painting one page of a 100,000-row grid.

#include "platform/ui/CWnd.h"
#include "platform/ui/UiThread.h"
#include "platform/ui/grid/CGridCtrl.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <vector>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

namespace {

// The sorters' kind of comparator: numbers with thousands separators, empty cells last.
int CompareNumbers(const CGridCellBase* a, const CGridCellBase* b, LPARAM)
{
    if (!a || !b)
        return 0;
    std::string ta = a->GetText();
    std::string tb = b->GetText();
    if (ta.empty())
        return 1;
    if (tb.empty())
        return -1;
    std::erase(ta, ',');
    std::erase(tb, ',');
    const double x = std::atof(ta.c_str());
    const double y = std::atof(tb.c_str());
    return x < y ? -1 : (x > y ? 1 : 0);
}

void FillNumbers(CGridModel& grid, int rows, int columns, unsigned seed)
{
    grid.SetColumnCount(columns);
    grid.SetFixedRowCount(1);
    grid.SetRowCount(rows + 1);
    std::mt19937 rng(seed);
    char text[32];
    for (int r = 1; r <= rows; ++r)
        for (int c = 0; c < columns; ++c) {
            std::snprintf(text, sizeof text, "%d,%03d.%02d", static_cast<int>(rng() % 1000),
                          static_cast<int>(rng() % 1000), static_cast<int>(rng() % 100));
            grid.SetItemText(r, c, text);
        }
}

}  // namespace

// A writer thread stores 100,000 cells a second (100 every millisecond) into a shown 200 x 10 grid
// and asks for a repaint every 10 ms, while the interface thread handles events and repaints. The
// time per iteration is one repaint of the whole grid under that load; the counters give the write
// rate reached and the write latencies (a write waits while a paint copies the visible cells under
// the grid's lock; the worst case on a shared machine is mostly the scheduler).
static void BM_GridWritesFromThreadWhileVisible(benchmark::State& state)
{
    EnsureUiApplication();
    CWnd parent;
    parent.CreateEx(0, "bench", WS_OVERLAPPED | WS_VISIBLE, RECT{0, 0, 820, 620}, nullptr, 0);
    CGridCtrl grid;
    grid.Create(RECT{0, 0, 800, 600}, &parent, 1542);
    FillNumbers(grid, 200, 10, 1);
    UiThread::Pump();

    std::atomic<bool> stop{false};
    std::atomic<long long> writes{0};
    std::atomic<long long> worstNs{0};
    std::vector<int> latencyNs;  // the writer's own, read after it ended
    latencyNs.reserve(2000000);
    std::thread writer([&] {
        using clock = std::chrono::steady_clock;
        auto next = clock::now();
        long long n = 0;
        char text[32];
        while (!stop.load(std::memory_order_relaxed)) {
            for (int i = 0; i < 100; ++i, ++n) {
                std::snprintf(text, sizeof text, "%lld.%02lld", n % 100000, n % 100);
                const auto t0 = clock::now();
                grid.SetItemText(1 + static_cast<int>(n % 200), static_cast<int>(n % 10), text);
                const long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(clock::now() - t0).count();
                if (ns > worstNs.load(std::memory_order_relaxed))
                    worstNs.store(ns, std::memory_order_relaxed);
                if (latencyNs.size() < latencyNs.capacity())
                    latencyNs.push_back(static_cast<int>(std::min<long long>(ns, INT_MAX)));
            }
            writes.store(n, std::memory_order_relaxed);
            if (n % 1000 == 0)
                grid.RedrawAll();
            next += std::chrono::milliseconds(1);
            std::this_thread::sleep_until(next);
        }
    });
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        UiThread::Pump();
        grid.GetWidget()->repaint();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    stop = true;
    writer.join();
    state.counters["writes_per_s"] = static_cast<double>(writes.load()) / seconds;
    state.counters["worst_write_us"] = static_cast<double>(worstNs.load()) / 1000.0;
    if (!latencyNs.empty()) {
        std::sort(latencyNs.begin(), latencyNs.end());
        state.counters["p99_write_us"] = latencyNs[latencyNs.size() * 99 / 100] / 1000.0;
        state.counters["p999_write_us"] = latencyNs[latencyNs.size() * 999 / 1000] / 1000.0;
    }
    grid.DestroyWindow();
    parent.DestroyWindow();
}
BENCHMARK(BM_GridWritesFromThreadWhileVisible)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();

// One store of a cell's text with no other thread around: the cost a message handler pays per cell.
static void BM_GridSetItemText(benchmark::State& state)
{
    CGridModel grid;
    FillNumbers(grid, 200, 10, 2);
    long long n = 0;
    for (auto _ : state) {
        grid.SetItemText(1 + static_cast<int>(n % 200), static_cast<int>(n % 10), "12,345.67");
        ++n;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GridSetItemText);

// Sorting 5,000 rows (10 columns) by a numeric text column with thousands separators.
static void BM_GridSort5000RowsByNumericText(benchmark::State& state)
{
    CGridModel grid;
    FillNumbers(grid, 5000, 10, 3);
    grid.SetCompareFunction(CompareNumbers);
    bool ascending = true;
    for (auto _ : state) {
        // Alternate the direction so that every round sorts rows that are in the other order.
        grid.SortItems(3, ascending);
        ascending = !ascending;
    }
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_GridSort5000RowsByNumericText)->Unit(benchmark::kMillisecond);

// The same sort from shuffled rows (the shuffle is not timed).
static void BM_GridSort5000RowsShuffled(benchmark::State& state)
{
    CGridModel grid;
    FillNumbers(grid, 5000, 10, 4);
    grid.SetCompareFunction(CompareNumbers);
    const GridCompareFunc shuffle = [rng = std::mt19937(5)](const CGridCellBase*, const CGridCellBase*, LPARAM) mutable {
        return static_cast<int>(rng() % 3) - 1;
    };
    for (auto _ : state) {
        state.PauseTiming();
        grid.SortItems(shuffle, 0, true);
        state.ResumeTiming();
        grid.SortItems(3, true);
    }
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_GridSort5000RowsShuffled)->Unit(benchmark::kMillisecond);

// Painting the visible page (800 x 600, about 30 rows of 10 columns) of a 100,000-row grid scrolled
// to its middle, into an image.
static void BM_GridPaintPageOf100kRows(benchmark::State& state)
{
    EnsureUiApplication();
    CGridCtrl grid;
    FillNumbers(grid, 100000, 10, 6);
    for (int c = 0; c < 10; ++c)
        grid.SetColumnWidth(c, 80);
    grid.SetClientSize(800, 600);
    grid.SetScrollPos(SB_VERT, grid.GetScrollLimit(SB_VERT) / 2);
    grid.SetSelectedRange(50000, 0, 50005, 9);
    QImage image(800, 600, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        grid.PaintCells(&painter, RECT{0, 0, 800, 600});
    }
}
BENCHMARK(BM_GridPaintPageOf100kRows)->Unit(benchmark::kMicrosecond);

// One blotter message against a grid of N rows: find the message's row by its key, write two cells, and
// every fourth message a new row at the top (newest first, as the blotters insert). The cost should not
// grow with N: compare /20 with /20000.
static void BM_GridRowByKeyPerMessage(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    CGridModel grid;
    grid.SetColumnCount(8);
    grid.SetRowCount(1);
    grid.SetFixedRowCount(1);
    for (int c = 0; c < 8; ++c)
        grid.GetCell(0, c)->SetKey(c);  // header cells carry column keys, as in the windows
    LONG next = 1000;
    for (int r = 0; r < rows; ++r) {
        const int row = grid.InsertRow({}, 1);
        grid.GetCell(row, 0)->SetKey(next++);
        grid.SetItemText(row, 1, "MSFT");
    }
    std::mt19937 rng(7);
    long messages = 0;
    for (auto _ : state) {
        if (++messages % 4 == 0) {
            // A new order comes in; an old one leaves, so the grid keeps its size.
            const int row = grid.InsertRow({}, 1);
            grid.GetCell(row, 0)->SetKey(next++);
            grid.DeleteRow(grid.GetRowCount() - 1);
        }
        const LONG key = next - 1 - static_cast<LONG>(rng() % static_cast<unsigned>(rows));
        const int row = grid.FindRowByKey(key, 0, 1);
        grid.SetItemText(row, 2, "100");
        grid.SetItemText(row, 3, "25.01");
        benchmark::DoNotOptimize(row);
    }
}
BENCHMARK(BM_GridRowByKeyPerMessage)->Arg(20)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);
