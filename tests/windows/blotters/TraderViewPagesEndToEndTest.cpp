// The trader view's sheet and its Orders, Executions and Locates pages against the loopback server:
// the tabs and the stored tab, records reaching live pages only (a page shown late loads the
// session's rows), and the Orders page's commands as the server receives them.

#include "BlottersTestSupport.h"

#include "foundation/ClockText.h"
#include "platform/core/CSingleLock.h"
#include "platform/ui/CTabCtrl.h"
#include "windows/blotters/CTraderView.h"
#include "windows/blotters/CTraderViewExecutions.h"
#include "windows/blotters/CTraderViewLocates.h"
#include "windows/blotters/CTraderViewOrders.h"
#include "windows/blotters/CTraderViewSheet.h"

namespace blotterstest {
namespace {

class TraderViewPagesEndToEnd : public BlottersSession {
protected:
    CTraderView* OpenView(int storedTab = 0)
    {
        WINDOW_SETTINGS record;
        record.windowId = WT_TRADER_VIEW;
        record.windowRect = RECT{100, 100, 800, 600};
        record.linkedOpenBookRect.top = storedTab;
        if (!m_client->CreateDialog(record, TRUE))
            return nullptr;
        return dynamic_cast<CTraderView*>(m_client->FindLastDialog(WT_TRADER_VIEW));
    }
    void Send(const char* symbol, int32_t side, int32_t shares, int32_t type = 2, int32_t market = 31)
    {
        m_client->SendOrder(DayOrder(symbol, side, shares, type == 1 ? 0.0f : 10.0f, type, market), false);
    }
    static int Rows(CTraderViewBase* page)
    {
        CSingleLock hold(page->PageLock());
        return page->Grid().GetRowCount() - 1;
    }
    static void SelectRows(CTraderViewBase* page, int low, int high)
    {
        CSingleLock hold(page->PageLock());
        page->Grid().ResetSelectedRange();
        page->Grid().SetSingleRowSelection(false);
        page->Grid().SetSelectedRange(CCellRange(low, 0, high, page->Grid().GetColumnCount() - 1));
    }
    // The page's rows' SmIDs, top first.
    static std::vector<int> Ids(CTraderViewOrders* page)
    {
        CSingleLock hold(page->PageLock());
        std::vector<int> out;
        for (int r = 1; r < page->Grid().GetRowCount(); ++r)
            out.push_back(page->GetRowSmartId(r));
        return out;
    }
    template <class T>
    std::vector<T> SentOn(int32_t type) const { return Sent<T>(CONNECTION_ORDER, type); }
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> out;
        for (const ModalQuestion& q : m_answers.Asked())
            if (q.kind == ModalKind::MessageBox)
                out.push_back(q.caption + " | " + q.text);
        return out;
    }
};

TEST_F(TraderViewPagesEndToEnd, TabsStoredTabAndPagesShownLate)
{
    CTraderView* view = OpenView();
    ASSERT_NE(view, nullptr);
    CTraderViewSheet* sheet = view->GetSheet();
    CTraderViewOrders* orders = sheet->GetOrdersPage();
    CTraderViewExecutions* executions = sheet->GetExecutionsPage();
    CTraderViewLocates* locates = sheet->GetLocatesPage();
    ASSERT_TRUE(orders && executions && locates);
    EXPECT_EQ(sheet->GetPageIndex(orders), 0);
    EXPECT_EQ(sheet->GetPageIndex(executions), 1);
    EXPECT_TRUE(sheet->GetTabControl()->GetStyle() & TCS_BOTTOM);
    EXPECT_TRUE(orders->IsLive());
    EXPECT_FALSE(executions->IsLive());

    // A fill while the Executions tab was never shown: only the live Orders page hears of it.
    m_desk.SetRule([](const CMsgOrder& o) { return CLoopbackOrderDesk::Answer{o.quantity / 2, false}; });
    Send("MSFT", 1, 200);
    ASSERT_TRUE(WaitFor([&] { return m_client->GetExecutions().size() == 1; }));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Rows(orders), 1);
    EXPECT_EQ(executions->Grid().GetRowCount(), 0);  // no window yet: not even the header
    sheet->SetActivePage(executions);
    ASSERT_TRUE(executions->IsLive());
    EXPECT_EQ(Rows(executions), 1);  // loaded from the session at its first showing
    EXPECT_EQ(executions->GetRowSymbol(1), "MSFT");

