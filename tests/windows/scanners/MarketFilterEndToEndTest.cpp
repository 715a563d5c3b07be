// The market filter window against the loopback server's filter desk: opened from the main window's
// menu; Subscribe from the settings dialog sends the scan with the trader id and waits for the
// acknowledgement; hits of its own scan only, none before the acknowledgement, at most 49; a short 303
// changes nothing; closing ends the scan and keeps the filter, and the layout subscribes it again.

#include "tests/session/LoopbackSession.h"
#include "tests/session/MainWindowSession.h"
#include "tests/session/SavedOnClose.h"

#include <cstring>

#include "platform/ui/CComboBox.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "protocol/MarketFilterCodes.h"
#include "protocol/ScannerRecords.h"
#include "tools/CLoopbackFilterDesk.h"
#include "windows/scanners/CMarketFilterDlg.h"
#include "windows/scanners/CMarketFilterSettings.h"

// Runs the scan window against a server inside the test process. Each end-to-end test logs in,
// opens a window, builds a filter through its settings dialog, then has the filter desk
// acknowledge or send hits, and compares the requests the server received with what the window
// shows. Requests and hits travel asynchronously, so a check on the far side comes after a WaitFor
// on something that proves the frame has arrived. The filter id ties it together: it pairs a
// window with its scan on the desk, its hits and its stored filter. The menu test needs no desk
// and drives a main window instead.
void RegisterWindows_scanners();

namespace {

using sessiontest::WaitFor;

class MarketFilterEndToEnd : public sessiontest::LoopbackSession {
protected:
    void SetUp() override
    {
        // The base goes first because the client and the server that the desk is installed on
        // belong to it.
        sessiontest::LoopbackSession::SetUp();
        RegisterWindows_scanners();
        m_desk.Install(m_server);
    }

    // Without a record the window starts from default settings, with one it reopens as saved. The
    // lookup takes the last window of the kind, so a second call returns the newer window; a
    // failed creation is only recorded here, and callers must check for null.
    CMarketFilterDlg* Open(const WINDOW_SETTINGS* from = nullptr)
    {
        WINDOW_SETTINGS s;
        if (from)
            s = *from;
        s.windowId = WT_MARKET_FILTER;
        EXPECT_TRUE(m_client->CreateDialog(s, TRUE)) << m_client->GetLastError();
        return dynamic_cast<CMarketFilterDlg*>(m_client->FindLastDialog(WT_MARKET_FILTER));
    }
    // Builds "Last above <value>" in the settings dialog and subscribes it.
    void SubscribeFromDialog(CMarketFilterDlg* w, const char* value)
    {
        w->SendMessage(WM_COMMAND, 33274, 0);
        CMarketFilterSettings* d = w->GetSettingsDialog();
        // A fatal assertion in a helper leaves only the helper, so the calling test would still
        // run on.
        ASSERT_NE(d, nullptr);
        // Selects by the item's code rather than its position, so the order of the list doesn't
        // matter. SetCurSel is followed by a hand-sent CBN_SELCHANGE, because in Win32 a selection
        // made by code does not notify the parent.
        auto choose = [&](UINT id, int32_t code) {
            auto* combo = static_cast<CComboBox*>(d->GetDlgItem(static_cast<int>(id)));
            for (int i = 0; i < combo->GetCount(); ++i)
                if (static_cast<int32_t>(combo->GetItemData(i)) == code)
                    combo->SetCurSel(i);
            d->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), 0);
        };
        choose(CMarketFilterSettings::kFirstIndicator, MI_LAST);
        choose(CMarketFilterSettings::kAction, MA_ABOVE);
        choose(CMarketFilterSettings::kSecondIndicator, MI_VALUE);
        d->SetDlgItemText(CMarketFilterSettings::kValue, value);
        // Add has to precede Subscribe: it turns the chosen fields into the one criterion that the
        // request then carries.
        d->SendMessage(WM_COMMAND, CMarketFilterSettings::kAdd, 0);
        d->SendMessage(WM_COMMAND, CMarketFilterSettings::kSubscribe, 0);
    }
    // Holds subscribes and unsubscribes alike, oldest first, so back() is the latest request.
    std::vector<CMsgMarketFilter> Requests() const { return Sent<CMsgMarketFilter>(CONNECTION_DATA, M_MARKET_FILTER); }
    static CLoopbackFilterDesk::HIT Hit(const std::string& symbol, int32_t id)
    {
        CLoopbackFilterDesk::HIT h;
        h.symbol = symbol;
        h.filterId = id;
        h.last = 20.5f;
        h.volume = 1000;
        return h;
    }

    CLoopbackFilterDesk m_desk;
};

