// The risk monitor on a real X display: opened from the Windows menu, its traders listed and linked by
// the loopback server's risk desk, then driven by its context menu with the mouse and the keyboard:
// Link Account, and Trader Information with a limit typed in and applied.

#include "tests/desktop/DesktopFixture.h"

#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"
#include "tools/CLoopbackRiskDesk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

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

    // The context menu of the trader grid's first row, and the n-th command offered there (greyed
    // commands are passed over by the keys).
    void RowCommand(const DesktopWindow& monitor, int n)
    {
        m_run.ClickIn(monitor, 60, kFirstRowY);
        const size_t before = m_run.Windows("", true).size();
        m_run.RightClick(monitor.x + 60, monitor.y + kFirstRowY);
        std::string keys;
        for (int i = 0; i < n; ++i)
            keys += (i ? " " : "") + std::string("Down");
        // The menu takes the keys once it shows (a new top-level window).
        CDesktopRun::WaitUntil([&] { return m_run.Windows("", true).size() > before; }, 5000);
        m_run.Keys(keys + " Return");
    }

    // The trader grid's first row (under the header) sits this far below the window's top.
    static constexpr int kFirstRowY = 28;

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
