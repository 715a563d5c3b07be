// The basket order entry window on the market-data path: Level 1 updates and trades for the rows of
// an open window (20, 500 and 5,000 symbols, real-time Bid/Ask prices, so every quote reprices its
// row) handed over by a network thread, against the same records applied to a plain map of row
// records in the same run (the same texts and prices, no grid and no lock). Figures: cost per message
// on the network thread, the bare cost, and their ratio.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "bench/common/CBenchSession.h"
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
    auto* w = session.Open<COrderEntryBasket>(COrderEntryBasket::kWindowType);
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

}  // namespace