TEST_F(MarketFilterEndToEnd, SubscribesShowsItsHitsAndEndsTheScanOnClose)
{
    ASSERT_TRUE(ConnectAndLogIn());
    CMarketFilterDlg* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(Requests().empty()) << "a new window sends nothing";

    // Set before subscribing, so that the window stays in its waiting state until Acknowledge is
    // called.
    m_desk.SetAcknowledge(false);
    SubscribeFromDialog(w, "10");
    EXPECT_EQ(w->GetWindowText(), "Market Filter - Wait...");
    ASSERT_TRUE(WaitFor([&] { return m_desk.IsRunning(1); }));
    ASSERT_EQ(Requests().size(), 1u);
    const CMsgMarketFilter sent = Requests()[0];
    EXPECT_EQ(sent.size, 536);
    EXPECT_EQ(sent.subscribe, 1);
    EXPECT_EQ(sent.filterId, 1);
    EXPECT_EQ(sent.traderId, m_client->GetTraderId());
    EXPECT_EQ(sent.nyse, 1);
    EXPECT_EQ(sent.count, 1);
    EXPECT_EQ(sent.criteria[0].firstIndicator, MI_LAST);
    EXPECT_EQ(double{sent.criteria[0].value}, 10.0);

    // A hit before the acknowledgement is dropped; the acknowledgement restores the caption.
    m_desk.SendHitAnyway(Hit("EARLY", 1));
    m_desk.Acknowledge();
    ASSERT_TRUE(WaitFor([&] { return w->GetWindowText() == "Market Filter"; }));
    // EARLY was sent ahead of the acknowledgement, so with the caption restored a count of zero
    // means dropped, not still on its way.
    EXPECT_EQ(w->GetHitCount(), 0);

    // Hits for scans 1 and 2: only 1 shows.
    m_desk.SendHitAnyway(Hit("OTHER", 2));
    ASSERT_TRUE(m_desk.SendHit(Hit("IBM", 1)));
    ASSERT_TRUE(WaitFor([&] { return w->GetHitCount() == 1; }));
    // The count alone could also be reached by OTHER, so the symbol is checked too.
    EXPECT_EQ(w->GetCellText(1, CMarketFilterDlg::kSymbol), "IBM");
    EXPECT_EQ(w->GetCellText(1, CMarketFilterDlg::kLast), "20.50");

    // Fifty hits leave forty-nine rows.
    for (int i = 0; i < 49; ++i)
        m_desk.SendHit(Hit("S" + std::to_string(i), 1));
    // Waits for the last symbol, not for the count: IBM plus S0 to S47 already make 49 rows. New
    // hits enter at row 1, so S48 ends on top and S0 in row 49.
    ASSERT_TRUE(WaitFor([&] { return w->GetCellText(1, CMarketFilterDlg::kSymbol) == "S48"; }));
    EXPECT_EQ(w->GetHitCount(), 49);
    EXPECT_EQ(w->GetCellText(49, CMarketFilterDlg::kSymbol), "S0") << "IBM, the oldest, went";

    // Closing ends the scan and keeps the filter; the layout opens it again and subscribes it.
    const WINDOW_SETTINGS saved = sessiontest::CloseAndSave(*m_client, w);
    // The unsubscribe must have reached the desk before the last request is read.
    ASSERT_TRUE(WaitFor([&] { return !m_desk.IsRunning(1); }));
    EXPECT_EQ(Requests().back().subscribe, 0);
    EXPECT_EQ(Requests().back().filterId, 1);
    ASSERT_EQ(m_client->GetSettings()->layout.marketFilters.size(), 1u);
    EXPECT_EQ(m_client->GetSettings()->layout.marketFilters[0].filterId, 1);

    // Must be on before the window opens, since reopening subscribes by itself and IsReady waits
    // for the answer.
    m_desk.SetAcknowledge(true);
    CMarketFilterDlg* again = Open(&saved);
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(WaitFor([&] { return m_desk.IsRunning(1) && again->IsReady(); }));
    const CMsgMarketFilter resent = Requests().back();
    EXPECT_EQ(resent.subscribe, 1);
    EXPECT_EQ(resent.count, 1);
    EXPECT_EQ(double{resent.criteria[0].value}, 10.0);
    ASSERT_TRUE(WaitFor([&] { return again->GetWindowText() == "Market Filter"; }));
    ASSERT_TRUE(m_desk.SendHit(Hit("BACK", 1)));
    ASSERT_TRUE(WaitFor([&] { return again->GetHitCount() == 1; }));

    // A 303 shorter than its record is a stream out of step: the data connection fails over with a line
    // naming the frame, and the hit shows nowhere.
    CMsgMarketFilterHit cut;
    cut.SetSymbol("CUT");
    cut.market = CMsgMarketFilterHit::kHit;
    cut.hit = 1;
    cut.filterId = 1;
    // The claimed size and the bytes sent agree at 88; only the record's need of 92 is missed, by
    // 4.
    cut.size = 88;
    m_server.SendToKind(CONNECTION_DATA, CLoopbackServer::Frame(&cut, 88));
    EXPECT_TRUE(WaitFor([&] { return LogHas("a frame of type 303 claims 88 bytes, its record needs 92"); }));
    EXPECT_EQ(again->GetHitCount(), 1);
}

