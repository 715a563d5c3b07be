// Hotkey to order out through a real Level 2 window: key strokes go the layer's key path into the
// window (the base window's pre-translation, then the window's key handler), and the clock stops when
// the loopback server has read the order bytes on the order connection (for a smart sweep, the last
// order of the sweep). Logged on, message log on, 10,000 orders one at a time, median and p99, for a
// key-map order ("ARCA Limit Buy"), a trader key, a box opened by key and sent by Enter, and a smart
// sweep; each with the book idle and with the scripted feed running into the window at 20k msgs/s.
// Baselines of the same run: a bare blocking socket writing one order record (the floor), and the
// command-level path (the order builder and the session's send, no window); the trader key, the box and
// the sweep also print their ratio to the key-map order of the same run (idle to idle, feed to feed).

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "bench/common/BenchStats.h"
#include "bench/common/CBenchSession.h"
#include "hotkeys/CKeyMap.h"
#include "hotkeys/CommandType.h"
#include "marketdata/COrderMap.h"
#include "platform/core/Paths.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/KeyStroke.h"
#include "platform/ui/UiThread.h"
#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"
#include "protocol/ServiceRecords.h"
#include "session/Client.h"
#include "windows/common/WindowTypes.h"
#include "settings/Profile.h"
#include "settings/ProfileSettings.h"
#include "tools/CLoopbackBookScript.h"
#include "tools/CLoopbackServer.h"
#include "windows/level2/CLevel2Dlg.h"
#include "windows/level2/CLevel2List.h"
#include "windows/level2/CLevel2OrderSession.h"

void RegisterWindows_level2();

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kOrders = 10000;
constexpr int kFeedRate = 20000;

UINT ScanOf(UINT vk) { return MakeKeyStroke(vk).scanCode; }

// Orders read by the server, counted, with the time of the last one.
struct Arrivals {
    std::atomic<int64_t> count{0};
    std::atomic<int64_t> lastAt{0};
};

bool WaitCount(const Arrivals& a, int64_t target)
{
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (a.count.load(std::memory_order_acquire) < target)
        if (Clock::now() > deadline)
            return false;
    return true;
}

class KeysSession : public CBenchSession {
public:
    KeysSession() : CBenchSession("level2_keys")
    {
        RegisterWindows_level2();
        std::vector<DialogTemplate> templates;
        if (ParseDialogTemplates(BoxTemplate(), templates))
            for (const DialogTemplate& t : templates)
                RegisterDialogTemplate(t);
        server.On(M_ORDER, [this](CLoopbackServer&, int, const CMessage&) {
            arrivals.lastAt.store(Ticks(), std::memory_order_relaxed);
            arrivals.count.fetch_add(1, std::memory_order_release);
        });
        script.Install(server);
        Connect([](PROFILE_SETTINGS& s) {
            s.layout.market.pricePrecision = 2;
            s.layout.market.priceGroupSize = 0.01f;
            s.layout.trading.defaultAccount = "BENCH";
            s.orderDefaults.defaultLotSize = 500;
            CKeyMap& map = s.layout.keyMap;
            map.RemoveAll();
            map.AddKey(CMD_ARCA_LIMIT_BUY, ScanOf(VK_F2));
            map.AddKey(CMD_ARCA_BOX_BUY, ScanOf(VK_F4));
            map.AddKey(CMD_SMART_SWEEP_SMALL_BUY, ScanOf(VK_F6));
            map.AddKey(CMD_ORDER_EXECUTION_NO_1, ScanOf(VK_RETURN));
            s.layout.traderKeys["Buy Day"] = "TRADER_KEY_ARCA_LIMIT_BUY_DAY,F3,,";
            for (int n = 0; n < 9; ++n) {
                s.layout.wave.sweepVenue[n] = n + 1;
                s.layout.wave.sweepPrice[n] = 1;
            }
            s.layout.wave.sweepPayThruSmall = 0.05f;
        });
        // The account is the session's, set once logged on (a missing one would ask by message box).
        client->GetSettings()->layout.trading.defaultAccount = "BENCH";
        client->SetMessageLogging(true);
        window = Open<CLevel2Dlg>(WT_LEVEL2, [this](WINDOW_SETTINGS& w) {
            w.windowRect = RECT{0, 0, 600, 600};
            SetField(w.symbol, script.Symbol());
        });
        UiThread::PumpUntil([&] { return window && window->HasSnapshot() && window->GetAskList()->GetItemCount() > 5; },
                            10000);
    }
    ~KeysSession() { Stop(); }
    bool Ready() const { return window && window->HasSnapshot() && client->IsLoggedIn(); }

