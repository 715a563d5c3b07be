// The positions window's list commands on a logged-in session, read from what reached the loopback server:
// the cancels of the right-clicked row (the session stamps the trader), flattening (the session builds the
// cover order), order status into the message center, the order ticket for an update, and the double click
// into the Level 2 montage.

#include "BlottersTestSupport.h"

#include "protocol/NameTables.h"

namespace blotterstest {
namespace {

// Orders and positions are fed straight into the window, so its rows can be checked at once, while
// the commands chosen on them travel through the session to the loopback server and have to be
// waited for. A test first feeds rows, then right-clicks the one a command is to act on, then
// sends the command to the list. What the server received grows over the whole test, so checks
// compare with a count taken beforehand.
class PositionsWindowEndToEnd : public BlottersSession {
protected:
    void SetUp() override
    {
        // The base class goes first, because the window can only be opened on the session it sets
        // up.
        BlottersSession::SetUp();
        m_window = OpenPositions();
        // GoogleTest skips the test body after a fatal failure in SetUp, so the tests use m_window
        // and m_list without checking for null.
        ASSERT_NE(m_window, nullptr);
        m_list = m_window->GetList();
    }
    void Feed(const CMessage& message) { m_window->OnMessage(&message); }
    size_t CancelsSent() const { return SentCancels().size(); }

