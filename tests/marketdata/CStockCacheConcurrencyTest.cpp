// Several network threads update the cache at once while the interface thread copies from it. Run
// under ThreadSanitizer (scripts/test tsan) this is the cache's data-race check; in every build it
// checks that no update is lost.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "marketdata/CStockCache.h"
#include "tests/marketdata/CacheFixture.h"

using namespace fixture;

TEST(StockCacheConcurrency, WritersAndACopyingReader)
{
    constexpr int kWriters = 4;
    constexpr int kSymbols = 8;
    constexpr int kRounds = 400;
    CStockCache cache;

    char names[kSymbols][16];
    for (int s = 0; s < kSymbols; ++s)
        std::snprintf(names[s], sizeof names[s], "SYM%d", s);

    std::atomic<bool> done{false};
    std::atomic<int> copies{0};
    std::thread reader([&] {
        CMsgSymbolData copy;
        std::vector<CMsgLevel2> top;
        while (!done.load()) {
            for (int s = 0; s < kSymbols; ++s) {
                if (cache.GetSymbolData(names[s], copy))
                    copies.fetch_add(1);
                float bid = 0, ask = 0, price = 0;
                BOOL found = FALSE;
                cache.GetBestLevel2(names[s], &bid, &ask, FALSE, TRUE, TRUE, TRUE, TRUE, TRUE);
                cache.GetShavePrice(names[s], 1, &price, &found, 0, FALSE, FALSE, FALSE, FALSE, FALSE);
                cache.GetInsidePrice(names[s], TRUE, &price);
                top.clear();
                cache.GetTop(names[s], 0, top, &price, nullptr, 0, FALSE, FALSE, FALSE, FALSE, FALSE, FALSE);
                (void)cache.GetErrorText();
            }
        }
    });

    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            for (int round = 0; round < kRounds; ++round) {
                for (int s = 0; s < kSymbols; ++s) {
                    // Every writer may be the first to see a symbol: early messages wait, the first
                    // snapshot replays them.
                    if (round == 1 && s % kWriters == w) {
                        auto snapshot = Snapshot(names[s]);
                        cache.UpdateFromMessage(snapshot.get(), TRUE);
                    }
                    const float base = 10.0f + static_cast<float>(round % 7) * 0.01f;
                    Apply(cache, Level1(names[s], base, 100 + w, base + 0.05f, 100), TRUE);
                    Apply(cache, Level2(names[s], 31, "INET", static_cast<uint32_t>(w * 100000 + round), base,
                                        100, 0, 0),
                          TRUE);
                    Apply(cache, Level2(names[s], 1, "GSCO", 0, base - 0.01f, 200, base + 0.06f, 200), TRUE);
                    if (round > 1)
                        Apply(cache, Trade(names[s], 1, base, 10), TRUE);
                    if (round % 50 == 0)
                        Apply(cache, Level2(names[s], 31, "", static_cast<uint32_t>(-2), 0, 0, 0, 0), TRUE);
                }
            }
        });
    }
    for (auto& t : writers)
        t.join();
    done.store(true);
    reader.join();

    EXPECT_EQ(cache.GetSymbolCount(), static_cast<std::size_t>(kSymbols));
    EXPECT_GT(copies.load(), 0);
    // Trades go only to symbols that have their record (round > 1 comes after every snapshot of
    // this writer, but another writer's snapshot may still be pending): count what must be there.
    for (int s = 0; s < kSymbols; ++s) {
        int volume = 0;
        ASSERT_TRUE(cache.GetLevel1(names[s], nullptr, &volume));
        EXPECT_GE(volume, 10 * (kRounds - 2));
        EXPECT_LE(volume, 10 * (kRounds - 2) * kWriters);
        EXPECT_EQ(volume % 10, 0);
    }
}

TEST(StockCacheConcurrency, NoUpdateIsLostOnceRecordsExist)
{
    constexpr int kWriters = 4;
    constexpr int kTrades = 2000;
    CStockCache cache;
    AddSymbol(cache, "IBM");
    AddSymbol(cache, "MSFT");
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&] {
            for (int i = 0; i < kTrades; ++i) {
                Apply(cache, Trade(i % 2 ? "IBM" : "MSFT", 1, 10.0f, 3), TRUE);
                CMsgLevel1 copy;
                cache.GetLevel1("IBM", &copy);
            }
        });
    for (auto& t : writers)
        t.join();
    int ibm = 0, msft = 0;
    cache.GetLevel1("IBM", nullptr, &ibm);
    cache.GetLevel1("MSFT", nullptr, &msft);
    EXPECT_EQ(ibm, kWriters * kTrades / 2 * 3);
    EXPECT_EQ(msft, kWriters * kTrades / 2 * 3);
}

