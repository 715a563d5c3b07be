#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "marketdata/CStockCache.h"
#include "protocol/CMsgCommodityResponse.h"
#include "tests/marketdata/CacheFixture.h"

using namespace fixture;

namespace {

float Level1Bid(CStockCache& cache, const char* symbol)
{
    CMsgLevel1 l1;
    return cache.GetLevel1(symbol, &l1) ? l1.bidPrice : -1.0f;
}

bool HasQuote(CStockCache& cache, const char* symbol, const char* mm)
{
    CMsgLevel2 q;
    return cache.GetLevel2(symbol, mm, &q);
}

}  // namespace

TEST(StockCache, EarlyMessagesWaitForTheirSnapshotOnlyWhileMulticastIsOn)
{
    CStockCache cache;
    EXPECT_TRUE(Apply(cache, Level1("IBM", 10.0f, 100, 10.1f, 100), FALSE));
    EXPECT_EQ(cache.GetWaitingCount(), 0u);  // dropped
    EXPECT_TRUE(Apply(cache, Level1("IBM", 10.5f, 100, 10.6f, 100), TRUE));
    EXPECT_TRUE(Apply(cache, Trade("IBM", 1, 10.55f, 300), TRUE));
    EXPECT_TRUE(Apply(cache, Level1("MSFT", 20.0f, 100, 20.1f, 100), TRUE));
    EXPECT_EQ(cache.GetWaitingCount(), 3u);
    EXPECT_EQ(cache.GetSymbolCount(), 0u);

    auto snapshot = Snapshot("IBM");
    EXPECT_TRUE(cache.UpdateFromMessage(snapshot.get(), TRUE));
    EXPECT_FLOAT_EQ(Level1Bid(cache, "IBM"), 10.5f);
    // The snapshot handed on to the windows carries the held updates as well.
    EXPECT_FLOAT_EQ(snapshot->level1.bidPrice, 10.5f);
    EXPECT_FLOAT_EQ(snapshot->lastTrade.price, 10.55f);
    int volume = 0;
    CMsgTrade last;
    ASSERT_TRUE(cache.GetLevel1("IBM", nullptr, &volume, &last));
    EXPECT_EQ(volume, 300);
    EXPECT_FLOAT_EQ(last.price, 10.55f);
    EXPECT_EQ(cache.GetWaitingCount(), 1u);  // MSFT's stays

    // A second snapshot for a known symbol updates it and replays nothing.
    Apply(cache, Level1("MSFT", 21.0f, 100, 21.1f, 100), TRUE);
    auto again = Snapshot("IBM");
    again->level1 = Level1("IBM", 11.0f, 100, 11.1f, 100);
    EXPECT_TRUE(cache.UpdateFromMessage(again.get(), TRUE));
    EXPECT_FLOAT_EQ(Level1Bid(cache, "IBM"), 11.0f);
    EXPECT_EQ(cache.GetWaitingCount(), 2u);
    EXPECT_EQ(cache.GetSymbolCount(), 1u);

    // A snapshot that arrives while multicast is off replays nothing.
    AddSymbol(cache, "MSFT");
    EXPECT_FLOAT_EQ(Level1Bid(cache, "MSFT"), 0.0f);
}

TEST(StockCache, AThreadLetsGoOfItsLookupsAndFindsTheRecordsAgain)
{
    auto cache = std::make_unique<CStockCache>();
    for (const char* symbol : {"IBM", "MSFT"}) {
        auto snapshot = Snapshot(symbol);
        ASSERT_TRUE(cache->UpdateFromMessage(snapshot.get(), FALSE));
    }
    Apply(*cache, Level1("IBM", 10.0f, 100, 10.1f, 100), FALSE);
    CStockCache::ReleaseThreadLookups();
    // Found again through the index, updates land where the readers look.
    Apply(*cache, Level1("IBM", 10.5f, 100, 10.6f, 100), FALSE);
    EXPECT_FLOAT_EQ(Level1Bid(*cache, "IBM"), 10.5f);
    cache->RemoveAll();
    CStockCache::ReleaseThreadLookups();
    EXPECT_FLOAT_EQ(Level1Bid(*cache, "IBM"), -1.0f);
    // A cache gone with its records: the next one built starts clean on this thread.
    cache = std::make_unique<CStockCache>();
    CStockCache::ReleaseThreadLookups();
    auto snapshot = Snapshot("IBM");
    ASSERT_TRUE(cache->UpdateFromMessage(snapshot.get(), FALSE));
    EXPECT_FLOAT_EQ(Level1Bid(*cache, "IBM"), 0.0f);
}

