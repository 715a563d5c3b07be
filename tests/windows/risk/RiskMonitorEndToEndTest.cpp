// The risk monitor against the loopback server's risk desk: the trader list, one link per trader,
// each trader's stream into rows and totals (the supervisor's own Account message through the
// session's dispatch, the others through the window's queue), a burst of risk reports while the grid
// repaints, and the server's own totals.

#include "tests/session/LoopbackSession.h"

#include "platform/core/CClock.h"
#include "tools/CLoopbackRiskDesk.h"
#include "windows/risk/CRiskMonitorDlg.h"

void RegisterWindows_risk();

namespace {

using sessiontest::WaitFor;
using TRADER = CLoopbackRiskDesk::TRADER;

constexpr int32_t kLoginTrader = 77;  // the loopback server's login answer
constexpr int32_t kTotal = 2 << 24;
constexpr int32_t kBranch1 = (1 << 24) | 1;
constexpr int32_t kBranch2 = (1 << 24) | 2;

TRADER Trader(int32_t id, const char* branch, const char* login, double power, double closed, int32_t shares)
{
    TRADER t;
    t.id = id;
    t.branch = branch;
    t.login = login;
    t.account = "ACC" + std::to_string(id & 0xFFFF);
    t.name = std::string("N") + login;
    t.openingEquity = 1000;
    t.buyingPower = power;
    t.closedPnl = closed;
    t.shares = shares;
    t.openOrders = 2;
    t.longExposure = 700;
    t.houseRequirement = 50;
    t.houseRequirementType = 'L';
    t.occRatio = 0.25f;
    return t;
}

class RiskMonitorEndToEnd : public sessiontest::LoopbackSession {
protected:
    void SetUp() override
    {
        sessiontest::LoopbackSession::SetUp();
        RegisterWindows_risk();
        m_desk.Install(m_server);
    }

    CRiskMonitorDlg* Open()
    {
        WINDOW_SETTINGS s;
        s.windowId = WT_RISK_MONITOR;
        EXPECT_TRUE(m_client->CreateDialog(s, TRUE)) << m_client->GetLastError();
        return dynamic_cast<CRiskMonitorDlg*>(m_client->FindLastDialog(WT_RISK_MONITOR));
    }
    // The list is in once the session holds it; the link request then runs at the next due tick.
    bool LoadAndLink(CRiskMonitorDlg* w, size_t entries)
    {
        if (!WaitFor([&] { return m_client->GetAdminTraders().size() == entries; }))
            return false;
        // The one tick the test drives runs alone; the window's own timer goes on afterwards.
        w->KillTimer(CRiskMonitorDlg::kRefreshTimer);
        CClock::Pin(CClock::NowMs() + 3000);
        w->OnTimer(CRiskMonitorDlg::kRefreshTimer);
        CClock::Unpin();
        w->SetTimer(CRiskMonitorDlg::kRefreshTimer, 2000);
        return true;
    }
    static int Row(CRiskMonitorDlg* w, int32_t id)
    {
        return w->TraderGrid().FindRowByKey(id, w->GetColumnIndex(RC_TRADER_ID), 1);
    }
    static std::string Cell(CRiskMonitorDlg* w, int32_t id, int column)
    {
        const int row = Row(w, id);
        return row > 0 ? w->Cell(row, column) : std::string("<no row>");
    }

    CLoopbackRiskDesk m_desk;
};

}  // namespace

