// The positions window made from stand-ins for its session's facets: account boxes as records come, the
// order selection and its keys, maximise and restore, the current symbol moving its group to the top, and
// the rows' marks.

#include "BlottersStandIns.h"
#include "model/BlottersModelSupport.h"

#include "platform/ui/CBitmap.h"
#include "platform/ui/SysColors.h"
#include "protocol/NameTables.h"

#include <thread>

namespace blotterstest {
namespace {

class PositionsWindowTest : public BlottersOnFacets {
protected:
    void SetUp() override
    {
        BlottersOnFacets::SetUp();
        m_window = Open<CPositionsDlg>(WT_POSITIONS);
        ASSERT_NE(m_window, nullptr);
        m_facets.registry[WT_POSITIONS] = m_window;
        m_list = m_window->GetList();
    }
    void Feed(const CMessage& message) { m_window->OnMessage(&message); }
    size_t CancelsSent() { return m_facets.Sent<CMsgCancel>(M_CANCEL).size(); }

    CPositionsDlg* m_window = nullptr;
    CPositionList* m_list = nullptr;
};

TEST_F(PositionsWindowTest, AccountBoxesShowEachRecordAsItComes)
{
    for (int i = 0; i < kAccountBoxes; ++i)
        EXPECT_EQ(m_window->GetValueBox(i)->GetText(), "") << "empty until the first account record";
    const CMsgAccount a = FilledAccount();
    CMsgAccount first = a;
    first.sharesTraded = 1;
    first.openProfit = 12.5;
    // Each record from the network thread is shown when its dispatch returns, as the other windows
    // show it: no timer tick between the record and the boxes.
    std::vector<std::string> seen;
    std::thread network([&] {
        Feed(first);
        seen.push_back(m_window->GetValueBox(2)->GetText() + " " + m_window->GetValueBox(5)->GetText());
        Feed(a);
        seen.push_back(m_window->GetValueBox(2)->GetText() + " " + m_window->GetValueBox(5)->GetText());
    });
    network.join();
    EXPECT_EQ(seen, (std::vector<std::string>{"1 $ 12.50", "1,500 $ 0"}));
    const char* expected[kAccountBoxes] = {"$ 750.00", "$ 250.00", "1,500", "300", "$ -20.00", "$ 0"};
    for (int i = 0; i < kAccountBoxes; ++i)
        EXPECT_EQ(m_window->GetValueBox(i)->GetText(), expected[i]) << i;
    EXPECT_EQ(m_window->GetValueBox(4)->m_crBack.load(), RGB(216, 0, 0));
    EXPECT_EQ(m_window->GetValueBox(5)->m_crBack.load(), RGB(5, 5, 211));
    EXPECT_EQ(m_window->GetValueBox(0)->m_crBack.load(), RGB(5, 5, 211));
}

TEST_F(PositionsWindowTest, SelectionKeysAndTheCancelKey)
{
    Feed(LocalOrder("MSFT", 1, 11));
    Feed(LocalOrder("IBM", 2, 22));   // rows: P IBM, O 22, P MSFT, O 11
    EXPECT_EQ(PressCommand(m_window, CMD_CANCEL_SELECTED_ORDER), 1) << "without a selection the key is used and nothing is sent";
    EXPECT_EQ(PressCommand(m_window, CMD_MOVE_DOWN_NO_1), 1);
    EXPECT_EQ(m_list->Rows().SelectedIndex(), 1);
    EXPECT_EQ(PressCommand(m_window, CMD_MOVE_DOWN_NO_2), 1);
    EXPECT_EQ(m_list->Rows().SelectedIndex(), 3);
    EXPECT_EQ(PressCommand(m_window, CMD_MOVE_UP_NO_2), 1);
    EXPECT_EQ(m_list->Rows().SelectedIndex(), 1);
    EXPECT_EQ(PressCommand(m_window, CMD_MOVE_UP_NO_1), 1);
    EXPECT_EQ(m_list->Rows().SelectedIndex(), -1) << "no wrap-around";
    EXPECT_EQ(PressCommand(m_window, CMD_SET_TRADER_VIEW_FOCUS), 0) << "another command is left to the caller";

    PressCommand(m_window, CMD_MOVE_DOWN_NO_1);
    const size_t before = CancelsSent();
    PressCommand(m_window, CMD_CANCEL_SELECTED_ORDER);
    // The row is cancel-pending at once, before anything came back.
    EXPECT_EQ(RowKinds(m_window)[1], "O 0000000022 *");
    ASSERT_EQ(CancelsSent(), before + 1);
    const CMsgCancel sent = m_facets.Sent<CMsgCancel>(M_CANCEL).back();
    EXPECT_EQ(sent.orderId, 22);
    EXPECT_EQ(sent.serverId, 22);
    EXPECT_EQ(FieldText(sent.reference), "R22");
    EXPECT_EQ(sent.status, 0);
    const std::string line = "***** Positions -> <Cancel Selected Order> Key Pressed - Cancel Order: NONE 0 of  at 0.0000 on " +
                             std::string(GetFeedName(0)) + " *****";
    EXPECT_EQ(m_facets.LogLinesStartingWith(line), std::vector<std::string>{line});

    // Leaving the window clears the selection.
    m_window->SendMessage(WM_NCACTIVATE, FALSE, 0);
    EXPECT_EQ(m_list->Rows().SelectedIndex(), -1);
}

// The highlighted row is the selected order, whether a click or the keys chose it: Cancel Selected Order
// cancels that row's order and no other, a click then a move key moves on from the clicked row, and a
// highlighted position row (or none) cancels nothing.
TEST_F(PositionsWindowTest, TheHighlightedRowIsTheSelectedOrder)
{
    struct Case {
        const char* name;
        int click;                 // row clicked first (-1 none)
        std::vector<int> moves;    // then move commands
        int highlighted;           // the row shown highlighted after them (-1 none)
        int32_t cancelled;         // the order the cancel key cancels (0 none)
    };
    // Rows: P IBM, O 22, P MSFT, O 12, O 11.
    const std::vector<Case> cases = {
        {"click an order row", 3, {}, 3, 12},
        {"click the last order row", 4, {}, 4, 11},
        {"keys alone", -1, {CMD_MOVE_DOWN_NO_1, CMD_MOVE_DOWN_NO_1}, 3, 12},
        {"click, then down", 1, {CMD_MOVE_DOWN_NO_1}, 3, 12},
        {"click, then up", 4, {CMD_MOVE_UP_NO_1}, 3, 12},
        {"click a position row, then down", 2, {CMD_MOVE_DOWN_NO_2}, 3, 12},
        {"click a position row", 2, {}, 2, 0},
        {"click, then past the end", 4, {CMD_MOVE_DOWN_NO_1}, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_list->DeleteAllItems();
        Feed(LocalOrder("MSFT", 1, 11));
        Feed(LocalOrder("MSFT", 1, 12));
        Feed(LocalOrder("IBM", 2, 22));
        ASSERT_EQ(RowKinds(m_window),
                  (std::vector<std::string>{"P IBM 0", "O 0000000022", "P MSFT 0", "O 0000000012", "O 0000000011"}));
        m_window->ClearSelection();
        m_list->TickRepaint();
        if (c.click >= 0) {
            RECT row;
            m_list->GetItemRect(&row, c.click);
            m_list->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(row.left + 20, (row.top + row.bottom) / 2));
            m_list->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(row.left + 20, (row.top + row.bottom) / 2));
        }
        for (int command : c.moves)
            PressCommand(m_window, command);
        std::vector<int> shown;
        const std::vector<POSITION_ROW_VIEW> rows = m_list->Rows().Snapshot();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].selected)
                shown.push_back(static_cast<int>(i));
        EXPECT_EQ(shown, c.highlighted < 0 ? std::vector<int>{} : std::vector<int>{c.highlighted});
        const size_t before = CancelsSent();
        PressCommand(m_window, CMD_CANCEL_SELECTED_ORDER);
        if (c.cancelled == 0) {
            EXPECT_EQ(CancelsSent(), before);
            continue;
        }
        ASSERT_EQ(CancelsSent(), before + 1);
        EXPECT_EQ(m_facets.Sent<CMsgCancel>(M_CANCEL).back().orderId, c.cancelled);
    }
}

