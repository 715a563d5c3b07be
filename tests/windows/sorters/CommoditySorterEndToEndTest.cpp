// The commodity tree of both sorters against the loopback server's futures desk: the commodity sorter
// asks for the roots, opens a root and a contract as real 129 lists arrive, adds an option (kind 3) and
// shows its quotes live; a second root selection is served from the session's store. An entitled
// personal stock sorter adds a commodity row from its tree; an unentitled one shows no tree but still
// asks for the roots.

#include "tests/session/LoopbackSession.h"
#include "tests/session/MainWindowSession.h"

#include "StockSorterFixture.h"

#include "platform/ui/CScriptedAnswerer.h"
#include "protocol/ServiceRecords.h"
#include "tools/CLoopbackCommodityDesk.h"
#include "windows/sorters/CCommoditySorterDlg.h"

namespace {

using sessiontest::WaitFor;

// Drives real sorter windows through a logged-in client against a futures desk on the loopback
// server. Selecting a tree item sends a request, the answer fills the tree, and adding an option
// brings a row whose cells follow the quotes. Answers arrive later, so a test waits for an item's
// children before it selects one of them. The desk's request counts show what was asked of the
// server and what came from the session's store. The menu test at the end uses a main window
// session instead and needs no desk.
class CommoditySorterEndToEnd : public sessiontest::LoopbackSession {
protected:
    void SetUp() override
    {
        LoopbackSession::SetUp();
        RegisterWindows_sorters();
        // Installed before a test connects, so the desk is in place when the first roots request
        // arrives.
        m_desk.Install(m_server);
    }
    void TearDown() override
    {
        LoopbackSession::TearDown();
        // Registers the test windows again once the session is down, so that a following test does
        // not depend on the sorter registration made in SetUp.
        sessiontest::RegisterTestWindows();
    }
    // Returns null both when the window is refused and when the last window of that type is not a
    // T, so callers check the result before using it. Taking the last window matters when a second
    // sorter is opened beside the first.
    template <class T>
    T* Open(uint32_t type)
    {
        WINDOW_SETTINGS record;
        record.windowId = type;
        record.windowRect = RECT{10, 10, 900, 400};
        if (!m_client->CreateDialog(record, TRUE))
            return nullptr;
        return dynamic_cast<T*>(m_client->FindLastDialog(type));
    }
    // Selects a tree item as the user does (the selection-changing notification first).
    static void Select(CCommodityTree& tree, const std::string& text)
    {
        HTREEITEM item = tree.Find(text);
        // A failed ASSERT leaves only this helper; the calling test carries on with the selection
        // unchanged.
        ASSERT_NE(item, nullptr) << text;
        tree.OnSelect(item);
        tree.Ctrl().SelectItem(item);
    }