// The values 10 and 20 tell the two filters apart, both on the desk and in the stored layout.
TEST_F(MarketFilterEndToEnd, TwoNewWindowsScanUnderTwoIds)
{
    ASSERT_TRUE(ConnectAndLogIn());
    CMarketFilterDlg* first = Open();
    CMarketFilterDlg* second = Open();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    SubscribeFromDialog(first, "10");
    SubscribeFromDialog(second, "20");
    ASSERT_TRUE(WaitFor([&] { return m_desk.IsRunning(1) && m_desk.IsRunning(2); }));
    EXPECT_EQ(double{m_desk.LastFilter(2)->criteria[0].value}, 20.0);
    // Both must be acknowledged first, because a window drops hits that come earlier.
    ASSERT_TRUE(WaitFor([&] { return first->IsReady() && second->IsReady(); }));
    m_desk.SendHit(Hit("TWO", 2));
    ASSERT_TRUE(WaitFor([&] { return second->GetHitCount() == 1; }));
    EXPECT_EQ(first->GetHitCount(), 0);
    sessiontest::CloseAndSave(*m_client, first);
    sessiontest::CloseAndSave(*m_client, second);
    const auto& stored = m_client->GetSettings()->layout.marketFilters;
    ASSERT_EQ(stored.size(), 2u) << "each window keeps its own entry";
    EXPECT_EQ(double{stored[0].criteria[0].value}, 10.0);
    EXPECT_EQ(double{stored[1].criteria[0].value}, 20.0);
}

class MarketFilterMenu : public sessiontest::MainWindowSession {};

TEST_F(MarketFilterMenu, OpensFromTheMainWindowAndASecondCommandRaisesIt)
{
    RegisterWindows_scanners();
    CScriptedAnswerer answers;
    CMainDlg main(MainWindowRecord());
    ASSERT_TRUE(main.Create());
    Client* session = main.GetSession();
    ASSERT_NE(session, nullptr);
    main.SendMessage(WM_COMMAND, 33267, 0);
    auto* first = dynamic_cast<CMarketFilterDlg*>(session->FindDialog(WT_MARKET_FILTER));
    ASSERT_NE(first, nullptr);
    main.SendMessage(WM_COMMAND, 33267, 0);
    main.SendMessage(WM_COMMAND, 32796, 0);
    // Had either command opened another window, the last of the kind would differ from the first.
    EXPECT_EQ(session->FindLastDialog(WT_MARKET_FILTER), first) << "one window, brought forward";
    main.SendMessage(WM_CLOSE);
    main.DestroyWindow();
}

}  // namespace
