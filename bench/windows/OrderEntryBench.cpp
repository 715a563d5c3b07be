// The order ticket's two hot paths against bare baselines measured in the same run:
// - A Level 1 burst into an open ticket with real-time prices on: the cost per quote of OnMessage on a
//   network thread (value boxes, the real-time price handed to the interface thread), against the same
//   texts set on two bare value boxes.
// - Submit to wire: from the Submit press to the moment the loopback server has read the order, against
//   the bare floor of a blocking socket writing the same 300 bytes to the same reader.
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
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bench/common/BenchStats.h"
#include "controls/CTextBox.h"
#include "marketdata/OrderCodes.h"
#include "platform/core/Paths.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/UiThread.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/DataRecords.h"
#include "protocol/OrderRecords.h"
#include "session/Client.h"
#include "settings/Profile.h"
#include "settings/ProfileSettings.h"
#include "tools/CLoopbackServer.h"
#include "windows/orderentry/COrderEntry.h"
#include "windows/orderentry/model/OrderEntryIds.h"
#include "windows/orderentry/model/OrderEntryRules.h"

void RegisterWindows_orderentry();

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace OrderEntryIds;

constexpr int kQuotes = 20000;
constexpr int kOrders = 2000;

// A logged-in session against a loopback server, with a symbol in the cache and one open ticket.
struct TicketSession {
    fs::path root = fs::temp_directory_path() / ("order_entry_bench_" + std::to_string(::getpid()));
    CScriptedAnswerer answers;   // a failed check must not wait for a person
    CLoopbackServer server;
    std::map<int, int> ports;
    std::unique_ptr<Client> client;
    COrderEntry* ticket = nullptr;
    std::vector<std::atomic<int64_t>> arrivals = std::vector<std::atomic<int64_t>>(kOrders + 2);

