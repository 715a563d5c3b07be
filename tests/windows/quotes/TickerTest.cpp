// The ticker window on a session that is not connected: rows by record and notice, administrative
// messages (wrapping, re-marking, blinking with an injected clock), phantom symbols, layouts and the
// splitter.

#include "OfflineClientFixture.h"

#include <thread>

#include "platform/ui/CListBox.h"
#include "platform/ui/SysColors.h"
#include "windows/common/ListBoxTexts.h"
#include "windows/quotes/CTickerDlg.h"
#include "windows/quotes/model/TickerText.h"

namespace {

class TickerTest : public quotestest::OfflineClientTest {
protected:
    void SetUp() override
    {
        OfflineClientTest::SetUp();
        if (!HasFatalFailure())
            m_client->SetLocalClock([this] { return m_now.load(); });
    }

    CTickerDlg* Open(const std::function<void(WINDOW_SETTINGS&)>& edit = nullptr)
    {
        WINDOW_SETTINGS record;
        record.windowId = WT_TICKER;
        if (edit)
            edit(record);
        if (!m_client->CreateDialog(record, TRUE))
            return nullptr;
        return dynamic_cast<CTickerDlg*>(m_client->FindDialog(WT_TICKER));
    }
    // The admin list once the interface thread has taken every message posted to it: however busy the
    // thread is with what earlier work left queued, the lines are read only after they arrived.
    static std::vector<std::string> Admin(CTickerDlg* ticker)
    {
        EXPECT_TRUE(UiThread::PumpUntil([&] { return ticker->PendingAdminMessages() == 0; }, 10000));
        return ListBoxTexts(ticker->AdminList());
    }
    void Receive(CTickerDlg* ticker, const CMessage& m) { ticker->OnMessage(&m); }

    std::atomic<int64_t> m_now{1700000000};
};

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
    Receive(*&ticker, fill);
    CMsgCancel done;
    done.status = 3;
    Receive(ticker, done);
    EXPECT_EQ(ticker->List()->GetItemCount(), 0) << "no order sent in this connection: no fills, no cancels";

    CMsgReject reject;
    reject.SetSymbol("IBM");
    reject.kind = 1;
    Receive(ticker, reject);
    EXPECT_EQ(ticker->List()->GetItemCount(), 1) << "rejects always show";
    EXPECT_TRUE(sessiontest::WaitFor([&] { return !ticker->ShowsWhyEmpty(); })) << "the line stays over a row";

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
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], TickerClockText(m_now) + "  FYI: IBM halted");
    std::string shown;
    COLORREF colour = 0;
    ASSERT_TRUE(ticker->List()->GetRowText(0, shown, colour));
    EXPECT_EQ(colour, 0x00FFFFu);
    EXPECT_TRUE(m_folder.LogHas("FYI: IBM, MSFT halted"));

    // Lines are cut at 511 characters; the session's lines reach the ticker.
    const COLORREF green = 0x00FF00;
    ticker->AddMessage(std::string(600, 'z'), &green, false, 0);
    ASSERT_TRUE(ticker->List()->GetRowText(0, shown, colour));
    EXPECT_EQ(shown, TickerClockText(m_now) + "  " + std::string(511, 'z'));
    EXPECT_EQ(colour, 0x00FF00u);
    m_client->ChangePhantomPosition("IBM", Client::kPhantomIncrease);
    ASSERT_TRUE(ticker->List()->GetRowText(0, shown, colour));
    EXPECT_EQ(shown, TickerClockText(m_now) + "  Phantom position for IBM is 1 share(s)");

    m_client->EraseAllTradingData();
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

    // The session's admin path; then a clear forgets the previous message.
    CMsgText record;
    SetField(record.text, std::string(150, 'x'));
    record.serverId = 1700000200;
    m_client->AddAdminMessage(record, red);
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
    size_t logged = 0;
    for (const std::string& line : m_folder.LogLines())
        logged += line.find("administrative messages dropped while the window was busy") != std::string::npos ? 1 : 0;
    EXPECT_EQ(logged, 1u);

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
    m_client->AddAdminMessage(record, 0x0000FF);
    EXPECT_TRUE(m_client->IsBlinking());
    CTickerDlg* ticker = Open();
    ASSERT_NE(ticker, nullptr);
    EXPECT_FALSE(m_client->IsBlinking());
    EXPECT_EQ(Admin(ticker).size(), 1u);
    EXPECT_TRUE(ticker->IsBlinking());
}

TEST_F(TickerTest, PhantomSymbolsComeBackFromTheSettingsAndAreSavedOnlyWhenWanted)
{
    CTickerDlg* ticker = Open([](WINDOW_SETTINGS& s) { s.symbolList = {"MSFT", "IBM"}; });
    ASSERT_NE(ticker, nullptr);
    EXPECT_EQ(m_client->GetPhantomShares("MSFT"), 1);
    EXPECT_EQ(ticker->GetPhantomSymbols(), (std::vector<std::string>{"MSFT", "IBM"}));
    std::string caption;
    ticker->GetCaption(caption);
    EXPECT_EQ(caption, "Ticker - Phantom Positions: MSFT, IBM");

    m_client->ChangePhantomPosition("ORCL", Client::kPhantomIncrease);
    m_client->ChangePhantomPosition("MSFT", Client::kPhantomDecrease);
    ticker->UpdatePhantomPosition("CSCO", false, false);   // not listed: nothing but the caption
    EXPECT_EQ(ticker->GetPhantomSymbols(), (std::vector<std::string>{"IBM", "ORCL"}));

    m_client->GetSettings()->layout.trading.savePhantomPositions = 0;
    ticker->SavePhantomPositions();
    EXPECT_TRUE(ticker->GetSettings()->symbolList.empty());
    m_client->GetSettings()->layout.trading.savePhantomPositions = 1;
    ticker->SavePhantomPositions();
    EXPECT_EQ(ticker->GetSettings()->symbolList, (STRING_LIST{"IBM", "ORCL"}));

    m_client->EraseAllTradingData();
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
    m_client->PostDeleteDialog(plain);
    ASSERT_TRUE(sessiontest::WaitFor([&] { return m_client->FindDialog(WT_TICKER) == nullptr; }));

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
