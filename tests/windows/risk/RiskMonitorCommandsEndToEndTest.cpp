// The risk monitor's row commands and stored defaults against the loopback server's risk desk: what
// the link, login, limits, positions and message commands send, what they change in the session, the
// greying of the menu, the report link handed to the shell and the default settings in the profile.

#include "tests/session/LoopbackSession.h"
#include "tests/windows/scanners/WildNumberTyping.h"

#include <cstring>
#include <ctime>

#include "platform/core/CClock.h"
#include "platform/ui/DesktopServices.h"
#include "windows/blotters/CTraderView.h"
#include "tools/CLoopbackRiskDesk.h"
#include "windows/news/CInstantMessageDlg.h"
#include "windows/risk/CRiskMonitorDlg.h"
#include "windows/risk/CRiskTraderInfo.h"
#include "windows/risk/model/RiskCommands.h"
#include "windows/risk/model/RiskReport.h"

// Calls the risk monitor's command handlers directly and checks the result from both ends: the
// frames the loopback server received, and the state of the session, menu and dialogs. Each test
// starts in OpenWith, which lists the traders on the risk desk, logs in, opens the window and
// drives one refresh tick, so that the listed traders are linked before the first command. That
// tick leaves link frames of its own in the server's record, so tests that count traffic take a
// baseline first. Frames and replies arrive asynchronously and are awaited with WaitFor, while
// dialog text and message boxes are read directly after the handler returns.
void RegisterWindows_risk();
void RegisterWindows_news();
void RegisterWindows_blotters();

namespace {

using sessiontest::WaitFor;
using TRADER = CLoopbackRiskDesk::TRADER;

// The session is this trader even in tests whose desk list leaves him out, so it is the sender to
// expect there too.
constexpr int32_t kSupervisor = 77;  // the loopback server's login answer

// The name is the login with an "N" in front ("Nann" for "ann"), so the two texts differ wherever
// one of them is shown.
TRADER Trader(int32_t id, const char* branch, const std::string& login, const char* account)
{
    TRADER t;
    t.id = id;
    t.branch = branch;
    t.login = login;
    t.account = account;
    t.name = "N" + login;
    t.openingEquity = 1000;
    return t;
}

// Reads a frame as record T without trusting its length: a shorter frame leaves the missing tail
// zero, and a longer one is cut at sizeof(T). It does not look at the type, so the caller has to
// check that before picking T.
template <class T>
T As(const CLoopbackServer::Bytes& frame)
{
    T record;
    std::memset(static_cast<void*>(&record), 0, sizeof(T));
    std::memcpy(static_cast<void*>(&record), frame.data(), std::min(frame.size(), sizeof(T)));
    return record;
}

class RiskMonitorCommands : public sessiontest::LoopbackSession {
protected:
    // The base comes first because it makes the server the desk is installed on. The desk is in
    // place before a test logs in and the monitor asks for its list.
    void SetUp() override
    {
        sessiontest::LoopbackSession::SetUp();
        RegisterWindows_risk();
        // The row commands also open a message window and a trader view, which belong to other
        // window modules, so those are registered beside the risk windows.
        RegisterWindows_news();
        RegisterWindows_blotters();
        m_desk.Install(m_server);
    }
    void TearDown() override
    {
        // The report test's hook captures a vector local to that test. It is removed before the
        // session goes down, so nothing can call into a vector that no longer exists.
        SetShellHook(nullptr);
        sessiontest::LoopbackSession::TearDown();
    }