    bool Start()
    {
        EnsureUiApplication();
        RegisterWindows_orderentry();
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
            if (order.clientOrderId > 0 && order.clientOrderId <= kOrders)
                arrivals[static_cast<size_t>(order.clientOrderId)].store(now, std::memory_order_release);
        });
        server.Start();
        PROFILE_SETTINGS s;
        s.logDirectory = "C:\\Logs";
        s.basketDirectory = "C:\\Baskets";
        s.profileDirectory = "C:\\Profiles";
        for (int i = 0; i < 3; ++i) {
            s.connection.serverAddress[i] = "127.0.0.1";
            s.connection.dataPort[i] = static_cast<uint32_t>(ports[CONNECTION_DATA]);
            s.connection.orderPort[i] = static_cast<uint32_t>(ports[CONNECTION_ORDER]);
            s.connection.chartPort[i] = static_cast<uint32_t>(ports[CONNECTION_CHART]);
        }
        SaveProfile(s, (root / "program" / "Profile.ini").string(), false);
        client = std::make_unique<Client>(nullptr);
        client->Init();
        client->Connect("bench");
        UiThread::PumpUntil([&] { return client->IsLoggedIn(); }, 5000);
        if (!client->IsLoggedIn())
            return false;
        PROFILE_SETTINGS& live = *client->GetSettings();
        live.layout.trading.defaultAccount = "BENCH";
        live.orderDefaults.orderEntryClearBox = 0;
        live.layout.market.pricePrecision = 2;
        {
            CMsgSymbolData data("IBM");
            CMsgLevel1 quote;
            quote.SetSymbol("IBM");
            quote.bidPrice = 10.0f;
            quote.askPrice = 10.01f;
            quote.bidSize = quote.askSize = 100;
            data.Update(&quote);
            data.size = data.GetDataSize();
            client->OnServerMessage(&data, CONNECTION_DATA);
        }
        WINDOW_SETTINGS record;
        record.windowId = COrderEntry::kWindowType;
        client->CreateDialog(record, TRUE);
        ticket = dynamic_cast<COrderEntry*>(client->FindLastDialog(COrderEntry::kWindowType));
        if (!ticket)
            return false;
        ticket->SetSymbol("IBM");
        ticket->SetDestination("ARCA", 0, 1);
        ticket->SetOrderType(ORDER_TYPE_LIMIT);
        ticket->SetTimeInForce(DEST_ARCA, TIF_DAY);
        ticket->SetSide(FALSE);
        ticket->SetShares(100);
        ticket->SetPrices(10.0f, 0);
        UiThread::PumpUntil([] { return false; }, 50);
        return true;
    }

    ~TicketSession()
    {
        client.reset();
        server.Stop();
        SetProgramFolder(std::string());
        SetDataRoot(std::string());
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

std::vector<CMsgLevel1> MakeQuotes()
{
    std::vector<CMsgLevel1> quotes(kQuotes);
    for (int i = 0; i < kQuotes; ++i) {
        CMsgLevel1& q = quotes[static_cast<size_t>(i)];
        q.SetSymbol("IBM");
        q.bidPrice = 10.0f + static_cast<float>(i % 50) * 0.01f;
        q.askPrice = q.bidPrice + 0.02f;
        q.bidSize = q.askSize = 100;
    }
    return quotes;
}

void BM_OrderEntryLevel1Burst(benchmark::State& state)
{
    TicketSession session;
    if (!session.Start()) {
        state.SkipWithError("no session");
        return;
    }
    COrderEntry* ticket = session.ticket;
    ticket->CheckDlgButton(kRealTime, BST_CHECKED);
    ticket->OnRealTimeChanged();
    const std::vector<CMsgLevel1> quotes = MakeQuotes();

    // Bare baseline: the same two texts on two value boxes of a plain window.
    CWnd host;
    host.CreateEx(0, "bare", WS_OVERLAPPED, RECT{0, 0, 200, 60}, nullptr, 0);
    CWnd placeholders[2];
    placeholders[0].Create("", WS_CHILD | WS_VISIBLE, RECT{0, 0, 80, 20}, &host, 1);
    placeholders[1].Create("", WS_CHILD | WS_VISIBLE, RECT{90, 0, 170, 20}, &host, 2);
    CTextBox bid(1, 6), ask(1, 6);
    bid.Init(1, &host);
    ask.Init(2, &host);

    std::vector<double> window, bare;
    for (auto _ : state) {
        window.assign(quotes.size(), 0);
        bare.assign(quotes.size(), 0);
        std::thread network([&] {
            for (size_t i = 0; i < quotes.size(); ++i) {
                const int64_t start = Ticks();
                ticket->OnMessage(&quotes[i]);
                window[i] = static_cast<double>(Ticks() - start) / 1000.0;
            }
            for (size_t i = 0; i < quotes.size(); ++i) {
                const int64_t start = Ticks();
                bid.SetText(BoxPriceText(quotes[i].bidPrice, 2));
                ask.SetText(BoxPriceText(quotes[i].askPrice, 2));
                bare[i] = static_cast<double>(Ticks() - start) / 1000.0;
            }
        });
        // The interface thread keeps draining posts and repaints meanwhile, as in the program.
        std::atomic<bool> done{false};
        std::thread joiner([&] {
            network.join();
            done = true;
        });
        UiThread::PumpUntil([&] { return done.load(); }, 60000);
        joiner.join();
    }
    ReportAgainstBare(state, Summarise(window), Summarise(bare), "bare");
    state.SetLabel(std::to_string(quotes.size()) + " Level 1 quotes, real-time prices on");
}
BENCHMARK(BM_OrderEntryLevel1Burst)->Iterations(1)->Unit(benchmark::kMillisecond);

bool WaitArrival(std::vector<std::atomic<int64_t>>& arrivals, int32_t id)
{
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (arrivals[static_cast<size_t>(id)].load(std::memory_order_acquire) == 0)
        if (Clock::now() > deadline)
            return false;
    return true;
}

void BM_OrderEntrySubmitToWire(benchmark::State& state)
{
    TicketSession session;
    if (!session.Start()) {
        state.SkipWithError("no session");
        return;
    }
    std::vector<double> submit, floor;
    for (auto _ : state) {
        submit.clear();
        for (int i = 0; i < kOrders; ++i) {
            const int64_t start = Ticks();
            session.ticket->OnSubmit();
            if (!WaitArrival(session.arrivals, i + 1)) {
                state.SkipWithError("an order did not arrive");
                return;
            }
            submit.push_back(static_cast<double>(session.arrivals[static_cast<size_t>(i + 1)].load() - start) / 1000.0);
        }
    }
    // The floor: the same reader, a bare blocking socket writing 300 bytes per order.
    for (auto& a : session.arrivals)
        a.store(0);
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(session.ports[CONNECTION_ORDER]));
    ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
        CMsgOrder order;
        order.SetSymbol("IBM");
        order.quantity = 100;
        for (int i = 0; i < kOrders; ++i) {
            const int64_t start = Ticks();
            order.clientOrderId = i + 1;
            if (::send(fd, &order, sizeof(order), 0) != static_cast<ssize_t>(sizeof(order)))
                break;
            if (!WaitArrival(session.arrivals, i + 1))
                break;
            floor.push_back(static_cast<double>(session.arrivals[static_cast<size_t>(i + 1)].load() - start) / 1000.0);
        }
    }
    ::close(fd);
    ReportAgainstBare(state, Summarise(submit), Summarise(floor), "floor");
    state.SetLabel(std::to_string(submit.size()) + " submits, log on; floor " + std::to_string(floor.size()) + " writes");
}
BENCHMARK(BM_OrderEntrySubmitToWire)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
