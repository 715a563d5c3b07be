// Best prices, top of book, inside sizes and one venue's quote over a symbol's books.

#include <gtest/gtest.h>

#include "ProtocolTestHelpers.h"

namespace {

// Feeds quotes and orders into one symbol's data and checks what its book queries answer: best
// prices, top entries, inside sizes, one order book's best price and one venue's quote. Each test
// builds a fresh symbol, applies a few entries through the shared helpers and asks. The queries
// deliberately differ in what they count, such as small sizes, the open book, excluded ids and
// exchange aliases, so the entries are chosen so that a wrongly counted one changes the result.
// Outputs often start at -1, so a returned 0 proves that the query wrote it.
struct Best {
    float bid = -1, ask = -1;
};

// Expects success even when nothing qualifies; a side without a usable entry comes back as 0, not
// as a failure. A null filter leaves the normal minimum size in force.
Best BestOf(CMsgSymbolData& r, const MMSizeFilter* filter = nullptr, const LEVEL2_EXCLUSIONS& x = {}) {
    Best b;
    EXPECT_TRUE(r.GetBestLevel2(&b.bid, &b.ask, filter, x));
    return b;
}

}  // namespace

TEST(BookQueries, EmptyBooksGiveZeros) {
    CMsgSymbolData r("MSFT");
    const Best b = BestOf(r);
    EXPECT_EQ(b.bid, 0.0f);
    EXPECT_EQ(b.ask, 0.0f);
    float bid = -1, ask = -1;
    EXPECT_TRUE(r.GetBestECNBidAsk(&bid, &ask));
    EXPECT_EQ(bid, 0.0f);
    EXPECT_EQ(ask, 0.0f);
    std::vector<CMsgLevel2> top;
    float price = -1;
    // Unlike the best-price queries, GetTop reports an empty side by returning false.
    EXPECT_FALSE(r.GetTop(true, top, &price, nullptr, 0, {}));
    EXPECT_TRUE(top.empty());
    int32_t bs = -1, as = -1;
    EXPECT_TRUE(r.GetBestTopSizes(&bs, &as));
    EXPECT_EQ(bs, 0);
    EXPECT_EQ(as, 0);
    // Starts with ones in its fields so that the zeros below show the old inside was overwritten.
    CMsgLevel1 inside = MakeLevel1(1, 1, 1, 1);
    r.GetBookInside(&inside);
    EXPECT_EQ(inside.bidPrice, 0.0f);
    EXPECT_EQ(inside.askSize, 0);
    EXPECT_EQ(r.GetBestPrice(FEED_INET, true), 0.0f);
    CMsgLevel2 out;
    EXPECT_FALSE(r.GetLevel2ForMM("INET", &out));
}

TEST(BookQueries, MinimumSizeAndSizeFilter) {
    CMsgSymbolData r("MSFT");
    Apply(r, MakeQuote(FEED_NASDAQ, "SMALL", 10.00f, 99, 0, 0));
    Apply(r, MakeQuote(FEED_NASDAQ, "BIG", 9.99f, 100, 0, 0));
    // The better bid has 99 shares and is passed over; 100 is the smallest size that counts
    // without a filter.
    EXPECT_FLOAT_EQ(BestOf(r).bid, 9.99f);
    // A filter entry replaces the minimum for that id: with 50, the 99 shares count and 10.00
    // becomes the best bid.
    MMSizeFilter filter{{"SMALL", 50}};
    EXPECT_FLOAT_EQ(BestOf(r, &filter).bid, 10.00f);
    // An entry of 0 does not mean "no minimum": it shuts the id out altogether, so with both at 0
    // no bid is left.
    MMSizeFilter never{{"SMALL", 0}, {"BIG", 0}};
    EXPECT_EQ(BestOf(r, &never).bid, 0.0f);
}

