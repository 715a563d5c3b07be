// A custom order panel sending a 500-symbol basket, from Send until the loopback server has read the
// last order, against two baselines in the same run: a bare loop of Client::SendOrder over the same 500
// orders built beforehand, and the floor of a blocking socket writing 500 order records to the same
// reader (COrderArrivals::Floor, summed). Figures are whole-basket times in milliseconds (the median
// of the sends) and the two ratios.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "bench/common/BenchStats.h"
#include "bench/common/CBenchSession.h"
#include "bench/common/COrderArrivals.h"
#include "marketdata/CBasketMan.h"
#include "marketdata/OrderCodes.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/UiThread.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/DataRecords.h"
#include "protocol/OrderRecords.h"
#include "session/Client.h"
#include "settings/ProfileSettings.h"
#include "windows/common/IIndexArbitrage.h"
#include "windows/orderentry/CCustOrderDlg.h"
#include "windows/orderentry/model/CustOrderRules.h"

namespace {

// BasketSession sets up a connected client, a quoted basket and the panel; the benchmark then
// alternates a timed panel send with a timed loop over ready-made orders. Both are measured alike:
// the client order counter is read before the send, the id of the last leg is worked out from it,
// and Until waits for that id among the arrivals. The sends must not overlap, since this
// arithmetic counts on no other order taking an id in between. The socket floor is measured once,
// after the loop, on the same order port.
constexpr int kLegs = 500;
constexpr int kSends = 5;

// The panel's owner without the index arbitrage window: every wave row is made.
struct BareOwner : IIndexArbitrage {
    void AddBasketName(const std::string&) override {}
    void SelectBasket(const std::string&, const std::string&) override {}
    bool AddWaveEntry(const std::string&, const std::string&, int, int) override { return true; }
    void AddWaveValue(const std::string&, const std::string&, double) override {}
};

std::string LegName(int i)
{
    // The indexes 0 to 499 give "Q000" to "Q499", five bytes with the terminator. The basket and
    // the bare orders both take their symbols from here, so they name the same legs.
    char name[8];
    std::snprintf(name, sizeof name, "Q%03d", i);
    return name;
}

struct BasketSession : CBenchSession {
    BasketSession() : CBenchSession("cust_order", Login::Plain) {}
    ~BasketSession()
    {
        // Taken down from the inside out: the panel holds pointers to host and owner and was built
        // from the client, so it goes while all three still exist. The panel is null when Start
        // failed before making it.
        if (panel)
            panel->DestroyWindow();
        panel.reset();
        host.DestroyWindow();
        Stop();
    }

    CScriptedAnswerer answers;
    // Counts five panel sends, five bare sends and one floor pass of 500 orders each, plus one:
    // 500 * 11 + 1 = 5501. Raising the benchmark's iteration count would outgrow this sum.
    COrderArrivals arrivals{static_cast<size_t>(kLegs) * (2 * kSends + 1) + 1};
    BareOwner owner;
    CWnd host;
    std::unique_ptr<CCustOrderDlg> panel;

