// A burst of fills through the session into open positions and executions windows with their repaint
// timers running: for each order its acknowledgement (202), two partial executions (205), the position
// (206), the account (208) and the final order status (202, done). Messages go through the session's
// handler on a feeder thread (as the server thread hands them over, under the session's object lock)
// while the interface thread runs the windows' timers. Reported: messages per second, the 99th
// percentile of one message's time in the handler, the lists' repaints per second (at most one per
// 40 ms tick each), and the same messages into plain vectors of row copies under one mutex as the
// bare baseline of the same run, with the ratios; and the session alone (no blotter open) for what the
// windows add to the session's own work.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bench/common/CBenchSession.h"
#include "platform/core/Paths.h"
#include "platform/ui/UiThread.h"
#include "protocol/OrderRecords.h"
#include "session/Client.h"
#include "windows/common/WindowTypes.h"
#include "settings/Profile.h"
#include "settings/ProfileSettings.h"
#include "tools/CLoopbackServer.h"
#include "windows/blotters/CExecutionsDlg.h"
#include "windows/blotters/COrderHistoryDlg.h"
#include "windows/blotters/COrdersDlg.h"
#include "windows/blotters/CPnLBarDlg.h"
#include "windows/blotters/CPositionsDlg.h"

void RegisterWindows_blotters();

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kOrdersPerBurst = 10000;
constexpr int kSymbols = 40;

class BlotterSession : public CBenchSession {
public:
    // windows: 0 none, 1 positions and executions, 2 Orders/Positions, order history and P&L bar.
    explicit BlotterSession(int windows) : CBenchSession("blotters")
    {
        RegisterWindows_blotters();
        Connect(nullptr, false, 5000);
        client->SetMessageLogging(false);
        std::vector<uint32_t> types;
        if (windows == 1)
            types = {uint32_t(WT_POSITIONS), uint32_t(WT_EXECUTIONS)};
        else if (windows == 2)
            types = {uint32_t(WT_ORDERS), uint32_t(WT_ORDER_HISTORY), uint32_t(WT_PNL_BAR)};
        for (uint32_t type : types)
            Open(type, [](WINDOW_SETTINGS& w) { w.windowRect = RECT{10, 10, 610, 410}; });
        positions = dynamic_cast<CPositionsDlg*>(client->FindDialog(WT_POSITIONS));
        executions = dynamic_cast<CExecutionsDlg*>(client->FindDialog(WT_EXECUTIONS));
        orders = dynamic_cast<COrdersDlg*>(client->FindDialog(WT_ORDERS));
        history = dynamic_cast<COrderHistoryDlg*>(client->FindDialog(WT_ORDER_HISTORY));
        bar = dynamic_cast<CPnLBarDlg*>(client->FindDialog(WT_PNL_BAR));
        UiThread::Pump(100);
    }
    bool Ready() const { return client && client->IsLoggedIn(); }
    bool HasWindows() const { return (positions && executions) || (orders && history && bar); }
    uint64_t Repaints() const
    {
        if (orders && history) {
            uint64_t n = history->GetList()->RepaintGate().TimedRepaints();
            for (OrdersListKind kind : {OrdersListKind::Orders, OrdersListKind::Positions, OrdersListKind::Blotter})
                n += orders->GetList(kind)->RepaintGate().TimedRepaints();
            return n;
        }
        if (!positions || !executions)
            return 0;
        return positions->GetList()->RepaintGate().TimedRepaints() +
               executions->GetList()->RepaintGate().TimedRepaints();
    }

    CPositionsDlg* positions = nullptr;
    CExecutionsDlg* executions = nullptr;
    COrdersDlg* orders = nullptr;
    COrderHistoryDlg* history = nullptr;
    CPnLBarDlg* bar = nullptr;
};