namespace {

// A Level 1 whose four fields all derive from one number, so a copy that mixes two updates shows.
CMsgLevel1 NumberedQuote(const char* symbol, int n)
{
    return Level1(symbol, static_cast<float>(n), n % 1000 + 1, static_cast<float>(n) + 0.5f, n % 1000 + 1);
}

bool IsWrittenQuote(const CMsgLevel1& q)
{
    if (q.bidPrice == 0 && q.askPrice == 0 && q.bidSize == 0 && q.askSize == 0)
        return true;  // a record created since the last clear, before its first quote
    const int n = static_cast<int>(q.bidPrice);
    return q.bidPrice == static_cast<float>(n) && q.askPrice == static_cast<float>(n) + 0.5f &&
           q.bidSize == n % 1000 + 1 && q.askSize == n % 1000 + 1;
}

}  // namespace

TEST(StockCacheConcurrency, CopiesAreWholeStatesWhileTheCacheIsCleared)
{
    constexpr int kWriters = 4;
    constexpr int kReaders = 2;
    constexpr int kSymbols = 6;
    constexpr int kRounds = 600;
    CStockCache cache;
    char names[kSymbols][16];
    for (int s = 0; s < kSymbols; ++s)
        std::snprintf(names[s], sizeof names[s], "T%d", s);

    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::atomic<int> copies{0};
    std::vector<std::thread> threads;
    for (int r = 0; r < kReaders; ++r)
        threads.emplace_back([&, r] {
            CMsgSymbolData record;
            while (!done.load()) {
                for (int s = 0; s < kSymbols; ++s) {
                    CMsgLevel1 quote;
                    if (cache.GetLevel1(names[s], &quote)) {
                        copies.fetch_add(1);
                        torn.fetch_add(IsWrittenQuote(quote) ? 0 : 1);
                    }
                    // The whole record: its Level 1 and its market maker's two sides came from one update each.
                    if (r == 1 && cache.GetSymbolData(names[s], record)) {
                        torn.fetch_add(IsWrittenQuote(record.level1) ? 0 : 1);
                        CMsgLevel2 mm;
                        if (cache.GetLevel2(names[s], "GSCO", &mm))
                            torn.fetch_add(mm.askPrice == mm.bidPrice + 0.5f && mm.bidSize == mm.askSize ? 0 : 1);
                    }
                }
            }
        });
    // The clearing thread empties the cache now and then; writers bring the records back.
    threads.emplace_back([&] {
        while (!done.load()) {
            cache.RemoveAll();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    std::vector<std::thread> writers;
    // Writers go on past their rounds until a reader has copied something (on a busy machine the readers
    // may not have run at all by then), within a bound.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            for (int round = 0;
                 round < kRounds || (copies.load() == 0 && std::chrono::steady_clock::now() < deadline); ++round) {
                for (int s = 0; s < kSymbols; ++s) {
                    if (round % 20 == w) {
                        auto snapshot = Snapshot(names[s]);
                        cache.UpdateFromMessage(snapshot.get(), TRUE);
                    }
                    const int n = (w + 1) * 100000 + round * kSymbols + s;
                    Apply(cache, NumberedQuote(names[s], n), TRUE);
                    const float price = static_cast<float>(n % 5000);
                    Apply(cache, Level2(names[s], 1, "GSCO", 0, price, n % 900 + 100, price + 0.5f, n % 900 + 100), TRUE);
                    Apply(cache, Trade(names[s], 1, price, 10), TRUE);
                }
            }
        });
    for (auto& t : writers)
        t.join();
    done.store(true);
    for (auto& t : threads)
        t.join();

    EXPECT_EQ(torn.load(), 0);
    EXPECT_GT(copies.load(), 0);
    EXPECT_LE(cache.GetWaitingCount(), CStockCache::kMaxWaitingTotal);
}