TEST(StockCache, OrphansOfOneSymbolDoNotCrowdOutOthers)
{
    CStockCache cache;
    Apply(cache, Level1("GOOD", 5.0f, 100, 5.1f, 100), TRUE);
    // Far more orphans of one symbol than the old shared limit of 101 copies allowed in all.
    for (int i = 0; i < 500; ++i)
        Apply(cache, Level1("ORPH", 1.0f + i, 100, 2.0f + i, 100), TRUE);
    Apply(cache, Level1("LATE", 7.0f, 100, 7.1f, 100), TRUE);
    EXPECT_EQ(cache.GetWaitingCount(), 2 + CStockCache::kMaxWaitingPerSymbol);

    for (const char* symbol : {"GOOD", "LATE", "ORPH"}) {
        auto snapshot = Snapshot(symbol);
        cache.UpdateFromMessage(snapshot.get(), TRUE);
    }
    EXPECT_FLOAT_EQ(Level1Bid(cache, "GOOD"), 5.0f);
    EXPECT_FLOAT_EQ(Level1Bid(cache, "LATE"), 7.0f);
    // The orphan symbol kept its newest copies, so its last update is the last one sent.
    EXPECT_FLOAT_EQ(Level1Bid(cache, "ORPH"), 500.0f);
    EXPECT_EQ(cache.GetWaitingCount(), 0u);
}

TEST(StockCache, WaitingListIsBoundedInAll)
{
    CStockCache cache;
    char symbol[16];
    const std::size_t sent = CStockCache::kMaxWaitingTotal + 50;
    for (std::size_t i = 0; i < sent; ++i) {
        std::snprintf(symbol, sizeof symbol, "S%zu", i);
        Apply(cache, Level1(symbol, 1.0f, 100, 1.1f, 100), TRUE);
    }
    EXPECT_EQ(cache.GetWaitingCount(), CStockCache::kMaxWaitingTotal);
    // The oldest went first.
    auto first = Snapshot("S0");
    cache.UpdateFromMessage(first.get(), TRUE);
    EXPECT_FLOAT_EQ(Level1Bid(cache, "S0"), 0.0f);
    std::snprintf(symbol, sizeof symbol, "S%zu", sent - 1);
    auto last = Snapshot(symbol);
    cache.UpdateFromMessage(last.get(), TRUE);
    EXPECT_FLOAT_EQ(Level1Bid(cache, symbol), 1.0f);
}

TEST(StockCache, OnlyRecordsOfAppliedTypesAreHeld)
{
    CStockCache cache;
    // A commodity list (type 129) keeps its items outside the record: holding it by its size word
    // would read past the object. A record ignores the type anyway.
    CMsgCommodityResponse list;
    list.AllocateItems(8);
    SetRawSymbol(list, "ESZ8");
    EXPECT_TRUE(cache.UpdateFromMessage(&list, TRUE));
    CMsgLevel1 shortLevel1 = Level1("IBM", 1.0f, 1, 1.1f, 1);
    shortLevel1.size = 40;  // claims less than a Level 1 record
    EXPECT_TRUE(cache.UpdateFromMessage(&shortLevel1, TRUE));
    EXPECT_EQ(cache.GetWaitingCount(), 0u);
}

