// Key-to-wire latency: from a hotkey command handed to the session's order path (COrderMap::BuildOrder,
// then Client::SendOrder, message log on) to the moment the loopback test server has read the 300-byte
// order from its order connection; one order at a time, 10,000 orders, median and 99th percentile.
// The same reader also times a bare floor: a minimal writer putting the same 300 bytes on a loopback
// TCP connection of its own. Both figures and their ratio are reported as counters.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/common/BenchStats.h"
#include "bench/common/CBenchSession.h"
#include "bench/common/COrderArrivals.h"
#include "marketdata/COrderMap.h"
#include "marketdata/ILevel2Window.h"
#include "marketdata/IOrderSession.h"
#include "marketdata/OrderBuilderSettings.h"
#include "platform/ui/DialogTemplate.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/DataRecords.h"
#include "protocol/OrderRecords.h"
#include "session/Client.h"

namespace {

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

void BM_KeyToWire(benchmark::State& state)
{
    // Declared before the session: the server's order handler writes into it until the session stops.
    COrderArrivals arrivals(kOrders + 1);
    // Logged in without entitlements, as this path has always been measured.
    CBenchSession session("key_to_wire", CBenchSession::Login::Plain);
    arrivals.Install(session.server);

    std::vector<double> keyToWire, floor;
    std::string label;
    {
        if (!session.Connect(nullptr, false, 5000)) {
            state.SkipWithError("no session");
            return;
        }
        Client* client = session.client.get();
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
                if (!arrivals.Wait(id)) {
                    state.SkipWithError("an order did not arrive");
                    return;
                }
                keyToWire.push_back(static_cast<double>(arrivals.At(id) - start) / 1000.0);
            }
        }
        session.client.reset();
    }

    // The floor: the same reader, a bare blocking socket writing 300 bytes per order.
    floor = arrivals.Floor(session.ports[CONNECTION_ORDER], kOrders);
    session.Stop();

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