    // Logged in, the monitor open with the traders listed, linked and shown.
    CRiskMonitorDlg* OpenWith(const std::vector<TRADER>& traders)
    {
        // The list is set before the login, so the monitor's first request already finds these
        // traders.
        m_desk.SetTraders(traders);
        if (!ConnectAndLogIn())
            return nullptr;
        WINDOW_SETTINGS s;
        s.windowId = WT_RISK_MONITOR;
        // An ASSERT cannot be used in a function that returns a value. A failed creation is
        // recorded here, and the null window then ends the test at the caller's ASSERT_NE.
        EXPECT_TRUE(m_client->CreateDialog(s, TRUE)) << m_client->GetLastError();
        auto* w = dynamic_cast<CRiskMonitorDlg*>(m_client->FindLastDialog(WT_RISK_MONITOR));
        if (!w || !WaitFor([&] { return m_client->GetAdminTraders().size() == traders.size(); }))
            return nullptr;
        // The one tick the test drives runs alone; the window's own timer goes on afterwards.
        w->KillTimer(CRiskMonitorDlg::kRefreshTimer);
        // The tick links only when it is due. Pinning the clock 3000 ms ahead goes past the 2000
        // ms timer period, so this one call is enough and no real time has to pass.
        CClock::Pin(CClock::NowMs() + 3000);
        w->OnTimer(CRiskMonitorDlg::kRefreshTimer);
        CClock::Unpin();
        w->SetTimer(CRiskMonitorDlg::kRefreshTimer, 2000);
        // Waiting for one link per trader puts the opening traffic behind us; a baseline taken
        // after this return already contains those links.
        if (!WaitFor([&] { return m_desk.Linked().size() == traders.size(); }))
            return nullptr;
        return w;
    }
    // The search starts at row 1, below the header. A trader on show gives a row above 0 and one
    // that is not shown a negative number, and the tests rely on both. The column is looked up
    // because a column id is not its position in the grid.
    static int Row(CRiskMonitorDlg* w, int32_t id)
    {
        return w->TraderGrid().FindRowByKey(id, w->GetColumnIndex(RC_TRADER_ID), 1);
    }
    // Selects the row over its full width, from column 0 to the last. The row commands and their
    // greying act on this selection, so it has to be made again after regrouping.
    static void Select(CRiskMonitorDlg* w, int row)
    {
        w->TraderGrid().SetSelectedRange(row, 0, row, w->TraderGrid().GetColumnCount() - 1);
    }
    // The frames of a type that reached the server's order connection, in arrival order.
    std::vector<CLoopbackServer::Bytes> Sent(int32_t type) const
    {
        std::vector<CLoopbackServer::Bytes> out;
        // The length is tested before the type is read, so a frame under 12 bytes is passed over
        // instead of being matched on a partly zeroed header.
        for (const CLoopbackServer::Bytes& f : m_server.Received(CONNECTION_ORDER))
            if (f.size() >= 12 && As<CMessage>(f).type == type)
                out.push_back(f);
        return out;
    }
    // (type, trader, word) of the 230 and 207 frames after the first `skip` of them.
    std::vector<std::array<int32_t, 4>> LinkTraffic(size_t skip) const
    {
        std::vector<std::array<int32_t, 4>> out;
        for (const CLoopbackServer::Bytes& f : m_server.Received(CONNECTION_ORDER)) {
            // A frame too short for a header gets type 0, which matches neither branch below.
            const int32_t type = f.size() >= 12 ? As<CMessage>(f).type : 0;
            if (type == M_LINK_TRADER) {
                const auto m = As<CMsgLinkTrader>(f);
                // The four numbers are type, trader, start (1 links, 0 unlinks) and kind.
                out.push_back({type, m.traderId, m.start, m.kind});
            } else if (type == M_REQUEST && As<CMsgRequest>(f).kind == 6) {
                // A request has no start word, so its third number is a fixed 0. Unlinking 102
                // therefore ends with {M_REQUEST, 77, 0, 6}.
                out.push_back({type, As<CMsgRequest>(f).userId, 0, 6});
            }
        }
        // The skip is limited to what was found: with 7 frames and a skip of 8 the result is
        // empty, where an unlimited skip would step past the end of the vector.
        out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(std::min(skip, out.size())));
        return out;
    }
    std::string Caption(CRiskMonitorDlg* w) const
    {
        std::string caption;
        w->GetCaption(caption);
        return caption;
    }

    // As a member of the fixture the desk is destroyed only after TearDown has run, so it is still
    // there while the session closes.
    CLoopbackRiskDesk m_desk;
};

}  // namespace