// A right click highlights the row its menu then acts on, and leaves no other row highlighted.
TEST_F(PositionsWindowTest, TheMenuActsOnTheRowItHighlights)
{
    Feed(LocalOrder("MSFT", 1, 11));
    Feed(LocalOrder("MSFT", 1, 12));   // rows: P MSFT, O 12, O 11
    m_list->TickRepaint();
    PressCommand(m_window, CMD_MOVE_DOWN_NO_1);
    RECT row;
    m_list->GetItemRect(&row, 2);
    m_list->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(row.left + 20, (row.top + row.bottom) / 2));
    EXPECT_EQ(m_list->Rows().SelectedIndex(), 2);
    EXPECT_FALSE(m_list->Rows().Snapshot()[1].selected);
    const size_t before = CancelsSent();
    m_list->OnCancelOrder();
    ASSERT_EQ(CancelsSent(), before + 1);
    EXPECT_EQ(m_facets.Sent<CMsgCancel>(M_CANCEL).back().orderId, 11);
}

TEST_F(PositionsWindowTest, MaximiseAndRestore)
{
    RECT before;
    m_window->GetWindowRect(&before);
    EXPECT_EQ(PressCommand(m_window, CMD_MAXIMIZE_RESTORE_WINDOW), 1);
    RECT full;
    m_window->GetWindowRect(&full);
    const RECT work = GetWorkArea();
    EXPECT_EQ(full.top, 0);
    EXPECT_EQ(full.bottom - full.top, work.bottom - work.top);
    EXPECT_EQ(full.left, before.left);
    PressCommand(m_window, CMD_MAXIMIZE_RESTORE_WINDOW);
    RECT after;
    m_window->GetWindowRect(&after);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.bottom, before.bottom);
}

