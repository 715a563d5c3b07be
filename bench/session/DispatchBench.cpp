// Messages per second through the session's message handler (Client::OnServerMessage) into the
// market-data cache and out to 1, 10 and 100 subscribed windows, with the message log on and off;
// another trader's order status with 1 and 40 open windows (the event hub's cost per open window);
// and the same handler fed by five threads at once (the server thread and four multicast workers),
// with the time a call waits for the session's lock estimated against the single-feeder figure.
//
// The session is a real one, logged in to the loopback test server; the messages are handed to the
// handler directly, as the network threads do after reading them.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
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
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/UiThread.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/DataRecords.h"
#include "protocol/OrderRecords.h"
#include "session/CBaseDlg.h"
#include "session/CWindowEvents.h"
#include "session/Client.h"
#include "session/SessionEvents.h"
#include "session/WindowKinds.h"
#include "windows/common/WindowTypes.h"
#include "settings/Profile.h"
#include "settings/ProfileSettings.h"
#include "tools/CLoopbackServer.h"

namespace {

namespace fs = std::filesystem;

const char* const kSymbols[] = {"IBM", "MSFT", "ORCL", "CSCO", "INTC"};

// A window that takes quotes and counts them under its own lock, as a list window does before its
// timer repaints.
class CCountingWindow : public CBaseDlg {
public:
    CCountingWindow(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings)
        : CBaseDlg(session, settings, kStyleList) {}
    void OnMessage(const CMessage* message) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_count;
        m_last = message->type;
    }
    bool AcceptsMessage(int32_t type) override { return type == M_LEVEL1 || type == M_TRADE || type == M_LEVEL2; }

private:
    std::mutex m_lock;
    uint64_t m_count = 0;
    int32_t m_last = 0;
};

std::vector<CBaseDlg*>* g_made = nullptr;

// One logged-in session with `windows` windows, each subscribed to every symbol's Level 1 and 2.
class BenchSession : public CBenchSession {
public:
    explicit BenchSession(int windows) : CBenchSession("session")
    {
        DialogTemplate t;
        t.id = WT_LEVEL2;
        t.caption = "Bench";
        t.rect = RECT{0, 0, 80, 40};
        RegisterDialogTemplate(t);
        RegisterWindowKind({.type = WT_LEVEL2, .className = "CCountingWindow"}, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& s, int) -> CBaseDlg* {
            auto* w = new CCountingWindow(facets, s);
            if (g_made)
                g_made->push_back(w);
            return w;
        });
        Connect(nullptr, false, 5000);
        for (const char* symbol : kSymbols)
            Seed(symbol);
        g_made = &m_windows;
        for (int i = 0; i < windows; ++i) {
            WINDOW_SETTINGS w;
            w.windowId = WT_LEVEL2;
            client->CreateDialog(w, FALSE);
        }
        g_made = nullptr;
        for (CBaseDlg* window : m_windows)
            for (const char* symbol : kSymbols) {
                client->Subscribe(symbol, window, 0, kSubscribeLevel1);
                client->Subscribe(symbol, window, 0, kSubscribeLevel2);
            }
        UiThread::Pump(50);
    }
    bool Ready() const { return client && client->IsLoggedIn(); }

private:
    void Seed(const char* symbol)
    {
        // As the server thread hands it over: the parsed snapshot.
        CMsgSymbolData data(symbol);
        CMsgLevel1 quote;
        quote.SetSymbol(symbol);
        quote.bidPrice = 10.0f;
        quote.askPrice = 10.01f;
        data.Update(&quote);
        data.size = data.GetDataSize();
        client->OnServerMessage(&data, CONNECTION_DATA);
    }

    std::vector<CBaseDlg*> m_windows;
};

// A quote for a symbol, its prices moving with n.
CMsgLevel1 Quote(const char* symbol, uint32_t n)
{
    CMsgLevel1 q;
    q.SetSymbol(symbol);
    q.bidPrice = 10.0f + static_cast<float>(n % 50) * 0.01f;
    q.askPrice = q.bidPrice + 0.01f;
    q.bidSize = 100;
    q.askSize = 200;
    return q;
}