TEST_F(RiskMonitorCommands, LinkAndUnlinkSwitchTheViewedTraderInOrder)
{
    CRiskMonitorDlg* w = OpenWith({Trader(kSupervisor, "A", "boss", "ACC77"), Trader(101, "A", "ann", "ACC101"),
                                   Trader(102, "B", "bob", "ACC102")});
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(WaitFor([&] { return Row(w, 102) > 0; }));
    // Opening the monitor has already sent links, so every count below is relative to this one.
    const size_t before = LinkTraffic(0).size();

    Select(w, Row(w, 101));
    w->OnLinkAccount();
    using L = std::array<int32_t, 4>;
    ASSERT_TRUE(WaitFor([&] { return LinkTraffic(before).size() == 2; }));
    // The session views its own trader 77 at first, so even the first link begins by switching one
    // off: 77 with start 0, then 101 with start 1.
    EXPECT_EQ(LinkTraffic(before), (std::vector<L>{{M_LINK_TRADER, kSupervisor, 0, 1}, {M_LINK_TRADER, 101, 1, 1}}));
    for (const CLoopbackServer::Bytes& f : Sent(M_LINK_TRADER))
        EXPECT_EQ(As<CMsgLinkTrader>(f).userId, kSupervisor) << "the login trader sends every link";
    // Linking changes the trader the session counts as its current one, while the frames above
    // still carry 77 as their sender.
    EXPECT_EQ(m_client->GetTraderId(), 101);
    EXPECT_EQ(m_client->GetLinkedTraderName(), "ann");
    EXPECT_NE(Caption(w).find(" linked as ann"), std::string::npos) << Caption(w);
    EXPECT_EQ(m_client->GetSettings()->layout.trading.defaultAccount, "ACC101");
    EXPECT_FALSE(w->IsCommandEnabled(RISK_CMD_LINK_ACCOUNT)) << "linked to this row already";
    EXPECT_TRUE(w->IsCommandEnabled(RISK_CMD_UNLINK_ACCOUNT));

    // Linking a second trader first unlinks the first.
    Select(w, Row(w, 102));
    w->OnLinkAccount();
    ASSERT_TRUE(WaitFor([&] { return LinkTraffic(before).size() == 4; }));
    // Skipping the two frames already checked leaves just the second switch, from 101 to 102.
    EXPECT_EQ(LinkTraffic(before + 2), (std::vector<L>{{M_LINK_TRADER, 101, 0, 1}, {M_LINK_TRADER, 102, 1, 1}}));
    EXPECT_NE(Caption(w).find(" linked as bob"), std::string::npos) << Caption(w);
    w->OnLinkAccount();
    EXPECT_EQ(LinkTraffic(before).size(), 4u) << "the trader viewed already: nothing sent";

    // Unlink: off for the viewed trader, on for the own one, then the own executions again.
    w->OnUnlinkAccount();
    ASSERT_TRUE(WaitFor([&] { return LinkTraffic(before).size() == 7; }));
    // The exact comparison also covers the repeated link above: a frame sent for it would stand
    // first here and shift the other three.
    EXPECT_EQ(LinkTraffic(before + 4),
              (std::vector<L>{{M_LINK_TRADER, 102, 0, 1}, {M_LINK_TRADER, kSupervisor, 1, 1}, {M_REQUEST, kSupervisor, 0, 6}}));
    EXPECT_EQ(m_client->GetTraderId(), kSupervisor);
    EXPECT_EQ(m_client->GetLinkedTraderName(), "");
    EXPECT_EQ(Caption(w).find(" linked"), std::string::npos) << Caption(w);
    EXPECT_FALSE(w->IsCommandEnabled(RISK_CMD_UNLINK_ACCOUNT));
    w->OnUnlinkAccount();
    EXPECT_EQ(LinkTraffic(before).size(), 7u) << "the own trader viewed: nothing sent";
}

TEST_F(RiskMonitorCommands, GreyingFollowsTheRowsAndTheOwnLogin)
{
    // The profile is read before OpenWith has had a chance to check anything, so the client is
    // checked here.
    ASSERT_TRUE(m_client);
    m_desk.SetTraders({});
    // The own login is the name the login reply carries: the profile's user.
    const std::string own(FieldText(m_client->GetSettings()->userName));
    // The three rows are the three cases: the session's own login, another trader's login, and a
    // trader with no login at all.
    CRiskMonitorDlg* w = OpenWith({Trader(kSupervisor, "A", own, "ACC77"), Trader(101, "A", "ann", "ACC101"),
                                   Trader(102, "B", "", "ACC102")});
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(WaitFor([&] { return Row(w, 102) > 0; }));
    // The case of one's own login below means something only if the session really took this name
    // from the login reply.
    ASSERT_EQ(m_client->GetUserName(), own);
    const UINT rowCommands[] = {RISK_CMD_LINK_ACCOUNT, RISK_CMD_TRADER_INFORMATION, RISK_CMD_REQUEST_EXECUTIONS,
                                RISK_CMD_SHOW_POSITIONS, RISK_CMD_SHOW_REPORT, RISK_CMD_REFRESH_LOGIN,
                                RISK_CMD_SEND_MESSAGE_TO};
    // These three commands do not depend on the selected row, so the same check is repeated after
    // each change of selection.
    auto always = [&] {
        EXPECT_TRUE(w->IsCommandEnabled(RISK_CMD_SEND_BROADCAST));
        EXPECT_TRUE(w->IsCommandEnabled(33108)) << "Refresh";
        EXPECT_TRUE(w->IsCommandEnabled(RISK_CMD_SAVE_DEFAULTS));
    };

    Select(w, Row(w, 101));
    for (UINT id : rowCommands)
        EXPECT_TRUE(w->IsCommandEnabled(id)) << id;
    // Ungrouping needs a branch row; a trader's row does not offer it, even though the trader has
    // a branch.
    EXPECT_FALSE(w->IsCommandEnabled(RISK_CMD_UNGROUP_BRANCH));
    EXPECT_FALSE(w->IsCommandEnabled(RISK_CMD_LOAD_DEFAULTS)) << "nothing stored";
    always();

    // Only linking is refused for one's own login. Commands that merely look at the trader, such
    // as Show Positions, stay available.
    Select(w, Row(w, kSupervisor));
    EXPECT_FALSE(w->IsCommandEnabled(RISK_CMD_LINK_ACCOUNT)) << "one's own login";
    EXPECT_TRUE(w->IsCommandEnabled(RISK_CMD_SHOW_POSITIONS));

    Select(w, Row(w, 102));   // an empty Login cell: no key
    for (UINT id : rowCommands)
        EXPECT_FALSE(w->IsCommandEnabled(id)) << id;
    always();

    w->OnGroupByBranch();
    ASSERT_TRUE(w->IsGrouped());
    const int branch = w->FindRowByName("A");
    ASSERT_GT(branch, 0);
    Select(w, branch);
    EXPECT_TRUE(w->IsCommandEnabled(RISK_CMD_UNGROUP_BRANCH));
    EXPECT_TRUE(w->IsCommandEnabled(RISK_CMD_SEND_MESSAGE_TO));
    // The comparison checks both directions at once: on a branch row the message command must be
    // enabled and the other six row commands must be grey.
    for (UINT id : rowCommands)
        EXPECT_EQ(w->IsCommandEnabled(id), id == RISK_CMD_SEND_MESSAGE_TO) << id;
    always();

    // Ungroup Branch: that branch's traders, one row each.
    w->OnUngroupBranch();
    EXPECT_FALSE(w->IsGrouped());
    EXPECT_GT(Row(w, 101), 0);
    EXPECT_GT(Row(w, kSupervisor), 0);
    EXPECT_LT(Row(w, 102), 0) << "branch B is not shown";
}

