// The trader view's All page: a burst of fills through CTraderView::OnMessage into the page of a
// logged-in session that already holds 1,000 or 10,000 executions. Every fill rebuilds its order's
// row from the order's whole history, which the page reads from copies of the session's order,
// execution and cancel maps, so the cost per fill follows the executions held. Reported: the cost of
// one fill (p50, p99) and, in the same run, bare writes of the same 15 cells per fill into a grid
// store, with the ratios.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/common/CBenchSession.h"
#include "platform/ui/UiThread.h"
#include "platform/ui/grid/CGridModel.h"
#include "protocol/OrderRecords.h"
#include "session/Client.h"
#include "windows/common/WindowTypes.h"
#include "windows/blotters/CTraderView.h"
#include "windows/blotters/CTraderViewAll.h"
#include "windows/blotters/CTraderViewSheet.h"

void RegisterWindows_blotters();

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBurstOrders = 100;
constexpr int kFillsPerOrder = 2;

// A logged-in session (no entitlements) with the message log off once logged in.
class AllPageSession : public CBenchSession {
public:
    AllPageSession() : CBenchSession("trader_all", Login::Plain)
    {
        RegisterWindows_blotters();
        Connect(nullptr, false, 5000);
        client->SetMessageLogging(false);
    }
    bool Ready() const { return client && client->IsLoggedIn(); }

    // The trader view with its All page in front.
    CTraderView* OpenView()
    {
        auto* view =
            Open<CTraderView>(WT_TRADER_VIEW, [](WINDOW_SETTINGS& w) { w.windowRect = RECT{10, 10, 910, 510}; });
        if (view)
            view->GetSheet()->SetActivePage(view->GetSheet()->GetAllPage());
        UiThread::Pump(50);
        return view;
    }
};

CMsgExecution MakeFill(int32_t trader, int32_t smartId, int32_t executionId, int n)
{
    char symbol[16];
    std::snprintf(symbol, sizeof(symbol), "S%d", n % 40);
    CMsgExecution e;
    e.userId = trader;
    e.SetSymbol(std::string_view(symbol));
    e.market = 31;
    e.serverId = e.orderId = smartId;
    e.executionId = executionId;
    e.price = 10.0f + static_cast<float>(n % 7) * 0.01f;
    e.quantity = 100;
    e.side = n % 2 ? 1 : 2;
    e.time = 1700000000 + n;
    return e;
}

int64_t Percentile(std::vector<int64_t> values, int percent)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() * static_cast<std::size_t>(percent) / 100];
}

// range(0): executions the session holds before the burst.
void BM_AllPageFillBurst(benchmark::State& state)
{
    AllPageSession session;
    if (!session.Ready()) {
        state.SkipWithError("no session");
        return;
    }
    const int held = static_cast<int>(state.range(0));
    const int32_t trader = session.client->GetTraderId();
    bool duplicate = false;
    // Held: two fills per earlier order, already done.
    for (int i = 0; i < held; ++i)
        session.client->OnExecution(MakeFill(trader, 10000 + i / 2, 500000 + i, i), duplicate);
    CTraderView* view = session.OpenView();
    CTraderViewAll* page = view ? view->GetSheet()->GetAllPage() : nullptr;
    if (!page || !page->GetSafeHwnd()) {
        state.SkipWithError("no All page");
        return;
    }

    int32_t nextOrder = 200000, nextExecution = 900000;
    std::vector<int64_t> pageNs, bareNs;
    CGridModel bare;
    bare.SetColumnCount(kAllColumnKeys);
    bare.SetFixedRowCount(1);
    bare.SetRowCount(1 + kBurstOrders);
    for (auto _ : state) {
        state.PauseTiming();
        // The burst's orders are acknowledged first, outside the timing.
        std::vector<CMsgExecution> fills;
        for (int n = 0; n < kBurstOrders; ++n) {
            CMsgOrder order;
            order.userId = trader;
            order.serverId = order.orderId = nextOrder + n;
            char symbol[16];
            std::snprintf(symbol, sizeof(symbol), "S%d", n % 40);
            order.SetSymbol(std::string_view(symbol));
            order.side = n % 2 ? 1 : 2;
            order.quantity = 100 * kFillsPerOrder;
            order.price = 10.0f;
            order.orderType = 2;
            order.market = 31;
            order.status = 1;
            session.client->OnOrder(order);
            view->OnMessage(&order);
            for (int k = 0; k < kFillsPerOrder; ++k)
                fills.push_back(MakeFill(trader, nextOrder + n, nextExecution++, n));
        }
        nextOrder += kBurstOrders;
        state.ResumeTiming();

        std::atomic<bool> done{false};
        // The fills arrive on a network thread while the interface thread runs the page's timer.
        std::thread feeder([&] {
            for (const CMsgExecution& fill : fills) {
                bool seen = false;
                session.client->OnExecution(fill, seen);
                const auto t0 = Clock::now();
                view->OnMessage(&fill);
                pageNs.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count());
            }
            done = true;
        });
        UiThread::PumpUntil([&] { return done.load(); }, 120000);
        feeder.join();

        state.PauseTiming();
        // Bare: the same 15 cells per fill written into a grid store.
        for (std::size_t i = 0; i < fills.size(); ++i) {
            const CMsgExecution& f = fills[i];
            const int row = 1 + static_cast<int>(i / kFillsPerOrder);
            const auto t0 = Clock::now();
            const std::string symbol(f.Symbol());
            const std::string texts[kAllColumnKeys] = {"10:00:00", symbol,   "BUY",     "200",      "100",
                                                       "10.00",    "10.00",  "INET",    "09:59:00", std::to_string(f.serverId),
                                                       "0",        "0",      "",        "100",      "Partial"};
            for (int c = 0; c < kAllColumnKeys; ++c)
                bare.SetItemText(row, c, texts[c]);
            bareNs.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count());
        }
        state.ResumeTiming();
    }
    const double p50 = static_cast<double>(Percentile(pageNs, 50)), p99 = static_cast<double>(Percentile(pageNs, 99));
    const double b50 = static_cast<double>(Percentile(bareNs, 50)), b99 = static_cast<double>(Percentile(bareNs, 99));
    state.counters["p50_ns_per_fill"] = p50;
    state.counters["p99_ns_per_fill"] = p99;
    state.counters["bare_p50_ns"] = b50;
    state.counters["bare_p99_ns"] = b99;
    state.counters["ratio_p50_page_to_bare"] = b50 > 0 ? p50 / b50 : 0;
    state.counters["ratio_p99_page_to_bare"] = b99 > 0 ? p99 / b99 : 0;
    state.SetLabel(std::to_string(held) + " executions held, " + std::to_string(kBurstOrders * kFillsPerOrder) +
                   " fills per burst");
}
BENCHMARK(BM_AllPageFillBurst)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
