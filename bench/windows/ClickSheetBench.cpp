// The click sheet under a Level 2 window, against bare baselines measured in the same run:
// - Click to wire: the click entry's Buy button and a right-click fast order on a book row, from the
//   click to the moment the loopback server has read the order, against a bare blocking socket
//   writing the same 300 bytes to the same reader.
// - The two-sided marking that ends every message the Level 2 window handles (its lock held): the
//   cost per Level 2 message with two live sides whose rows are not in the book (the marking looks
//   every time), against the same messages with no live side.
// Figures in microseconds (p50, p99) and the ratios are reported as counters.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bench/common/BenchStats.h"
#include "marketdata/OrderCodes.h"
#include "platform/core/Paths.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/UiThread.h"
#include "protocol/MessageTypes.h"
#include "session/Client.h"
#include "session/WindowKinds.h"
#include "settings/Profile.h"
#include "settings/ProfileSettings.h"
#include "tools/CLoopbackBookScript.h"
#include "tools/CLoopbackServer.h"
#include "windows/level2/CLevel2Dlg.h"
#include "windows/level2/CLevel2List.h"
#include "windows/orderentry/CClickEntry.h"
#include "windows/orderentry/CClickSheet.h"

void RegisterWindows_level2();

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kOrders = 1000;
constexpr int kMessages = 20000;

// A logged-in session with one Level 2 window and its click sheet; the server notes when each order
// (by client order id) has been read.
struct SheetSession {
    fs::path root = fs::temp_directory_path() / ("click_sheet_bench_" + std::to_string(::getpid()));
    CScriptedAnswerer answers;
    CLoopbackServer server;
    CLoopbackBookScript script{"IBM", 3, 180, 60};
    std::map<int, int> ports;
    std::unique_ptr<Client> client;
    CLevel2Dlg* window = nullptr;
    std::vector<std::atomic<int64_t>> arrivals = std::vector<std::atomic<int64_t>>(4 * kOrders + 2);

    bool Start()
    {
        EnsureUiApplication();
        RegisterWindows_level2();
        fs::remove_all(root);
        fs::create_directories(root / "program");
        SetProgramFolder((root / "program").string() + "/");
        SetDataRoot(root.string());
        for (int kind : {CONNECTION_DATA, CONNECTION_ORDER, CONNECTION_CHART})
            ports[kind] = server.Listen("127.0.0.1", 0, kind);
        server.On(M_ORDER, [this](CLoopbackServer&, int, const CMessage& m) {
            const int64_t now = Ticks();
            if (m.size < static_cast<int32_t>(sizeof(CMsgOrder)))
                return;
            const auto& order = reinterpret_cast<const CMsgOrder&>(m);
            if (order.clientOrderId > 0 && static_cast<size_t>(order.clientOrderId) < arrivals.size())
                arrivals[static_cast<size_t>(order.clientOrderId)].store(now, std::memory_order_release);
        });
        script.Install(server);
        server.Start();
        PROFILE_SETTINGS s;
        s.logDirectory = "C:\\Logs";
        s.basketDirectory = "C:\\Baskets";
        s.profileDirectory = "C:\\Profiles";
        s.layout.market.pricePrecision = 2;
        s.layout.market.rightMouseFastOrders = 1;
        for (int i = 0; i < 3; ++i) {
            s.connection.serverAddress[i] = "127.0.0.1";
            s.connection.dataPort[i] = static_cast<uint32_t>(ports[CONNECTION_DATA]);
            s.connection.orderPort[i] = static_cast<uint32_t>(ports[CONNECTION_ORDER]);
            s.connection.chartPort[i] = static_cast<uint32_t>(ports[CONNECTION_CHART]);
        }
        SaveProfile(s, (root / "program" / "Profile.ini").string(), false);
        client = std::make_unique<Client>(nullptr);
        client->Init();
        client->SetMessageLogging(false);
        client->Connect("bench");
        UiThread::PumpUntil([&] { return client->IsLoggedIn(); }, 10000);
        if (!client->IsLoggedIn())
            return false;
        client->GetSettings()->layout.trading.defaultAccount = "BENCH";
        WINDOW_SETTINGS w;
        w.windowId = WT_LEVEL2;
        w.windowRect = RECT{0, 0, 700, 900};
        SetField(w.symbol, script.Symbol());
        client->CreateDialog(w, TRUE);
        window = dynamic_cast<CLevel2Dlg*>(client->FindLastDialog(WT_LEVEL2));
        UiThread::PumpUntil([&] { return window && window->HasSnapshot(); }, 10000);
        return window && window->ActivateClickSheet(TRUE);
    }

