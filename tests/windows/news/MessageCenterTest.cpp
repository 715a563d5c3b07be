// The Message Center on stand-ins for the facets it is made from (no session), and the session's showing of
// it while the trader answers a dialog.

#include "NewsTestSupport.h"

#include <map>
#include <string>
#include <thread>

#include "session/SessionMessages.h"

namespace newstest {
namespace {

// The facets the Message Center is made from: the windows (the linked trader, its own close, no main
// window) and market data (the subscription counts, none).
class CCenterMarketData : public sessiontest::CMarketDataStandIn {
public:
    size_t GetL1SubscriptionCount() const override { return 0; }
    size_t GetL2SubscriptionCount() const override { return 0; }
};
class CCenterWindows : public CWindowsKept {
public:
    void SetMessageCenterClosed() override { ++closedNoted; }
    bool WasMessageCenterClosed() const override { return false; }
    ISessionMainWindow* GetMainWindow() const override { return nullptr; }   // none to stand under
    int closedNoted = 0;
};

class MessageCenterWindow : public NewsOnStandIns {
protected:
    void SetUp() override
    {
        NewsOnStandIns::SetUp();
        ASSERT_TRUE(windowstest::LoadTemplateFile("179-message-center.dlg"));
    }
    CMessageCenterDlg* OpenCenter()
    {
        return NewsOnStandIns::Open<CMessageCenterDlg>(
            SESSION_FACETS{.marketData = &m_marketData, .windows = &m_centerWindows}, WT_MESSAGE_CENTER);
    }
    // A text as the session hands it on (WM_STATUS_TEXT with its own copy), from any thread.
    static void Post(CMessageCenterDlg* center, const std::string& text, bool show)
    {
        auto message = std::make_unique<CMsgText>();
        SetField(message->text, std::string_view(text).substr(0, 511));
        center->PostMessage(WM_STATUS_TEXT, show ? 1 : 0, std::move(message));
    }

    CCenterMarketData m_marketData;
    CCenterWindows m_centerWindows;
};

TEST_F(MessageCenterWindow, StatusPhrasesDriveTheProgressLines)
{
    CMessageCenterDlg* center = OpenCenter();
    ASSERT_NE(center, nullptr);
    for (int i = 0; i < kProgressLineCount; ++i)
        EXPECT_FALSE(center->IsIconOn(i));

    center->OnStatusText("Connecting to Ostrelle <h:7002,7001>", 0);
    EXPECT_EQ(center->GetDlgItemText(2121), "Connecting to Ostrelle <h:7002,7001>...");
    center->OnStatusText("Authenticated.", 0);
    for (int i = 0; i < kProgressLineCount; ++i)
        EXPECT_TRUE(center->IsIconOn(i)) << i;
    EXPECT_EQ(center->GetDlgItemText(2121), "Connected to Ostrelle <h:7002,7001>.");
    EXPECT_EQ(center->GetDlgItemText(2125), "Authenticated.");
    center->OnStatusText("Connected.", 0);
    EXPECT_EQ(center->GetStatusLine(), "Status: Connected.");
    center->OnStatusText("- Open Windows: 2 (1 Visible / 1 Hidden).", 0);
    EXPECT_EQ(center->GetDlgItemText(2151), "- Open Windows: 2 (1 Visible / 1 Hidden).");
    center->OnStatusText("Some other status", 0);

    center->OnStatusText("disconnected.", 0);
    for (int i = 0; i < kProgressLineCount; ++i)
        EXPECT_FALSE(center->IsIconOn(i)) << i;
    EXPECT_EQ(center->GetDlgItemText(2121), "Connecting to Ostrelle...");
    EXPECT_EQ(center->GetStatusLine(), "Status: Disconnected.");
    EXPECT_EQ(center->GetCountLine(), "Subscribed Symbols: ---");
    EXPECT_EQ(Rows(center->MessageList()), std::vector<std::string>{"Disconnected."});
    // A failover to the second address: the connected line names it, and the count line comes back
    // with the session's subscriptions (the windows keep theirs: no new subscription line follows).
    center->OnStatusText("Failover to Ostrelle < h2:7002,7001 >", 0);
    EXPECT_EQ(center->GetDlgItemText(2121), "Connecting to Ostrelle <h2:7002,7001>...");
    center->OnStatusText("Authenticated.", 0);
    EXPECT_EQ(center->GetDlgItemText(2121), "Connected to Ostrelle <h2:7002,7001>.");
    center->OnStatusText("Connected.", 0);
    EXPECT_EQ(center->GetCountLine(), "Subscribed Symbols: 0 (0 L1 / 0 L2).");

    // Messages: wrapped, newest on top in reading order; "OPENING" texts never shown. A message brought
    // up opens the folded "Messages" section, so the trader sees it.
    ASSERT_TRUE(center->Section(2).IsCollapsed());
    center->OnStatusText("     OPENING: MSFT", 1);
    EXPECT_TRUE(center->Section(2).IsCollapsed()) << "a text never shown opens nothing";
    center->OnStatusText(std::string(120, 'x'), 1);
    EXPECT_FALSE(center->Section(2).IsCollapsed());
    const std::vector<std::string> rows = Rows(center->MessageList());
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], std::string(50, 'x') + "\xBB");
    EXPECT_EQ(rows[2], "   \xBB" + std::string(24, 'x'));
    EXPECT_EQ(rows[3], "Disconnected.");
}

