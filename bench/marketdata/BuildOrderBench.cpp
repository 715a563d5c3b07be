// Latency of COrderMap::BuildOrder from command to priced order (the first half of key to wire),
// reported as the median and the 99th percentile of single builds, per command kind, over a cache
// holding 1000 symbols with a few book entries each.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "marketdata/BestPrice.h"
#include "marketdata/COrderMap.h"
#include "marketdata/CStockCache.h"
#include "marketdata/ILevel2Window.h"
#include "marketdata/IOrderSession.h"
#include "marketdata/OrderBuilderSettings.h"
#include "marketdata/OrderStrings.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/OrderRecords.h"

namespace {

// Times single calls of BuildOrder over one session shared by all the benchmarks. Each benchmark
// hands Measure a command number, or an order string with command 0; Measure sets up a COrderMap
// on that session and a window with fixed answers, refills the order before each call and keeps
// one clock sample per call. The session is filled once, on first use, by sending snapshot, Level
// 1 and Level 2 messages through the cache's update call. That happens before the timed loop, so
// no sample includes it.
void SetRawSymbol(CMessage& m, const char* symbol)
{
    // Clearing the whole field and copying at most its size minus one keeps the text
    // zero-terminated; a longer symbol is cut.
    std::memset(m.symbol, 0, sizeof m.symbol);
    std::memcpy(m.symbol, symbol, std::min(std::strlen(symbol), sizeof m.symbol - 1));
}

class Session : public IOrderSession {
public:
    CStockCache cache;
    ORDER_BUILDER_SETTINGS settings;
    CStockCache* GetStockCache() override { return &cache; }
    const ORDER_BUILDER_SETTINGS& GetOrderBuilderSettings() override { return settings; }
    bool IsExtendedHours() override { return false; }
    // Nothing is written, but the text counts as used, so the compiler cannot drop the work of
    // building it from the measured time.
    void WriteLog(const std::string& text) override { benchmark::DoNotOptimize(text.data()); }
    BOOL GetBestPrice(CMsgOrder& order, BOOL take) override
    {
        std::string line;
        return GetBestPriceFromCache(cache, order, take, false, settings, line);
    }
};

class Window : public ILevel2Window {
public:
    // The same number that Measure puts in order.market and that the ARCA book entry below carries
    // as its feed.
    int ResolveDestination(int, int) override { return 8; }
    int GetOrderSize() override { return 300; }
    int GetVenueSelection() override { return 0; }
};

Session& SharedSession()
{
    // The static is initialised once, by the first caller, and the session is never deleted, so
    // references to it stay valid until the process ends.
    static Session* session = [] {
        auto* s = new Session;
        char name[16];
        for (int i = 0; i < 1000; ++i) {
            // Symbol 0 is the one Measure orders; its format has no placeholder, so i is ignored.
            // The others run from S0001 to S0999.
            std::snprintf(name, sizeof name, i == 0 ? "IBM" : "S%04d", i);
            CMsgSymbolData snapshot;
            SetRawSymbol(snapshot, name);
            snapshot.type = M_SYMBOL_DATA;
            s->cache.UpdateFromMessage(&snapshot, FALSE);
            CMsgLevel1 l1;
            SetRawSymbol(l1, name);
            l1.bidPrice = 10.00f;
            l1.bidSize = 500;
            l1.askPrice = 10.05f;
            l1.askSize = 300;
            s->cache.UpdateFromMessage(&l1, FALSE);
            struct Entry { int feed; const char* mm; uint32_t ref; float bid; int bidSize; float ask; int askSize; };
            // The one-sided INET bid of 10.00 and ARCA ask of 10.05 equal the Level 1 prices set
            // above, while NYS and GSCO quote both sides further out. Change the two sets together
            // to keep the book in line with Level 1.
            for (const Entry& e : {Entry{1, "NYS", 0, 9.98f, 1000, 10.07f, 1000}, Entry{1, "GSCO", 0, 9.97f, 200, 10.08f, 200},
                                   Entry{31, "INET", 1, 10.00f, 200, 0, 0}, Entry{8, "ARCA", 2, 0, 0, 10.05f, 100}}) {
                CMsgLevel2 l2;
                SetRawSymbol(l2, name);
                l2.market = e.feed;
                l2.SetMMID(e.mm);
                l2.reference = e.ref;
                l2.bidPrice = e.bid;
                l2.bidSize = e.bidSize;
                l2.askPrice = e.ask;
                l2.askSize = e.askSize;
                s->cache.UpdateFromMessage(&l2, FALSE);
            }
        }
        return s;
    }();
    return *session;
}

void Measure(benchmark::State& state, int command, const std::string& orderString)
{
    Session& session = SharedSession();
    Window window;
    COrderMap map(&session, &window);
    std::vector<double> samples;
    // Room for 1,048,576 samples is taken up front, so push_back never reallocates during the
    // loop. Builds beyond that number still run but are not recorded.
    samples.reserve(1 << 20);
    CMsgOrder order;
    order.SetSymbol("IBM");
    for (auto _ : state) {
        // BuildOrder gets the order by pointer and may change it, so these inputs are set again
        // before each call. Side, type and destination are refilled only for an order string.
        order.quantity = 300;
        order.market = 8;
        order.price = 0;
        if (!orderString.empty()) {
            order.side = 1;
            order.orderType = 2;
            SetField(order.destination, "ARCA");
        }
        // Only keep has a value before the call.
        int reset, box, isOrder, spare, keep = 0;
        // The two clock reads enclose the build alone. The library's own time per iteration also
        // covers the refill and the sample storage, so the percentile counters are the figures to
        // read.
        const auto start = std::chrono::steady_clock::now();
        const BOOL ok = map.BuildOrder(&order, command, &reset, &box, &isOrder, &spare, &keep, orderString);
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ok);
        if (samples.size() < samples.capacity())
            samples.push_back(std::chrono::duration<double, std::nano>(end - start).count());
    }
    std::sort(samples.begin(), samples.end());
    if (!samples.empty()) {
        // With 1,000 samples these are elements 500 and 990 of the sorted list. Both indexes stay
        // below the size, even for a single sample.
        state.counters["p50_ns"] = samples[samples.size() / 2];
        state.counters["p99_ns"] = samples[samples.size() * 99 / 100];
    }
}

void BM_BuildOrder_ArcaLimit(benchmark::State& state) { Measure(state, 103, ""); }
void BM_BuildOrder_ArcaBox(benchmark::State& state) { Measure(state, 101, ""); }
void BM_BuildOrder_VenueShave(benchmark::State& state) { Measure(state, 169, ""); }
void BM_BuildOrder_HuntLimit(benchmark::State& state) { Measure(state, 185, ""); }
void BM_BuildOrder_DirectPlus(benchmark::State& state) { Measure(state, 149, ""); }
void BM_BuildOrder_OrderString(benchmark::State& state) { Measure(state, 0, "ARCA_BUY_ASK_LIMIT_DNR"); }
BENCHMARK(BM_BuildOrder_ArcaLimit);
BENCHMARK(BM_BuildOrder_ArcaBox);
BENCHMARK(BM_BuildOrder_VenueShave);
BENCHMARK(BM_BuildOrder_HuntLimit);
BENCHMARK(BM_BuildOrder_DirectPlus);
BENCHMARK(BM_BuildOrder_OrderString);

}  // namespace