TEST_F(PositionsWindowTest, TheCurrentSymbolMovesItsGroupToTheTop)
{
    Feed(LocalOrder("MSFT", 1, 11));
    Feed(LocalPosition("AAPL", 100));
    Feed(LocalOrder("IBM", 2, 22));
    m_window->SetSymbol("MSFT");  // the session's current symbol, as it tells every window
    EXPECT_EQ(RowKinds(m_window),
              (std::vector<std::string>{"P MSFT 0", "O 0000000011", "P IBM 0", "O 0000000022", "P AAPL 100"}));
}

TEST_F(PositionsWindowTest, RowsAreDrawnWithTheirMarks)
{
    Feed(LocalPosition("MSFT", 100));
    CMsgOrder partly = LocalOrder("MSFT", 1, 11, 2, 500);
    partly.executed = 200;
    Feed(partly);
    m_list->TickRepaint();
    CBitmap shot;
    ASSERT_TRUE(shot.CaptureWindow(m_list));
    const int* widths = m_list->m_pColWidths;
    RECT row;
    m_list->GetItemRect(&row, 1);
    const int y = (row.top + row.bottom) / 2;
    const int sizeCell = widths[0] + widths[1] + widths[2] + 3;
    EXPECT_EQ(shot.GetPixel(sizeCell, y), RGB(0, 255, 255)) << "a partly filled order's size on cyan";
    EXPECT_EQ(shot.GetPixel(widths[0] + widths[1] + widths[2] - 4, y), RGB(253, 199, 199)) << "a sell order row";
    m_list->GetItemRect(&row, 0);
    EXPECT_EQ(shot.GetPixel(3, (row.top + row.bottom) / 2), RGB(0, 0, 82)) << "column 0 of a position row stays empty";
}


