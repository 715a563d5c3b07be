// The base price of a row, the adjustment (absolute and percent) and the price types.

#include <gtest/gtest.h>

#include "windows/baskets/model/BasketPricing.h"

using namespace basket;

TEST(BasketPricing, SourceOrderAndSideRule)
{
    PRICE_OPTIONS options;
    EXPECT_EQ(RowPriceSource(options), PriceSource::SideRule);
    // Without realTime the chosen sources are ignored. With it, Last is taken before Close, and
    // further down Open before Average.
    options.last = options.close = true;  // stored options may hold several
    EXPECT_EQ(RowPriceSource(options), PriceSource::SideRule) << "real-time prices off";
    options.realTime = true;
    EXPECT_EQ(RowPriceSource(options), PriceSource::Last) << "Last wins over Close";
    options.last = false;
    EXPECT_EQ(RowPriceSource(options), PriceSource::Close);
    options = {};
    options.realTime = options.open = options.average = true;
    EXPECT_EQ(RowPriceSource(options), PriceSource::Open);
    options = {};
    options.realTime = options.bidAsk = true;
    EXPECT_EQ(RowPriceSource(options), PriceSource::SideRule);

    // An ordinary BUY takes the ask and other sides the bid; passive swaps the two. Only the exact
    // text "BUY" counts as a buy, so passive "buy" gets the ask, 10.02, like a sell.
    struct Case {
        const char* side;
        bool passive;
        float price;
    } cases[] = {
        {"BUY", false, 10.02f}, {"SELL", false, 10.00f}, {"SHORT", false, 10.00f}, {"", false, 10.00f},
        {"BUY", true, 10.00f},  {"SELL", true, 10.02f},  {"SHORT", true, 10.02f},  {"buy", true, 10.02f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(SideRulePrice(c.side, 10.00f, 10.02f, c.passive), c.price) << c.side << c.passive;
}

TEST(BasketPricing, AdjustmentAndRoundUpToCent)
{
    // In percent, 1 adds 0.10 to 10.00, and 0.333 gives 10.0333, raised to 10.04. An absolute -15
    // would give -5 and stops at 0.
    EXPECT_FLOAT_EQ(ApplyAdjustment(10.00f, 1.0f, true), 10.10f);
    EXPECT_FLOAT_EQ(ApplyAdjustment(10.00f, 0.333f, true), 10.04f);
    EXPECT_FLOAT_EQ(ApplyAdjustment(10.00f, -15.0f, false), 0.0f);
    EXPECT_FLOAT_EQ(ApplyAdjustment(10.00f, 0.05f, false), 10.05f);
    // Zero leaves even a negative price alone.
    EXPECT_FLOAT_EQ(ApplyAdjustment(-1.0f, 0.0f, false), -1.0f);
    EXPECT_FLOAT_EQ(RoundUpToCent(10.0333f), 10.04f);
    // The float nearest 10.10 lies slightly above it, so a bare ceiling would give 10.11.
    EXPECT_FLOAT_EQ(RoundUpToCent(10.10f), 10.10f);
}

TEST(BasketPricing, PriceTypesAreExact)
{
    for (const char* type : {"Limit", "Hunt Limit", "Direct+"})
        EXPECT_TRUE(IsLimitType(type)) << type;
    EXPECT_FALSE(IsLimitType("limit"));
    EXPECT_FALSE(IsLimitType("Stop Limit"));
    EXPECT_TRUE(IsStopType("Stop Market"));
    EXPECT_FALSE(IsStopType("Stop Limit"));
    // Codes are those of the layout's type part, where 1 is Market and 3 Stop Market.
    EXPECT_TRUE(CodeTakesLimit(105));
    EXPECT_FALSE(CodeTakesLimit(1));
    EXPECT_TRUE(CodeTakesStop(3));
}