    static std::string BoxTemplate()
    {
        return "DIALOG 168 \"\" 0 0 315 41 POPUP VISIBLE CLIENTEDGE\nFONT 8 \"MS Sans Serif\"\n"
               "CONTROL BUTTON 1 \"OK\" 270 2 20 10 HIDDEN\nCONTROL BUTTON 2 \"Cancel\" 270 14 20 10 HIDDEN\n"
               "CONTROL CUSTOM 1001 \"\" 5 1 122 15\nCONTROL CUSTOM 1002 \"\" 5 13 122 15\n"
               "CONTROL CUSTOM 1003 \"\" 5 26 122 15\nEND\n";
    }

    CLoopbackBookScript script{"IBM", 3, 60, 20};
    Arrivals arrivals;
    CLevel2Dlg* window = nullptr;
};

KeysSession* g_session = nullptr;

// The key-map order's figures of this run, idle and with the feed: the other scenarios print their ratio
// to them.
LatencyFigures g_keyMap[2];
bool g_keyMapMeasured[2] = {false, false};

// Feeds the script into the window's message entry at the rate until stopped.
class Feeder {
public:
    Feeder(KeysSession& s, bool on) : m_session(s)
    {
        if (!on)
            return;
        for (int i = 0; i < 20000; ++i)
            m_messages.push_back(s.script.Next());
        m_thread = std::thread([this] {
            const auto start = Clock::now();
            for (size_t i = 0; !m_stop.load(std::memory_order_relaxed); ++i) {
                std::this_thread::sleep_until(start + std::chrono::microseconds(static_cast<int64_t>(i) * 1000000 / kFeedRate));
                const auto& m = m_messages[i % m_messages.size()];
                m_session.window->OnMessage(reinterpret_cast<const CMessage*>(m.data()));
            }
        });
    }
    ~Feeder()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    KeysSession& m_session;
    std::vector<std::vector<uint8_t>> m_messages;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Waits for the first order of a press, then for the rest up to `perPress`; a press that sends fewer
// (a sweep on a book that moved since the orders were counted) ends once no order came for a while.
bool WaitPress(const Arrivals& a, int64_t before, int perPress)
{
    if (!WaitCount(a, before + 1))
        return false;
    constexpr auto kSettle = std::chrono::milliseconds(2);
    int64_t seen = a.count.load(std::memory_order_acquire);
    auto quietSince = Clock::now();
    while (seen < before + perPress && Clock::now() - quietSince < kSettle) {
        const int64_t now = a.count.load(std::memory_order_acquire);
        if (now != seen) {
            seen = now;
            quietSince = Clock::now();
        }
    }
    return true;
}

// One scenario: press() sends up to `perPress` orders; the time runs from the first key stroke to the
// arrival of the last of them. `ordersSent` adds the orders that arrived.
std::vector<double> Measure(KeysSession& s, const std::function<void()>& press, int perPress, int presses,
                            int64_t* ordersSent = nullptr)
{
    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(presses));
    for (int i = 0; i < presses; ++i) {
        const int64_t before = s.arrivals.count.load();
        const int64_t start = Ticks();
        press();
        if (!WaitPress(s.arrivals, before, perPress))
            break;
        if (ordersSent)
            *ordersSent += s.arrivals.count.load() - before;
        micros.push_back(static_cast<double>(s.arrivals.lastAt.load() - start) / 1000.0);
        // Keep the interface thread's queue drained (timers, posted work) between orders.
        if ((i & 63) == 0)
            UiThread::Pump();
    }
    return micros;
}

void Press(CLevel2Dlg* w, UINT vk) { w->DeliverKeyStroke(MakeKeyStroke(vk)); }

std::vector<double> SocketFloor(KeysSession& s, int count)
{
    std::vector<double> micros;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(s.ports[CONNECTION_ORDER]));
    ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
        CMsgOrder order;
        order.SetSymbol("IBM");
        order.quantity = 100;
        micros = Measure(s, [&] { ::send(fd, &order, sizeof(order), 0); }, 1, count);
    }
    ::close(fd);
    return micros;
}

std::vector<double> CommandLevel(KeysSession& s, int count)
{
    CLevel2OrderSession builderSession(SessionFacetsOf(s.client.get()));
    COrderMap map(&builderSession, s.window);
    return Measure(
        s,
        [&] {
            auto order = std::make_unique<CMsgOrder>();
            order->SetSymbol("IBM");
            order->quantity = 100;
            int reset = 0, box = 0, isOrder = 0, spare = 0, keep = 0;
            map.BuildOrder(order.get(), CMD_ARCA_LIMIT_BUY, &reset, &box, &isOrder, &spare, &keep, "");
            s.client->SendOrder(std::move(order));
        },
        1, count);
}

