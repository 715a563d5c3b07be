// The personal stock sorter trading on a real X display: the server reports a long IBM position, the
// sorter opened from the Windows menu shows IBM, a click selects its row and the context menu's
// "Cover 25%" sends the cover order for a quarter of the position.

#include "tests/desktop/DesktopRun.h"
#include "tests/session/AcceptedLogin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <set>

#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"

namespace {

class StockSorterTradingDesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = CDesktopRun::MissingTools();
        if (!missing.empty())
            GTEST_SKIP() << "desktop tier skipped: " << missing << " not installed (scripts/setup installs them)";
        ASSERT_TRUE(m_run.Start()) << m_run.Error();
        // The login names an account, which the orders carry.
        m_run.Server().On(M_LOGIN, [](CLoopbackServer& s, int connection, const CMessage& message) {
            CMsgLogin reply = AcceptedLogin(message);
            SetField(reply.accounts, "ACC-1 ~");
            s.SendTo(connection, &reply, sizeof(reply));
        });
    }
    void TearDown() override
    {
        if (HasFailure() && !m_run.Folder().empty()) {
            m_run.SaveScreen("failure");
            std::cerr << "program log:\n" << m_run.LogText().substr(0, 20000) << "\n";
        }
    }
    std::vector<CMsgOrder> Orders()
    {
        std::vector<CMsgOrder> out;
        for (const CLoopbackServer::Bytes& frame : m_run.Server().Received(CONNECTION_ORDER)) {
            if (frame.size() < sizeof(CMsgOrder))
                continue;
            CMsgOrder o;
            std::memcpy(static_cast<void*>(&o), frame.data(), sizeof(o));
            if (o.type == M_ORDER)
                out.push_back(o);
        }
        return out;
    }
    std::set<unsigned long> Shown()
    {
        std::set<unsigned long> ids;
        for (const DesktopWindow& w : m_run.Windows("", true))
            ids.insert(w.id);
        return ids;
    }
    bool WaitNewWindow(const std::set<unsigned long>& before, DesktopWindow& out)
    {
        return CDesktopRun::WaitUntil([&] {
            for (const DesktopWindow& w : m_run.Windows("", true))
                if (!before.count(w.id)) {
                    out = w;
                    return true;
                }
            return false;
        });
    }

    CDesktopRun m_run;
};

TEST_F(StockSorterTradingDesktopTest, CoverFromTheContextMenuSellsAQuarterOfThePosition)
{
    // Cover orders at market on INET, so no quote is needed for a price.
    m_run.AddProfileLines({"[Trading]Stock Sorter List=IBM", "[Prymex Pro]Default Listed Feed Cover=31",
                           "[Prymex Pro]Default NASDAQ Feed Cover=31", "[Prymex Pro]Default Listed Order Cover=1",
                           "[Prymex Pro]Default NASDAQ Order Cover=1"});
    DesktopWindow main;
    ASSERT_TRUE(m_run.StartAndLogIn(main)) << m_run.Error();

    // The order server reports the position, as the logged-in trader's (the login's user id).
    CMsgPosition position;
    position.userId = 77;
    position.SetSymbol("IBM");
    position.shares = 1000;
    position.amount = 10000;
    position.price = 10;
    m_run.Server().SendToKind(CONNECTION_ORDER, CLoopbackServer::Frame(position));

    m_run.ClickIn(main, 8, main.height - 30);
    m_run.Keys("alt+w Down Down Down Return");
    DesktopWindow sorter;
    ASSERT_TRUE(m_run.WaitWindow("Personal Stock Sorter", sorter, true)) << "the menu opened no stock sorter";
    m_run.Move(sorter, main.x + main.width + 10, main.y);

    // IBM is the first data row, under the header: a click selects it, the menu covers it. A menu
    // lost on a loaded machine is opened again.
    bool sent = false;
    for (int attempt = 0; attempt < 3 && !sent; ++attempt) {
        m_run.ClickIn(sorter, 30, 26);
        const std::set<unsigned long> before = Shown();
        m_run.RightClick(sorter.x + 30, sorter.y + 26);
        DesktopWindow menu;
        if (!WaitNewWindow(before, menu))
            continue;
        m_run.Keys("Down Down Down Down Return");  // Add Symbol, Delete Symbol, Select All, Cover 25%
        sent = CDesktopRun::WaitUntil([&] { return !Orders().empty(); }, 10000);
    }
    ASSERT_TRUE(sent) << "no cover order reached the server";
    const std::vector<CMsgOrder> orders = Orders();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(std::string(orders[0].Symbol()), "IBM");
    EXPECT_EQ(orders[0].side, 2) << "a long position is covered by a sell";
    EXPECT_EQ(orders[0].quantity, 200) << "25 % of 1,000 in whole hundreds";
    EXPECT_TRUE(m_run.WaitLog("***** Personal Stock Sorter -> Cover 25% - Send Order: SELL 200 of IBM"));
    ASSERT_TRUE(m_run.CloseProgram());
}

}  // namespace
