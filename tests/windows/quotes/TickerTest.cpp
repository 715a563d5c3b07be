// The ticker window on stand-ins for the facets it is made from (no session): rows by record and notice,
// administrative messages (wrapping, re-marking, blinking with an injected clock), the day's messages at
// opening, phantom symbols, layouts and the splitter.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/ui/CListBox.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/UiThread.h"
#include "protocol/MessageTypes.h"
#include "protocol/ServiceRecords.h"
#include "session/SessionFacets.h"
#include "settings/ProfileSettings.h"
#include "tests/session/FacetStandIns.h"
#include "tests/session/SessionTestSupport.h"
#include "tests/windows/level2/TemplateFiles.h"
#include "windows/common/ListBoxTexts.h"
#include "windows/common/WindowTypes.h"
#include "windows/quotes/CTickerDlg.h"
#include "windows/quotes/model/TickerText.h"

namespace {

// What the ticker asks of its session, answered by the test and written down; any other call fails it.
class CTickerFacets final : public sessiontest::CMarketDataStandIn,
                            public sessiontest::COrdersStandIn,
                            public sessiontest::CLogStandIn,
                            public sessiontest::CRecordsStandIn,
                            public sessiontest::CSettingsStandIn,
                            public sessiontest::CWindowsStandIn,
                            public sessiontest::CConnectionStandIn,
                            public sessiontest::CWindowHostStandIn {
public:
    using sessiontest::CMarketDataStandIn::Subscribe;
    int64_t Now() const override { return now.load(); }
    BOOL Subscribe(const std::string& symbol, CBaseDlg*, int, int flags) override
    {
        calls.push_back("subscribe " + symbol + " " + std::to_string(flags));
        return TRUE;
    }
    bool HasSentOrder() const override { return orderSent.load(); }
    void WriteLog(const std::string& line) override
    {
        std::lock_guard<std::mutex> hold(logLock);
        logged.push_back(line);
    }
    void ChangePhantomPosition(const std::string& symbol, int kind) override
    {
        calls.push_back((kind == ISessionRecords::kPhantomIncrease ? "+" : "-") + symbol);
    }
    PROFILE_SETTINGS* GetSettings() const override { return &profile; }
    void ClearAdminUnread() override { ++unreadCleared; }
    void SetTickerFocus(bool) override {}
    std::vector<CMsgText> GetAdminMessages() override { return adminMessages; }
    // The window base: no key of the session's key map, no other window to tell of an activation.
    int OnKey(UINT, UINT, UINT, CBaseDlg*) override { return 0; }
    void ForgetWindow(CBaseDlg*) override {}
    ISessionMainWindow* GetMainWindow() const override { return nullptr; }
    std::vector<CBaseDlg*> GetLiveWindows() override { return {}; }

    SESSION_FACETS Facets()
    {
        return SESSION_FACETS{.log = this, .settings = this, .orders = this, .records = this, .marketData = this,
                              .windows = this, .connection = this, .host = this};
    }
    size_t LogCount(const std::string& text) const
    {
        std::lock_guard<std::mutex> hold(logLock);
        size_t count = 0;
        for (const std::string& line : logged)
            count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    std::atomic<int64_t> now{1700000000};
    std::atomic<bool> orderSent{false};
    mutable PROFILE_SETTINGS profile;
    std::vector<CMsgText> adminMessages;
    std::vector<std::string> calls;
    int unreadCleared = 0;
    mutable std::mutex logLock;
    std::vector<std::string> logged;
};

class TickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        ASSERT_TRUE(windowstest::LoadTemplateFile("134-ticker.dlg"));
    }
    void TearDown() override
    {
        for (CBaseDlg* w : m_windows)
            if (CBaseDlg::IsLiveObject(w))
                w->DestroyWindow();  // frees it
        UiThread::Pump();
    }

    CTickerDlg* Open(const std::function<void(WINDOW_SETTINGS&)>& edit = nullptr)
    {
        WINDOW_SETTINGS record;
        record.windowId = WT_TICKER;
        if (edit)
            edit(record);
        auto* window = new CTickerDlg(m_facets.Facets(), record);
        if (!window->Create(WT_TICKER)) {
            delete window;
            return nullptr;
        }
        window->ShowWindow(SW_SHOWNORMAL);
        m_windows.push_back(window);
        return window;
    }
    // The admin list once the interface thread has taken every message posted to it: however busy the
    // thread is with what earlier work left queued, the lines are read only after they arrived.
    static std::vector<std::string> Admin(CTickerDlg* ticker)
    {
        EXPECT_TRUE(UiThread::PumpUntil([&] { return ticker->PendingAdminMessages() == 0; }, 10000));
        return ListBoxTexts(ticker->AdminList());
    }
    void Receive(CTickerDlg* ticker, const CMessage& m) { ticker->OnMessage(&m); }

