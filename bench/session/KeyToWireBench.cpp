// Key-to-wire latency: from a hotkey command handed to the session's order path (COrderMap::BuildOrder,
// then Client::SendOrder, message log on) to the moment the loopback test server has read the 300-byte
// order from its order connection; one order at a time, 10,000 orders, median and 99th percentile.
// The same reader also times a bare floor: a minimal writer putting the same 300 bytes on a loopback
// TCP connection of its own. Both figures and their ratio are reported as counters.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "bench/common/BenchStats.h"
#include "marketdata/COrderMap.h"
#include "marketdata/ILevel2Window.h"
#include "marketdata/IOrderSession.h"
#include "marketdata/OrderBuilderSettings.h"
#include "platform/core/Paths.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/UiThread.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/DataRecords.h"
#include "protocol/OrderRecords.h"
#include "session/Client.h"
#include "settings/Profile.h"
#include "settings/ProfileSettings.h"
#include "tools/CLoopbackServer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kOrders = 10000;
constexpr int kArcaLimitBuy = 103;   // "ARCA Limit Buy": priced at the ask from the book
constexpr int kArcaMarketBuy = 105;  // not priced

// The order builder's view of the session, as a Level 2 window gives it.
class SessionForBuilder : public IOrderSession {
public:
    explicit SessionForBuilder(Client& client) : m_client(client) {}
    CStockCache* GetStockCache() override { return m_client.GetStockCache(); }
    const ORDER_BUILDER_SETTINGS& GetOrderBuilderSettings() override { return m_settings; }
    bool IsExtendedHours() override { return !m_client.IsRegularHours(); }
    void WriteLog(const std::string& text) override { m_client.WriteLog(text); }
    BOOL GetBestPrice(CMsgOrder& order, BOOL take) override { return m_client.GetBestPrice(order, take != 0); }

private:
    Client& m_client;
    ORDER_BUILDER_SETTINGS m_settings;
};

class BenchWindow : public ILevel2Window {
public:
    int ResolveDestination(int, int) override { return 8; }
    int GetOrderSize() override { return 100; }
    int GetVenueSelection() override { return 0; }
};

// Arrival times of orders at the server, by client order id.
struct Arrivals {
    std::vector<std::atomic<int64_t>> at = std::vector<std::atomic<int64_t>>(kOrders + 2);
    std::atomic<int32_t> last{0};
};

// Spins until the order with that id has arrived.
bool WaitArrival(Arrivals& arrivals, int32_t id)
{
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (arrivals.at[static_cast<size_t>(id)].load(std::memory_order_acquire) == 0) {
        if (Clock::now() > deadline)
            return false;
    }
    return true;
}

void BM_KeyToWire(benchmark::State& state)
{
    const fs::path root = fs::temp_directory_path() / ("key_to_wire_" + std::to_string(::getpid()));
    EnsureUiApplication();
    fs::remove_all(root);
    fs::create_directories(root / "program");
    SetProgramFolder((root / "program").string() + "/");
    SetDataRoot(root.string());

    CLoopbackServer server;
    std::map<int, int> ports;
    for (int kind : {CONNECTION_DATA, CONNECTION_ORDER, CONNECTION_CHART})
        ports[kind] = server.Listen("127.0.0.1", 0, kind);
    Arrivals arrivals;
    server.On(M_ORDER, [&arrivals](CLoopbackServer&, int, const CMessage& m) {
        const int64_t now = Ticks();
        if (m.size < static_cast<int32_t>(sizeof(CMsgOrder)))
            return;
        const auto& order = reinterpret_cast<const CMsgOrder&>(m);
        if (order.clientOrderId > 0 && order.clientOrderId <= kOrders)
            arrivals.at[static_cast<size_t>(order.clientOrderId)].store(now, std::memory_order_release);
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

    std::vector<double> keyToWire, floor;
    std::string label;
    {
        auto client = std::make_unique<Client>(nullptr);
        client->Init();
        client->Connect("bench");
        UiThread::PumpUntil([&] { return client->IsLoggedIn(); }, 5000);
        if (!client->IsLoggedIn()) {
            state.SkipWithError("no session");
            return;
        }
        client->GetSettings()->layout.trading.defaultAccount = "BENCH";
        client->SetMessageLogging(true);
        {
            CMsgSymbolData data("IBM");
            CMsgLevel1 quote;
            quote.SetSymbol("IBM");
            quote.bidPrice = 10.0f;
            quote.askPrice = 10.01f;
            quote.bidSize = 100;
            quote.askSize = 100;
            data.Update(&quote);
            data.size = data.GetDataSize();
            client->OnServerMessage(&data, CONNECTION_DATA);
        }
        SessionForBuilder builderSession(*client);
        BenchWindow window;
        COrderMap map(&builderSession, &window);
        int command = kArcaLimitBuy;
        {
            CMsgOrder probe;
            probe.SetSymbol("IBM");
            int reset = 0, box = 0, isOrder = 0, spare = 0, keep = 0;
            if (!map.BuildOrder(&probe, command, &reset, &box, &isOrder, &spare, &keep, ""))
                command = kArcaMarketBuy;
        }
        label = command == kArcaLimitBuy ? "ARCA Limit Buy (priced)" : "ARCA Market Buy";

        for (auto _ : state) {
            keyToWire.clear();
            keyToWire.reserve(kOrders);
            for (int i = 0; i < kOrders; ++i) {
                const int64_t start = Ticks();
                auto order = std::make_unique<CMsgOrder>();
                order->SetSymbol("IBM");
                order->quantity = 100;
                int reset = 0, box = 0, isOrder = 0, spare = 0, keep = 0;
                map.BuildOrder(order.get(), command, &reset, &box, &isOrder, &spare, &keep, "");
                client->SendOrder(std::move(order));
                const int32_t id = i + 1;
                if (!WaitArrival(arrivals, id)) {
                    state.SkipWithError("an order did not arrive");
                    return;
                }
                keyToWire.push_back(static_cast<double>(arrivals.at[static_cast<size_t>(id)].load() - start) / 1000.0);
            }
        }
        client.reset();
    }

    // The floor: the same reader, a bare blocking socket writing 300 bytes per order.
    {
        for (auto& a : arrivals.at)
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
            floor.reserve(kOrders);
            for (int i = 0; i < kOrders; ++i) {
                const int64_t start = Ticks();
                order.clientOrderId = i + 1;
                if (::send(fd, &order, sizeof(order), 0) != static_cast<ssize_t>(sizeof(order)))
                    break;
                if (!WaitArrival(arrivals, i + 1))
                    break;
                floor.push_back(static_cast<double>(arrivals.at[static_cast<size_t>(i + 1)].load() - start) / 1000.0);
            }
        }
        ::close(fd);
    }
    server.Stop();
    SetProgramFolder(std::string());
    SetDataRoot(std::string());
    std::error_code ec;
    fs::remove_all(root, ec);

    const LatencyFigures k = Summarise(keyToWire);
    const LatencyFigures f = Summarise(floor);
    state.counters["median_us"] = k.median;
    state.counters["p99_us"] = k.p99;
    state.counters["floor_median_us"] = f.median;
    state.counters["floor_p99_us"] = f.p99;
    state.counters["ratio_median"] = f.median > 0 ? k.median / f.median : 0;
    state.counters["ratio_p99"] = f.p99 > 0 ? k.p99 / f.p99 : 0;
    state.SetLabel(label + ", " + std::to_string(keyToWire.size()) + " orders, log on; floor " +
                   std::to_string(floor.size()) + " writes");
}
BENCHMARK(BM_KeyToWire)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
