// The four lists of the Index Arbitrage window offscreen: row order after filters, sort keys, the
// selection commands, the column heads placed above the shown list, the drawn cell colours, the two
// maps of the working list, and rows added from a network thread while the window rebuilds and paints.

#include "tests/windows/indexarb/IndexArbStandIns.h"

#include <atomic>
#include <thread>

#include "platform/ui/CBitmap.h"
#include "windows/indexarb/model/IndexArbKeys.h"
#include "tests/platform/ui/PumpWait.h"

namespace indexarbtest {
namespace indexarblisttest {

using uitest::WaitFor;

// The executed count doubles as a mark by which a test can recognise the leg in the Shares column.
// A remaining percentage of -1 means unknown and is shown as "UNKN".
std::unique_ptr<CIndexArbListItem> Leg(const std::string& basket, const std::string& symbol, int side, int32_t executed)
{
    auto r = std::make_unique<CIndexArbListItem>();
    r->m_strBasketId = basket;
    r->m_strSymbol = symbol;
    r->m_nSide = side;
    r->m_nExecuted = executed;
    r->m_fExecPrice = 10.0f;
    r->m_fPctRemaining = -1.0f;
    return r;
}

// Carries both a client id and a server id, the two keys by which the working list can find a row.
// Nothing is executed yet, so remaining equals shares.
std::unique_ptr<CIndexArbListItem> Working(int32_t client, int32_t smId, const std::string& basket, int side)
{
    auto r = std::make_unique<CIndexArbListItem>();
    r->m_nClientOrderId = client;
    r->m_nOrderId = smId;
    r->m_nSide = side;
    r->m_strSymbol = "IBM";
    r->m_strBasketId = basket;
    r->m_nShares = 100;
    r->m_nRemaining = 100;
    return r;
}

// Column i of every row, top to bottom.
std::vector<std::string> Column(CBaseIndexArbList& list, size_t i)
{
    std::vector<std::string> texts;
    for (int row = 0; row < list.GetItemCount(); ++row) {
        const std::vector<std::string> cells = list.GetRowTexts(row);
        texts.push_back(i < cells.size() ? cells[i] : "<none>");
    }
    return texts;
}

// The lock spans the whole walk, so the count and the rows fetched by index belong to the same
// state of the list.
std::vector<bool> Selected(CBaseIndexArbList& list)
{
    std::lock_guard hold(list.m_Items.Lock());
    std::vector<bool> flags;
    for (int i = 0; i < list.GetItemCount(); ++i)
        flags.push_back(list.GetItem(i)->m_bSelected != FALSE);
    return flags;
}

class IndexArbListsTest : public IndexArbOnFacets {
protected:
    void SetUp() override
    {
        IndexArbOnFacets::SetUp();
        m_w = Open();
        // A fatal failure in SetUp keeps the test body from running, so the tests may use m_w
        // without checking it.
        ASSERT_NE(m_w, nullptr);
    }
    // The open list with legs of two baskets, added in no particular order.
    CIndexArbOpenList& FillOpenList()
    {
        // The five legs differ in executed shares, so the Shares column alone tells which leg
        // landed in which row. ABC appears in both baskets and with three sides in B1, which
        // brings each level of the sort into play.
        CIndexArbOpenList& open = *m_w->GetOpenList();
        open.AddItem(Leg("B2", "ABC", 1, 10), 0);
        open.AddItem(Leg("B1", "XYZ", 2, 20), 0);
        open.AddItem(Leg("B1", "ABC", 3, 30), 0);
        open.AddItem(Leg("B1", "ABC", 1, 40), 0);
        open.AddItem(Leg("B1", "ABC", 4, 50), 0);
        return open;
    }
    RECT LabelRect(UINT id) { return ClientRectOf(*m_w, id); }
    bool LabelShown(UINT id) { return m_w->GetDlgItem(static_cast<int>(id))->IsWindowVisible() != FALSE; }