TEST(BookQueries, OpenBookNeverSetsBestPrices) {
    CMsgSymbolData r("MSFT");
    Apply(r, MakeOrder(FEED_NYOB, 1, 10.05f, 1000, 0, 0));
    Apply(r, MakeOrder(FEED_INET, 2, 10.00f, 100, 10.10f, 0));
    EXPECT_FLOAT_EQ(BestOf(r).bid, 10.00f);
    float bid = 0, ask = 0;
    r.GetBestECNBidAsk(&bid, &ask);
    EXPECT_FLOAT_EQ(bid, 10.00f);
    // ...but the top sizes count every book, the open book included.
    Apply(r, MakeOrder(FEED_NYOB, 3, 10.00f, 500, 0, 0));
    int32_t bs = 0, as = 0;
    r.GetBestTopSizes(&bs, &as);
    // With the best bid at 10.00, every bid at that price or better is added: 100 and 500 at
    // 10.00, plus the open book's 1000 at 10.05, which makes 1600.
    EXPECT_EQ(bs, 100 + 500 + 1000);
}

TEST(BookQueries, ExclusionSwitchesApplyToMarketMakerIds) {
    struct Case {
        const char* id;
        int32_t feed;
        LEVEL2_EXCLUSIONS x;
        bool excluded;
    };
    // The switches are positional. The second drops ARCX and PSE, the third BATS, the fourth CIN
    // and NSDQ, the fifth EDGA and the sixth EDGX, with ids matched in any case. The first depends
    // on the feed and the id: it drops ABC on FEED_HYPERFEED, but neither ABC on FEED_NASDAQ nor
    // the four-letter ABCD.
    const Case cases[] = {
        {"arcx", FEED_NASDAQ, {0, 1, 0, 0, 0, 0}, true},  {"PSE", FEED_NASDAQ, {0, 1, 0, 0, 0, 0}, true},
        {"ARCX", FEED_NASDAQ, {0, 0, 1, 1, 1, 1}, false}, {"BATS", FEED_NASDAQ, {0, 0, 1, 0, 0, 0}, true},
        {"CIN", FEED_NASDAQ, {0, 0, 0, 1, 0, 0}, true},   {"nsdq", FEED_NASDAQ, {0, 0, 0, 1, 0, 0}, true},
        {"EDGA", FEED_NASDAQ, {0, 0, 0, 0, 1, 0}, true},  {"EDGX", FEED_NASDAQ, {0, 0, 0, 0, 0, 1}, true},
        {"ABC", FEED_HYPERFEED, {1, 0, 0, 0, 0, 0}, true}, {"ABC", FEED_NASDAQ, {1, 0, 0, 0, 0, 0}, false},
        {"ABCD", FEED_HYPERFEED, {1, 0, 0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        CMsgSymbolData r("MSFT");
        // Both sides have 100 shares, enough to pass the size minimum, so a price of 0 can only
        // come from the exclusion.
        Apply(r, MakeQuote(c.feed, c.id, 10.0f, 100, 10.1f, 100));
        const Best b = BestOf(r, nullptr, c.x);
        EXPECT_EQ(b.bid == 0.0f, c.excluded) << c.id << " on " << c.feed;
        EXPECT_EQ(b.ask == 0.0f, c.excluded) << c.id << " on " << c.feed;
    }
    // Order books are never excluded by id.
    CMsgSymbolData r("MSFT");
    // The order carries an id that the second switch would drop from a quote, yet it still sets
    // the best bid with every switch on.
    Apply(r, MakeOrder(FEED_ARCA, 1, 10.0f, 100, 0, 0, "ARCX"));
    EXPECT_FLOAT_EQ(BestOf(r, nullptr, {1, 1, 1, 1, 1, 1}).bid, 10.0f);
}

TEST(BookQueries, TopTakesEveryQuoteUpToTheLimitAndStoresTheBest) {
    CMsgSymbolData r("MSFT");
    Apply(r, MakeQuote(FEED_NASDAQ, "GSCO", 10.00f, 100, 0, 0));
    Apply(r, MakeQuote(FEED_NASDAQ, "MSCO", 9.95f, 200, 0, 0));
    Apply(r, MakeQuote(FEED_NASDAQ, "NITE", 9.90f, 300, 0, 0));
    Apply(r, MakeOrder(FEED_INET, 7, 9.97f, 100, 0, 0));
    std::vector<CMsgLevel2> top;
    float price = 0;
    // The limit is inclusive: 10.00, 9.97 and 9.95 are taken from quotes and orders alike, and
    // 9.90 is left out. The stored price is the best one, not the limit.
    ASSERT_TRUE(r.GetTop(true, top, &price, nullptr, 9.95f, {}));
    EXPECT_FLOAT_EQ(price, 10.00f);
    EXPECT_EQ(top.size(), 3u);
    for (const CMsgLevel2& e : top) EXPECT_GE(e.bidPrice, 9.95f);

    top.clear();
    // A limit of 0 keeps only entries at the best price, here the single 10.00 bid.
    ASSERT_TRUE(r.GetTop(true, top, &price, nullptr, 0, {}));
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].MMID(), "GSCO");
}

