// The risk monitor: (1) the network thread's cost of one other trader's risk report with a monitor
// open (the route and the queue's copy) against the same report with none; (2) draining 10,000
// queued reports of 500 traders into the records and the grid against the Qt-free records alone;
// (3) one repaint of the visible rows against the same texts on a bare grid. Ratios of one run.

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/common/CBenchSession.h"
#include "platform/ui/UiThread.h"
#include "platform/ui/grid/CGridCtrl.h"
#include "protocol/MessageTypes.h"
#include "tools/CLoopbackRiskDesk.h"
#include "windows/risk/CRiskMonitorDlg.h"
#include "windows/risk/model/CRiskBook.h"

// Three benchmarks share the RiskBench fixture, an offline session that opens a monitor and loads
// it with 500 traders through a record list frame. Reports enter either through the client's
// OnServerMessage, which includes the route, or straight through the window's QueueMessage. They
// stay queued until DrainQueue applies them on the calling thread. The timing variables are
// overwritten in each iteration, so the counters show the last iteration and not an average.
void RegisterWindows_risk();

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTraders = 500;
constexpr int kReports = 10000;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::vector<CLoopbackRiskDesk::TRADER> Traders()
{
    std::vector<CLoopbackRiskDesk::TRADER> out;
    for (int i = 0; i < kTraders; ++i) {
        CLoopbackRiskDesk::TRADER t;
        t.id = 1000 + i;
        // The remainder spreads the 500 traders over 20 branches of 25 each, so traders 0, 20 and
        // 40 share branch "0".
        t.branch = std::to_string(i % 20);
        t.login = "t" + std::to_string(i);
        t.account = "ACC" + std::to_string(i);
        out.push_back(t);
    }
    return out;
}

// Ids cycle through the 500 traders, so 10,000 reports give each trader 20. Report(501) goes to id
// 1001 with 501, -250 (the division truncates toward zero) and 104.
CMsgRiskPnl Report(int i) { return CLoopbackRiskDesk::RiskPnl(1000 + i % kTraders, i, -i / 2, 100 + i % 7); }

struct RiskBench {
    RiskBench() : session("risk_bench")
    {
        RegisterWindows_risk();
        session.MakeOffline();
        session.client->SetMessageLogging(false);
    }
    CRiskMonitorDlg* Open()
    {
        auto* w = session.Open<CRiskMonitorDlg>(WT_RISK_MONITOR,
                                                [](WINDOW_SETTINGS& s) { s.windowRect = RECT{10, 10, 1210, 610}; });
        const std::vector<uint8_t> list = CLoopbackRiskDesk::RecordListFrame(Traders());
        // The message pointer points into the local vector, which has to stay alive until this
        // call returns.
        session.client->OnServerMessage(reinterpret_cast<const CMessage*>(list.data()), CONNECTION_ORDER);
        w->RequestLinkedTraders();
        return w;
    }
    CBenchSession session;
};