// One burst's messages, each a whole record, with fresh ids (the session keeps executions by id).
struct Burst {
    std::vector<CMsgOrder> orders;
    std::vector<CMsgExecution> executions;
    std::vector<CMsgPosition> positions;
    std::vector<CMsgAccount> accounts;
    std::vector<const CMessage*> sequence;
};

void MakeBurst(Burst& b, int32_t trader, int32_t& nextId)
{
    b = Burst{};
    b.orders.reserve(2 * kOrdersPerBurst);
    b.executions.reserve(2 * kOrdersPerBurst);
    b.positions.reserve(kOrdersPerBurst);
    b.accounts.reserve(kOrdersPerBurst);
    std::map<int, int32_t> shares;
    for (int n = 0; n < kOrdersPerBurst; ++n) {
        const int32_t id = nextId++;
        char symbol[16], reference[16];
        std::snprintf(symbol, sizeof(symbol), "S%d", n % kSymbols);
        std::snprintf(reference, sizeof(reference), "R%d", static_cast<int>(id));
        CMsgOrder order;
        order.userId = trader;
        order.SetSymbol(std::string_view(symbol));
        order.serverId = order.orderId = id;
        order.clientOrderId = id;
        order.side = n % 2 ? 1 : 2;
        order.quantity = 200;
        order.price = 10.0f;
        order.orderType = 2;
        order.market = 31;
        order.status = 1;
        SetField(order.reference, std::string_view(reference));
        b.orders.push_back(order);
        const CMsgOrder& ack = b.orders.back();
        b.sequence.push_back(&ack);
        for (int part = 0; part < 2; ++part) {
            CMsgExecution e;
            e.userId = trader;
            e.SetSymbol(std::string_view(symbol));
            e.market = 31;
            e.serverId = e.orderId = id;
            e.executionId = 2 * id + part;
            e.status = 1;
            e.price = 10.0f;
            e.quantity = 100;
            e.side = order.side;
            shares[n % kSymbols] += order.side == 1 ? 100 : -100;
            e.positionSize = shares[n % kSymbols];
            b.executions.push_back(e);
            b.sequence.push_back(&b.executions.back());
        }
        CMsgPosition p;
        p.userId = trader;
        p.SetSymbol(std::string_view(symbol));
        p.shares = shares[n % kSymbols];
        p.price = 10.0f;
        b.positions.push_back(p);
        b.sequence.push_back(&b.positions.back());
        CMsgAccount a;
        a.userId = trader;
        a.buyingPower = 100000;
        a.sharesTraded = 200 * (n + 1);
        b.accounts.push_back(a);
        b.sequence.push_back(&b.accounts.back());
        CMsgOrder done = order;
        done.executed = 200;
        done.status = 3;
        b.orders.push_back(done);
        b.sequence.push_back(&b.orders.back());
    }
}

struct Figures {
    double perSecond = 0;
    double p99Ns = 0;
};

Figures Summarise(std::vector<int64_t>& latencies, int64_t elapsedNs)
{
    Figures f;
    std::sort(latencies.begin(), latencies.end());
    f.p99Ns = latencies.empty() ? 0 : static_cast<double>(latencies[latencies.size() * 99 / 100]);
    f.perSecond = elapsedNs > 0 ? static_cast<double>(latencies.size()) * 1e9 / static_cast<double>(elapsedNs) : 0;
    return f;
}

// The bare baseline: each message copied into a plain vector of rows of its kind under one mutex. The
// vectors live across runs and are touched once before, so page faults of fresh memory are not counted.
struct Baseline {
    std::mutex lock;
    std::vector<CMsgOrder> orders;
    std::vector<CMsgExecution> executions;
    std::vector<CMsgPosition> positions;
    std::vector<CMsgAccount> accounts;
    std::vector<int64_t> latencies;

