/*
 * Exercises the rows behind the orders window: pending orders, positions and executions. Messages
 * go into COrdersWindowRows, which answers each with a RowChange and copies the affected row out,
 * and free functions turn such rows into cell texts, cancel records and log lines. Most tests feed
 * one rows object step by step, so later expectations rest on earlier messages. The last test has
 * a second thread feeding orders while the main thread reads snapshots.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "BlottersModelSupport.h"
#include "windows/blotters/model/OrdersWindowRows.h"

using namespace blotterstest;

namespace {

// Only the fields set here are filled, so the side and the server id keep the values of a new
// record.
CMsgExecution MakeFill(const char* symbol, int32_t id, int32_t orderId, int32_t shares, float price, int32_t time)
{
    CMsgExecution e;
    e.SetSymbol(std::string_view(symbol));
    e.executionId = id;
    e.orderId = orderId;
    e.quantity = shares;
    e.price = price;
    e.time = time;
    SetField(e.venue, std::string_view("NSDQ"));
    return e;
}

CMsgPosition RawPosition(const char* symbol, int32_t shares, float price)
{
    // The placeholder symbol is overwritten below; going through MakePosition still supplies the
    // price and the profit of -12.5.
    CMsgPosition p = MakePosition("X", shares, price, -12.5);
    SetField(p.symbol, std::string_view(symbol));   // as received: no upper-casing
    return p;
}

}  // namespace

TEST(OrdersWindowRows, OrderSequencesKeepOnlyPendingOrders)
{
    struct Step {
        int32_t smid, shares, executed, status;
        RowChange expected;
    };
    // An order is finished once executed reaches its shares or its status is 3. SmID 3 stays
    // listed at 40 of 100 and leaves at 100 of 100, while SmID 4 leaves on status 3 with nothing
    // executed. A finished order that is not listed gives None, so a repeated final message is
    // harmless to the list.
    const Step steps[] = {
        {1, 100, 100, 1, RowChange::None},    // arrives finished: never listed
        {2, 100, 0, 3, RowChange::None},      // arrives done
        {3, 100, 0, 1, RowChange::Added},
        {3, 100, 40, 2, RowChange::Updated},
        {3, 100, 40, 5, RowChange::Updated},  // "?" but still pending
        {4, 200, 0, 0, RowChange::Added},
        {3, 100, 100, 2, RowChange::Removed},
        {4, 200, 0, 3, RowChange::Removed},
        {4, 200, 0, 3, RowChange::None},
    };
    // One object serves all the steps, because whether an order is added, updated or removed
    // depends on what is already listed.
    COrdersWindowRows rows;
    for (const Step& s : steps) {
        ORDER_SPEC spec;
        spec.serverId = s.smid;
        spec.shares = s.shares;
        spec.executed = s.executed;
        spec.status = s.status;
        ORDER_ROW row;
        EXPECT_EQ(rows.OnOrder(MakeOrder(spec), row), s.expected) << "SmID " << s.smid << " status " << s.status;
    }
    EXPECT_TRUE(rows.PendingOrders().empty());
}

TEST(OrdersWindowRows, OrderCellTexts)
{
    ORDER_ROW row;
    row.side = 4;
    row.status = 5;
    row.price = 0;
    row.serverId = 77;
    // The side text and the buy test are separate rules: side 4 has no proper text here but still
    // counts as a buy.
    EXPECT_EQ(OrderCell(row, 0), "Error!");
    EXPECT_TRUE(OrderIsBuy(row));
    EXPECT_EQ(OrderCell(row, 3), "?");
    EXPECT_EQ(OrderCell(row, 5), "0");
    EXPECT_EQ(OrderCell(row, 2), "77");
    row.side = 3;
    row.status = 2;
    // Non-zero prices get separators and four decimals, whereas the zero above is a bare 0.
    row.price = 12345.5f;
    EXPECT_EQ(OrderCell(row, 0), "Short");
    EXPECT_FALSE(OrderIsBuy(row));
    EXPECT_EQ(OrderCell(row, 3), "M");
    EXPECT_EQ(OrderCell(row, 5), "12,345.5000");
}

TEST(OrdersWindowRows, PositionsByExactSymbolAndAveragePriceZeroIgnored)
{
    COrdersWindowRows rows;
    POSITION_ROW row;
    // A short position is held as negative shares; the cells split -300 into the word Short and
    // the size 300.
    EXPECT_EQ(rows.OnPosition(RawPosition("ABC", -300, 10.0f), nullptr, row), RowChange::Added);
    EXPECT_EQ(PositionCell(row, 2), "Short");
    EXPECT_EQ(PositionCell(row, 3), "300");
    EXPECT_FALSE(PositionIsLong(row));
    EXPECT_EQ(PositionCell(row, 5), "-12.5000");
    // Symbols are matched by case, so abc becomes a second row beside ABC.
    EXPECT_EQ(rows.OnPosition(RawPosition("abc", 100, 10.0f), nullptr, row), RowChange::Added);
    EXPECT_EQ(rows.OnPosition(RawPosition("ABC", 0, 10.0f), nullptr, row), RowChange::Updated);
    EXPECT_EQ(PositionCell(row, 2), "Long");   // a flat position stays
    EXPECT_EQ(PositionCell(row, 3), "0");
    EXPECT_TRUE(PositionIsLong(row));
    // A message with price 0 is dropped whole: its 500 shares must not reach the row, which is why
    // the first position still has 0 shares at the end.
    EXPECT_EQ(rows.OnPosition(RawPosition("ABC", 500, 0.0f), nullptr, row), RowChange::None);
    const auto positions = rows.Positions();
    ASSERT_EQ(positions.size(), 2u);
    EXPECT_EQ(positions[0].shares, 0);
}

TEST(OrdersWindowRows, ActivityReachesMatchingPositionsAndFills)
{
    COrdersWindowRows rows;
    POSITION_ROW position;
    BLOTTER_ROW fill;
    rows.OnPosition(RawPosition("ABC", 100, 10.0f), nullptr, position);
    // An execution at price 0 is ignored and its id is not remembered, so the same id 1 with a
    // real price is still added on the next line.
    EXPECT_EQ(rows.OnExecution(MakeFill("ABC", 1, 9, 100, 0.0f, 1000), nullptr, fill), RowChange::None);
    EXPECT_EQ(rows.OnExecution(MakeFill("ABC", 1, 9, 100, 10.0f, 1000), nullptr, fill), RowChange::Added);
    EXPECT_EQ(rows.OnExecution(MakeFill("XYZ", 2, 9, 100, 10.0f, 1000), nullptr, fill), RowChange::Added);
    EXPECT_EQ(fill.executionId, 2);
    EXPECT_EQ(BlotterCell(fill, 1), "9");
    EXPECT_EQ(BlotterCell(fill, 6), "NSDQ");
    EXPECT_EQ(position.activity.printAges[0], 0xFF);   // empty until a record arrives

    CMsgMarketSorter activity;
    activity.SetSymbol("ABC");
    activity.printAges[0] = 2;
    std::vector<POSITION_ROW> positions;
    std::vector<BLOTTER_ROW> blotter;
    // The two vectors receive copies of the rows that the record touched. Only ABC matches, so
    // execution 2 for XYZ stays out of the results.
    rows.OnActivity(activity, positions, blotter);
    ASSERT_EQ(positions.size(), 1u);
    ASSERT_EQ(blotter.size(), 1u);
    EXPECT_EQ(blotter[0].executionId, 1);
    EXPECT_EQ(positions[0].activity.printAges[0], 2);
}

TEST(OrdersWindowRows, CancelsNameTheirOrders)
{
    // A symbol that is empty or only spaces yields no cancel at all, so callers have to test for
    // null before using the result.
    EXPECT_EQ(MakeCurrentSymbolCancel(""), nullptr);
    EXPECT_EQ(MakeCurrentSymbolCancel("   "), nullptr);
    auto symbolCancel = MakeCurrentSymbolCancel("msft");
    ASSERT_NE(symbolCancel, nullptr);
    EXPECT_EQ(symbolCancel->Symbol(), "MSFT");
    // This cancel goes by symbol alone, so no server id is set.
    EXPECT_EQ(symbolCancel->serverId, 0);
    EXPECT_EQ(OrdersCancelLine("Cancel", *symbolCancel),
              "***** Orders/Positions -> <Cancel> Button Pressed - Cancel Order: NONE 0 of MSFT at 0.0000 on None *****");

    ORDER_ROW order;
    order.serverId = 4242;
    order.reference = "R-17";
    // The server id and the reference identify the order, while orderId stays 0. The row has no
    // symbol, hence the two spaces in the log line expected below.
    auto cancel = MakePendingOrderCancel(order, "");
    EXPECT_EQ(cancel->serverId, 4242);
    EXPECT_EQ(cancel->orderId, 0);
    EXPECT_EQ(FieldText(cancel->reference), "R-17");
    EXPECT_EQ(cancel->status, 0);
    EXPECT_EQ(OrdersCancelLine("Cancel All", *cancel),
              "***** Orders/Positions -> <Cancel All> Button Pressed - Cancel Order: NONE 0 of  at 0.0000 on None *****");
}

TEST(OrdersWindowRows, LabelPositions)
{
    // Labels start at 2 and advance by 30, 50, 75, 26, 50 and 75 pixels, so changing an early
    // column moves the labels after it.
    EXPECT_EQ(ColumnLabelPositions(kOrderColumnTable, kOrdersWindowOrderColumns, 0), (std::vector<int>{2, 32, 82, 157, 183, 233, 308}));
    EXPECT_STREQ(kBlotterColumnTable[3].name, "Thermo");
}

TEST(OrdersWindowRows, CancelAllSnapshotsWhileMessagesArrive)
{
    // The network thread changes the pending orders while the interface thread walks copies for Cancel All.
    COrdersWindowRows rows;
    std::atomic<bool> done{false};
    std::thread feeder([&] {
        for (int32_t i = 1; i <= 2000; ++i) {
            // A fresh spec each time round resets executed to 0, so each order starts out pending.
            ORDER_SPEC spec;
            spec.serverId = i;
            ORDER_ROW row;
            rows.OnOrder(MakeOrder(spec), row);
            if (i % 2 == 0) {
                // Even ids are filled at once and leave the list; of 2000 orders the 1000 odd ones
                // remain.
                spec.executed = spec.shares;
                rows.OnOrder(MakeOrder(spec), row);
            }
        }
        // Set after the last message, this ends the reading loop in the main thread.
        done = true;
    });
    // The number of orders seen depends on thread timing, so this total has no expected value.
    size_t cancels = 0;
    while (!done.load())
        for (const ORDER_ROW& order : rows.PendingOrders())
            cancels += MakePendingOrderCancel(order, "")->serverId == order.serverId;
    // Joining first makes sure every message has been applied before the final count is taken.
    feeder.join();
    EXPECT_EQ(rows.PendingOrders().size(), 1000u);
    (void)cancels;
}