// The list's menu commands act on the row last right-clicked, and only on an order row: the rows turn
// cancel-pending before the cancel goes to the session, with its log line.
TEST_F(PositionsWindowTest, MenuCommandsSendTheCancelOfTheRightClickedRow)
{
    Feed(LocalOrder("MSFT", 1, 11));
    Feed(LocalOrder("MSFT", 2, 12));
    Feed(LocalOrder("IBM", 3, 33));   // rows: P IBM, O 33, P MSFT, O 12, O 11
    RightClick(m_list, 3);
    LeftClick(m_list, 3);   // forgets the right-clicked row
    Command(m_list, CPositionList::kCancelOrder);
    RightClick(m_list, 2);  // a position row
    Command(m_list, CPositionList::kNukeOrders);
    Command(m_list, CPositionList::kCancelOrder);
    EXPECT_EQ(CancelsSent(), 0u);

    struct Case {
        UINT command;
        const char* action;
        int32_t orderId, serverId;
        const char* symbol;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {CPositionList::kCancelOrder, "Cancel Order", 12, 12, "",
         {"P IBM 0", "O 0000000033", "P MSFT 0", "O 0000000012 *", "O 0000000011"}},
        {CPositionList::kCancelAllStock, "Cancel All Stock", 0, 0, "MSFT",
         {"P IBM 0", "O 0000000033", "P MSFT 0", "O 0000000012 *", "O 0000000011 *"}},
        {CPositionList::kNukeOrders, "Nuke! Orders", 0, 0, "",
         {"P IBM 0", "O 0000000033 *", "P MSFT 0", "O 0000000012 *", "O 0000000011 *"}},
    };
    size_t sent = 0;
    for (const Case& c : cases) {
        RightClick(m_list, 3);
        Command(m_list, c.command);
        EXPECT_EQ(RowKinds(m_window), c.rows) << c.action;
        ASSERT_EQ(CancelsSent(), ++sent) << c.action;
        const CMsgCancel cancel = m_facets.Sent<CMsgCancel>(M_CANCEL).back();
        EXPECT_EQ(cancel.orderId, c.orderId) << c.action;
        EXPECT_EQ(cancel.serverId, c.serverId) << c.action;
        EXPECT_EQ(cancel.Symbol(), c.symbol) << c.action;
        EXPECT_EQ(m_facets.LogLinesStartingWith(std::string("***** Positions -> ") + c.action +
                                                " - Cancel Order: NONE 0 of ").size(),
                  1u)
            << c.action;
    }
}

// Flatten asks the session for the cover order of the right-clicked position and sends it only when the
// session made one.
TEST_F(PositionsWindowTest, FlattenSendsTheSessionsCoverOrderOfThePosition)
{
    Feed(LocalPosition("MSFT", -300));
    RightClick(m_list, 0);
    Command(m_list, CPositionList::kFlatten);
    EXPECT_EQ(m_facets.covers, std::vector<std::string>{"MSFT -300 Positions -> Flatten"});
    ASSERT_EQ(m_facets.ordersSent.size(), 1u);
    EXPECT_EQ(m_facets.ordersSent[0].Symbol(), "MSFT");
    Command(m_list, CPositionList::kFlatten);
    EXPECT_EQ(m_facets.covers.size(), 1u) << "the row kind is forgotten after the command";

    m_facets.coverAnswer = false;
    RightClick(m_list, 0);
    Command(m_list, CPositionList::kFlatten);
    EXPECT_EQ(m_facets.covers.size(), 2u);
    EXPECT_EQ(m_facets.ordersSent.size(), 1u) << "no cover order made, nothing sent";
}

}  // namespace
}  // namespace blotterstest