TEST(BookQueries, TopRelabelsExchangeAliasesAsTheirEcn) {
    struct Case {
        const char* id;
        const char* label;
        int32_t feed;
    };
    // Two ids can share one label: arcx and PSE both become ARCA, CIN and NSDQ both become INET.
    // The market changes along with the label, while an ordinary id such as GSCO keeps both.
    const Case cases[] = {{"arcx", "ARCA", FEED_ARCA}, {"PSE", "ARCA", FEED_ARCA}, {"BATS", "BATS", FEED_BATS},
                          {"CIN", "INET", FEED_INET},  {"NSDQ", "INET", FEED_INET}, {"EDGA", "EDGA", FEED_EDGA},
                          {"EDGX", "EDGX", FEED_EDGX}, {"GSCO", "GSCO", FEED_NASDAQ}};
    for (const Case& c : cases) {
        CMsgSymbolData r("MSFT");
        Apply(r, MakeQuote(FEED_NASDAQ, c.id, 0, 0, 10.1f, 100));
        std::vector<CMsgLevel2> top;
        float price = 0;
        ASSERT_TRUE(r.GetTop(false, top, &price, nullptr, 0, {}));
        ASSERT_EQ(top.size(), 1u);
        EXPECT_EQ(top[0].MMID(), c.label) << c.id;
        EXPECT_EQ(top[0].market, c.feed) << c.id;
    }
}

TEST(BookQueries, TopWithFilterFailsWhenFilteredBestIsTooFarAway) {
    struct Case {
        float filteredBid;
        bool ok;
    };
    // Without the filter the best bid is 10.00. A filtered best 0.25 above it is accepted and one
    // 0.50 above it is refused; the cases do not pin down where between them the limit lies. These
    // prices are exact in binary, so rounding plays no part.
    for (const Case c : {Case{10.25f, true}, Case{10.50f, false}}) {
        CMsgSymbolData r("MSFT");
        Apply(r, MakeQuote(FEED_NASDAQ, "GSCO", 10.00f, 100, 0, 0));
        Apply(r, MakeQuote(FEED_NASDAQ, "ODD", c.filteredBid, 60, 0, 0));  // only counts with its filter entry
        MMSizeFilter filter{{"ODD", 50}};
        std::vector<CMsgLevel2> top;
        float price = 0;
        EXPECT_EQ(r.GetTop(true, top, &price, &filter, 0, {}), c.ok) << c.filteredBid;
        if (c.ok) {
            EXPECT_FLOAT_EQ(price, c.filteredBid);
            ASSERT_EQ(top.size(), 1u);
            EXPECT_EQ(top[0].MMID(), "ODD");
        } else {
            // A refusal leaves the list empty; it does not fall back to the unfiltered 10.00 bid.
            EXPECT_TRUE(top.empty());
        }
    }
}

TEST(BookQueries, InsideSizeLeavesOutAliasesAndTheRetailProvider) {
    CMsgSymbolData r("MSFT");
    Apply(r, MakeQuote(FEED_NASDAQ, "NSDQ", 10.10f, 500, 0, 0));
    CMsgLevel1 inside;
    r.GetBookInside(&inside);
    EXPECT_FLOAT_EQ(inside.bidPrice, 10.10f);
    EXPECT_EQ(inside.bidSize, 0);  // an alias sets the price but adds no size

    // Joins the alias at 10.10, so the bid size below is 300 from this order plus 200 from GSCO.
    // Adding the alias's 500 would give 1000.
    Apply(r, MakeOrder(FEED_INET, 1, 10.10f, 300, 0, 0));
    Apply(r, MakeQuote(FEED_NASDAQ, "GSCO", 10.10f, 200, 10.30f, 100));
    Apply(r, MakeQuote(FEED_NASDAQ, "NYLRP", 10.20f, 900, 10.20f, 900));  // ignored
    Apply(r, MakeQuote(FEED_NASDAQ, "TINY", 10.15f, 99, 0, 0));          // below 100 shares
    Apply(r, MakeOrder(FEED_NYOB, 2, 10.12f, 1000, 0, 0));               // open book left out
    r.GetBookInside(&inside);
    // The three higher bids, 10.20, 10.15 and 10.12, are each left out for a different reason, so
    // the price stays at 10.10. On the ask side, ignoring 10.20 leaves 10.30.
    EXPECT_FLOAT_EQ(inside.bidPrice, 10.10f);
    EXPECT_EQ(inside.bidSize, 500);
    EXPECT_FLOAT_EQ(inside.askPrice, 10.30f);
    EXPECT_EQ(inside.askSize, 100);
}

