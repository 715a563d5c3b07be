// The arithmetic of the index arbitrage window: fills into a leg, carry days, slippage, the Orders
// group's width, filters and sort keys, keys and texts.

#include <gtest/gtest.h>

#include "foundation/PriceText.h"
#include "protocol/OrderRecords.h"
#include "windows/indexarb/model/CIndexArbFilterSet.h"
#include "windows/indexarb/model/CIndexArbListItem.h"
#include "windows/indexarb/model/CNetExposureListItem.h"
#include "windows/indexarb/model/CWaveViewListItem.h"
#include "windows/indexarb/model/IndexArbKeys.h"
#include "windows/indexarb/model/IndexArbRules.h"

namespace {

// One fill and the leg's state after it. The position, average and realised amount are results,
// not starting values.
struct FillCase {
    const char* name;
    int side;
    int32_t shares;
    float price;
    int32_t position;
    float average;
    double realised;
};

TEST(IndexArbRules, FillsMoveTheLegFromLong100At10)
{
    // Selling 150 at 11 closes 100 shares for 100 x 1.00 = 100 and opens 50 short at 11. Buying
    // 100 at 12 averages to (1000 + 1200) / 200 = 11. A reduction realises 40 x 2 = 80 and keeps
    // the average at 10, while a flat leg resets it to 0.
    const FillCase cases[] = {
        {"sell through flat", 2, 150, 11.0f, -50, 11.0f, 100.0},
        {"buy more", 1, 100, 12.0f, 200, 11.0f, 0.0},
        {"sell flat at a loss", 2, 100, 9.0f, 0, 0.0f, -100.0},
        {"reduce only", 3, 40, 12.0f, 60, 10.0f, 80.0},
        {"short exempt is ignored", 5, 100, 9.0f, 100, 10.0f, 0.0},
    };
    for (const FillCase& c : cases) {
        CNetExposureListItem item("B", "IBM");
        ASSERT_TRUE(ApplyFillToPosition(item, 1, 100, 10.0f));
        // The return value tells whether the fill was applied. For side 5 it is false, and
        // position, average and realised amount must stay as they were.
        EXPECT_EQ(ApplyFillToPosition(item, c.side, c.shares, c.price), c.side != 5) << c.name;
        EXPECT_EQ(item.m_nStockPosition, c.position) << c.name;
        EXPECT_FLOAT_EQ(item.m_fAvgCost, c.average) << c.name;
        EXPECT_DOUBLE_EQ(item.m_dRealizedPL, c.realised) << c.name;
    }
    CNetExposureListItem index("B", "SPX");
    // The flag has to be set before the fills, as they read it. An ordinary leg would realise 100
    // x 2 = 200 on this round trip.
    index.m_bIndexRow = 1;
    ApplyFillToPosition(index, 1, 100, 10.0f);
    ApplyFillToPosition(index, 2, 100, 12.0f);
    EXPECT_EQ(index.m_dRealizedPL, 0.0) << "the index leg never realises";
}

// Round trips whose float prices differ from their decimals by more than a cent over the shares: the leg
// realises the decimal difference, to the cent, and marks what stays open the same way.
TEST(IndexArbRules, ALegRealisesTheDecimalDifferenceOfItsPrices)
{
    // Floats near 439 lie about 0.00003 apart, so over 1000 shares the rounding of a single price
    // can shift the result by more than a cent. The last row shows that a half cent rounds away
    // from zero for losses as well.
    const struct {
        float buy, sell;
        int32_t shares;
        const char* realised;
    } trips[] = {
        {100.00f, 100.60f, 100, "60.00"},
        {50.00f, 50.45f, 100, "45.00"},
        {439.58f, 439.25f, 1000, "-330.00"},
        {20.00f, 20.005f, 199, "1.00"},    // 0.995: a half cent rounds up
        {20.00f, 19.995f, 1, "-0.01"},     // -0.005
    };
    for (const auto& t : trips) {
        CNetExposureListItem leg("B", "IBM");
        ASSERT_TRUE(ApplyFillToPosition(leg, 1, t.shares, t.buy));
        // Marking the open leg at the coming sale price must give the same text as selling at it,
        // so this check has to run before the sell fill. Otherwise the amount would jump when the
        // leg closes.
        EXPECT_EQ(BoxMoneyB(OpenPL(leg, PriceValue(t.sell))), t.realised) << t.buy << " -> " << t.sell;
        ASSERT_TRUE(ApplyFillToPosition(leg, 2, t.shares, t.sell));
        EXPECT_EQ(BoxMoneyB(leg.m_dRealizedPL), t.realised) << t.buy << " -> " << t.sell;
        EXPECT_EQ(OpenPL(leg, PriceValue(t.sell)), 0.0);
    }
    // A position bought at two prices realises against their decimal average.
    CNetExposureListItem leg("B", "IBM");
    // The average is (300 x 10.01 + 700 x 10.02) / 1000 = 10.017, and 1000 x (10.05 - 10.017) =
    // 33.00. Rounding the average to whole cents would give 30.00 instead.
    ApplyFillToPosition(leg, 1, 300, 10.01f);
    ApplyFillToPosition(leg, 1, 700, 10.02f);
    ApplyFillToPosition(leg, 2, 1000, 10.05f);
    EXPECT_EQ(BoxMoneyB(leg.m_dRealizedPL), "33.00");
}

TEST(IndexArbRules, AWaveTakesItsSideFromTheFill)
{
    const struct {
        int side;
        int32_t position;
        // Sides 1 to 4 are taken as they are, whatever the position: side 3 with -100 stays 3.
        // With side 0 the position decides, 100 giving 1 and 0 giving 2.
        int wave;
    } cases[] = {{1, 0, 1}, {2, 500, 2}, {3, -100, 3}, {4, 0, 4}, {0, 100, 1}, {0, 0, 2}};
    for (const auto& c : cases) {
        CMsgExecution e;
        e.side = c.side;
        e.positionSize = c.position;
        EXPECT_EQ(WaveSideOf(e), c.wave) << c.side << " " << c.position;
    }
}

TEST(IndexArbRules, PositionsAtTheIntRangeHoldTheirSignAndPrice)
{
    // Sums beyond the int range are held at its end: INT32_MAX plus INT32_MAX stays INT32_MAX
    // instead of wrapping to a negative position. INT32_MIN plus INT32_MAX is -1, so that cover
    // leaves one share short and never reaches flat.
    struct Case {
        const char* name;
        int32_t position;   // at 10.0
        int side;
        int32_t shares;     // at 10.0
        int32_t after;
        double realised;
    } cases[] = {
        {"most long buys more", INT32_MAX, 1, INT32_MAX, INT32_MAX, 0.0},
        {"most short sells more", INT32_MIN, 2, 1, INT32_MIN, 0.0},
        {"most short covers one", INT32_MIN, 4, 1, INT32_MIN + 1, 0.0},
        {"most short covers through flat", INT32_MIN, 1, INT32_MAX, -1, 0.0},
        {"most long sells all", INT32_MAX, 3, INT32_MAX, 0, 0.0},
    };
    for (const Case& c : cases) {
        CNetExposureListItem item("B", "IBM");
        // The position is set directly because a single fill of at most INT32_MAX shares could not
        // reach INT32_MIN.
        item.m_nStockPosition = c.position;
        item.m_fAvgCost = 10.0f;
        ASSERT_TRUE(ApplyFillToPosition(item, c.side, c.shares, 10.0f)) << c.name;
        EXPECT_EQ(item.m_nStockPosition, c.after) << c.name;
        EXPECT_FLOAT_EQ(item.m_fAvgCost, c.after == 0 ? 0.0f : 10.0f) << c.name;
        // Fill price and average cost are both 10, so a nonzero amount here could only come from
        // overflow or a wrong sign.
        EXPECT_DOUBLE_EQ(item.m_dRealizedPL, c.realised) << c.name;
    }
    // The sum is formed in 64 bits. In 32 bits it would overflow before HeldShares could hold it
    // at the limit.
    EXPECT_EQ(HeldShares(int64_t{INT32_MAX} + 1), INT32_MAX);
    EXPECT_EQ(HeldShares(int64_t{INT32_MIN} - 1), INT32_MIN);
    EXPECT_EQ(HeldShares(-7), -7);
}

TEST(IndexArbRules, CarryDaysRoundAtHalfASecond)
{
    // Days are cut, not rounded to the nearest: 29 days and 23 hours count as 29. Only a gap below
    // half a second is closed, so 30 days less a quarter second gives 30, and the same holds on
    // the negative side.
    EXPECT_EQ(CarryDays(29 + 23.0 / 24), 29);
    EXPECT_EQ(CarryDays(30 - 0.25 / 86400), 30);
    EXPECT_EQ(CarryDays(0), 0);
    EXPECT_EQ(CarryDays(-1 + 0.25 / 86400), -1);
    EXPECT_DOUBLE_EQ(CarriedValue(1500, 0.036, 0, 1.5), 1000);
    // The year has 360 days: 1000 x (1 + 0.036 x 100 / 360) = 1010, where 365 days would give
    // about 1009.86. The ratio divides the value, as 1500 / 1.5 = 1000 above shows.
    EXPECT_DOUBLE_EQ(CarriedValue(1000, 0.036, 100, 1), 1010);
    EXPECT_EQ(CarriedValue(1000, 0, 0, 0), 0) << "a ratio of 0 gives no value, not infinity";
}

TEST(IndexArbRules, SlippageIsACostAgainstTheRecordedPrice)
{
    // A positive result is a cost on either side: selling 0.05 below the recorded price and buying
    // 0.05 above it both give 100 x 0.05 = 5. The tolerance allows for float prices.
    EXPECT_NEAR(FillSlippage(2, 100, 10.00f, 10.05f), 5.0f, 1e-3);
    EXPECT_NEAR(FillSlippage(1, 100, 10.05f, 10.00f), 5.0f, 1e-3);
    EXPECT_EQ(FillSlippage(2, 100, 10.00f, -1.0f), 0.0f) << "nothing recorded: the fill price is the reference";
    EXPECT_EQ(FillSlippage(1, 0, 10.05f, 10.00f), 0.0f);
    INDEX_ARB_SETTINGS settings;
    EXPECT_EQ(SlippageSource(settings, 4), "ASK");
    EXPECT_EQ(SlippageSource(settings, 5), "BID");
    EXPECT_EQ(SlippageSource(settings, 7), "NONE");
    EXPECT_EQ(MarkMode("bid"), 0);
    EXPECT_EQ(MarkMode("Ask"), 1);
    EXPECT_EQ(MarkMode("LAST"), 2);
}

TEST(IndexArbRules, WidePanelGrowsAndShrinksBack)
{
    EXPECT_EQ(WidePanelWidth(120, true), 186);
    // Shrinking is the exact inverse of growing, so repeated switching does not let the panel
    // creep.
    EXPECT_EQ(WidePanelWidth(186, false), 120);
    EXPECT_EQ(Percent(1, 3), 33.33);
    EXPECT_EQ(Percent(2, 3), 66.67);
    EXPECT_EQ(Percent(5, 0), 0);
    EXPECT_EQ(BoxMoney(1234.567), "1,234.57") << "money is rounded, not cut";
    EXPECT_EQ(BoxMoneyB(59.99999), "60.00");
    EXPECT_EQ(BoxOneDecimal(12.34), "12.3");
    // Zero prints as a bare "0", without the two decimals other amounts get.
    EXPECT_EQ(BoxMoney(0), "0");
}

TEST(IndexArbRules, FiltersReplaceInPlaceAndJoinByAnd)
{
    CIndexArbFilterSet filters;
    CIndexArbListItem item;
    item.m_strBasketId = "ABC";
    item.m_nSide = 2;
    // The filter set knows nothing of the item. It asks this callback for a column's text, and
    // known tells it whether the column exists.
    const auto text = [&item](const std::string& column, bool& known) { return item.GetColumnText(column, known); };
    EXPECT_TRUE(filters.Matches(text)) << "no filter shows every item";
    filters.SetFilter("Basket_ID", "ABC");
    filters.SetFilter("Order_Side", "BUY");
    EXPECT_FALSE(filters.Matches(text));
    filters.SetFilter("Order_Side", "SELL");
    // Setting Order_Side again replaced BUY, so the count stays at 2. Were both kept and joined by
    // And, no item could match.
    EXPECT_EQ(filters.Count(), 2u);
    EXPECT_TRUE(filters.Matches(text));
    filters.SetFilter("Basket_ID", "abc");
    EXPECT_FALSE(filters.Matches(text)) << "case counts";
    // Cleared by hand, so that the check after the next call can only be met by RemoveFilter
    // itself.
    filters.m_bFilterChanged = false;
    EXPECT_FALSE(filters.RemoveFilter("Wave_ID"));
    EXPECT_TRUE(filters.m_bFilterChanged) << "a removal of nothing still asks for a rebuild";
    EXPECT_TRUE(filters.RemoveFilter("Basket_ID"));
    std::string value;
    EXPECT_FALSE(filters.GetFilter("Basket_ID", value));
    filters.SetFilter("No_Such_Column", "");
    // The remaining SELL filter still fits the item, so the unknown column alone causes the
    // mismatch.
    EXPECT_FALSE(filters.Matches(text)) << "an unknown column never matches";

    // Sort positions are filled from 0 upwards, and four is the limit.
    for (short i = 0; i < 4; ++i)
        EXPECT_TRUE(filters.AddSortColumn(i, "k" + std::to_string(i)));
    EXPECT_FALSE(filters.AddSortColumn(4, "fifth"));
    EXPECT_TRUE(filters.RemoveSortColumn(3));
    // After position 3 was removed there is room again, but only at the next free position.
    // Position 1 is taken, so the call is refused and the existing keys stay.
    EXPECT_FALSE(filters.AddSortColumn(1, "out of order"));
    EXPECT_TRUE(filters.GetSortColumn(2, value));
    EXPECT_EQ(value, "k2");
}

TEST(IndexArbRules, KeysAndTexts)
{
    EXPECT_EQ(DoneKey("abc", "ibm", 3), "ABC!IBM!SHORT");
    // An unknown side still yields a key, whose last part "ERR!" brings its own exclamation mark.
    EXPECT_EQ(DoneKey("abc", "ibm", 9), "ABC!IBM!ERR!");
    EXPECT_EQ(NetExposureKey("abc", "ibm"), "ABC!IBM");
    EXPECT_EQ(WaveKey("abc", "103000123b"), "ABC!103000123B");
    CWaveViewListItem wave("ABC", "103000123B-7");
    bool known = false;
    EXPECT_EQ(wave.GetColumnText("Wave_ID", known), "103000123B");
    // The column shows the id without its suffix, while the filter text keeps it whole. Filtering
    // on the column text would merge waves that differ only in the suffix.
    EXPECT_EQ(wave.GetFilterText("Wave_ID", known), "103000123B-7");
    EXPECT_EQ(wave.GetColumnText("Order_Side", known), "BUY");
    // The side is read from the letter after the nine digits. A lower-case h there is no side, and
    // "short" has only five characters, so it has no such letter.
    EXPECT_EQ(WaveSideText("103000123h"), "ERROR");
    EXPECT_EQ(WaveSideText("short"), "ERROR");
}

TEST(IndexArbRules, WaveRecordsOfALegAverageAndMark)
{
    CNetExposureListItem item("B", "IBM");
    EXPECT_EQ(item.AddFill("W", 100, 10.00, 0, 1), 0.0);
    // AddFill returns the change in the wave's profit, not its total. The average becomes (1000 +
    // 3120) / 400 = 10.30, and all 400 shares are marked at 10.50: 400 x 0.20 = 80, up from 0. The
    // short leg gives the same amount with the sign turned.
    const double change = item.AddFill("W", 300, 10.40, 10.50, 1);
    EXPECT_NEAR(item.m_mapWaves["W"]->dAvgPrice, 10.30, 1e-9);
    EXPECT_EQ(item.m_mapWaves["W"]->nShares, 400);
    EXPECT_NEAR(change, 80.0, 1e-6);
    CNetExposureListItem shortLeg("B", "IBM");
    shortLeg.AddFill("W", 100, 10.00, 0, 3);
    EXPECT_NEAR(shortLeg.AddFill("W", 300, 10.40, 10.50, 3), -80.0, 1e-6);
    // Marking at the average takes the profit from 80 back to 0, so the change is -80.
    EXPECT_NEAR(item.UpdateRecord(*item.m_mapWaves["W"], 0, 0, 10.30, 0), -80.0, 1e-6);
    // A fill of no shares does not mark the wave again: 400 shares at 11 would otherwise report
    // 400 x 0.70 = 280.
    EXPECT_EQ(item.AddFill("W", 0, 10, 11, 1), 0.0);
}

}  // namespace
