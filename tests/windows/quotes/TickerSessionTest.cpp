// The ticker window with a session that is not connected, where the session's own paths reach it: the
// session's phantom positions and their lines, its erasing of the day's data, the day's administrative
// messages and their unread flag.

#include "OfflineClientFixture.h"

#include <thread>

#include "platform/ui/CListBox.h"
#include "platform/ui/SysColors.h"
#include "windows/common/ListBoxTexts.h"
#include "windows/quotes/CTickerDlg.h"
#include "windows/quotes/model/TickerText.h"

namespace {

// Runs the ticker window inside a real client that never connects, so each check covers the route
// between session and window as well as the window itself. A test opens the ticker through the
// client, then either hands it a record directly or changes the session and looks at what reached
// the window. Ordinary rows can be read as soon as the call returns, while administrative lines
// are posted to the interface thread and must be waited for. Every clock text comes from the
// fixture's fixed time, which makes whole rows comparable.
class TickerSessionTest : public quotestest::OfflineClientTest {
protected:
    void SetUp() override
    {
        OfflineClientTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the clock could be set on a client that was never made.
        if (!HasFatalFailure())
            m_client->SetLocalClock([this] { return m_now.load(); });
    }

    // The edit runs on the record before the window is created, so a test can plant stored
    // settings that the ticker reads while opening. Null means that creation failed or that the
    // window found is not a ticker.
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

    // Atomic because the clock callback may be called from a thread other than the test's.
    std::atomic<int64_t> m_now{1700000000};
};

TEST_F(TickerSessionTest, RowsFollowTheRecordsAndNotices)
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
    // The row is there at once, but the explanatory line may go a little later, hence the wait.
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
    // The reject and the single-symbol notice make two; the newest row is at index 0.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], TickerClockText(m_now) + "  FYI: IBM halted");
    std::string shown;
    COLORREF colour = 0;
    ASSERT_TRUE(ticker->List()->GetRowText(0, shown, colour));
    // COLORREF holds blue, green, red from the high byte down, so this is yellow.
    EXPECT_EQ(colour, 0x00FFFFu);
    EXPECT_TRUE(m_folder.LogHas("FYI: IBM, MSFT halted"));

    // Lines are cut at 511 characters; the session's lines reach the ticker.
    const COLORREF green = 0x00FF00;
    // The cut applies to the message alone: 600 characters become 511, and the clock text and two
    // spaces come on top.
    ticker->AddMessage(std::string(600, 'z'), &green, false, 0);
    ASSERT_TRUE(ticker->List()->GetRowText(0, shown, colour));
    EXPECT_EQ(shown, TickerClockText(m_now) + "  " + std::string(511, 'z'));
    EXPECT_EQ(colour, 0x00FF00u);
    // The position starts at none, so one increase gives the 1 share in the line.
    m_client->ChangePhantomPosition("IBM", Client::kPhantomIncrease);
    ASSERT_TRUE(ticker->List()->GetRowText(0, shown, colour));
    EXPECT_EQ(shown, TickerClockText(m_now) + "  Phantom position for IBM is 1 share(s)");

    m_client->EraseAllTradingData();
    EXPECT_EQ(ticker->List()->GetItemCount(), 0);
    EXPECT_TRUE(sessiontest::WaitFor([&] { return ticker->ShowsWhyEmpty(); })) << "emptied, the pane says so again";
}

TEST_F(TickerSessionTest, AnOpeningTickerShowsTheDaysAdminMessagesAndClearsTheUnreadFlag)
{
    CMsgText record;
    SetField(record.text, "ADMIN: earlier");
    record.serverId = 1700000000;
    // Added while no ticker is open, so the session marks it unread; opening one then clears that
    // flag and starts the window's own blinking.
    m_client->AddAdminMessage(record, 0x0000FF);
    EXPECT_TRUE(m_client->IsBlinking());
    CTickerDlg* ticker = Open();
    ASSERT_NE(ticker, nullptr);
    EXPECT_FALSE(m_client->IsBlinking());
    EXPECT_EQ(Admin(ticker).size(), 1u);
    EXPECT_TRUE(ticker->IsBlinking());
}

TEST_F(TickerSessionTest, PhantomSymbolsComeBackFromTheSettingsAndAreSavedOnlyWhenWanted)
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
    // MSFT, IBM gains ORCL at the end, then loses MSFT; the order of the rest is kept.
    EXPECT_EQ(ticker->GetPhantomSymbols(), (std::vector<std::string>{"IBM", "ORCL"}));

    // With saving off, the stored list is emptied although the window still holds two symbols,
    // which the second save then writes.
    m_client->GetSettings()->layout.trading.savePhantomPositions = 0;
    ticker->SavePhantomPositions();
    EXPECT_TRUE(ticker->GetSettings()->symbolList.empty());
    m_client->GetSettings()->layout.trading.savePhantomPositions = 1;
    ticker->SavePhantomPositions();
    EXPECT_EQ(ticker->GetSettings()->symbolList, (STRING_LIST{"IBM", "ORCL"}));

    m_client->EraseAllTradingData();
    EXPECT_TRUE(ticker->GetPhantomSymbols().empty());
}

}  // namespace
