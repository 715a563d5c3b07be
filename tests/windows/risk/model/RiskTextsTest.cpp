// Cell texts, account classes, times and the cell order of the risk monitor.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "windows/risk/model/RiskTexts.h"

TEST(RiskTexts, FigureTextsRoundMoneyAndRatios)
{
    // The column number chooses the format. Money is rounded to whole units with losses in
    // brackets, and the sign is decided after rounding: -0.7 gives "($1)" but -0.4 gives "$0".
    // Column 38 cuts instead of rounding, so 0.456 shows as "0.45".
    struct Case {
        int column;
        double value;
        const char* text;
    } cases[] = {
        {14, 1234.4, "$1,234"},   {14, 1234.5, "$1,235"},   {8, -1234.6, "($1,235)"},
        {8, -0.7, "($1)"},        {8, -0.4, "$0"},          {9, 105.995f, "$106"},          {11, 1500, "1,500"},      {11, -2500, "-2,500"},
        {34, 0, "0"},             {34, 0.5, "0.50"},        {35, 1.0, "1.00"},
        {37, -1.2, "-1.20"},      {38, 0.456, "0.45"},
        // Beyond 32 bits the value is kept, not wrapped.
        {6, 3000000000.0, "$3,000,000,000"},   {7, 5000000000.0, "$5,000,000,000"},
        {29, -3000000000.0, "($3,000,000,000)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RiskFigureText(c.column, c.value), c.text) << c.column << " " << c.value;
    EXPECT_EQ(RiskMoneyText("+12"), "$12");
}

// Partners accounts need a letter or digit right after "STP", and brokerage ones are three digits
// or "SB" with digits behind it. Case does not matter, and a prefix further inside the text does
// not count.
TEST(RiskTexts, AccountClassesAndGroupFilter)
{
    for (const char* yes : {"STP1", "stp9", "STPA"})
        EXPECT_TRUE(IsPartnersAccount(yes)) << yes;
    for (const char* no : {"STP", "STP-1", "XSTP1", ""})
        EXPECT_FALSE(IsPartnersAccount(no)) << no;
    for (const char* yes : {"598", "155", "SB7", "sb70"})
        EXPECT_TRUE(IsBrokerageAccount(yes)) << yes;
    for (const char* no : {"5980", "SB", "SBX", "59"})
        EXPECT_FALSE(IsBrokerageAccount(no)) << no;

    // Filter 3 is the union of 1 and 2, and 4 takes a named account that is in neither. An empty
    // account matches none of them, so it is not a customer either.
    struct Case {
        const char* account;
        bool groups[5];  // matches for filter 0..4 (0 is never asked)
    } cases[] = {
        {"STP1", {false, true, false, true, false}},
        {"SB7", {false, false, true, true, false}},
        {"ZED", {false, false, false, false, true}},
        {"", {false, false, false, false, false}},
    };
    for (const Case& c : cases)
        for (int g = 1; g <= 4; ++g)
            EXPECT_EQ(MatchesGroupFilter(c.account, g), c.groups[g]) << c.account << " group " << g;

    EXPECT_EQ(TraderGroupOfText("sarnova trading & sarnova brokerage"), 3);
    EXPECT_EQ(TraderGroupOfText("Customers"), 4);
    EXPECT_EQ(TraderGroupOfText("All"), 0);
}

TEST(RiskTexts, StatusTypeCountAndTimeTexts)
{
    EXPECT_EQ(GetStatusText(3), "Closed");
    EXPECT_EQ(GetStatusText(2), "Enable");
    // An unknown status gives an empty text.
    EXPECT_EQ(GetStatusText(7), "");
    EXPECT_EQ(GetHouseReqTypeText('C'), "Concen.");
    EXPECT_EQ(GetHouseReqTypeText(0), "");
    EXPECT_EQ(RiskCountText(1, false), "1 Trader");
    EXPECT_EQ(RiskCountText(0, false), "0 Traders");
    EXPECT_EQ(RiskCountText(3, true), "3 Branches");
    EXPECT_EQ(RiskCountText(1, true), "1 Branch");

    const char* saved = std::getenv("TZ");
    // Copied before setenv runs, because the pointer from getenv may no longer be valid once the
    // environment changes.
    const std::string old = saved ? saved : "";
    setenv("TZ", "UTC", 1);
    // Makes the time functions pick up the new zone. The expected texts hold in UTC; elsewhere
    // 86400 would not be midnight.
    tzset();
    EXPECT_EQ(FormatTimeOfDay(0), "");
    EXPECT_EQ(FormatTimeOfDay(86400), "") << "local midnight";
    EXPECT_EQ(FormatTimeOfDay(13 * 3600 + 5 * 60 + 9), "1:05:09 PM");
    EXPECT_EQ(FormatTimeOfDay(9 * 3600 + 5 * 60), "9:05:00 AM");
    EXPECT_EQ(FormatTimeOfDay(23 * 3600 + 30 * 60), "11:30:00 PM");
    // Noon is 12 PM, so the hour must not come out as 0 from a modulo by 12.
    EXPECT_EQ(FormatTimeOfDay(12 * 3600), "12:00:00 PM");
    if (saved)
        setenv("TZ", old.c_str(), 1);
    else
        unsetenv("TZ");
    // Puts the restored zone into effect for the tests that run after this one in the same
    // process.
    tzset();
}

TEST(RiskTexts, CellOrderKeepsEmptyCellsLast)
{
    // The grid negates the answer for a descending sort; sort a column both ways as the grid does.
    auto sorted = [](int column, std::vector<std::string> texts, bool ascending) {
        std::stable_sort(texts.begin(), texts.end(), [&](const std::string& a, const std::string& b) {
            // The comparison is told the direction because the caller negates its answer when
            // descending. For an empty cell it has to answer the opposite way then, so that after
            // the negation the cell still ends up last.
            const int c = CompareRiskCellTexts(column, a, b, ascending);
            return (ascending ? c : -c) < 0;
        });
        return texts;
    };
    const std::vector<std::string> money = {"$100", "", "($1,200)", "($2,000)"};
    // Ordered by amount, with brackets read as a minus sign. As plain text, "$100" would come
    // before both losses.
    EXPECT_EQ(sorted(14, money, true), (std::vector<std::string>{"($2,000)", "($1,200)", "$100", ""}));
    EXPECT_EQ(sorted(14, money, false), (std::vector<std::string>{"$100", "($1,200)", "($2,000)", ""}));
    // Text columns compare bytes, case counting; the Trader ID column compares numbers.
    EXPECT_EQ(sorted(1, {"bob", "", "Bob", "al"}, true), (std::vector<std::string>{"Bob", "al", "bob", ""}));
    // As bytes, "10" and "100" would both come before "9".
    EXPECT_EQ(sorted(0, {"10", "9", "100"}, true), (std::vector<std::string>{"9", "10", "100"}));
    // Two empty cells must be equal, or a sort would be told that each belongs behind the other.
    EXPECT_EQ(CompareRiskCellTexts(14, "", "", true), 0);
    EXPECT_DOUBLE_EQ(RiskCellNumber("($1,200)"), -1200);
}
