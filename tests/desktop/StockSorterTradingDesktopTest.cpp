// The personal stock sorter trading on a real X display: the server reports a long IBM position, the
// sorter opened from the Windows menu shows IBM, a click selects its row and the context menu's
// "Cover 25%" sends the cover order for a quarter of the position.

#include "tests/desktop/DesktopChooser.h"
#include "tests/desktop/DesktopFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <set>

#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"

namespace {

class StockSorterTradingDesktopTest : public DesktopFixture {
protected:
    // Scripts its own desks and data.
    bool BareServer() const override { return true; }
    void SetUpServer() override
    {
        // The login names an account, which the orders carry.
        AcceptLogins("ACC-1 ~");
    }
};

TEST_F(StockSorterTradingDesktopTest, CoverFromTheContextMenuSellsAQuarterOfThePosition)
{
    // Cover orders at market on INET, so no quote is needed for a price.
    m_run.AddProfileLines({"[Trading]Stock Sorter List=IBM", "[Prymex Pro]Default Listed Feed Cover=31",
                           "[Prymex Pro]Default NASDAQ Feed Cover=31", "[Prymex Pro]Default Listed Order Cover=1",
                           "[Prymex Pro]Default NASDAQ Order Cover=1"});
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());

    // The order server reports the position, as the logged-in trader's (the login's user id).
    CMsgPosition position;
    position.userId = 77;
    position.SetSymbol("IBM");
    position.shares = 1000;
    position.amount = 10000;
    position.price = 10;
    m_run.Server().SendToKind(CONNECTION_ORDER, CLoopbackServer::Frame(position));

    OpenFromWindowsMenu(3);
    DesktopWindow sorter;
    ASSERT_TRUE(m_run.WaitWindow("Personal Stock Sorter", sorter, true)) << "the menu opened no stock sorter";
    m_run.Move(sorter, m_main.x + m_main.width + 10, m_main.y);

    // IBM is the first data row, under the header: a click selects it, the menu covers it. A menu
    // lost on a loaded machine is opened again.
    ASSERT_TRUE(m_run.Retry("covering from the menu", [&] {
        m_run.ClickIn(sorter, 30, 26);
        const std::set<unsigned long> before = Shown();
        m_run.RightClick(sorter.x + 30, sorter.y + 26);
        DesktopWindow menu;
        if (desktopsteps::WaitNewWindow(m_run, before, menu))
            m_run.Keys("Down Down Down Down Return");  // Add Symbol, Delete Symbol, Select All, Cover 25%
    }, [&] { return !Orders().empty(); })) << "no cover order reached the server";
    const std::vector<CMsgOrder> orders = Orders();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(std::string(orders[0].Symbol()), "IBM");
    EXPECT_EQ(orders[0].side, 2) << "a long position is covered by a sell";
    EXPECT_EQ(orders[0].quantity, 200) << "25 % of 1,000 in whole hundreds";
    EXPECT_TRUE(m_run.WaitLog("***** Personal Stock Sorter -> Cover 25% - Send Order: SELL 200 of IBM"));
    ASSERT_TRUE(m_run.CloseProgram());
}

}  // namespace
