// The trader view's Orders, Executions and Locates pages on their grids (no window): record to cells,
// the selection as rows come and go, cancel marking, the paced re-sort, the P&L columns, the locate
// totals, and rows that stay whole while records stream in on another thread.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "foundation/TextHelpers.h"
#include "platform/core/CSingleLock.h"
#include "platform/ui/UiThread.h"
#include "windows/blotters/CTraderViewExecutions.h"
#include "windows/blotters/CTraderViewLocates.h"
#include "windows/blotters/CTraderViewOrders.h"

namespace {

CMsgOrder Order(const char* symbol, int32_t smartId, int32_t side = 1, int32_t shares = 100, float price = 10.0f)
{
    CMsgOrder o;
    o.SetSymbol(std::string_view(symbol));
    o.serverId = o.orderId = smartId;
    o.side = side;
    o.quantity = shares;
    o.price = price;
    o.status = 1;
    o.market = 31;
    o.timeInForce = 99999;
    SetField(o.reference, "R" + std::to_string(smartId));
    return o;
}

CMsgExecution Fill(const char* symbol, int32_t side, int32_t shares, float price, int32_t position = 1)
{
    CMsgExecution e;
    e.SetSymbol(std::string_view(symbol));
    e.side = side;
    e.quantity = shares;
    e.price = price;
    e.market = 31;
    e.serverId = 7;
    e.positionSize = position;
    return e;
}

class OrdersPage : public ::testing::Test {
protected:
    OrdersPage() : page((EnsureUiApplication(), nullptr))
    {
        page.InitColumns();
        page.m_clock = [this] { return now; };
    }
    std::string Cell(int row, CTraderViewOrders::Column c) { return page.Grid().GetItemText(row, page.ColumnOf(c)); }
    std::vector<int> Ids()
    {
        std::vector<int> out;
        for (int r = 1; r < page.Grid().GetRowCount(); ++r)
            out.push_back(page.GetRowSmartId(r));
        return out;
    }
    void Select(int row) { page.Grid().SetSelectedRange(CCellRange(row, 0, row, CTraderViewOrders::kColumns - 1)); }
    void Done(int32_t smartId)
    {
        CMsgOrder o = Order("X", smartId);
        o.status = 3;
        page.UpdateOrder(o, true);
    }
    int64_t now = 1000;
    CTraderViewOrders page;
};

TEST_F(OrdersPage, RecordsFillTheirCells)
{
    CMsgOrder market = Order("MSFT", 11, 3, 300, 0);
    market.executed = 100;
    market.stopPrice = 9.5f;
    page.UpdateOrder(market, true);
    CMsgOrder hunt = Order("IBM", 12, 4);
    hunt.market = 0;
    page.UpdateOrder(hunt, true);
    CMsgOrder direct = Order("GE", 13, 2, 100, 1234.5f);
    direct.flags = kOrderFlagDirectPlus;
    page.UpdateOrder(direct, true);

    EXPECT_EQ(Ids(), (std::vector<int>{13, 12, 11}));  // newest on top
    EXPECT_EQ(Cell(3, CTraderViewOrders::kPrice), "MKT");
    EXPECT_EQ(Cell(3, CTraderViewOrders::kSide), "SHORT");
    EXPECT_EQ(Cell(3, CTraderViewOrders::kStopPrice), "9.50");
    EXPECT_EQ(Cell(3, CTraderViewOrders::kSizeRemaining), "200");
    EXPECT_EQ(Cell(3, CTraderViewOrders::kOrderRef), "R11");
    EXPECT_EQ(Cell(3, CTraderViewOrders::kTif), TimeInForceName(99999));
    EXPECT_EQ(Cell(2, CTraderViewOrders::kContra), "HUNT");
    EXPECT_EQ(page.Grid().GetCell(2, page.ColumnOf(CTraderViewOrders::kSide))->GetBackClr(), page.m_crBuyBack);
    EXPECT_EQ(Cell(1, CTraderViewOrders::kContra), "Direct+");
    EXPECT_EQ(Cell(1, CTraderViewOrders::kPrice), "1,234.50");
    EXPECT_EQ(Cell(1, CTraderViewOrders::kStopPrice), "");  // only written when set
    EXPECT_EQ(page.Grid().GetColumnWidth(page.ColumnOf(CTraderViewOrders::kStopPrice)), 0);

    // A later record of the same order rewrites its row in place.
    market.executed = 300;
    page.UpdateOrder(market, true);
    EXPECT_EQ(Ids().size(), 3u);
    EXPECT_EQ(Cell(3, CTraderViewOrders::kExecuted), "300");
    page.UpdateOrder(Order("NOID", 0), true);  // no SmID: no row
    EXPECT_EQ(Ids().size(), 3u);
}

TEST_F(OrdersPage, SelectionFollowsRowsComingAndGoing)
{
    for (int id = 1; id <= 4; ++id)
        page.UpdateOrder(Order("A", id), true);  // rows: 4 3 2 1
    Select(3);
    page.UpdateOrder(Order("B", 5), true);  // a new order clears the selection
    EXPECT_EQ(page.SelectedRow(), -1);      // rows: 5 4 3 2 1

    Select(1);
    Done(5);  // the selected first row goes: the order moving up is selected
    EXPECT_EQ(page.SelectedRow(), 1);
    EXPECT_EQ(page.GetRowSmartId(1), 4);

    Select(3);  // order 2
    Done(2);    // a lower selected row goes: the row above it
    EXPECT_EQ(page.GetRowSmartId(page.SelectedRow()), 3);

    Select(3);  // order 1
    CMsgReject reject;
    reject.serverId = 4;
    reject.kind = 1;
    page.OnReject(reject);  // a row above the selection goes: the same order stays selected
    EXPECT_EQ(Ids(), (std::vector<int>{3, 1}));
    EXPECT_EQ(page.GetRowSmartId(page.SelectedRow()), 1);
    reject.serverId = 1;
    reject.kind = 2;  // a rejected cancel changes nothing
    page.OnReject(reject);
    EXPECT_EQ(Ids(), (std::vector<int>{3, 1}));

    // Keys at the ends.
    page.Grid().ResetSelectedRange();
    page.MoveSelection(false, false);
    EXPECT_EQ(page.SelectedRow(), 1);  // up with nothing selected: the first row
    page.MoveSelection(true, false);
    page.MoveSelection(true, false);
    EXPECT_EQ(page.SelectedRow(), 2);  // stays on the last row
}

TEST_F(OrdersPage, CancelMarkingBySmartIdSymbolOrAll)
{
    page.UpdateOrder(Order("MSFT", 1), true);
    page.UpdateOrder(Order("IBM", 2), true);
    page.UpdateOrder(Order("MSFT", 3), true);  // rows: 3 MSFT, 2 IBM, 1 MSFT
    auto yellow = [&](int row) {
        for (int c = 0; c < CTraderViewOrders::kColumns; ++c)
            if (page.Grid().GetCell(row, c)->GetBackClr() != CTraderViewOrders::kCancelPendingBack)
                return false;
        return true;
    };
    auto pending = [&] {
        std::vector<bool> out;
        for (int r = 1; r < page.Grid().GetRowCount(); ++r)
            out.push_back(yellow(r));
        return out;
    };
    CMsgCancel one;
    one.serverId = 2;
    page.MarkCancelPending(one);
    EXPECT_EQ(pending(), (std::vector<bool>{false, true, false}));

    CMsgCancel all;  // neither symbol nor SmID, status 3: a confirmation, nothing changes
    all.status = 3;
    page.MarkCancelPending(all);
    EXPECT_EQ(pending(), (std::vector<bool>{false, true, false}));

    CMsgCancel symbol;
    symbol.SetSymbol(std::string_view("MSFT"));
    Select(3);
    page.MarkCancelPending(symbol);
    EXPECT_EQ(pending(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(page.SelectedRow(), 2);  // the selection left the marked row upwards

    // A later record gives the Side cell its colours back; the rest stays yellow until the row goes.
    page.UpdateOrder(Order("MSFT", 1), true);
    const int side = page.ColumnOf(CTraderViewOrders::kSide);
    EXPECT_EQ(page.Grid().GetCell(3, side)->GetBackClr(), page.m_crBuyBack);
    EXPECT_EQ(page.Grid().GetCell(3, page.ColumnOf(CTraderViewOrders::kSize))->GetBackClr(),
              CTraderViewOrders::kCancelPendingBack);

    CTraderViewOrders fresh(nullptr);
    fresh.InitColumns();
    fresh.UpdateOrder(Order("A", 1), true);
    fresh.Grid().SetSelectedRange(CCellRange(1, 0, 1, 3));
    CMsgCancel everything;
    fresh.MarkCancelPending(everything);
    EXPECT_EQ(fresh.Grid().GetSelectedCount(), 0);
    EXPECT_EQ(fresh.Grid().GetCell(1, 0)->GetBackClr(), CTraderViewOrders::kCancelPendingBack);
}

// The header cells carry their column's key: a SmID spelled like the id column's key still finds its
// own row (update, cancel mark, removal), never the header.
TEST_F(OrdersPage, ASmIdEqualToTheHeaderKeyFindsItsRow)
{
    const int id = page.ColumnOf(CTraderViewOrders::kOrderId);
    ASSERT_GT(id, 0);
    page.UpdateOrder(Order("MSFT", id), true);
    page.UpdateOrder(Order("MSFT", id, 1, 200), true);
    EXPECT_EQ(Ids(), std::vector<int>{id});
    EXPECT_EQ(Cell(1, CTraderViewOrders::kSize), "200");
    CMsgCancel one;
    one.serverId = id;
    page.MarkCancelPending(one);
    EXPECT_EQ(page.Grid().GetCell(1, 0)->GetBackClr(), CTraderViewOrders::kCancelPendingBack);
    EXPECT_NE(page.Grid().GetCell(0, 0)->GetBackClr(), CTraderViewOrders::kCancelPendingBack);
    Done(id);
    EXPECT_TRUE(Ids().empty());
    EXPECT_EQ(page.Grid().GetItemText(0, id), "OrderID");
}

TEST_F(OrdersPage, ABusyStreamSortsOnlyAfterTwoQuietSeconds)
{
    page.m_nSortColumn = page.ColumnOf(CTraderViewOrders::kSymbol);
    page.UpdateOrder(Order("B", 1), true);
    page.UpdateOrder(Order("A", 2), true);  // the same second: 0.5 s apart
    EXPECT_EQ(Ids(), (std::vector<int>{2, 1}));
    page.UpdateOrder(Order("C", 3), true);
    EXPECT_EQ(Ids(), (std::vector<int>{3, 2, 1}));  // still unsorted while the stream runs
    page.TimerTick(now + 1);
    EXPECT_EQ(Ids(), (std::vector<int>{3, 2, 1}));
    page.TimerTick(now + 2);  // 2 s of quiet
    EXPECT_EQ(Ids(), (std::vector<int>{2, 1, 3}));
}

TEST(TraderViewOrdersThreads, RowsStayWholeUnderAConcurrentStream)
{
    EnsureUiApplication();
    CTraderViewOrders page(nullptr);
    page.InitColumns();
    page.m_nSortColumn = page.ColumnOf(CTraderViewOrders::kSize);
    std::atomic<bool> done{false};
    std::thread network([&] {
        for (int round = 0; round < 40; ++round)
            for (int id = 1; id <= 60; ++id) {
                // Each order's cells are functions of its SmID: a row showing another order's cells shows.
                CMsgOrder o = Order(("S" + std::to_string(id)).c_str(), id, 1, id * 100 + round % 3);
                o.status = (id + round) % 7 == 0 ? 3 : 1;
                page.UpdateOrder(o, true);
            }
        done = true;
    });
    int64_t tick = 0;
    while (!done) {
        page.MoveSelection(tick % 2 == 0, false);
        page.SortRows(false);
        page.TimerTick(tick += 3);
    }
    network.join();
    CSingleLock hold(page.PageLock());
    CGridCtrl& grid = page.Grid();
    ASSERT_GT(grid.GetRowCount(), 1);
    for (int r = 1; r < grid.GetRowCount(); ++r) {
        const int id = page.GetRowSmartId(r);
        EXPECT_EQ(page.GetRowSymbol(r), "S" + std::to_string(id)) << r;
        const int size = std::atoi(grid.GetItemText(r, page.ColumnOf(CTraderViewOrders::kSize)).c_str());
        EXPECT_EQ(size / 100, id) << r;
    }
}

TEST(TraderViewExecutionsPage, PnLColumnsContraAndTheRestartAfterAClear)
{
    EnsureUiApplication();
    CTraderViewExecutions page(nullptr);
    page.InitColumns();
    auto cell = [&](int row, CTraderViewExecutions::Column c) { return page.Grid().GetItemText(row, page.ColumnOf(c)); };
    const struct {
        std::vector<CMsgExecution> fills;
        const char* trade;
        const char* position;
    } cases[] = {
        {{Fill("A", 1, 100, 10.0f), Fill("A", 2, 100, 10.5f, 0)}, "50.00", "0"},
        {{Fill("B", 1, 100, 10.0f), Fill("B", 2, 200, 11.0f)}, "100.00", "-100"},
        {{Fill("C", 1, 100, 10.0f), Fill("C", 1, 100, 12.0f)}, "0", "200"},
        {{Fill("D", 3, 100, 20.0f), Fill("D", 4, 50, 19.0f)}, "50.00", "-50"},
    };
    for (const auto& c : cases) {
        for (const CMsgExecution& f : c.fills)
            page.AddExecution(f, true);
        EXPECT_EQ(cell(1, CTraderViewExecutions::kTradePnL), c.trade) << c.fills[0].Symbol();
        EXPECT_EQ(cell(1, CTraderViewExecutions::kPosSize), c.position) << c.fills[0].Symbol();
    }
    EXPECT_EQ(cell(1, CTraderViewExecutions::kTotalPnL), "200.00");
    EXPECT_FLOAT_EQ(page.PnLBook().Find("C")->price, 11.0f);
    // The flat fill's Symbol cell takes the Flat colours.
    EXPECT_EQ(page.Grid().GetCell(7, page.ColumnOf(CTraderViewExecutions::kSymbol))->GetBackClr(), page.m_crFlatBack);

    CMsgExecution noId = Fill("E", 1, 100, 1.0f);
    noId.serverId = 0;
    noId.market = 75;
    page.AddExecution(noId, true);
    EXPECT_EQ(cell(1, CTraderViewExecutions::kOrderId), "1");
    EXPECT_EQ(cell(1, CTraderViewExecutions::kContra), "CORR");

    // The session erased its data and delivers the fills again: the total counts them once.
    page.ClearPage();
    EXPECT_EQ(page.Grid().GetRowCount(), 1);
    for (const CMsgExecution& f : cases[0].fills)
        page.AddExecution(f, true);
    EXPECT_EQ(cell(1, CTraderViewExecutions::kTotalPnL), "50.00");
}

TEST(TraderViewLocatesPage, OneRowPerSymbolWithTheAverage)
{
    EnsureUiApplication();
    CTraderViewLocates page(nullptr);
    page.InitColumns();
    auto locate = [](const char* symbol, int32_t shares, float price, int32_t market = 44) {
        CMsgExecution e;
        e.SetSymbol(std::string_view(symbol));
        e.quantity = shares;
        e.price = price;
        e.market = market;
        return e;
    };
    page.AddLocate(locate("ABC", 1000, 0.01f));
    page.AddLocate(locate("ZZZ", 500, 1.5f));
    page.AddLocate(locate("XYZ", 100, 1.0f, 31));  // not a locate
    page.AddLocate(locate("", 100, 1.0f));
    page.AddLocate(locate("ABC", 0, 1.0f));
    page.m_bShow4Decimals = 0;
    page.ReformatPriceColumns({page.ColumnOf(CTraderViewLocates::kPrice)});  // 4 decimals off
    EXPECT_EQ(page.Grid().GetItemText(1, page.ColumnOf(CTraderViewLocates::kPrice)), "0.01");
    page.AddLocate(locate("ABC", 3000, 0.02f));
    CGridCtrl& grid = page.Grid();
    ASSERT_EQ(grid.GetRowCount(), 3);
    EXPECT_EQ(grid.GetItemText(1, page.ColumnOf(CTraderViewLocates::kSymbol)), "ABC");
    EXPECT_EQ(grid.GetItemText(1, page.ColumnOf(CTraderViewLocates::kSize)), "4,000");
    EXPECT_EQ(grid.GetItemText(1, page.ColumnOf(CTraderViewLocates::kPrice)), "0.0175");
    EXPECT_EQ(grid.GetItemText(2, page.ColumnOf(CTraderViewLocates::kSymbol)), "ZZZ");  // new symbols at the bottom

    page.MoveSelection(true);  // nothing selected: the keys change nothing
    EXPECT_EQ(grid.GetSelectedCount(), 0);
    page.ClearPage();
    EXPECT_EQ(grid.GetRowCount(), 1);
    EXPECT_EQ(grid.GetItemText(0, 0), "Symbol");
    EXPECT_EQ(page.Totals().Size(), 0u);
}

}  // namespace
