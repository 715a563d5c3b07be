// The Level 2 window's rules as tables: entry filters, rounding, buckets, listing prefixes, quote
// colours, print choice and aggregation arithmetic.

#include "protocol/MessageTypes.h"
#include "settings/ProfileSettings.h"
#include "windows/level2/model/Level2Aggregate.h"
#include "windows/level2/model/Level2Filters.h"
#include "windows/level2/model/Level2Panes.h"
#include "windows/level2/model/Level2Prices.h"

#include <gtest/gtest.h>

namespace {

// Builds a record with a bid side only, on the symbol IBM. Whether the symbol counts as listed or
// NASDAQ therefore comes from the filter context of a test, not from the record.
CMsgLevel2 Entry(int32_t feed, const char* mmid, float bid = 10, int bidSize = 100)
{
    CMsgLevel2 e;
    e.SetSymbol("IBM");
    e.market = feed;
    e.SetMMID(mmid);
    e.bidPrice = bid;
    e.bidSize = bidSize;
    return e;
}

// Names the route a record takes into the window. The rebuild and the update have a check each;
// the message route needs PassesMessageEntry and then PassesUpdate, so a row marked kMessage can
// be dropped by either.
enum Path { kRebuild, kUpdate, kMessage };

}  // namespace

// Runs one record per table row through the check its path selects. Several rows differ from a
// neighbour in a single input, so keep such pairs together when adding a rule.
TEST(Level2Filters, Matrix)
{
    struct Case {
        const char* what;
        LEVEL2_FILTER_CONTEXT c;
        int32_t feed;
        const char* mmid;
        Path path;
        bool shown;
    };
    LEVEL2_FILTER_CONTEXT base;        // every book NONE, EDGX -1, listed symbol
    // Each context below is a copy of base, or of an earlier context, with one or two fields
    // changed. A new default in LEVEL2_FILTER_CONTEXT therefore reaches every row that doesn't set
    // that field.
    LEVEL2_FILTER_CONTEXT arcaFull = base;
    arcaFull.arcaDisplay = kDisplayFull;
    LEVEL2_FILTER_CONTEXT arcaInside = base;
    arcaInside.arcaDisplay = kDisplayInside;
    LEVEL2_FILTER_CONTEXT edgx0 = base;
    edgx0.edgxDisplay = 0;
    LEVEL2_FILTER_CONTEXT regional = base;
    regional.displayRegionalQuotes = true;
    LEVEL2_FILTER_CONTEXT before = base;
    before.ecnOnlyBefore = true;
    before.preMarket = true;
    // Copied from before, not base, so ECN-only and the pre-market state still hold. The option
    // flag alone has to let the row through.
    LEVEL2_FILTER_CONTEXT beforeOption = before;
    beforeOption.optionSymbol = true;
    LEVEL2_FILTER_CONTEXT afterOff = base;
    afterOff.ecnOnlyAfter = true;   // set, but not after the close
    LEVEL2_FILTER_CONTEXT primary = base;
    primary.primaryOnly = true;
    LEVEL2_FILTER_CONTEXT primaryNasdaq = primary;
    primaryNasdaq.nasdaqSymbol = true;
    // The INET book is switched on so that its display setting can't be what drops the row. The
    // same record is expected to survive the rebuild and to fail on the message route.
    primaryNasdaq.inetDisplay = kDisplayFull;
    LEVEL2_FILTER_CONTEXT nyseInside = base;
    nyseInside.nyseDisplay = kDisplayInside;
    LEVEL2_FILTER_CONTEXT nyseFull = base;
    nyseFull.nyseDisplay = kDisplayFull;
    // nyseDisplay stays at its default here. Under base that default drops the long id NAQS, while
    // a long id on the same feed is expected to stay once the symbol is a NASDAQ one.
    LEVEL2_FILTER_CONTEXT nasdaq = base;
    nasdaq.nasdaqSymbol = true;

    // The ARCA rows show the pairing: with the book at NONE the ARCA record is dropped and the
    // ARCX row is shown, and at FULL it is the other way round, so the venue doesn't appear twice.
    const Case cases[] = {
        {"ARCA book NONE", base, FEED_ARCA, "ARCA", kRebuild, false},
        {"ARCX row while ARCA NONE", base, FEED_NASDAQ, "ARCX", kRebuild, true},
        {"ARCA book FULL", arcaFull, FEED_ARCA, "ARCA", kRebuild, true},
        {"ARCX row while ARCA FULL", arcaFull, FEED_NASDAQ, "ARCX", kRebuild, false},
        {"PSE row while ARCA INSIDE", arcaInside, FEED_HYPERFEED, "PSE", kMessage, false},
        {"ARCX lower case is another id", arcaFull, FEED_NASDAQ, "arcx", kMessage, false},
        {"NYOB always dropped", arcaFull, FEED_NYOB, "NYOB", kRebuild, false},
        {"NYOB dropped by the update", arcaFull, FEED_NYOB, "NYOB", kUpdate, false},
        {"EDGE kept at EDGX default -1", base, FEED_NASDAQ, "EDGE", kMessage, true},
        {"EDGE dropped at EDGX 0", edgx0, FEED_NASDAQ, "EDGE", kMessage, false},
        {"EDGX book at -1 dropped", base, FEED_EDGX, "EDGX", kUpdate, false},
        {"regional CHI dropped", base, FEED_HYPERFEED, "chi", kRebuild, false},
        {"regional CHI shown with the option", regional, FEED_HYPERFEED, "CHI", kRebuild, true},
        {"regional id on a venue book kept", arcaFull, FEED_ARCA, "CHI", kRebuild, true},
        {"primary feed before the open, ECN only", before, FEED_NASDAQ, "GSCO", kUpdate, false},
        {"primary feed before the open, option", beforeOption, FEED_CME, "X", kUpdate, true},
        {"ECN-only after, but not after the close", afterOff, FEED_NASDAQ, "GSCO", kUpdate, true},
        {"venue book before the open", [&] { auto c = before; c.inetDisplay = 0; return c; }(), FEED_INET, "INET",
         kUpdate, true},
        {"primary only listed: NYS kept", primary, FEED_HYPERFEED, "NYS", kMessage, true},
        {"primary only listed: GSCO dropped", primary, FEED_HYPERFEED, "GSCO", kRebuild, false},
        {"primary only NASDAQ: book dropped by the message entry", primaryNasdaq, FEED_INET, "INET", kMessage, false},
        {"primary only NASDAQ: book kept by the rebuild", primaryNasdaq, FEED_INET, "INET", kRebuild, true},
        {"NYSE NONE: long id dropped", base, FEED_HYPERFEED, "NAQS", kRebuild, false},
        {"NYSE INSIDE: NAQS kept", nyseInside, FEED_HYPERFEED, "NAQS", kRebuild, true},
        {"NYSE INSIDE: other long id dropped", nyseInside, FEED_HYPERFEED, "GSCOX", kUpdate, false},
        {"NYSE FULL: NAQS dropped", nyseFull, FEED_HYPERFEED, "NAQS", kUpdate, false},
        {"NYSE FULL: other long id kept", nyseFull, FEED_HYPERFEED, "GSCOX", kUpdate, true},
        {"NYLRP always kept", base, FEED_HYPERFEED, "NYLRP", kRebuild, true},
        {"short id always kept", base, FEED_HYPERFEED, "NYS", kUpdate, true},
        {"NASDAQ symbol: long feed-2 id kept", nasdaq, FEED_HYPERFEED, "GSCOX", kRebuild, true},
    };
    for (const Case& k : cases) {
        const CMsgLevel2 e = Entry(k.feed, k.mmid);
        // Starting from false means that a path without a case in the switch reads as dropped,
        // which fails any row that expects the record to be shown.
        bool shown = false;
        switch (k.path) {
        case kRebuild: shown = PassesRebuild(k.c, e); break;
        case kUpdate: shown = PassesUpdate(k.c, e); break;
        case kMessage: shown = PassesMessageEntry(k.c, e) && PassesUpdate(k.c, e); break;
        }
        EXPECT_EQ(shown, k.shown) << k.what;
    }
}

