// The rules of the pre-market indications and security status windows: status and halt texts with
// their colours, the shift of a row's current values into its previous ones, the Show NASDAQ / NYSE
// filter, the indication texts and the row order of the sorted columns.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "windows/common/model/GridCellOrder.h"
#include "windows/scanners/model/IndicationText.h"
#include "windows/scanners/model/ListingFilter.h"
#include "windows/scanners/model/ScannerRowKey.h"
#include "windows/scanners/model/SecurityStatusText.h"
#include "protocol/ScannerRecords.h"

namespace {

TEST(SecurityStatusRules, StatusAndHaltTextsWithTheirColours)
{
    struct Case {
        int32_t status, reason;
        const char* statusText;
        const char* reasonText;
        bool down;
    } cases[] = {
        {1, 1, "Opening Delay", "News dissemination", true},
        {2, 7, "Trading Halt", "News pending", true},
        {3, 10, "Resume", "Resume", false},
        {4, 13, "No open/no resume", "No open/No resume", false},
        {2, 4, "Trading Halt", "Due to related security - news dissemination", true},
        {3, 8, "Resume", "Due to related security - additional information", false},
        {1, 12, "Opening Delay", "Equipment changeover", true},
        {0, 0, "", "", false},   // two empty texts in the up colours
        {5, 14, "", "", false},
        {-1, -1, "", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetSecurityStatusText(c.status), c.statusText) << c.status;
        EXPECT_EQ(GetHaltReasonText(c.reason), c.reasonText) << c.reason;
        EXPECT_EQ(IsDownStatus(c.status), c.down) << c.status;
    }
}

TEST(SecurityStatusRules, TheNextMessageShiftsCurrentIntoPrevious)
{
    SECURITY_STATUS_CELLS first;
    first.currTime = "09:30:00";
    first.currStatus = GetSecurityStatusText(2);
    first.haltCondition = GetHaltReasonText(7);
    const SECURITY_STATUS_CELLS second = ShiftSecurityStatus(first, "10:15:00", 3, 10);
    EXPECT_EQ(second.prevTime, "09:30:00");
    EXPECT_EQ(second.prevStatus, "Trading Halt - News pending");
    EXPECT_EQ(second.currTime, "10:15:00");
    EXPECT_EQ(second.currStatus, "Resume");
    EXPECT_EQ(second.haltCondition, "Resume");
    // A repeated status shifts all the same; empty texts keep their " - ".
    const SECURITY_STATUS_CELLS third = ShiftSecurityStatus(second, "10:15:00", 0, 0);
    EXPECT_EQ(third.prevStatus, "Resume - Resume");
    EXPECT_EQ(ShiftSecurityStatus(third, "", 1, 0).prevStatus, " - ");
}

TEST(ScannerRules, ListingFilter)
{
    struct Case {
        int32_t market;
        const char* symbol;
        bool showNasdaq, showNyse, passes;
    } cases[] = {
        {1, "MSFT", true, true, true},   {1, "MSFT", false, true, false}, {2, "IBM", true, false, false},
        {2, "IBM", false, true, true},   {0, "ABC", true, false, false},  // three letters: NYSE
        {0, "ABC", false, true, true},   {0, "ABCD", false, true, false}, // four letters: NASDAQ
        {0, "ABCD", true, false, true},  {0, "BRK.A", true, false, false}, {0, "$IDX1", true, false, false},
        {3, "ABCD", false, false, true}, {4, "ABC", false, false, true},  {33, "X", false, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PassesListingFilter(c.market, c.symbol, c.showNasdaq, c.showNyse), c.passes)
            << c.market << " " << c.symbol << " " << c.showNasdaq << c.showNyse;
}

TEST(IndicationRules, Texts)
{
    struct Case {
        const char* what;
        float bid, ask, close;
        int decimals;
        const char *bidText, *askText, *closeText, *bidChange, *askChange, *bidPercent, *askPercent, *spread;
    } cases[] = {
        {"up and down", 10.5f, 11.25f, 11.f, 2, "10.50", "11.25", "11.00", "-0.50", "+0.25", "-4.54", "+2.27", "0.75"},
        {"a bid of 0 shows 0 and minus the close", 0.f, 20.f, 20.f, 2, "0", "20.00", "20.00", "-20.00", "0", "-100.00",
         "0", "20.00"},
        {"close 0: percentages 0, changes equal the prices", 5.f, 6.f, 0.f, 2, "5.00", "6.00", "0", "+5.00", "+6.00",
         "0", "0", "1.00"},
        {"thousands and four decimals", 1234.5f, 1235.f, 1000.f, 4, "1,234.5000", "1,235.0000", "1,000.0000",
         "+234.5000", "+235.0000", "+23.4500", "+23.5000", "0.5000"},
    };
    for (const Case& c : cases) {
        const INDICATION_TEXTS t = MakeIndicationTexts(c.bid, c.ask, c.close, c.decimals);
        EXPECT_EQ(t.bid, c.bidText) << c.what;
        EXPECT_EQ(t.ask, c.askText) << c.what;
        EXPECT_EQ(t.close, c.closeText) << c.what;
        EXPECT_EQ(t.bidChange, c.bidChange) << c.what;
        EXPECT_EQ(t.askChange, c.askChange) << c.what;
        EXPECT_EQ(t.bidPercent, c.bidPercent) << c.what;
        EXPECT_EQ(t.askPercent, c.askPercent) << c.what;
        EXPECT_EQ(t.spread, c.spread) << c.what;
    }
    EXPECT_EQ(IndicationWholeText(0), "0");
    EXPECT_EQ(IndicationWholeText(-1500), "-1,500");
    EXPECT_EQ(IndicationWholeText(4000000000LL), "4,000,000,000");
}

TEST(ScannerRules, RowKeyIsTheSymbolInUpperCase)
{
    CMsgIndicationRec r;
    std::memcpy(r.symbol, "ibm", 4);
    EXPECT_EQ(ScannerRowKey(r), "IBM");
}

// The order the two windows sort by: the indications window compares its numeric columns as numbers
// and its Symbol column byte-wise, the security status window every column byte-wise; cells never
// written go last both ways and two of them are equal.
TEST(ScannerRules, RowOrder)
{
    struct Case {
        const char *a, *b;
        bool numeric;
        int ascending, descending;  // sign of the result in each direction
    } cases[] = {
        {"9.50", "10.00", true, -1, -1},   {"9.50", "10.00", false, 1, 1},
        {"1,200", "900", true, 1, 1},      {"-0.50", "+0.25", true, -1, -1},
        {"", "10.00", true, 1, -1},        {"10.00", "", true, -1, 1},
        {"", "", true, 0, 0},              {"", "", false, 0, 0},
        {"", "Resume", false, 1, -1},      {"Resume", "", false, -1, 1},
        {"09:30:00", "10:15:00", false, -1, -1},
    };
    auto sign = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
    for (const Case& c : cases) {
        EXPECT_EQ(sign(CompareGridCellTexts(c.a, c.b, c.numeric, true)), c.ascending) << c.a << " / " << c.b;
        EXPECT_EQ(sign(CompareGridCellTexts(c.a, c.b, c.numeric, false)), c.descending) << c.a << " / " << c.b;
    }
}

}  // namespace
