// Both blotters against the loopback server's order desk: acknowledgements, partial fills, positions
// and the account; NUKE, Cancel All Stock, Flatten and the cancel key with the desk's answers and
// cancel rejects; a repeated execution.

#include "BlottersTestSupport.h"

#include <condition_variable>

namespace blotterstest {
namespace {

// Drives the positions and executions windows through the session's client against a loopback
// server whose order desk fills, cancels or rejects as each test tells it. Orders go out through
// the client, the desk's answers come back, and the tests read the window rows to see the effect.
// Answers arrive later, so expected changes are awaited with WaitFor, and Settle comes before
// checks that something did not change. The desk numbers its orders from 5000, which is how rows
// are recognised.
class BlottersEndToEnd : public BlottersSession {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the windows open on the session it prepares.
        BlottersSession::SetUp();
        m_positions = OpenPositions();
        m_executions = OpenExecutions();
        ASSERT_NE(m_positions, nullptr);
        ASSERT_NE(m_executions, nullptr);
        m_list = m_positions->GetList();
    }
    void Send(const char* symbol, int32_t side, int32_t shares, float price = 10.0f)
    {
        m_client->SendOrder(DayOrder(symbol, side, shares, price));
    }
    // The rows once every order row carries the desk's id.
    bool WaitRows(const std::vector<std::string>& rows)
    {
        // RowKinds gives "P symbol shares" for a position and "O id" for an order, with " *" added
        // while a cancel is pending. The whole list must match, order included.
        return WaitFor([&] { return RowKinds(m_positions) == rows; });
    }
    std::vector<POSITION_ROW_VIEW> Snapshot() { return m_list->Rows().Snapshot(); }
    // Selects the top order row when nothing is selected (another window's activation may have
    // cleared the selection meanwhile) and presses the cancel key, with no event handled in between.
    void CancelSelected()
    {
        // The move key is pressed only without a selection, so a row that is already selected
        // stays the one to be cancelled.
        if (m_list->Rows().SelectedIndex() < 0)
            PressCommand(m_positions, CMD_MOVE_DOWN_NO_1);
        PressCommand(m_positions, CMD_CANCEL_SELECTED_ORDER);
    }

    CPositionsDlg* m_positions = nullptr;
    CExecutionsDlg* m_executions = nullptr;
    CPositionList* m_list = nullptr;
};

TEST_F(BlottersEndToEnd, RowsAndBoxesFollowTheDesksFills)
{
    // The desk fills 40 shares of each order at once and leaves the rest open.
    m_desk.SetRule([](const CMsgOrder&) { return CLoopbackOrderDesk::Answer{40, false}; });
    Send("MSFT", 1, 100);
    ASSERT_TRUE(WaitRows({"P MSFT 40", "O 0000005000"})) << ::testing::PrintToString(RowKinds(m_positions));
    EXPECT_EQ(Snapshot()[1].cells[3], "60") << "the order shows what is left";
    // The totals are worked out again on each try, since the fill may arrive between two tries.
    ASSERT_TRUE(WaitFor([&] {
        m_positions->UpdateTotals();
        return m_positions->GetValueBox(2)->GetText() == "40";
    }));
    EXPECT_EQ(m_positions->GetValueBox(3)->GetText(), "40");
    ASSERT_TRUE(WaitFor([&] { return m_executions->GetList()->GetItemCount() == 1; }));

    m_desk.RepeatLastExecution();
    // Without this wait the count could be read before the repeat arrives, and the check would
    // pass without testing anything.
    ASSERT_TRUE(Settle());
    EXPECT_EQ(m_executions->GetList()->GetItemCount(), 1) << "a repeated execution shows once";

    // 40 + 60 completes the order, so its row goes and only the position stays.
    m_desk.Fill(5000, 60);
    ASSERT_TRUE(WaitRows({"P MSFT 100"}));
    ASSERT_TRUE(WaitFor([&] { return m_executions->GetList()->GetItemCount() == 2; }));
}

TEST_F(BlottersEndToEnd, NukeMarksEveryOrderBeforeTheDeskAnswersThenTheRowsGo)
{
    Send("MSFT", 1, 100);
    Send("IBM", 2, 50);
    // The symbol ordered last stands on top, and a symbol with open orders has a position row even
    // at 0 shares.
    ASSERT_TRUE(WaitRows({"P IBM 0", "O 0000005001", "P MSFT 0", "O 0000005000"}));

    // The desk answers only when the test lets it, so the rows are seen before any answer.
    std::mutex gateLock;
    std::condition_variable gate;
    bool open = false;
    // The desk's own handler is fetched before it is replaced, so that the new one can pass the
    // cancel on to it.
    const CLoopbackServer::Handler desk = m_server.HandlerOf(M_CANCEL);
    m_server.On(M_CANCEL, [&](CLoopbackServer& server, int connection, const CMessage& m) {
        {
            std::unique_lock hold(gateLock);
            // The time limit keeps the server from waiting forever if the test stops before it
            // opens the gate.
            gate.wait_for(hold, std::chrono::seconds(20), [&] { return open; });
        }
        desk(server, connection, m);
    });
    const size_t before = SentCancels().size();
    RightClick(m_list, 3);
    Command(m_list, CPositionList::kNukeOrders);
    // The gate is still closed, so these marks come from the window's own command and not from an
    // answer.
    EXPECT_EQ(RowKinds(m_positions),
              (std::vector<std::string>{"P IBM 0", "O 0000005001 *", "P MSFT 0", "O 0000005000 *"}));
    {
        // The flag is changed under the lock the handler waits with, so the wake-up cannot be
        // missed.
        std::lock_guard hold(gateLock);
        open = true;
    }
    gate.notify_all();
    // The position rows go too, as they held 0 shares and have no orders left.
    ASSERT_TRUE(WaitRows({}));
    const std::vector<CMsgCancel> sent = SentCancels();
    ASSERT_EQ(sent.size(), before + 1) << "one cancel for every order";
    // Zero ids and an empty symbol make this one cancel stand for all orders.
    EXPECT_EQ(sent.back().orderId, 0);
    EXPECT_EQ(sent.back().serverId, 0);
    EXPECT_EQ(sent.back().Symbol(), "");
    EXPECT_TRUE(m_desk.OpenOrders().empty());
}

TEST_F(BlottersEndToEnd, CancelAllStockCancelsOnlyThatSymbolAtTheDesk)
{
    Send("MSFT", 1, 100);
    Send("MSFT", 1, 200);
    Send("IBM", 2, 50);
    ASSERT_TRUE(WaitRows({"P IBM 0", "O 0000005002", "P MSFT 0", "O 0000005001", "O 0000005000"}));
    // Row 4 is the older MSFT order. The command works on its symbol, so the order in row 3 goes
    // as well.
    RightClick(m_list, 4);
    Command(m_list, CPositionList::kCancelAllStock);
    ASSERT_TRUE(WaitRows({"P IBM 0", "O 0000005002"}));
    const std::vector<CMsgOrder> open = m_desk.OpenOrders();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].Symbol(), "IBM");
}

