// Book update to screen in the Level 2 window under a live feed: one shown window for a symbol with
// about 100 rows a side over six feeds (two market-maker feeds, ARCA, INET and BATS books, the
// listed exchanges); a feeder thread hands the scripted stream to the window's message entry at 20k
// messages a second and flat out, while the interface thread repaints every 40 ms. Both views: the
// lists per market maker (0) and the aggregated lists (1).
//
// Figures (as counters): the network-thread cost per message (median, p99), the flat-out rate, the
// message-to-screen latency (arrival to the end of the repaint that drew it, p99) and the repaint tick
// (both lists and the prints pane). Bare baselines of the same run: the same messages applied to a
// bare CMsgSymbolData, and the same row changes on a bare CQuickList from a thread; the ratios
// against both are counters too.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bench/common/BenchStats.h"
#include "bench/common/CBenchSession.h"
#include "controls/CQuickList.h"
#include "platform/core/Paths.h"
#include "platform/ui/UiThread.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/MessageTypes.h"
#include "session/Client.h"
#include "windows/common/WindowTypes.h"
#include "settings/Profile.h"
#include "settings/ProfileSettings.h"
#include "tools/CLoopbackBookScript.h"
#include "tools/CLoopbackServer.h"
#include "windows/common/CTradeList.h"
#include "windows/level2/CLevel2Dlg.h"
#include "windows/level2/CLevel2List.h"
#include "windows/level2/CLevel2PriceAggList.h"

void RegisterWindows_level2();

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kMessages = 20000;
constexpr int kTickMs = 40;

// A logged-in session with one shown Level 2 window on the scripted symbol.
class Level2Session : public CBenchSession {
public:
    Level2Session() : CBenchSession("level2")
    {
        RegisterWindows_level2();
        script.FillOrders(180);
        script.Install(server);
        Connect([](PROFILE_SETTINGS& s) {
            s.layout.market.inetDisplayType = 0;
            s.layout.market.arcaDisplayType = 0;
            s.layout.market.batsDisplayType = 0;
            s.layout.market.pricePrecision = 2;
            s.layout.market.priceGroupSize = 0.01f;
            s.layout.market.displayRegionalQuotes = 1;
        });
        client->SetMessageLogging(false);
        window = Open<CLevel2Dlg>(WT_LEVEL2, [this](WINDOW_SETTINGS& w) {
            w.windowRect = RECT{0, 0, 700, 1900};
            SetField(w.symbol, script.Symbol());
        });
        UiThread::PumpUntil([&] { return window && window->HasSnapshot() && window->GetAskList()->GetItemCount() > 50; },
                            10000);
    }
    ~Level2Session() { Stop(); }
    bool Ready() const { return window && window->HasSnapshot(); }

    CLoopbackBookScript script{"IBM", 3, 180, 60};
    CLevel2Dlg* window = nullptr;
};

// The bare list: int rows, sorted, changed from a thread as the book rows are.
class BareList : public CQuickList {
public:
    BareList()
    {
        m_nColumns = 1;
        m_pColWidths = new int[1]{100};
    }
    ~BareList() override { DeleteAllItems(); }
    void RecalcColumnWidths(int) override {}
    void DrawItem(CDC*, CQuickItem*, RECT*) override {}
    void DeleteItemData(void* data) override { delete static_cast<int*>(data); }
    int CompareItems(void* a, void* b, int) override { return *static_cast<int*>(a) - *static_cast<int*>(b); }
};

struct Run {
    std::vector<double> costNs;      // window's message entry, per message
    std::vector<double> latencyMs;   // arrival to the end of the repaint that drew it
    std::vector<double> tickMs;      // one repaint tick of both lists and the prints pane
    double seconds = 0;              // the feeder's time for all messages
};

// Feeds the messages to the window from a thread at the given rate (0: flat out) while this thread
// repaints every 40 ms.
Run Feed(CLevel2Dlg* window, const std::vector<std::vector<uint8_t>>& messages, int rate, bool aggregated)
{
    Run run;
    std::vector<Clock::time_point> arrival(messages.size());
    std::atomic<size_t> applied{0};
    run.costNs.resize(messages.size());
    std::vector<CQuickList*> lists = {window->GetTradeList()};
    if (aggregated) {
        lists.push_back(window->GetBidAggList());
        lists.push_back(window->GetAskAggList());
    } else {
        lists.push_back(window->GetBidList());
        lists.push_back(window->GetAskList());
    }
    // Only this loop repaints, so every repaint is measured.
    for (CQuickList* l : lists)
        l->SetRefreshInterval(1000000);
    const auto start = Clock::now();
    std::thread feeder([&] {
        for (size_t i = 0; i < messages.size(); ++i) {
            if (rate > 0)
                std::this_thread::sleep_until(start + std::chrono::microseconds(static_cast<int64_t>(i) * 1000000 / rate));
            const auto* m = reinterpret_cast<const CMessage*>(messages[i].data());
            arrival[i] = Clock::now();
            window->OnMessage(m);
            run.costNs[i] = std::chrono::duration<double, std::nano>(Clock::now() - arrival[i]).count();
            applied.store(i + 1, std::memory_order_release);
        }
        run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    });
    size_t drawn = 0;
    auto next = start;
    while (drawn < messages.size()) {
        next += std::chrono::milliseconds(kTickMs);
        UiThread::PumpUntil([&] { return Clock::now() >= next; }, kTickMs + 20);
        const size_t before = applied.load(std::memory_order_acquire);
        const auto t0 = Clock::now();
        for (CQuickList* l : lists)
            l->TickRepaint();
        const auto t1 = Clock::now();
        run.tickMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        for (; drawn < before; ++drawn)
            run.latencyMs.push_back(std::chrono::duration<double, std::milli>(t1 - arrival[drawn]).count());
    }
    feeder.join();
    for (CQuickList* l : lists)
        l->SetRefreshInterval(kTickMs);
    return run;
}