    CTickerFacets m_facets;
    std::atomic<int64_t>& m_now = m_facets.now;
    std::vector<CBaseDlg*> m_windows;
};

// Fills and cancels show only once an order went out in this connection; rejects always; notices by their
// prefix, the others logged; lines cut at 511 characters; a clear empties the rows.
TEST_F(TickerTest, RowsFollowTheRecordsAndNotices)
{
    CTickerDlg* ticker = Open();
    ASSERT_NE(ticker, nullptr);
    for (int32_t type : {M_CANCEL, M_REJECT, M_EXECUTION, M_TEXT})
        EXPECT_TRUE(ticker->AcceptsMessage(type)) << type;
    EXPECT_FALSE(ticker->AcceptsMessage(M_SYMBOL_DATA));
    EXPECT_TRUE(ticker->ShowsWhyEmpty()) << "an empty pane says what it will show";

    CMsgExecution fill;
    fill.SetSymbol("IBM");
    fill.side = 1;
    Receive(ticker, fill);
    CMsgCancel done;
    done.status = 3;
    Receive(ticker, done);
    EXPECT_EQ(ticker->List()->GetItemCount(), 0) << "no order sent in this connection: no fills, no cancels";
    m_facets.orderSent = true;
    Receive(ticker, fill);
    EXPECT_EQ(ticker->List()->GetItemCount(), 1) << "an order went out: its fill shows";

    CMsgReject reject;
    reject.SetSymbol("IBM");
    reject.kind = 1;
    m_facets.orderSent = false;
    Receive(ticker, reject);
    EXPECT_EQ(ticker->List()->GetItemCount(), 2) << "rejects always show";
    EXPECT_TRUE(sessiontest::WaitFor([&] { return !ticker->ShowsWhyEmpty(); })) << "the line stays over a row";

    ticker->ClearAll();
    ASSERT_EQ(ticker->List()->GetItemCount(), 0);
    auto text = [&](const std::string& t) {
        CMsgText m;
        SetField(m.text, t);
        Receive(ticker, m);
    };
    text("FYI: IBM halted");
    text("FYI: IBM, MSFT halted");   // logged only
    text("FYI: ");                   // too short
    text("ADMIN: not a notice");
    const std::vector<std::string> rows = ticker->RowTexts();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], TickerClockText(m_now) + "  FYI: IBM halted");
    std::string shown;
    COLORREF colour = 0;
    ASSERT_TRUE(ticker->List()->GetRowText(0, shown, colour));
    EXPECT_EQ(colour, 0x00FFFFu);
    EXPECT_EQ(m_facets.LogCount("FYI: IBM, MSFT halted"), 1u);

    const COLORREF green = 0x00FF00;
    ticker->AddMessage(std::string(600, 'z'), &green, false, 0);
    ASSERT_TRUE(ticker->List()->GetRowText(0, shown, colour));
    EXPECT_EQ(shown, TickerClockText(m_now) + "  " + std::string(511, 'z'));
    EXPECT_EQ(colour, 0x00FF00u);

    ticker->ClearAll();
    EXPECT_EQ(ticker->List()->GetItemCount(), 0);
    EXPECT_TRUE(sessiontest::WaitFor([&] { return ticker->ShowsWhyEmpty(); })) << "emptied, the pane says so again";
}