    // Counts requests by kind: 0 for roots, 1 for a root's contracts, 2 for a contract's options
    // and 3 for quotes.
    CLoopbackCommodityDesk m_desk;
};

TEST_F(CommoditySorterEndToEnd, BuildsTheTreeFromTheServerAndShowsQuotesLive)
{
    ASSERT_TRUE(ConnectAndLogIn());
    auto* w = Open<CCommoditySorterDlg>(WT_COMMODITY_SORTER);
    ASSERT_NE(w, nullptr);
    CCommodityTree& tree = w->Tree();
    ASSERT_TRUE(WaitFor([&] { return tree.Roots().size() == 2; })) << "the roots come as a 129";
    EXPECT_EQ(m_desk.Requests(0), 1);

    Select(tree, "CME");
    ASSERT_TRUE(WaitFor([&] { return tree.Children("CME") == std::vector<std::string>{"ES", "NQ"}; }));
    Select(tree, "ES");
    ASSERT_TRUE(WaitFor([&] { return tree.Children("ES").size() == 2; }));
    Select(tree, "CME");  // has children now: nothing asked
    EXPECT_EQ(m_desk.Requests(1), 1);
    EXPECT_EQ(m_desk.Requests(2), 1);

    Select(tree, "DEC 08");
    w->OnAddCommodity();
    ASSERT_TRUE(WaitFor([&] { return m_desk.Requests(3) == 1; }));
    // The request names the contract first, then the option, and the root last.
    EXPECT_EQ(m_desk.LastQuoteRequest(), (std::vector<std::string>{"ES", "DEC 08", "CME"}));
    // The row's symbol is built from the tree path: ES, then Z for DEC, 08, and C for CME. In the
    // same way CC, MAR 09 and NYBOT give CC_H09N.
    ASSERT_TRUE(WaitFor([&] { return w->GetCellText("ES_Z08C", commoditysorter::kLast) == "100.00"; }));
    EXPECT_EQ(w->GetCellText("ES_Z08C", commoditysorter::kVolume), "1,500");

    CLoopbackCommodityDesk::QUOTE q;
    q.root = "CME";
    q.contract = "ES";
    q.option = "DEC 08";
    q.last = 100.5f;
    q.bid = 100.25f;
    q.ask = 100.75f;
    q.volume = 1600;
    m_desk.Send(q);
    ASSERT_TRUE(WaitFor([&] { return w->GetCellText("ES_Z08C", commoditysorter::kLast) == "100.50"; }));
    // Image 0 is the up arrow: the last price rose from 100.00 to 100.50.
    EXPECT_EQ(w->GetCellImage("ES_Z08C", commoditysorter::kTick), 0);

    // A second sorter: the store has the roots and CME's contracts, so nothing more is asked.
    auto* second = Open<CCommoditySorterDlg>(WT_COMMODITY_SORTER);
    ASSERT_NE(second, nullptr);
    // Read without waiting, because the stored roots fill the tree while the window is being
    // opened.
    EXPECT_EQ(second->Tree().Roots().size(), 2u);
    Select(second->Tree(), "CME");
    EXPECT_EQ(second->Tree().Children("CME"), (std::vector<std::string>{"ES", "NQ"}));
    Select(second->Tree(), "NQ");
    // Only ES had its options loaded so far, so this selection does go to the server and has to be
    // waited for.
    ASSERT_TRUE(WaitFor([&] { return second->Tree().Children("NQ").size() == 2; }));
    EXPECT_EQ(m_desk.Requests(0), 1);
    EXPECT_EQ(m_desk.Requests(1), 1);
    EXPECT_EQ(m_desk.Requests(2), 2) << "NQ's options were never loaded";
}

TEST_F(CommoditySorterEndToEnd, AnEntitledStockSorterAddsACommodityRowFromItsTree)
{
    ASSERT_TRUE(ConnectAndLogIn());
    auto* w = Open<CStockSorterDlg>(WT_STOCK_SORTER);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->IsCommodityListEnabled());
    // This call is a toggle: the first one shows the list, the next hides it and the third shows
    // it again.
    w->OnShowCommodityList();
    CCommodityTree& tree = w->CommodityTree();
    ASSERT_TRUE(WaitFor([&] { return tree.Roots().size() == 2; }));
    Select(tree, "NYBOT");
    ASSERT_TRUE(WaitFor([&] { return !tree.Children("NYBOT").empty(); }));
    Select(tree, "CC");
    ASSERT_TRUE(WaitFor([&] { return tree.Children("CC").size() == 2; }));
    Select(tree, "MAR 09");
    w->OnAddCommodity();
    // The row is there at once, without waiting for the server; the empty text after it is the
    // entry row.
    EXPECT_EQ(w->RowTexts(), (std::vector<std::string>{"CC_H09N", ""}));
    ASSERT_TRUE(WaitFor([&] {
        for (const CMsgSubscribe& s : Sent<CMsgSubscribe>(CONNECTION_DATA, M_SUBSCRIBE))
            if (s.kind == 0 && s.subscribe == 1 && std::string(s.Symbol()) == "CC_H09N")
                return true;
        return false;
    })) << "subscribed for Level 1";
    // MAR 09 is still selected in the tree, so this tries to add the same commodity again.
    w->OnAddCommodity();
    EXPECT_EQ(w->RecordCount(), 1u) << "a listed commodity is not added again";