void BM_RiskRouteWithMonitor(benchmark::State& state)
{
    RiskBench bench;
    std::vector<CMsgRiskPnl> reports;
    // The reports are built ahead of the clock, so both passes time the same ready records.
    for (int i = 0; i < kReports; ++i)
        reports.push_back(Report(i));
    double bare = 0, monitored = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        // This pass has to run before Open, because it is the figure for a session with no risk
        // monitor to route to.
        for (const CMsgRiskPnl& r : reports)
            bench.session.client->OnServerMessage(&r, CONNECTION_ORDER);
        bare = Seconds(start);
        CRiskMonitorDlg* w = bench.Open();
        // The clock restarts here so that opening the window and loading the trader list are not
        // counted.
        start = Clock::now();
        for (const CMsgRiskPnl& r : reports)
            bench.session.client->OnServerMessage(&r, CONNECTION_ORDER);
        monitored = Seconds(start);
        // Draining comes after the time is taken, so the figure holds only what the delivering
        // thread pays.
        w->DrainQueue();
        bench.session.client->PostDeleteDialog(w);
        // The deletion is only posted, so messages are pumped until the client no longer finds the
        // dialog or the limit runs out.
        UiThread::PumpUntil([&] { return bench.session.client->FindLastDialog(WT_RISK_MONITOR) == nullptr; },
                            5000);
    }
    // Seconds for the whole burst become microseconds per message: 0.02 s over 10,000 reports
    // gives 2.
    state.counters["us_per_msg_none"] = bare / kReports * 1e6;
    state.counters["us_per_msg_monitor"] = monitored / kReports * 1e6;
    state.counters["ratio"] = bare > 0 ? monitored / bare : 0;
}
BENCHMARK(BM_RiskRouteWithMonitor)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RiskDrainIntoGrid(benchmark::State& state)
{
    RiskBench bench;
    CRiskMonitorDlg* w = bench.Open();
    CRiskBook book;
    book.serverSentTotals = book.serverTotals = false;
    for (const auto& t : Traders()) {
        // Each trader gets a frame of one record, and the entry itself starts right after the list
        // head, hence the offset into the bytes.
        const std::vector<uint8_t> one = CLoopbackRiskDesk::RecordListFrame({t});
        book.UpdateTraderListItem(*reinterpret_cast<const LIST_ENTRY_RECORD*>(one.data() + kRecordListHeadSize));
    }
    double window = 0, records = 0;
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < kReports; ++i) {
            // Multiplying by the round changes the figures between iterations: the last report of
            // trader 1001 carries 9501 in round 1 and 19002 in round 2. Otherwise later drains
            // would bring values the records already hold.
            const CMsgRiskPnl r = CLoopbackRiskDesk::RiskPnl(1000 + i % kTraders, i * round, 0, 100);
            // The report goes out of scope before the drain, which works only because the queue
            // keeps its own copy.
            w->QueueMessage(&r);
        }
        auto start = Clock::now();
        w->DrainQueue();
        window = Seconds(start);
        start = Clock::now();
        for (int i = 0; i < kReports; ++i)
            book.OnRiskPnl(CLoopbackRiskDesk::RiskPnl(1000 + i % kTraders, i * round, 0, 100));
        records = Seconds(start);
    }
    state.counters["ms_window"] = window * 1e3;
    state.counters["ms_records"] = records * 1e3;
    state.counters["ratio"] = records > 0 ? window / records : 0;
}
BENCHMARK(BM_RiskDrainIntoGrid)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_RiskRepaintTick(benchmark::State& state)
{
    RiskBench bench;
    CRiskMonitorDlg* w = bench.Open();
    for (int i = 0; i < kReports; ++i) {
        const CMsgRiskPnl r = Report(i);
        w->QueueMessage(&r);
    }
    // The grid has to hold its final texts before they are copied to the bare grid below.
    w->DrainQueue();
    CGridCtrl& grid = w->TraderGrid();
    // The same texts on a bare grid of the same size.
    CGridCtrl bare;
    RECT rect{0, 0, 0, 0};
    grid.GetClientRect(&rect);
    bare.Create(rect, w, 4999);
    bare.SetColumnCount(grid.GetColumnCount());
    bare.SetRowCount(grid.GetRowCount());
    bare.SetFixedRowCount(1);
    // Row 0, the fixed row, is copied along with the data rows.
    for (int r = 0; r < grid.GetRowCount(); ++r)
        for (int c = 0; c < grid.GetColumnCount(); ++c)
            bare.SetItemText(r, c, grid.GetItemText(r, c));
    for (int c = 0; c < grid.GetColumnCount(); ++c)
        bare.SetColumnWidth(c, grid.GetColumnWidth(c));
    double window = 0, plain = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        // The timer handler is called directly instead of waiting for the timer. Both sides then
        // read one pixel back, so the ratio sets refresh work plus rendering against rendering
        // alone.
        w->OnTimer(CRiskMonitorDlg::kRefreshTimer);
        grid.RenderedPixel(1, 1);
        window = Seconds(start);
        start = Clock::now();
        bare.RenderedPixel(1, 1);
        plain = Seconds(start);
    }
    state.counters["ms_window_tick"] = window * 1e3;
    state.counters["ms_bare_grid"] = plain * 1e3;
    state.counters["ratio"] = plain > 0 ? window / plain : 0;
}
BENCHMARK(BM_RiskRepaintTick)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