TEST_F(MessageCenterWindow, LinkedTraderPrefixAndSymbolListLimit)
{
    CMessageCenterDlg* center = OpenCenter();
    ASSERT_NE(center, nullptr);
    center->OnStatusText("L1 Subscribed Symbol \"IBM\" (1).", 0);
    center->OnStatusText("L2 Subscribed Symbol \"IBM\" (1).", 0);
    EXPECT_EQ(Rows(center->SymbolList()).size(), 2u);
    EXPECT_EQ(center->GetCountLine(), "Subscribed Symbols: 0 (0 L1 / 0 L2).");

    m_centerWindows.linkedTrader = "bob";
    center->OnStatusText("L1 Subscribed Symbol \"MSFT\" (2).", 0);
    center->OnStatusText("l1 unsubscribed symbol \"MSFT\"", 0);
    const std::vector<std::string> linked = Rows(center->SymbolList());
    ASSERT_EQ(linked.size(), 2u);   // emptied once, before the first linked line
    EXPECT_EQ(linked[0], "(Linked: bob) l1 unsubscribed symbol \"MSFT\"");
    EXPECT_EQ(linked[1], "(Linked: bob) L1 Subscribed Symbol \"MSFT\" (2).");
    EXPECT_EQ(center->GetCountLine(), "Subscribed Symbols (Linked): 0 (0 L1 / 0 L2).");

    m_centerWindows.linkedTrader = "";
    for (int i = 0; i < kSymbolListLimit - 1; ++i)
        center->OnStatusText("L1 Subscribed Symbol \"S" + std::to_string(i) + "\" (1).", 0);
    const std::vector<std::string> full = Rows(center->SymbolList());
    ASSERT_EQ(full.size(), static_cast<size_t>(kSymbolListLimit));
    EXPECT_EQ(full.back(), "(Linked: bob) l1 unsubscribed symbol \"MSFT\"");   // the 501st pushed the oldest out
}

TEST_F(MessageCenterWindow, DraggedByItsBody)
{
    CMessageCenterDlg* center = OpenCenter();
    ASSERT_NE(center, nullptr);
    center->MoveWindow(100, 100, 300, 400);
    RECT before{};
    center->CWnd::GetWindowRect(&before);
    center->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 30));
    center->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, 80));
    center->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(50, 80));
    RECT after{};
    center->CWnd::GetWindowRect(&after);
    EXPECT_EQ(after.left - before.left, 30);
    EXPECT_EQ(after.top - before.top, 50);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
}

// A press and release with the pointer still, or moved less than the drag distance (a hand's tremor), is
// a click: the window stays, and the next pointer move moves nothing either.
TEST_F(MessageCenterWindow, AQuickClickOnItsBodyMovesNothing)
{
    CMessageCenterDlg* center = OpenCenter();
    ASSERT_NE(center, nullptr);
    center->MoveWindow(100, 100, 300, 400);
    RECT before{};
    center->CWnd::GetWindowRect(&before);
    for (const int tremor : {0, 1, CBodyDrag::kStartDistance - 1}) {
        center->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 30));
        center->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20 + tremor, 30 + tremor));
        center->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(20 + tremor, 30 + tremor));
        center->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(120, 230));
        RECT after{};
        center->CWnd::GetWindowRect(&after);
        EXPECT_EQ(after, before) << "moved by a click with a tremor of " << tremor;
    }
}

TEST_F(MessageCenterWindow, ABurstOfNoticesUnfoldsTheMessagesOnceAndShowsEachOnce)
{
    CMessageCenterDlg* center = OpenCenter();
    ASSERT_NE(center, nullptr);
    ASSERT_TRUE(center->Section(2).IsCollapsed());
    RECT folded{};
    center->GetWindowRect(&folded);
    // From the network side, faster than the interface takes them: every one waits its turn, none is
    // handled inside the unfolding another one started.
    std::thread feeder([&] {
        for (int i = 0; i < 300; ++i)
            Post(center, "Notice " + std::to_string(i), true);
    });
    feeder.join();
    std::map<std::string, int> seen;
    ASSERT_TRUE(WaitFor([&] {
        seen.clear();
        for (const std::string& row : Rows(center->MessageList()))
            if (row.rfind("Notice ", 0) == 0)
                ++seen[row];
        return seen.size() == 300;
    }));
    for (const auto& [row, count] : seen)
        EXPECT_EQ(count, 1) << row;
    EXPECT_EQ(Rows(center->MessageList()).front(), "Notice 299");
    EXPECT_FALSE(center->Section(2).IsCollapsed());
    RECT unfolded{};
    center->GetWindowRect(&unfolded);
    EXPECT_NEAR(unfolded.Height(), folded.Height() + center->Section(2).SectionHeight(), 1);
}

}  // namespace
}  // namespace newstest