    bool Start()
    {
        // Installed before the client connects, so that no order can reach the server ahead of the
        // recording.
        arrivals.Install(server);
        if (!Connect(nullptr, false, 5000))
            return false;
        PROFILE_SETTINGS& live = *client->GetSettings();
        // The bare orders are given this same account.
        live.layout.trading.defaultAccount = "BENCH";
        live.layout.basketRoundLot = 100;
        live.layout.maxBaskets = 10;
        live.layout.orderConfirms = 0;
        auto basket = std::make_unique<CBasket>();
        basket->m_strName = "BENCH500";
        basket->m_strIndex = "SPX";
        for (int i = 0; i < kLegs; ++i) {
            const std::string symbol = LegName(i);
            basket->AddSymbol(symbol, 100);
            CMsgSymbolData data(symbol.c_str());
            CMsgLevel1 quote;
            quote.SetSymbol(symbol);
            quote.bidPrice = 10.0f;
            quote.askPrice = 10.01f;
            data.Update(&quote);
            data.size = data.GetDataSize();
            // Passed straight to the client as if it had come over the data connection, so every
            // leg has a quote before the panel is used.
            client->OnServerMessage(&data, CONNECTION_DATA);
        }
        // The store takes ownership here; basket is null from this line on.
        client->GetBasketStore()->AddBasket(std::move(basket));
        host.CreateEx(0, "bench", WS_OVERLAPPED, RECT{0, 0, 400, 200}, nullptr, 0);
        panel = std::make_unique<CCustOrderDlg>(&owner, &host, SessionFacetsOf(client.get()));
        if (!panel->Create(CCustOrderDlg::kTemplateId, &host))
            return false;
        CComboBox* baskets = panel->Combo(CustOrderIds::kBasket);
        // Selected by exact name, so the basket has to be in the store before the panel is
        // created.
        baskets->SetCurSel(baskets->FindStringExact(-1, "BENCH500"));
        panel->Combo(CustOrderIds::kMethod)->SetCurSel(0);   // Bid
        panel->SetDlgItemText(static_cast<int>(CustOrderIds::kBaskets), "1");
        UiThread::PumpUntil([] { return false; }, 50);
        return true;
    }
    // Milliseconds from start until the order of that client id has been read.
    double Until(int64_t start, int32_t lastId) const
    {
        // Ticks are nanoseconds here, hence the division by 1e6. An order that does not arrive
        // gives -1, which callers must test for before using the result as a time.
        return arrivals.Wait(lastId) ? static_cast<double>(arrivals.At(lastId) - start) / 1e6 : -1;
    }
};

void BM_CustOrderBasketToWire(benchmark::State& state)
{
    BasketSession session;
    if (!session.Start()) {
        state.SkipWithError("no session");
        return;
    }
    std::vector<double> panel, bare;
    for (auto _ : state) {
        for (int s = 0; s < kSends; ++s) {
            // Taken as the id the next order will get. With a counter of 1000 the legs use 1000 to
            // 1499, and first + kLegs - 1 is the last of them.
            const int32_t first = session.client->GetClientOrderCounter();
            const int64_t start = Ticks();
            session.panel->OnSend();
            const double ms = session.Until(start, first + kLegs - 1);
            if (ms < 0) {
                state.SkipWithError("a panel order did not arrive");
                return;
            }
            panel.push_back(ms);

            // The same 500 orders, built beforehand, through the bare send loop.
            std::vector<std::unique_ptr<CMsgOrder>> orders;
            // Built outside the timed span, and afresh for each round because SendOrder takes
            // ownership of every order.
            for (int i = 0; i < kLegs; ++i) {
                auto o = std::make_unique<CMsgOrder>();
                o->SetSymbol(LegName(i));
                o->side = 1;
                o->market = FEED_ARCA;
                o->orderType = ORDER_TYPE_LIMIT;
                o->timeInForce = TIF_DAY;
                // The quoted bid, matching the Bid method chosen on the panel; the quantity of 100
                // likewise matches the basket's 100 shares a leg.
                o->price = 10.0f;
                o->quantity = 100;
                SetField(o->basketId, "BENCH500");
                // The wave id is read from the panel after its send, so the bare orders carry a
                // wave id as well.
                SetField(o->waveId, session.panel->GetWaveId());
                SetFieldTrimmed(o->account, "BENCH");
                orders.push_back(std::move(o));
            }
            const int32_t bareFirst = session.client->GetClientOrderCounter();
            const int64_t bareStart = Ticks();
            for (auto& o : orders)
                session.client->SendOrder(std::move(o), true, 0, false, false);
            const double bareMs = session.Until(bareStart, bareFirst + kLegs - 1);
            if (bareMs < 0) {
                state.SkipWithError("a bare order did not arrive");
                return;
            }
            bare.push_back(bareMs);
        }
    }
    const std::vector<double> floor = session.arrivals.Floor(session.ports[CONNECTION_ORDER], kLegs);
    // Floor gives one time per write in microseconds. They are added, not averaged, to compare
    // with a whole basket: 500 writes of 20 microseconds make 10 ms.
    const double floorMs = std::accumulate(floor.begin(), floor.end(), 0.0) / 1000.0;
    const LatencyFigures p = Summarise(panel);
    const LatencyFigures b = Summarise(bare);
    state.counters["panel_ms"] = p.median;
    state.counters["send_loop_ms"] = b.median;
    state.counters["floor_ms"] = floorMs;
    state.counters["ratio_send_loop"] = b.median > 0 ? p.median / b.median : 0;
    state.counters["ratio_floor"] = floorMs > 0 ? p.median / floorMs : 0;
    state.SetLabel(std::to_string(kSends) + " sends of a " + std::to_string(kLegs) + "-symbol basket; floor " +
                   std::to_string(floor.size()) + " writes");
}
// One iteration is enough, as the loop inside already repeats both sends kSends times.
BENCHMARK(BM_CustOrderBasketToWire)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
