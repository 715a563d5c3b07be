// The basket order entry window on the market-data path: Level 1 updates and trades for the rows of
// an open window (20, 500 and 5,000 symbols, real-time Bid/Ask prices, so every quote reprices its
// row) handed over by a network thread, against the same records applied to a plain map of row
// records in the same run (the same texts and prices, no grid and no lock). Figures: cost per message
// on the network thread, the bare cost, and their ratio.
// Submit All of 500 rows until the loopback server has read the last order, against a bare loop of
// Client::SendOrder over the same 500 prebuilt orders and the floor of COrderArrivals (a bare socket
// writing 500 order records) in the same run: the three totals and the ratios.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "bench/common/BenchStats.h"
#include "bench/common/CBenchSession.h"
#include "bench/common/COrderArrivals.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "protocol/OrderRecords.h"
#include "session/Client.h"
#include "platform/ui/UiThread.h"
#include "protocol/DataRecords.h"
#include "windows/baskets/COrderEntryBasket.h"
#include "windows/baskets/model/BasketCellText.h"
#include "windows/baskets/model/BasketPricing.h"
#include "windows/baskets/model/COrderBasketListItem.h"

void RegisterWindows_baskets();

namespace {

using Clock = std::chrono::steady_clock;

std::string SymbolOf(int i)
{
    char symbol[16];
    std::snprintf(symbol, sizeof symbol, "B%04d", i);
    return symbol;
}

// Per symbol one quote and one trade, ten rounds over the rows.
struct Feed {
    std::vector<CMsgLevel1> quotes;
    std::vector<CMsgTrade> trades;
};

Feed MakeFeed(int count)
{
    Feed feed;
    for (int round = 0; round < 10; ++round) {
        for (int i = 0; i < count; ++i) {
            CMsgLevel1 q;
            q.SetSymbol(SymbolOf(i));
            q.bidPrice = 10.0f + static_cast<float>((i + round) % 50) * 0.01f;
            q.askPrice = q.bidPrice + 0.02f;
            q.bidSize = q.askSize = 100;
            feed.quotes.push_back(q);
            CMsgTrade t;
            t.SetSymbol(SymbolOf(i));
            t.price = q.bidPrice + 0.01f;
            t.shares = 100 * (1 + round);
            SetField(t.marketCenter, "NAS");
            feed.trades.push_back(t);
        }
    }
    return feed;
}

// The same work on a plain map: the record's fields, the cell texts and the row's price.
struct BareRow {
    COrderBasketListItem item;
    std::string bid, ask, last, lastVol, volume, limit, stop;
};

void BM_BasketLevel1AndTrades(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    RegisterWindows_baskets();
    CBenchSession session("basket_entry_bench");
    session.MakeOffline([](PROFILE_SETTINGS& s) {
        s.basket.useRealTimePrices = 1;
        s.basket.useBidAsk = 1;
        s.layout.market.pricePrecision = 2;
        s.layout.market.lastPrintPrimaryOnly = 0;
    });
    auto* w = session.Open<COrderEntryBasket>(WT_BASKET_ENTRY);
    if (!w) {
        state.SkipWithError("no basket window");
        return;
    }
    w->SetSyncEntryPanel(false);
    for (int i = 0; i < count; ++i) {
        w->AddSymbol(SymbolOf(i), 0, 0);
        w->ApplyOrderDefaults(SymbolOf(i), i % 2 ? "BUY" : "SELL", 0);
    }
    w->SetSyncEntryPanel(true);
    w->LoadRowIntoEntry(1);
    UiThread::PumpUntil([] { return false; }, 20);
    const Feed feed = MakeFeed(count);
    const size_t messages = feed.quotes.size() + feed.trades.size();

    double windowNs = 0, bareNs = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        std::unordered_map<std::string, BareRow> rows;
        for (int i = 0; i < count; ++i)
            rows[SymbolOf(i)].item.symbol = SymbolOf(i);
        const auto t0 = Clock::now();
        std::thread network([&] {
            for (size_t k = 0; k < feed.quotes.size(); ++k) {
                w->OnMessage(&feed.quotes[k]);
                w->OnMessage(&feed.trades[k]);
            }
        });
        network.join();
        const auto t1 = Clock::now();
        std::thread bare([&] {
            for (size_t k = 0; k < feed.quotes.size(); ++k) {
                const CMsgLevel1& q = feed.quotes[k];
                BareRow& row = rows[std::string(q.Symbol())];
                row.item.bid = q.bidPrice;
                row.item.ask = q.askPrice;
                row.bid = basket::PriceText(q.bidPrice, 2);
                row.ask = basket::PriceText(q.askPrice, 2);
                const float price =
                    basket::ApplyAdjustment(basket::SideRulePrice("BUY", row.item.bid, row.item.ask, false), 0, false);
                row.limit = row.stop = basket::PriceText(price, 2);
                const CMsgTrade& t = feed.trades[k];
                BareRow& traded = rows[std::string(t.Symbol())];
                traded.item.last = t.price;
                traded.item.volume += t.shares;
                traded.last = basket::PriceText(t.price, 2);
                traded.lastVol = basket::LastVolText(t.shares);
                traded.volume = basket::CountText(traded.item.volume);
            }
        });
        bare.join();
        benchmark::DoNotOptimize(rows);
        const auto t2 = Clock::now();
        windowNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        bareNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        ++rounds;
        // The interface thread takes the posted panel texts and repaints.
        UiThread::PumpUntil([] { return false; }, 0);
        w->Tick();
    }
    if (w->SymbolRowCount() != count)
        state.SkipWithError("rows were lost");
    const double perMessage = windowNs / static_cast<double>(rounds * static_cast<int64_t>(messages));
    const double barePerMessage = bareNs / static_cast<double>(rounds * static_cast<int64_t>(messages));
    state.counters["message_ns"] = perMessage;
    state.counters["bare_message_ns"] = barePerMessage;
    state.counters["ratio_vs_bare"] = barePerMessage > 0 ? perMessage / barePerMessage : 0;
}
BENCHMARK(BM_BasketLevel1AndTrades)->Arg(20)->Arg(500)->Arg(5000)->ArgName("rows")->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_BasketSubmitAll(benchmark::State& state)
{
    constexpr int kRows = 500;
    RegisterWindows_baskets();
    CBenchSession session("basket_submit_bench", CBenchSession::Login::Plain);
    CScriptedAnswerer answers;  // a refusal must not wait for a person
    COrderArrivals arrivals(2 * kRows + 1);
    arrivals.Install(session.server);
    if (!session.Connect([](PROFILE_SETTINGS& s) { s.basket.showWarningMessages = 0; }, false, 5000)) {
        state.SkipWithError("no session");
        return;
    }
    session.client->GetSettings()->layout.trading.defaultAccount = "BENCH";
    auto* w = session.Open<COrderEntryBasket>(WT_BASKET_ENTRY);
    if (!w) {
        state.SkipWithError("no basket window");
        return;
    }
    w->SetSyncEntryPanel(false);
    for (int i = 0; i < kRows; ++i) {
        w->AddSymbol(SymbolOf(i), 0, 0);
        w->ApplyOrderDefaults(SymbolOf(i), "BUY", 0);
        w->SetSymbolQuantity(SymbolOf(i), "100");
    }
    w->SetSyncEntryPanel(true);
    // Market rows, so that no row waits for a price.
    const int typeColumn = w->GetColumnPosition(basket::kColType);
    for (int row = 1; row <= kRows; ++row)
        w->Grid().SetItemText(row, typeColumn, "Market");
    std::vector<std::unique_ptr<CMsgOrder>> prebuilt;
    double basketUs = 0, bareUs = 0, floorUs = 0;
    for (auto _ : state) {
        const int64_t start = Ticks();
        w->OnSubmitAll();
        if (!arrivals.Wait(kRows)) {
            state.SkipWithError("an order of the basket did not arrive");
            return;
        }
        basketUs = static_cast<double>(arrivals.At(kRows) - start) / 1000.0;
        for (int i = 0; i < kRows; ++i) {
            auto order = std::make_unique<CMsgOrder>();
            order->SetSymbol(SymbolOf(i));
            order->side = 1;
            order->orderType = 1;
            order->market = 3;
            order->quantity = order->displaySize = 100;
            order->timeInForce = 99999;
            prebuilt.push_back(std::move(order));
        }
        const int64_t bareStart = Ticks();
        for (auto& order : prebuilt)
            session.client->SendOrder(std::move(order), true, 0, true, false);
        if (!arrivals.Wait(2 * kRows)) {
            state.SkipWithError("a bare order did not arrive");
            return;
        }
        bareUs = static_cast<double>(arrivals.At(2 * kRows) - bareStart) / 1000.0;
    }
    const std::vector<double> floor = arrivals.Floor(session.ports[CONNECTION_ORDER], kRows);
    for (double us : floor)
        floorUs += us;
    state.counters["basket_total_ms"] = basketUs / 1000.0;
    state.counters["bare_sendorder_total_ms"] = bareUs / 1000.0;
    state.counters["floor_total_ms"] = floorUs / 1000.0;
    state.counters["ratio_vs_bare"] = bareUs > 0 ? basketUs / bareUs : 0;
    state.counters["ratio_vs_floor"] = floorUs > 0 ? basketUs / floorUs : 0;
}
BENCHMARK(BM_BasketSubmitAll)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