// range(0): 0 key-map 103, 1 trader key, 2 box by key and Enter, 3 smart sweep; range(1): feed on.
void BM_Level2KeyToWire(benchmark::State& state)
{
    if (!g_session)
        g_session = new KeysSession();
    KeysSession& s = *g_session;
    if (!s.Ready()) {
        state.SkipWithError("no window");
        return;
    }
    const int scenario = static_cast<int>(state.range(0));
    const bool feed = state.range(1) != 0;
    CLevel2Dlg* w = s.window;
    w->SetFocus();
    int perPress = 1;
    std::function<void()> press;
    static const char* const kNames[] = {"key-map 103 ARCA Limit Buy", "trader key", "box by key + Enter", "smart sweep"};
    switch (scenario) {
    case 0: press = [w] { Press(w, VK_F2); }; break;
    case 1: press = [w] { Press(w, VK_F3); }; break;
    case 2:
        press = [w] {
            Press(w, VK_F4);
            Press(w, VK_RETURN);
        };
        break;
    default: {
        // One trial sweep tells how many orders a sweep sends on this book.
        const int64_t before = s.arrivals.count.load();
        Press(w, VK_F6);
        UiThread::PumpUntil([] { return false; }, 200);
        perPress = static_cast<int>(s.arrivals.count.load() - before);
        if (perPress <= 0) {
            state.SkipWithError("the sweep sent nothing");
            return;
        }
        press = [w] { Press(w, VK_F6); };
        break;
    }
    }
    std::vector<double> keys, floor, command;
    UiThread::Pump();
    const int widgetsBefore = UiThread::CountTopLevelWidgets();
    int64_t ordersSent = 0;
    for (auto _ : state) {
        Feeder feeder(s, feed);
        keys = Measure(s, press, perPress, kOrders, &ordersSent);
    }
    w->ResetPendingOrder();
    UiThread::Pump();
    // A window left behind by each press would show here, and the later presses would slow down.
    state.counters["top_level_widgets_added"] = UiThread::CountTopLevelWidgets() - widgetsBefore;
    const size_t half = keys.size() / 2;
    const LatencyFigures early = Summarise(std::vector<double>(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(half)));
    const LatencyFigures late = Summarise(std::vector<double>(keys.begin() + static_cast<std::ptrdiff_t>(half), keys.end()));
    state.counters["ratio_second_half_median"] = early.median > 0 ? late.median / early.median : 0;
    state.counters["ratio_second_half_p99"] = early.p99 > 0 ? late.p99 / early.p99 : 0;
    w->ResetPendingOrder();
    floor = SocketFloor(s, kOrders);
    command = CommandLevel(s, kOrders);
    const LatencyFigures k = Summarise(keys), f = Summarise(floor), c = Summarise(command);
    state.counters["median_us"] = k.median;
    state.counters["p99_us"] = k.p99;
    state.counters["floor_median_us"] = f.median;
    state.counters["command_median_us"] = c.median;
    state.counters["command_p99_us"] = c.p99;
    state.counters["ratio_floor_median"] = f.median > 0 ? k.median / f.median : 0;
    state.counters["ratio_floor_p99"] = f.p99 > 0 ? k.p99 / f.p99 : 0;
    state.counters["ratio_command_median"] = c.median > 0 ? k.median / c.median : 0;
    state.counters["ratio_command_p99"] = c.p99 > 0 ? k.p99 / c.p99 : 0;
    state.counters["orders_per_press"] = keys.empty() ? 0 : static_cast<double>(ordersSent) / static_cast<double>(keys.size());
    if (scenario == 0 && !keys.empty()) {
        g_keyMap[feed] = k;
        g_keyMapMeasured[feed] = true;
    } else if (g_keyMapMeasured[feed]) {
        state.counters["ratio_keymap_median"] = g_keyMap[feed].median > 0 ? k.median / g_keyMap[feed].median : 0;
        state.counters["ratio_keymap_p99"] = g_keyMap[feed].p99 > 0 ? k.p99 / g_keyMap[feed].p99 : 0;
    }
    state.SetLabel(std::string(kNames[scenario]) + (feed ? ", feed 20k msgs/s" : ", book idle") + ", " +
                   std::to_string(keys.size()) + " presses, log on");
}
BENCHMARK(BM_Level2KeyToWire)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
