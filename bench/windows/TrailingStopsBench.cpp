// The Trailing Stops window's hot path against a baseline measured in the same run: a print that
// takes an armed long row back from its best price by the trail, handed over as the server thread
// would, until the loopback server has read the SELL; the row is added and armed again between rounds.
// Against the floor of a bare blocking socket writing the same order record to the same reader.
// Figures in microseconds (p50, p99); the ratios are reported as counters.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/common/BenchStats.h"
#include "bench/common/CBenchSession.h"
#include "bench/common/COrderArrivals.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/UiThread.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"
#include "session/Client.h"
#include "settings/ProfileSettings.h"
#include "windows/alerts/CTrailingStopsDlg.h"

void RegisterWindows_alerts();

namespace {

constexpr int kOrders = 500;

CMsgTrade Print(float price)
{
    CMsgTrade trade;
    trade.SetSymbol("IBM");
    trade.size = sizeof trade;
    trade.type = M_TRADE;
    trade.price = price;
    trade.shares = 100;
    std::memcpy(trade.marketCenter, "NYS", 4);
    return trade;
}

void Select(CTrailingStopsDlg* w, UINT id, int data)
{
    if (auto* combo = dynamic_cast<CComboBox*>(w->GetDlgItem(static_cast<int>(id))))
        for (int i = 0; i < combo->GetCount(); ++i)
            if (static_cast<int>(combo->GetItemData(i)) == data)
                combo->SetCurSel(i);
}

void BM_TrailingStopTradeToWire(benchmark::State& state)
{
    struct Session : CBenchSession {
        Session() : CBenchSession("trailing_stops", Login::Plain) {}
        ~Session() { Stop(); }
        CScriptedAnswerer answers;
        COrderArrivals arrivals{kOrders + 10};
    } session;
    RegisterWindows_alerts();
    session.arrivals.Install(session.server);
    if (!session.Connect(nullptr, false, 5000)) {
        state.SkipWithError("no session");
        return;
    }
    session.client->GetSettings()->layout.trading.defaultAccount = "BENCH";
    session.client->GetSettings()->layout.market.lastPrintPrimaryOnly = 1;
    auto* w = session.Open<CTrailingStopsDlg>(WT_TRAILING_STOPS);
    if (!w) {
        state.SkipWithError("no window");
        return;
    }
    // The position the rows protect: long 100 at 20.00.
    CMsgPosition position;
    position.SetSymbol("IBM");
    position.userId = session.client->GetTraderId();
    position.price = 20.0f;
    position.shares = 100;
    session.client->OnServerMessage(&position, CONNECTION_ORDER);
    CMsgPosition held;
    if (!session.client->GetPosition("IBM", held) || held.shares != 100) {
        state.SkipWithError("no position");
        return;
    }
    // The order panel: SELL 100 IBM Market on ARCA, DAY.
    Select(w, CTrailingStopsDlg::kSide, 2);
    Select(w, CTrailingStopsDlg::kDestination, 8);
    w->OnDestinationChanged();
    Select(w, CTrailingStopsDlg::kType, 1);
    w->OnOrderTypeChanged();
    Select(w, CTrailingStopsDlg::kDuration, 99999);
    w->SetDlgItemText(CTrailingStopsDlg::kSize, "100");
    w->SetDlgItemText(CTrailingStopsDlg::kReserve, "0");

    const CMsgTrade high = Print(21.0f);
    const CMsgTrade back = Print(20.0f);
    std::vector<double> sent, floor;
    for (auto _ : state) {
        sent.clear();
        for (int i = 0; i < kOrders; ++i) {
            // A fresh row, armed, following up to 21.00; the print at 20.00 is a full point back.
            w->AddSymbol("IBM", 0.5f, false, kTrailLast, kTrailLast, i == 0);
            w->SetDlgItemText(CTrailingStopsDlg::kSymbolEdit, "IBM");
            w->OnAttachOrder();
            session.client->OnServerMessage(&high, CONNECTION_DATA);
            const int32_t id = session.client->GetClientOrderCounter();
            const int64_t start = Ticks();
            session.client->OnServerMessage(&back, CONNECTION_DATA);
            if (!session.arrivals.Wait(id)) {
                state.SkipWithError("an order did not arrive");
                return;
            }
            sent.push_back(static_cast<double>(session.arrivals.At(id) - start) / 1000.0);
            w->SelectRows({1});
            w->OnDeleteSymbol();
            UiThread::PumpUntil([] { return false; }, 1);
        }
    }
    floor = session.arrivals.Floor(session.ports[CONNECTION_ORDER], kOrders);
    ReportAgainstBare(state, Summarise(sent), Summarise(floor), "floor");
    state.SetLabel(std::to_string(sent.size()) + " automatic orders; floor " + std::to_string(floor.size()) + " writes");
}
BENCHMARK(BM_TrailingStopTradeToWire)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
