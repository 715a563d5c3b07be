// The market sorter's rules as tables: the request record's bytes, which top movers a window takes, the
// order of rows per kind, column widths, list placement, the expiry clock, the ageing of moves and the
// row under a click.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "windows/common/model/ShowExchanges.h"
#include "windows/sorters/model/CSorterClock.h"
#include "windows/sorters/model/SorterCriteria.h"
#include "windows/sorters/model/SorterExpiry.h"
#include "windows/sorters/model/SorterKinds.h"
#include "windows/sorters/model/SorterLayout.h"
#include "windows/sorters/model/SorterOrder.h"

namespace {

// Reads a value by its byte offset in the record, so the tests pin the layout that is sent and not
// the member names. The copy through memcpy avoids alignment and aliasing trouble. The caller must
// pick the right type and keep offset plus size inside the record.
template <class T>
T At(const CMsgSorterRequest& r, size_t offset)
{
    T value;
    std::memcpy(&value, reinterpret_cast<const char*>(&r) + offset, sizeof(T));
    return value;
}

// A default filter still produces a full request: span 61, which is the day, at offset 32, and
// exchange bit 2, which is NYSE, at offset 84.
TEST(SorterRequest, FactoryCriteriaGiveTheDayEveryBoundZeroAndNyse)
{
    const CMsgSorterRequest r = BuildSorterRequest(WINDOW_SORTER_FILTER{});
    EXPECT_EQ(At<int32_t>(r, 4), 88);
    EXPECT_EQ(At<int32_t>(r, 8), 117);
    EXPECT_EQ(At<int32_t>(r, 28), 52);
    EXPECT_EQ(At<int32_t>(r, 32), 61);
    // The twelve bounds are a mix of floats and integers. Reading them all as int32_t works
    // because 0.0f has all bits zero.
    for (size_t offset = 36; offset < 84; offset += 4)
        EXPECT_EQ(At<int32_t>(r, offset), 0) << offset;
    EXPECT_EQ(At<int32_t>(r, 84), 2);
    for (size_t i = 12; i < 28; ++i)
        EXPECT_EQ(reinterpret_cast<const char*>(&r)[i], 0) << "no symbol";
}

// Neighbouring bounds get different values, so a swapped minimum and maximum or a shifted field
// fails. Prices, ranges and changes travel as floats, volumes and rates as integers.
TEST(SorterRequest, EveryCriterionLandsAtItsOffsetAndTheChangeTwice)
{
    WINDOW_SORTER_FILTER c;
    c.timeSpan = 15;
    c.stockCount = 70;
    c.minPrice = 2.5f;
    c.maxPrice = 80;
    c.minAvgVolume = 1000;
    c.maxAvgVolume = 90000;
    c.minVolumeRate = 7;
    c.maxVolumeRate = 700;
    c.minRange = 0.25f;
    c.maxRange = 3;
    c.minChange = 1.5f;
    c.maxChange = 4;
    c.exchange = 1 | 4 | 8;
    const CMsgSorterRequest r = BuildSorterRequest(c);
    EXPECT_EQ(At<int32_t>(r, 32), 15);
    EXPECT_EQ(At<float>(r, 36), 2.5f);
    EXPECT_EQ(At<float>(r, 40), 80.0f);
    EXPECT_EQ(At<int32_t>(r, 44), 1000);
    EXPECT_EQ(At<int32_t>(r, 48), 90000);
    EXPECT_EQ(At<int32_t>(r, 52), 7);
    EXPECT_EQ(At<int32_t>(r, 56), 700);
    EXPECT_EQ(At<float>(r, 60), 0.25f);
    EXPECT_EQ(At<float>(r, 64), 3.0f);
    EXPECT_EQ(At<float>(r, 68), 1.5f);
    EXPECT_EQ(At<float>(r, 72), 4.0f);
    // The change bounds are repeated at 76 and 80, so both copies have to follow the filter when
    // it changes.
    EXPECT_EQ(At<float>(r, 76), 1.5f);
    EXPECT_EQ(At<float>(r, 80), 4.0f);
    // The exchange bits go out unchanged: 1, 4 and 8 add up to 13.
    EXPECT_EQ(At<int32_t>(r, 84), 13);
    c.stockCount = 10;
    const CMsgSorterRequest same = BuildSorterRequest(c);
    // Comparing the whole record, and not one field, shows that no byte depends on the stock
    // count.
    EXPECT_EQ(std::memcmp(&r, &same, sizeof(r)), 0) << "the stock count is not sent";
    // An empty exchange mask is sent as 0 and is not replaced by the NYSE default.
    c.exchange = 0;
    EXPECT_EQ(At<int32_t>(BuildSorterRequest(c), 84), 0);
}

CMsgTopMover Mover(const char* symbol, int32_t market, float change, float percent = 0, float range = 0)
{
    // These fixed values are what the criteria cases are built around: span 61 matches the default
    // filter, and the price of 10, rate of 50 and average volume of 5000 are the numbers their
    // bounds sit at or beside.
    CMsgTopMover m;
    m.SetSymbol(std::string_view(symbol));
    m.market = market;
    m.timeSpan = 61;
    m.price = 10;
    m.change = change;
    m.percentChange = percent;
    m.range = range;
    m.volumeRate = 50;
    m.avgVolume = 5000;
    return m;
}

// A bound of 0 means no bound, and a value equal to a set bound fails: price 10 fails with a
// minimum or a maximum of 10 but passes between 9.99 and 10.01.
TEST(SorterCriteria, StrictBoundsExchangeBitsAndKindTests)
{
    struct Case {
        const char* what;
        int kind;
        CMsgTopMover record;
        // A plain function pointer, so the lambdas in the table must not capture anything.
        void (*edit)(WINDOW_SORTER_FILTER&);
        bool matches;
    };
    auto none = [](WINDOW_SORTER_FILTER&) {};
    // Markets 1, 2, 33 and 49 need exchange bits 1, 2, 4 and 8, and market 7 passes even with no
    // bit set. Kinds 6 and 7 test the change, 8 and 9 the percent change and 10 the range. A
    // percent change of -0.5 passes a maximum of 1 on kind 8 although the plain change is 5.
    const std::vector<Case> cases = {
        {"factory criteria, NYSE gainer", 6, Mover("IBM", 2, 1.0f), none, true},
        {"a price equal to the minimum fails", 6, Mover("IBM", 2, 1.0f),
         [](WINDOW_SORTER_FILTER& c) { c.minPrice = 10; }, false},
        {"a price equal to the maximum fails", 6, Mover("IBM", 2, 1.0f),
         [](WINDOW_SORTER_FILTER& c) { c.maxPrice = 10; }, false},
        {"inside both price bounds", 6, Mover("IBM", 2, 1.0f),
         [](WINDOW_SORTER_FILTER& c) { c.minPrice = 9.99f; c.maxPrice = 10.01f; }, true},
        {"market 33 without the AMEX bit", 6, Mover("XYZ", 33, 1.0f), none, false},
        {"market 33 with it", 6, Mover("XYZ", 33, 1.0f), [](WINDOW_SORTER_FILTER& c) { c.exchange = 4; }, true},
        {"market 1 needs the NASDAQ bit", 6, Mover("MSFT", 1, 1.0f), none, false},
        {"market 49 needs the OTC bit", 6, Mover("ABCD", 49, 1.0f), [](WINDOW_SORTER_FILTER& c) { c.exchange = 8; },
         true},
        {"market 7 passes the exchange test", 6, Mover("ABC", 7, 1.0f), [](WINDOW_SORTER_FILTER& c) { c.exchange = 0; },
         true},
        {"another span", 6, Mover("IBM", 2, 1.0f), [](WINDOW_SORTER_FILTER& c) { c.timeSpan = 5; }, false},
        {"average volume equal to its minimum", 6, Mover("IBM", 2, 1.0f),
         [](WINDOW_SORTER_FILTER& c) { c.minAvgVolume = 5000; }, false},
        {"volume rate above its maximum", 6, Mover("IBM", 2, 1.0f),
         [](WINDOW_SORTER_FILTER& c) { c.maxVolumeRate = 49; }, false},
        {"Top Ranges ignores the change bounds", 10, Mover("IBM", 2, 0.1f, 0, 2),
         [](WINDOW_SORTER_FILTER& c) { c.minChange = 1; }, true},
        {"Top Ranges takes the range bounds", 10, Mover("IBM", 2, 0.1f, 0, 2),
         [](WINDOW_SORTER_FILTER& c) { c.minRange = 2; }, false},
        {"Top Gainers ignores the range bounds", 6, Mover("IBM", 2, 1.0f, 0, 2),
         [](WINDOW_SORTER_FILTER& c) { c.maxRange = 1; }, true},
        {"losers bound the absolute change", 7, Mover("IBM", 2, -2.0f),
         [](WINDOW_SORTER_FILTER& c) { c.minChange = 1.5f; c.maxChange = 4; }, true},
        {"a change equal to the bound fails", 7, Mover("IBM", 2, -1.5f),
         [](WINDOW_SORTER_FILTER& c) { c.minChange = 1.5f; }, false},
        {"percent kinds bound the percent change", 8, Mover("IBM", 2, 5.0f, -0.5f),
         [](WINDOW_SORTER_FILTER& c) { c.maxChange = 1; }, true},
        {"gainers need a rise", 6, Mover("IBM", 2, -1.0f), none, false},
        {"losers need a fall", 7, Mover("IBM", 2, 0.0f), none, false},
        {"percent losers need a percent fall", 8, Mover("IBM", 2, -1.0f, 0.5f), none, false},
        {"percent gainers need a percent rise", 9, Mover("IBM", 2, -1.0f, 0.5f), none, true},
        {"ranges take any sign", 10, Mover("IBM", 2, -1.0f, -1.0f, 1), none, true},
        {"a moves kind matches nothing", 3, Mover("IBM", 2, 1.0f), none, false},
    };
    for (const Case& c : cases) {
        // A fresh default filter for each case, so that one edit cannot carry over into the next.
        WINDOW_SORTER_FILTER criteria;
        c.edit(criteria);
        EXPECT_EQ(MatchesCriteria(c.record, c.kind, criteria), c.matches) << c.what;
    }
}

TEST(SorterCriteria, IgnoredRecordsAndShownExchanges)
{
    // A record is dropped for its symbol, as with "$SPX", or for its market, as with IBM on market
    // 0 or 45. The prefix test has to cope with symbols shorter than the prefix, such as "BT".
    EXPECT_TRUE(IsIgnoredSorterRecord("$SPX", 1));
    EXPECT_TRUE(IsIgnoredSorterRecord("sox", 1));
    EXPECT_TRUE(IsIgnoredSorterRecord("ZVZZT", 2));
    EXPECT_TRUE(IsIgnoredSorterRecord("IBM", 0));
    EXPECT_TRUE(IsIgnoredSorterRecord("IBM", 45));
    EXPECT_FALSE(IsIgnoredSorterRecord("IBM", 2));
    EXPECT_FALSE(IsIgnoredSorterRecord("BT", 2)) << "shorter than a prefix";
    // The flags come from default window settings, where the markets 1 and 2 are shown and 49 is
    // not.
    SHOW_EXCHANGES show = ReadShowExchanges(WINDOW_SETTINGS{});
    EXPECT_TRUE(ShowsExchangeOfMarket(show, 1));
    EXPECT_TRUE(ShowsExchangeOfMarket(show, 2));
    EXPECT_FALSE(ShowsExchangeOfMarket(show, 49)) << "OTC BB is off by default";
    *ShowExchangeFlag(show, kCmdShowAmex) = false;
    EXPECT_FALSE(ShowsExchangeOfMarket(show, 33));
    EXPECT_TRUE(ShowsExchangeOfMarket(show, 3)) << "other markets pass";
    WINDOW_SETTINGS stored;
    // The changed flags are written to a separate settings object, which shows that the hidden
    // AMEX choice is carried into what is stored.
    WriteShowExchanges(show, stored);
    EXPECT_EQ(stored.showAmex, 0);
    EXPECT_EQ(stored.showSmallTicket, 0);
}

CMsgMarketSorter Moves(const char* symbol, int up, int down, int prints, uint32_t volume = 0)
{
    // Market is the same in every row because the ranking tests vary just the counts, the volume
    // and the symbol.
    CMsgMarketSorter m;
    m.SetSymbol(std::string_view(symbol));
    m.market = 1;
    m.upCount = up;
    m.downCount = down;
    m.printCount = prints;
    m.volume = volume;
    return m;
}

// A negative or zero result puts the new row above the other. Kind 1 ranks ups plus downs, 2 ups,
// 3 downs, 4 prints and 5 volume. Equal counts fall back to the symbol for kinds 1 and 2, but
// equal volumes give 0.
TEST(SorterOrder, KindsRankTheirCountsWithAlphabeticalTies)
{
    struct Case {
        int kind;
        CMsgMarketSorter added, other;
        int sign;   // < 0 (and 0): the new row goes above the other
    };
    // The large values guard the arithmetic. Volumes above the int range, such as 3000000000, must
    // be compared unsigned, and INT32_MAX plus INT32_MAX would wrap to -2 in 32 bits and rank
    // below 4, so the sum needs a wider type.
    const std::vector<Case> cases = {
        {1, Moves("B", 2, 3, 0), Moves("A", 4, 0, 0), -1},
        {1, Moves("B", 2, 2, 0), Moves("A", 4, 0, 0), 1},
        {2, Moves("B", 3, 9, 0), Moves("A", 4, 0, 0), 1},
        {2, Moves("A", 4, 0, 0), Moves("B", 4, 0, 0), -1},
        {2, Moves("c", 4, 0, 0), Moves("B", 4, 0, 0), 1},
        {3, Moves("X", 0, 5, 0), Moves("Y", 9, 4, 0), -1},
        {4, Moves("X", 0, 0, 1), Moves("Y", 9, 9, 2), 1},
        {5, Moves("Z", 0, 0, 0, 100), Moves("A", 0, 0, 0, 100), 0},   // 0 also puts the new row above
        {5, Moves("Z", 0, 0, 0, 100), Moves("A", 0, 0, 0, 101), 1},
        {5, Moves("Z", 0, 0, 0, 3000000000u), Moves("A", 0, 0, 0, 100), -1},
        {5, Moves("Z", 0, 0, 0, 100), Moves("A", 0, 0, 0, 3000000000u), 1},
        {5, Moves("Z", 0, 0, 0, 4000000000u), Moves("A", 0, 0, 0, 3000000000u), -1},
        {11, Moves("Z", 9, 9, 9), Moves("A", 0, 0, 0), 0},
        // Counts from the server at the int range: their sum ranks above, not wrapped below.
        {1, Moves("B", INT32_MAX, INT32_MAX, 0), Moves("A", 4, 0, 0), -1},
        {1, Moves("B", INT32_MIN, INT32_MIN, 0), Moves("A", 4, 0, 0), 1},
    };
    for (const Case& c : cases) {
        const int r = CompareMoves(c.added, c.other, c.kind);
        // Reduced to -1, 0 or 1, since callers may rely on the sign but not on the size of the
        // result.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.kind << " " << c.added.Symbol() << " vs " << c.other.Symbol();
    }
    // The sign is the reverse of CompareMoves: here the higher count gives a positive result. Ties
    // give 0 without looking at the symbol, so rows with equal counts keep their places. Using one
    // function for the other would turn the list round.
    EXPECT_GT(CompareMovesForResort(Moves("A", 5, 0, 0), Moves("B", 4, 0, 0), 2), 0);
    EXPECT_EQ(CompareMovesForResort(Moves("A", 4, 0, 0), Moves("B", 4, 0, 0), 2), 0) << "ties stay";
    EXPECT_GT(CompareMovesForResort(Moves("A", 0, 0, 0, 3000000000u), Moves("B", 0, 0, 0, 5), 5), 0);
    EXPECT_EQ(CompareSorterSymbols("msft", "MSFT"), 0);
}

// Kinds 6 and 7 rank the change, 8 and 9 the percent change and 10 the range, by size without
// sign: -0.50 goes above -0.25. There is no alphabetical tie-break, and a kind that is no top
// mover list, such as 3, gives 0.
TEST(SorterOrder, TopMoversRankAbsoluteValuesNewAboveEqual)
{
    struct Case {
        int kind;
        CMsgTopMover added, other;
        int sign;   // <= 0: the new row goes above the other
    };
    const std::vector<Case> cases = {
        {7, Mover("A", 2, -0.50f), Mover("B", 2, -0.25f), -1},
        {7, Mover("A", 2, -0.25f), Mover("B", 2, -0.50f), 1},
        {6, Mover("A", 2, 0.5f), Mover("B", 2, 0.5f), 0},   // 0: the new row goes above
        {8, Mover("A", 2, 9.0f, -1.0f), Mover("B", 2, 0.0f, -2.0f), 1},
        {9, Mover("A", 2, 0.0f, 3.0f), Mover("B", 2, 9.0f, 2.0f), -1},
        {10, Mover("A", 2, 0.0f, 0.0f, 1.0f), Mover("B", 2, 0.0f, 0.0f, 1.5f), 1},
        {3, Mover("A", 2, 5.0f), Mover("B", 2, 1.0f), 0},
    };
    for (const Case& c : cases) {
        const int r = CompareTopMovers(c.added, c.other, c.kind);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.kind << " " << c.added.Symbol();
    }
}

TEST(SorterLayout, ColumnWidthsByKindAndFont)
{
    struct Case {
        int kind, width;
        bool fixed;
        int sample;
        int first, second;
    };
    // In each row the two widths add up to the list width less 5, for example 89 + 106 = 195 of
    // 200. With the fixed flag the first column is exactly the sample width and the second takes
    // the rest, so 120 with a sample of 70 leaves 45.
    const std::vector<Case> cases = {
        {4, 200, false, 0, 89, 106},
        {1, 200, false, 0, 89, 106},
        {5, 200, false, 0, 73, 122},
        {6, 200, false, 0, 101, 94},
        {10, 300, false, 0, 152, 143},
        {2, 200, true, 61, 61, 134},
        {7, 120, true, 70, 70, 45},
    };
    for (const Case& c : cases) {
        const auto w = SorterColumnWidths(c.kind, c.width, c.fixed, c.sample);
        EXPECT_EQ(w[0], c.first) << c.kind << " " << c.width;
        EXPECT_EQ(w[1], c.second) << c.kind << " " << c.width;
    }
}

TEST(SorterLayout, ListPlacementByKindAndCaption)
{
    struct Case {
        int kind;
        bool caption;
        RECT expected;
    };
    // The move kinds 1 and 5 keep 2 pixels free at the sides, while the top mover kinds 6 and 10
    // use the full width. The rows without a caption start lower, at 5 and 2, and leave the same
    // gap at the bottom.
    const std::vector<Case> cases = {
        {1, true, RECT{2, 2, 198, 96}},
        {5, false, RECT{2, 5, 198, 95}},
        {6, true, RECT{0, 0, 200, 100}},
        {10, false, RECT{0, 2, 200, 98}},
    };
    for (const Case& c : cases) {
        const RECT r = SorterListRect(c.kind, 200, 100, c.caption);
        EXPECT_EQ(r, c.expected) << c.kind << " " << c.caption;
    }
}

TEST(SorterLayout, ClickHitTestingAtRowEdges)
{
    struct Case {
        int y, height, count, row;
    };
    // The row is y divided by the height, so 59 / 20 is row 2 and 60 is the first pixel below
    // three rows. A negative y needs its own test because -1 / 20 truncates to 0, and a height of
    // 0 must be caught before the division.
    const std::vector<Case> cases = {
        {0, 20, 3, 0},  {19, 20, 3, 0}, {20, 20, 3, 1}, {59, 20, 3, 2},
        {60, 20, 3, -1}, {-1, 20, 3, -1}, {5, 0, 3, -1}, {5, 20, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SorterRowAt(c.y, c.height, c.count), c.row) << c.y << " " << c.height << " " << c.count;
}

TEST(SorterExpiry, MinutesOfTheDayNotClockDigits)
{
    struct Case {
        int32_t clock, stamp, span;
        bool expired;
    };
    // Times are hours times 100 plus minutes and must be converted before subtracting: 1003 is
    // minute 603 and 958 is minute 598, so the age is 5. A row expires when its age reaches the
    // span, so 60 minutes expires at a span of 60 and 59 does not. Span 0 never expires either.
    const std::vector<Case> cases = {
        {1000, 958, 5, false},  // two minutes old, though 1000 - 958 = 42
        {1003, 958, 5, true},
        {1002, 958, 5, false},
        {959, 1001, 5, false},  // a stamp later than the clock stays
        {1000, 900, 60, true},
        {1000, 901, 60, false},
        {1500, 900, 61, false},  // the day never expires
        {1500, 900, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSorterRowExpired(c.clock, c.stamp, c.span), c.expired) << c.clock << " " << c.stamp << " " << c.span;
}

// Tick returns true when the minute differs from the one held, and stores the new one. The first
// call has nothing to compare with, so it returns false and a new window does not run its expiry
// at once.
TEST(SorterExpiry, TheClockStartsOnItsFirstTickAndFiresOnEachNewMinute)
{
    CSorterClock clock;
    EXPECT_FALSE(clock.Tick(959)) << "the first tick only records";
    EXPECT_FALSE(clock.Tick(959));
    EXPECT_TRUE(clock.Tick(1000));
    EXPECT_EQ(clock.Value(), 1000);
    EXPECT_FALSE(clock.Tick(1000));
}

TEST(SorterKinds, CaptionsFontsAndColours)
{
    // Span 61 is written as DAY and 15 as "15 min"; with span 0, Total Moves carries no span at
    // all. Kind 0 falls back to the general name.
    EXPECT_EQ(SorterCaption(6, 61), "Top Gainers - DAY");
    EXPECT_EQ(SorterCaption(8, 15), "Top Percent Losers - 15 min");
    EXPECT_EQ(SorterCaption(1, 0), "Total Moves");
    EXPECT_EQ(SorterCaption(0, 61), "Market Sorter - DAY");
    EXPECT_EQ(SorterDefaultFontHeight(7), 24);
    EXPECT_EQ(SorterDefaultFontHeight(5), 18);
    EXPECT_EQ(SorterDefaultFontHeight(2), 20);
    EXPECT_EQ(SorterValueColor(6), 0x008000u);
    EXPECT_EQ(SorterValueColor(8), 0x3F3FFFu);
    EXPECT_EQ(SorterValueColor(10), 0x008000u);
}

TEST(SorterMoves, CountAndAgeTheThreeArrays)
{
    CMsgMarketSorter m;
    // Ages 0 to 8 count as shown, so 0, 1 and 8 give three moves while 9 and 200 are left out.
    const uint8_t up[] = {0, 1, 8, 9, 200};
    std::memcpy(m.upAges, up, sizeof(up));
    // A single entry far into the array, which both the count and the ageing have to reach.
    m.downAges[15] = 3;
    // The counts are worked out from the ages here, so this call must come before they are read,
    // and again after the ages change.
    m.CountMoves();
    EXPECT_EQ(m.upCount, 3);
    EXPECT_EQ(m.downCount, 1);
    EXPECT_EQ(m.printCount, 0);
    m.AgeMoves();
    // Ages up to 8 go up by one and those from 9 on stay, which keeps a byte from wrapping round
    // to 0 and showing an old move again. The sixth value is an entry the test never set: it holds
    // 255, an unused slot, and ageing leaves it so.
    const uint8_t aged[] = {1, 2, 9, 9, 200, 255};
    EXPECT_EQ(std::memcmp(m.upAges, aged, sizeof(aged)), 0);
    EXPECT_EQ(m.downAges[15], 4);
    m.CountMoves();
    EXPECT_EQ(m.upCount, 2) << "an age of 9 is no longer shown";
}

}  // namespace
