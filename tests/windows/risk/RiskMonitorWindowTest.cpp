// The risk monitor window made from stand-ins for its session's facets: the trader list is what the
// connection stand-in holds, messages are handed to the window as the network thread would, the clock is
// pinned, and the timers are run by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/core/CClock.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/UiThread.h"
#include "platform/ui/SysColors.h"
#include "protocol/OrderRecords.h"
#include "session/SessionFacets.h"
#include "settings/CColorMap.h"
#include "tests/session/FacetStandIns.h"
#include "tools/CLoopbackRiskDesk.h"
#include "windows/risk/CRiskMonitorDlg.h"
#include "windows/risk/CRiskTraderInfo.h"
#include "windows/risk/model/RiskColumns.h"
#include "tests/platform/ui/PumpWait.h"

namespace {

using uitest::WaitFor;
using TRADER = CLoopbackRiskDesk::TRADER;

std::vector<TRADER> ThreeTraders()
{
    TRADER a{101, "A", "ann", "STP1", "Ann", 2, 1000};
    TRADER b{102, "A", "bob", "SB7", "Bob", 2, 500};
    TRADER c{103, "B", "cy", "ZED", "Cy", 2, 0};
    return {a, b, c};
}

// The entries of the server's trader list, as the session keeps them.
std::vector<LIST_ENTRY_RECORD> TraderEntries(const std::vector<TRADER>& traders)
{
    const std::vector<uint8_t> frame = CLoopbackRiskDesk::RecordListFrame(traders);
    const auto* list = reinterpret_cast<const CMsgRecordList*>(frame.data());
    std::vector<LIST_ENTRY_RECORD> out;
    for (int32_t i = 0; i < list->UsableCount(); ++i)
        if (const LIST_ENTRY_RECORD* entry = list->Entry(i))
            out.push_back(*entry);
    return out;
}

// What the risk monitor asks of its session: the supervisor's trader table and risk records (connection),
// the own trader and the limits sent (orders), the scheme's colours (settings), the log, and the window
// base's own needs (host; a close fails the test).
class CRiskFacets final : public sessiontest::CConnectionStandIn,
                          public sessiontest::COrdersStandIn,
                          public sessiontest::CSettingsStandIn,
                          public sessiontest::CLogStandIn,
                          public sessiontest::CWindowHostStandIn {
public:
    // ---- connection ----
    void GetAdminData() override { ++adminRequests; }
    std::vector<LIST_ENTRY_RECORD> GetAdminTraders() override
    {
        std::lock_guard hold(lock);
        return traders;
    }
    std::vector<std::string> GetTraderGroups() override
    {
        std::lock_guard hold(lock);
        std::vector<std::string> groups;
        for (const LIST_ENTRY_RECORD& entry : traders) {
            const std::string group(FieldText(entry.shortText));
            if (!group.empty() && std::find(groups.begin(), groups.end(), group) == groups.end())
                groups.push_back(group);
        }
        return groups;
    }
    std::vector<int32_t> GetTraderMap() override
    {
        std::lock_guard hold(lock);
        std::vector<int32_t> ids;
        for (const LIST_ENTRY_RECORD& entry : traders)
            ids.push_back(entry.word44);
        return ids;
    }
    void StartTraderThread(std::vector<int32_t> ids, bool) override { linked.push_back(std::move(ids)); }
    void SetTraderLimit(int32_t id, float limit) override { limits.emplace_back(id, limit); }
    void GetTraderInfo(int32_t id, std::string& login, std::string& branch, std::string& account) override
    {
        std::lock_guard hold(lock);
        for (const LIST_ENTRY_RECORD& entry : traders)
            if (entry.word44 == id) {
                login = std::string(FieldText(entry.text4));
                branch = std::string(FieldText(entry.shortText));
                account = std::string(FieldText(entry.text24));
            }
    }
    void GetRiskTraderRecord(CMsgRisk& out, int32_t id) override
    {
        std::lock_guard hold(lock);
        out = CMsgRisk();
        for (const CMsgRisk& record : risks)
            if (record.userId == id)
                out = record;
    }

    // ---- orders: the trader information's limits ----
    int32_t GetTraderId() const override { return kOwnTraderId; }
    int SendMsg(MessagePtr message, int) override
    {
        std::lock_guard hold(lock);
        if (message->type == M_RISK && message->size >= static_cast<int32_t>(sizeof(CMsgRisk)))
            sentRisks.push_back(*static_cast<const CMsgRisk*>(message.get()));
        else
            ADD_FAILURE() << "the window sent a message of type " << message->type;
        return 1;
    }

    // ---- host: the test's own destruction of the window (a close would call PostDeleteDialog) ----
    void ForgetWindow(CBaseDlg*) override {}

    // ---- settings, log ----
    CColorMap& GetSessionColors() override { return colors; }
    void WriteLog(const std::string& line) override
    {
        std::lock_guard hold(lock);
        log.push_back(line);
    }

    SESSION_FACETS Facets()
    {
        return SESSION_FACETS{.log = this, .settings = this, .orders = this, .connection = this, .host = this};
    }

    static constexpr int32_t kOwnTraderId = 900;

    std::mutex lock;
    std::vector<LIST_ENTRY_RECORD> traders;
    std::vector<CMsgRisk> risks;
    std::vector<CMsgRisk> sentRisks;
    std::vector<std::vector<int32_t>> linked;
    std::vector<std::pair<int32_t, float>> limits;
    std::vector<std::string> log;
    int adminRequests = 0;
    CColorMap colors;
};

class RiskMonitorWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        CClock::Pin(1'800'000'000'000);
    }
    void TearDown() override
    {
        Close();
        CClock::Unpin();
    }

    CRiskMonitorDlg* Open(const std::string& options = {}, int groupByBranch = 0)
    {
        Close();
        WINDOW_SETTINGS s;
        s.windowId = WT_RISK_MONITOR;
        s.columnSettings = options;
        s.linkedEcnBook = groupByBranch;
        auto* w = new CRiskMonitorDlg(m_facets.Facets(), s);
        if (!w->Create(WT_RISK_MONITOR)) {
            delete w;
            ADD_FAILURE() << "the window did not open";
            return nullptr;
        }
        m_window = w;
        // These tests are the window's clock: its own ticks would drain and reload between their steps.
        w->KillTimer(CRiskMonitorDlg::kRefreshTimer);
        w->KillTimer(CRiskMonitorDlg::kQueueTimer);
        return w;
    }
    void Close()
    {
        if (m_window)
            m_window->DestroyWindow();  // frees it
        m_window = nullptr;
    }
    // The trader list arrives as the server's answer to the window's request.
    void ListTraders(const std::vector<TRADER>& traders)
    {
        std::lock_guard hold(m_facets.lock);
        const std::vector<LIST_ENTRY_RECORD> entries = TraderEntries(traders);
        m_facets.traders.insert(m_facets.traders.end(), entries.begin(), entries.end());
    }
    // Timer 1 once the link request is due.
    void Reload(CRiskMonitorDlg* w)
    {
        CClock::Advance(3000);
        w->OnTimer(CRiskMonitorDlg::kRefreshTimer);
    }
    // The window with the three traders listed and loaded; null when it did not open.
    CRiskMonitorDlg* OpenWithThreeTraders()
    {
        CRiskMonitorDlg* w = Open();
        if (w) {
            ListTraders(ThreeTraders());
            Reload(w);
        }
        return w;
    }
    static void Queue(CRiskMonitorDlg* w, int32_t id, int32_t closed, int32_t shares = 100)
    {
        const CMsgRiskPnl report = CLoopbackRiskDesk::RiskPnl(id, closed, 0, shares);
        w->QueueMessage(&report);
    }
    static int Row(CRiskMonitorDlg* w, int32_t id) { return w->TraderGrid().FindRowByKey(id, w->GetColumnIndex(0), 1); }

    CRiskFacets m_facets;
    CRiskMonitorDlg* m_window = nullptr;
};

}  // namespace