TEST(Level2Filters, InsideRuleAndNaqsCase)
{
    // A bid below the inside price goes and one equal to it stays. For asks the direction turns:
    // 10.03 against 10.02 goes, while 10.01 stays although it is not equal to the inside price.
    EXPECT_FALSE(InsideKeepsSide(10.00f, 10.01f, true));
    EXPECT_TRUE(InsideKeepsSide(10.01f, 10.01f, true));
    EXPECT_FALSE(InsideKeepsSide(10.03f, 10.02f, false));
    EXPECT_TRUE(InsideKeepsSide(10.01f, 10.02f, false));
    LEVEL2_FILTER_CONTEXT c;
    c.nyseDisplay = kDisplayInside;
    // The update compares "NAQS" in any case, the rebuild exactly (ids are upper-cased on entry, so
    // only a record built elsewhere can differ).
    CMsgLevel2 e = Entry(FEED_HYPERFEED, "NAQS");
    // Writes the field directly, because SetMMID would upper-case the id. Five bytes cover the
    // four letters and the terminator.
    std::memcpy(e.mmid, "naqs", 5);
    EXPECT_TRUE(PassesUpdate(c, e));
    EXPECT_FALSE(PassesRebuild(c, e));
}

// Bids round down to the step and asks round up: 10.07 with step 0.05 becomes 10.05 or 10.10, and
// an ask already on the step stays there. A step of 0.001 acts as 0.01, so the ask 10.076 becomes
// 10.08 even at precision 3.
TEST(Level2Prices, RoundingTable)
{
    struct Case {
        float price;
        bool bid;
        float step;
        int precision;
        float expected;
    };
    const Case cases[] = {
        {10.07f, true, 0.05f, 2, 10.05f},   {10.07f, false, 0.05f, 2, 10.10f}, {10.05f, false, 0.05f, 2, 10.05f},
        {10.074f, true, 0.001f, 2, 10.07f}, {10.076f, false, 0.001f, 3, 10.08f}, {10.0f, true, 0.25f, 2, 10.0f},
        // Precision 0: the grid would be 0; it counts as 1.
        {10.4f, true, 0.01f, 0, 10.0f},     {10.4f, false, 0.01f, 0, 10.0f},
    };
    // The comparison allows a few units in the last place, since prices such as 10.05 have no
    // exact float form.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(RoundEntryPrice(c.price, c.bid, c.step, c.precision), c.expected)
            << c.price << (c.bid ? " bid" : " ask") << " step " << c.step;
}

