// Several network threads update the cache at once while the interface thread copies from it. Run
// under ThreadSanitizer (scripts/test tsan) this is the cache's data-race check; in every build it
// checks that no update is lost.

#include <gtest/gtest.h>

#include <atomic>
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
