// The risk monitor on a real X display: opened from the Windows menu, its traders listed and linked by
// the loopback server's risk desk, then driven by its context menu with the mouse and the keyboard:
// Link Account, and Trader Information with a limit typed in and applied. And its sort after a server
// restart: the traders come back in the order of the sort arrow.

#include "tests/desktop/DesktopFixture.h"

#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"
#include "tools/CLoopbackRiskDesk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <set>
#include <thread>

namespace {

class RiskMonitorDesktopTest : public DesktopFixture {
protected:
    // Scripts its own desks and data.
    bool BareServer() const override { return true; }
    void SetUpServer() override
    {
        AcceptLogins("ACC-1 ~");
        CLoopbackRiskDesk::TRADER ann;
        ann.id = 101;
        ann.branch = "A";
        ann.login = "ann";
        ann.account = "ACC101";
        ann.name = "Ann";
        ann.openingEquity = 1000;
        // The limits come with the link: Trader Information edits what the server sent.
        ann.limits = true;
        ann.balance = 1000;
        CLoopbackRiskDesk::TRADER bob = ann;
        bob.id = 102;
        bob.login = "bob";
        bob.account = "ACC102";
        bob.name = "Bob";
        m_desk.SetTraders({ann, bob});
        m_desk.Install(m_run.Server());
    }

    // The Link Trader (230) and Risk (209) records the order connection received.
    std::vector<CMsgLinkTrader> Links()
    {
        return Received<CMsgLinkTrader>(CONNECTION_ORDER, M_LINK_TRADER,
                                        [](const CMsgLinkTrader& m) { return m.kind == 1; });
    }
    std::vector<CMsgRisk> Limits()
    {
        return Received<CMsgRisk>(CONNECTION_ORDER, M_RISK);
    }

    // The context menu of the trader grid's first row, and the n-th command offered there.
    void RowCommand(const DesktopWindow& monitor, int n) { ContextCommand(monitor, 60, kFirstRowY, n); }

    // The trader grid's first row (under the header) sits this far below the window's top.
    static constexpr int kFirstRowY = 28;

    CLoopbackRiskDesk m_desk;
};

// Five traders whose Closed P&L rises with their ids (rows put under the header as they come run the
// other way), in a monitor stored sorted by Closed P&L, ascending, showing Trader ID and Closed P&L alone.
class RiskMonitorSortDesktopTest : public DesktopFixture {
protected:
    bool BareServer() const override { return true; }
    void SetUpServer() override
    {
        AcceptLogins("ACC-1 ~");
        std::vector<CLoopbackRiskDesk::TRADER> traders;
        const double closed[] = {218, 302, 449, 630, 807};
        for (int i = 0; i < 5; ++i) {
            CLoopbackRiskDesk::TRADER t;
            t.id = 101 + i;
            t.branch = "A";
            t.login = std::string(1, static_cast<char>('a' + i)) + "trader";
            t.account = "ACC10" + std::to_string(i + 1);
            t.name = t.login;
            t.openingEquity = 1000;
            t.closedPnl = closed[i];
            traders.push_back(t);
        }
        m_desk.SetTraders(traders);
        m_desk.Install(m_run.Server());
    }
    // The trader grid's rows (under its header), both columns.
    std::vector<unsigned> Rows(DesktopWindow& w)
    {
        if (!m_run.Geometry(w))
            return {};
        return m_run.Pixels(w.x + 2, w.y + 22, 160, 100);
    }
    // The rows once they stand still (two looks a second apart alike).
    bool SteadyRows(DesktopWindow& w, std::vector<unsigned>& out)
    {
        std::vector<unsigned> last = Rows(w);
        return CDesktopRun::WaitUntil([&] {
            m_run.WaitSettled(1000, 5000);
            // The monitor sorts on its own 100 ms timer, not on the click: two looks are further apart.
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            out = Rows(w);
            const bool same = out == last;
            last = out;
            return same;
        }, 30000);
    }

    // A click on the Closed P&L header (the second column), once the window is quiet.
    void ClickClosedHeader(const DesktopWindow& w)
    {
        m_run.WaitSettled(1000, 5000);
        m_run.ClickIn(w, 2 + 70 + 45, 12);
    }

    CLoopbackRiskDesk m_desk;
};

}  // namespace

