// The Price Alerts window's colour settings, texts, sort and cover-order rules.

#include <gtest/gtest.h>

#include "windows/alerts/model/AlertColors.h"
#include "windows/alerts/model/PriceAlertText.h"
#include "windows/alerts/model/TrailingStopText.h"

namespace {

TEST(PriceAlertColors, TwelveValuesGiveSixteenWithTheCoverFallbacks)
{
    ALERT_COLORS c;
    // The result counts the values found in the text, not the colours filled in. The last two
    // arguments are the fallback selection colours, unused here because all twelve values are
    // given.
    const int read = ParseAlertColors("1,2,3,4,5,6,7,8,9,10,11,12", kPriceAlertColorValues, c, 100, 200);
    EXPECT_EQ(read, 12);
    // Values 13 and 15 repeat the 9th and 11th, while 14 and 16 are fixed colours: 65535 is
    // 0x00FFFF and 16760832 is 0xFFC000.
    EXPECT_EQ(FormatAlertColors(c, kPriceAlertColorValues), "1,2,3,4,5,6,7,8,9,10,11,12,9,65535,11,16760832");
    ALERT_COLORS all;
    // Sixteen values written and read back need no fallback, so passing 0 and 0 must change
    // nothing.
    EXPECT_EQ(ParseAlertColors(FormatAlertColors(c, kPriceAlertColorValues), kPriceAlertColorValues, all, 0, 0), 16);
    EXPECT_EQ(FormatAlertColors(all, kPriceAlertColorValues), FormatAlertColors(c, kPriceAlertColorValues));
}

TEST(PriceAlertColors, MissingValuesTakeTheirFallbacks)
{
    ALERT_COLORS c;
    EXPECT_EQ(ParseAlertColors("7,8", kPriceAlertColorValues, c, 100, 200), 2);
    EXPECT_EQ(c.text, 7u);
    EXPECT_EQ(c.back, 8u);
    // The selection colours come from the caller's 100 and 200; the other missing ones have fixed
    // fallbacks.
    EXPECT_EQ(c.selText, 100u);
    EXPECT_EQ(c.selBack, 200u);
    EXPECT_EQ(c.downText, 0x0000FFu) << "the fallback puts the strong colour on the text";
    EXPECT_EQ(c.downBack, 0xFEFFFFu);
    EXPECT_EQ(c.upText, 0x008000u);
    EXPECT_EQ(c.coverAttachedText, 0x010000u);
    EXPECT_EQ(c.coverSentBack, 0xFFC000u);
    // The construction defaults are the other way round, with near-white and near-black texts.
    const ALERT_COLORS defaults;
    EXPECT_EQ(defaults.downText, 0xFEFFFFu);
    EXPECT_EQ(defaults.downBack, 0x0000FFu);
    EXPECT_EQ(defaults.attachedText, 0x010000u);
}

TEST(PriceAlertText, PricesSortAndCoverOrders)
{
    // Zero is shown as a bare "0", without the decimals.
    EXPECT_EQ(AlertPriceText(0, 2), "0");
    EXPECT_EQ(AlertPriceText(1250.5f, 2), "1,250.50");
    // Held as 512.4699... and 4567.8901...: the cells show the cent that was typed.
    EXPECT_EQ(AlertPriceText(512.47f, 2), "512.47");
    EXPECT_EQ(TrailingPriceText(512.47f, 2), "512.47");
    EXPECT_EQ(TrailingPriceText(4567.89f, 2), "4,567.89");
    EXPECT_FLOAT_EQ(ReadAlertPrice("1,250.50"), 1250.5f);
    EXPECT_EQ(ReadAlertPrice(""), 0.0f);
    // Column 1 compares as numbers, 980 below 1250. Column 0 compares the same texts by bytes,
    // where '9' sorts after '1'.
    EXPECT_LT(ComparePriceAlertTexts(1, "980.00", "1,250.00"), 0);
    EXPECT_GT(ComparePriceAlertTexts(0, "980.00", "1,250.00"), 0) << "symbols compare byte-wise";
    EXPECT_EQ(ComparePriceAlertTexts(2, "10", "10.00"), 0);

    EXPECT_EQ(CoverOrderSide(10, 0), 2);
    // A second level above zero decides for side 1, even when the first is set too.
    EXPECT_EQ(CoverOrderSide(10, 12), 1);
    EXPECT_EQ(CoverOrderSide(0, 12), 1);
    CMsgOrder buy;
    buy.side = 1;
    buy.orderType = 2;
    // Side 1 is priced from the second level plus the offset, 12 + 0.05; side 2 from the first
    // level minus it, 10 - 0.05.
    PriceCoverOrder(buy, 10, 12, 0.05f);
    EXPECT_FLOAT_EQ(buy.price, 12.05f);
    CMsgOrder sell;
    sell.side = 2;
    sell.orderType = 3;
    // Type 3 puts the result in the stop price and leaves the limit price at zero.
    PriceCoverOrder(sell, 10, 0, 0.05f);
    EXPECT_FLOAT_EQ(sell.stopPrice, 9.95f);
    EXPECT_EQ(sell.price, 0.0f);
    CMsgOrder market;
    market.side = 1;
    market.orderType = 1;
    PriceCoverOrder(market, 10, 12, 0.05f);
    EXPECT_EQ(market.price, 0.0f);

    CMsgOrder limit;
    limit.orderType = 2;
    limit.price = 20.0f;
    // The return value tells which price moved: 1 for the limit, 2 for the stop, 0 for none.
    EXPECT_EQ(FollowMovedLevel(limit, 0.5f), 1);
    EXPECT_FLOAT_EQ(limit.price, 20.5f);
    CMsgOrder stop;
    stop.orderType = 3;
    stop.stopPrice = 20.0f;
    EXPECT_EQ(FollowMovedLevel(stop, -0.25f), 2);
    EXPECT_FLOAT_EQ(stop.stopPrice, 19.75f);
    CMsgOrder mkt;
    mkt.orderType = 1;
    EXPECT_EQ(FollowMovedLevel(mkt, 1.0f), 0);
}

}  // namespace