TEST_F(RiskMonitorWindow, EmptyOptionsBecomeEightPartsAndTheHeaderToggleRestores)
{
    CRiskMonitorDlg* w = Open();
    ASSERT_NE(w, nullptr);
    const std::string options = w->GetSettings()->columnSettings;
    EXPECT_EQ(std::count(options.begin(), options.end(), ';'), 8) << options;
    // The default width, or wider where the title and the sort mark beside it need more: as the grid shows it.
    const int traderId = w->TraderGrid().GetColumnWidth(0);
    EXPECT_GE(traderId, 64);
    EXPECT_EQ(GetRiskSettingsPart(options, 0).rfind("Trader ID," + std::to_string(traderId) + ",", 0), 0u);
    EXPECT_NE(GetRiskSettingsPart(options, 0).find("Description,0"), std::string::npos);
    EXPECT_EQ(GetRiskSettingsPart(options, 1), "0,16777215," + std::to_string(GetSysColor(COLOR_HIGHLIGHTTEXT)) + "," +
                                                   std::to_string(GetSysColor(COLOR_HIGHLIGHT)) +
                                                   ",32768,16777215,255,16777215");
    EXPECT_EQ(GetRiskSettingsPart(options, 3), "1") << "the constructor's value until the window closes";
    EXPECT_FALSE(w->IsHeaderHidden()) << "toggled once at start-up";
    Close();

    for (const char* stored : {"1", "0"}) {
        std::string text;
        for (int i = 0; i < 8; ++i)
            text += std::string(i == 3 ? stored : (i == 2 ? "-1" : (i == 0 || i == 1 ? "" : "1"))) + ";";
        CRiskMonitorDlg* again = Open(text);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->IsHeaderHidden(), std::string(stored) == "1") << text;
        EXPECT_EQ(again->TraderGrid().GetRowHeight(0) == 0, std::string(stored) == "1");
    }
}