    CPositionsDlg* m_window = nullptr;
    CPositionList* m_list = nullptr;
};

TEST_F(PositionsWindowEndToEnd, MenuCommandsActOnTheRightClickedRowOnly)
{
    Feed(LocalOrder("MSFT", 1, 11));
    Feed(LocalOrder("MSFT", 2, 12));
    Feed(LocalOrder("IBM", 3, 33));   // rows: P IBM, O 33, P MSFT, O 12, O 11
    size_t sent = CancelsSent();

    // A left click forgets the right-clicked row: nothing is sent.
    RightClick(m_list, 3);
    LeftClick(m_list, 3);
    Command(m_list, CPositionList::kCancelOrder);
    // A position row does not serve the order commands.
    RightClick(m_list, 2);
    Command(m_list, CPositionList::kNukeOrders);
    Command(m_list, CPositionList::kCancelOrder);
    // An absent message cannot be waited for, so Settle gives a cancel sent by mistake time to
    // arrive before the count is compared.
    ASSERT_TRUE(Settle());
    EXPECT_EQ(CancelsSent(), sent);

    struct Case {
        UINT command;
        const char* action;
        int32_t orderId, serverId;
        const char* symbol;
        std::vector<std::string> rows;
    };
    // The cases share the same rows, so the cancel-pending stars add up: order 12, then 11 as
    // well, then IBM's 33. Each cancel is wider than the one before: the first names order 12, the
    // second has zero ids and only the symbol MSFT, the third names neither and covers all orders.
    const Case cases[] = {
        {CPositionList::kCancelOrder, "Cancel Order", 12, 12, "",
         {"P IBM 0", "O 0000000033", "P MSFT 0", "O 0000000012 *", "O 0000000011"}},
        {CPositionList::kCancelAllStock, "Cancel All Stock", 0, 0, "MSFT",
         {"P IBM 0", "O 0000000033", "P MSFT 0", "O 0000000012 *", "O 0000000011 *"}},
        {CPositionList::kNukeOrders, "Nuke! Orders", 0, 0, "",
         {"P IBM 0", "O 0000000033 *", "P MSFT 0", "O 0000000012 *", "O 0000000011 *"}},
    };
    for (const Case& c : cases) {
        RightClick(m_list, 3);
        Command(m_list, c.command);
        EXPECT_EQ(RowKinds(m_window), c.rows) << c.action;
        ASSERT_TRUE(WaitFor([&] { return CancelsSent() == sent + 1; })) << c.action;
        ++sent;
        const CMsgCancel cancel = SentCancels().back();
        EXPECT_EQ(cancel.orderId, c.orderId) << c.action;
        EXPECT_EQ(cancel.serverId, c.serverId) << c.action;
        EXPECT_EQ(cancel.Symbol(), c.symbol) << c.action;
        EXPECT_EQ(cancel.userId, m_client->GetTraderId()) << c.action;
        EXPECT_EQ(LogLinesStartingWith(std::string("***** Positions -> ") + c.action + " - Cancel Order: NONE 0 of ")
                      .size(),
                  1u)
            << c.action;
    }
}

TEST_F(PositionsWindowEndToEnd, FlattenSendsTheClosingSideOfThePosition)
{
    struct Case {
        int32_t shares;
        int32_t side, quantity;   // 0: nothing sent
    };
    // A short position of -300 is closed with side 1 for 300 shares, a long one of 500 with side 2
    // for 500. The side carries the direction and the quantity has no sign.
    for (const Case& c : {Case{-300, 1, 300}, Case{500, 2, 500}, Case{0, 0, 0}}) {
        Feed(LocalPosition("MSFT", c.shares));
        // The order gives MSFT a position row at 0 shares to right-click, for which Flatten must
        // send nothing.
        if (c.shares == 0)
            Feed(LocalOrder("MSFT", 50, 50));   // a row with orders only
        const size_t before = SentOrders().size();
        RightClick(m_list, 0);
        Command(m_list, CPositionList::kFlatten);
        ASSERT_TRUE(Settle());
        if (c.quantity == 0) {
            EXPECT_EQ(SentOrders().size(), before) << c.shares;
            continue;
        }
        ASSERT_TRUE(WaitFor([&] { return SentOrders().size() == before + 1; })) << c.shares;
        EXPECT_EQ(SentOrders().back().side, c.side) << c.shares;
        EXPECT_EQ(SentOrders().back().quantity, c.quantity) << c.shares;
        EXPECT_EQ(SentOrders().back().Symbol(), "MSFT");
    }
}

TEST_F(PositionsWindowEndToEnd, FlattenAllClosesEveryPositionRow)
{
    Feed(LocalPosition("AAA", 100));
    Feed(LocalPosition("BBB", -200));
    Feed(LocalOrder("CCC", 1, 1));   // no shares: nothing to send
    Feed(LocalPosition("DDD", 300));
    const size_t before = SentOrders().size();
    // No right click comes first, since Flatten All goes through the position rows itself. AAA,
    // BBB and DDD hold shares, hence three orders; CCC has only an order.
    Command(m_list, CPositionList::kFlattenAll);
    ASSERT_TRUE(WaitFor([&] { return SentOrders().size() == before + 3; }));
    EXPECT_EQ(LogLinesStartingWith("***** Positions -> Flatten All - Send Order: ").size(), 3u);
    // The row kind is forgotten afterwards.
    Command(m_list, CPositionList::kFlatten);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(SentOrders().size(), before + 3);
}

TEST_F(PositionsWindowEndToEnd, OrderStatusAndOrderUpdate)
{
    CMsgOrder order = LocalOrder("MSFT", 1, 4200, 4, 700);
    order.price = 12.5f;
    SetField(order.destination, "NSDQ");
    Feed(order);
    RightClick(m_list, 1);
    Command(m_list, CPositionList::kOrderStatus);
    ASSERT_TRUE(WaitFor([&] { return m_server.ReceivedCount(CONNECTION_ORDER, M_ORDER_STATUS) == 1; }));
    const CMsgOrderStatus request = Sent<CMsgOrderStatus>(CONNECTION_ORDER, M_ORDER_STATUS).front();
    EXPECT_EQ(request.size, 812);
    EXPECT_EQ(request.userId, m_client->GetTraderId());
    EXPECT_EQ(request.serverId, 4200);
    auto* center = dynamic_cast<sessiontest::CTestWindow*>(m_client->FindDialog(WT_MESSAGE_CENTER));
    ASSERT_TRUE(WaitFor([&] {
        // The window is looked up again on each try because it may not exist yet. A failed lookup
        // leaves center null, which the next line tests before using it.
        center = dynamic_cast<sessiontest::CTestWindow*>(m_client->FindDialog(WT_MESSAGE_CENTER));
        return center && center->HasText("R4200/4200  MSFT:  Order Status Pending....");
    }));

    // There is no new right click: Order Status keeps the chosen row, so the update acts on the
    // same order 4200.
    Command(m_list, CPositionList::kOrderUpdate);
    auto* ticket = dynamic_cast<COrderEntry*>(m_client->FindDialog(WT_ORDER_ENTRY));
    ASSERT_NE(ticket, nullptr) << "the order ticket opens for the update";
    EXPECT_TRUE(ticket->IsUpdateMode());
    EXPECT_EQ(ticket->GetWindowText(), "Order Update - MSFT");
    EXPECT_EQ(ticket->m_nReplacedOrderId, 4200);
    // The ticket starts from the order being replaced, with its 700 shares and its price of 12.5
    // written with four decimals.
    EXPECT_EQ(ticket->GetDlgItemText(1056), "700");
    EXPECT_EQ(ticket->GetDlgItemText(1055), "12.5000");
    EXPECT_EQ(m_client->GetCurrentSymbol(), "MSFT");
}

TEST_F(PositionsWindowEndToEnd, DoubleClickOnAPositionRowLoadsTheMontage)
{
    WINDOW_SETTINGS record;
    record.windowId = WT_LEVEL2;
    ASSERT_TRUE(m_client->CreateDialog(record, TRUE));
    auto* montage = dynamic_cast<CMontageStandIn*>(m_client->FindDialog(WT_LEVEL2));
    ASSERT_NE(montage, nullptr);
    Feed(LocalPosition("MSFT", -300));
    Feed(LocalOrder("MSFT", 1, 11));
    // The order row is tried first, while the record of calls is still empty, so that a call made
    // by mistake would show.
    Click(m_list, 1, WM_LBUTTONDBLCLK);
    EXPECT_TRUE(montage->calls.empty()) << "an order row only gets the list's own handling";
    Click(m_list, 0, WM_LBUTTONDBLCLK);
    // The order size is the position without its sign, 300 for -300, and it is set after the
    // symbol has been loaded.
    EXPECT_EQ(montage->calls, (std::vector<std::string>{"ShowClickSheet 1", "LoadSymbol MSFT 1 0", "SetOrderSize 300"}));
    EXPECT_EQ(m_client->GetCurrentSymbol(), "MSFT");
}

}  // namespace
}  // namespace blotterstest