    // A locate fill reaches the Locates page only (shown late: it loads the kept locate).
    m_desk.SetRule([](const CMsgOrder& o) { return CLoopbackOrderDesk::Answer{o.quantity, false}; });
    Send("ABC", 3, 1000, 2, 44);
    ASSERT_TRUE(WaitFor([&] { return m_client->GetLocates().size() == 1; }));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Rows(executions), 1);
    EXPECT_EQ(Ids(orders).size(), 1u);
    sheet->SetActivePage(locates);
    EXPECT_EQ(Rows(locates), 1);
    Send("ABC", 3, 3000, 2, 44);
    ASSERT_TRUE(WaitFor([&] {
        CSingleLock hold(locates->PageLock());
        return locates->Grid().GetItemText(1, locates->ColumnOf(CTraderViewLocates::kSize)) == "4,000";
    }));
    EXPECT_EQ(Rows(executions), 1);

    // The session's clear empties every shown page; Locates keeps its header.
    view->ClearPages();
    EXPECT_EQ(Rows(orders), 0);
    EXPECT_EQ(Rows(executions), 0);
    EXPECT_EQ(Rows(locates), 0);
    EXPECT_EQ(locates->Grid().GetItemText(0, 0), "Symbol");

    // Closing on Executions stores its index; a stored index reopens that tab, a bad one the first.
    sheet->SetActivePage(executions);
    sheet->DestroyWindow();
    EXPECT_EQ(view->GetSettings()->linkedOpenBookRect.top, 1);
    CTraderView* again = OpenView(sheet->GetPageIndex(locates));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetSheet()->GetActivePage(), again->GetSheet()->GetLocatesPage());
    EXPECT_TRUE(again->GetSheet()->GetLocatesPage()->IsLive());
    CTraderView* bad = OpenView(9);
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->GetSheet()->GetActiveIndex(), 0);
}

// The server's day after a relogin brings its locates again: a Locates page made afterwards lists each
// located share once.
TEST_F(TraderViewPagesEndToEnd, ALocateOfTheDayIsListedOnceAfterARelogin)
{
    m_desk.SetRule([](const CMsgOrder& o) { return CLoopbackOrderDesk::Answer{o.quantity, false}; });
    Send("ABC", 3, 1000, 2, 44);
    ASSERT_TRUE(WaitFor([&] { return m_client->GetLocates().size() == 1; }));
    // The server drops the connections; the session logs in again and asks for the day.
    const size_t requests = m_server.ReceivedCount(CONNECTION_ORDER, M_REQUEST);
    m_server.Drop(0);
    ASSERT_TRUE(WaitFor([&] { return m_server.ReceivedCount(CONNECTION_ORDER, M_REQUEST) > requests; }, 30000));
    ASSERT_TRUE(Settle());   // the day the request brought is handled
    constexpr int kLocatesTab = 5;
    CTraderView* view = OpenView(kLocatesTab);
    ASSERT_NE(view, nullptr);
    CTraderViewLocates* locates = view->GetSheet()->GetLocatesPage();
    ASSERT_TRUE(locates && locates->IsLive());
    ASSERT_EQ(Rows(locates), 1);
    CSingleLock hold(locates->PageLock());
    EXPECT_EQ(locates->Grid().GetItemText(1, locates->ColumnOf(CTraderViewLocates::kSize)), "1,000");
}