TEST(BookQueries, BestPriceOfOneOrderBook) {
    CMsgSymbolData r("MSFT");
    // Five shares are enough here: this query does not apply the 100-share minimum of the
    // best-price queries.
    Apply(r, MakeOrder(FEED_INET, 1, 10.0f, 5, 0, 0));
    Apply(r, MakeOrder(FEED_INET, 2, 10.2f, 5, 0, 0));
    Apply(r, MakeOrder(FEED_INET, 3, 0, 0, 10.5f, 5));
    Apply(r, MakeOrder(FEED_INET, 4, 0, 0, 10.4f, 5));
    // The flag picks the side: true gives the highest bid, false the lowest ask.
    EXPECT_FLOAT_EQ(r.GetBestPrice(FEED_INET, true), 10.2f);
    EXPECT_FLOAT_EQ(r.GetBestPrice(FEED_INET, false), 10.4f);
    // Orders whose ask size is 0 never count on the ask side.
    CMsgSymbolData s("MSFT");
    Apply(s, MakeOrder(FEED_INET, 1, 10.0f, 5, 0, 0));
    // If the bid-only order counted, its ask price of 0 would pass for the lowest ask; the 0
    // expected here means there is no ask.
    EXPECT_EQ(s.GetBestPrice(FEED_INET, false), 0.0f);
}

TEST(BookQueries, OneVenuesQuote) {
    // Created in lower case on purpose: the quote returned further down must carry the symbol in
    // upper case.
    CMsgSymbolData r("msft");
    Apply(r, MakeOrder(FEED_INET, 1, 10.00f, 50, 0, 0));
    CMsgLevel2 out;
    EXPECT_FALSE(r.GetLevel2ForMM("INET", &out));  // all under 100 shares: untouched
    EXPECT_EQ(out.bidPrice, 0.0f);

    Apply(r, MakeOrder(FEED_INET, 2, 10.01f, 200, 0, 0));
    // Ties with the 200-share order at 10.01. Which of the two is returned is left open, but a sum
    // of 1100 would fail.
    Apply(r, MakeOrder(FEED_INET, 3, 10.01f, 900, 0, 0));
    Apply(r, MakeOrder(FEED_INET, 4, 0, 0, 10.05f, 300));
    // A venue's name is found in any case, unlike a market maker's id, which must match exactly as
    // the last check shows. The bid and the ask come from different orders and are joined into one
    // quote.
    ASSERT_TRUE(r.GetLevel2ForMM("inet", &out));
    EXPECT_FLOAT_EQ(out.bidPrice, 10.01f);
    EXPECT_TRUE(out.bidSize == 200 || out.bidSize == 900);  // the single best order, not a sum
    EXPECT_FLOAT_EQ(out.askPrice, 10.05f);
    EXPECT_EQ(out.askSize, 300);
    EXPECT_EQ(out.MMID(), "INET");
    EXPECT_EQ(out.market, FEED_INET);
    EXPECT_EQ(out.Symbol(), "MSFT");

    Apply(r, MakeQuote(FEED_NASDAQ, "GSCO", 9.0f, 100, 11.0f, 100));
    CMsgLevel2 mm;
    ASSERT_TRUE(r.GetLevel2ForMM("GSCO", &mm));
    EXPECT_FLOAT_EQ(mm.askPrice, 11.0f);
    EXPECT_FALSE(r.GetLevel2ForMM("gsco", &mm));  // exact key
}