TEST_F(RiskMonitorWindow, RowsWaitForTheReloadAfterRefresh)
{
    CRiskMonitorDlg* w = Open();
    ASSERT_NE(w, nullptr);
    ListTraders(ThreeTraders());
    CClock::Advance(2000);
    w->OnTimer(CRiskMonitorDlg::kRefreshTimer);
    EXPECT_EQ(w->TraderGrid().GetRowCount(), 1) << "2 clock seconds: not yet";
    EXPECT_TRUE(w->IsLinkPending());
    CClock::Advance(1000);
    w->OnTimer(CRiskMonitorDlg::kRefreshTimer);
    EXPECT_EQ(w->TraderGrid().GetRowCount(), 4);
    EXPECT_EQ(w->Cell(Row(w, 101), RC_LOGIN), "ann");
    EXPECT_EQ(w->Cell(Row(w, 101), RC_OPENING_EQUITY), "$1,000");
    EXPECT_EQ(w->Cell(Row(w, 103), RC_ALLOW_TRADE), "Enable");
    EXPECT_EQ(w->TotalsCell(RC_LOGIN), "3 Traders");
    EXPECT_EQ(w->TotalsCell(RC_OPENING_EQUITY), "$1,500");

    w->SendMessage(WM_COMMAND, 33108, 0);  // "&Refresh"
    EXPECT_EQ(w->TraderGrid().GetRowCount(), 1);
    ListTraders(ThreeTraders());
    CClock::Advance(2500);
    w->OnTimer(CRiskMonitorDlg::kRefreshTimer);
    EXPECT_EQ(w->TraderGrid().GetRowCount(), 1);
    Reload(w);
    EXPECT_EQ(w->TraderGrid().GetRowCount(), 4);
}

TEST_F(RiskMonitorWindow, OneTickDrainsEverythingQueued)
{
    CRiskMonitorDlg* w = OpenWithThreeTraders();
    ASSERT_NE(w, nullptr);
    const int64_t before = w->HandledMessages();
    // Pushed from another thread, as the session's dispatch does.
    std::thread feeder([w] {
        for (int i = 1; i <= 300; ++i)
            Queue(w, 101 + i % 3, i);
    });
    feeder.join();
    w->OnTimer(CRiskMonitorDlg::kQueueTimer);
    EXPECT_EQ(w->HandledMessages() - before, 300);
    EXPECT_EQ(w->Cell(Row(w, 101), RC_CLOSED_PNL), "$300");
    EXPECT_EQ(w->Cell(Row(w, 102), RC_CLOSED_PNL), "$298");
    EXPECT_EQ(w->Cell(Row(w, 103), RC_CLOSED_PNL), "$299");
    w->OnTimer(CRiskMonitorDlg::kRefreshTimer);
    EXPECT_EQ(w->TotalsCell(RC_CLOSED_PNL), "$897");
    EXPECT_EQ(w->TotalsCell(RC_SHARES), "300");
}

