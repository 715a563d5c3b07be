// The trader view's Positions page: position and execution records into grids of 50, 500 and 2,000
// positions, each with an open order row shown (list and tree), against the same cell texts written
// into a bare grid store by row index. The page finds each row through its grid's index of the Symbol
// column and rewrites cells that mostly keep their values, so the large grid shows what each record
// touches beyond the cells that change.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/ui/UiThread.h"
#include "platform/ui/grid/CGridModel.h"
#include "windows/blotters/CTraderViewPositions.h"

namespace {

class BenchPage : public CTraderViewPositions {
public:
    BenchPage(bool tree) : CTraderViewPositions(nullptr)
    {
        InitColumns();
        m_bShowOpenOrders = 1;
        m_bTreeMode = tree;
        m_clock = [] { return int64_t{1000}; };
    }
};

std::string SymbolOf(int i)
{
    std::string s;
    for (int k = 0; k < 4; ++k, i /= 26)
        s += static_cast<char>('A' + i % 26);
    return s;
}

void BM_PositionRecords(benchmark::State& state)
{
    EnsureUiApplication();
    const int count = static_cast<int>(state.range(0));
    const bool tree = state.range(1) != 0;
    BenchPage page(tree);
    std::vector<CMsgPosition> positions(static_cast<std::size_t>(count));
    std::vector<CMsgExecution> executions(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        CMsgPosition& p = positions[static_cast<std::size_t>(i)];
        p.SetSymbol(SymbolOf(i));
        p.shares = 100 + i;
        p.price = 10.0f + static_cast<float>(i % 50);
        p.amount = p.shares * static_cast<double>(p.price);
        p.profit = i % 7 - 3;
        page.UpdatePosition(&p, false, false, true);
        CMsgOrder o;
        o.SetSymbol(SymbolOf(i));
        o.orderId = 5000 + i;
        o.side = 1;
        o.quantity = 100;
        o.price = 9.5f;
        o.market = 8;
        o.status = 1;
        page.OnOrder(o, false);
        CMsgExecution& e = executions[static_cast<std::size_t>(i)];
        e.SetSymbol(SymbolOf(i));
        e.side = 1 + i % 2;
        e.quantity = 100;
        e.price = 10.0f;
    }

    CGridModel bare;
    bare.SetColumnCount(CTraderViewPositions::kColumns);
    bare.SetFixedRowCount(1);
    bare.SetRowCount(2 * count + 1);

    double pageSeconds = 0, bareSeconds = 0;
    int64_t records = 0;
    int round = 0;
    for (auto _ : state) {
        ++round;
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i) {
            CMsgPosition& p = positions[static_cast<std::size_t>(i)];
            p.profit = (round + i) % 9 - 4;
            page.UpdatePosition(&p, true, false, true);
            page.OnExecution(executions[static_cast<std::size_t>(i)], true);
        }
        const auto t1 = std::chrono::steady_clock::now();
        // Bare: the same texts by row index (a position row and its totals).
        for (int i = 0; i < count; ++i) {
            const CMsgPosition& p = positions[static_cast<std::size_t>(i)];
            const int row = 1 + 2 * i;
            const std::string symbol(p.Symbol());
            const std::string texts[CTraderViewPositions::kColumns] = {
                symbol, "Long", PositionIntText(p.shares), PositionPriceText(p.price, false),
                PositionPriceText(p.profit / p.shares, false), PositionMoneyText(p.profit), "0",
                PositionMoneyText(p.amount), PositionIntText(100.0 * round), PositionMoneyText(p.profit),
                "10.00", "0", PositionIntText(100.0 * round), "0", "0"};
            for (int c = 0; c < CTraderViewPositions::kColumns; ++c)
                bare.SetItemText(row, c, texts[c]);
            bare.SetItemText(row, 8, PositionIntText(100.0 * round + 100));
            bare.SetItemText(row, 12, PositionIntText(100.0 * round + 100));
        }
        const auto t2 = std::chrono::steady_clock::now();
        pageSeconds += std::chrono::duration<double>(t1 - t0).count();
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
        records += 2 * count;
    }
    state.counters["page_ns_per_record"] = pageSeconds * 1e9 / static_cast<double>(records);
    state.counters["bare_ns_per_record"] = bareSeconds * 1e9 / static_cast<double>(records);
    state.counters["ratio"] = bareSeconds > 0 ? pageSeconds / bareSeconds : 0;
}
BENCHMARK(BM_PositionRecords)
    ->ArgNames({"positions", "tree"})
    ->Args({50, 0})
    ->Args({500, 0})
    ->Args({2000, 0})
    ->Args({50, 1})
    ->Args({500, 1})
    ->Args({2000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