TEST_F(TraderViewPagesEndToEnd, OrdersPageFollowsTheDeskAndSendsItsCommands)
{
    CTraderView* view = OpenView();
    ASSERT_NE(view, nullptr);
    CTraderViewOrders* orders = view->GetSheet()->GetOrdersPage();
    ASSERT_TRUE(orders->IsLive());
    Send("MSFT", 2, 300);        // A: limit
    Send("MSFT", 2, 250, 1);     // B: market
    Send("IBM", 1, 100);         // C: limit
    ASSERT_TRUE(WaitFor([&] { return Ids(orders).size() == 3; }));
    ASSERT_TRUE(Settle());
    const std::vector<int> ids = Ids(orders);  // C, B, A

    // Nothing selected: the boxes, nothing sent.
    orders->OnOrderStatus();
    orders->OnOrderUpdateToMarket();
    orders->ChangeSizeToNext100(true);
    orders->CancelSideForSymbols(2, true);  // no box, nothing
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "Trader View Orders | Please select the order",
                           "Trader View Orders -> Order Update to Market | Please Select the Order to Update to Market!",
                           "Trader View Orders | Please select the order"}));

    // Update to Market on the market and the limit order: one cancel/replace, for the limit order.
    SelectRows(orders, 2, 3);
    orders->OnOrderUpdateToMarket();
    ASSERT_TRUE(WaitFor([&] { return m_server.ReceivedCount(CONNECTION_ORDER, M_CANCEL_REPLACE) == 1; }));
    const CMsgCancelReplace market = SentOn<CMsgCancelReplace>(M_CANCEL_REPLACE)[0];
    EXPECT_EQ(market.size, 596);
    EXPECT_EQ(market.orderType, 1);
    EXPECT_EQ(market.cancel.serverId, ids[2]);
    EXPECT_EQ(market.quantity, 300);
    ASSERT_TRUE(Settle());

    // Reduce: 300 -> 200, 250 -> 200, 100 -> the box.
    const size_t asked = Boxes().size();
    SelectRows(orders, 1, 3);
    orders->ChangeSizeToNext100(false);
    ASSERT_TRUE(WaitFor([&] { return m_server.ReceivedCount(CONNECTION_ORDER, M_CANCEL_REPLACE) == 3; }));
    std::vector<int> sizes;
    for (size_t i = 1; i < 3; ++i)
        sizes.push_back(SentOn<CMsgCancelReplace>(M_CANCEL_REPLACE)[i].quantity);
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<int>{200, 200}));
    ASSERT_EQ(Boxes().size(), asked + 1);
    EXPECT_EQ(Boxes().back(), "Trader View Orders | Please enter Non-Zero order SHARES");
    ASSERT_TRUE(Settle());

    // Order Status on three rows: three requests, three notes.
    orders->OnOrderStatus();
    ASSERT_TRUE(WaitFor([&] { return m_server.ReceivedCount(CONNECTION_ORDER, M_ORDER_STATUS) == 3; }));
    for (const CMsgOrderStatus& request : SentOn<CMsgOrderStatus>(M_ORDER_STATUS))
        EXPECT_EQ(request.userId, m_client->GetTraderId());
    ASSERT_TRUE(WaitFor([&] {
        auto* center = dynamic_cast<sessiontest::CTestWindow*>(m_client->FindDialog(WT_MESSAGE_CENTER));
        return center && center->HasText(std::string(FieldText(m_desk.OpenOrders()[0].reference)) + "/" +
                                         std::to_string(m_desk.OpenOrders()[0].serverId) + "  " +
                                         std::string(m_desk.OpenOrders()[0].Symbol()) +
                                         ":  Order Status Pending...");
    }));

    // Two orders of one symbol: one cancel for the symbol; the rows turn yellow at once.
    SelectRows(orders, 2, 3);
    orders->OnCancelAllForStock();
    {
        // Marked before the record left; the desk's answer may already have taken MSFT rows away.
        CSingleLock hold(orders->PageLock());
        for (int r = 1; r < orders->Grid().GetRowCount(); ++r)
            EXPECT_EQ(orders->Grid().GetCell(r, 0)->GetBackClr() == CTraderViewOrders::kCancelPendingBack,
                      orders->GetRowSymbol(r) == "MSFT")
                << r;
    }
    ASSERT_TRUE(WaitFor([&] { return SentCancels().size() == 1; }));
    const std::vector<CMsgCancel> cancels = SentCancels();
    EXPECT_EQ(cancels[0].Symbol(), "MSFT");
    EXPECT_EQ(cancels[0].serverId, 0);
    EXPECT_EQ(LogLinesStartingWith("***** Trader View Orders -> Cancel All Orders For Stock"),
              (std::vector<std::string>{
                  "***** Trader View Orders -> Cancel All Orders For Stock - Cancel Order: NONE 0 of MSFT at 0.0000 "
                  "on None *****"}));
    EXPECT_EQ(LogLinesStartingWith("***** Trader View Orders -> <Reduce").size(), 2u);
    EXPECT_EQ(LogLinesStartingWith("***** Trader View Orders -> Order Update to Market").size(), 1u);
    // The desk's confirmations take the cancelled orders' rows away.
    ASSERT_TRUE(WaitFor([&] { return Ids(orders).size() < 3; }));
}

TEST_F(TraderViewPagesEndToEnd, SingleCancelsAndRejectsLeaveThePage)
{
    CTraderView* view = OpenView();
    ASSERT_NE(view, nullptr);
    CTraderViewOrders* orders = view->GetSheet()->GetOrdersPage();
    Send("MSFT", 1, 100);
    Send("IBM", 1, 100);
    ASSERT_TRUE(WaitFor([&] { return Ids(orders).size() == 2; }));
    ASSERT_TRUE(Settle());
    SelectRows(orders, 1, 1);
    const int top = Ids(orders)[0];
    orders->OnCancelSelectedOrder();
    ASSERT_TRUE(WaitFor([&] { return Ids(orders).size() == 1 && SentCancels().size() == 1; }));
    const CMsgCancel cancel = SentCancels().at(0);
    EXPECT_EQ(cancel.serverId, top);
    EXPECT_EQ(cancel.Symbol(), "");
    EXPECT_EQ(LogLinesStartingWith("***** Trader View Orders -> Cancel Selected Order").size(), 1u);

    m_desk.SetRule([](const CMsgOrder&) { return CLoopbackOrderDesk::Answer{0, true}; });
    Send("GE", 1, 100);
    // The desk rejects on receipt: once it has the order, the time sent after follows the reject.
    ASSERT_TRUE(WaitFor([&] { return Sent<CMsgOrder>(CONNECTION_ORDER, M_ORDER).size() == 3; }));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Ids(orders).size(), 1u);  // rejected: never stays
}