TEST_F(RiskMonitorWindow, OwnMessagesArePostedAndShortRecordsIgnored)
{
    CRiskMonitorDlg* w = OpenWithThreeTraders();
    ASSERT_NE(w, nullptr);
    CMsgAccount account;
    account.userId = 101;
    account.buyingPower = 2500;
    account.closedProfit = -1000;
    account.sharesTraded = 10;
    // The network thread's call returns without touching the grid; the interface thread applies it.
    std::thread network([&] { w->OnMessage(&account); });
    network.join();
    EXPECT_EQ(w->Cell(Row(w, 101), RC_BP), "$0");
    ASSERT_TRUE(WaitFor([&] { return w->Cell(Row(w, 101), RC_BP) == "$2,500"; }));
    EXPECT_EQ(w->Cell(Row(w, 101), RC_TOTAL_PNL), "($1,000)");

    CMsgRiskPnlExposure exposure;
    std::memset(static_cast<void*>(&exposure), 0, sizeof(exposure));
    exposure.type = M_RISK_PNL_EXPOSURE;
    exposure.userId = 102;
    exposure.openOrders = 9;
    exposure.size = 260;  // shorter than the 270 bytes it must hold
    w->QueueMessage(&exposure);
    exposure.size = kMinRiskPnlExposureSize;
    exposure.openOrders = 4;
    exposure.houseRequirementType = 'G';
    w->QueueMessage(&exposure);
    const int64_t before = w->HandledMessages();
    w->OnTimer(CRiskMonitorDlg::kQueueTimer);
    EXPECT_EQ(w->HandledMessages() - before, 1);
    EXPECT_EQ(w->Cell(Row(w, 102), 16), "4");
    EXPECT_EQ(w->Cell(Row(w, 102), 30), "Gamma");
}

// The interface thread held up (a modal dialog open) while own-trader messages pour in: what waits for
// it stays bounded, the oldest go and are counted in one log line, and the newest reaches the grid.
TEST_F(RiskMonitorWindow, AHeldUpInterfaceThreadKeepsOwnMessagesBounded)
{
    CRiskMonitorDlg* w = OpenWithThreeTraders();
    ASSERT_NE(w, nullptr);
    constexpr int kMessages = static_cast<int>(CRiskMonitorDlg::kInboxLimit) + 3000;
    // This thread does not run the interface loop until the feeder is done: nothing is drained.
    std::thread network([&] {
        CMsgAccount account;
        account.userId = 101;
        for (int i = 1; i <= kMessages; ++i) {
            account.buyingPower = i;
            w->OnMessage(&account);
        }
    });
    network.join();
    EXPECT_EQ(w->PendingOwnMessages(), CRiskMonitorDlg::kInboxLimit);
    EXPECT_EQ(w->DroppedOwnMessages(), 3000u);
    ASSERT_TRUE(WaitFor([&] { return w->PendingOwnMessages() == 0 && w->Cell(Row(w, 101), RC_BP) != "$0"; }));
    EXPECT_EQ(w->Cell(Row(w, 101), RC_BP), "$11,192") << "the newest message is the one shown";
    size_t logged = 0;
    std::lock_guard hold(m_facets.lock);
    for (const std::string& line : m_facets.log)
        logged += line.find("own trader messages dropped while the window was busy") != std::string::npos ? 1 : 0;
    EXPECT_EQ(logged, 1u);
}

TEST_F(RiskMonitorWindow, MaxLossPaintsTheRowAtTheLimit)
{
    CRiskMonitorDlg* w = OpenWithThreeTraders();
    ASSERT_NE(w, nullptr);
    CMsgRisk risk;
    risk.userId = 103;
    risk.maxGrossLoss = 1000;
    w->QueueMessage(&risk);
    struct Step {
        int32_t closed;
        bool painted;
    } steps[] = {{-999, false}, {-1000, true}, {-999, false}, {-1500, true}};
    for (const Step& s : steps) {
        Queue(w, 103, s.closed);
        w->OnTimer(CRiskMonitorDlg::kQueueTimer);
        const int row = Row(w, 103);
        ASSERT_GT(row, 0);
        EXPECT_EQ(w->TraderGrid().GetItemBkColour(row, 0) == RGB(255, 212, 255), s.painted) << s.closed;
    }
}

