// The personal stock sorter's Qt-free rules: value texts and colours, Last colours and flashes, which
// prints count, tick inference, the comparator on its cells' texts, Order Tier Size typing and section
// 16, the recolour classes, the colour codec, totals texts and heights, and the record's volume.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>

#include "windows/common/model/GridCellOrder.h"
#include "windows/sorters/model/COrderTierTyping.h"
#include "windows/sorters/model/CStockSorterListItem.h"
#include "windows/sorters/model/StockSorterColumns.h"
#include "windows/sorters/model/StockSorterLayout.h"
#include "windows/sorters/model/StockSorterText.h"

namespace stocksorter {
namespace {

TEST(StockSorterText, UpdaterTextsAndColours)
{
    EXPECT_EQ(BidAskSizeText(1500, 300), "15 x 3");
    EXPECT_EQ(WholeText(static_cast<double>(LastVolValue(250, false))), "2");
    EXPECT_EQ(WholeText(static_cast<double>(LastVolValue(250, true))), "250");
    EXPECT_EQ(WholeText(1234567), "1,234,567");
    // Close 0: %Change and % Opening Gap show "0".
    EXPECT_EQ(PriceText(PercentFrom(10.5, 0), 2, true), "0");
    EXPECT_EQ(PriceText(PercentFrom(11, 10), 2, true), "+10.00");
    EXPECT_EQ(PriceText(-0.5, 2, true), "-0.50");
    EXPECT_EQ(PriceText(1234.5, 2), "1,234.50");
    EXPECT_EQ(DecimalsText(10.12345, 4), "10.1234");
    // -200 shares at an open P&L of -50: -0.25 per share, Negative.
    const double perShare = PnlPerShare(-50, -200);
    EXPECT_DOUBLE_EQ(perShare, -0.25);
    EXPECT_EQ(PriceText(perShare, 2), "-0.25");
    EXPECT_EQ(SignedItem(perShare), kNegative);
    EXPECT_DOUBLE_EQ(PnlPerShare(50, 200), 0.25);
    EXPECT_EQ(PnlPerShare(50, 0), 0);
    EXPECT_DOUBLE_EQ(AveragePrice(2000, 200), 10);
    EXPECT_EQ(AveragePrice(2000, 0), 0);
    EXPECT_EQ(SignedItem(0), kRegular);
    EXPECT_EQ(SignedItem(0.01), kPositive);
}

TEST(StockSorterText, LastColoursAndRepeatedPrints)
{
    struct Case {
        double price, bid, ask;
        int tick;
        bool flashOrFollow;
        int item;
    };
    const Case cases[] = {
        {10.00, 9.99, 10.01, 0, false, kRegular},  // between
        {10.01, 9.99, 10.01, 0, false, kUpTick},   // at the ask
        {9.99, 9.99, 10.01, 0, false, kDownTick},  // at the bid
        {5.00, 0, 10.01, 0, false, kRegular},      // a bid of 0 never makes Down Tick
        {5.00, 4.00, 0, 0, false, kUpTick},        // an ask of 0 makes every price Up Tick
        {9.99, 9.99, 10.01, 1, true, kUpTick},     // flash or follow tick: the tick decides
        {10.01, 9.99, 10.01, 2, true, kDownTick},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LastItem(c.price, c.bid, c.ask, c.tick, c.flashOrFollow), c.item) << c.price << " " << c.bid;

    const COLORS colors = DefaultColors(0xFFFFFF, 0x800000);
    const COLORREF up = colors.Back(kUpTick);
    EXPECT_TRUE(RepeatsPrint(true, true, up, up, "10.01", "10.01"));
    EXPECT_FALSE(RepeatsPrint(false, true, up, up, "10.01", "10.01")) << "Flash Last Print off";
    EXPECT_FALSE(RepeatsPrint(true, true, up, colors.Back(kRegular), "10.01", "10.01")) << "first print";
    EXPECT_FALSE(RepeatsPrint(true, true, up, up, "10.02", "10.01")) << "another price";
    EXPECT_FALSE(RepeatsPrint(true, false, 0xFFFFFF, 0xFFFFFF, "10.01", "10.01")) << "Regular pair";
}

TEST(StockSorterText, PrintFiltersAndTicks)
{
    struct Case {
        bool nasdaq;
        int market;
        bool extended, primaryOnly;
        const char* exchange;
        PrintUse use;
    };
    const Case cases[] = {
        {true, 3, false, false, "Q", PrintUse::Drop},         // NASDAQ print off the primary feeds
        {true, 3, true, false, "Q", PrintUse::Drop},          // ... even after hours
        {false, 3, false, false, "NYS", PrintUse::Drop},      // listed, regular hours
        {false, 3, true, false, "NYS", PrintUse::Full},       // listed, extended hours
        {false, 2, false, true, "PSE", PrintUse::VolumeOnly}, // primary only: not NYS/AMX
        {false, 2, false, true, "NYS", PrintUse::Full},
        {false, 2, false, true, "AMX", PrintUse::Full},
        {false, 45, false, true, "PSE", PrintUse::Full},      // market 45 passes
        {false, 2, true, true, "PSE", PrintUse::Full},        // extended hours pass
        {true, 1, false, true, "ADF", PrintUse::Full},        // NASDAQ symbols are not held to primary
        {false, 2, false, false, "ADF", PrintUse::VolumeOnly},
        {true, 15, false, false, "ADF", PrintUse::VolumeOnly},
        {false, 2, false, false, "PSE", PrintUse::Full},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyPrint(c.nasdaq, c.market, c.extended, c.primaryOnly, c.exchange), c.use)
            << c.nasdaq << " " << c.market << " " << c.extended << " " << c.primaryOnly << " " << c.exchange;

    EXPECT_EQ(InferTick(2, 10, 11, 1), 2) << "the print's own tick";
    EXPECT_EQ(InferTick(0, 10, 11, 2), 1);
    EXPECT_EQ(InferTick(0, 12, 11, 1), 2);
    EXPECT_EQ(InferTick(0, 11, 11, 2), 2) << "equal: the row's tick";
}

TEST(StockSorterText, QuoteConditionBackgrounds)
{
    struct Case {
        char condition;
        bool bid;
        int size, item;
    };
    const Case cases[] = {{'G', true, 0, 17}, {'G', true, 100, -1}, {'B', true, 1, 40}, {'B', false, 1, -1},
                          {'A', false, 1, 40}, {'H', false, 1, 40}, {'C', true, 1, 41}, {'E', true, 1, 42},
                          {'F', false, 1, 42}, {'F', true, 1, -1}, {'U', true, 1, 42}, {'N', false, 1, 43},
                          {'O', true, 1, 44},  {'W', false, 1, 45}, {'R', true, 1, -1}, {0, true, 0, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(QuoteConditionItem(c.condition, c.bid, c.size), c.item) << c.condition << " " << c.bid;
}

TEST(StockSorterText, ComparatorOverCellTexts)
{
    // Numbers lose their ",": 1,200 after 999 ascending; empties after filled both ways, equal to each other.
    EXPECT_LT(CompareGridCellTexts("999", "1,200", true, true), 0);
    EXPECT_GT(CompareGridCellTexts("1,200", "999", true, true), 0);
    EXPECT_LT(CompareGridCellTexts("1", "", true, true), 0);
    EXPECT_GT(CompareGridCellTexts("", "1", true, true), 0);
    EXPECT_EQ(CompareGridCellTexts("", "", true, true), 0);
    EXPECT_EQ(CompareGridCellTexts("", "", true, false), 0);
    // Descending: the grid negates, so the rule answers the other way for empties.
    EXPECT_GT(-CompareGridCellTexts("", "1", true, false), 0);
    EXPECT_LT(CompareGridCellTexts("IBM", "MSFT", false, true), 0);
}

TEST(StockSorterModel, OrderTierTypingAndSection16)
{
    COrderTierTyping t;
    EXPECT_FALSE(t.OnChar('0')) << "a first 0 is swallowed";
    EXPECT_FALSE(t.OnChar(8)) << "nothing to erase";
    for (char c : std::string("10000"))
        EXPECT_TRUE(t.OnChar(static_cast<uint32_t>(c)));
    EXPECT_EQ(t.Value(), 10000);
    EXPECT_FALSE(t.OnChar('0')) << "past 10000";
    EXPECT_FALSE(t.OnChar('a'));
    EXPECT_TRUE(t.OnChar(8));
    EXPECT_EQ(t.Value(), 1000);
    EXPECT_TRUE(t.OnChar(13));
    EXPECT_EQ(t.Value(), 0);
    EXPECT_TRUE(t.Dropped()) << "past 10000 and a letter were kept out";

    // What the cell keeps when the edit ends: a text pasted or set past the filter is read by the rule,
    // and a typing that lost a key is refused whole, the cell keeping what it showed.
    struct Case { const char* shown; const char* keys; const char* typed; const char* kept; bool refused; } cases[] = {
        {"", "250", "250", "250", false},     {"", "0250", "250", "250", false}, {"300", "", "", "", false},
        {"300", "", "0", "", false},          {"300", "", "99999", "300", true}, {"300", "", "1e39", "300", true},
        {"300", "", "12.5", "300", true},     {"", "1e39", "139", "", true},     {"7", "9", "79", "79", false},
    };
    for (const Case& c : cases) {
        t.Start(c.shown);
        for (const char* k = c.keys; *k; ++k)
            t.OnChar(static_cast<uint32_t>(*k));
        std::string refusal;
        EXPECT_EQ(t.Finish(c.typed, &refusal), c.kept) << c.shown << " + " << c.keys << " / " << c.typed;
        EXPECT_EQ(!refusal.empty(), c.refused) << c.typed;
    }

    const std::vector<std::string> rows = ParseOrderTierSizes("0,250,abc,20000", 4);
    EXPECT_EQ(rows, (std::vector<std::string>{"", "250", "", ""}));
    EXPECT_EQ(ParseOrderTierSizes("5", 3), (std::vector<std::string>{"5", "", ""}));
    EXPECT_EQ(FormatOrderTierSizes({"", "250", ""}), "0,250,0");
}

TEST(StockSorterModel, ColumnTableAndRecolourClasses)
{
    std::set<int> ids;
    for (const COLUMN& c : kColumns) {
        ids.insert(c.id);
        EXPECT_LE(std::string(c.name).size(), 15u);
    }
    EXPECT_EQ(ids.size(), 37u);
    EXPECT_EQ(kColumns[15].id, kNetFromOpen);
    EXPECT_EQ(kColumns[16].id, kOpenPnl);
    EXPECT_EQ(kColumns[19].id, kPnlPerShare);

    const COLORS before = DefaultColors(0xFFFFFF, 0x800000);
    COLORS after = before;
    after.values[4] = 1;  after.values[5] = 2;   // Up Tick
    after.values[6] = 3;  after.values[7] = 4;   // Down Tick
    after.values[8] = 5;  after.values[9] = 6;   // Positive
    after.values[10] = 7; after.values[11] = 8;  // Negative
    after.values[0] = 9;  after.values[1] = 10;  // Regular
    struct Case {
        int id;
        COLORREF back;
        COLOR_PAIR expected;
    };
    const Case cases[] = {
        {kLast, before.Back(kDownTick), {3, 4}},   // T: was Down Tick
        {kLast, before.Back(kRegular), {1, 2}},    // T: anything else becomes Up Tick
        {kNet, before.Back(kPositive), {5, 6}},    // S: was Positive
        {kNet, before.Back(kRegular), {7, 8}},     // S: anything else becomes Negative
        {kTick, before.Back(kUpTick), {9, 10}},    // R
        {kVolume, 12345, {9, 10}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecolourCell(RecolourClass(c.id), c.back, before, after), c.expected) << "id " << c.id;
    EXPECT_EQ(RecolourClass(kExchange), '-');
    EXPECT_EQ(RecolourClass(kTick), 'R');
}

TEST(StockSorterModel, ColourCodec)
{
    const COLORS defaults = DefaultColors(0x111111, 0x222222);
    const std::set<COLORREF> nearWhite = {defaults.Text(kUpTick), defaults.Text(kDownTick), defaults.Back(kPositive),
                                          defaults.Back(kNegative), 0xFFFFFF};
    EXPECT_EQ(nearWhite.size(), 5u) << "distinct near-white values, none white";

    // "1,2" sets the first two values and keeps the reading fallbacks for the rest.
    const COLORS parsed = ParseColors("1,2", 0x111111, 0x222222);
    EXPECT_EQ(parsed.values[0], 1u);
    EXPECT_EQ(parsed.values[1], 2u);
    EXPECT_EQ(parsed.values[2], 0x111111u);
    EXPECT_EQ(parsed.Text(kPositive), 0x008000u);
    EXPECT_EQ(parsed.Text(kNegative), 0x0000FEu);
    EXPECT_EQ(parsed.Back(kNegative), 0xFBFFFFu);
    const std::string text = FormatColors(parsed);
    EXPECT_EQ(std::count(text.begin(), text.end(), ','), 21);
    EXPECT_NE(text.back(), ',');
    EXPECT_EQ(ParseColors(text, 0, 0).values, parsed.values) << "round trip";
    EXPECT_EQ(ParseColors("5,,7", 0, 0).values[1], 0xFFFFFFu) << "an empty field keeps the fallback";
}

TEST(StockSorterModel, TotalsTextsAndHeights)
{
    EXPECT_EQ(MoneyTotalText(TotalsCellNumber("1,250.50") + TotalsCellNumber("-300"), 2), "$950.50");
    EXPECT_EQ(MoneyTotalText(0, 2), "$0");
    EXPECT_EQ(QuantityTotalText(-12500), "-12,500");
    EXPECT_DOUBLE_EQ(TotalsCellNumber("$1,000.25"), 1000.25);
    EXPECT_EQ(TotalsCellNumber("Totals: "), 0);

    EXPECT_EQ(RowHeights(12).normal, 22);
    EXPECT_EQ(RowHeights(-12).narrow, 18);
    EXPECT_EQ(RowHeights(0).normal, 0) << "no font: heights unchanged";
    EXPECT_EQ(TotalsGridHeight(-13, true), 26);
    EXPECT_EQ(TotalsGridHeight(0, true), 2);
    EXPECT_EQ(TotalsGridHeight(-13, false), 0);
}

TEST(StockSorterModel, VolumeGrowsIn64BitsAndHoldsAtItsLimit)
{
    CStockSorterListItem item("IBM", 1);
    item.volume = 4294967000LL;
    item.AddVolume(INT_MAX);
    EXPECT_EQ(item.volume, 4294967295LL);
    item.AddVolume(100);
    EXPECT_EQ(item.volume, 4294967295LL);
    item.volume = 5;
    item.AddVolume(-100);
    EXPECT_EQ(item.volume, 0);
}

}  // namespace
}  // namespace stocksorter
