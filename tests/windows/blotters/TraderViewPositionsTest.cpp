// The trader view's Positions page on its grid, without a window or a session: position, order and
// execution records into rows, the list and tree forms, and records streamed from another thread.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/core/CSingleLock.h"
#include "platform/ui/UiThread.h"
#include "windows/blotters/CTraderViewPositions.h"

namespace {

using P = CTraderViewPositions;

class Page : public CTraderViewPositions {
public:
    Page() : CTraderViewPositions((EnsureUiApplication(), nullptr))
    {
        m_Grid.SetColumnCount(kColumns);
        m_Grid.SetFixedRowCount(1);
        m_Grid.SetRowCount(1);
        m_Grid.SetDefCellHeight(20);
        InitColumns();
        m_clock = [this] { return now; };
    }
    std::string Cell(const std::string& key, Column id)
    {
        const int row = FindRow(key);
        return row < 1 ? "<none>" : CellText(row, id);
    }
    COLORREF Back(const std::string& key, Column id) { return m_Grid.GetCell(FindRow(key), ColumnOf(id))->GetBackClr(); }
    int Height(const std::string& key) { return m_Grid.GetRowHeight(FindRow(key)); }
    std::vector<std::string> Keys()
    {
        std::vector<std::string> out;
        for (int r = 1; r < RowCount(); ++r)
            out.push_back(CellText(r, kSymbol));
        return out;
    }
    void Orders(bool on) { m_bShowOpenOrders = on; }
    void Tree(bool on) { m_bTreeMode = on; }
    void SortBy(Column id)
    {
        m_nSortColumn = ColumnOf(id);
        SortRows(true);
    }
    int64_t now = 1000;
};

CMsgPosition Position(const char* symbol, int32_t shares, float price = 10, double openPnl = 0, double closed = 0,
                      double amount = 0)
{
    CMsgPosition p;
    SetField(p.symbol, std::string_view(symbol));
    p.shares = shares;
    p.price = price;
    p.profit = openPnl;
    p.profitChange = closed;
    p.amount = amount;
    return p;
}

CMsgOrder Order(const char* symbol, int32_t id, int32_t side, int32_t shares, float price = 0, int32_t market = 8)
{
    CMsgOrder o;
    o.SetSymbol(std::string_view(symbol));
    o.orderId = id;
    o.serverId = id + 1000;
    o.side = side;
    o.quantity = shares;
    o.price = price;
    o.market = market;
    o.status = 1;
    return o;
}

CMsgExecution Execution(const char* symbol, int32_t side, int32_t shares, float price, int32_t orderId = 0)
{
    CMsgExecution e;
    e.SetSymbol(std::string_view(symbol));
    e.side = side;
    e.quantity = shares;
    e.price = price;
    e.orderId = orderId;
    return e;
}

TEST(TraderViewPositions, PositionRowsFromRecords)
{
    Page page;
    const struct {
        CMsgPosition record;
        const char* side;
        const char* size;
        const char* price;
        const char* delta;
        const char* open;
        const char* total;
    } cases[] = {
        {Position("MSFT", 1000, 25.5f, 250, 10, 25500), "Long", "1,000", "25.50", "0.25", "250.00", "260.00"},
        {Position("IBM", -500, 100, 100, 0, -50000), "Short", "-500", "100.00", "0.20", "100.00", "100.00"},
        {Position("MSFT C150", 10, 2, 150), "Long", "10", "2.00", "0.15", "150.00", "150.00"},
        {Position("GE", 0, 0, 0, -12.5), "Closed", "0", "0", "0", "0", "-12.50"},
    };
    for (const auto& c : cases) {
        page.UpdatePosition(&c.record, true, false, true);
        const std::string key(c.record.Symbol());
        EXPECT_EQ(page.Cell(key, P::kSide), c.side) << key;
        EXPECT_EQ(page.Cell(key, P::kSize), c.size) << key;
        EXPECT_EQ(page.Cell(key, P::kPrice), c.price) << key;
        EXPECT_EQ(page.Cell(key, P::kPriceDelta), c.delta) << key;
        EXPECT_EQ(page.Cell(key, P::kOpenPnL), c.open) << key;
        EXPECT_EQ(page.Cell(key, P::kTotalPnL), c.total) << key;
        EXPECT_EQ(page.Cell(key, P::kTotalBuy), "0") << key;
        EXPECT_EQ(page.Cell(key, P::kOccReq), "0") << key;
    }
    EXPECT_EQ(page.Cell("MSFT", P::kUsed), "25,500.00");
    EXPECT_EQ(page.Back("MSFT", P::kSide), page.m_crLongBack);
    EXPECT_EQ(page.Back("IBM", P::kSymbol), page.m_crShortBack);
    EXPECT_EQ(page.Back("GE", P::kClosedPnL), page.m_crShortBack);
    EXPECT_EQ(page.Height("GE"), 20);

    // A received price-delta text and OCC requirement; an open P&L under 1 dollar in Flat colours.
    CMsgPosition withText = Position("AAPL", 100, 150, 0.75);
    SetField(withText.userText5, std::string_view("0.0075"));
    withText.orderId = 12500;
    page.UpdatePosition(&withText, true, false, true);
    EXPECT_EQ(page.Cell("AAPL", P::kPriceDelta), "0.0075");
    EXPECT_EQ(page.Back("AAPL", P::kOpenPnL), page.m_crFlatBack);
    EXPECT_EQ(page.Cell("AAPL", P::kOccReq), "12,500");

    // Going flat with closed positions hidden: the row stays, 0 high.
    page.m_bShowClosedPositions = 0;
    const CMsgPosition flat = Position("MSFT", 0, 0, 0, 40);
    page.UpdatePosition(&flat, true, false, true);
    EXPECT_EQ(page.Cell("MSFT", P::kSide), "Closed");
    EXPECT_EQ(page.Cell("MSFT", P::kUsed), "0");
    EXPECT_EQ(page.Cell("MSFT", P::kClosedPnL), "40.00");
    EXPECT_EQ(page.Height("MSFT"), 0);
    // Open again: shown again.
    const CMsgPosition reopened = Position("MSFT", 200, 26);
    page.UpdatePosition(&reopened, true, false, true);
    EXPECT_EQ(page.Height("MSFT"), 20);
}

TEST(TraderViewPositions, OrderRowsAndTheirColours)
{
    Page page;
    page.Orders(true);
    page.OnOrder(Order("MSFT", 7, 1, 100, 0, 8), true);
    page.OnOrder(Order("IBM", 8, 3, 300, 101.5f, 14), true);
    page.OnOrder(Order("MSFT", 0, 1, 100), true);       // no OrdID: nothing
    page.OnOrder(Order("", 9, 1, 100), true);           // no symbol: nothing
    EXPECT_EQ(page.Keys(), (std::vector<std::string>{"IBM_8", "MSFT_7"}));
    EXPECT_EQ(page.Cell("MSFT_7", P::kSide), "BUY_ARCA");
    EXPECT_EQ(page.Cell("MSFT_7", P::kPrice), "MKT");
    EXPECT_EQ(page.Cell("MSFT_7", P::kSize), "100");
    EXPECT_EQ(page.Cell("MSFT_7", P::kTotalShares), "");
    EXPECT_EQ(page.Back("MSFT_7", P::kSide), page.m_crBuyBack);
    EXPECT_EQ(page.Cell("IBM_8", P::kSide), "SHORT_Dir~");
    EXPECT_EQ(page.Cell("IBM_8", P::kPrice), "101.50");
    EXPECT_EQ(page.Back("IBM_8", P::kSize), page.m_crPosShortOrderBack);

    // A position of the symbol comes in above; its order follows it.
    const CMsgPosition msft = Position("MSFT", 100, 10);
    page.UpdatePosition(&msft, true, false, true);
    page.OnOrder(Order("MSFT", 10, 2, 50, 11), true);
    EXPECT_EQ(page.FindRow("MSFT_10"), page.FindRow("MSFT") + 1);

    // Status 3 and a cancel remove order rows.
    CMsgOrder done = Order("MSFT", 7, 1, 100);
    done.status = 3;
    page.OnOrder(done, true);
    page.RemoveOrder(8);
    page.RemoveOrder(999);   // no such row
    EXPECT_EQ(page.Keys(), (std::vector<std::string>{"MSFT", "MSFT_10"}));
    EXPECT_TRUE(page.RemoveOrderRows());
    EXPECT_EQ(page.Keys(), (std::vector<std::string>{"MSFT"}));
}

TEST(TraderViewPositions, ExecutionTotalsAndAverages)
{
    Page page;
    page.OnExecution(Execution("MSFT", 1, 100, 10), true);   // BOUGHT, no row yet: a Closed row
    EXPECT_EQ(page.Cell("MSFT", P::kSide), "Closed");
    page.OnExecution(Execution("MSFT", 1, 300, 12), true);
    EXPECT_EQ(page.Cell("MSFT", P::kTotalBuy), "400");
    EXPECT_EQ(page.Cell("MSFT", P::kAverageBuy), "11.50");
    EXPECT_EQ(page.Back("MSFT", P::kTotalBuy), page.m_crLongBack);
    page.OnExecution(Execution("MSFT", 2, 200, 13), true);   // SOLD
    EXPECT_EQ(page.Cell("MSFT", P::kTotalSell), "-200");
    EXPECT_EQ(page.Back("MSFT", P::kTotalSell), page.m_crShortBack);
    EXPECT_EQ(page.Cell("MSFT", P::kAverageSell), "13.00");
    EXPECT_EQ(page.Cell("MSFT", P::kTotalShares), "600");
    page.OnExecution(Execution("MSFT", 5, 50, 14), true);    // SHORTED EXEMPT: Total Shares only
    EXPECT_EQ(page.Cell("MSFT", P::kTotalShares), "650");
    EXPECT_EQ(page.Cell("MSFT", P::kTotalSell), "-200");
    EXPECT_FLOAT_EQ(page.GetAveragePrice("MSFT", true), 11.5f);

    // Four decimals: the prices and the averages.
    page.OnCommand(P::kShow4Decimals, 0);
    EXPECT_EQ(page.Cell("MSFT", P::kAverageBuy), "11.5000");
    EXPECT_EQ(page.Cell("MSFT", P::kAverageSell), "13.0000");

    // A 0-share execution into an empty total keeps the stored average.
    page.OnExecution(Execution("IBM", 1, 0, 50), true);
    EXPECT_EQ(page.Cell("IBM", P::kAverageBuy), "0");
    EXPECT_FLOAT_EQ(page.GetAveragePrice("IBM", true), 0.0f);
}

// A record reaches its symbol's averages through its row: the row moved, remade, or its Symbol cell
// overwritten by another row's must still give that symbol's own averages.
TEST(TraderViewPositions, AveragesFollowTheirSymbolWhateverHappensToTheRow)
{
    struct Case {
        const char* name;
        void (*disturb)(Page&);
    };
    const Case cases[] = {
        {"rows sorted", [](Page& p) { p.SortBy(P::kSymbol); }},
        {"rows remade", [](Page& p) {
             CSingleLock hold(p.PageLock());
             p.Grid().SetRowCount(1);
         }},
        {"cell copied from the other row", [](Page& p) {
             const int col = p.ColumnOf(P::kSymbol);
             CSingleLock hold(p.PageLock());
             p.Grid().GetCell(p.FindRow("AAA"), col)->SetData(p.Grid().GetCell(p.FindRow("ZZZ"), col)->GetData());
         }},
        {"foreign cell data", [](Page& p) {
             CSingleLock hold(p.PageLock());
             p.Grid().GetCell(p.FindRow("AAA"), p.ColumnOf(P::kSymbol))->SetData(12345);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page page;
        page.OnExecution(Execution("ZZZ", 1, 100, 30), true);
        page.OnExecution(Execution("AAA", 1, 100, 10), true);
        page.OnExecution(Execution("AAA", 2, 100, 11), true);
        c.disturb(page);
        const CMsgPosition aaa = Position("AAA", 100, 10);
        page.UpdatePosition(&aaa, true, false, true);
        page.OnExecution(Execution("AAA", 1, 100, 20), true);
        EXPECT_FLOAT_EQ(page.GetAveragePrice("AAA", true), page.Cell("AAA", P::kTotalBuy) == "200" ? 15.0f : 20.0f);
        EXPECT_FLOAT_EQ(page.GetAveragePrice("AAA", false), 11.0f);
        EXPECT_FLOAT_EQ(page.GetAveragePrice("ZZZ", true), 30.0f);
    }
}

// An execution finds its order's row to let the symbol's group row go (a hidden closed position
// leaves its orders under a group row): only its own order's row, also once made again after it went.
TEST(TraderViewPositions, AnExecutionFindsItsOrderRowAfterRemovesAndReAdds)
{
    Page page;
    page.Orders(true);
    page.Tree(true);
    page.m_bShowClosedPositions = 0;
    const CMsgPosition closed = Position("IBM", 0);
    page.UpdatePosition(&closed, true, false, true);
    page.OnOrder(Order("IBM", 7, 1, 100), true);
    ASSERT_GT(page.FindRow("IBM_"), 0);
    page.OnExecution(Execution("IBM", 1, 100, 20, 8), true);  // no row for order 8: the group stays
    EXPECT_GT(page.FindRow("IBM_"), 0);
    page.OnOrder(Order("IBM", 8, 1, 100), true);
    page.RemoveOrder(8);
    page.OnExecution(Execution("IBM", 1, 100, 20, 8), true);  // its row went
    EXPECT_GT(page.FindRow("IBM_"), 0);
    page.OnOrder(Order("IBM", 8, 1, 100), true);              // and is made again
    page.OnExecution(Execution("IBM", 1, 100, 20, 8), true);
    EXPECT_LT(page.FindRow("IBM_"), 0);
}

TEST(TraderViewPositions, TreeGroupsComeAndGo)
{
    Page page;
    page.Orders(true);
    page.Tree(true);
    // The first order builds the tree and its group row.
    page.OnOrder(Order("GOOGL", 123, 1, 100, 0, 8), true);
    EXPECT_EQ(page.Keys(), (std::vector<std::string>{"GOO~_", "GOO~_123"}));
    EXPECT_EQ(page.Grid().GetTreeColumn(), page.ColumnOf(P::kSymbol));
    EXPECT_EQ(page.Grid().GetRowLevel(1), 1);
    EXPECT_EQ(page.Grid().GetRowLevel(2), 2);
    EXPECT_EQ(page.Cell("GOO~_", P::kSide), "ORDERS");
    EXPECT_EQ(page.Back("GOO~_", P::kSide), page.m_crFlatBack);
    EXPECT_EQ(page.Cell("GOO~_", P::kSize), "");
    page.OnOrder(Order("GOOGL", 124, 2, 100, 0, 8), true);

    // A cancel takes one order; the last order takes its lone group row along.
    page.RemoveOrder(123);
    EXPECT_EQ(page.Keys(), (std::vector<std::string>{"GOO~_", "GOO~_124"}));
    page.RemoveOrder(124);
    EXPECT_TRUE(page.Keys().empty());

    // A position row takes its group row's place; the orders stay under it.
    page.OnOrder(Order("IBM", 5, 1, 100), true);
    page.OnOrder(Order("IBM", 6, 1, 100), true);
    const CMsgPosition ibm = Position("IBM", 100, 100);
    page.UpdatePosition(&ibm, true, false, true);
    EXPECT_EQ(page.Keys(), (std::vector<std::string>{"IBM", "IBM_6", "IBM_5"}));
    EXPECT_EQ(page.Grid().GetRowLevel(1), 1);

    // An execution of an order of a symbol that still has a group row removes that group row.
    page.OnOrder(Order("GE", 9, 1, 100), true);
    ASSERT_GT(page.FindRow("GE_"), 0);
    page.OnExecution(Execution("GE", 1, 100, 20, 9), true);
    EXPECT_LT(page.FindRow("GE_"), 0);
    EXPECT_GT(page.FindRow("GE"), 0);
}

TEST(TraderViewPositions, EveryCellCarriesItsRowsKey)
{
    // A record's cells are written with the key its row was found by; that must be the row's own
    // Symbol text, as reading it back from the row gives, through rows inserted above, deleted, added
    // again, a group row giving way to its position and a moved column. In the tree each cell shows
    // its own row's level as its image (none in the list). The header row stays a header.
    for (const bool tree : {false, true}) {
        Page page;
        page.Orders(true);
        page.Tree(tree);
        page.OnOrder(Order("IBM", 5, 1, 100), true);
        page.OnOrder(Order("IBM", 6, 2, 100), true);
        page.OnExecution(Execution("MSFT", 1, 100, 10), true);
        const CMsgPosition ibm = Position("IBM", 100, 100);
        page.UpdatePosition(&ibm, true, false, true);
        page.OnOrder(Order("GE", 9, 1, 100), true);
        page.OnExecution(Execution("GE", 1, 100, 20, 9), true);
        page.RemoveOrder(5);
        page.Grid().MoveColumn(1, 6);
        page.FindColumns();
        const CMsgPosition aapl = Position("AAPL", -50, 150);
        page.UpdatePosition(&aapl, true, false, true);
        page.RemoveOrder(6);
        page.OnOrder(Order("IBM", 5, 1, 100), true);
        page.OnExecution(Execution("IBM", 2, 100, 101), true);
        page.OnExecution(Execution("MSFT", 2, 50, 11), true);
        page.UpdatePosition(&ibm, true, false, true);

        ASSERT_GT(page.RowCount(), 5) << tree;
        for (int r = 1; r < page.RowCount(); ++r) {
            const std::string key = page.CellText(r, P::kSymbol);
            const int level = tree ? page.Grid().GetRowLevel(r) : 0;
            for (int id = 0; id < P::kColumns; ++id) {
                const CGridCellBase* cell = page.Grid().GetCell(r, page.ColumnOf(P::Column(id)));
                EXPECT_EQ(cell->GetKeyText(), key) << "tree " << tree << ", " << key << ", column " << id;
                EXPECT_EQ(cell->GetImage(), level) << "tree " << tree << ", " << key << ", column " << id;
            }
        }
        EXPECT_EQ(page.Grid().GetItemText(0, page.ColumnOf(P::kSymbol)), "Symbol") << tree;
        EXPECT_EQ(page.Cell("MSFT", P::kAverageSell), "11.00") << tree;
        EXPECT_EQ(page.Cell("IBM", P::kTotalSell), "-100") << tree;
    }
}

TEST(TraderViewPositions, SelectionMovesAndSelectAll)
{
    Page page;
    for (const char* symbol : {"AA", "BB", "CC"}) {
        const CMsgPosition flat = Position(symbol, 0, 0);
        page.UpdatePosition(&flat, true, false, true);
    }
    const std::vector<std::string> keys = page.Keys();
    page.MoveSelection(true);   // nothing selected: the first row
    EXPECT_TRUE(page.Grid().IsRowSelected(1));
    page.MoveSelection(true);
    EXPECT_TRUE(page.Grid().IsRowSelected(2));
    EXPECT_FALSE(page.Grid().IsRowSelected(1));
    page.MoveSelection(false);
    page.MoveSelection(false);  // stays on the first row
    EXPECT_TRUE(page.Grid().IsRowSelected(1));

    // Select All: every row, but not when every row is flat and flat rows are hidden.
    page.Grid().ResetSelectedRange();
    page.m_bShowClosedPositions = 0;
    page.OnSelectAll();
    EXPECT_EQ(page.Grid().GetSelectedCount(), 0);
    page.m_bShowClosedPositions = 1;
    page.OnSelectAll();
    EXPECT_TRUE(page.Grid().IsRowSelected(1) && page.Grid().IsRowSelected(3));
}

TEST(TraderViewPositions, StreamedRecordsWhileTheInterfaceSortsAndToggles)
{
    Page page;
    page.m_nSortColumn = page.ColumnOf(P::kSize);
    const char* symbols[] = {"AA", "BB", "CC", "DD", "EE", "FF", "GG", "HH"};
    std::atomic<bool> stop{false};
    std::thread feed([&] {
        for (int round = 0; round < 200; ++round) {
            for (int i = 0; i < 8; ++i) {
                // Every value of a symbol's record carries the symbol's number.
                CMsgPosition p = Position(symbols[i], (i + 1) * 100 * (round % 2 ? 1 : -1), static_cast<float>(i + 1));
                p.orderId = static_cast<int32_t>(i + 1);
                page.UpdatePosition(&p, true, false, true);
                page.OnExecution(Execution(symbols[i], 1, i + 1, static_cast<float>(i + 1)), true);
            }
        }
        stop = true;
    });
    int64_t tick = 0;
    while (!stop) {
        page.SortRows(false);
        page.OnShowClosedPositions();
        page.TimerTick(tick += 3);
    }
    feed.join();
    page.SortRows(false);
    for (int i = 0; i < 8; ++i) {
        const std::string key = symbols[i];
        const int n = i + 1;
        EXPECT_EQ(page.Cell(key, P::kOccReq), std::to_string(n)) << key;
        EXPECT_EQ(page.Cell(key, P::kPrice), std::to_string(n) + ".00") << key;
        EXPECT_EQ(page.Cell(key, P::kSize), std::to_string(n * 100)) << key;
        EXPECT_EQ(page.Cell(key, P::kTotalBuy), PositionIntText(200 * n)) << key;
    }
}

}  // namespace