    // Not owned here: the base fixture remembers the window and destroys it in its TearDown.
    CIndexArbDlg* m_w = nullptr;
};

TEST_F(IndexArbListsTest, AFilterShowsOneBasketAndItsRemovalTheRestInOrder)
{
    CIndexArbOpenList& open = FillOpenList();
    // Columns: Branch, Order_ID, Trade_Time, Order_Side, Requested, Pct_Remain, Symbol, ...
    EXPECT_EQ(Column(open, 6), (std::vector<std::string>{"ABC", "ABC", "ABC", "XYZ", "ABC"}));
    // Within one basket and symbol the sides follow their text, not their number: BUY (1), COVER
    // (4), SHORT (3).
    EXPECT_EQ(Column(open, 3), (std::vector<std::string>{"BUY", "COVER", "SHORT", "SELL", "BUY"}));
    // Read back through the marks: B1 ABC gives 40, 50, 30, then B1 XYZ 20, and B2's leg with 10
    // comes last although it was added first.
    EXPECT_EQ(Column(open, 4), (std::vector<std::string>{"40", "50", "30", "20", "10"}));
    EXPECT_EQ(Column(open, 5)[0], "UNKN");

    // A filter change is followed by RebuildRows, which makes the shown rows anew from the stored
    // ones. AddItem below applies the filter by itself, with no rebuild.
    open.SetFilter("Basket_ID", "B2");
    open.RebuildRows();
    EXPECT_EQ(Column(open, 9), (std::vector<std::string>{"B2"}));
    open.AddItem(Leg("B1", "AAA", 1, 5), 0);
    EXPECT_EQ(open.GetItemCount(), 1) << "stored, not shown";
    open.RemoveFilter("Basket_ID");
    open.RebuildRows();
    // The leg added while hidden takes its sorted place, ahead of the ABC rows, and not the end of
    // the list.
    EXPECT_EQ(Column(open, 6), (std::vector<std::string>{"AAA", "ABC", "ABC", "ABC", "XYZ", "ABC"}));
    EXPECT_EQ(Column(open, 9), (std::vector<std::string>{"B1", "B1", "B1", "B1", "B1", "B2"}));
}

TEST_F(IndexArbListsTest, SortKeysAreRefusedPastFourOutOfOrderOrForAnUnknownColumn)
{
    CNetExposureList& net = *m_w->GetNetExposureList();
    std::string key;
    // This list starts with two keys, so place 2 is the next free one and the calls below build on
    // that count.
    ASSERT_EQ(net.GetSortColumnCount(), 2);
    EXPECT_TRUE(net.GetSortColumn(1, key));
    EXPECT_EQ(key, "Symbol");
    EXPECT_FALSE(net.AddSortColumn(3, "PL")) << "not the next free place";
    EXPECT_FALSE(net.AddSortColumn(2, "Wave_ID")) << "no such column in this list";
    EXPECT_TRUE(net.AddSortColumn(2, "PL"));
    EXPECT_TRUE(net.AddSortColumn(3, "MkToMkt"));
    // Place 4 would be the next in line and the column exists, since its name is not the cause
    // here: with places 0 to 3 taken the list is full.
    EXPECT_FALSE(net.AddSortColumn(4, "Exposure")) << "a fifth key";
    EXPECT_FALSE(net.GetSortColumn(4, key));
    EXPECT_FALSE(net.RemoveSortColumn(4));
    // Dropping place 0 moves Symbol from place 1 to place 0; the remaining keys keep their order.
    EXPECT_TRUE(net.RemoveSortColumn(0));
    EXPECT_TRUE(net.GetSortColumn(0, key));
    EXPECT_EQ(key, "Symbol") << "the later keys move up";

    CIndexArbPendingList& pending = *m_w->GetPendingList();
    EXPECT_FALSE(pending.AddSortColumn(1, "Symbol")) << "the Ticker head's key waits for a first one";
    // Clearing succeeds on a list that has no keys, as the refused call above left none.
    EXPECT_TRUE(pending.ClearSortColumns());
    EXPECT_EQ(pending.GetSortColumnCount(), 0);
}

TEST_F(IndexArbListsTest, SelectBelowNeedsAClickAndActsOnce)
{
    CIndexArbOpenList& open = FillOpenList();
    open.SendMessage(WM_COMMAND, CIndexArbOpenList::kCmdSelectBelow, 0);
    EXPECT_EQ(Selected(open), std::vector<bool>(5, false)) << "no row clicked yet";
    {
        // The lock is held over both calls, because OnItemClick is given the data pointer of a row
        // that the list owns.
        std::lock_guard hold(open.m_Items.Lock());
        open.OnItemClick(open.GetItem(2)->m_pData, 0);
    }
    EXPECT_EQ(open.GetLastClicked(), 2);
    open.SendMessage(WM_COMMAND, CIndexArbOpenList::kCmdSelectBelow, 0);
    // The clicked row itself is included: with row 2 clicked, rows 2, 3 and 4 are selected and 0
    // and 1 stay as they were.
    EXPECT_EQ(Selected(open), (std::vector<bool>{false, false, true, true, true}));
    // The command resets the click to -1, so the next command that works from it finds no row and
    // changes nothing.
    EXPECT_EQ(open.GetLastClicked(), -1);
    open.SendMessage(WM_COMMAND, CIndexArbOpenList::kCmdUnselectBelow, 0);
    EXPECT_EQ(Selected(open), (std::vector<bool>{false, false, true, true, true})) << "the click is used up";
    open.SendMessage(WM_COMMAND, CIndexArbOpenList::kCmdSelectAll, 0);
    EXPECT_EQ(Selected(open), std::vector<bool>(5, true));

    // The wave list answers the net exposure menu it is given as well as its own ids.
    CWaveViewList& waves = *m_w->GetWaveViewList();
    waves.AddItem(TRUE, std::make_unique<CWaveViewListItem>("B1", "103000123B-1"), 0);
    waves.AddItem(TRUE, std::make_unique<CWaveViewListItem>("B1", "103000124S-1"), 0);
    waves.SendMessage(WM_COMMAND, CWaveViewList::kMenuSelectAll, 0);
    EXPECT_EQ(Selected(waves), (std::vector<bool>{true, true}));
    {
        std::lock_guard hold(waves.m_Items.Lock());
        // The click is on row 1, the last, so the command clears that row alone and row 0 stays
        // selected.
        waves.OnItemClick(waves.GetItem(1)->m_pData, 0);
    }
    waves.SendMessage(WM_COMMAND, CWaveViewList::kCmdUnselectBelow, 0);
    EXPECT_EQ(Selected(waves), (std::vector<bool>{true, false}));
}

TEST_F(IndexArbListsTest, TheHeadsSitAboveTheShownListAndTheTickerHeadFollowsTheLastShown)
{
    // One rectangle serves for the whole test, because the heads of the Done view and of the net
    // exposure view are both measured from it.
    const RECT list = ClientRectOf(*m_w, CIndexArbDlg::kOpenListId);
    ASSERT_TRUE(WaitFor([&] { return LabelShown(1184); }, 5000)) << "the Done view's heads";
    // The open list's Symbol column follows 55 + 90 + 60 + 45 + 45 + 55 pixels of columns.
    EXPECT_TRUE(WaitFor([&] { return LabelRect(1187).left == list.left + 352; }, 5000));
    EXPECT_EQ(LabelRect(1187).top, list.top - 16);
    EXPECT_EQ(LabelRect(1184).left, list.left + 2);
    EXPECT_FALSE(LabelShown(1206)) << "a net exposure head";
    EXPECT_FALSE(LabelShown(1189)) << "the pending table's Account column is never shown";

    // Switches to the net exposure list. Label 1187 belongs to both views, so it moves instead of
    // hiding, while 1184 gives way to 1206.
    m_w->SendMessage(WM_COMMAND, kBtnCustom, 0);
    ASSERT_TRUE(WaitFor([&] { return LabelShown(1206) && !LabelShown(1184); }, 5000));
    EXPECT_TRUE(WaitFor([&] { return LabelRect(1187).left == list.left + 2; }, 5000)) << "Symbol leads this list";
    // The 2 pixels of margin plus a first column 60 wide.
    EXPECT_EQ(LabelRect(1206).left, list.left + 62);
    EXPECT_EQ(LabelRect(1206).top, list.top - 16);
    EXPECT_TRUE(LabelShown(1187));

    // Going back must bring the shared label to its old place as well; a head placed just once
    // would stay at the left edge.
    m_w->SendMessage(WM_COMMAND, kBtnDone, 0);
    EXPECT_TRUE(WaitFor([&] { return LabelRect(1187).left == list.left + 352 && !LabelShown(1206); }, 5000));
}

TEST_F(IndexArbListsTest, SelectedRowsAreBlueAndKeepTheirSideColours)
{
    CIndexArbOpenList& open = *m_w->GetOpenList();
    // The second argument of AddItem sets the selection: the IBM row arrives selected, the MSFT
    // row does not.
    open.AddItem(Leg("B1", "IBM", 2, 10), 1);
    open.AddItem(Leg("B1", "MSFT", 4, 10), 0);
    ASSERT_EQ(Selected(open), (std::vector<bool>{true, false}));
    // The rows must be painted before the window is captured, so a redraw is asked for, the
    // repaint tick is run by hand and the messages are pumped.
    open.Redraw();
    open.TickRepaint();
    PumpMessages(50);
    CBitmap shot;
    ASSERT_TRUE(shot.CaptureWindow(&open));
    // Offsets across the list summed from column widths; side comes to 205, so the line that
    // closes the column before it is read at 204.
    const int side = 55 + 90 + 60, symbol = side + 45 + 45 + 45;
    // A COLORREF keeps blue in its high byte, so 0xFF0000 is blue. The points at y 12 lie in the
    // first row and those at y 27 in the second, 15 pixels further down; coordinates are chosen to
    // hit either the text or the bare ground of a cell.
    const struct {
        const char* what;
        int x, y;
        COLORREF colour;
    } pixels[] = {
        {"selected row", 20, 12, 0xFF0000},
        {"SELL side cell", side + 41, 12, kIndexArbSellColor},
        {"SELL symbol cell", symbol + 56, 12, kIndexArbSellColor},
        {"column line", side - 1, 7, 0x7F7F7F},
        {"row line", 20, 15, 0x7F7F7F},
        {"unselected row", 20, 27, 0x000000},
        {"COVER symbol cell", symbol + 56, 27, kIndexArbBuyColor},
    };
    for (const auto& p : pixels)
        EXPECT_EQ(shot.GetPixel(p.x, p.y), p.colour) << p.what;
}

TEST_F(IndexArbListsTest, TheWorkingListKeepsBothMapsAndAddsTheWindowsOrdersUnselected)
{
    CIndexArbPendingList& pending = *m_w->GetPendingList();
    // The ids arrive as 7, 9, 8, out of order on purpose, so that sorting by number can be told
    // from order of arrival. The server id is the client id plus 5000.
    for (int32_t client : {7, 9, 8}) {
        CMsgOrder order;
        order.size = sizeof order;
        order.type = M_ORDER;
        order.SetSymbol("IBM");
        order.clientOrderId = client;
        order.serverId = 5000 + client;
        order.side = 1;
        order.quantity = 100;
        order.orderType = 1;
        SetField(order.basketId, std::string("_NAB_"));
        m_w->OnMessage(&order);
    }
    ASSERT_EQ(pending.GetItemCount(), 3);
    EXPECT_EQ(Selected(pending), std::vector<bool>(3, false)) << "no order is drawn selected on arrival";
    // Order_ID, Trade_Time, Order_Side, Remaining, Symbol, Order_Price, Bid, Ask, TIF, ...
    EXPECT_EQ(Column(pending, 0), (std::vector<std::string>{"5009", "5008", "5007"})) << "newest first";
    // A type 1 order carries no price, so both the price and the TIF cell read MKT.
    EXPECT_EQ(Column(pending, 5), (std::vector<std::string>{"MKT", "MKT", "MKT"}));
    EXPECT_EQ(Column(pending, 8), (std::vector<std::string>{"MKT", "MKT", "MKT"}));

    // An unknown id is answered with false and leaves the rows alone.
    EXPECT_FALSE(pending.RemoveByOrderID(4242));
    EXPECT_EQ(pending.GetItemCount(), 3);
    EXPECT_TRUE(pending.RemoveByOrderID(5008));
    EXPECT_EQ(Column(pending, 0), (std::vector<std::string>{"5009", "5007"}));
    {
        // FindByClientID returns a pointer into the list, so the lock is kept from the lookup
        // until the row is removed.
        std::lock_guard hold(pending.m_Items.Lock());
        ASSERT_NE(pending.FindByClientID(9), nullptr);
        EXPECT_TRUE(pending.RemoveItem(*pending.FindByClientID(9)));
    }
    // The row was found by its client id and removed, and must be gone from the server id map too;
    // a key left behind would point to a freed row.
    EXPECT_EQ(pending.FindByOrderID(5009), nullptr);
    pending.ClearAll();
    EXPECT_EQ(pending.GetItemCount(), 0);
    EXPECT_EQ(pending.FindByClientID(7), nullptr);
    EXPECT_EQ(pending.FindByOrderID(5007), nullptr);

    CWaveViewList& waves = *m_w->GetWaveViewList();
    waves.AddItem(TRUE, std::make_unique<CWaveViewListItem>("B1", "103000123B-1"), 0);
    waves.AddPnL(WaveKey("B1", "103000999B-1"), 50.0);
    // Keys that differ just in letter case name the same wave, so the 12.5 reaches the B1 row.
    waves.AddPnL(WaveKey("b1", "103000123b-1"), 12.5);
    std::lock_guard hold(waves.m_Items.Lock());
    EXPECT_DOUBLE_EQ(waves.FindItem(WaveKey("B1", "103000123B-1"))->m_dPL, 12.5) << "an unknown key adds nothing";
}

TEST_F(IndexArbListsTest, NetworkInsertsWhileTheInterfaceRebuildsAndPaints)
{
    CIndexArbPendingList& pending = *m_w->GetPendingList();
    // Shows the working list, so that the painting in the loop is done on the very list the thread
    // is filling.
    m_w->SendMessage(WM_COMMAND, kBtnOpen, 0);
    constexpr int kOrders = 600;
    std::atomic<bool> done{false};
    // The thread uses pending and done by reference, so it has to be joined before this function
    // returns.
    std::thread network([&] {
        // Odd ids go to B1 and even ones to B2, 300 each, so the filter keeps changing which of
        // the incoming rows are shown.
        for (int i = 1; i <= kOrders; ++i)
            pending.AddItem(Working(i, 10000 + i, i % 2 ? "B1" : "B2", 1 + i % 4), 0);
        done = true;
    });
    int round = 0;
    // Each round switches the filter, rebuilds, paints and pumps on this thread while rows come in
    // on the other; odd rounds show B1, even rounds show both baskets.
    while (!done) {
        ++round;
        if (round % 2)
            pending.SetFilter("Basket_ID", "B1");
        else
            pending.RemoveFilter("Basket_ID");
        pending.RebuildRows();
        pending.Redraw();
        pending.TickRepaint();
        PumpMessages(1);
    }
    network.join();
    // The loop may end on an odd round with B1 still filtered, so the filter is taken off and the
    // rows are rebuilt before counting.
    pending.RemoveFilter("Basket_ID");
    pending.RebuildRows();
    pending.TickRepaint();
    ASSERT_EQ(pending.GetItemCount(), kOrders);
    const std::vector<std::string> ids = Column(pending, 0);
    // Newest first, row 0 is 10600 and row 599 is 10001. Checking each place finds a lost, doubled
    // or misplaced row that the count alone could miss.
    for (int i = 0; i < kOrders; ++i)
        ASSERT_EQ(ids[static_cast<size_t>(i)], std::to_string(10000 + kOrders - i)) << "row " << i;
}

}  // namespace
}  // namespace indexarbtest
