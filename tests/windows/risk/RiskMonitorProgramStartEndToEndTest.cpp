// The risk monitor at a program start against a server that kept running: the traders an earlier run
// linked are still linked there, so their figures keep coming, and they move. The monitor the saved
// layout opens lists every trader with the figures the server holds now, in the order of its stored
// sort (Closed P&L, ascending), whether figures reach it before the trader list or only with the links.

#include "tests/session/LoopbackSession.h"

#include <algorithm>
#include <map>
#include <memory>

#include "platform/core/CClock.h"
#include "protocol/OrderRecords.h"
#include "tools/CLoopbackDemoMarket.h"
#include "tools/CLoopbackRiskDesk.h"
#include "windows/risk/CRiskMonitorDlg.h"
#include "windows/risk/model/RiskColumns.h"
#include "windows/risk/model/RiskTexts.h"

void RegisterWindows_risk();

namespace {

using sessiontest::WaitFor;
using TRADER = CLoopbackRiskDesk::TRADER;

// One row as shown: trader id and Closed P&L.
using Row = std::pair<std::string, std::string>;

class RiskMonitorProgramStart : public sessiontest::LoopbackSession {
protected:
    void SetUp() override
    {
        sessiontest::LoopbackSession::SetUp();
        RegisterWindows_risk();
    }

    // A monitor of the default layout, sorted by Closed P&L, ascending, as by a click on its header.
    CRiskMonitorDlg* OpenSortedByClosedPnl()
    {
        WINDOW_SETTINGS s;
        s.windowId = WT_RISK_MONITOR;
        if (!m_client->CreateDialog(s, TRUE))
            return nullptr;
        auto* w = dynamic_cast<CRiskMonitorDlg*>(m_client->FindLastDialog(WT_RISK_MONITOR));
        if (w)
            w->TraderGrid().SortItems(w->GetColumnIndex(RC_CLOSED_PNL), true);
        return w;
    }
    // The program ends (its windows saved into the layout) and starts again on the same profile; the
    // login opens the layout.
    CRiskMonitorDlg* RestartProgram()
    {
        m_client.reset();
        m_client = std::make_unique<Client>(nullptr);
        if (!m_client->Init() || !ConnectAndLogIn())
            return nullptr;
        if (!WaitFor([&] { return m_client->FindLastDialog(WT_RISK_MONITOR) != nullptr; }))
            return nullptr;
        return dynamic_cast<CRiskMonitorDlg*>(m_client->FindLastDialog(WT_RISK_MONITOR));
    }

    static std::vector<Row> Rows(CRiskMonitorDlg* w)
    {
        std::vector<Row> rows;
        for (int row = 1; row < w->TraderGrid().GetRowCount(); ++row)
            rows.emplace_back(w->Cell(row, RC_TRADER_ID), w->Cell(row, RC_CLOSED_PNL));
        return rows;
    }
    static std::string Text(const std::vector<Row>& rows)
    {
        std::string text;
        for (const auto& [id, closed] : rows)
            text += " [" + id + " " + closed + "]";
        return text.empty() ? " no rows" : text;
    }
    // The rows stand under the Closed P&L arrow, ascending.
    static bool Sorted(CRiskMonitorDlg* w, const std::vector<Row>& rows)
    {
        std::vector<double> figures;
        for (const Row& r : rows)
            figures.push_back(RiskCellNumber(r.second));
        return w->TraderGrid().GetSortColumn() == w->GetColumnIndex(RC_CLOSED_PNL) &&
               w->TraderGrid().GetSortAscending() && std::is_sorted(figures.begin(), figures.end());
    }
    static std::map<std::string, std::string> ById(const std::vector<Row>& rows)
    {
        return {rows.begin(), rows.end()};
    }
    // The traders the monitors linked so far (Link Trader, start 1).
    size_t Links() const
    {
        size_t n = 0;
        for (const CMsgLinkTrader& link : Sent<CMsgLinkTrader>(CONNECTION_ORDER, M_LINK_TRADER))
            n += link.start == 1 ? 1 : 0;
        return n;
    }

    // Installed on the server by a test, they outlive the session and the server.
    std::unique_ptr<CLoopbackRiskDesk> m_desk;
    std::unique_ptr<CLoopbackDemoMarket> m_demo;
};

}  // namespace

