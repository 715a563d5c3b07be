// A trader's list of 90,000 symbols loaded from its file through the Load command: into the personal
// stock sorter (unsorted, and sorted by Symbol, the sort done at the end of the load), as price alerts
// into the Price Alerts window and into Basket Order Entry; each reads a list this long aside and adds
// its rows a slice at a time. The
// interface's event loop is pumped the whole time; the figures are the whole load's time, the longest
// time the loop was held at once (what a trader feels as a freeze), and the resident memory the rows
// added, per row. Each runs offline (the rows alone) and logged in to the loopback server, as in the
// running program: there every row's symbol is subscribed and the session keeps the snapshot the server
// answers with, so a row costs its window's part and the session's part (the figure waits for the last
// snapshot). Reported, never judged: run it from a release build, each case in a process of its own
// (a case run after another reuses the memory the first freed, and its figure reads low).
//
// The same loads logged in, once with the Message Center closed and once open, as it is after every
// login: the figures of both and their ratio, and the longest stall until the session has subscribed the
// whole list (the status lines of the subscriptions reach the interface thread then).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

#include "bench/common/CBenchSession.h"
#include "platform/ui/UiThread.h"
#include "session/ISessionMarketData.h"
#include "platform/ui/grid/GridDefs.h"
#include "windows/common/WindowTypes.h"
#include "windows/alerts/CPriceAlertsDlg.h"
#include "windows/baskets/COrderEntryBasket.h"
#include "windows/sorters/CStockSorterDlg.h"

void RegisterWindows_sorters();
void RegisterWindows_alerts();
void RegisterWindows_news();
void RegisterWindows_baskets();

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSymbols = 90000;

double ResidentMegabytes()
{
    long pages = 0, resident = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

std::string WriteList(const std::string& name, bool alerts)
{
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < kSymbols; ++i) {
        char symbol[16];
        // Out of order (a step prime to the count visits every symbol once), so a sort has work to do.
        std::snprintf(symbol, sizeof symbol, "S%05d", static_cast<int>((static_cast<long>(i) * 7919) % kSymbols));
        out << symbol << (alerts ? ",10.00,20.00,0,\r\n" : "\r\n");
    }
    return path;
}

// Runs `load`, then pumps the event loop until `loading` is false; the longest single step, in ms.
double Pumped(const std::function<void()>& load, const std::function<bool()>& loading, double& totalMs)
{
    const auto start = Clock::now();
    auto step = Clock::now();
    load();
    double longest = std::chrono::duration<double, std::milli>(Clock::now() - step).count();
    while (loading()) {
        step = Clock::now();
        UiThread::Pump(0);
        longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - step).count());
    }
    // The repaint after the last rows is part of what the trader waits for.
    step = Clock::now();
    UiThread::Pump(50);
    longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - step).count() - 50);
    totalMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return longest;
}

// Logged in (arg true): the session of the running program, waiting at the end for the server's snapshot
// of every symbol the load subscribed; offline: the window's rows alone.
bool StartSession(CBenchSession& session, bool loggedIn)
{
    if (!loggedIn) {
        session.MakeOffline();
        return true;
    }
    return session.Connect();
}

void WaitForSnapshots(CBenchSession& session, bool loggedIn, uint32_t before)
{
    if (!loggedIn)
        return;
    // Until every symbol's snapshot came, or none came for three seconds (the server answers only what
    // it knows).
    uint32_t seen = session.client->GetSymbolDataCount();
    auto quiet = Clock::now();
    while (seen < before + static_cast<uint32_t>(kSymbols) && Clock::now() - quiet < std::chrono::seconds(3)) {
        UiThread::Pump(20);
        const uint32_t now = session.client->GetSymbolDataCount();
        if (now != seen) {
            seen = now;
            quiet = Clock::now();
        }
    }
}

void Report(benchmark::State& state, double totalMs, double longestMs, double before, double after)
{
    state.counters["load_ms"] = totalMs;
    state.counters["longest_stall_ms"] = longestMs;
    state.counters["rss_added_mb"] = after - before;
    state.counters["bytes_per_row"] = (after - before) * 1024.0 * 1024.0 / kSymbols;
}