TEST_F(RiskMonitorWindow, GroupingByBranchAndChoosingABranch)
{
    CRiskMonitorDlg* w = OpenWithThreeTraders();
    ASSERT_NE(w, nullptr);
    Queue(w, 101, 10);
    Queue(w, 102, 20);
    Queue(w, 103, 40);
    w->OnTimer(CRiskMonitorDlg::kQueueTimer);

    const int loginWidth = w->TraderGrid().GetColumnWidth(w->GetColumnIndex(RC_LOGIN));
    ASSERT_GT(loginWidth, 0);
    w->OnGroupByBranch();
    ASSERT_TRUE(w->IsGrouped());
    EXPECT_EQ(w->TraderGrid().GetRowCount(), 3);
    EXPECT_EQ(w->TraderGrid().GetColumnWidth(w->GetColumnIndex(RC_LOGIN)), 0);
    EXPECT_EQ(w->TotalsGrid().GetColumnWidth(w->GetColumnIndex(RC_LOGIN)), 0);
    const int a = w->FindRowByName("A");
    ASSERT_GT(a, 0);
    EXPECT_EQ(w->Cell(a, RC_CLOSED_PNL), "$30");
    EXPECT_EQ(w->Cell(a, RC_OPENING_EQUITY), "$0") << "the risk reports' opening equity replaced the list's";
    w->OnTimer(CRiskMonitorDlg::kRefreshTimer);
    EXPECT_EQ(w->TotalsCell(RC_BRANCH), "2 Branches");
    EXPECT_EQ(w->TotalsCell(RC_CLOSED_PNL), "$70");

    // Choosing branch B ungroups and gives the identity columns back.
    const int b = w->BranchCombo().FindStringExact(-1, "B");
    ASSERT_GE(b, 0);
    w->BranchCombo().SetCurSel(b);
    w->OnSelChangeBranch();
    EXPECT_FALSE(w->IsGrouped());
    EXPECT_EQ(w->TraderGrid().GetColumnWidth(w->GetColumnIndex(RC_LOGIN)), loginWidth);
    EXPECT_EQ(w->TraderGrid().GetRowCount(), 2);
    EXPECT_EQ(w->Cell(1, RC_TRADER_ID), "103");
    w->OnTimer(CRiskMonitorDlg::kRefreshTimer);
    EXPECT_EQ(w->TotalsCell(RC_LOGIN), "1 Trader");
    EXPECT_EQ(w->TotalsCell(RC_CLOSED_PNL), "$40");
}

TEST_F(RiskMonitorWindow, ColumnSettingsMoveBothGridsAndTheFontIsBounded)
{
    CRiskMonitorDlg* w = Open();
    ASSERT_NE(w, nullptr);
    w->TotalsGrid().SetItemText(0, w->GetColumnIndex(10), "total pnl");
    w->SetColumnSettings("Total P&L,90,Trader ID,50");
    EXPECT_EQ(w->GetColumnIndex(10), 0);
    EXPECT_EQ(w->GetColumnIndex(RC_TRADER_ID), 1);
    EXPECT_EQ(w->TraderGrid().GetColumnWidth(0), 90);
    EXPECT_EQ(w->TotalsGrid().GetColumnWidth(0), 90) << "the totals grid follows";
    EXPECT_EQ(w->TotalsGrid().GetItemText(0, 0), "total pnl") << "the totals grid's column moved along";
    EXPECT_EQ(GetRiskSettingsPart(w->GetSettings()->columnSettings, 0), "Total P&L,90,Trader ID,50");

    // The totals grid, without scroll bars of its own, follows the trader grid's horizontal position.
    w->SendMessage(GM_HSCROLLED, 120, reinterpret_cast<LPARAM>(&w->TraderGrid()));
    EXPECT_EQ(w->TotalsGrid().GetScrollPos(SB_HORZ), 120);

    LOGFONT font = w->TraderGrid().GetGridFont();
    for (int height : {8, 100}) {
        font.lfHeight = height;
        EXPECT_FALSE(w->ApplyChosenFont(font)) << height;
    }
    font.lfHeight = -20;
    EXPECT_TRUE(w->ApplyChosenFont(font));
    EXPECT_EQ(w->GetSettings()->font.lfHeight, -20);
    EXPECT_EQ(w->TraderGrid().GetDefCellHeight(), 37) << "(int)(20 x 1.85)";
}