TEST(Level2Prices, BucketsAndTexts)
{
    // The unit is the group step counted in the smallest price steps of the precision: 0.05 at two
    // decimals is 5.
    EXPECT_EQ(BucketUnit(2, 0.05f), 5);
    EXPECT_EQ(BucketUnit(2, 0.005f), 1);   // under 0.01 counts as 0.01
    EXPECT_EQ(BucketUnit(0, 0.01f), 1);    // never 0
    // At two decimals 10.05 is 1005 cents, and 1005 / 5 is 201. A bid exactly on that edge still
    // belongs to bucket 200, which starts at 10.01, and 10.06 is the first bid in 201. An ask at
    // 10.05 is already in 201, so the side must be passed correctly.
    EXPECT_EQ(PriceBucket(10.05f, true, 2, 5), 200);
    EXPECT_EQ(PriceBucket(10.01f, true, 2, 5), 200);
    EXPECT_EQ(PriceBucket(10.05f, false, 2, 5), 201);
    EXPECT_EQ(PriceBucket(10.06f, true, 2, 5), 201);

    // The blank goes in after the decimal point, behind the grouped thousands. A zero price gives
    // dashes instead of digits.
    EXPECT_EQ(BookPriceText(10.5f, 2), "10. 50");
    EXPECT_EQ(BookPriceText(1234.5f, 2), "1,234. 50");
    EXPECT_EQ(BookPriceText(0, 2), " ---");
    // Without a point, or with nothing before it, the blank goes in front of the text.
    EXPECT_EQ(InsertBlankAfterPoint("12"), " 12");
    EXPECT_EQ(InsertBlankAfterPoint(".5"), " .5");
    EXPECT_EQ(BookSizeText(0, false), "---");
    // With the flag false the size is shown in whole hundreds and the rest is cut off, so 250
    // reads 2. With it true the number is printed as it is.
    EXPECT_EQ(BookSizeText(250, false), "2");
    EXPECT_EQ(BookSizeText(3, true), "3");
}

TEST(Level2Panes, ListingPrefixes)
{
    // The first code picks the letter before the colon and the second the one after it; 4 and 5
    // give a dash. The symbol text comes first, though: the endings -V and -T replace both
    // letters, and a symbol with a blank in it gets no prefix even with codes 1 and 9.
    const std::tuple<const char*, int, int, const char*> cases[] = {
        {"MSFT", 1, 9, "Q:A "}, {"IBM", 2, 10, "N:T "}, {"XYZ", 3, 0, "A:H "},  {"XYZ", 6, 0, "B:H "},
        {"XYZ", 7, 0, "G:H "},  {"XYZ", 8, 0, "S:H "},  {"XYZ", 9, 0, "O:H "},  {"XYZ", 10, 0, "H:H "},
        {"XYZ", 4, 0, "-:H "},  {"XYZ", 5, 0, "-:H "},  {"ABC-V", 1, 9, "V: "}, {"ABC-T", 2, 0, "T: "},
        {"IBM C100", 1, 9, ""},
    };
    for (const auto& [symbol, c0, c1, text] : cases)
        EXPECT_EQ(ListingPrefix(symbol, static_cast<uint8_t>(c0), static_cast<uint8_t>(c1)), text) << symbol << c0;
}