// First argument 1: sorted by Symbol; second 1: logged in.
void BM_StockSorterLoadsALargeList(benchmark::State& state)
{
    RegisterWindows_sorters();
    CBenchSession session("list_load_bench");
    const bool loggedIn = state.range(1) == 1;
    if (!StartSession(session, loggedIn)) {
        state.SkipWithError("no login");
        return;
    }
    auto* w = session.Open<CStockSorterDlg>(WT_STOCK_SORTER, [](WINDOW_SETTINGS& s) {
        s.windowRect = RECT{0, 0, 1200, 600};
    });
    if (!w) {
        state.SkipWithError("no stock sorter");
        return;
    }
    const std::string path = WriteList("cp-bench-90000.stk", false);
    if (state.range(0) == 1) {
        w->OnSortOnHeaderClick();
        w->SendMessage(GM_HEADER_CLICK, static_cast<WPARAM>(w->GetColumnPosition(stocksorter::kSymbol)) << 16, 0);
    }
    UiThread::Pump(50);
    for (auto _ : state) {
        const uint32_t snapshots = session.client->GetSymbolDataCount();
        const double before = ResidentMegabytes();
        double total = 0;
        const double longest = Pumped([&] { w->LoadStockList(path); }, [&] { return w->IsLoadingList(); }, total);
        WaitForSnapshots(session, loggedIn, snapshots);
        Report(state, total, longest, before, ResidentMegabytes());
        state.SetLabel(std::to_string(w->RecordCount()) + " rows" + (loggedIn ? ", logged in" : ", offline"));
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_StockSorterLoadsALargeList)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Argument 1: logged in.
void BM_PriceAlertsLoadALargeList(benchmark::State& state)
{
    RegisterWindows_alerts();
    CBenchSession session("list_load_bench_alerts");
    const bool loggedIn = state.range(0) == 1;
    if (!StartSession(session, loggedIn)) {
        state.SkipWithError("no login");
        return;
    }
    auto* w = session.Open<CPriceAlertsDlg>(WT_PRICE_ALERTS, [](WINDOW_SETTINGS& s) {
        s.windowRect = RECT{0, 0, 1200, 600};
    });
    if (!w) {
        state.SkipWithError("no price alerts window");
        return;
    }
    const std::string path = WriteList("cp-bench-90000.ale", true);
    UiThread::Pump(50);
    for (auto _ : state) {
        const uint32_t snapshots = session.client->GetSymbolDataCount();
        const double before = ResidentMegabytes();
        double total = 0;
        const double longest = Pumped([&] { w->LoadAlertsList(path); }, [&] { return w->IsLoadingList(); }, total);
        WaitForSnapshots(session, loggedIn, snapshots);
        Report(state, total, longest, before, ResidentMegabytes());
        state.SetLabel(std::to_string(w->GetUsedRows() - 1) + " rows" + (loggedIn ? ", logged in" : ", offline"));
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_PriceAlertsLoadALargeList)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// Argument 1: logged in.
void BM_BasketOrderEntryLoadsALargeList(benchmark::State& state)
{
    RegisterWindows_baskets();
    CBenchSession session("list_load_bench_basket");
    const bool loggedIn = state.range(0) == 1;
    if (!StartSession(session, loggedIn)) {
        state.SkipWithError("no login");
        return;
    }
    auto* w = session.Open<COrderEntryBasket>(WT_BASKET_ENTRY, [](WINDOW_SETTINGS& s) {
        s.windowRect = RECT{0, 0, 1200, 600};
    });
    if (!w) {
        state.SkipWithError("no basket order entry window");
        return;
    }
    const std::string path = WriteList("cp-bench-90000-basket.stk", false);
    UiThread::Pump(50);
    for (auto _ : state) {
        const uint32_t snapshots = session.client->GetSymbolDataCount();
        const double before = ResidentMegabytes();
        double total = 0;
        const double longest = Pumped([&] { w->LoadStockList(path); }, [&] { return w->IsLoadingList(); }, total);
        WaitForSnapshots(session, loggedIn, snapshots);
        Report(state, total, longest, before, ResidentMegabytes());
        state.SetLabel(std::to_string(w->SymbolRowCount()) + " rows" + (loggedIn ? ", logged in" : ", offline"));
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_BasketOrderEntryLoadsALargeList)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

struct CENTER_RUN {
    double loadMs = 0, longestMs = 0;      // the rows going in
    double settleMs = 0, settleLongestMs = 0;  // from the last row in to the last subscription made
    size_t subscribed = 0;
    bool centerOpenAtEnd = false;  // the Message Center shows when the list is in (closed before: it came back)
};

// One load into a fresh logged-in session, the Message Center open or closed.
CENTER_RUN LoadLoggedIn(uint32_t type, bool centerOpen, const std::function<void(CBaseDlg*)>& load, const std::function<bool(CBaseDlg*)>& loading)
{
    CENTER_RUN run;
    CBenchSession session("list_load_bench_center");
    session.messageLog = false;
    if (!session.Connect())
        return run;
    Client& client = *session.client;
    if (!centerOpen) {
        if (CBaseDlg* center = client.FindDialog(WT_MESSAGE_CENTER))
            center->SendMessage(WM_CLOSE, 0, 0);
    } else if (!client.FindDialog(WT_MESSAGE_CENTER)) {
        session.Open(WT_MESSAGE_CENTER);
    }
    UiThread::Pump(50);
    CBaseDlg* w = session.Open(type, [](WINDOW_SETTINGS& s) { s.windowRect = RECT{0, 0, 1200, 600}; });
    if (!w)
        return run;
    UiThread::Pump(50);
    const size_t before = client.GetL1SubscriptionCount();
    run.longestMs = Pumped([&] { load(w); }, [&] { return loading(w); }, run.loadMs);
    // Until every symbol of the list is subscribed (bounded: a list the session refuses in part ends it).
    const auto start = Clock::now();
    while (client.GetL1SubscriptionCount() < before + kSymbols && Clock::now() - start < std::chrono::minutes(5)) {
        const auto step = Clock::now();
        UiThread::Pump(5);
        run.settleLongestMs = std::max(run.settleLongestMs, std::chrono::duration<double, std::milli>(Clock::now() - step).count());
    }
    UiThread::Pump(50);
    run.settleMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    run.subscribed = client.GetL1SubscriptionCount() - before;
    run.centerOpenAtEnd = client.FindDialog(WT_MESSAGE_CENTER) != nullptr;
    return run;
}

void ReportCenter(benchmark::State& state, const CENTER_RUN& closed, const CENTER_RUN& open)
{
    state.counters["closed_load_ms"] = closed.loadMs;
    state.counters["closed_stall_ms"] = closed.longestMs;
    state.counters["closed_settle_stall_ms"] = closed.settleLongestMs;
    state.counters["open_load_ms"] = open.loadMs;
    state.counters["open_stall_ms"] = open.longestMs;
    state.counters["open_settle_stall_ms"] = open.settleLongestMs;
    state.counters["open_to_closed"] = closed.loadMs > 0 ? open.loadMs / closed.loadMs : 0;
    state.counters["settle_open_to_closed"] = closed.settleMs > 0 ? open.settleMs / closed.settleMs : 0;
    state.counters["closed_center_came_back"] = closed.centerOpenAtEnd ? 1 : 0;
    state.SetLabel(std::to_string(closed.subscribed) + " / " + std::to_string(open.subscribed) + " subscribed");
}

void BM_StockSorterLoadsALargeListMessageCenterClosedAndOpen(benchmark::State& state)
{
    RegisterWindows_sorters();
    RegisterWindows_news();
    const std::string path = WriteList("cp-bench-90000-center.stk", false);
    auto load = [&](CBaseDlg* w) { static_cast<CStockSorterDlg*>(w)->LoadStockList(path); };
    auto loading = [](CBaseDlg* w) { return static_cast<CStockSorterDlg*>(w)->IsLoadingList(); };
    for (auto _ : state) {
        const CENTER_RUN closed = LoadLoggedIn(WT_STOCK_SORTER, false, load, loading);
        const CENTER_RUN open = LoadLoggedIn(WT_STOCK_SORTER, true, load, loading);
        ReportCenter(state, closed, open);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_StockSorterLoadsALargeListMessageCenterClosedAndOpen)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PriceAlertsLoadALargeListMessageCenterClosedAndOpen(benchmark::State& state)
{
    RegisterWindows_alerts();
    RegisterWindows_news();
    const std::string path = WriteList("cp-bench-90000-center.ale", true);
    auto load = [&](CBaseDlg* w) { static_cast<CPriceAlertsDlg*>(w)->LoadAlertsList(path); };
    auto loading = [](CBaseDlg* w) { return static_cast<CPriceAlertsDlg*>(w)->IsLoadingList(); };
    for (auto _ : state) {
        const CENTER_RUN closed = LoadLoggedIn(WT_PRICE_ALERTS, false, load, loading);
        const CENTER_RUN open = LoadLoggedIn(WT_PRICE_ALERTS, true, load, loading);
        ReportCenter(state, closed, open);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_PriceAlertsLoadALargeListMessageCenterClosedAndOpen)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_BasketOrderEntryLoadsALargeListMessageCenterClosedAndOpen(benchmark::State& state)
{
    RegisterWindows_baskets();
    RegisterWindows_news();
    const std::string path = WriteList("cp-bench-90000-center-basket.stk", false);
    auto load = [&](CBaseDlg* w) { static_cast<COrderEntryBasket*>(w)->LoadStockList(path); };
    auto loading = [](CBaseDlg* w) { return static_cast<COrderEntryBasket*>(w)->IsLoadingList(); };
    for (auto _ : state) {
        const CENTER_RUN closed = LoadLoggedIn(WT_BASKET_ENTRY, false, load, loading);
        const CENTER_RUN open = LoadLoggedIn(WT_BASKET_ENTRY, true, load, loading);
        ReportCenter(state, closed, open);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_BasketOrderEntryLoadsALargeListMessageCenterClosedAndOpen)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
