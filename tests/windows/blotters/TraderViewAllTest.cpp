// The trader view's All page made from stand-ins for its session's facets: rows rebuilt from what the server
// sent about each order, handed to the view as the session hands them.

#include "BlottersStandIns.h"

#include <functional>
#include <set>

#include "platform/core/CSingleLock.h"
#include "windows/blotters/CTraderView.h"
#include "windows/blotters/CTraderViewAll.h"
#include "windows/blotters/CTraderViewCancels.h"
#include "windows/blotters/CTraderViewOrders.h"
#include "windows/blotters/CTraderViewSheet.h"

namespace blotterstest {
namespace traderviewalltest {

constexpr int32_t kT0 = 1700000000;

class TraderViewAllTest : public BlottersOnFacetsOf<CTraderFacets> {
protected:
    void SetUp() override
    {
        BlottersOnFacetsOf::SetUp();
        m_view = Open<CTraderView>(WT_TRADER_VIEW, RECT{100, 100, 900, 500});
        ASSERT_NE(m_view, nullptr);
        m_page = m_view->GetSheet()->GetAllPage();
        ASSERT_NE(m_page, nullptr);
        // A page gets its window the first time it is shown.
        m_view->GetSheet()->SetActivePage(m_page);
        ASSERT_NE(m_page->GetSafeHwnd(), nullptr);
    }

    // What the server tells the session: the session keeps it, then hands it to the view.
    void FromServer(const CMessage& record, size_t)
    {
        m_facets.Keep(record);
        m_view->OnMessage(&record);
    }
    void ServerOrder(int32_t smartId, const char* symbol, int32_t side, int32_t shares, float price,
                     int32_t market = 31, float stop = 0)
    {
        CMsgOrder o;
        o.userId = CBlotterFacets::kTraderId;
        o.serverId = o.orderId = smartId;
        o.SetSymbol(std::string_view(symbol));
        o.side = side;
        o.quantity = shares;
        o.price = price;
        o.stopPrice = stop;
        o.orderType = price == 0 ? 1 : 2;
        o.status = 1;
        o.market = market;
        o.time = kT0;
        FromServer(o, sizeof o);
    }
    void ServerFill(int32_t smartId, const char* symbol, int32_t side, int32_t shares, float price, int32_t time)
    {
        CMsgExecution e;
        e.userId = CBlotterFacets::kTraderId;
        e.serverId = e.orderId = smartId;
        e.executionId = ++m_executionId;
        e.SetSymbol(std::string_view(symbol));
        e.side = side;
        e.quantity = shares;
        e.price = price;
        e.market = 31;
        e.time = time;
        FromServer(e, sizeof e);
    }
    void ServerCancel(int32_t smartId, const char* symbol, int32_t time)
    {
        CMsgCancel c;
        c.userId = CBlotterFacets::kTraderId;
        c.serverId = c.orderId = smartId;
        c.SetSymbol(std::string_view(symbol));
        c.status = 3;
        c.side = 1;
        c.market = 31;
        c.time = time;
        FromServer(c, sizeof c);
    }
    void ServerReject(int32_t smartId, int32_t kind)
    {
        CMsgReject r;
        r.userId = CBlotterFacets::kTraderId;
        r.serverId = smartId;
        r.kind = kind;
        FromServer(r, sizeof r);
    }

    struct CELL {
        std::string text;
        COLORREF color;
    };
    CELL Cell(int smartId, ALL_COLUMN_KEY key)
    {
        CSingleLock hold(m_page->PageLock());
        const int idColumn = m_page->ColumnOf(kAllOrderId);
        for (int r = 1; r < m_page->Grid().GetRowCount(); ++r)
            if (m_page->GetRowSmartId(r) == smartId) {
                const CGridCellBase* cell = m_page->Grid().GetCell(r, m_page->ColumnOf(key));
                (void)idColumn;
                return {cell->GetText(), cell->GetTextClr()};
            }
        return {"<no row>", 0};
    }
    int RowOf(int smartId)
    {
        CSingleLock hold(m_page->PageLock());
        for (int r = 1; r < m_page->Grid().GetRowCount(); ++r)
            if (m_page->GetRowSmartId(r) == smartId)
                return r;
        return -1;
    }
    void SelectRows(int first, int last)
    {
        m_page->Grid().SetSelectedRange(CCellRange(first, 0, last, m_page->Grid().GetColumnCount() - 1));
    }
    void Choose(UINT command) { m_page->SendMessage(WM_COMMAND, command, 0); }