TEST_F(RiskMonitorCommands, RefreshLoginSendsTheTradersLoginCutTo19Characters)
{
    const std::string login = "ABCDEFGHIJKLMNOPQRSTUVWXY";   // 25 characters
    CRiskMonitorDlg* w = OpenWith({Trader(101, "A", login, "ACC101")});
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(WaitFor([&] { return Row(w, 101) > 0; }));
    Select(w, Row(w, 101));
    w->OnRefreshLogin();
    ASSERT_TRUE(WaitFor([&] { return m_desk.RefreshedLogins().size() == 1; }));
    // The expected text is "ABCDEFGHIJKLMNOPQRS": the 19 characters A to S stay and the last six
    // are dropped.
    EXPECT_EQ(m_desk.RefreshedLogins()[0], login.substr(0, 19));
    const std::vector<CLoopbackServer::Bytes> logins = Sent(M_LOGIN);
    ASSERT_FALSE(logins.empty());
    // The session's own login came earlier, so the frame this command sent is the last of its
    // type.
    const auto sent = As<CMsgLogin>(logins.back());
    // The frame names the row's trader, although the session that sends it belongs to trader 77.
    EXPECT_EQ(sent.userId, 101);
    EXPECT_STREQ(sent.version, "4.2.0");
    EXPECT_TRUE(m_client->IsLoggedIn());
    EXPECT_EQ(m_client->GetTraderId(), kSupervisor) << "no login reply came back for it";
}