// The session's own cancels (by side, by age) reach the trader's view: its Orders page marks the row
// before the cancel leaves. The desk refuses the cancel, so the row stays to be read.
TEST_F(TraderViewPagesEndToEnd, TheSessionsOwnCancelsMarkTheirRows)
{
    CTraderView* view = OpenView();
    ASSERT_NE(view, nullptr);
    CTraderViewOrders* orders = view->GetSheet()->GetOrdersPage();
    Send("MSFT", 1, 100);
    ASSERT_TRUE(WaitFor([&] { return Ids(orders).size() == 1; }));
    ASSERT_TRUE(Settle());
    auto marked = [&] {
        CSingleLock hold(orders->PageLock());
        return orders->Grid().GetCell(1, 0)->GetBackClr() == CTraderViewOrders::kCancelPendingBack;
    };
    EXPECT_FALSE(marked());
    m_desk.RejectNextCancel("Too late to cancel");
    m_client->CancelBuySellOrders(1, "MSFT");
    EXPECT_TRUE(marked());
    ASSERT_TRUE(WaitFor([&] { return SentCancels().size() == 1; }));
    EXPECT_EQ(SentCancels()[0].userId, m_client->GetTraderId());
}

TEST_F(TraderViewPagesEndToEnd, ExecutionsPageShowsVenuesAndCountsAReplayOnce)
{
    CTraderView* view = OpenView(1);
    ASSERT_NE(view, nullptr);
    CTraderViewExecutions* executions = view->GetSheet()->GetExecutionsPage();
    ASSERT_TRUE(executions->IsLive());
    m_desk.SetRule([](const CMsgOrder& o) { return CLoopbackOrderDesk::Answer{o.quantity, false}; });
    Send("MSFT", 1, 100);
    ASSERT_TRUE(WaitFor([&] { return Rows(executions) == 1; }));
    // The fill carries the time its order was made.
    const std::vector<CMsgOrder> sent = SentOn<CMsgOrder>(M_ORDER);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_NE(sent[0].time, 0);
    {
        CSingleLock hold(executions->PageLock());
        EXPECT_EQ(executions->Grid().GetItemText(1, executions->ColumnOf(CTraderViewExecutions::kOrderTime)),
                  TraderClockText(sent[0].time));
    }
    const struct {
        int32_t market, flags;
        const char* contra;
    } venues[] = {{75, 0, "CORR"}, {40, 0, "POS"}, {75, kOrderFlagDirectPlus, "Direct+"}};
    int32_t id = 700;
    for (const auto& v : venues) {
        CMsgExecution fill;
        fill.userId = m_client->GetTraderId();
        fill.SetSymbol(std::string_view("MSFT"));
        fill.executionId = ++id;
        fill.serverId = 0;
        fill.side = 2;
        fill.quantity = 50;
        fill.price = 11.0f;
        fill.market = v.market;
        fill.reserved2 = v.flags;
        fill.positionSize = 50;
        m_desk.SendExecution(fill);
        ASSERT_TRUE(WaitFor([&] { return Rows(executions) == id - 699; }));
        CSingleLock hold(executions->PageLock());
        EXPECT_EQ(executions->Grid().GetItemText(1, executions->ColumnOf(CTraderViewExecutions::kContra)), v.contra);
        EXPECT_EQ(executions->GetRowSmartId(1), 1);
    }
    auto total = [&] {
        CSingleLock hold(executions->PageLock());
        return executions->Grid().GetItemText(1, executions->ColumnOf(CTraderViewExecutions::kTotalPnL));
    };
    const std::string before = total();
    EXPECT_EQ(before, "100.00");  // two sells of 50 at 11 against the buy at 10; the third goes short

    // The session erases its data and the server delivers the day again: the total counts once.
    m_client->EraseAllTradingData();
    EXPECT_EQ(Rows(executions), 0);
    m_desk.ReplayExecutions();
    ASSERT_TRUE(WaitFor([&] { return Rows(executions) == 4; }));
    EXPECT_EQ(total(), before);
}

}  // namespace
}  // namespace blotterstest