TEST(StockCache, TypesOutsideMarketDataAndKeys)
{
    CStockCache cache;
    FillKnownBooks(cache);
    for (int type : {99, 200}) {
        CMsgLevel1 m = Level1("IBM", 50.0f, 100, 51.0f, 100);
        m.type = type;
        EXPECT_TRUE(cache.UpdateFromMessage(&m, TRUE));
    }
    EXPECT_FLOAT_EQ(Level1Bid(cache, "IBM"), 10.0f);
    EXPECT_EQ(cache.GetWaitingCount(), 0u);

    // A padded symbol reaches the trimmed key; readers look up exactly what they are given.
    EXPECT_TRUE(Apply(cache, Level1(" IBM ", 10.01f, 100, 0, 0)));
    EXPECT_FLOAT_EQ(Level1Bid(cache, "IBM"), 10.01f);
    EXPECT_FLOAT_EQ(Level1Bid(cache, " IBM"), -1.0f);
    EXPECT_FLOAT_EQ(Level1Bid(cache, "ibm"), -1.0f);
    CMsgSymbolData copy;
    EXPECT_FALSE(cache.GetSymbolData(nullptr, copy));
    EXPECT_FALSE(cache.GetSymbolData("", copy));
    ASSERT_TRUE(cache.GetSymbolData("IBM", copy));
    EXPECT_FLOAT_EQ(copy.level1.askPrice, 10.05f);
    std::vector<const CMsgLevel2*> book;
    ASSERT_TRUE(copy.GetFeedBook(book, 31));
    EXPECT_EQ(book.size(), 1u);

    CMsgInfo info;
    SetRawSymbol(info, "IBM");
    info.codes[0] = 1;
    Apply(cache, info);
    EXPECT_TRUE(cache.IsNasdaqListed("IBM"));
    EXPECT_FALSE(cache.IsNasdaqListed("MSFT"));
    EXPECT_FALSE(cache.IsNasdaqListed(nullptr));
    CMsgInfo out;
    EXPECT_TRUE(cache.GetSymbolInfo("IBM", &out));
    EXPECT_EQ(out.codes[0], 1);

    cache.errorText = "before";
    RecentActivity activity;
    EXPECT_FALSE(cache.GetRecentActivity("IBM", &activity, FALSE));
    EXPECT_EQ(cache.errorText, "before");
    EXPECT_FALSE(cache.GetRecentActivity("XYZ", &activity, FALSE));
    EXPECT_EQ(cache.errorText, "Can't find XYZ in symbol map");
}

TEST(StockCache, Level2ControlMessages)
{
    CStockCache cache;
    FillKnownBooks(cache);
    Apply(cache, Level2("MSFT", 1, "NYS", 0, 19.9f, 100, 20.2f, 100));

    // -3 with "*": the market maker leaves its feed in every record, then the message is held.
    EXPECT_TRUE(Apply(cache, Level2("*", 1, "nys", static_cast<uint32_t>(-3), 0, 0, 0, 0), TRUE));
    EXPECT_FALSE(HasQuote(cache, "IBM", "NYS"));
    EXPECT_FALSE(HasQuote(cache, "MSFT", "NYS"));
    EXPECT_TRUE(HasQuote(cache, "IBM", "ARCX"));
    EXPECT_EQ(cache.GetWaitingCount(), 1u);

    // -4: the feed's orders at the message's ask price go.
    Apply(cache, Level2("MSFT", 31, "INET", static_cast<uint32_t>(-4), 0, 0, 20.10f, 0));
    float bid = 0, ask = 0;
    ASSERT_TRUE(cache.GetBestECNBidAsk("MSFT", &bid, &ask));
    EXPECT_FLOAT_EQ(bid, 20.0f);
    EXPECT_FLOAT_EQ(ask, 0.0f);

    // -2: one symbol's feed is cleared.
    Apply(cache, Level2("MSFT", 31, "", static_cast<uint32_t>(-2), 0, 0, 0, 0));
    ASSERT_TRUE(cache.GetBestECNBidAsk("MSFT", &bid, &ask));
    EXPECT_FLOAT_EQ(bid, 0.0f);
    ASSERT_TRUE(cache.GetBestECNBidAsk("IBM", &bid, &ask));
    EXPECT_FLOAT_EQ(bid, 10.0f);

    // Empty symbol: the feed's book goes from every record and nothing else happens.
    EXPECT_TRUE(Apply(cache, Level2("", 8, "ARCA", 7, 0, 0, 10.0f, 500), TRUE));
    ASSERT_TRUE(cache.GetBestECNBidAsk("IBM", &bid, &ask));
    EXPECT_FLOAT_EQ(ask, 0.0f);
    EXPECT_EQ(cache.GetWaitingCount(), 1u);
}