TEST_F(RiskMonitorDesktopTest, LinksToATraderAndAppliesHisLimitsFromTheContextMenu)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    // The Windows menu's "Risk Monitor" (32 chosen items below the first).
    OpenFromWindowsMenu(32);
    DesktopWindow monitor;
    ASSERT_TRUE(m_run.WaitWindow("Risk Monitor", monitor)) << "the Windows menu opened no risk monitor";
    m_run.Move(monitor, 300, 60);
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return m_desk.Linked().size() >= 2; }, 30000))
        << "the monitor linked " << m_desk.Linked().size() << " traders";

    // Link Account on ann's row (the first: rows are in Trader ID order).
    RowCommand(monitor, 1);
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Links().size() >= 2; }))
        << "Link Account sent " << Links().size() << " link records";
    EXPECT_EQ(Links()[0].start, 0);
    EXPECT_EQ(Links()[1].traderId, 101);
    EXPECT_EQ(Links()[1].start, 1);
    DesktopWindow linked;
    EXPECT_TRUE(m_run.WaitWindow("Risk Monitor linked as ann", linked)) << "the caption shows no link";

    // Trader Information: now the second command offered (Unlink Account comes first).
    RowCommand(monitor, 2);
    DesktopWindow info;
    ASSERT_TRUE(m_run.WaitWindow("Trader Information", info)) << "no Trader Information dialog";
    // Balance: dialog units (206, 52) to (264, 64).
    m_run.ClickIn(info, DluX(235), 94);
    m_run.Keys("ctrl+a");
    m_run.Type("20.00");   // a swallowed key would refuse the figure whole (the edit keeps its mark)
    m_run.Keys("Return");
    DesktopWindow confirm;
    ASSERT_TRUE(m_run.WaitWindow("Update Trader Information", confirm)) << "Apply asked nothing";
    m_run.Click(confirm.x + confirm.width - 138, confirm.y + confirm.height - 24);   // Yes
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Limits().size() == 1; })) << "no limits reached the server";
    const CMsgRisk sent = Limits()[0];
    EXPECT_EQ(sent.userId, 101);
    EXPECT_EQ(sent.serverId, 101) << "the session views the linked trader now";
    EXPECT_DOUBLE_EQ(double{sent.balance}, 20.0);
    EXPECT_TRUE(m_run.ProgramRunning());
}

TEST_F(RiskMonitorSortDesktopTest, AServerRestartListsTheTradersUnderTheSortArrowAsAProgramStartDoes)
{
    // Rectangles are stored as bottom, left, right, top. The columns' text: Trader ID and Closed P&L
    // shown; then the colours, sort column 1 (Closed P&L), header shown, grid lines, ascending, no
    // real-time sort.
    m_run.AddProfileLines({"[Window settings\\Window 01]Window ID=1035",
                           "[Window settings\\Window 01]Window rectangle=360,40,640,60",
                           "[Window settings\\Window 01]Stock Sorter Settings=Trader ID,70,Closed P&L,90;;1;0;1;1;1;0;"});
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow monitor;
    ASSERT_TRUE(m_run.WaitWindow("Risk Monitor", monitor)) << "the layout opened no risk monitor";
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return m_desk.Linked().size() >= 5; }, 30000))
        << "the monitor linked " << m_desk.Linked().size() << " traders";
    std::vector<unsigned> started;
    ASSERT_TRUE(SteadyRows(monitor, started)) << "the rows never stood still after the start";
    // Two clicks on the header (descending, then ascending again) sort the rows as the arrow says: what
    // the start should have shown.
    ClickClosedHeader(monitor);
    std::vector<unsigned> descending;
    ASSERT_TRUE(SteadyRows(monitor, descending)) << "the rows never stood still after a header click";
    ClickClosedHeader(monitor);
    std::vector<unsigned> sorted;
    ASSERT_TRUE(SteadyRows(monitor, sorted)) << "the rows never stood still after the header clicks";
    ASSERT_FALSE(descending == sorted) << "the header clicks sorted nothing";
    EXPECT_TRUE(started == sorted) << "the start listed the traders against the sort arrow";

    for (int restart = 1; restart <= 2; ++restart) {
        SCOPED_TRACE("server restart " + std::to_string(restart));
        const size_t linked = m_desk.Linked().size();
        m_run.Server().Drop(0);
        ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return m_desk.Linked().size() >= linked + 5; }, 60000))
            << "the monitor did not link its traders again";
        std::vector<unsigned> now;
        EXPECT_TRUE(CDesktopRun::WaitUntil([&] {
            return SteadyRows(monitor, now) && now == sorted;
        }, 60000)) << "the traders are listed against the sort arrow";
    }
    EXPECT_TRUE(m_run.ProgramRunning());
}