TEST_F(TickerTest, AdminMessagesAreNumberedReMarkedAndBlink)
{
    CTickerDlg* ticker = Open();
    ASSERT_NE(ticker, nullptr);
    // The test is the blink's clock: a tick of the window's own timer between two of these would
    // flip the colour under the checks.
    ticker->KillTimer(1);
    const COLORREF red = 0x0000FF;
    ticker->AddMessage("ADMIN: first", &red, true, 0);
    std::vector<std::string> lines = Admin(ticker);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "> 1) " + TickerClockText(m_now) + " ADMIN: first");
    EXPECT_TRUE(ticker->IsBlinking());

    // Blinking: yellow and red by turns every tick, red again 10 s after the newest message.
    ticker->OnTimer(1);
    EXPECT_EQ(ticker->GetAdminTextColor(), 0x00FFFFu);
    ticker->OnTimer(1);
    EXPECT_EQ(ticker->GetAdminTextColor(), 0x0000FFu);
    ticker->OnTimer(1);
    m_now += 9;
    ticker->AddMessage("ADMIN: second", &red, true, 1700000100);   // restarts the 10 s
    lines = Admin(ticker);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "  1) " + TickerClockText(1700000000) + " ADMIN: first");
    EXPECT_EQ(lines[1], "> 2) " + TickerClockText(1700000100) + " ADMIN: second");
    EXPECT_EQ(ticker->GetAdminTextColor(), 0x0000FFu);
    m_now += 5;
    ticker->OnTimer(1);
    EXPECT_TRUE(ticker->IsBlinking());
    m_now += 5;
    ticker->OnTimer(1);
    EXPECT_FALSE(ticker->IsBlinking());
    EXPECT_EQ(ticker->GetAdminTextColor(), 0x0000FFu);
    std::string caption;
    ticker->GetCaption(caption);
    EXPECT_EQ(caption, "Ticker - ADMIN Messages: 2");

    // A long message wraps; then a clear forgets the previous message.
    ticker->AddMessage(std::string(150, 'x'), &red, true, 1700000200);
    lines = Admin(ticker);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[4], "     " + std::string(19, 'x'));   // 9 + 150 characters: 70, 70 and 19
    ticker->ClearAll();
    EXPECT_TRUE(Admin(ticker).empty());
    ticker->AddMessage("again", &red, true, 1700000300);
    EXPECT_EQ(Admin(ticker), std::vector<std::string>{"> 1) " + TickerClockText(1700000300) + " again"});
}

// The interface thread held up (a modal dialog open) while administrative messages pour in: what waits
// for it stays bounded, the oldest go and are counted in one log line, the rest arrive in order, and a
// clear from the network thread keeps its place among them.
TEST_F(TickerTest, AHeldUpInterfaceThreadKeepsWaitingAdminMessagesBounded)
{
    CTickerDlg* ticker = Open();
    ASSERT_NE(ticker, nullptr);
    ticker->KillTimer(1);
    const COLORREF red = 0x0000FF;
    constexpr int kLimit = static_cast<int>(CTickerDlg::kAdminInboxLimit);
    // This thread runs no interface loop while the network thread delivers: nothing is taken.
    std::thread network([&] {
        for (int i = 1; i <= kLimit + 50; ++i)
            ticker->AddMessage("ADMIN " + std::to_string(i), &red, true, 1700000000);
    });
    network.join();
    EXPECT_EQ(ticker->PendingAdminMessages(), CTickerDlg::kAdminInboxLimit);
    EXPECT_EQ(ticker->DroppedAdminMessages(), 50u);
    ASSERT_TRUE(sessiontest::WaitFor(
        [&] { return ticker->PendingAdminMessages() == 0 && ticker->GetAdminCount() == kLimit; }, 60000));
    std::vector<std::string> lines = ListBoxTexts(ticker->AdminList());
    ASSERT_EQ(lines.size(), static_cast<size_t>(kLimit));
    EXPECT_EQ(lines.front(), "  1) " + TickerClockText(1700000000) + " ADMIN 51");
    EXPECT_EQ(lines.back(), ">" + std::to_string(kLimit) + ") " + TickerClockText(1700000000) + " ADMIN " +
                                std::to_string(kLimit + 50));
    EXPECT_EQ(m_facets.LogCount("administrative messages dropped while the window was busy"), 1u);

    std::thread later([&] {
        ticker->AddMessage("before the clear", &red, true, 1700000100);
        ticker->ClearAll();
        ticker->AddMessage("after", &red, true, 1700000300);
    });
    later.join();
    ASSERT_TRUE(sessiontest::WaitFor([&] { return ticker->PendingAdminMessages() == 0; }));
    EXPECT_EQ(ListBoxTexts(ticker->AdminList()),
              std::vector<std::string>{"> 1) " + TickerClockText(1700000300) + " after"});
}

TEST_F(TickerTest, AnOpeningTickerShowsTheDaysAdminMessagesAndClearsTheUnreadFlag)
{
    CMsgText record;
    SetField(record.text, "ADMIN: earlier");
    record.serverId = 1700000000;
    m_facets.adminMessages = {record};
    CTickerDlg* ticker = Open();
    ASSERT_NE(ticker, nullptr);
    EXPECT_GE(m_facets.unreadCleared, 1);
    EXPECT_EQ(Admin(ticker), std::vector<std::string>{"> 1) " + TickerClockText(1700000000) + " ADMIN: earlier"});
    EXPECT_TRUE(ticker->IsBlinking());
}