// The same messages applied to a bare record: the cost the window's entry is compared with.
std::vector<double> BareApply(const CLoopbackBookScript& script, const std::vector<std::vector<uint8_t>>& messages)
{
    std::unique_ptr<CMsgSymbolData> record = script.SnapshotRecord();
    std::vector<double> cost;
    cost.reserve(messages.size());
    std::vector<uint8_t> copy;
    for (const std::vector<uint8_t>& m : messages) {
        copy = m;
        auto* message = reinterpret_cast<CMessage*>(copy.data());
        const auto t0 = Clock::now();
        if (message->type >= M_INFO && message->type <= M_TRADE)
            record->Update(message);
        cost.push_back(std::chrono::duration<double, std::nano>(Clock::now() - t0).count());
    }
    return cost;
}

// The row changes of the Level 2 messages on a bare list from a thread: one row in, one out.
std::vector<double> BareRows(const std::vector<std::vector<uint8_t>>& messages)
{
    std::vector<double> cost;
    cost.reserve(messages.size());
    std::thread worker([&] {
        BareList list;
        list.m_bSorted = TRUE;
        list.m_nMaxItems = 100;
        for (int i = 0; i < 100; ++i) {
            auto* item = new CQuickList::CQuickItem;
            item->m_pData = new int(i * 7);
            list.AddItem(item, TRUE, TRUE);
        }
        int n = 0;
        for (const std::vector<uint8_t>& m : messages) {
            const auto t0 = Clock::now();
            if (reinterpret_cast<const CMessage*>(m.data())->type == M_LEVEL2) {
                auto* item = new CQuickList::CQuickItem;
                item->m_pData = new int((n * 13) % 700);
                if (list.AddItem(item, TRUE, TRUE) < 0) {
                    list.DeleteItemData(item->m_pData);
                    delete item;
                }
                int key = (n * 13 + 350) % 700;
                list.DeleteItemByKey(&key, TRUE, TRUE);
                ++n;
            }
            cost.push_back(std::chrono::duration<double, std::nano>(Clock::now() - t0).count());
        }
    });
    worker.join();
    return cost;
}

Level2Session* g_session = nullptr;

// range(0): 0 lists per market maker, 1 aggregated lists; range(1): messages a second (0 flat out).
void BM_Level2BookToScreen(benchmark::State& state)
{
    if (!g_session)
        g_session = new Level2Session();
    Level2Session& session = *g_session;
    if (!session.Ready()) {
        state.SkipWithError("no window");
        return;
    }
    const bool aggregated = state.range(0) != 0;
    session.window->SetAggregationView(aggregated ? TRUE : FALSE, TRUE);
    UiThread::PumpUntil([] { return false; }, 100);
    std::vector<std::vector<uint8_t>> messages;
    messages.reserve(kMessages);
    for (int i = 0; i < kMessages; ++i)
        messages.push_back(session.script.Next());
    const std::vector<double> bare = BareApply(session.script, messages);
    const std::vector<double> bareRows = BareRows(messages);
    Run run;
    for (auto _ : state)
        run = Feed(session.window, messages, static_cast<int>(state.range(1)), aggregated);
    const double cost = Percentile(run.costNs, 0.5);
    const double bareCost = Percentile(bare, 0.5);
    const double rowsCost = Percentile(bareRows, 0.5);
    state.counters["net_median_ns"] = cost;
    state.counters["net_p99_ns"] = Percentile(run.costNs, 0.99);
    state.counters["bare_apply_median_ns"] = bareCost;
    state.counters["bare_list_median_ns"] = rowsCost;
    state.counters["ratio_vs_bare_apply"] = bareCost > 0 ? cost / bareCost : 0;
    state.counters["ratio_vs_bare_list"] = rowsCost > 0 ? cost / rowsCost : 0;
    state.counters["msgs_per_s"] = static_cast<double>(messages.size()) / run.seconds;
    state.counters["latency_p50_ms"] = Percentile(run.latencyMs, 0.5);
    state.counters["latency_p99_ms"] = Percentile(run.latencyMs, 0.99);
    state.counters["tick_median_ms"] = Percentile(run.tickMs, 0.5);
    state.counters["tick_p99_ms"] = Percentile(run.tickMs, 0.99);
    state.counters["rows_bid"] = aggregated ? session.window->GetBidAggList()->GetItemCount()
                                            : session.window->GetBidList()->GetItemCount();
    state.SetLabel(std::string(aggregated ? "aggregated" : "per market maker") + ", " +
                   (state.range(1) ? std::to_string(state.range(1)) + " msgs/s" : "flat out"));
}
BENCHMARK(BM_Level2BookToScreen)
    ->ArgsProduct({{0, 1}, {20000, 0}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