TEST_F(RiskMonitorCommands, TraderInformationApplySendsTheChangedLimits)
{
    CRiskMonitorDlg* w = OpenWith({Trader(101, "A", "ann", "ACC101"), Trader(102, "B", "bob", "ACC102")});
    ASSERT_NE(w, nullptr);
    CMsgRisk risk;
    risk.userId = 101;
    SetField(risk.userText2, "Ann Smith");
    risk.balance = 1000;
    risk.maxOrderSize = 500;
    risk.canTrade = 1;
    // The leading "*" becomes the form's doNotTrade flag and only "IBM" reaches the symbol list.
    // Apply puts the two together again in the same form.
    SetField(risk.stockFilter, "*,IBM,");
    // The record is handed straight to the session, as if the order connection had delivered it,
    // so ann's limits are known before the dialog opens. Bob's are held back on purpose for the
    // case below.
    m_client->OnServerMessage(&risk, CONNECTION_ORDER);
    ASSERT_TRUE(WaitFor([&] { return Row(w, 102) > 0; }));

    // Opened on bob (no record: a fresh one), then loaded with ann in the same dialog.
    Select(w, Row(w, 102));
    w->OnTraderInformation();
    CRiskTraderInfo* info = w->TraderInfoSlot();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetDlgItemText(CRiskTraderInfo::kLoginId), "bob");
    EXPECT_EQ(info->GetDlgItemText(CRiskTraderInfo::kFieldIds[RL_MAX_PRICE]), "1000.00");
    EXPECT_EQ(info->ReadForm().symbols.size(), 0u);
    // Bob's limits have not come: Apply sends none of the values shown (a fresh record's, "Disable" and a
    // balance of 0) and says so; the dialog stays and fills in when they come.
    {
        // The answerer replies to message boxes raised inside OnOK, so its result is queued before
        // the call. The inner block ends it before the test makes its second answerer.
        CScriptedAnswerer told;
        told.PushResult(IDOK);
        info->OnOK();
        ASSERT_EQ(told.Asked().size(), 1u);
        EXPECT_EQ(told.Asked()[0].caption, "Trader Information");
        EXPECT_EQ(told.Asked()[0].text, "The limits of trader 102 have not come from the server yet. Nothing was sent.");
        EXPECT_EQ(w->TraderInfoSlot(), info);
    }
    CMsgRisk bob;
    bob.userId = 102;
    SetField(bob.userText2, "Bob Jones");
    bob.balance = 750;
    bob.canTrade = 2;
    m_client->OnServerMessage(&bob, CONNECTION_ORDER);
    ASSERT_TRUE(WaitFor([&] { return info->GetDlgItemText(CRiskTraderInfo::kNameId) == "Bob Jones"; }));
    EXPECT_EQ(info->GetDlgItemText(CRiskTraderInfo::kFieldIds[RL_BALANCE]), "750.00");
    // The list position is not the record's value: canTrade 2 is item 1 here, and ann's canTrade 1
    // is item 2 further down.
    EXPECT_EQ(info->ReadForm().allowTradeItem, 1) << "Enable";
    Select(w, Row(w, 101));
    w->OnTraderInformation();
    ASSERT_EQ(w->TraderInfoSlot(), info) << "one dialog at a time";
    EXPECT_EQ(info->GetDlgItemText(CRiskTraderInfo::kNameId), "Ann Smith");
    EXPECT_EQ(info->GetDlgItemText(CRiskTraderInfo::kLoginId), "ann");
    EXPECT_EQ(info->GetDlgItemText(CRiskTraderInfo::kAccountId), "ACC101");
    EXPECT_EQ(info->GetDlgItemText(CRiskTraderInfo::kBranchId), "A");
    EXPECT_EQ(info->GetDlgItemText(CRiskTraderInfo::kTraderIdId), "101");
    EXPECT_EQ(info->GetDlgItemText(CRiskTraderInfo::kFieldIds[RL_BALANCE]), "1000.00");
    // With a balance of 1000 and no other amount set in ann's record, the total equals the
    // balance.
    EXPECT_EQ(info->GetDlgItemText(CRiskTraderInfo::kTotalSoftId), "1000.00");
    EXPECT_EQ(info->ReadForm().allowTradeItem, 2) << "Enable Test";
    EXPECT_TRUE(info->ReadForm().doNotTrade);
    EXPECT_EQ(info->ReadForm().symbols, (std::vector<std::string>{"IBM"}));

    // The decimal edits swallow a second "." and a "-"; other edits are left to their own style.
    auto typed = [&](UINT id, UINT ch) {
        // The filter sees the key message before the edit does, so the message is built by hand
        // with the field's window as its target. A result of true means the key is swallowed.
        MSG msg{};
        msg.hwnd = info->GetDlgItem(static_cast<int>(id))->GetSafeHwnd();
        msg.message = WM_CHAR;
        msg.wParam = ch;
        return info->FilterDecimalChar(msg);
    };
    // The field shows "1000.00" and so has its one decimal point already; another is refused.
    EXPECT_TRUE(typed(CRiskTraderInfo::kFieldIds[RL_BALANCE], '.'));
    EXPECT_TRUE(typed(CRiskTraderInfo::kFieldIds[RL_MIN_PRICE], '-'));
    EXPECT_FALSE(typed(CRiskTraderInfo::kFieldIds[RL_MAX_GROSS_LOSS], '7'));
    // The same "-" that Min Price swallows passes here, because this field is not one of the
    // decimal edits.
    EXPECT_FALSE(typed(CRiskTraderInfo::kFieldIds[RL_MAX_POSITIONS], '-'));
    // Typing into Balance recomputes both totals.
    info->SetDlgItemText(CRiskTraderInfo::kFieldIds[RL_BALANCE], "2000");
    EXPECT_EQ(info->GetDlgItemText(CRiskTraderInfo::kTotalSoftId), "2000.00");
    EXPECT_EQ(info->GetDlgItemText(CRiskTraderInfo::kTotalHardId), "2000.00");
    info->SetDlgItemText(CRiskTraderInfo::kSymbolEditId, "MSFT");
    info->OnAddSymbol();
    EXPECT_EQ(info->GetDlgItemText(CRiskTraderInfo::kSymbolEditId), "");

    CScriptedAnswerer answers;
    answers.PushResult(IDYES);
    info->OnOK();
    EXPECT_EQ(w->TraderInfoSlot(), nullptr) << "Apply closes the dialog";
    ASSERT_TRUE(WaitFor([&] { return Sent(M_RISK).size() == 1; }));
    const auto sent = As<CMsgRisk>(Sent(M_RISK)[0]);
    EXPECT_EQ(sent.userId, 101);
    // The record carries two traders: userId 101 is the one whose limits change, serverId 77 the
    // one who changes them.
    EXPECT_EQ(sent.serverId, kSupervisor) << "the session's current trader";
    EXPECT_EQ(double{sent.balance}, 2000.0);
    EXPECT_EQ(sent.maxOrderSize, 500);
    EXPECT_EQ(sent.canTrade, 1);
    // Ann's record was given no maximum price. What goes out is 1000, the figure bob's fresh form
    // showed for it as well.
    EXPECT_FLOAT_EQ(sent.maxStockPrice, 1000.0f);
    EXPECT_STREQ(sent.stockFilter, "*,IBM,MSFT,");
    EXPECT_STREQ(sent.userText2, "Ann Smith");
    ASSERT_EQ(answers.Asked().size(), 1u);
    EXPECT_EQ(answers.Asked()[0].caption, "Update Trader Information");
    // The question lists only the fields that differ, with the old value as it was displayed
    // ("1000.00") and the new one as it was typed ("2000"). The "*" is not part of the symbol
    // texts.
    EXPECT_EQ(answers.Asked()[0].text,
              "'Balance' changed from \"1000.00\" to \"2000\"\n"
              "'Trader Stock Filter - Stocks' changed from \"IBM,\" to \"IBM,MSFT,\"\n"
              "\nThis operation will Update Trader Information.\nAre you sure you want to Update?");

    // Nothing changed: closed without a question; No: closed without sending.
    w->OnTraderInformation();
    ASSERT_NE(w->TraderInfoSlot(), nullptr);
    w->TraderInfoSlot()->OnOK();
    EXPECT_EQ(w->TraderInfoSlot(), nullptr);
    EXPECT_EQ(answers.Asked().size(), 1u);
    w->OnTraderInformation();
    w->TraderInfoSlot()->SetDlgItemText(CRiskTraderInfo::kFieldIds[RL_MAX_POSITIONS], "9");
    // The answer is queued after the edit and before Apply. The count of questions then rises from
    // 1 to 2, while the count of limit frames stays at 1.
    answers.PushResult(IDNO);
    w->TraderInfoSlot()->OnOK();
    EXPECT_EQ(answers.Asked().size(), 2u);
    EXPECT_EQ(w->TraderInfoSlot(), nullptr);
    // The monitor closing takes an open dialog with it.
    w->OnTraderInformation();
    ASSERT_NE(w->TraderInfoSlot(), nullptr);
    // The deletion is posted, not done at once, so the test waits until the session no longer
    // finds the window. After that w must not be used.
    m_client->PostDeleteDialog(w);
    ASSERT_TRUE(WaitFor([&] { return m_client->FindLastDialog(WT_RISK_MONITOR) == nullptr; }));
    // One frame in all: neither the unchanged Apply, nor the one answered No, nor the forced close
    // added another.
    EXPECT_EQ(Sent(M_RISK).size(), 1u);
}