TEST(StockCachePrices, InsideAndListedQuotes)
{
    CStockCache cache;
    FillKnownBooks(cache);
    float price = 0;
    EXPECT_TRUE(cache.GetInsidePrice("IBM", TRUE, &price));
    EXPECT_FLOAT_EQ(price, 10.00f);
    EXPECT_TRUE(cache.GetInsidePrice("IBM", FALSE, &price));
    EXPECT_FLOAT_EQ(price, 10.05f);
    EXPECT_TRUE(cache.GetInsidePrice("IBM", TRUE, nullptr));

    // Level 1 bid 0: from the books without the ECN aliases (ARCX at 10.02 does not count).
    AddSymbol(cache, "XYZ");
    Apply(cache, Level2("XYZ", 1, "ARCX", 0, 10.02f, 100, 0, 0));
    Apply(cache, Level2("XYZ", 1, "GSCO", 0, 9.95f, 100, 0, 0));
    EXPECT_TRUE(cache.GetInsidePrice("XYZ", TRUE, &price));
    EXPECT_FLOAT_EQ(price, 9.95f);
    EXPECT_FALSE(cache.GetInsidePrice("XYZ", FALSE, &price));
    EXPECT_FALSE(cache.GetInsidePrice("NONE", TRUE, &price));

    // Listed: the best exchange quote, then Level 1, then the order books, then 0.
    Apply(cache, Level2("IBM", 1, "CHI", 0, 9.99f, 100, 10.08f, 100));
    EXPECT_FLOAT_EQ(cache.GetListedBestQuote("IBM", FALSE), 9.99f);
    EXPECT_FLOAT_EQ(cache.GetListedBestQuote("IBM", TRUE), 10.07f);
    AddSymbol(cache, "AB.C");
    Apply(cache, Level1("AB.C", 5.0f, 100, 5.5f, 100));
    EXPECT_FLOAT_EQ(cache.GetListedBestQuote("AB.C", FALSE), 5.0f);
    AddSymbol(cache, "DEF");
    Apply(cache, Level2("DEF", 31, "INET", 5, 3.0f, 100, 0, 0));
    EXPECT_FLOAT_EQ(cache.GetListedBestQuote("DEF", FALSE), 3.0f);
    EXPECT_FLOAT_EQ(cache.GetListedBestQuote("DEF", TRUE), 0.0f);
    EXPECT_FLOAT_EQ(cache.GetListedBestQuote("NONE", TRUE), 0.0f);
    EXPECT_FLOAT_EQ(cache.GetListedBestQuote(nullptr, TRUE), 0.0f);

    // A Nasdaq symbol with a Level 1 ask of 0 skips the exchange quotes and reads the order books.
    AddSymbol(cache, "QQQQ");
    Apply(cache, Level2("QQQQ", 1, "NYS", 0, 40.0f, 100, 41.0f, 100));
    Apply(cache, Level2("QQQQ", 31, "INET", 9, 0, 0, 40.5f, 100));
    EXPECT_FLOAT_EQ(cache.GetListedBestQuote("QQQQ", TRUE), 40.5f);
}

