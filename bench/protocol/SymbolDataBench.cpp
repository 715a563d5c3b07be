// Symbol record throughput: Level 2 updates into books of 10, 100 and 1000 entries per feed across six
// feeds, packing and parsing a full snapshot, and the best-price queries.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "protocol/CMsgSymbolData.h"

namespace {

// Two market-maker feeds and four ECN order-book feeds.
constexpr int32_t kFeeds[6] = {FEED_NASDAQ, FEED_HYPERFEED, FEED_INET, FEED_ARCA, FEED_BATS, FEED_EDGX};

// Every feed but the two named counts as an order feed, so one added to kFeeds gets order-style
// entries unless it is excluded here too.
bool IsOrderFeed(int32_t feed) { return feed != FEED_NASDAQ && feed != FEED_HYPERFEED; }

// The result depends on feed and i alone, so UpdateStream can rebuild the very entry that Fill
// stored. Prices repeat after 200 entries. For i = 7 an order feed gives reference 8 and a bid of
// 300 at 50.07, with no ask.
CMsgLevel2 Entry(int32_t feed, int i) {
    CMsgLevel2 e;
    e.SetSymbol("MSFT");
    e.market = feed;
    const float price = 50.0f + static_cast<float>(i % 200) * 0.01f;
    if (IsOrderFeed(feed)) {
        // One-based, so no order carries reference 0.
        e.reference = static_cast<uint32_t>(i + 1);
        if (i % 2) {
            e.bidPrice = price;
            e.bidSize = 100 + i % 5 * 100;
        } else {
            // The 2.00 offset keeps an order feed's book uncrossed: bids end at 51.99 and asks
            // begin at 52.00.
            e.askPrice = price + 2.0f;
            e.askSize = 100 + i % 5 * 100;
        }
    } else {
        char id[16];
        // The id differs for each i, which tells apart market makers whose prices repeat, such as
        // i = 0 and i = 200.
        std::snprintf(id, sizeof(id), "M%05d", i);
        e.SetMMID(id);
        e.bidPrice = price;
        e.bidSize = 100 + i % 7 * 100;
        e.askPrice = price + 0.05f;
        e.askSize = 100 + i % 3 * 100;
    }
    return e;
}

void Fill(CMsgSymbolData& r, int perFeed, bool trades) {
    for (int32_t feed : kFeeds) {
        for (int i = 0; i < perFeed; ++i) {
            CMsgLevel2 e = Entry(feed, i);
            r.Update(&e);
        }
    }
    if (!trades) return;
    // The trades do not scale with perFeed: these four feeds add 400 in total, so only the book
    // part of the record grows with the benchmark argument.
    for (int32_t feed : {FEED_NASDAQ, FEED_INET, FEED_ARCA, FEED_BATS}) {
        for (int i = 0; i < 100; ++i) {
            CMsgTrade t;
            t.SetSymbol("MSFT");
            t.market = feed;
            t.price = 50.0f + static_cast<float>(i) * 0.01f;
            t.shares = 100;
            r.Update(&t);
        }
    }
}

// Pre-built stream of updates: size changes of existing entries, with every eighth a deletion that the
// next pass adds back.
std::vector<CMsgLevel2> UpdateStream(int perFeed) {
    // Each entry goes in as a pair, the changed form and then Entry's original, so every change is
    // undone by the next element. Six feeds make 12 * perFeed elements: 120 for perFeed = 10.
    std::vector<CMsgLevel2> stream;
    for (int i = 0; i < perFeed; ++i) {
        for (int32_t feed : kFeeds) {
            CMsgLevel2 e = Entry(feed, i);
            if (i % 8 == 0) {
                e.bidSize = 0;
                e.askSize = 0;
                // An order entry keeps its price and reference; a market-maker entry keeps only
                // its id.
                if (!IsOrderFeed(feed)) e.bidPrice = e.askPrice = 0;
            } else {
                e.bidSize += 100;
                e.askSize += 100;
            }
            stream.push_back(e);
            stream.push_back(Entry(feed, i));
        }
    }
    return stream;
}

void BM_Level2Update(benchmark::State& state) {
    const int perFeed = static_cast<int>(state.range(0));
    CMsgSymbolData r("MSFT");
    Fill(r, perFeed, false);
    const std::vector<CMsgLevel2> stream = UpdateStream(perFeed);
    std::size_t next = 0;
    for (auto _ : state) {
        // The copy keeps the shared stream unchanged for the next lap, and its cost is part of the
        // timed work.
        CMsgLevel2 e = stream[next];
        int deleted = 0;
        r.Update(&e, nullptr, nullptr, &deleted, 1);
        benchmark::DoNotOptimize(deleted);
        // The stream ends on an original entry, so wrapping round begins again from the values
        // Fill stored and the book does not drift however many iterations run.
        if (++next == stream.size()) next = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Level2Update)->Arg(10)->Arg(100)->Arg(1000);

void BM_PackFullRecord(benchmark::State& state) {
    CMsgSymbolData r("MSFT");
    Fill(r, static_cast<int>(state.range(0)), true);
    // Taken after Fill and valid for the whole loop, since nothing updates the record afterwards.
    const int32_t size = r.GetDataSize();
    std::vector<char> buffer(static_cast<std::size_t>(size));
    for (auto _ : state) {
        int32_t written = 0;
        benchmark::DoNotOptimize(r.Pack(buffer.data(), size, &written));
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["bytes"] = size;
}
BENCHMARK(BM_PackFullRecord)->Arg(10)->Arg(100)->Arg(1000);

void BM_UnpackFullRecord(benchmark::State& state) {
    CMsgSymbolData r("MSFT");
    Fill(r, static_cast<int>(state.range(0)), true);
    const int32_t size = r.GetDataSize();
    std::vector<char> buffer(static_cast<std::size_t>(size));
    int32_t written = 0;
    // Packed once outside the loop, so only parsing is timed.
    r.Pack(buffer.data(), size, &written);
    for (auto _ : state) {
        // A new record each time means no parse builds on the last one; its construction and
        // destruction are timed too.
        CMsgSymbolData parsed;
        benchmark::DoNotOptimize(parsed.Unpack(buffer.data(), size));
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["bytes"] = size;
}
BENCHMARK(BM_UnpackFullRecord)->Arg(10)->Arg(100)->Arg(1000);

void BM_GetBestLevel2(benchmark::State& state) {
    CMsgSymbolData r("MSFT");
    Fill(r, static_cast<int>(state.range(0)), false);
    for (auto _ : state) {
        float bid = 0, ask = 0;
        r.GetBestLevel2(&bid, &ask, nullptr, {0, 1, 1, 1, 1, 1});
        benchmark::DoNotOptimize(bid);
        benchmark::DoNotOptimize(ask);
    }
}
BENCHMARK(BM_GetBestLevel2)->Arg(10)->Arg(100)->Arg(1000);

void BM_GetBookInside(benchmark::State& state) {
    CMsgSymbolData r("MSFT");
    Fill(r, static_cast<int>(state.range(0)), false);
    for (auto _ : state) {
        CMsgLevel1 inside;
        r.GetBookInside(&inside);
        benchmark::DoNotOptimize(inside.bidSize);
    }
}
BENCHMARK(BM_GetBookInside)->Arg(10)->Arg(100)->Arg(1000);

void BM_GetTopBid(benchmark::State& state) {
    CMsgSymbolData r("MSFT");
    Fill(r, static_cast<int>(state.range(0)), false);
    std::vector<CMsgLevel2> top;
    top.reserve(64);
    for (auto _ : state) {
        // Clearing keeps the reserved capacity, so the vector need not allocate in the timed loop
        // while a result has at most 64 entries.
        top.clear();
        float price = 0;
        r.GetTop(true, top, &price, nullptr, 0, {});
        benchmark::DoNotOptimize(price);
    }
}
BENCHMARK(BM_GetTopBid)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
