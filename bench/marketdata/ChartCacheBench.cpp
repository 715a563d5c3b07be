// Trades per second through the chart data cache's entry (1,000 symbols, 10 of them with a live bar and
// a loaded time-and-sales day), against a bare baseline in the same run: per trade a hash lookup and a
// push onto a capped ring of ticks. Counters: cache_trades_per_s, bare_trades_per_s and cache_over_bare
// (how many times longer a trade takes through the cache).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include <zlib.h>

#include "marketdata/ChartCache.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"

namespace {

// Runs the same 20,000 trades first through ChartCache and then through a hash map of capped
// deques, timing the two separately in each iteration. Before the loop, Watch gives a few symbols
// a chart reply and a time-and-sales history, and MakeTrades builds a repeatable batch. QuietHost
// answers the cache's callbacks with fixed values and does nothing on sends, logs and
// notifications. Both sides keep their contents between iterations, so later ones run on filled
// structures.
constexpr int kSymbols = 1000;
constexpr int kWatched = 10;
constexpr int kBatch = 20000;
constexpr int64_t kStart = 1'781'100'000;   // a weekday morning

class QuietHost : public IChartCacheHost {
public:
    void SendChartMessage(MessagePtr) override {}
    void SubscribeLevel1(const std::string&) override {}
    void WriteLog(const std::string&) override {}
    std::shared_ptr<CStockCache> GetStockCache() override { return nullptr; }
    bool IsTosExcluded(std::string_view) override { return false; }
    bool IsPreMarket() override { return false; }
    bool IsAfterClose() override { return false; }
    int32_t GetTraderId() override { return 1; }
    int64_t Now() override { return now; }
    void NotifyChartWindows(const CMsgChartReply&) override {}
    // Nothing advances this clock: the cache sees kStart throughout, while the trade times run up
    // to 399 seconds past it.
    int64_t now = kStart;
};

std::string SymbolName(int i)
{
    char buf[16];
    // MakeTrades uses the same names, so S0000 to S0009 are the watched symbols and about one
    // trade in a hundred reaches them.
    std::snprintf(buf, sizeof buf, "S%04d", i);
    return buf;
}

// Live bars and a loaded day for the first kWatched symbols.
void Watch(ChartCache& cache)
{
    for (int i = 0; i < kWatched; ++i) {
        CMsgChartReply head;
        head.SetSymbol(SymbolName(i));
        head.type = M_CHART_REQUEST;
        head.kind = CHART_INTRADAY;
        // The range runs from four days before kStart to an hour after it, so every generated
        // trade time falls inside.
        head.fromTime = static_cast<int32_t>(kStart - 4 * 86400);
        head.toTime = static_cast<int32_t>(kStart + 3600);
        std::strcpy(head.statusText, "No data");
        cache.OnMessage(&head);

        TOS_TRADE_RECORD record{static_cast<int32_t>(kStart), 'T', 10.0f, 100, {'N', 'Y', 'S', 0}, 0};
        std::vector<char> frame(sizeof(CMsgChartReply) + 64);
        // On input this is the room behind the head, on return the compressed length, which then
        // trims the frame to its real size.
        uLongf packed = 64;
        compress(reinterpret_cast<Bytef*>(frame.data() + sizeof(CMsgChartReply)), &packed,
                 reinterpret_cast<const Bytef*>(&record), sizeof record);
        frame.resize(sizeof(CMsgChartReply) + packed);
        CMsgChartReply history;
        history.SetSymbol(SymbolName(i));
        history.type = M_TIME_SALES_HISTORY;
        history.fromTime = static_cast<int32_t>(kStart);
        history.count = 1;
        // The size covers head and compressed record together, so it can be set only after the
        // trim; the finished head is then copied over the front of the frame.
        history.size = static_cast<int32_t>(frame.size());
        std::memcpy(frame.data(), &history, sizeof history);
        CLabelList out;
        cache.LoadTimeSalesReply(reinterpret_cast<const CMessage*>(frame.data()), out, false, true, true);
    }
}

std::vector<CMsgTrade> MakeTrades()
{
    std::vector<CMsgTrade> trades(kBatch);
    unsigned x = 12345;
    for (int i = 0; i < kBatch; ++i) {
        // Unsigned arithmetic wraps, so the fixed seed gives the same trades in each run. The
        // symbol is taken from the higher bits because the lowest bits of such a generator repeat
        // after a few steps.
        x = x * 1664525u + 1013904223u;
        CMsgTrade& t = trades[static_cast<size_t>(i)];
        t.SetSymbol(SymbolName(static_cast<int>((x >> 8) % kSymbols)));
        t.market = 1;
        t.price = 10.0f + static_cast<float>((x >> 4) % 100) * 0.01f;
        t.shares = 100;
        // Integer division puts 50 trades in each second: trades 0 to 49 carry kStart, and the
        // last, 19,999, carries kStart + 399.
        t.time = static_cast<int32_t>(kStart + i / 50);   // a new minute every 3,000 trades
        std::memcpy(t.marketCenter, "NAS", 4);
    }
    return trades;
}

struct BareTick {
    int32_t time;
    double price;
    int32_t size;
    char exchange[12];
};

void BM_ChartCacheTrades(benchmark::State& state)
{
    QuietHost host;
    ChartCache cache(host);
    Watch(cache);
    const std::vector<CMsgTrade> trades = MakeTrades();
    std::unordered_map<std::string, std::deque<BareTick>> bare;
    std::vector<CMsgTrade> batch;
    using clock = std::chrono::steady_clock;
    double cacheSeconds = 0, bareSeconds = 0;
    int64_t fed = 0;
    for (auto _ : state) {
        // OnMessage takes a non-const pointer, so each iteration feeds it a fresh copy, made
        // before the clock starts. The bare side only reads the original trades.
        batch = trades;
        auto t0 = clock::now();
        for (CMsgTrade& t : batch)
            cache.OnMessage(&t);
        auto t1 = clock::now();
        for (const CMsgTrade& t : trades) {
            std::deque<BareTick>& ring = bare[std::string(t.Symbol())];
            // The empty braces zero all 12 exchange bytes; the copy fills the first 8, so the text
            // always ends in a zero.
            BareTick tick{t.time, t.price, t.shares, {}};
            std::memcpy(tick.exchange, t.marketCenter, 8);
            ring.push_back(tick);
            // The size reaches 1,001 before the oldest tick is dropped. A symbol gets about 20
            // trades per batch, so the rings start to drop ticks only after some 50 iterations.
            if (ring.size() > 1000)
                ring.pop_front();
        }
        auto t2 = clock::now();
        const double c = std::chrono::duration<double>(t1 - t0).count();
        cacheSeconds += c;
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
        fed += kBatch;
        // With UseManualTime the library reports only this value, the cache's share; the bare side
        // shows up in the counters alone.
        state.SetIterationTime(c);
    }
    state.SetItemsProcessed(fed);
    state.counters["cache_trades_per_s"] = static_cast<double>(fed) / cacheSeconds;
    state.counters["bare_trades_per_s"] = static_cast<double>(fed) / bareSeconds;
    // Both sides handled the same number of trades, so the ratio of total times is also the ratio
    // per trade: 0.3 s against 0.1 s gives 3.
    state.counters["cache_over_bare"] = cacheSeconds / bareSeconds;
}
BENCHMARK(BM_ChartCacheTrades)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