TEST(Level2Panes, QuoteConditionColours)
{
    // The item depends on letter, side and size together. G takes 17 at size 0 but 27 at size 100,
    // and A takes 27 as a bid but 40 as an ask.
    const std::tuple<char, bool, int, int> cases[] = {
        {'G', true, 0, 17},  {'G', true, 100, 27}, {'B', true, 100, 40}, {'A', true, 100, 27},
        {'A', false, 100, 40}, {'H', false, 1, 40}, {'C', true, 1, 41},   {'E', true, 1, 42},
        {'F', true, 1, 27},  {'F', false, 1, 42},  {'U', true, 1, 42},   {'N', false, 1, 43},
        {'O', true, 1, 44},  {'W', false, 1, 45},  {'R', true, 1, 27},
    };
    for (const auto& [letter, bid, size, item] : cases) {
        // Set to true beforehand so that the rows ending in item 27 fail unless the call itself
        // clears the flag.
        bool forced = true;
        EXPECT_EQ(QuoteConditionColourItem(letter, bid, size, &forced), item) << letter << bid << size;
        EXPECT_EQ(forced, item != 27);
    }
}

TEST(Level2Panes, PrintChoiceAndFilters)
{
    // The feed defaults to FEED_HYPERFEED, so a print that names only its exchange differs from
    // the others by that exchange alone.
    auto print = [](const char* exchange, int32_t feed = FEED_HYPERFEED) {
        CMsgTrade t;
        t.market = feed;
        SetField(t.marketCenter, exchange);
        return t;
    };
    // The result is an index into this list, and the order matters. With the options off, ADF at 0
    // is passed over and NYS at 1 wins. Primary only also rejects that one, which came over
    // FEED_ESIGNAL, and CHI, leaving 3. In a session phase ADF at 0 is accepted.
    const std::vector<CMsgTrade> prints = {print("ADF"), print("NYS", FEED_ESIGNAL), print("CHI"), print("NYS")};
    PRINT_RULES off;
    EXPECT_EQ(ChooseCurrentPrint(prints, off), 1);
    PRINT_RULES primary;
    primary.lastPrintPrimaryOnly = true;
    EXPECT_EQ(ChooseCurrentPrint(prints, primary), 3);
    PRINT_RULES primaryPhase = primary;
    primaryPhase.phase = true;
    EXPECT_EQ(ChooseCurrentPrint(prints, primaryPhase), 0);
    // When no print qualifies the result is -1, so a caller must test it before using it as an
    // index.
    EXPECT_EQ(ChooseCurrentPrint({print("ADF")}, off), -1);

    // An ADF print is listed but does not set the last price with the option off.
    EXPECT_TRUE(IsPrintListed(print("ADF"), off));
    EXPECT_FALSE(PrintSetsLastPrice(print("ADF"), off));
    // Non-primary feeds: NASDAQ symbols never, others only in a session phase.
    PRINT_RULES nasdaq;
    nasdaq.nasdaqSymbol = true;
    EXPECT_FALSE(IsPrintListed(print("NAS", FEED_INET), nasdaq));
    EXPECT_FALSE(IsPrintListed(print("NYS", FEED_INET), off));
    PRINT_RULES phase;
    phase.phase = true;
    EXPECT_TRUE(IsPrintListed(print("NYS", FEED_INET), phase));
    // Primary exchanges only: CHI is not listed unless regional trades are shown.
    EXPECT_FALSE(IsPrintListed(print("CHI"), primary));
    // Listing a print and letting it set the last price are separate decisions: the regional
    // option puts CHI in the list, but the last price still ignores it.
    PRINT_RULES regional = primary;
    regional.displayRegionalTrades = true;
    EXPECT_TRUE(IsPrintListed(print("CHI"), regional));
    EXPECT_FALSE(PrintSetsLastPrice(print("CHI"), regional));
    EXPECT_EQ(PrintFeedOfSymbol("MSFT"), FEED_NASDAQ);
    EXPECT_EQ(PrintFeedOfSymbol("IBM"), FEED_HYPERFEED);
    EXPECT_EQ(PrintFeedOfSymbol("ABC-V"), FEED_CME);
}