TEST_F(RiskMonitorEndToEnd, LinksTradersShowsTheirStreamsAndKeepsEveryMessageOfABurst)
{
    m_desk.SetTraders({Trader(kLoginTrader, "A", "boss", 5000, 100, 10), Trader(101, "A", "ann", 2000.9, -300, 20),
                       Trader(102, "B", "bob", 1000.9, 50, 0)});
    ASSERT_TRUE(ConnectAndLogIn());
    CRiskMonitorDlg* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(WaitFor([&] { return m_desk.ListRequests() == 1; }));
    ASSERT_TRUE(LoadAndLink(w, 3));
    ASSERT_TRUE(WaitFor([&] { return m_desk.Linked().size() == 3; }));
    EXPECT_EQ(m_desk.Linked(), (std::vector<int32_t>{kLoginTrader, 101, 102}));

    // The supervisor's own Account message came through the dispatch; the others' through the queue.
    ASSERT_TRUE(WaitFor([&] {
        return Cell(w, kLoginTrader, RC_BP) == "$5,000" && Cell(w, 101, 34) == "0.25" && Cell(w, 102, 34) == "0.25";
    })) << Cell(w, kLoginTrader, RC_BP) << " " << Cell(w, 101, 34) << " " << Cell(w, 102, 34);
    EXPECT_EQ(Cell(w, 101, 29), "$50");
    EXPECT_EQ(Cell(w, 102, RC_CLOSED_PNL), "$50");
    EXPECT_EQ(Cell(w, kLoginTrader, 34), "0") << "the supervisor's own risk report is not the monitor's";
    EXPECT_EQ(Cell(w, 101, RC_TOTAL_PNL), "($300)");
    EXPECT_EQ(Cell(w, 101, 30), "MktLong");
    EXPECT_EQ(Cell(w, 101, 34), "0.25");
    EXPECT_EQ(Cell(w, 101, RC_LOGIN), "ann");
    ASSERT_TRUE(WaitFor([&] { return w->TotalsCell(RC_LOGIN) == "3 Traders" && w->TotalsCell(RC_SHARES) == "30"; }))
        << w->TotalsCell(RC_LOGIN) << " " << w->TotalsCell(RC_SHARES);
    EXPECT_EQ(w->TotalsCell(RC_TRADER_ID), "Totals:");

    // 20,000 risk reports of two traders while the window drains and repaints on its timers.
    const int64_t before = w->HandledMessages();
    m_desk.SendRiskPnlBurst({101, 102}, 20000);
    ASSERT_TRUE(WaitFor([&] { return w->HandledMessages() - before >= 20000; }, 60000))
        << w->HandledMessages() - before;
    EXPECT_EQ(w->HandledMessages() - before, 20000);
    EXPECT_EQ(Cell(w, 101, RC_CLOSED_PNL), "$10,000");
    EXPECT_EQ(Cell(w, 102, RC_CLOSED_PNL), "$10,000");
    ASSERT_TRUE(WaitFor([&] { return w->TotalsCell(RC_CLOSED_PNL) == "$20,100"; })) << w->TotalsCell(RC_CLOSED_PNL);
}

TEST_F(RiskMonitorEndToEnd, ServerTotalsComeFromTheTotalAndBranchRecords)
{
    TRADER total = Trader(kTotal, "", "total", 99999, 4321, 0);
    TRADER branch1 = Trader(kBranch1, "1", "b1", 7777, 11, 5);
    TRADER branch2 = Trader(kBranch2, "2", "b2", 8888, 22, 5);
    m_desk.SetTraders({Trader(101, "1", "ann", 100, 1, 1), Trader(102, "1", "bob", 200, 2, 1),
                       Trader(103, "2", "cy", 300, 3, 1), branch1, branch2, total});
    ASSERT_TRUE(ConnectAndLogIn());
    CRiskMonitorDlg* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(LoadAndLink(w, 6));
    ASSERT_TRUE(WaitFor([&] { return m_desk.Linked().size() == 6; }));
    EXPECT_TRUE(w->Book().serverTotals);
    ASSERT_TRUE(WaitFor([&] { return w->TotalsCell(RC_BP) == "$99,999"; })) << w->TotalsCell(RC_BP);
    EXPECT_EQ(w->TotalsCell(RC_CLOSED_PNL), "$4,321");
    ASSERT_TRUE(WaitFor([&] { return Cell(w, 103, RC_BP) == "$300"; }));
    EXPECT_EQ(w->TraderGrid().GetRowCount(), 4) << "the server's records have no rows of their own";

    w->OnGroupByBranch();
    ASSERT_TRUE(w->IsGrouped());
    const int row1 = w->FindRowByName("1");
    ASSERT_GT(row1, 0);
    EXPECT_EQ(w->Cell(row1, RC_BP), "$7,777") << "the branch row shows the server's branch record";
    const int row2 = w->FindRowByName("2");
    ASSERT_GT(row2, 0);
    EXPECT_EQ(w->Cell(row2, RC_CLOSED_PNL), "$22");
}