    bool WaitArrival(int32_t id)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (arrivals[static_cast<size_t>(id)].load(std::memory_order_acquire) == 0)
            if (Clock::now() > deadline)
                return false;
        return true;
    }

    LatencyFigures Floor()
    {
        std::vector<double> floor;
        for (auto& a : arrivals)
            a.store(0);
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(ports[CONNECTION_ORDER]));
        ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
            CMsgOrder order;
            order.SetSymbol("IBM");
            order.quantity = 100;
            for (int i = 0; i < kOrders; ++i) {
                const int64_t start = Ticks();
                order.clientOrderId = i + 1;
                if (::send(fd, &order, sizeof(order), 0) != static_cast<ssize_t>(sizeof(order)) || !WaitArrival(i + 1))
                    break;
                floor.push_back(static_cast<double>(arrivals[static_cast<size_t>(i + 1)].load() - start) / 1000.0);
            }
        }
        ::close(fd);
        return Summarise(floor);
    }

    ~SheetSession()
    {
        client.reset();
        server.Stop();
        SetProgramFolder(std::string());
        SetDataRoot(std::string());
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

// Times kOrders clicks, each to the arrival of the order it sends.
template <class ClickFn>
bool TimeClicks(SheetSession& session, ClickFn click, std::vector<double>& out)
{
    for (int i = 0; i < kOrders; ++i) {
        const int32_t id = session.client->GetClientOrderCounter();
        const int64_t start = Ticks();
        click();
        if (static_cast<size_t>(id) >= session.arrivals.size() || !session.WaitArrival(id))
            return false;
        out.push_back(static_cast<double>(session.arrivals[static_cast<size_t>(id)].load() - start) / 1000.0);
    }
    return true;
}

void BM_ClickSheetBuyToWire(benchmark::State& state)
{
    SheetSession session;
    if (!session.Start()) {
        state.SkipWithError("no session");
        return;
    }
    CClickEntry* entry = session.window->GetClickSheet()->GetClickEntry();
    auto* type = static_cast<CComboBox*>(entry->GetDlgItem(1413));
    type->SetCurSel(type->FindStringExact(-1, "Limit"));
    entry->SendMessage(WM_COMMAND, MAKEWPARAM(1413, CBN_SELCHANGE), 0);
    entry->SetText(1055, "10.00");
    entry->SetText(1056, "100");
    std::vector<double> clicks;
    for (auto _ : state) {
        clicks.clear();
        if (!TimeClicks(session, [&] { entry->SendMessage(WM_COMMAND, MAKEWPARAM(1118, BN_CLICKED), 0); }, clicks)) {
            state.SkipWithError("an order did not arrive");
            return;
        }
    }
    ReportAgainstBare(state, Summarise(clicks), session.Floor(), "floor");
    state.SetLabel(std::to_string(clicks.size()) + " Buy clicks");
}
BENCHMARK(BM_ClickSheetBuyToWire)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ClickSheetFastOrderToWire(benchmark::State& state)
{
    SheetSession session;
    if (!session.Start()) {
        state.SkipWithError("no session");
        return;
    }
    CClickSheet* sheet = session.window->GetClickSheet();
    CLICK_BOOK_ROW row;
    row.symbol = "IBM";
    row.mmid = "NITE";
    row.bidPrice = 10.0f;
    row.askPrice = 10.02f;
    std::vector<double> clicks;
    for (auto _ : state) {
        clicks.clear();
        if (!TimeClicks(session, [&] { sheet->OnLevel2ListClick(row, 1, true); }, clicks)) {
            state.SkipWithError("an order did not arrive");
            return;
        }
    }
    ReportAgainstBare(state, Summarise(clicks), session.Floor(), "floor");
    state.SetLabel(std::to_string(clicks.size()) + " right clicks");
}
BENCHMARK(BM_ClickSheetFastOrderToWire)->Iterations(1)->Unit(benchmark::kMillisecond);

std::vector<double> FeedTimed(CLevel2Dlg* window, const std::vector<std::vector<uint8_t>>& messages)
{
    std::vector<double> cost(messages.size());
    std::atomic<bool> done{false};
    std::thread feeder([&] {
        for (size_t i = 0; i < messages.size(); ++i) {
            const int64_t start = Ticks();
            window->OnMessage(reinterpret_cast<const CMessage*>(messages[i].data()));
            cost[i] = static_cast<double>(Ticks() - start) / 1000.0;
        }
        done = true;
    });
    UiThread::PumpUntil([&] { return done.load(); }, 120000);
    feeder.join();
    return cost;
}

void BM_ClickSheetMarkingPerMessage(benchmark::State& state)
{
    SheetSession session;
    if (!session.Start()) {
        state.SkipWithError("no session");
        return;
    }
    std::vector<std::vector<uint8_t>> messages;
    messages.reserve(kMessages);
    for (int i = 0; i < kMessages; ++i)
        messages.push_back(session.script.Next());
    std::vector<double> bare, marked;
    for (auto _ : state) {
        bare = FeedTimed(session.window, messages);   // no live side: the marking finds nothing to do
        // Two live sides at prices no row has: every message looks for both rows.
        for (int side : {1, 2}) {
            CMsgOrder live;
            live.SetSymbol("IBM");
            live.side = side;
            live.serverId = 9000 + side;
            live.status = 2;
            live.price = 0.5f;
            live.market = 31;
            session.window->OnMessage(&live);
        }
        marked = FeedTimed(session.window, messages);
    }
    ReportAgainstBare(state, Summarise(marked), Summarise(bare), "unmarked");
    state.SetLabel(std::to_string(messages.size()) + " Level 2 messages");
}
BENCHMARK(BM_ClickSheetMarkingPerMessage)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
