// The "New Order" window's basket send: a wave of 500 symbols whose quotes are all in the cache, until the
// loopback server has read the last order, against a bare loop of Client::SendOrder over 500 prebuilt
// orders and the floor of COrderArrivals (a bare socket writing 500 order records) in the same run. The
// three totals, the ratios, and the p99 of the gaps between consecutive arrivals of the wave (what one
// order costs to build, price, record and hand on, as the server sees it).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/BenchStats.h"
#include "bench/common/CBenchSession.h"
#include "bench/common/COrderArrivals.h"
#include "marketdata/CBasketMan.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/Messages.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/DataRecords.h"
#include "protocol/OrderRecords.h"
#include "session/Client.h"
#include "windows/common/WindowTypes.h"
#include "windows/baskets/CBasketOrderDlg.h"

void RegisterWindows_baskets();

namespace {

constexpr int kSymbols = 500;

std::string SymbolOf(int i)
{
    char symbol[16];
    std::snprintf(symbol, sizeof symbol, "W%04d", i);
    return symbol;
}

void Pick(CBasketOrderDlg* w, int id, const std::string& text)
{
    CComboBox* c = w->Combo(id);
    c->SetCurSel(c->FindStringExact(-1, text));
    w->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(CBN_SELCHANGE)), 0);
}

void BM_BasketWaveSend(benchmark::State& state)
{
    RegisterWindows_baskets();
    CBenchSession session("basket_wave_bench", CBenchSession::Login::Plain);
    CScriptedAnswerer answers;  // a refusal must not wait for a person
    COrderArrivals arrivals(2 * kSymbols + 1);
    arrivals.Install(session.server);
    session.server.SetLoginAccounts("BENCH");
    if (!session.Connect([](PROFILE_SETTINGS& s) {
            s.layout.orderConfirms = 0;
            s.layout.maxBaskets = 10;
        }, false, 5000)) {
        state.SkipWithError("no session");
        return;
    }
    Client* client = session.client.get();
    client->GetSettings()->layout.trading.defaultAccount = "BENCH";
    // Every symbol's quote in the cache, as the data connection would have brought it.
    auto basket = std::make_unique<CBasket>();
    basket->m_strName = "WAVE";
    for (int i = 0; i < kSymbols; ++i) {
        CMsgSymbolData data(SymbolOf(i).c_str());
        CMsgLevel1 quote;
        quote.SetSymbol(SymbolOf(i));
        quote.bidPrice = 10.0f + static_cast<float>(i % 50) * 0.01f;
        quote.askPrice = quote.bidPrice + 0.02f;
        data.Update(&quote);
        data.size = data.GetDataSize();
        client->OnServerMessage(&data, CONNECTION_DATA);
        auto shares = std::make_unique<BASKET_SHARES>();
        shares->dQuantity = 100;
        basket->m_mapSymbols[SymbolOf(i)] = std::move(shares);
    }
    client->GetBasketStore()->AddBasket(std::move(basket));
    auto* w = session.Open<CBasketOrderDlg>(WT_BASKET_ORDER);
    if (!w) {
        state.SkipWithError("no basket order window");
        return;
    }
    // The bench login reply lists no accounts: the account list gets the one the orders carry.
    if (w->Combo(CBasketOrderDlg::kAccount)->FindStringExact(-1, "BENCH") < 0)
        w->Combo(CBasketOrderDlg::kAccount)->AddString("BENCH");
    Pick(w, CBasketOrderDlg::kSide, "BUY");
    Pick(w, CBasketOrderDlg::kAccount, "BENCH");
    Pick(w, CBasketOrderDlg::kBasket, "WAVE");
    Pick(w, CBasketOrderDlg::kMethod, "Bid");
    w->SetDlgItemText(CBasketOrderDlg::kQuantity, "1");

    double waveUs = 0, bareUs = 0, floorUs = 0, gapP99Us = 0;
    for (auto _ : state) {
        const int64_t start = Ticks();
        w->SendOrder();
        if (!arrivals.Wait(kSymbols)) {
            state.SkipWithError("an order of the wave did not arrive");
            return;
        }
        waveUs = static_cast<double>(arrivals.At(kSymbols) - start) / 1000.0;
        std::vector<double> gaps;
        for (int id = 2; id <= kSymbols; ++id)
            gaps.push_back(static_cast<double>(arrivals.At(id) - arrivals.At(id - 1)) / 1000.0);
        gapP99Us = Percentile(gaps, 99);

        std::vector<std::unique_ptr<CMsgOrder>> prebuilt;
        for (int i = 0; i < kSymbols; ++i) {
            auto order = std::make_unique<CMsgOrder>();
            order->SetSymbol(SymbolOf(i));
            order->side = 1;
            order->orderType = 2;
            order->market = 8;
            order->price = 10.0f;
            order->quantity = 100;
            order->timeInForce = 99999;
            SetField(order->account, "BENCH");
            prebuilt.push_back(std::move(order));
        }
        const int64_t bareStart = Ticks();
        for (auto& order : prebuilt)
            client->SendOrder(std::move(order), true, 0, false, false);
        if (!arrivals.Wait(2 * kSymbols)) {
            state.SkipWithError("a bare order did not arrive");
            return;
        }
        bareUs = static_cast<double>(arrivals.At(2 * kSymbols) - bareStart) / 1000.0;
    }
    const std::vector<double> floor = arrivals.Floor(session.ports[CONNECTION_ORDER], kSymbols);
    for (double us : floor)
        floorUs += us;
    state.counters["wave_total_ms"] = waveUs / 1000.0;
    state.counters["bare_sendorder_total_ms"] = bareUs / 1000.0;
    state.counters["floor_total_ms"] = floorUs / 1000.0;
    state.counters["ratio_vs_bare"] = bareUs > 0 ? waveUs / bareUs : 0;
    state.counters["ratio_vs_floor"] = floorUs > 0 ? waveUs / floorUs : 0;
    state.counters["per_order_p99_us"] = gapP99Us;
}
BENCHMARK(BM_BasketWaveSend)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
