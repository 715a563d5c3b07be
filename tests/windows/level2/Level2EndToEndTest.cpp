// End to end: a session logged in to the loopback server, a Level 2 window opened through the window
// factory, the server playing the scripted book over the data connection.

#include "Level2TradingSession.h"

#include <ctime>

#include "hotkeys/CKeyMap.h"
#include "marketdata/OrderCodes.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/KeyStroke.h"
#include "session/CSessionSettingsHost.h"
#include "settings/pages/SettingsSnapshot.h"
#include "windows/level2/CMMSelectDlg.h"

namespace level2test {
namespace {

using sessiontest::WaitFor;

class Level2EndToEnd : public Level2Session {
protected:
    // A last info record whose day high no script step uses: once the window shows it, everything the
    // server sent before has been applied (a later snapshot carries the same high).
    void SendMarker(CLevel2Dlg* w, float high)
    {
        const std::vector<uint8_t> info = m_script.InfoWithHigh(high);
        m_server.SendToKind(CONNECTION_DATA, CLoopbackServer::Bytes(info.begin(), info.end()));
        char text[16];
        std::snprintf(text, sizeof(text), "%.2f", high);
        ASSERT_TRUE(WaitFor([&] { return w->GetBoxText(1008) == text; })) << w->GetBoxText(1008);
        Tick(w);
    }
    void ExpectBook(CLevel2Dlg* w)
    {
        EXPECT_EQ(Shown(w->GetBidList()), Expected(true));
        EXPECT_EQ(Shown(w->GetAskList()), Expected(false));
    }
    size_t Level2Subscriptions(const std::string& symbol) const
    {
        size_t n = 0;
        for (const CMsgSubscribe& s : Sent<CMsgSubscribe>(CONNECTION_DATA, M_SUBSCRIBE))
            if (s.subscribe == 1 && (s.flags & kSubscribeLevel2) && std::string(s.Symbol()) == symbol)
                ++n;
        return n;
    }
};

TEST_F(Level2EndToEnd, TheWindowKeepsTheScriptedBookQuotesAndPrints)
{
    ASSERT_TRUE(ConnectAndLogIn());
    CLevel2Dlg* w = Open("IBM");
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(WaitFor([&] { return w->HasSnapshot() && w->GetAskList()->GetItemCount() > 0; }));
    m_script.Play(m_server, 2000, 20000);
    SendMarker(w, 77.77f);
    ExpectBook(w);
    ExpectPrints(w);
    const CMsgLevel1& l1 = m_script.LastLevel1();
    char bid[16];
    std::snprintf(bid, sizeof(bid), "%.2f", l1.bidPrice);
    EXPECT_EQ(w->GetBoxText(1009), bid);
    EXPECT_EQ(w->GetBoxText(1012), std::to_string(l1.askSize / 100));
    EXPECT_EQ(w->GetBoxText(1005), "49.50");
    EXPECT_EQ(w->GetBoxText(1006), "49.80");
    EXPECT_EQ(w->GetBoxText(1904), "+0.30");
    // The last listed print sets the last price unless it came from "ADF".
    for (const CMsgTrade& t : m_script.Prints()) {
        if (std::string(FieldText(t.marketCenter)) == "ADF")
            continue;
        char last[16];
        std::snprintf(last, sizeof(last), "%.2f", t.price);
        EXPECT_EQ(w->GetBoxText(1001), last);
        break;
    }
}

TEST_F(Level2EndToEnd, HoursReloadReloginAndLinkedSymbolsSubscribeAgain)
{
    // Before the open from the start: the first timer tick of the session, the session's own or the
    // test's, reloads the window once; 16:00 once more.
    auto eightOClock = [] {
        std::tm t{};
        t.tm_year = 126;
        t.tm_mon = 11;
        t.tm_mday = 11;
        t.tm_hour = 8;
        t.tm_isdst = -1;
        return static_cast<int64_t>(std::mktime(&t));
    };
    m_client->SetLocalClock(eightOClock);
    ASSERT_TRUE(ConnectAndLogIn());
    CLevel2Dlg* w = Open("IBM", 11);
    ASSERT_TRUE(WaitFor([&] { return w->HasSnapshot() && w->GetAskList()->GetItemCount() > 0; }));
    ASSERT_TRUE(WaitFor([&] { return Level2Subscriptions("IBM") >= 1; }));

    m_client->OnTimerWork();
    m_client->OnTimerWork();
    ASSERT_TRUE(WaitFor([&] { return Level2Subscriptions("IBM") == 2; }));
    m_client->SetLocalClock([] {
        std::tm t{};
        t.tm_year = 126;
        t.tm_mon = 11;
        t.tm_mday = 11;
        t.tm_hour = 16;
        t.tm_min = 1;
        t.tm_isdst = -1;
        return static_cast<int64_t>(std::mktime(&t));
    });
    m_client->OnTimerWork();
    m_client->OnTimerWork();
    ASSERT_TRUE(WaitFor([&] { return Level2Subscriptions("IBM") == 3; }));

    m_script.Play(m_server, 300, 0);
    SendMarker(w, 71.11f);
    ExpectBook(w);

    // The connection drops: the next login subscribes the window's symbol again, and the book follows.
    m_server.Drop(0);
    ASSERT_TRUE(WaitFor([&] { return Level2Subscriptions("IBM") == 4; }));
    m_script.Play(m_server, 300, 0);
    SendMarker(w, 72.22f);
    ExpectBook(w);

    // A Level 2 window of group 3 sends its symbols to its links: the window of the all group loads
    // them, the opening symbol first.
    CLevel2Dlg* other = Open("MSFT", 3);
    EXPECT_EQ(w->GetLevel2Symbol(), "MSFT");
    m_client->LinkSymbol("ORCL", other, false);
    EXPECT_EQ(w->GetLevel2Symbol(), "ORCL");
    EXPECT_EQ(other->GetLevel2Symbol(), "MSFT");
    EXPECT_EQ(w->GetRecentSymbols(2), (std::vector<std::string>{"ORCL", "MSFT"}));
    ASSERT_TRUE(WaitFor([&] { return Level2Subscriptions("ORCL") == 1; }));
    std::vector<std::string> wanted;
    w->CollectLevel2Symbols(wanted);
    EXPECT_EQ(wanted, (std::vector<std::string>{"ORCL", "MSFT", "IBM"}));
}

// The window's activation and the settings page's market-maker dialogs, with the session that sets every
// Level 2 window's rate and hosts the settings sheet.
class Level2MenuEndToEnd : public Level2Session {
protected:
    CLevel2Dlg* OpenLoggedIn(const std::string& symbol = "IBM")
    {
        if (!ConnectAndLogIn())
            return nullptr;
        return Open(symbol);
    }
    void Pump() { WaitFor([] { return false; }, 50); }
    CScriptedAnswerer m_answers;
};

TEST_F(Level2MenuEndToEnd, ActivationSetsTheRepaintRate)
{
    CLevel2Dlg* w = OpenLoggedIn();
    ASSERT_NE(w, nullptr);
    w->OnActivate(WA_INACTIVE, nullptr, FALSE);
    EXPECT_TRUE(w->IsInactive());
    EXPECT_EQ(w->GetRefreshRate(), 200);
    EXPECT_EQ(m_client->GetCurrentLevel2Window(), w);
    w->OnActivate(WA_ACTIVE, nullptr, FALSE);
    EXPECT_EQ(w->GetRefreshRate(), 40);
    w->SetRefreshRate(700);
    EXPECT_EQ(w->GetRefreshRate(), 700);
    // The session's CPU conservation mode sets every Level 2 window's rate, and its end the default.
    // (The session's own one-second readings may change the period meanwhile: any conservation period.)
    for (int i = 0; i < 4; ++i)
        m_client->OnCpuReading(90, 90);
    EXPECT_TRUE(m_client->IsConservationMode());
    EXPECT_TRUE(WaitFor([&] {
        const int rate = w->GetRefreshRate();
        return rate == 1000 || rate == 700 || rate == 500;
    }));
    for (int i = 0; i < 4 && m_client->IsConservationMode(); ++i)
        m_client->OnCpuReading(10, 10);
    EXPECT_FALSE(m_client->IsConservationMode());
    EXPECT_TRUE(WaitFor([&] { return w->GetRefreshRate() == 40; }));
    // The settings save clears the session's last deactivated window.
    w->OnActivate(WA_INACTIVE, nullptr, FALSE);
    WINDOW_SETTINGS record;
    w->SaveWindowSettings(record, TRUE);
    EXPECT_EQ(m_client->GetCurrentLevel2Window(), nullptr);
}

TEST_F(Level2MenuEndToEnd, SettingsPageDialogsArePageOwnedAndTheSheetsCancelDropsTheirEdits)
{
    CSessionSettingsHost host(*m_client);
    PROFILE_SETTINGS& s = *m_client->GetSettings();
    s.layout.hiddenMMs = {"NITE"};
    const SETTINGS_SHEET_SNAPSHOT before = SETTINGS_SHEET_SNAPSHOT::Take(s);
    std::unique_ptr<CDialog> dialog(host.CreateMarketMakerDialog(MM_DIALOG::Hide, nullptr));
    ASSERT_NE(dialog, nullptr);
    auto* mm = dynamic_cast<CMMSelectDlg*>(dialog.get());
    ASSERT_NE(mm, nullptr);
    EXPECT_EQ(mm->GetTemplateId(), 379u);
    mm->SetDlgItemText(1776, "GSCO");
    mm->OnAdd();
    mm->OnSave();
    Pump();
    // The window has gone; the object is the page's to free (the reset below, once).
    EXPECT_FALSE(dialog->IsWindow());
    EXPECT_EQ(s.layout.hiddenMMs, (STRING_LIST{"NITE", "GSCO"}));
    before.Restore(s);
    EXPECT_EQ(s.layout.hiddenMMs, (STRING_LIST{"NITE"}));
    dialog.reset();
}

// The session's keys among Level 2 windows: another window's activation and the hop to the next window,
// which the session carries out.
class Level2KeysEndToEnd : public Level2TradingSession {
protected:
    static UINT ScanOf(UINT vk) { return MakeKeyStroke(vk).scanCode; }
    void EditProfile(PROFILE_SETTINGS& s) override
    {
        Level2Session::EditProfile(s);
        CKeyMap& map = s.layout.keyMap;
        map.RemoveAll();
        map.AddKey(CMD_ARCA_BOX_BUY, ScanOf(VK_F4));
        map.AddKey(CMD_NEXT_MM_DIALOG, ScanOf(VK_F10));  // "Next MM Dialog" (the session's key)
        map.AddKey(CMD_TOGGLE_WINDOW_CAPTION, ScanOf(VK_F11));  // "Toggle Window Caption" (the session's key)
        s.orderDefaults.defaultLotSize = 300;
    }
    void SetUp() override
    {
        Level2TradingSession::SetUp();
        ASSERT_TRUE(windowstest::LoadTemplateFile("168-level2-box.dlg"));
    }
    static BOOL Press(CLevel2Dlg* w, UINT vk, bool leftShift = false)
    {
        KeyStroke k = MakeKeyStroke(vk);
        k.leftShift = leftShift;
        return w->DeliverKeyStroke(k);
    }
};

TEST_F(Level2KeysEndToEnd, ActivationAndTheHopDropOtherWindowsPendingOrders)
{
    CLevel2Dlg* w = OpenWithBook();
    ASSERT_NE(w, nullptr);
    CLevel2Dlg* other = Open("MSFT");
    ASSERT_NE(other, nullptr);
    Press(w, VK_F4);
    ASSERT_NE(w->GetOrderBox(), nullptr);
    // Another window is activated: this one's box and pending order go.
    other->SendMessage(WM_NCACTIVATE, TRUE, 0);
    EXPECT_EQ(w->GetOrderBox(), nullptr);
    EXPECT_EQ(w->GetPendingOrder().side, 0);

    // A symbol being typed is not the pending order: it survives another window's activation (one that
    // arrived late, under load, took the first letters of a trader's symbol).
    EXPECT_TRUE(Press(w, 'D'));
    CWnd* edit = w->GetDlgItem(1000);   // the symbol edit
    ASSERT_NE(edit, nullptr);
    ASSERT_EQ(edit->GetWindowText(), "D");
    edit->DeliverKeyStroke(MakeKeyStroke('E'));
    other->SendMessage(WM_NCACTIVATE, TRUE, 0);
    edit->DeliverKeyStroke(MakeKeyStroke('L'));
    edit->DeliverKeyStroke(MakeKeyStroke('L'));
    EXPECT_EQ(edit->GetWindowText(), "DELL");
    w->SendMessage(WM_COMMAND, IDCANCEL, 0);

    // The next-window key leaves the window with venue and route back to INET.
    Press(w, VK_F4);
    ASSERT_NE(w->GetOrderBox(), nullptr);
    Press(w, VK_F10);
    EXPECT_EQ(w->GetOrderBox(), nullptr);
    EXPECT_EQ(w->GetDefaultRoute(), DEST_INET);
    EXPECT_FALSE(LogLinesStartingWith("***** <Next MM> Key Pressed - current MM symbol IBM, next MM symbol MSFT").empty())
        << "the key hops to the other Level 2 window";

    // The caption key switches the active window's caption.
    w->SendMessage(WM_NCACTIVATE, TRUE, 0);
    const bool shown = w->IsCaptionShown();
    Press(w, VK_F11);
    EXPECT_NE(w->IsCaptionShown(), shown);
}

}  // namespace
}  // namespace level2test
