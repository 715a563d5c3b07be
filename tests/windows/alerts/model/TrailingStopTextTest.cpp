// The rows of the Trailing Stops window in its settings' string list, its colours text and its sort.

#include <gtest/gtest.h>

#include "windows/alerts/model/AlertColors.h"
#include "windows/alerts/model/TrailingStopText.h"

namespace {

// Checks the strings that Trailing Stops rows and colours are saved as, and how two cell texts
// compare for sorting. Rows and colours are parsed and written in both directions, so the two
// sides must agree on field order and number format.
TEST(TrailingStopText, SavedRowsReadFiveStringsAGroupAndAnEmptyStringEndsOne)
{
    std::vector<std::string> symbols;
    const std::vector<TRAILING_ROW_TEXT> rows =
        ParseTrailingRows({"IBM", "", "MSFT", "0.25", "0", "1", "0", "DELL", "1"}, symbols);
    // IBM is cut short by the empty string and DELL by the end of the list, so neither becomes a
    // row, yet both names still reach symbols.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].symbol, "MSFT");
    EXPECT_FLOAT_EQ(rows[0].trail, 0.25f);
    EXPECT_EQ(rows[0].trigger, 0);
    EXPECT_EQ(rows[0].follow, 1);
    EXPECT_FALSE(rows[0].autoReset);
    EXPECT_EQ(symbols, (std::vector<std::string>{"IBM", "MSFT", "DELL"}));

    // Written back: the trail without thousands separators, read back as a plain number.
    STRING_LIST list;
    AppendTrailingRow(list, {"BRK", 1250.5f, 2, 1, true}, 2);
    EXPECT_EQ(list, (STRING_LIST{"BRK", "1250.50", "2", "1", "1"}));
    symbols.clear();
    const std::vector<TRAILING_ROW_TEXT> again = ParseTrailingRows(list, symbols);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_FLOAT_EQ(again[0].trail, 1250.5f);
    EXPECT_TRUE(again[0].autoReset);
}

TEST(TrailingStopText, SortReadsNumbersWithoutSeparatorsAndTextColumnsAsText)
{
    // As text "1,250.00" would sort before "980.00", since 1 comes before 9; read as a number it
    // is the larger.
    EXPECT_EQ(CompareTrailingStopTexts(5, "1,250.00", "980.00"), 1);
    EXPECT_EQ(CompareTrailingStopTexts(4, "-0.10", "0.05"), -1);
    EXPECT_EQ(CompareTrailingStopTexts(2, "20.00", "20.00"), 0);
    EXPECT_EQ(CompareTrailingStopTexts(0, "IBM", "AAPL"), 1);
    EXPECT_EQ(CompareTrailingStopTexts(9, "ARCA", "INET"), -1);
    EXPECT_EQ(CompareTrailingStopTexts(11, "DAY", "IOC"), -1);
}

TEST(TrailingStopText, ColoursTakeTheirFallbacksAndRoundTrip)
{
    ALERT_COLORS c;
    // Three values are read. The others take fallbacks: selBack gets the last argument, and the
    // up, down and sent colours have their own.
    EXPECT_EQ(ParseAlertColors("1,2,3", kTrailingStopColorValues, c, 0x111111, 0x222222), 3);
    EXPECT_EQ(c.text, 1u);
    EXPECT_EQ(c.selBack, 0x222222u);
    EXPECT_EQ(c.downText, 0x0000FFu);
    EXPECT_EQ(c.downBack, 0xFEFFFFu);
    EXPECT_EQ(c.upText, 0x008000u);
    EXPECT_EQ(c.sentBack, 0xFFC000u);
    const std::string text = FormatAlertColors(ALERT_COLORS{}, kTrailingStopColorValues);
    // Values are written in decimal, so the 0xFEFFFF above appears as 16711679.
    EXPECT_EQ(text, "0,16777215,0,0,16711679,255,16646143,32768,65536,65535,16580607,16760832");
    ALERT_COLORS back;
    EXPECT_EQ(ParseAlertColors(text, kTrailingStopColorValues, back, 5, 5), 12);
    EXPECT_EQ(FormatAlertColors(back, kTrailingStopColorValues), text);
}

}  // namespace
