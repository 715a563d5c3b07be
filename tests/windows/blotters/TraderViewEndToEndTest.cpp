// The trader view against the loopback server: the desk's cancels fill the Cancels page, the account
// records fill the boxes, a changed commission recomputes them, the sheet follows the main window's
// minimise and restore, and a view linked to another trader asks for and shows only that trader.

#include "BlottersTestSupport.h"

#include <atomic>

#include "hotkeys/CKeyMap.h"
#include "hotkeys/CommandType.h"
#include "platform/core/CSingleLock.h"

#include "windows/blotters/CTraderView.h"
#include "windows/blotters/CTraderViewCancels.h"
#include "windows/blotters/CTraderViewSheet.h"

namespace blotterstest {
namespace {

class TraderViewEndToEnd : public BlottersSession {
protected:
    CTraderView* OpenView(int32_t linkedTrader = 0, const char* name = "")
    {
        WINDOW_SETTINGS record;
        record.windowId = WT_TRADER_VIEW;
        record.windowType = linkedTrader;
        record.windowRect = RECT{100, 100, 700, 500};
        SetField(record.symbol, std::string_view(name));
        if (!m_client->CreateDialog(record, TRUE))
            return nullptr;
        return dynamic_cast<CTraderView*>(m_client->FindLastDialog(WT_TRADER_VIEW));
    }
    void Send(const char* symbol, int32_t side, int32_t shares)
    {
        m_client->SendOrder(DayOrder(symbol, side, shares));
    }
    static std::string Box(CTraderView* view, int box) { return view->GetValueBox(box)->GetText(); }
};

TEST_F(TraderViewEndToEnd, DeskCancelsAndAccountsReachThePageAndTheBoxes)
{
    CTraderView* view = OpenView();
    ASSERT_NE(view, nullptr);
    CTraderViewCancels* cancels = view->GetSheet()->GetCancelsPage();
    ASSERT_NE(cancels, nullptr);
    view->GetSheet()->SetActivePage(cancels);  // a page's window is made when its tab is first shown
    ASSERT_TRUE(WaitFor([&] { return cancels->IsLive(); }));

    Send("MSFT", 1, 100);
    ASSERT_TRUE(WaitFor([&] { return m_desk.OpenOrders().size() == 1; }));
    const int32_t smartId = m_desk.OpenOrders()[0].serverId;
    ASSERT_TRUE(WaitFor([&] { return m_client->GetOpenOrder(smartId, *std::make_unique<CMsgOrder>()); }));
    m_client->CancelOrderUsingSmartIDKey(smartId);
    // The page writes its row under its lock: read it there.
    ASSERT_TRUE(WaitFor([&] {
        CSingleLock hold(cancels->PageLock());
        return cancels->Grid().GetRowCount() == 2;
    }));
    EXPECT_EQ(cancels->GetRowSymbol(1), "MSFT");
    EXPECT_EQ(cancels->GetRowSmartId(1), smartId);

    // A fill: its account record fills the boxes.
    m_desk.SetRule([](const CMsgOrder&) { return CLoopbackOrderDesk::Answer{1000, false}; });
    Send("IBM", 1, 1000);
    ASSERT_TRUE(WaitFor([&] { return Box(view, CTraderView::kTotal) == "1,000"; }));
    EXPECT_EQ(Box(view, CTraderView::kOpen), "1,000");
    EXPECT_EQ(Box(view, CTraderView::kInOpen), "$ 100,000.00");
    EXPECT_EQ(Box(view, CTraderView::kOpenPnL), "$ 0");

    // A new commission while the option is on: the boxes drop by 1000 x 0.005.
    view->Figures().m_bCommission = true;
    m_client->GetSettings()->layout.trading.commission = "0.005";
    view->UpdatePnL(1, nullptr);
    EXPECT_EQ(Box(view, CTraderView::kOpenPnL), "$ -5.00");
    EXPECT_EQ(Box(view, CTraderView::kClosedPnL), "$ -5.00");

    // The session's clear leaves the page empty.
    view->ClearPages();
    EXPECT_EQ(cancels->Grid().GetRowCount(), 1);
}

TEST_F(TraderViewEndToEnd, TheSheetFollowsTheMainWindowAndThePnLBar)
{
    CTraderView* view = OpenView();
    ASSERT_NE(view, nullptr);
    CTraderViewSheet* sheet = view->GetSheet();
    ASSERT_TRUE(sheet->IsWindowVisible());
    m_client->ShowAllWindows(false);
    EXPECT_FALSE(sheet->IsWindowVisible());
    m_client->ShowAllWindows(true);
    EXPECT_TRUE(sheet->IsWindowVisible());
    EXPECT_EQ(view->ShowSheet(2), 0);

    RECT before, after;
    sheet->GetWindowRect(&before);
    view->SendMessage(WM_COMMAND, CTraderView::kShowPnLBar, 0);
    sheet->GetWindowRect(&after);
    EXPECT_LT(after.top, before.top);
    EXPECT_EQ(view->GetSheetTop(), after.top - [&] {
        RECT r;
        view->GetWindowRect(&r);
        return r.top;
    }());
}

TEST_F(TraderViewEndToEnd, ResetFlagsFromTheClickPoint)
{
    CTraderView* view = OpenView();
    ASSERT_NE(view, nullptr);
    RECT open, closed;
    view->GetDlgItem(static_cast<int>(CTraderView::kValueIds[CTraderView::kOpenPnL]))->GetWindowRect(&open);
    view->GetDlgItem(static_cast<int>(CTraderView::kValueIds[CTraderView::kClosedPnL]))->GetWindowRect(&closed);
    bool o = false, c = false;
    EXPECT_EQ(view->SetResetFlagsAt(POINT{open.left + 1, open.top + 1}), "&Reset Open P&&L");
    m_client->GetPnLResetFlags(o, c);
    EXPECT_TRUE(o && !c);
    EXPECT_EQ(view->SetResetFlagsAt(POINT{closed.left + 1, closed.top + 1}), "&Reset Closed P&&L");
    m_client->GetPnLResetFlags(o, c);
    EXPECT_TRUE(!o && c);
    EXPECT_EQ(view->SetResetFlagsAt(POINT{-5000, -5000}), "&Reset P&&Ls");
    m_client->GetPnLResetFlags(o, c);
    EXPECT_TRUE(o && c);
}

TEST_F(TraderViewEndToEnd, ALinkedViewAsksForItsTraderAndShowsOnlyHim)
{
    std::atomic<int> requests{0};
    m_server.On(M_LINK_TRADER, [&](CLoopbackServer& server, int connection, const CMessage& message) {
        const auto& link = static_cast<const CMsgLinkTrader&>(message);
        if (link.traderId != 1234)
            return;
        ++requests;
        CMsgAccount account;
        account.userId = 1234;
        account.sharesTraded = 777;
        account.openProfit = 12.5;
        const auto frame = CLoopbackServer::Frame(account);
        server.SendTo(connection, frame.data(), frame.size());
    });
    CTraderView* view = OpenView(1234, "ABC");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsLinked());
    std::string caption;
    view->GetCaption(caption);
    EXPECT_EQ(caption, "Trader Position linked as ABC");
    EXPECT_EQ(view->GetLinkedName(), "ABC");
    EXPECT_EQ(view->GetSheet()->GetCancelsPage(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return requests.load() == 2; }));
    ASSERT_TRUE(WaitFor([&] { return Box(view, CTraderView::kTotal) == "777"; }));
    EXPECT_EQ(Box(view, CTraderView::kOpenPnL), "$ 12.50");