// The row's price is the size-weighted average of its quotes: (200 * 10.01 + 600 * 10.02) / 800 =
// 10.0175. The functions that shrink a row return false when the caller has to drop it.
TEST(Level2Aggregate, Arithmetic)
{
    LEVEL2_AGG_ROW row;
    AggAddQuote(row, 200, 10.01f);
    AggAddQuote(row, 600, 10.02f);
    EXPECT_EQ(row.count, 2);
    EXPECT_EQ(row.total, 800);
    EXPECT_FLOAT_EQ(row.price, 10.0175f);
    // The 600 shares leave again.
    EXPECT_TRUE(AggRemoveQuote(row, 600, 10.02f));
    EXPECT_EQ(row.count, 1);
    EXPECT_EQ(row.total, 200);
    // Taking a quote out of an average leaves float rounding behind, so this check uses a wider
    // tolerance than the ones after adding.
    EXPECT_NEAR(row.price, 10.01f, 1e-4);
    // The last quote, or under 100 shares left, takes the row away.
    EXPECT_FALSE(AggRemoveQuote(row, 200, 10.01f));
    // Count, total and price come first in the initialiser. One quote would remain after the
    // removal, but 250 - 200 leaves 50 shares, which is too few to keep the row.
    LEVEL2_AGG_ROW two{2, 250, 10.0f, 0};
    EXPECT_FALSE(AggRemoveQuote(two, 200, 10.0f));
    // -150 on a row of 200 leaves 50 shares: the row goes.
    LEVEL2_AGG_ROW small{1, 200, 10.0f, 0};
    EXPECT_FALSE(AggChangeSize(small, -150, 10.0f));
    LEVEL2_AGG_ROW grow{1, 200, 10.0f, 0};
    // The change belongs to a quote already counted, so count stays 1 while total and average
    // move: (200 * 10.00 + 200 * 10.02) / 400 = 10.01.
    EXPECT_TRUE(AggChangeSize(grow, 200, 10.02f));
    EXPECT_EQ(grow.total, 400);
    EXPECT_FLOAT_EQ(grow.price, 10.01f);
    EXPECT_EQ(grow.count, 1);
    // A rebuild's first quote keeps the starting values.
    LEVEL2_AGG_ROW built{0, 300, 10.0f, 4};
    // The row already holds this quote's 300 shares with a count of 0, so the first call only
    // raises the count; adding the size again would end at 700. The second call averages normally:
    // (300 * 10.00 + 100 * 10.04) / 400 = 10.01.
    AggBuildQuote(built, 300, 10.0f);
    AggBuildQuote(built, 100, 10.04f);
    EXPECT_EQ(built.count, 2);
    EXPECT_EQ(built.total, 400);
    EXPECT_FLOAT_EQ(built.price, 10.01f);
    // A quote counts from 100 shares upward and only with a price above zero; failing either test
    // is enough to leave it out.
    EXPECT_FALSE(IsCountingQuote(99, 10));
    EXPECT_FALSE(IsCountingQuote(100, 0));
    EXPECT_TRUE(IsCountingQuote(100, 0.01f));
}

TEST(Level2Prices, VenueGroupSizes)
{
    MARKET_SETTINGS m;
    // Every field gets a different value, so a venue that reads its neighbour's setting fails.
    // ARCA has no field of its own here and uses the click entry size, and FEED_NASDAQ yields 0.
    m.clickEntryGroupSize = 0.05f;
    m.batsGroupSize = 0.02f;
    m.inetGroupSize = 0.03f;
    m.edgxGroupSize = 0.04f;
    m.edgaGroupSize = 0.06f;
    EXPECT_FLOAT_EQ(VenueGroupSize(m, FEED_ARCA), 0.05f);
    EXPECT_FLOAT_EQ(VenueGroupSize(m, FEED_BATS), 0.02f);
    EXPECT_FLOAT_EQ(VenueGroupSize(m, FEED_INET), 0.03f);
    EXPECT_FLOAT_EQ(VenueGroupSize(m, FEED_EDGX), 0.04f);
    EXPECT_FLOAT_EQ(VenueGroupSize(m, FEED_EDGA), 0.06f);
    EXPECT_FLOAT_EQ(VenueGroupSize(m, FEED_NASDAQ), 0.0f);
}