// The trader information dialog fills in from the session's trader table and risk record, and Apply sends
// the changed limits of the trader in the session's own trader's name.
TEST_F(RiskMonitorWindow, TraderInformationReadsTheTraderAndSendsTheChangedLimits)
{
    CMsgRisk ann;
    ann.userId = 101;
    SetField(ann.userText2, "Ann Smith");
    ann.balance = 1000;
    ann.canTrade = 1;
    m_facets.risks = {ann};
    CRiskMonitorDlg* w = OpenWithThreeTraders();
    ASSERT_NE(w, nullptr);
    const int row = Row(w, 101);
    ASSERT_GT(row, 0);
    w->TraderGrid().SetSelectedRange(row, 0, row, w->TraderGrid().GetColumnCount() - 1);
    w->OnTraderInformation();
    CRiskTraderInfo* info = w->TraderInfoSlot();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetDlgItemText(CRiskTraderInfo::kNameId), "Ann Smith");
    EXPECT_EQ(info->GetDlgItemText(CRiskTraderInfo::kLoginId), "ann");
    EXPECT_EQ(info->GetDlgItemText(CRiskTraderInfo::kAccountId), "STP1");
    EXPECT_EQ(info->GetDlgItemText(CRiskTraderInfo::kBranchId), "A");
    EXPECT_EQ(info->GetDlgItemText(CRiskTraderInfo::kFieldIds[RL_BALANCE]), "1000.00");

    info->SetDlgItemText(CRiskTraderInfo::kFieldIds[RL_BALANCE], "2000");
    CScriptedAnswerer answers;
    answers.PushResult(IDYES);
    info->OnOK();
    EXPECT_EQ(w->TraderInfoSlot(), nullptr) << "Apply closes the dialog";
    ASSERT_EQ(answers.Asked().size(), 1u);
    EXPECT_EQ(answers.Asked()[0].caption, "Update Trader Information");
    std::lock_guard hold(m_facets.lock);
    ASSERT_EQ(m_facets.sentRisks.size(), 1u);
    EXPECT_EQ(m_facets.sentRisks[0].userId, 101);
    EXPECT_EQ(m_facets.sentRisks[0].serverId, CRiskFacets::kOwnTraderId);
    EXPECT_EQ(double{m_facets.sentRisks[0].balance}, 2000.0);
    EXPECT_STREQ(m_facets.sentRisks[0].userText2, "Ann Smith");
}

TEST_F(RiskMonitorWindow, FigureCellsTakeTheirColoursAndEnterDoesNotClose)
{
    CRiskMonitorDlg* w = OpenWithThreeTraders();
    ASSERT_NE(w, nullptr);
    CMsgAccount account;
    account.userId = 101;
    account.closedProfit = 5;  // the cell shows "$5" first: a text equal to the cell's changes nothing
    w->QueueMessage(&account);
    account.closedProfit = -0.7;
    account.openProfit = 1234.5;
    w->QueueMessage(&account);
    CMsgRiskPnl report = CLoopbackRiskDesk::RiskPnl(102, 0, 0, 0);
    report.value128 = 0.5f;  // OCC ratio
    report.value132 = 1.0f;  // max OCC ratio
    w->QueueMessage(&report);
    w->OnTimer(CRiskMonitorDlg::kQueueTimer);
    struct Case {
        int32_t id;
        int column;
        const char* text;
        COLORREF colour;
    } cases[] = {
        {101, RC_CLOSED_PNL, "($1)", RGB(255, 0, 0)},    // -0.7: a loss of a dollar, rounded
        {101, RC_OPEN_PNL, "$1,235", RGB(0, 128, 0)},
        {101, RC_BP, "$0", RGB(0, 0, 0)},                // neutral
        {102, 34, "0.50", RGB(0, 0, 0)},
        {102, 35, "1.00", RGB(255, 0, 0)},
    };
    for (const Case& c : cases) {
        const int row = Row(w, c.id);
        ASSERT_GT(row, 0);
        const int column = w->GetColumnIndex(c.column);
        EXPECT_EQ(w->TraderGrid().GetItemText(row, column), c.text) << c.column;
        EXPECT_EQ(w->TraderGrid().GetItemFgColour(row, column), c.colour) << c.column;
    }

    MSG enter{};
    enter.message = WM_KEYDOWN;
    enter.wParam = VK_RETURN;
    EXPECT_FALSE(w->PreTranslateMessage(&enter));
    w->SendMessage(WM_COMMAND, IDOK, 0);
    w->SendMessage(WM_COMMAND, IDCANCEL, 0);
    UiThread::PumpUntil([] { return false; }, 50);
    EXPECT_TRUE(w->IsWindow()) << "still open: the host stand-in fails the test on a close";
}