TEST_F(RiskMonitorCommands, PositionsMessagesAndTheReportLink)
{
    CRiskMonitorDlg* w = OpenWith({Trader(kSupervisor, "A", "boss", "ACC77"), Trader(101, "A", "ann", "ACC101")});
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(WaitFor([&] { return Row(w, 101) > 0; }));
    Select(w, Row(w, 101));

    // Show Positions: a trader view of ann that links itself to her.
    const size_t linked = m_desk.Linked().size();
    w->OnShowPositions();
    auto* view = dynamic_cast<CTraderView*>(m_client->FindDialog(282));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsLinked());
    // The view sends its own link for ann, who was linked already when the monitor opened, so the
    // test waits for the list to grow rather than for her id to appear.
    ASSERT_TRUE(WaitFor([&] { return m_desk.Linked().size() > linked; }));
    EXPECT_EQ(m_desk.Linked().back(), 101);

    // Send Message To: the instant message window addressed to the row's account.
    w->OnSendMessageTo();
    auto* messenger = dynamic_cast<CInstantMessageDlg*>(m_client->FindDialog(291));
    ASSERT_NE(messenger, nullptr);
    RECT monitor{}, box{};
    w->GetWindowRect(&monitor);
    messenger->GetWindowRect(&box);
    EXPECT_EQ(box.top, monitor.top);
    // One pixel is allowed for because integer halving drops a remainder: edges at 100 and 301
    // give a centre of 200, not 200.5.
    EXPECT_LE(std::abs((box.left + box.right) / 2 - (monitor.left + monitor.right) / 2), 1);
    messenger->SetDlgItemText(1229, "hello");
    messenger->OnSend();
    ASSERT_TRUE(WaitFor([&] { return Sent(M_TEXT).size() == 1; }));
    auto text = As<CMsgText>(Sent(M_TEXT)[0]);
    // userText4 tells the kind of addressee and userText3 names it: ACCOUNT with an account,
    // BRANCH with a branch name, and ALL in both for a broadcast.
    EXPECT_STREQ(text.userText4, "ACCOUNT");
    EXPECT_STREQ(text.userText3, "ACC101");
    w->OnSendBroadcastMessage();
    EXPECT_EQ(dynamic_cast<CInstantMessageDlg*>(m_client->FindDialog(291)), messenger) << "the open one is reused";
    messenger->SetDlgItemText(1229, "all");
    messenger->OnSend();
    ASSERT_TRUE(WaitFor([&] { return Sent(M_TEXT).size() == 2; }));
    text = As<CMsgText>(Sent(M_TEXT)[1]);
    EXPECT_STREQ(text.userText4, "ALL");
    EXPECT_STREQ(text.userText3, "ALL");
    // A branch can be addressed only from its own row, which exists only while the grid is
    // grouped. The second call further down ungroups again, so that ann's row can be selected for
    // the report.
    w->OnGroupByBranch();
    Select(w, w->FindRowByName("A"));
    w->OnSendMessageTo();
    messenger->SetDlgItemText(1229, "branch");
    messenger->OnSend();
    ASSERT_TRUE(WaitFor([&] { return Sent(M_TEXT).size() == 3; }));
    text = As<CMsgText>(Sent(M_TEXT)[2]);
    EXPECT_STREQ(text.userText4, "BRANCH");
    EXPECT_STREQ(text.userText3, "A");
    w->OnGroupByBranch();

    // Show Report: the profile's template with the own and the selected login of today, enciphered.
    std::vector<std::string> shell;
    SetShellHook([&](const std::string& verb, const std::string& file, const std::string& params) {
        shell.push_back(verb + "|" + file + "|" + params);
        return 42;
    });
    // The report text contains the day, so the clock is fixed before the command runs. Noon UTC is
    // still 5 March for local offsets from -12 hours to just under +12, which the "0305" in the
    // last check needs.
    CClock::Pin(1'741'176'000'000);   // 5 March 2025, 12:00 UTC
    Select(w, Row(w, 101));
    w->OnShowReport();
    // Read while the clock is still pinned; after Unpin it would give the real day and the
    // expected link would differ.
    const std::time_t now = static_cast<std::time_t>(CClock::Now());
    CClock::Unpin();
    std::tm local{};
    localtime_r(&now, &local);
    const std::string own = m_client->GetUserName();
    const std::string expected = FormatRiskReportUrl(
        m_client->GetSettings()->riskReportUrl,
        EncodeReportParameter(RiskReportPlainText(own, local.tm_mon + 1, local.tm_mday)),
        EncodeReportParameter(RiskReportPlainText("ann", local.tm_mon + 1, local.tm_mday)));
    ASSERT_EQ(shell.size(), 1u);
    EXPECT_EQ(shell[0], "open|explorer.exe|" + expected);
    // The expected link is built with the program's own functions, so this check ties it to a text
    // written out by hand: the login, then month and day with two digits each.
    EXPECT_NE(expected.find(EncodeReportParameter("ann0305")), std::string::npos) << expected;
}

