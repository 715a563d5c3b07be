// Cell texts and colour tones of the basket rows, by column rule.

#include <gtest/gtest.h>

#include "windows/baskets/model/BasketCellText.h"
#include "windows/baskets/model/BasketColumns.h"

using namespace basket;

TEST(BasketCellText, TextsByColumnRule)
{
    EXPECT_EQ(PriceText(0, 2), "0");
    EXPECT_EQ(PriceText(10.02, 2), "10.02");
    EXPECT_EQ(PriceText(1234.5, 2), "1,234.50");
    EXPECT_EQ(CountText(0), "0");
    EXPECT_EQ(CountText(-1234567), "-1,234,567");
    // Size and Reserve: regrouped above 999 only, and only when typed without commas.
    EXPECT_EQ(RegroupSizeText("1500"), "1,500");
    EXPECT_EQ(RegroupSizeText("999"), "999");
    EXPECT_EQ(RegroupSizeText("1,500"), "1,500");
    EXPECT_EQ(ReadCount("12,300"), 12300);
    // Price Adjust: tiny magnitudes are 0.
    EXPECT_EQ(AdjustText(0.00009, 2), "0");
    EXPECT_EQ(AdjustText(-0.00009, 2), "0");
    EXPECT_EQ(AdjustText(-0.05, 2), "-0.05");
    EXPECT_EQ(LastVolText(2500), "25");
    EXPECT_EQ(LastVolText(99), "0");
    EXPECT_EQ(PercentImbalanceText(500, 0), "0");
    EXPECT_EQ(PercentImbalanceText(-250, 1000), "-25.00");
}

TEST(BasketCellText, LastAgainstTheQuote)
{
    struct Case {
        float last, bid, ask;
        CellTone tone;
    } cases[] = {
        {10.00f, 10.00f, 10.02f, CellTone::Down},   // at the bid
        {9.99f, 10.00f, 10.02f, CellTone::Down},
        {10.02f, 10.00f, 10.02f, CellTone::Up},     // at the ask
        {10.03f, 10.00f, 10.02f, CellTone::Up},
        {10.01f, 10.00f, 10.02f, CellTone::Normal},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LastTone(c.last, c.bid, c.ask), c.tone) << c.last;
    EXPECT_EQ(SideTone("BUY"), CellTone::Up);
    EXPECT_EQ(SideTone("COVER"), CellTone::Up);
    EXPECT_EQ(SideTone("SELL"), CellTone::Down);
    EXPECT_EQ(SideTone("buy"), CellTone::Down);
    EXPECT_EQ(SignTone(0), CellTone::Normal);
    EXPECT_EQ(SignTone(-1), CellTone::Down);
}

TEST(BasketCellText, TradesFromPrimaryExchanges)
{
    // Primary-only off: only ADF prints are ignored.
    EXPECT_FALSE(TakesTrade(false, true, "ADF"));
    EXPECT_TRUE(TakesTrade(false, true, "ARCA"));
    // On: listed symbols take NYS and AMX only; NASDAQ symbols every print.
    EXPECT_TRUE(TakesTrade(true, true, "NYS"));
    EXPECT_TRUE(TakesTrade(true, true, "AMX"));
    EXPECT_FALSE(TakesTrade(true, true, "ADF"));
    EXPECT_TRUE(TakesTrade(true, false, "ADF"));
}

TEST(BasketColumns, TableByIdAndAlignment)
{
    EXPECT_STREQ(ColumnName(kColSymbol), "Symbol");
    EXPECT_STREQ(ColumnName(kColLastVol), "LastVol");
    EXPECT_STREQ(ColumnName(kColNyseImbalance), "NYSE Imbalance");
    EXPECT_STREQ(ColumnName(kColPctNyseImb), "% NYSE Imb");
    EXPECT_STREQ(ColumnName(kColumnCount), "");
    EXPECT_FALSE(IsRightAligned(kColExchange));
    EXPECT_FALSE(IsRightAligned(kColBorrowability));
    EXPECT_TRUE(IsRightAligned(kColSize));
}