// range(0): subscribed windows; range(1): message log on (1) or off (0).
void BM_OnServerMessage(benchmark::State& state)
{
    BenchSession session(static_cast<int>(state.range(0)));
    if (!session.Ready()) {
        state.SkipWithError("no session");
        return;
    }
    session.client->SetMessageLogging(state.range(1) != 0);
    CMsgLevel1 quote = Quote("IBM", 0);
    uint32_t n = 0;
    for (auto _ : state) {
        quote.bidPrice = 10.0f + static_cast<float>(++n % 50) * 0.01f;
        quote.askPrice = quote.bidPrice + 0.01f;
        session.client->OnServerMessage(&quote, CONNECTION_DATA);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.SetLabel(std::to_string(state.range(0)) + " windows, log " + (state.range(1) ? "on" : "off"));
}
BENCHMARK(BM_OnServerMessage)
    ->ArgsProduct({{1, 10, 100}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.3);

// Market data has no message-log line; order traffic has. An order status (not done, so it goes
// only to the log and the windows), with the log on (1) and off (0): the cost of one log line.
void BM_OrderStatusLogged(benchmark::State& state)
{
    BenchSession session(10);
    if (!session.Ready()) {
        state.SkipWithError("no session");
        return;
    }
    session.client->SetMessageLogging(state.range(0) != 0);
    CMsgOrderStatus status;
    status.SetSymbol("IBM");
    status.userId = session.client->GetTraderId();
    status.status = 1;
    status.price = 10.5f;
    status.quantity = 100;
    for (auto _ : state)
        session.client->OnServerMessage(&status, CONNECTION_ORDER);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.SetLabel(state.range(0) ? "log on" : "log off");
}
BENCHMARK(BM_OrderStatusLogged)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(0.3);

// Another trader's order status with range(0) open windows, none of whose kind answers it, while a
// kind with no window open does (as the risk monitor and the trader view do): what the event hub
// costs per message, with the message log off. The figure should not grow with the windows.
void BM_OtherTraderMessage(benchmark::State& state)
{
    BenchSession session(static_cast<int>(state.range(0)));
    if (!session.Ready()) {
        state.SkipWithError("no session");
        return;
    }
    session.client->SetMessageLogging(false);
    uint64_t answered = 0;
    const CWindowEvents::Token token = CWindowEvents::SubscribeWindow<OtherTraderMessage>(
        WT_TRADER_VIEW, [&answered](CBaseDlg&, OtherTraderMessage&) { ++answered; });
    CMsgOrderStatus status;
    status.SetSymbol("IBM");
    status.userId = session.client->GetTraderId() + 1;
    status.status = 1;
    status.price = 10.5f;
    status.quantity = 100;
    for (auto _ : state)
        session.client->OnServerMessage(&status, CONNECTION_ORDER);
    CWindowEvents::Unsubscribe(token);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.SetLabel(std::to_string(state.range(0)) + " open windows");
    benchmark::DoNotOptimize(answered);
}
BENCHMARK(BM_OtherTraderMessage)->Arg(1)->Arg(40)->Unit(benchmark::kMicrosecond)->MinTime(0.3);

// Five feeders at once: kind 2 (the server thread) and four of kind 11 (multicast workers), each on
// its own symbol, into range(0) windows subscribed to all five symbols (0: nothing watches them); the
// log off (as at full feed rate). Counters: messages per second of one feeder alone and of the five
// together, and their ratio.
void BM_OnServerMessageFiveFeeders(benchmark::State& state)
{
    BenchSession session(static_cast<int>(state.range(0)));
    if (!session.Ready()) {
        state.SkipWithError("no session");
        return;
    }
    session.client->SetMessageLogging(false);
    constexpr int kPerFeeder = 100000;
    auto feed = [&](int index) {
        CMsgLevel1 quote = Quote(kSymbols[index], 0);
        const int kind = index == 0 ? CONNECTION_DATA : CONNECTION_MULTICAST;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kPerFeeder; ++i) {
            quote.bidPrice = 10.0f + static_cast<float>(i % 50) * 0.01f;
            session.client->OnServerMessage(&quote, kind);
        }
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    };
    feed(0);

    // The five feeders live for the whole run and start each round together: the time a thread takes
    // to start on a busy machine is no part of the handler's cost.
    // The timing thread sleeps while the feeders run: a thread polling for their end would take a
    // core from them on a busy machine.
    std::mutex gateLock;
    std::condition_variable gate;
    std::condition_variable finished;
    int round = 0;
    bool stop = false;
    int ready = 0;
    int done = 0;
    std::atomic<int64_t> busyNs{0};
    std::vector<std::thread> feeders;
    for (int f = 0; f < 5; ++f)
        feeders.emplace_back([&, f] {
            int seen = 0;
            for (;;) {
                {
                    std::unique_lock<std::mutex> lock(gateLock);
                    if (++ready == 5)
                        finished.notify_one();
                    gate.wait(lock, [&] { return stop || round != seen; });
                    if (stop)
                        return;
                    seen = round;
                }
                busyNs += feed(f);
                std::lock_guard<std::mutex> lock(gateLock);
                if (++done == 5)
                    finished.notify_one();
            }
        });

    double concurrentPerCall = 0;
    double wallNs = 0;
    double soloNs = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        // The same work from one feeder alone, timed next to each five-feeder round so that both see the
        // same machine.
        soloNs += static_cast<double>(feed(0));
        std::unique_lock<std::mutex> lock(gateLock);
        finished.wait(lock, [&] { return ready == 5; });
        busyNs = 0;
        done = 0;
        ready = 0;
        ++round;
        const auto start = std::chrono::steady_clock::now();
        gate.notify_all();
        finished.wait(lock, [&] { return done == 5; });
        lock.unlock();
        wallNs += static_cast<double>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
        concurrentPerCall += static_cast<double>(busyNs.load()) / (5.0 * kPerFeeder);
        ++rounds;
    }
    {
        std::lock_guard<std::mutex> lock(gateLock);
        stop = true;
    }
    gate.notify_all();
    for (std::thread& t : feeders)
        t.join();
    const double soloPerCall = soloNs / (static_cast<double>(rounds) * kPerFeeder);
    const double soloRate = 1e9 / soloPerCall;
    const double fiveRate = static_cast<double>(rounds) * 5 * kPerFeeder / wallNs * 1e9;
    state.SetItemsProcessed(state.iterations() * 5 * kPerFeeder);
    state.counters["ns_per_call_solo"] = soloPerCall;
    state.counters["ns_per_call_5_feeders"] = concurrentPerCall / static_cast<double>(rounds);
    state.counters["msgs_per_s_solo"] = soloRate;
    state.counters["msgs_per_s_5_feeders"] = fiveRate;
    state.counters["ratio_5_to_1"] = fiveRate / soloRate;
    state.SetLabel(state.range(0) ? std::to_string(state.range(0)) + " windows watching every symbol"
                                  : "no window watching");
}
BENCHMARK(BM_OnServerMessageFiveFeeders)->Arg(0)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);

}  // namespace