TEST_F(RiskMonitorCommands, DefaultSettingsAreStoredOnceAndLoadedBack)
{
    CRiskMonitorDlg* w = OpenWith({Trader(101, "A", "ann", "ACC101")});
    ASSERT_NE(w, nullptr);
    // A reference to the live profile, so the records the window saves can be counted and altered
    // here.
    PROFILE_LAYOUT& layout = m_client->GetSettings()->layout;
    EXPECT_FALSE(w->HasDefaultSettings());
    w->OnGroupByBranch();
    w->OnSaveDefaultSettings();
    // Saving a second time has to replace the first record; both counts below would be 2 if it
    // were added.
    w->OnSaveDefaultSettings();
    EXPECT_TRUE(w->HasDefaultSettings());
    EXPECT_EQ(std::count_if(layout.defaultWindows.begin(), layout.defaultWindows.end(),
                            [](const WINDOW_SETTINGS& s) { return s.windowId == WT_RISK_MONITOR; }),
              1);
    EXPECT_EQ(std::count(layout.defaultsWinIds.begin(), layout.defaultsWinIds.end(), "1035"), 1);

    // The stored record with a font of height -12: rows of 22 pixels once loaded.
    for (WINDOW_SETTINGS& s : layout.defaultWindows)
        if (s.windowId == WT_RISK_MONITOR) {
            EXPECT_EQ(s.linkedEcnBook, 1);
            // Only the stored copy is altered, not the window, so the height seen after loading
            // can have come from nowhere but the profile.
            s.font.lfHeight = -12;
        }
    // Grouping was on when the defaults were saved. Switching it off first means that loading has
    // to bring it back.
    w->OnGroupByBranch();
    ASSERT_FALSE(w->IsGrouped());
    w->OnLoadDefaultSettings();
    EXPECT_TRUE(w->IsGrouped());
    EXPECT_EQ(w->TraderGrid().GetDefCellHeight(), 22);
    EXPECT_EQ(w->GetSettings()->font.lfHeight, -12);
}