    Figures Run(const Burst& burst)
    {
        orders.clear();
        executions.clear();
        positions.clear();
        accounts.clear();
        latencies.clear();
        latencies.reserve(burst.sequence.size());
        const auto start = Clock::now();
        for (const CMessage* m : burst.sequence) {
            const auto t0 = Clock::now();
            {
                std::lock_guard hold(lock);
                switch (m->type) {
                case M_ORDER: orders.push_back(*static_cast<const CMsgOrder*>(m)); break;
                case M_EXECUTION: executions.push_back(*static_cast<const CMsgExecution*>(m)); break;
                case M_POSITION: positions.push_back(*static_cast<const CMsgPosition*>(m)); break;
                default: accounts.push_back(*static_cast<const CMsgAccount*>(m)); break;
                }
            }
            latencies.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count());
        }
        const int64_t elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
        benchmark::DoNotOptimize(orders.data());
        return Summarise(latencies, elapsed);
    }
};

// range(0): 1 with the positions and executions windows open, 2 with the Orders/Positions window, the
// order history and the P&L bar, 0 the session alone.
void BM_FillBurstIntoBlotters(benchmark::State& state)
{
    BlotterSession session(static_cast<int>(state.range(0)));
    if (!session.Ready() || (state.range(0) != 0 && !session.HasWindows())) {
        state.SkipWithError("no session");
        return;
    }
    const int32_t trader = session.client->GetTraderId();
    int32_t nextId = 100000;
    Burst burst;
    Baseline baseline;
    MakeBurst(burst, trader, nextId);
    baseline.Run(burst);   // warm-up: the vectors reach their size once
    double perSecond = 0, p99 = 0, repaintsPerSecond = 0, basePerSecond = 0, baseP99 = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        MakeBurst(burst, trader, nextId);
        const Figures base = baseline.Run(burst);
        std::vector<int64_t> latencies;
        latencies.reserve(burst.sequence.size());
        const uint64_t repaintsBefore = session.Repaints();
        state.ResumeTiming();

        std::atomic<bool> done{false};
        int64_t elapsed = 0;
        const auto wallStart = Clock::now();
        std::thread feeder([&] {
            const auto start = Clock::now();
            for (const CMessage* m : burst.sequence) {
                const auto t0 = Clock::now();
                session.client->OnServerMessage(m, CONNECTION_ORDER);
                latencies.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count());
            }
            elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
            done = true;
        });
        // The interface thread runs the lists' repaint timers meanwhile, and one tick after.
        UiThread::PumpUntil([&] { return done.load(); }, 60000);
        feeder.join();
        UiThread::Pump(50);
        const double wallNs =
            static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - wallStart).count());

        state.PauseTiming();
        const Figures f = Summarise(latencies, elapsed);
        perSecond += f.perSecond;
        p99 += f.p99Ns;
        basePerSecond += base.perSecond;
        baseP99 += base.p99Ns;
        repaintsPerSecond += static_cast<double>(session.Repaints() - repaintsBefore) * 1e9 / wallNs;
        ++rounds;
        state.ResumeTiming();
    }
    const double n = static_cast<double>(rounds);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(burst.sequence.size()));
    state.counters["msgs_per_s"] = perSecond / n;
    state.counters["p99_ns_per_msg"] = p99 / n;
    state.counters["repaints_per_s"] = repaintsPerSecond / n;
    state.counters["bare_msgs_per_s"] = basePerSecond / n;
    state.counters["bare_p99_ns_per_msg"] = baseP99 / n;
    state.counters["ratio_throughput_bare_over_windows"] = basePerSecond / perSecond;
    state.counters["ratio_p99_windows_over_bare"] = baseP99 > 0 ? p99 / baseP99 : 0;
    state.SetLabel(std::to_string(kOrdersPerBurst) + " orders x 6 messages" +
                   (state.range(0) == 1   ? ", 2 lists (at most 25 repaints/s each)"
                    : state.range(0) == 2 ? ", orders window, order history, P&L bar (4 lists, at most 25 repaints/s each)"
                                          : ", session alone"));
}
BENCHMARK(BM_FillBurstIntoBlotters)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