// The stored symbols are handed to the session (which calls back with each change) and subscribed; they are
// written back at closing only where the profile says so.
TEST_F(TickerTest, PhantomSymbolsComeBackFromTheSettingsAndAreSavedOnlyWhenWanted)
{
    CTickerDlg* ticker = Open([](WINDOW_SETTINGS& s) { s.symbolList = {"MSFT", "IBM"}; });
    ASSERT_NE(ticker, nullptr);
    EXPECT_EQ(m_facets.calls, (std::vector<std::string>{"+MSFT", "subscribe MSFT 16", "+IBM", "subscribe IBM 16"}));
    EXPECT_EQ(ticker->GetPhantomSymbols(), (std::vector<std::string>{"MSFT", "IBM"}));
    std::string caption;
    ticker->GetCaption(caption);
    EXPECT_EQ(caption, "Ticker - Phantom Positions: MSFT, IBM");

    ticker->UpdatePhantomPosition("ORCL", true, false);
    ticker->UpdatePhantomPosition("MSFT", false, false);
    ticker->UpdatePhantomPosition("CSCO", false, false);   // not listed: nothing but the caption
    EXPECT_EQ(ticker->GetPhantomSymbols(), (std::vector<std::string>{"IBM", "ORCL"}));
    ticker->GetCaption(caption);
    EXPECT_EQ(caption, "Ticker - Phantom Positions: IBM, ORCL");

    m_facets.profile.layout.trading.savePhantomPositions = 0;
    ticker->SavePhantomPositions();
    EXPECT_TRUE(ticker->GetSettings()->symbolList.empty());
    m_facets.profile.layout.trading.savePhantomPositions = 1;
    ticker->SavePhantomPositions();
    EXPECT_EQ(ticker->GetSettings()->symbolList, (STRING_LIST{"IBM", "ORCL"}));

    ticker->UpdatePhantomPosition("", false, true);
    EXPECT_TRUE(ticker->GetPhantomSymbols().empty());
}

TEST_F(TickerTest, LayoutsAndTheSplitter)
{
    CTickerDlg* plain = Open();
    ASSERT_NE(plain, nullptr);
    const RECT list = plain->GetListRect();
    const RECT splitter = plain->GetSplitterRect();
    EXPECT_LT(list.top, list.bottom);
    EXPECT_EQ(splitter.bottom - splitter.top, 2);
    EXPECT_EQ(splitter.top, list.bottom);
    plain->DestroyWindow();  // frees it

    CTickerDlg* ticker = Open([](WINDOW_SETTINGS& s) { s.windowRect = RECT{100, 100, 600, 400}; });
    ASSERT_NE(ticker, nullptr);
    RECT client{};
    ticker->GetClientRect(&client);
    RECT frame = RECT{100, 100, 600, 400};
    ticker->ScreenToClient(&frame);
    const RECT shared = ticker->GetListRect();
    EXPECT_EQ(shared.bottom - shared.top, static_cast<int>((frame.bottom - frame.top) * static_cast<double>(0.6f)));

    // Drags closer than two scroll-bar widths (plus the bar) to either end are refused.
    const int scroll = GetSystemMetrics(SM_CXVSCROLL);
    RECT bar = ticker->GetSplitterRect();
    const int x = (bar.left + bar.right) / 2;
    ticker->OnLButtonDown(0, POINT{x, bar.top});
    ticker->OnMouseMove(MK_LBUTTON, POINT{x, shared.top + 2 + 2 * scroll});
    EXPECT_EQ(ticker->GetSplitterRect().top, bar.top);
    ticker->OnMouseMove(MK_LBUTTON, POINT{x, shared.top + 3 + 2 * scroll + 10});
    EXPECT_EQ(ticker->GetSplitterRect().top, shared.top + 3 + 2 * scroll + 10);
    ticker->OnLButtonUp(0, POINT{x, 0});
    bar = ticker->GetSplitterRect();
    ticker->OnMouseMove(0, POINT{x, bar.top + 40});
    EXPECT_EQ(ticker->GetSplitterRect().top, bar.top) << "no drag after the button is up";

    // The font follows the width: 950 pixels give rows 20 high.
    ticker->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(950, client.bottom));
    EXPECT_EQ(ticker->List()->GetRowHeight(), 20);
    EXPECT_EQ(ticker->GetSettings()->font.lfHeight, 20);
}

}  // namespace
