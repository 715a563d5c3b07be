// Link Account and Unlink Account on the demo market, by the risk monitor's context menu on a real X
// display: after the link the Executions window holds the linked trader's fills as the server sent
// them, each once, and the caption names him; after the unlink his fills are gone and the caption
// names nobody. The Executions window is read as a trader reads it out: Ctrl+C copies its rows.
// And the New Order window open all along sends its basket with the linked trader's account after the
// link and with the own one after the unlink; a chart and an option chain keep their symbol in the caption
// through both.

#include "tests/desktop/DesktopFixture.h"

#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"
#include "tools/CLoopbackDemoMarket.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

namespace {

class LinkUnlinkDesktopTest : public DesktopFixture {
protected:
    // The link records the order connection received from the monitor's commands (kind 1).
    std::vector<CMsgLinkTrader> Links()
    {
        return Received<CMsgLinkTrader>(CONNECTION_ORDER, M_LINK_TRADER,
                                        [](const CMsgLinkTrader& m) { return m.kind == 1; });
    }
    // The n-th command offered on the context menu of the trader grid's first row.
    void RowCommand(const DesktopWindow& monitor, int n) { ContextCommand(monitor, 60, kFirstRowY, n); }
    // The Executions window's rows as Ctrl+C copies them (a header line first).
    std::string CopiedExecutions(const DesktopWindow& executions)
    {
        m_run.ClickIn(executions, executions.width / 2, executions.height / 2);
        m_run.Keys("ctrl+c");
        return m_run.ClipboardText();
    }
    static size_t Count(const std::string& text, const std::string& what)
    {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }

    static constexpr int kFirstRowY = 28;
};

}  // namespace

TEST_F(LinkUnlinkDesktopTest, TheExecutionsWindowShowsTheLinkedTradersFillsThenNoneOfThem)
{
    // Rectangles are stored as bottom, left, right, top: the risk monitor above the Executions window.
    m_run.AddProfileLines({"[Window settings\\Window 01]Window ID=1035",
                           "[Window settings\\Window 01]Window rectangle=360,40,640,60",
                           "[Window settings\\Window 02]Window ID=130",
                           "[Window settings\\Window 02]Window rectangle=620,40,640,400"});
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow monitor, executions;
    ASSERT_TRUE(m_run.WaitWindow("Risk Monitor", monitor)) << "the layout opened no risk monitor";
    ASSERT_TRUE(m_run.WaitWindow("Executions", executions)) << "the layout opened no Executions window";
    // The first row is Ann Baker's (rows in Trader ID order): her day is one fill and a working order.
    const CLoopbackDemoMarket::TRADER_DAY day = m_run.Demo()->TraderDay(101);
    ASSERT_EQ(day.executions.size(), 1u);
    const std::string reference(FieldText(day.executions.front().reference));
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] {
        m_run.WaitSettled(500, 3000);
        return Received<CMsgLinkTrader>(CONNECTION_ORDER, M_LINK_TRADER).size() >= 5;
    }, 30000)) << "the monitor did not link its traders";
    EXPECT_EQ(Count(CopiedExecutions(executions), reference), 0u) << "the own day holds no fill of Ann's";

    // Link Account: the first command of the row's menu.
    RowCommand(monitor, 1);
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Links().size() >= 2; })) << "Link Account sent nothing";
    EXPECT_EQ(Links()[1].traderId, 101);
    DesktopWindow linked;
    EXPECT_TRUE(m_run.WaitWindow("Risk Monitor linked as atrader", linked)) << "the caption shows no link";
    std::string copied;
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] {
        copied = CopiedExecutions(executions);
        return Count(copied, reference) != 0;
    }, 20000)) << "the Executions window shows none of Ann's fills:\n" << copied;
    EXPECT_EQ(Count(copied, reference), 1u) << "each fill once:\n" << copied;

    // Unlink Account: now the first command offered. Her fills go, and stay gone after the server
    // answered the own link and the executions request.
    RowCommand(monitor, 1);
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Links().size() >= 4; })) << "Unlink Account sent nothing";
    EXPECT_EQ(Links()[3].traderId, Links()[0].traderId) << "the own trader is linked again";
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] {
        return !Received<CMsgRequest>(CONNECTION_ORDER, M_REQUEST, [](const CMsgRequest& r) { return r.kind == 6; })
                    .empty();
    })) << "no executions request after the unlink";
    DesktopWindow own;
    EXPECT_TRUE(m_run.WaitWindow("Risk Monitor", own));
    m_run.WaitSettled(1000, 5000);
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] {
        copied = CopiedExecutions(executions);
        return Count(copied, reference) == 0;
    }, 20000)) << "Ann's fills are still shown after the unlink:\n" << copied;
    EXPECT_TRUE(m_run.ProgramRunning());
}