    // The own trader's account does not reach it.
    m_desk.SetRule([](const CMsgOrder&) { return CLoopbackOrderDesk::Answer{100, false}; });
    Send("IBM", 1, 100);
    ASSERT_TRUE(WaitFor([&] { return m_desk.PositionShares("IBM") == 100; }));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Box(view, CTraderView::kTotal), "777");
}

TEST_F(TraderViewEndToEnd, TheWindowKeyAndTheSessionsLinkedNameReachTheViews)
{
    // The view's window key opens a view when none is open, then brings the open ones up in turn.
    CKeyMap& keys = m_client->GetSettings()->layout.keyMap;
    keys.RemoveAll();
    ASSERT_TRUE(keys.AddKey(CMD_SET_TRADER_VIEW_FOCUS, MakeKeyValue(0x74, 0)));
    const UINT f5 = 0x74u << 16;
    ASSERT_EQ(m_client->FindDialog(WT_TRADER_VIEW), nullptr);
    EXPECT_EQ(m_client->OnKey(0, f5, 0, nullptr), 1);
    auto* own = dynamic_cast<CTraderView*>(m_client->FindDialog(WT_TRADER_VIEW));
    ASSERT_NE(own, nullptr);
    CTraderView* linked = OpenView(1234, "ABC");
    ASSERT_NE(linked, nullptr);
    const size_t open = m_client->GetOpenWindowCount();
    EXPECT_EQ(m_client->OnKey(0, f5, 0, own), 1);
    EXPECT_EQ(m_client->GetOpenWindowCount(), open) << "an open view is brought up, none opened";

    // The session linked as another trader: the own trader's view takes the name, the view linked to a
    // trader of its own keeps its caption.
    std::string before;
    own->GetCaption(before);
    m_client->SetLinkedTraderName("BOB");
    m_client->UpdateLinkedCaptions();
    std::string caption;
    own->GetCaption(caption);
    EXPECT_EQ(caption, before + " linked as BOB");
    linked->GetCaption(caption);
    EXPECT_EQ(caption, "Trader Position linked as ABC");
}

}  // namespace
}  // namespace blotterstest
