// The trader view sheet's and pages' Qt-free rules: which tabs and pages take which records, the
// selection arithmetic of rows coming and going, the cell texts, the locate totals and the Orders
// page's command records.

#include <gtest/gtest.h>

#include <vector>

#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"
#include "windows/blotters/model/CLocateTotals.h"
#include "windows/blotters/model/TraderOrderCells.h"
#include "windows/blotters/model/TraderOrderCommands.h"
#include "windows/blotters/model/TraderPnLBook.h"
#include "windows/blotters/model/TraderRowMoves.h"
#include "windows/blotters/model/TraderSheetRouting.h"

namespace {

using Slots = std::vector<int>;

TEST(TraderSheetRouting, TabsAndTheStoredTab)
{
    EXPECT_EQ(TraderSheetTabs(false),
              (Slots{kSlotOrders, kSlotExecutions, kSlotCancels, kSlotPositions, kSlotAll, kSlotLocates}));
    EXPECT_EQ(TraderSheetTabs(true), (Slots{kSlotPositions}));
    EXPECT_EQ(TraderSheetStartTab(5, 6), 5);  // Locates
    EXPECT_EQ(TraderSheetStartTab(5, 1), 0);  // linked: Positions
    EXPECT_EQ(TraderSheetStartTab(-1, 6), 0);
    EXPECT_EQ(TraderSheetStartTab(1, 6), 1);
}

TEST(TraderSheetRouting, EachRecordReachesItsPagesInOrder)
{
    const struct {
        int32_t type, market;
        bool showOrders;
        Slots pages;
    } cases[] = {
        {M_ORDER, 31, false, {kSlotOrders, kSlotAll}},
        {M_ORDER, 31, true, {kSlotOrders, kSlotPositions, kSlotAll}},
        {M_EXECUTION, 31, false, {kSlotExecutions, kSlotOrders, kSlotPositions, kSlotAll}},
        {M_EXECUTION, 44, true, {kSlotLocates}},  // a locate never reaches another page
        {M_CANCEL, 0, false, {kSlotCancels, kSlotAll, kSlotOrders}},
        {M_CANCEL, 0, true, {kSlotCancels, kSlotAll, kSlotOrders, kSlotPositions}},
        {M_REJECT, 0, true, {kSlotOrders, kSlotAll}},
        {M_POSITION, 0, false, {kSlotPositions}},
        {M_ACCOUNT, 0, true, {}},
    };
    for (const auto& c : cases)
    {
        const std::span<const int> route = TraderRecordRoute(c.type, c.market, c.showOrders);
        EXPECT_EQ(std::vector<int>(route.begin(), route.end()), c.pages) << c.type << "/" << c.market;
    }
}

TEST(TraderRowMoves, MovesStopAtTheEnds)
{
    const struct {
        int rows, selected;
        bool down, automatic;
        int want;
    } cases[] = {
        {1, -1, true, false, -1},  // no rows
        {4, -1, false, false, 1},  // up with nothing selected: the first row
        {4, -1, true, false, 1},
        {4, 1, false, false, -1},  // up at the top
        {4, 3, true, false, -1},   // down at the bottom
        {4, 2, true, false, 3},
        {4, 3, false, false, 2},
        {4, 1, true, true, 1},     // automatic down from the first row stays there
        {4, 1, true, false, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TraderMoveTarget(c.rows, c.selected, c.down, c.automatic), c.want)
            << c.rows << " " << c.selected << " " << c.down << " " << c.automatic;
}

TEST(TraderRowMoves, RemovalKeepsASensibleSelection)
{
    // Rows 1..4 (5 with the header); results are indices after the deletion.
    const struct {
        int selected, removed, want;
    } cases[] = {
        {1, 1, 1},    // the selected first row goes: the order moving up into row 1 is selected
        {3, 3, 2},    // a lower selected row goes: the row above it
        {3, 1, 2},    // a row above the selection goes: the same order, one row up
        {2, 1, 1},
        {4, 2, 3},
        {2, 3, 2},    // below the selection: nothing moves
        {-1, 3, -1},
        {-1, 1, 1},   // the first row goes with nothing selected: the new first row
    };
    for (const auto& c : cases)
        EXPECT_EQ(TraderSelectionAfterRemoval(5, c.selected, c.removed), c.want) << c.selected << " " << c.removed;
    EXPECT_EQ(TraderSelectionAfterRemoval(2, 1, 1), -1);  // the only row
}

TEST(TraderOrderCells, ContraPriceAndCounts)
{
    CMsgOrder order;
    order.market = 0;
    order.flags = kOrderFlagDirectPlus;
    EXPECT_EQ(OrderContraText(order), "HUNT");
    order.market = 31;
    EXPECT_EQ(OrderContraText(order), "Direct+");
    order.flags = 0;
    order.market = 44;
    EXPECT_EQ(OrderContraText(order), "Locate");

    CMsgExecution fill;
    fill.market = 75;
    EXPECT_EQ(ExecutionContraText(fill), "CORR");
    fill.market = 40;
    EXPECT_EQ(ExecutionContraText(fill), "POS");
    fill.reserved2 = kOrderFlagDirectPlus;
    EXPECT_EQ(ExecutionContraText(fill), "Direct+");

    EXPECT_EQ(OrderPriceText(0, false), "MKT");
    EXPECT_EQ(OrderPriceText(1234.5, false), "1,234.50");
    EXPECT_EQ(OrderPriceText(1.23456, true), "1.2345");  // cut, as every price text
    EXPECT_EQ(TraderCountText(0), "0");
    EXPECT_EQ(TraderCountText(-12000), "-12,000");
    EXPECT_EQ(TraderSideText(4), "COVER");
    EXPECT_EQ(TraderSideText(5), "");
}

TEST(CLocateTotals, AveragesByTheNumbersNotTheShownText)
{
    CLocateTotals totals;
    bool added = false;
    EXPECT_TRUE(totals.Add("ABC", 1000, 0.01f, &added));
    EXPECT_TRUE(added);
    EXPECT_TRUE(totals.Add("ABC", 3000, 0.02f, &added));
    EXPECT_FALSE(added);
    const LOCATE_TOTAL* abc = totals.Find("ABC");
    ASSERT_NE(abc, nullptr);
    EXPECT_EQ(abc->shares, 4000);
    EXPECT_NEAR(abc->price, 0.0175, 1e-7);
    EXPECT_EQ(TraderPriceText(abc->price, true), "0.0175");

    EXPECT_FALSE(totals.Add("", 100, 1));
    EXPECT_FALSE(totals.Add("ABC", 0, 1));
    CMsgExecution notLocate;
    notLocate.SetSymbol(std::string_view("XYZ"));
    notLocate.market = 31;
    notLocate.quantity = 100;
    EXPECT_FALSE(totals.AddLocate(notLocate));
    EXPECT_EQ(totals.Size(), 1u);

    // Three small locates whose 2-decimal texts would all read 0.01: the average stays exact.
    CLocateTotals small;
    small.Add("Q", 100, 0.0149f);
    small.Add("Q", 100, 0.0149f);
    small.Add("Q", 200, 0.0051f);
    EXPECT_NEAR(small.Find("Q")->price, 0.01, 1e-6);
}

TEST(TraderPnLBook, ResetTotalsStartsTheRunningTotalAgain)
{
    CTraderPnLBook book;
    CMsgExecution buy, sell;
    buy.SetSymbol(std::string_view("A"));
    buy.side = 1, buy.quantity = 100, buy.price = 10.0f;
    sell = buy;
    sell.side = 2, sell.price = 10.5f;
    book.AddExecution(buy);
    book.AddExecution(sell);
    EXPECT_FLOAT_EQ(book.TotalRealized(), 50.0f);
    book.Clear();
    book.ResetTotals();
    book.AddExecution(buy);
    book.AddExecution(sell);
    EXPECT_FLOAT_EQ(book.TotalRealized(), 50.0f);  // the replay counts once
}

TEST(TraderOrderCommands, CancelAndReplaceRecordsAndLines)
{
    CMsgOrder order;
    order.SetSymbol(std::string_view("MSFT"));
    order.orderId = 12;
    order.serverId = 5001;
    order.side = 2;
    order.quantity = 300;
    order.price = 10.25f;
    order.market = 31;
    order.orderType = 2;
    order.userId = 77;
    SetField(order.reference, std::string_view(" REF1234567890123"));
    SetField(order.account, std::string_view("ACC1 "));
    auto cancel = MakeTraderOrderCancel(order);
    EXPECT_EQ(cancel->status, 0);
    EXPECT_EQ(cancel->orderId, 12);
    EXPECT_EQ(cancel->serverId, 5001);
    EXPECT_EQ(cancel->Symbol(), "");
    EXPECT_EQ(FieldText(cancel->account), "ACC1");
    EXPECT_LE(FieldText(cancel->reference).size(), 15u);
    EXPECT_EQ(TraderOrderCancelLine("Cancel Selected Order", *cancel, &order),
              "***** Trader View Orders -> Cancel Selected Order - Cancel Order: SELL 300 of MSFT at 10.2500 on "
              "INET *****");
    CMsgCancel all;
    EXPECT_EQ(TraderOrderCancelLine("Cancel All Orders", all, nullptr),
              "***** Trader View Orders -> Cancel All Orders - Cancel Order: NONE 0 of  at 0.0000 on None *****");

    auto replace = MakeTraderReplace(order, 1, 300, 1000);
    EXPECT_EQ(replace->type, M_CANCEL_REPLACE);
    EXPECT_EQ(replace->size, 596);
    EXPECT_EQ(replace->cancel.serverId, 5001);
    EXPECT_EQ(replace->orderType, 1);
    EXPECT_EQ(replace->userId, 77);
    EXPECT_EQ(TraderMarketReplaceLine(*replace),
              "***** Trader View Orders -> Order Update to Market - Send Cancel Replace Order: SELL 300 of MSFT at "
              "10.2500 on INET *****");
    EXPECT_EQ(TraderSizeReplaceLine(false, *MakeTraderReplace(order, 2, 200, 1000)),
              "***** Trader View Orders -> <Reduce Size To Next 100> (Open Orders) Key Pressed - Send Cancel Replace "
              "Order: SELL 200 of MSFT at 10.2500 on INET *****");
    EXPECT_TRUE(SkipsUpdateToMarket(109));
    EXPECT_FALSE(SkipsUpdateToMarket(2));
    EXPECT_EQ(TraderStatusPendingText(order),
              std::string(FieldText(order.reference)) + "/5001  MSFT:  Order Status Pending...");
}

}  // namespace