// Each limit typed with a text its field does not take, key by key: Apply sends nothing and shows the
// field's refusal (the box keeps what was typed, never emptied into a 0 that would go out); a text refused
// for what it reads is refused again, and a field that said a key was not taken is read as it shows.
TEST_F(RiskMonitorCommands, TraderInformationSendsNoLimitNobodyTyped)
{
    CRiskMonitorDlg* w = OpenWith({Trader(101, "A", "ann", "ACC101")});
    ASSERT_NE(w, nullptr);
    CMsgRisk risk;
    risk.userId = 101;
    risk.balance = 1000;
    risk.canTrade = 1;
    // Without a record from the server, Apply stops at the notice that the limits have not come,
    // and the refusals of the single fields would never be reached.
    m_client->OnServerMessage(&risk, CONNECTION_ORDER);
    ASSERT_TRUE(WaitFor([&] { return Row(w, 101) > 0; }));
    Select(w, Row(w, 101));
    w->OnTraderInformation();
    CRiskTraderInfo* info = w->TraderInfoSlot();
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(WaitFor([&] { return info->GetDlgItemText(CRiskTraderInfo::kFieldIds[RL_BALANCE]) == "1000.00"; }));
    CScriptedAnswerer answers;
    for (UINT id : CRiskTraderInfo::kFieldIds)
        for (const char* typed : wildtyping::kWildTexts) {
            SCOPED_TRACE(std::to_string(id) + " typed " + typed);
            // The field's good text is kept and put back after each case, so the form has one bad
            // field at a time and the refusal must be about that one.
            const std::string shown = info->GetDlgItemText(static_cast<int>(id));
            wildtyping::TypeAfresh(info, static_cast<int>(id), typed);
            // A text the field takes as it stands is a valid number. Apply is skipped for it,
            // since that would offer a real change instead of a refusal.
            if (wildtyping::TakenAsTyped(info, static_cast<int>(id), typed).Taken()) {
                info->SetDlgItemText(static_cast<int>(id), shown);   // a number typed: the model's tables
                continue;
            }
            info->OnOK();
            // The dialog must still be open after a refusal, and the checks that follow go on
            // using info.
            EXPECT_EQ(w->TraderInfoSlot(), info);
            EXPECT_TRUE(wildtyping::LastBoxRefuses(answers, info, static_cast<int>(id)));
            if (wildtyping::ToldWhatItReads(answers, info, static_cast<int>(id))) {
                // Told what it reads, the field is read as it shows from now on: no longer a dropped key.
                EXPECT_NE(CEdit::ReadNumberIn(*info, static_cast<int>(id)).why, TYPED_REFUSAL::KeyDropped);
            } else {
                // A text refused for what it reads is refused again.
                info->OnOK();
                EXPECT_EQ(w->TraderInfoSlot(), info);
                EXPECT_TRUE(wildtyping::LastBoxRefuses(answers, info, static_cast<int>(id)));
            }
            info->SetDlgItemText(static_cast<int>(id), shown);
        }
    // Checked once after every field and text, so a single limit frame from any of the cases fails
    // the test.
    EXPECT_TRUE(Sent(M_RISK).empty());
}