TEST_F(BlottersEndToEnd, FlattenOfAShortPositionReachesTheDeskAsABuy)
{
    m_desk.SetRule([](const CMsgOrder& o) { return CLoopbackOrderDesk::Answer{o.quantity, false}; });
    Send("AAPL", 2, 300);
    // Selling 300 with no shares held leaves -300, and the filled order has no row.
    ASSERT_TRUE(WaitRows({"P AAPL -300"}));
    const size_t before = SentOrders().size();
    RightClick(m_list, 0);
    Command(m_list, CPositionList::kFlatten);
    ASSERT_TRUE(WaitFor([&] { return SentOrders().size() == before + 1; }));
    EXPECT_EQ(SentOrders().back().side, 1);
    EXPECT_EQ(SentOrders().back().quantity, 300);
    EXPECT_EQ(SentOrders().back().Symbol(), "AAPL");
    // Buying 300 brings the position to 0, and its row disappears.
    ASSERT_TRUE(WaitRows({}));
    EXPECT_EQ(m_desk.PositionShares("AAPL"), 0);
}

TEST_F(BlottersEndToEnd, TheCancelKeyWithTheDesksCancelRejects)
{
    Send("MSFT", 1, 100);
    ASSERT_TRUE(WaitRows({"P MSFT 0", "O 0000005000"}));

    // This reject text leaves the cancel pending, so the mark must still be there after the desk
    // has answered.
    m_desk.RejectNextCancel("TRY AFTER 3 SECONDS");
    CancelSelected();
    ASSERT_TRUE(WaitFor([&] { return SentCancels().size() == 1; }));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(RowKinds(m_positions), (std::vector<std::string>{"P MSFT 0", "O 0000005000 *"})) << "still pending";

    m_desk.RejectNextCancel("TOO LATE");
    CancelSelected();
    ASSERT_TRUE(WaitRows({"P MSFT 0", "O 0000005000"})) << "another reject clears the mark";

    // Each reject was set up for one cancel only, so this third one goes through.
    CancelSelected();
    ASSERT_TRUE(WaitRows({}));
    EXPECT_TRUE(m_desk.OpenOrders().empty());
}

// The executions window opens on the session's executions of the desk's fills and follows new ones.
class ExecutionsEndToEnd : public BlottersSession {};

TEST_F(ExecutionsEndToEnd, OpenCopiesTheSessionsExecutionsAndLiveOnesFollow)
{
    m_desk.SetRule([](const CMsgOrder&) { return CLoopbackOrderDesk::Answer{100, false}; });
    auto order = std::make_unique<CMsgOrder>();
    order->SetSymbol(std::string_view("MSFT"));
    order->side = 1;
    order->quantity = 100;
    order->price = 10;
    order->orderType = 2;
    order->market = 31;
    m_client->SendOrder(std::move(order));
    // The execution must be in the session before the window opens; otherwise the test would see
    // it arrive live and not as a copy.
    ASSERT_TRUE(WaitFor([&] { return m_client->GetExecutionCount() == 1; }));

    CExecutionsDlg* window = OpenExecutions();
    ASSERT_NE(window, nullptr);
    // Checked without waiting, because opening the window has to fill the list already.
    ASSERT_EQ(window->GetList()->GetItemCount(), 1);
    EXPECT_EQ(window->GetHeader(8)->GetText(), "OrderRef#");
    // A partial fill of 50 is enough here, as each fill gives one execution row whatever its size.
    m_desk.SetRule([](const CMsgOrder&) { return CLoopbackOrderDesk::Answer{50, false}; });
    auto second = std::make_unique<CMsgOrder>();
    second->SetSymbol(std::string_view("IBM"));
    second->side = 2;
    second->quantity = 100;
    second->price = 5;
    second->orderType = 2;
    second->market = 31;
    m_client->SendOrder(std::move(second));
    ASSERT_TRUE(WaitFor([&] { return window->GetList()->GetItemCount() == 2; }));
    // A repeated execution is kept once by the session and so shown once.
    m_desk.RepeatLastExecution();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(window->GetList()->GetItemCount(), 2);
    const std::vector<CMsgExecution> rows = window->GetList()->CopyRows();
    EXPECT_EQ(rows[0].Symbol(), "IBM") << "the newest execution id on top";
}

}  // namespace
}  // namespace blotterstest
