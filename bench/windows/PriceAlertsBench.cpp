// The Price Alerts window's two hot paths against baselines measured in the same run:
// - Trade to automatic order on the wire: a print that crosses an armed row's level, handed over as the
//   server thread would, until the loopback server has read the order; the row is armed again between
//   rounds. Against the floor of a bare blocking socket writing the same order record to the same reader.
// - Dispatch of a watched quote with 10, 100 and 1,000 rows, none firing, against a window that does
//   nothing with the message.
// Figures in microseconds (p50, p99) and the ratios are reported as counters.

#include <benchmark/benchmark.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "bench/common/BenchStats.h"
#include "bench/common/CBenchSession.h"
#include "bench/common/COrderArrivals.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/UiThread.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"
#include "session/CBaseDlg.h"
#include "session/Client.h"
#include "settings/ProfileSettings.h"
#include "windows/alerts/CPriceAlertsDlg.h"

void RegisterWindows_alerts();

namespace {

constexpr int kOrders = 500;
constexpr int kQuotes = 20000;

struct AlertsSession : CBenchSession {
    AlertsSession() : CBenchSession("price_alerts", Login::Plain) {}
    ~AlertsSession() { Stop(); }

    CScriptedAnswerer answers;
    COrderArrivals arrivals{kOrders + 10};
    CPriceAlertsDlg* window = nullptr;

    bool Start(bool connect)
    {
        RegisterWindows_alerts();
        if (connect) {
            arrivals.Install(server);
            if (!Connect(nullptr, false, 5000))
                return false;
        } else {
            MakeOffline();
        }
        client->GetSettings()->layout.trading.defaultAccount = "BENCH";
        window = Open<CPriceAlertsDlg>(WT_PRICE_ALERTS);
        return window != nullptr;
    }
};

CMsgOrder LimitBuy()
{
    CMsgOrder o;
    o.SetSymbol("IBM");
    o.side = 1;
    o.market = 8;
    o.orderType = 2;
    o.price = 20.5f;
    o.quantity = 100;
    o.displaySize = 100;
    o.timeInForce = 99999;
    return o;
}

void BM_PriceAlertTradeToWire(benchmark::State& state)
{
    AlertsSession session;
    if (!session.Start(true)) {
        state.SkipWithError("no session");
        return;
    }
    CMsgTrade trade;
    trade.SetSymbol("IBM");
    trade.size = sizeof trade;
    trade.type = M_TRADE;
    trade.price = 20.5f;
    trade.shares = 100;
    std::memcpy(trade.marketCenter, "NYS", 4);
    const CMsgOrder order = LimitBuy();
    std::vector<double> sent, floor;
    for (auto _ : state) {
        sent.clear();
        for (int i = 0; i < kOrders; ++i) {
            // Armed again: a fresh row whose above level the print crosses.
            session.window->AddAlert("IBM", 0, 20.0f, 0, "", i == 0, &order, false);
            const int32_t id = session.client->GetClientOrderCounter();
            const int64_t start = Ticks();
            session.client->OnServerMessage(&trade, CONNECTION_DATA);
            if (!session.arrivals.Wait(id)) {
                state.SkipWithError("an order did not arrive");
                return;
            }
            sent.push_back(static_cast<double>(session.arrivals.At(id) - start) / 1000.0);
            // The first row is subscribed; its rows go again, so every round walks one row.
            session.window->SelectRows({1}, 1);
            session.window->OnDelete();
            UiThread::PumpUntil([] { return false; }, 1);
        }
    }
    floor = session.arrivals.Floor(session.ports[CONNECTION_ORDER], kOrders);
    ReportAgainstBare(state, Summarise(sent), Summarise(floor), "floor");
    state.SetLabel(std::to_string(sent.size()) + " automatic orders; floor " + std::to_string(floor.size()) + " writes");
}
BENCHMARK(BM_PriceAlertTradeToWire)->Iterations(1)->Unit(benchmark::kMillisecond);

// The baseline: a window that takes the message and does nothing with it.
class CNullWindow : public CBaseDlg {
public:
    explicit CNullWindow(const WINDOW_SETTINGS& settings) : CBaseDlg(SESSION_FACETS{}, settings, 0) {}
    void OnMessage(const CMessage*) override {}
    bool AcceptsMessage(int32_t) override { return true; }
};

void BM_PriceAlertQuoteDispatch(benchmark::State& state)
{
    AlertsSession session;
    if (!session.Start(false)) {
        state.SkipWithError("no window");
        return;
    }
    const int rows = static_cast<int>(state.range(0));
    for (int i = 0; i < rows; ++i)
        session.window->AddAlert(i % 2 ? "IBM" : "MSFT", 1.0f, 1000.0f, 1 + i % 2, "", false, nullptr, false);
    std::vector<CMsgLevel1> quotes(kQuotes);
    for (int i = 0; i < kQuotes; ++i) {
        CMsgLevel1& q = quotes[static_cast<size_t>(i)];
        q.SetSymbol("IBM");
        q.size = sizeof q;
        q.type = M_LEVEL1;
        q.bidPrice = 10.0f + static_cast<float>(i % 50) * 0.01f;
        q.askPrice = q.bidPrice + 0.02f;
    }
    WINDOW_SETTINGS record;
    CNullWindow bare(record);
    CBaseDlg* baseline = &bare;
    CBaseDlg* measured = session.window;
    std::vector<double> window, plain;
    for (auto _ : state) {
        window.assign(quotes.size(), 0);
        plain.assign(quotes.size(), 0);
        std::atomic<bool> done{false};
        std::thread network([&] {
            for (size_t i = 0; i < quotes.size(); ++i) {
                const int64_t start = Ticks();
                measured->OnMessage(&quotes[i]);
                window[i] = static_cast<double>(Ticks() - start) / 1000.0;
            }
            for (size_t i = 0; i < quotes.size(); ++i) {
                const int64_t start = Ticks();
                baseline->OnMessage(&quotes[i]);
                plain[i] = static_cast<double>(Ticks() - start) / 1000.0;
            }
            done = true;
        });
        UiThread::PumpUntil([&] { return done.load(); }, 60000);
        network.join();
    }
    ReportAgainstBare(state, Summarise(window), Summarise(plain), "null_window");
    state.SetLabel(std::to_string(rows) + " rows, none firing");
}
BENCHMARK(BM_PriceAlertQuoteDispatch)->Arg(10)->Arg(100)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
