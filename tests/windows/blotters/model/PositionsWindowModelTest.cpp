// The positions window's account boxes, layout and the records and log lines of its commands.

#include <gtest/gtest.h>

#include "BlottersModelSupport.h"

#include "windows/blotters/model/AccountTotals.h"
#include "windows/blotters/model/PositionCommands.h"
#include "windows/blotters/model/PositionsLayout.h"
#include "windows/blotters/model/ProfitText.h"
#include "protocol/NameTables.h"

namespace {

// Feeds the positions window's model functions fixed input and compares what comes back with
// literal results. An account record becomes box texts and back colours, a window size becomes
// rectangles, and a command's arguments become a message. That message then goes into the log line
// builder, so the text is checked against the record that would be sent. The tests share no state.
TEST(AccountTotalsModel, BoxesFromTheAccountRecord)
{
    CMsgAccount a = blotterstest::FilledAccount();
    const ACCOUNT_TOTALS t = MakeAccountTotals(a);
    // The last two texts are closed and open profit, in that order. Each has its own back colour
    // picked by sign: -20 takes the below colour, 0 the zero colour.
    const std::array<std::string, kAccountBoxes> expected = {"$ 750.00", "$ 250.00", "1,500", "300", "$ -20.00", "$ 0"};
    EXPECT_EQ(t.texts, expected);
    EXPECT_EQ(t.closedProfitBack, kProfitBelowColor);
    EXPECT_EQ(t.openProfitBack, kProfitZeroColor);

    a.openProfit = 0.004;   // shows as 0.00: "0", and within the zero band
    a.closedProfit = 1234567.891;
    const ACCOUNT_TOTALS u = MakeAccountTotals(a);
    EXPECT_EQ(u.texts[5], "$ 0");
    EXPECT_EQ(u.texts[4], "$ 1,234,567.89");
    EXPECT_EQ(u.closedProfitBack, kProfitAboveColor);
}

TEST(PositionsLayoutModel, BoxesListAndHeadersScaleWithTheWidth)
{
    // The list is 986 wide in a window of 1000, so the columns are measured against the list, not
    // the window.
    const auto widths = PositionColumnWidths(1000 - 14);
    const POSITIONS_LAYOUT l = LayoutPositions(1000, 600, true, widths);
    // h 50, g 10, label 90, wide 260, narrow 135; rows at 2 and 52.
    EXPECT_EQ(l.labels[0].left, 7);
    EXPECT_EQ(l.labels[0].top, 12);
    EXPECT_EQ(l.values[0].left, 7 + 90 + 10);
    EXPECT_EQ(l.values[0].right - l.values[0].left, 260);
    // values[2] opens the second column: the first value box ends at 367, a gap of 10 puts the
    // next label at 377, and its 90 plus another gap give 477.
    EXPECT_EQ(l.values[2].left, 7 + 90 + 10 + 260 + 10 + 90 + 10);
    EXPECT_EQ(l.values[2].right - l.values[2].left, 135);
    EXPECT_EQ(l.values[1].top, 52);
    EXPECT_EQ(l.labels[5].bottom - l.labels[5].top, 40);
    // Two rows of 50 below the offset of 2, then 25 and 20, give 147, so the list is 449 high.
    const int top = 2 + 100 + 25 + 20;
    EXPECT_EQ(l.list.top, top);
    EXPECT_EQ(l.list.right - l.list.left, 986);
    EXPECT_EQ(l.list.bottom - l.list.top, 600 - top - 4);
    EXPECT_EQ(LayoutPositions(1000, 600, false, widths).list.bottom - LayoutPositions(1000, 600, false, widths).list.top,
              600 - (7 + 145) - 7);
    // The first column has no header: headers 0 to 5 stand over columns 1 to 6.
    EXPECT_EQ(l.headers[0].left, 10 + widths[0]);
    EXPECT_EQ(l.headers[0].top, top - 35);
    EXPECT_EQ(l.headers[2].left, 10 + widths[0] + widths[1] + widths[2] + 10);
    EXPECT_EQ(l.headers[3].left, 10 + widths[0] + widths[1] + widths[2] + widths[3] + 20);
    // Each header ends where its column ends, and reaches down to the list.
    int end = 10 + widths[0];
    for (size_t k = 0; k < 6; ++k) {
        end += widths[k + 1];
        EXPECT_EQ(l.headers[k].right, end) << k;
    }
    EXPECT_EQ(l.headers[0].bottom, top);
    EXPECT_EQ(l.listFontHeight, 32);
    EXPECT_EQ(l.rowHeight, 40);
    EXPECT_EQ(l.labelFontHeight, 28);

    // The floors add up to 395, so in a narrow window the columns come out wider than the width
    // asked for.
    const std::array<int, kPositionColumns> floors = {95, 45, 35, 35, 60, 70, 55};
    EXPECT_EQ(PositionColumnWidths(100), floors);
}

TEST(PositionCommandsModel, CancelRecordsAndTheirLogLines)
{
    auto one = MakeOrderCancel(42, 4200, "  REFERENCE-TOO-LONG-TEXT", "TAG-1234567890-ABCDEFG");
    EXPECT_EQ(one->orderId, 42);
    EXPECT_EQ(one->serverId, 4200);
    // The two leading blanks count towards the 15 characters, which leaves 13 after the trim.
    EXPECT_EQ(FieldText(one->reference), "REFERENCE-TOO") << "cut to 15 characters, then trimmed";
    EXPECT_EQ(FieldText(one->waveId), "TAG-1234567890-ABC");
    EXPECT_EQ(one->Symbol(), "");
    EXPECT_EQ(one->status, 0);
    EXPECT_EQ(one->size, 292);

    auto stock = MakeSymbolCancel(" msft ");
    EXPECT_EQ(stock->Symbol(), "MSFT");
    EXPECT_EQ(stock->orderId, 0);
    EXPECT_EQ(stock->serverId, 0);

    auto nuke = MakeNukeCancel();
    EXPECT_EQ(nuke->Symbol(), "");
    EXPECT_EQ(nuke->orderId, 0);
    EXPECT_EQ(nuke->serverId, 0);
    EXPECT_EQ(PositionsCancelLine("Nuke! Orders", *nuke),
              "***** Positions -> Nuke! Orders - Cancel Order: NONE 0 of  at 0.0000 on " + std::string(GetFeedName(0)) +
                  " *****");
    // Only the middle of the line is compared, because its end depends on the feed's name. The 36
    // is the length of the text before it.
    EXPECT_EQ(PositionsCancelLine("Cancel All Stock", *stock).find("- Cancel Order: NONE 0 of MSFT at 0.0000 on "), 36u);

    auto status = MakeOrderStatusRequest(77, 4200);
    EXPECT_EQ(status->size, 812);
    EXPECT_EQ(status->type, 222);
    EXPECT_EQ(status->userId, 77);
    EXPECT_EQ(status->serverId, 4200);
    CLICKED_ROW row;
    row.reference = "R4200";
    row.serverId = 4200;
    row.symbol = "MSFT";
    EXPECT_EQ(OrderStatusPendingText(row), "R4200/4200  MSFT:  Order Status Pending....");
}

}  // namespace
