// The trader view Positions page's keys, cell texts, colours and arithmetic.

#include <gtest/gtest.h>

#include "windows/blotters/model/PositionPageText.h"

namespace {

// A symbol longer than four characters is cut to three plus "~", so GOOGL becomes "GOO~" while
// MSFT stays whole. An underscore with nothing after it names the group; a number after it names
// one order in that group.
TEST(PositionPageText, KeysOfPositionsGroupsAndOrders)
{
    EXPECT_EQ(PositionGroupKey("MSFT"), "MSFT_");
    EXPECT_EQ(PositionGroupKey("GOOGL"), "GOO~_");
    EXPECT_EQ(PositionOrderKey("GOOGL", 123), "GOO~_123");
    EXPECT_EQ(PositionOrderKey("IBM", 7), "IBM_7");

    // "MSFT_" ends at the underscore, so it is a group key and not an order key. "_12" still
    // counts as an order key, but without a symbol its number reads as 0.
    const struct {
        const char* key;
        const char* stock;
        const char* group;
        bool order;
        int32_t number;
    } cases[] = {
        {"MSFT", "MSFT", "", false, 0},        {"MSFT_", "MSFT", "MSFT_", false, 0},
        {"MSFT_123", "MSFT", "MSFT_", true, 123}, {"GOO~_5", "GOO~", "GOO~_", true, 5},
        {"_12", "", "_", true, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PositionKeyStock(c.key), c.stock) << c.key;
        EXPECT_EQ(PositionKeyGroup(c.key), c.group) << c.key;
        EXPECT_EQ(IsPositionOrderKey(c.key), c.order) << c.key;
        EXPECT_EQ(PositionKeyOrderId(c.key), c.number) << c.key;
    }
}

// The route is shortened like a symbol, "Direct+" to "Dir~". An ORDERS row takes no route, and an
// empty route leaves no trailing underscore.
TEST(PositionPageText, SideTexts)
{
    EXPECT_EQ(PositionSideText("SELL", "ARCA"), "SELL_ARCA");
    EXPECT_EQ(PositionSideText("BUY", "Direct+"), "BUY_Dir~");
    EXPECT_EQ(PositionSideText("ORDERS", "ARCA"), "ORDERS");
    EXPECT_EQ(PositionSideText("SHORT", ""), "SHORT");
    // The name depends on the sign of the share count, not on its size.
    EXPECT_STREQ(PositionSideName(5), "Long");
    EXPECT_STREQ(PositionSideName(-1), "Short");
    EXPECT_STREQ(PositionSideName(0), "Closed");
}

TEST(PositionPageText, NumberTextsUseCommasPricesAreCutMoneyIsRounded)
{
    EXPECT_EQ(PositionIntText(1234567), "1,234,567");
    EXPECT_EQ(PositionIntText(0), "0");
    EXPECT_EQ(PositionIntText(-200), "-200");
    EXPECT_EQ(PositionPriceText(11.5, false), "11.50");
    EXPECT_EQ(PositionPriceText(11.5, true), "11.5000");   // every decimal the form gives
    EXPECT_EQ(PositionPriceText(1.239, false), "1.23");   // cut, not rounded
    EXPECT_EQ(PositionMoneyText(-1234.567), "-1,234.57");
    // Cutting as PositionPriceText does would give 10.08 here.
    EXPECT_EQ(PositionAverageText(10.085, false), "10.09");      // an average of fills: rounded
    // Reads a displayed cell back into a number: commas are dropped, and an empty cell or a word
    // such as "MKT" gives 0 instead of failing.
    EXPECT_EQ(PositionCellInt("1,200"), 1200);
    EXPECT_EQ(PositionCellInt("-200"), -200);
    EXPECT_EQ(PositionCellInt(""), 0);
    EXPECT_EQ(PositionCellInt("MKT"), 0);
}

TEST(PositionPageText, ValueAndTotalsColours)
{
    // MoneyColor ignores amounts below one whole dollar either way, so 0.75 and -0.99 are flat and
    // 1.0 is the first to colour. ValueColor takes the fraction into account, so the same 0.75 is
    // Long.
    EXPECT_EQ(MoneyColor(0.75), PositionColor::Flat);
    EXPECT_EQ(MoneyColor(-0.99), PositionColor::Flat);
    EXPECT_EQ(MoneyColor(1.0), PositionColor::Long);
    EXPECT_EQ(MoneyColor(-1.5), PositionColor::Short);
    EXPECT_EQ(ValueColor(0.75), PositionColor::Long);

    EXPECT_EQ(OrderRowColor("BUY"), PositionColor::Buy);
    EXPECT_EQ(OrderRowColor("COVER"), PositionColor::Buy);
    EXPECT_EQ(OrderRowColor("SELL"), PositionColor::Sell);
    EXPECT_EQ(OrderRowColor("SHORT"), PositionColor::PosShortOrder);
    EXPECT_EQ(OrderRowColor("ORDERS"), PositionColor::Flat);
    EXPECT_EQ(OrderRowColor("EXEMPT"), PositionColor::None);

    // The flag tells the buy total from the sell total: a non-zero "200" is Long with true and
    // Short with false. A negative text is Short even on the buy side.
    EXPECT_EQ(TotalsColor("0", true), PositionColor::Flat);
    EXPECT_EQ(TotalsColor("1,200", true), PositionColor::Long);
    EXPECT_EQ(TotalsColor("200", false), PositionColor::Short);
    EXPECT_EQ(TotalsColor("-200", true), PositionColor::Short);
    // Zeros in any spelling are flat, a sign only counts with a digit that is not 0, and texts that are
    // not plain decimals read as their leading number does.
    const struct {
        const char* text;
        PositionColor buy;
    } totals[] = {
        {"-0.00", PositionColor::Flat},  {"0.0000", PositionColor::Flat}, {"", PositionColor::Flat},
        {"-", PositionColor::Flat},      {"-0.01", PositionColor::Short}, {"0.0001", PositionColor::Long},
        {"12.50", PositionColor::Long},  {"1,2.3,4", PositionColor::Long}, {"abc", PositionColor::Flat},
        {"-1e3", PositionColor::Short},  {" 5", PositionColor::Long},     {"1.2.3", PositionColor::Long},
    };
    for (const auto& c : totals)
        EXPECT_EQ(TotalsColor(c.text, true), c.buy) << '"' << c.text << '"';
}

// Without a received text the delta is open P&L divided by the size without its sign, so 100 on
// short 500 gives 0.20. For options each contract counts as 100 shares: 150 / (10 * 100) = 0.15.
TEST(PositionPageText, PriceDelta)
{
    const struct {
        const char* received;
        double openPnl;
        int32_t shares;
        bool option;
        bool four;
        const char* text;
        // True where a tiny negative rounds away: -0.5 / 100,000 = -0.000005 has no digit left at
        // two or four decimals, so neither a minus sign nor a loss colour may remain.
        bool flat;
    } cases[] = {
        {"", 250, 1000, false, false, "0.25", false},    // long 1,000 with open P&L 250
        {"", 100, -500, false, false, "0.20", false},    // short 500
        {"", 150, 10, true, false, "0.15", false},       // 10 option contracts
        {"", 0, 100, false, false, "0", false},
        {"", -0.5, 100000, false, false, "0", true},     // "-0.00" reads "0" in Flat colours
        {"", -0.5, 100000, false, true, "0", true},      // "-0.0000" likewise
        {"", 50, 0, false, false, "0", false},           // open only through MOC shares: no division
        {"1.25", 999, 1, false, false, "1.25", false},   // the received text as it is
    };
    for (const auto& c : cases) {
        const PRICE_DELTA d = PositionPriceDelta(c.received, c.openPnl, c.shares, c.option, c.four);
        EXPECT_EQ(d.text, c.text) << c.received << " " << c.openPnl << " " << c.shares;
        EXPECT_EQ(d.flat, c.flat) << c.openPnl << " " << c.shares;
    }
    // The number comes from the received text as well; 999 / 1 is not used.
    EXPECT_DOUBLE_EQ(PositionPriceDelta("1.25", 999, 1, false, false).value, 1.25);
}

// The arguments are the shares and average held so far, then the shares and price added. The
// second step weighs them: (100 * 10 + 300 * 12) / 400 = 11.5.
TEST(PositionPageText, AveragesKeepTheStoredPriceWithoutShares)
{
    float average = PositionAverage(0, 0, 100, 10.0f);
    EXPECT_FLOAT_EQ(average, 10.0f);
    average = PositionAverage(100, average, 300, 12.0f);
    EXPECT_FLOAT_EQ(average, 11.5f);
    EXPECT_FLOAT_EQ(PositionAverage(0, 7.25f, 0, 9.0f), 7.25f);  // no division by zero shares
}

TEST(PositionPageText, MarketOnCloseSums)
{
    // The checks below count an order only when type is 1 and time in force is 99998; the other
    // two MSFT orders each break one of these.
    auto order = [](const char* symbol, int32_t side, int32_t shares, int32_t type, int32_t tif) {
        CMsgOrder o;
        o.SetSymbol(std::string_view(symbol));
        o.side = side;
        o.quantity = shares;
        o.orderType = type;
        o.timeInForce = tif;
        return o;
    };
    const std::vector<CMsgOrder> orders = {
        order("MSFT", 1, 200, 1, 99998), order("MSFT", 2, 50, 1, 99998), order("MSFT", 3, 25, 1, 99998),
        order("MSFT", 1, 500, 2, 99998),  // a limit order is no MOC
        order("MSFT", 1, 500, 1, 99999),  // a DAY market order neither
        order("IBM", 4, 10, 1, 99998),
    };
    const auto moc = PositionMocMap(orders);
    // Sides 1 and 4 add, sides 2 and 3 subtract: 200 - 50 - 25 = 125.
    EXPECT_EQ(moc.at("MSFT"), 125);
    EXPECT_EQ(moc.at("IBM"), 10);
    EXPECT_EQ(PositionMocShares(orders, "MSFT"), 125);
    // A symbol without such orders gives 0, so callers need not check for it first.
    EXPECT_EQ(PositionMocShares(orders, "GE"), 0);
}

}  // namespace