    static std::string Header(ALL_COLUMN_KEY key)
    {
        for (const ALL_COLUMN& c : kAllColumns)
            if (c.key == key)
                return c.header;
        return "?";
    }

    CTraderView* m_view = nullptr;
    CTraderViewAll* m_page = nullptr;
    int32_t m_executionId = 90000;
};

TEST_F(TraderViewAllTest, RowsFollowEachOrdersHistory)
{
    ServerOrder(7001, "MSFT", 1, 500, 0);
    const struct {
        ALL_COLUMN_KEY key;
        const char* text;
    } fresh[] = {{kAllSymbol, "MSFT"}, {kAllSide, "BUY"},   {kAllSize, "500"},    {kAllExecSize, "0"},
                 {kAllPrice, "MKT"},   {kAllExecPrice, "0"}, {kAllType, "Order"}, {kAllContra, "INET"},
                 {kAllStopPrice, ""},  {kAllPosSize, "0"},   {kAllOrderId, "7001"}};
    for (const auto& c : fresh) {
        EXPECT_EQ(Cell(7001, c.key).text, c.text) << Header(c.key);
        EXPECT_EQ(Cell(7001, c.key).color, kAllOrderColor) << Header(c.key);
    }
    EXPECT_EQ(Cell(7001, kAllOrderTime).text, AllTimeText(kT0));

    ServerFill(7001, "MSFT", 1, 200, 10.00f, kT0 + 60);
    EXPECT_EQ(Cell(7001, kAllType).text, "Partial");
    EXPECT_EQ(Cell(7001, kAllType).color, kAllPartialColor);
    EXPECT_EQ(Cell(7001, kAllExecPrice).text, "10.00");
    ServerFill(7001, "MSFT", 1, 300, 10.10f, kT0 + 120);
    const struct {
        ALL_COLUMN_KEY key;
        const char* text;
        COLORREF color;
    } filled[] = {{kAllType, "Filled", kAllDoneColor},       {kAllExecSize, "500", kAllDoneColor},
                  {kAllExecPrice, "10.06", kAllDoneColor},   {kAllPosSize, "500", kAllDoneColor},
                  // A P&L of 0 keeps the colour the first fill gave it.
                  {kAllTradePnL, "0", kAllPartialColor},     {kAllTotalPnL, "0", kAllPartialColor}};
    for (const auto& c : filled) {
        EXPECT_EQ(Cell(7001, c.key).text, c.text) << Header(c.key);
        EXPECT_EQ(Cell(7001, c.key).color, c.color) << Header(c.key);
    }
    EXPECT_EQ(Cell(7001, kAllTime).text, AllTimeText(kT0 + 120));

    // Selling below the average: a loss in red, the flat position keeps its colour.
    ServerOrder(7005, "MSFT", 2, 500, 10.00f);
    ServerFill(7005, "MSFT", 2, 500, 10.00f, kT0 + 180);
    EXPECT_EQ(Cell(7005, kAllTradePnL).text, "-30.00");
    EXPECT_EQ(Cell(7005, kAllTradePnL).color, kAllCanceledColor);
    EXPECT_EQ(Cell(7005, kAllTotalPnL).text, "-30.00");
    EXPECT_EQ(Cell(7005, kAllPosSize).text, "0");
    EXPECT_EQ(Cell(7005, kAllPrice).text, "10.00");

    // Cancels: red without executions (the cancel's time shown), green after a partial.
    ServerOrder(7002, "IBM", 1, 100, 20.0f, 31, 19.5f);
    ServerCancel(7002, "IBM", kT0 + 240);
    ServerOrder(7003, "GE", 1, 300, 30.0f);
    ServerFill(7003, "GE", 1, 100, 30.0f, kT0 + 250);
    ServerCancel(7003, "GE", kT0 + 260);
    EXPECT_EQ(Cell(7002, kAllType).text, "Canceled");
    EXPECT_EQ(Cell(7002, kAllType).color, kAllCanceledColor);
    EXPECT_EQ(Cell(7002, kAllTime).text, AllTimeText(kT0 + 240));
    EXPECT_EQ(Cell(7002, kAllStopPrice).text, "19.50");
    EXPECT_EQ(Cell(7003, kAllType).text, "Canceled");
    EXPECT_EQ(Cell(7003, kAllType).color, kAllDoneColor);
    EXPECT_EQ(Cell(7003, kAllExecSize).text, "100");
    EXPECT_EQ(RowOf(7003), 1) << "new rows come in at the top";

    // Rejects: a cancel reject leaves the row, an order reject takes it (and the selection moves off).
    ServerOrder(7004, "AAPL", 1, 100, 5.0f);
    ServerReject(7004, 2);
    ASSERT_EQ(RowOf(7004), 1);
    SelectRows(1, 1);
    ServerReject(7004, 1);
    EXPECT_EQ(RowOf(7004), -1);
    EXPECT_EQ(m_page->Grid().GetSelectedCellRange().GetMinRow(), 1);
    EXPECT_EQ(m_page->GetRowSmartId(1), 7003);
}

// An order update that reads as the row's last rebuild leaves the row alone; one that changes anything
// the row shows, or one after the colours were changed under the row, still rewrites it.
TEST_F(TraderViewAllTest, OrderUpdatesRewriteOnlyWhatTheyChange)
{
    ServerOrder(7101, "MSFT", 1, 500, 10.0f);
    ServerOrder(7101, "MSFT", 1, 500, 10.0f);
    EXPECT_EQ(Cell(7101, kAllSize).text, "500");
    EXPECT_EQ(Cell(7101, kAllSymbol).color, kAllOrderColor);

    const COLORREF changed = RGB(1, 2, 3);
    m_page->RecolorBuyRows(kAllOrderColor, kAllRowBack, changed, RGB(4, 5, 6), false);
    ASSERT_EQ(Cell(7101, kAllSymbol).color, changed);
    ServerOrder(7101, "MSFT", 1, 500, 10.0f);
    EXPECT_EQ(Cell(7101, kAllSymbol).color, kAllOrderColor) << "a rebuild puts the row's own colours back";

    const struct {
        int32_t shares;
        int32_t market;
        ALL_COLUMN_KEY key;
        const char* text;
    } updates[] = {{800, 31, kAllSize, "800"}, {800, 31, kAllSize, "800"}, {800, 31, kAllContra, "INET"},
                   {300, 31, kAllSize, "300"}};
    for (const auto& u : updates) {
        ServerOrder(7101, "MSFT", 1, u.shares, 10.0f, u.market);
            EXPECT_EQ(Cell(7101, u.key).text, u.text) << Header(u.key) << " after " << u.shares;
    }
}

// Rows kept up record by record, where a rebuild writes only what changed, read as the same rows
// rebuilt whole from the session's history. Aside: the running total (the replay adds to it) and the
// Trade P&L colour (the replay's first fill already sees the cancel that turned the row green).
TEST_F(TraderViewAllTest, RowsKeptUpPieceByPieceReadAsRebuiltWhole)
{
    ServerOrder(7201, "MSFT", 1, 500, 10.0f);
    ServerFill(7201, "MSFT", 1, 100, 10.0f, kT0 + 10);
    ServerFill(7201, "MSFT", 1, 100, 10.2f, kT0 + 20);
    ServerOrder(7201, "MSFT", 1, 800, 10.0f);
    ServerFill(7201, "MSFT", 1, 50, 10.4f, kT0 + 30);
    ServerOrder(7202, "IBM", 2, 300, 20.0f, 31, 19.5f);
    ServerFill(7202, "IBM", 2, 100, 20.0f, kT0 + 40);
    ServerFill(7202, "IBM", 2, 100, 20.5f, kT0 + 45);
    ServerCancel(7202, "IBM", kT0 + 50);
    auto rows = [&] {
        std::vector<std::string> out;
        CSingleLock hold(m_page->PageLock());
        for (int id : {7201, 7202}) {
            const int r = m_page->Grid().FindRowByKey(id, m_page->ColumnOf(kAllOrderId), 1);
            for (int key = 0; key < kAllColumnKeys; ++key) {
                if (key == kAllTotalPnL)
                    continue;
                const CGridCellBase* cell =
                    r > 0 ? m_page->Grid().GetCell(r, m_page->ColumnOf(ALL_COLUMN_KEY(key))) : nullptr;
                std::string shown = cell ? cell->GetText() + " /" + std::to_string(cell->GetBackClr()) : "<none>";
                if (cell && key != kAllTradePnL)
                    shown += " " + std::to_string(cell->GetTextClr());
                out.push_back(std::to_string(id) + " " + Header(ALL_COLUMN_KEY(key)) + ": " + shown);
            }
        }
        return out;
    };
    const std::vector<std::string> kept = rows();
    m_page->ClearPage();
    m_page->LoadExisting();
    EXPECT_EQ(kept, rows());
}

TEST_F(TraderViewAllTest, MovedColumnsAndFourDecimals)
{
    ServerOrder(7101, "MSFT", 1, 500, 10.25f);
    // The trader drags Symbol behind Contra: the grid tells the page, which maps its columns again.
    {
        CSingleLock hold(m_page->PageLock());
        m_page->Grid().MoveColumn(kAllSymbol, kAllContra);
    }
    m_page->SendMessage(GM_COLUMN_MOVED, 0, 0);
    EXPECT_NE(m_page->ColumnOf(kAllSymbol), static_cast<int>(kAllSymbol));
    EXPECT_EQ(m_page->ColumnOf(kAllSymbol), m_page->FindColumnByKey("Symbol"));
    ServerFill(7101, "MSFT", 1, 100, 10.5f, kT0 + 5);
    EXPECT_EQ(Cell(7101, kAllSymbol).text, "MSFT");
    EXPECT_EQ(Cell(7101, kAllContra).text, "INET");
    EXPECT_EQ(Cell(7101, kAllExecSize).text, "100");
    EXPECT_EQ(m_page->GetRowSymbol(1), "MSFT");

    Choose(33214);
    EXPECT_EQ(Cell(7101, kAllPrice).text, "10.2500");
    EXPECT_EQ(Cell(7101, kAllExecPrice).text, "10.5000");
    EXPECT_EQ(Cell(7101, kAllSize).text, "500") << "sizes keep their form";
    Choose(33214);
    EXPECT_EQ(Cell(7101, kAllPrice).text, "10.25");
}

// The page's commands go to the session's orders: the side cancel of the selected stock, an order status
// request and its pending line per selected order, the cancel key on the selected row, and Cancel All.
TEST_F(TraderViewAllTest, CommandsGoThroughTheSessionsOrders)
{
    ServerOrder(7301, "AAA", 1, 100, 10.0f);
    ServerOrder(7302, "BBB", 1, 100, 10.0f);
    ServerOrder(7303, "CCC", 2, 100, 10.0f);

    m_page->Grid().ResetSelectedRange();
    Choose(33248);  // Cancel All Buy Orders For Stock
    EXPECT_TRUE(m_facets.sideCancels.empty()) << "the stock's cancel needs a selection";
    SelectRows(RowOf(7302), RowOf(7302));
    Choose(33248);
    EXPECT_EQ(m_facets.sideCancels, std::vector<std::string>{"1 BBB"});
    EXPECT_EQ(m_facets.LogLinesStartingWith("***** Trader View All -> Cancel All Buy Orders For Stock *****").size(),
              2u)
        << "the line is written before the selection is looked at";

    SelectRows(1, 3);
    Choose(32909);  // Order Status
    std::set<int32_t> asked;
    for (const CMsgOrderStatus& request : m_facets.Sent<CMsgOrderStatus>(M_ORDER_STATUS)) {
        asked.insert(request.serverId);
        EXPECT_EQ(request.userId, CBlotterFacets::kTraderId);
    }
    EXPECT_EQ(asked, (std::set<int32_t>{7301, 7302, 7303}));
    EXPECT_EQ(m_facets.statusTexts.size(), 3u);

    SelectRows(RowOf(7301), RowOf(7301));
    PressCommand(m_view, CMD_CANCEL_SELECTED_ORDER);
    std::vector<CMsgCancel> cancels = m_facets.Sent<CMsgCancel>(M_CANCEL);
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_EQ(cancels[0].serverId, 7301);
    EXPECT_EQ(cancels[0].Symbol(), "AAA");
    EXPECT_EQ(m_facets.LogLinesStartingWith("***** <Cancel Selected Order> Key Pressed (TraderViewAll -> OnKey())")
                  .size(),
              1u);

    Choose(33251);  // Cancel All Orders: one cancel naming nothing
    cancels = m_facets.Sent<CMsgCancel>(M_CANCEL);
    ASSERT_EQ(cancels.size(), 2u);
    EXPECT_EQ(cancels[1].serverId, 0);
    EXPECT_EQ(cancels[1].Symbol(), "");
}

}  // namespace
}  // namespace blotterstest
