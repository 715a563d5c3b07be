/*
 * Checks how an order history item gathers its executions and how the history list is laid out. An
 * item is made from an order, executions are added to it one by one, and the cell texts are read
 * again after the changes, so the steps of the first test depend on their order.
 */
#include <gtest/gtest.h>

#include "BlottersModelSupport.h"
#include "windows/blotters/model/OrderHistoryRows.h"

using namespace blotterstest;

TEST(OrderHistoryRows, ExecutionsAddUpAndKeepTheFirstSize)
{
    ORDER_SPEC spec;
    spec.serverId = 51;
    spec.shares = 500;
    spec.side = 2;
    ORDER_HISTORY_ITEM item = MakeOrderHistoryItem(MakeOrder(spec), 1000);
    auto cells = OrderHistoryCells(item);
    EXPECT_EQ(cells[2], "SELL");
    EXPECT_EQ(cells[3], "500");
    EXPECT_EQ(cells[4], "0");
    EXPECT_EQ(cells[5], "0");

    CMsgExecution fill;
    fill.SetSymbol("MSFT");
    fill.serverId = 51;
    fill.side = 2;
    fill.quantity = 200;
    fill.price = 10.0f;
    fill.time = 2000;
    fill.left = 300;
    AddOrderHistoryExecution(item, fill);
    fill.quantity = 300;
    fill.price = 10.5f;
    fill.time = 3000;
    fill.left = 0;
    // The item takes its side from the latest execution, so the SELL text gives way to an empty
    // cell.
    fill.side = 5;
    AddOrderHistoryExecution(item, fill);
    cells = OrderHistoryCells(item);
    EXPECT_EQ(cells[3], "500");
    EXPECT_EQ(cells[4], "500");
    // The average is weighted by shares: (200 * 10.0 + 300 * 10.5) / 500 = 10.3.
    EXPECT_EQ(cells[5], "10.3000");
    EXPECT_EQ(item.record.time, 3000);
    EXPECT_EQ(cells[2], "");   // side 5: no text
    EXPECT_FALSE(OrderHistorySideFill(5).hasText);
}

TEST(OrderHistoryRows, LayoutByWidth)
{
    struct Case {
        int cx, header, font, row;
    };
    // The narrow case sits at the minimum sizes; the list top follows the header, 9 + 14 = 23 and
    // 9 + 30 = 39.
    for (const Case& c : {Case{400, 14, 15, 20}, Case{1000, 30, 30, 30}}) {
        const ORDER_HISTORY_LAYOUT l = LayoutOrderHistory(c.cx, 300, true);
        EXPECT_EQ(l.headerHeight, c.header) << c.cx;
        EXPECT_EQ(l.listFontHeight, c.font) << c.cx;
        EXPECT_EQ(l.rowHeight, c.row) << c.cx;
        EXPECT_EQ(l.listTop, 9 + c.header);
    }
    EXPECT_EQ(OrderHistoryColumnWidths(400), (std::array<int, 6>{55, 50, 44, 75, 75, 75}));
}