TEST(StockCachePrices, ShavePrice)
{
    CStockCache cache;
    FillKnownBooks(cache);
    struct Row {
        const char* symbol;
        int side;
        float increment;
        BOOL found;
        float price;
    };
    const Row rows[] = {
        {"IBM", 1, 0.0f, TRUE, 10.01f},   // INET bids at the best bid
        {"IBM", 1, 0.05f, TRUE, 10.05f},
        {"IBM", 0, 0.0f, FALSE, 10.05f},  // ARCA alone at the best ask
        {"MSFT", 0, 0.0f, TRUE, 20.09f},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.symbol << " side " << r.side);
        float price = 0;
        BOOL found = -1;
        cache.errorText.clear();
        ASSERT_TRUE(cache.GetShavePrice(r.symbol, r.side, &price, &found, r.increment, FALSE, FALSE, FALSE, FALSE,
                                        FALSE));
        EXPECT_EQ(found, r.found);
        EXPECT_NEAR(price, r.price, 1e-5);
        if (r.found)
            EXPECT_EQ(cache.errorText.rfind("GetShavePrice() : Found INET @ ", 0), 0u) << cache.errorText;
        else
            EXPECT_EQ(cache.errorText, "");
    }
    AddSymbol(cache, "EMPTY");
    float price = 0;
    BOOL found = 7;
    EXPECT_FALSE(cache.GetShavePrice("EMPTY", 1, &price, &found, 0, FALSE, FALSE, FALSE, FALSE, FALSE));
    EXPECT_EQ(cache.errorText, " Empty Bid list for EMPTY");
    EXPECT_EQ(found, 7);
}

TEST(StockCachePrices, ReaderFailureTexts)
{
    CStockCache cache;
    FillKnownBooks(cache);
    float bid, ask;
    int bs, as;
    std::vector<CMsgLevel2> top;
    CMsgLevel2 q;
    CMsgLevel1 l1;
    CMsgInfo info;
    CMsgSymbolData data;
    struct Row {
        std::function<BOOL()> call;
        std::string text;
    };
    const Row rows[] = {
        {[&] { return cache.GetLevel2("NOPE", "NYS", &q); }, "Can't find NOPE"},
        {[&] { return cache.GetLevel2("MSFT", "NYS", &q); },
         "Can't get level 2 for stock 'MSFT' and market maker 'NYS': "},
        {[&] { return cache.GetBestLevel2("NOPE", &bid, &ask, 0, 0, 0, 0, 0, 0); }, "Can't find NOPE"},
        {[&] { return cache.GetBestECNBidAsk("NOPE", &bid, &ask); }, "GetBestECNBidAsk - Can't find NOPE"},
        {[&] { return cache.GetTop("NOPE", 1, top, &bid, nullptr, 0, 0, 0, 0, 0, 0, 0); }, "Can't find stock 'NOPE'"},
        {[&] { return cache.GetTopSizes("NOPE", &bs, &as); }, "Can't find stock 'NOPE'"},
        {[&] { return cache.GetLevel1("NOPE", &l1); }, "Can't find NOPE in symbol map"},
        {[&] { return cache.GetSymbolInfo("NOPE", &info); }, "Can't find NOPE in symbol map"},
        {[&] { return cache.GetSymbolData("NOPE", data); }, "Can't find NOPE in symbol map"},
    };
    for (const auto& r : rows) {
        cache.errorText = "stale";
        EXPECT_FALSE(r.call());
        EXPECT_EQ(cache.errorText.substr(0, r.text.size()), r.text);
    }
    // A null symbol fails without a text.
    cache.errorText = "stale";
    EXPECT_FALSE(cache.GetLevel2(nullptr, "NYS", &q));
    EXPECT_FALSE(cache.GetBestLevel2(nullptr, &bid, &ask, 0, 0, 0, 0, 0, 0));
    EXPECT_FALSE(cache.GetLevel1(nullptr, &l1));
    EXPECT_FALSE(cache.GetSymbolInfo(nullptr, &info));
    EXPECT_EQ(cache.errorText, "stale");

    ASSERT_TRUE(cache.GetTopSizes("IBM", &bs, &as));
    EXPECT_EQ(bs, 200);  // INET's order at 10.00; Level 1 is no book
    EXPECT_EQ(as, 100);
    ASSERT_TRUE(cache.GetTop("IBM", 0, top, &ask, nullptr, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_FLOAT_EQ(ask, 10.05f);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].market, 8);
}