namespace {

// A click on a column's title in the trader grid, as the mouse makes it (the grid sorts, then tells the window).
void ClickTitle(CRiskMonitorDlg* w, int columnId)
{
    CGridCtrl& grid = w->TraderGrid();
    const int column = w->GetColumnIndex(columnId);
    int x = -grid.GetScrollPos(SB_HORZ);
    for (int c = 0; c < column; ++c)
        x += grid.GetColumnWidth(c);
    const POINT at{x + grid.GetColumnWidth(column) / 2, grid.GetRowHeight(0) / 2};
    grid.OnLButtonDown(MK_LBUTTON, at);
    grid.OnLButtonUp(0, at);
}

}  // namespace

// Real-time Sort from the menu, then a click on Closed P&L: on each 2-second tick the rows take the order of
// their figures as the figures move, the selected trader staying selected; with it off they stay where
// they are until the next title click.
TEST_F(RiskMonitorWindow, RealTimeSortMovesRowsAsTheirFiguresMove)
{
    CRiskMonitorDlg* w = OpenWithThreeTraders();
    ASSERT_NE(w, nullptr);
    Queue(w, 101, 300);
    Queue(w, 102, 200);
    Queue(w, 103, 100);
    w->OnTimer(CRiskMonitorDlg::kQueueTimer);
    w->SendMessage(WM_COMMAND, 32994, 0);   // "Real-time S&ort"
    ClickTitle(w, RC_CLOSED_PNL);
    ASSERT_EQ(w->TraderGrid().GetSortColumn(), w->GetColumnIndex(RC_CLOSED_PNL));
    const bool ascending = w->TraderGrid().GetSortAscending();
    const auto order = [&] {
        std::vector<int32_t> ids(3);
        for (int32_t id : {101, 102, 103})
            if (const int row = Row(w, id); row >= 1 && row <= 3)
                ids[static_cast<size_t>(row - 1)] = id;
        if (!ascending)
            std::reverse(ids.begin(), ids.end());
        return ids;
    };
    EXPECT_EQ(order(), (std::vector<int32_t>{103, 102, 101}));
    w->TraderGrid().SetSelectedRange(Row(w, 102), 0, Row(w, 102), w->TraderGrid().GetColumnCount() - 1);

    // 103 gains, 101 loses: the tick moves them.
    Queue(w, 103, 500);
    Queue(w, 101, -50);
    w->OnTimer(CRiskMonitorDlg::kQueueTimer);
    w->OnTimer(CRiskMonitorDlg::kRefreshTimer);
    EXPECT_EQ(order(), (std::vector<int32_t>{101, 102, 103}));
    EXPECT_TRUE(w->TraderGrid().IsCellSelected(Row(w, 102), w->GetColumnIndex(RC_TRADER_ID)));
    EXPECT_EQ(w->Cell(Row(w, 103), RC_CLOSED_PNL), "$500");

    // Off: the figures move, the rows do not.
    w->SendMessage(WM_COMMAND, 32994, 0);
    Queue(w, 101, 900);
    w->OnTimer(CRiskMonitorDlg::kQueueTimer);
    w->OnTimer(CRiskMonitorDlg::kRefreshTimer);
    EXPECT_EQ(order(), (std::vector<int32_t>{101, 102, 103}));
    EXPECT_EQ(w->Cell(Row(w, 101), RC_CLOSED_PNL), "$900");
}