    // Hiding the list keeps what it holds; while hidden, Add does nothing.
    w->OnShowCommodityList();
    EXPECT_FALSE(tree.Ctrl().IsWindowVisible());
    // Row 0 is the header, so this selects the commodity's row. Deleting it first means the
    // following Add cannot be refused as a duplicate; a count of 0 then shows that the hidden list
    // blocked it.
    w->Grid().SetSelectedRange(CCellRange(1, 0, 1, stocksorter::kColumnCount - 1));
    w->OnDeleteSymbol();
    w->OnAddCommodity();
    EXPECT_EQ(w->RecordCount(), 0u);
    w->OnShowCommodityList();
    EXPECT_EQ(tree.Children("CC").size(), 2u);
}

TEST_F(CommoditySorterEndToEnd, ADoubleClickOnTheStockSortersHeaderEndsASplitterDrag)
{
    ASSERT_TRUE(ConnectAndLogIn());
    auto* w = Open<CStockSorterDlg>(WT_STOCK_SORTER);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->IsCommodityListEnabled());
    w->OnShowCommodityList();
    // Mouse messages carry client coordinates while GetWindowRect gives screen ones, so rectangles
    // are converted before they are compared.
    auto clientRect = [&](CWnd* control) {
        RECT r{};
        control->GetWindowRect(&r);
        w->ScreenToClient(&r);
        return r;
    };
    CWnd* splitter = w->GetDlgItem(CStockSorterDlg::kSplitterId);
    ASSERT_NE(splitter, nullptr);
    const RECT bar = clientRect(splitter);
    const int x = (bar.left + bar.right) / 2;
    const int y = (bar.top + bar.bottom) / 2;
    w->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    w->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    w->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x - 10, y));
    // The tree's right edge follows the mouse: pressed at x = 300, a move to 290 puts the edge at
    // 290.
    ASSERT_EQ(clientRect(&w->CommodityTree().Ctrl()).right, x - 10) << "dragging";

    w->Grid().SendGridNotify(NM_DBLCLK, 0, 2);
    // The button flag is still set and no button-up was sent, so only the double click can have
    // ended the drag. With the numbers above, a move to 280 must leave the edge at 290.
    w->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x - 20, y));
    EXPECT_EQ(clientRect(&w->CommodityTree().Ctrl()).right, x - 10) << "the drag ended with the double click";
}

TEST_F(CommoditySorterEndToEnd, AnUnentitledStockSorterShowsNoTreeButAsksForTheRoots)
{
    // Must come before the login, which is when the client receives its entitlements.
    m_server.SetLoginEntitlements("1024");
    ASSERT_TRUE(ConnectAndLogIn());
    auto* w = Open<CStockSorterDlg>(WT_STOCK_SORTER);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->IsCommodityListEnabled());
    ASSERT_TRUE(WaitFor([&] { return m_desk.Requests(0) == 1; })) << "the roots request goes out regardless";
    EXPECT_FALSE(w->CommodityTree().Ctrl().IsWindowVisible());
    // The window turns the list answer away, which is why its tree stays empty although the roots
    // were requested.
    EXPECT_FALSE(w->AcceptsMessage(M_COMMODITY_RESPONSE));
    EXPECT_TRUE(w->CommodityTree().Roots().empty());
}

class CommoditySorterMenu : public sessiontest::MainWindowSession {};

TEST_F(CommoditySorterMenu, TheCommandTwiceGivesOneWindow)
{
    RegisterWindows_sorters();
    // Declared before the main window, so it is destroyed after it and can still answer while the
    // window closes.
    CScriptedAnswerer answers;
    CMainDlg main(MainWindowRecord());
    ASSERT_TRUE(main.Create());
    Client* session = main.GetSession();
    ASSERT_NE(session, nullptr);
    main.SendMessage(WM_COMMAND, 33389, 0);
    main.SendMessage(WM_COMMAND, 33389, 0);
    // The first and the last commodity sorter are one window.
    EXPECT_EQ(session->FindDialog(WT_COMMODITY_SORTER),
              session->FindLastDialog(WT_COMMODITY_SORTER));
    auto* sorter = dynamic_cast<CCommoditySorterDlg*>(session->FindDialog(WT_COMMODITY_SORTER));
    // The comparison above would also hold if both lookups found nothing, so this makes sure that
    // a sorter exists.
    ASSERT_NE(sorter, nullptr);
    EXPECT_EQ(sorter->GetWindowText(), "Commodity Sorter");
    main.SendMessage(WM_CLOSE);
    main.DestroyWindow();
}

}  // namespace