// The server still sends the figures of the traders the earlier run linked, so the new monitor holds
// them before it reads the trader list: the rows that list makes carry them, and stand in the sort.
TEST_F(RiskMonitorProgramStart, FiguresThatCameBeforeTheTraderListStandInTheStoredSort)
{
    m_desk = std::make_unique<CLoopbackRiskDesk>();
    CLoopbackRiskDesk& desk = *m_desk;
    desk.Install(m_server);
    // Closed P&L in neither the order of the ids nor its reverse (rows are put under the header as they come).
    const std::vector<std::pair<int32_t, int32_t>> closed = {
        {101, 1231}, {102, 1044}, {103, 1747}, {104, 1796}, {105, 1471}};
    std::vector<TRADER> traders;
    for (const auto& [id, pnl] : closed) {
        TRADER t;
        t.id = id;
        t.branch = "A";
        t.login = "t" + std::to_string(id);
        t.account = "ACC" + std::to_string(id);
        t.name = t.login;
        t.openingEquity = 1000;
        t.closedPnl = pnl;
        t.shares = 100;
        traders.push_back(t);
    }
    desk.SetTraders(traders);
    const auto report = [&] {
        for (const auto& [id, pnl] : closed)
            desk.SendRiskPnl(id, pnl, 0, 100);
    };

    ASSERT_TRUE(ConnectAndLogIn());
    CRiskMonitorDlg* w = OpenSortedByClosedPnl();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(WaitFor([&] { return desk.Linked().size() == closed.size(); }, 30000));
    ASSERT_TRUE(WaitFor([&] { return Rows(w).size() == closed.size() && Sorted(w, Rows(w)); }, 30000))
        << "the earlier run:" << Text(Rows(w));

    const size_t linkedBefore = desk.Linked().size();
    w = RestartProgram();
    ASSERT_NE(w, nullptr);
    // The list is read and the traders linked on the window's refresh tick; here the test gives that
    // tick once the server's reports are in.
    w->KillTimer(CRiskMonitorDlg::kRefreshTimer);
    ASSERT_TRUE(WaitFor([&] {
        report();
        UiThread::Pump(100);
        for (const auto& [id, pnl] : closed) {
            const RISK_RECORD* r = w->Book().FindTrader(static_cast<uint32_t>(id));
            if (!r || r->closedPnl != static_cast<float>(pnl))
                return false;
        }
        return true;
    }, 30000)) << "the server's reports never reached the monitor";
    ASSERT_EQ(w->TraderGrid().GetRowCount(), 1) << "rows came before the trader list was read";
    ASSERT_TRUE(WaitFor([&] { return m_client->GetAdminTraders().size() == closed.size(); }));
    CClock::Pin(CClock::NowMs() + 3000);
    w->OnTimer(CRiskMonitorDlg::kRefreshTimer);
    CClock::Unpin();

    std::vector<Row> rows;
    ASSERT_TRUE(WaitFor([&] {
        report();
        UiThread::Pump(100);
        rows = Rows(w);
        return desk.Linked().size() == linkedBefore + closed.size() && rows.size() == closed.size() &&
               std::none_of(rows.begin(), rows.end(), [](const Row& r) { return r.second == "$0"; }) &&
               Sorted(w, rows);
    }, 30000)) << "after the program start:" << Text(rows);
    EXPECT_EQ(rows.front().first, "102");
    EXPECT_EQ(rows.back().first, "104");
}

// On the demo market, the traders' figures move after the earlier run linked them. A new run's links
// are answered with the figures as they stand then, not as they stood at the server's start: the rows
// sorted on those first figures stand in the order of what they show.
TEST_F(RiskMonitorProgramStart, TheDemoMarketAnswersANewRunsLinksWithTheFiguresAsTheyStandNow)
{
    m_demo = std::make_unique<CLoopbackDemoMarket>();
    CLoopbackDemoMarket& demo = *m_demo;
    demo.Install(m_server);
    demo.ListSupervisor();
    constexpr size_t kRows = 6;  // the five demo traders and the supervisor

    ASSERT_TRUE(ConnectAndLogIn());
    CRiskMonitorDlg* w = OpenSortedByClosedPnl();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(WaitFor([&] { return Links() >= kRows; }, 30000));
    std::vector<Row> start;
    ASSERT_TRUE(WaitFor([&] {
        start = Rows(w);
        return start.size() == kRows &&
               std::count_if(start.begin(), start.end(), [](const Row& r) { return r.second == "$0"; }) <= 1;
    }, 30000)) << "the earlier run:" << Text(start);

    // The market runs on (the test steps it: a risk report of every linked trader every eighth step)
    // until every trader's Closed P&L has moved from what his link brought.
    const std::map<std::string, std::string> linkedWith = ById(start);
    const auto allMoved = [&] {
        const std::map<std::string, std::string> now = ById(Rows(w));
        int moved = 0;
        for (const auto& [id, closed] : now)
            moved += linkedWith.count(id) && linkedWith.at(id) != closed ? 1 : 0;
        return moved == static_cast<int>(kRows) - 1;  // the supervisor's own figures stay
    };
    ASSERT_TRUE(WaitFor([&] {
        for (int i = 0; i < 8; ++i)
            demo.Step();
        return allMoved();
    }, 120000)) << "the figures never moved:" << Text(Rows(w));
    // A report of a record nobody lists, sent after the market's last: once the monitor holds it, it has
    // every report before it, so the rows show the figures the server holds.
    constexpr int32_t kMarker = 999;
    m_server.SendToKind(CONNECTION_ORDER, CLoopbackServer::Frame(CLoopbackRiskDesk::RiskPnl(kMarker, 1, 0, 0)));
    ASSERT_TRUE(WaitFor([&] { return w->Book().FindTrader(kMarker) != nullptr; }));
    const std::map<std::string, std::string> held = ById(Rows(w));

    w = RestartProgram();
    ASSERT_NE(w, nullptr);
    std::vector<Row> rows;
    EXPECT_TRUE(WaitFor([&] {
        rows = Rows(w);
        return ById(rows) == held && Sorted(w, rows);
    }, 30000)) << "after the program start:" << Text(rows) << "; the server holds:" << Text({held.begin(), held.end()});
}