TEST_F(LinkUnlinkDesktopTest, NewOrderSendsWithTheLinkedAccountThenWithTheOwn)
{
    // The risk monitor above, the New Order window beside it with the basket ABC ready to send.
    m_run.AddProfileLines({"[Window settings\\Window 01]Window ID=1035",
                           "[Window settings\\Window 01]Window rectangle=360,40,640,60",
                           "[Window settings\\Window 02]Window ID=164",
                           "[Window settings\\Window 02]Window rectangle=460,700,1060,100",
                           "[Trading]Order Confirms=0", "[Trading]Max Baskets=5", "[Trading]Side=1",
                           "[Trading]Basket=ABC", "[Trading]Method=Bid", "[Trading]Quantity=1",
                           "[Trading]Last account=DEMO-1"});
    std::ofstream(m_run.Folder() + "/Baskets/ABC.bsk", std::ios::binary)
        << "[Name]\r\nABC\r\n[Ratio]\r\n1\r\n[Index]\r\nSPX\r\n[DRM]\r\n0\t0\r\n[Date]\r\n12/31/2099\r\n"
           "[ABPMV]\r\n0\r\n[Symbol\tShares]\r\nIBM\t10\r\nGE\t30\r\n";
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow monitor, order;
    ASSERT_TRUE(m_run.WaitWindow("Risk Monitor", monitor)) << "the layout opened no risk monitor";
    ASSERT_TRUE(m_run.WaitWindow("New Order", order)) << "the layout opened no New Order window";
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] {
        m_run.WaitSettled(500, 3000);
        return Received<CMsgLinkTrader>(CONNECTION_ORDER, M_LINK_TRADER).size() >= 5;
    }, 30000)) << "the monitor did not link its traders";
    const std::string linked(FieldText(m_run.Demo()->TraderDay(101).executions.front().account));
    // The accounts the basket's orders reached the desk with, once both came.
    const auto send = [&](size_t before) {
        ASSERT_TRUE(m_run.Geometry(order));
        // The monitor, clicked for its command, came up over the window's lower part, as a manager
        // raises a clicked window: the trader brings New Order up by its title bar first.
        m_run.Raise(order);
        m_run.ClickIn(order, DluX(37), DluY(132));   // "Send Order"
        ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Orders().size() >= before + 2; }, 20000))
            << Orders().size() - before << " orders reached the desk";
    };
    const auto accounts = [&](size_t from) {
        std::set<std::string> out;
        const std::vector<CMsgOrder> orders = Orders();
        for (size_t i = from; i < orders.size(); ++i)
            out.insert(std::string(FieldText(orders[i].account)));
        return out;
    };

    // Link Account on Ann Baker's row (the first).
    RowCommand(monitor, 1);
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Links().size() >= 2; })) << "Link Account sent nothing";
    DesktopWindow caption;
    ASSERT_TRUE(m_run.WaitWindow("Risk Monitor linked as atrader", caption)) << "the caption shows no link";
    ASSERT_NO_FATAL_FAILURE(send(0));
    EXPECT_EQ(accounts(0), std::set<std::string>{linked});

    // Unlink Account: the own account again.
    const size_t sent = Orders().size();
    RowCommand(monitor, 1);
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Links().size() >= 4; })) << "Unlink Account sent nothing";
    ASSERT_TRUE(m_run.WaitWindow("Risk Monitor", caption));
    ASSERT_NO_FATAL_FAILURE(send(sent));
    EXPECT_EQ(accounts(sent), std::set<std::string>{"DEMO-1"});
    EXPECT_TRUE(m_run.ProgramRunning());
}

TEST_F(LinkUnlinkDesktopTest, TheChartAndTheOptionChainKeepTheirSymbolInTheCaption)
{
    // The risk monitor, a chart of MSFT beside it and an option chain of MSFT below the chart.
    m_run.AddProfileLines({"[Window settings\\Window 01]Window ID=1035",
                           "[Window settings\\Window 01]Window rectangle=360,40,640,60",
                           "[Window settings\\Window 02]Window ID=297",
                           "[Window settings\\Window 02]Window rectangle=420,660,1420,60",
                           "[Window settings\\Window 02]Window's symbol=MSFT",
                           "[Window settings\\Window 03]Window ID=474",
                           "[Window settings\\Window 03]Window rectangle=900,660,1420,460",
                           "[Window settings\\Window 03]Window's symbol=MSFT"});
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow monitor, window;
    ASSERT_TRUE(m_run.WaitWindow("Risk Monitor", monitor)) << "the layout opened no risk monitor";
    ASSERT_TRUE(m_run.WaitWindow("Chart - MSFT", window)) << "the layout's chart shows no MSFT";
    ASSERT_TRUE(m_run.WaitWindow("Option Chain - MSFT", window)) << "the layout's option chain shows no MSFT";
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] {
        m_run.WaitSettled(500, 3000);
        return Received<CMsgLinkTrader>(CONNECTION_ORDER, M_LINK_TRADER).size() >= 5;
    }, 30000)) << "the monitor did not link its traders";

    // Link Account on Ann Baker's row, then Unlink Account.
    RowCommand(monitor, 1);
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Links().size() >= 2; })) << "Link Account sent nothing";
    EXPECT_TRUE(m_run.WaitWindow("Chart - MSFT linked as atrader", window)) << "the chart's caption after the link";
    EXPECT_TRUE(m_run.WaitWindow("Option Chain - MSFT linked as atrader", window))
        << "the option chain's caption after the link";
    RowCommand(monitor, 1);
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Links().size() >= 4; })) << "Unlink Account sent nothing";
    ASSERT_TRUE(m_run.WaitWindow("Risk Monitor", window));
    EXPECT_TRUE(m_run.WaitWindow("Chart - MSFT", window)) << "the chart's caption after the unlink";
    EXPECT_TRUE(m_run.WaitWindow("Option Chain - MSFT", window)) << "the option chain's caption after the unlink";
    EXPECT_TRUE(m_run.ProgramRunning());
}
