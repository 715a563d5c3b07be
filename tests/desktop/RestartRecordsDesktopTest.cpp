// The real program, a layout of every kind, closed and started again: from the first restart on, every
// window saves the record it was given (its columns, widths, sort and hidden columns, its place and its
// options), as the trader left it. Three starts a half of the kinds: a scenario of the long limit.
// And a relogin: the records the server sends again keep their own times in Order History. And the
// day's figures on the demo market: a round trip typed into the single order line leaves the P&L bar's
// figures, which a restart brings back as they were.

#include "tests/desktop/BuiltKinds.h"
#include "tests/desktop/DesktopFixture.h"
#include "tests/desktop/LineDifference.h"

#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"
#include "tools/CLoopbackDemoMarket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

class RestartRecordsLongDesktop : public DesktopFixture {
protected:
    // The window sections of the stored layout, by section name, each its lines.
    static std::map<std::string, std::string> WindowSections(const std::string& profile)
    {
        std::map<std::string, std::string> sections;
        const std::string head = "[Window settings\\Window ";
        for (size_t at = 0; at < profile.size();) {
            size_t end = profile.find('\n', at);
            end = end == std::string::npos ? profile.size() : end + 1;
            const std::string line = profile.substr(at, end - at);
            if (line.compare(0, head.size(), head) == 0)
                sections[line.substr(0, line.find(']') + 1)] += line;
            at = end;
        }
        return sections;
    }

    void EveryWindowKeepsItsRecord(size_t first, size_t end)
    {
        m_run.AddProfileLines(LayoutOfEveryKind(first, end));
        m_run.AddEnvironment("CP_DBG_FIT=1");
        // The first start makes the windows anew; its close is their first save.
        ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
        m_run.WaitSettled(3000, 60000);
        ASSERT_TRUE(m_run.CloseProgram()) << "the close request did not end the program";
        const std::map<std::string, std::string> saved = WindowSections(m_run.ProfileText());
        ASSERT_GE(saved.size(), (end - first) / 2) << "few windows were saved";
        for (int restart = 1; restart <= 2; ++restart) {
            SCOPED_TRACE("restart " + std::to_string(restart));
            ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
            m_run.WaitSettled(3000, 60000);
            ASSERT_TRUE(m_run.CloseProgram()) << "the close request did not end the program";
            const std::map<std::string, std::string> now = WindowSections(m_run.ProfileText());
            ASSERT_EQ(now.size(), saved.size());
            for (const auto& [section, lines] : saved) {
                const auto found = now.find(section);
                ASSERT_NE(found, now.end()) << section;
                EXPECT_TRUE(found->second == lines) << section << " changed:\n" << LineDifference(lines, found->second);
            }
        }
    }
};

// The order server of the relogin scenario: it answers each day request (207, kinds 1 and 2) only when
// the scenario hands it the day's records, so the scenario sees the windows emptied first.
class RestartRecordsDesktop : public DesktopFixture {
protected:
    bool BareServer() const override { return true; }
    void SetUpServer() override
    {
        AcceptLogins("ACC-1 ~");
        m_run.Server().On(M_REQUEST, [this](CLoopbackServer&, int, const CMessage& m) {
            if (m.size >= static_cast<int32_t>(sizeof(CMsgRequest))) {
                const auto& request = static_cast<const CMsgRequest&>(m);
                if (request.kind == 1 || request.kind == 2)
                    ++m_dayRequests;
            }
        });
    }
    // Two orders working since long before the scenario started, as the server reports them.
    void SendTheDaysOrders()
    {
        for (int i = 0; i < 2; ++i) {
            CMsgOrder order = WorkingLimitBuy(7001 + i, i == 0 ? "IBM" : "MSFT", 10.0f + static_cast<float>(i), "ACC-1");
            order.orderId = order.serverId;
            order.time = m_entered + 11 * i;
            m_run.Server().SendToKind(CONNECTION_ORDER, CLoopbackServer::Frame(order));
        }
    }
    // The Time column of the order history's list, header and rows.
    std::vector<unsigned> TimeColumn(DesktopWindow& w)
    {
        if (!m_run.Geometry(w))
            return {};
        return m_run.Pixels(w.x + 9, w.y + 26, 48, 44);
    }
    // Whether the Time column shows more than one colour (a row's text on the list's background).
    static bool ShowsText(const std::vector<unsigned>& pixels)
    {
        for (unsigned p : pixels)
            if (p != pixels.front())
                return true;
        return false;
    }

    std::atomic<int> m_dayRequests{0};
    const int32_t m_entered = static_cast<int32_t>(std::time(nullptr)) - 3 * 3600 - 600;
};

TEST_F(RestartRecordsDesktop, OrderHistoryKeepsTheEntryTimesOfTheOrdersTheServerSendsAgainAfterARelogin)
{
    // Rectangles are stored as bottom, left, right, top.
    m_run.AddProfileLines({"[Window settings\\Window 01]Window ID=237",
                           "[Window settings\\Window 01]Window rectangle=300,40,540,60"});
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow history;
    ASSERT_TRUE(m_run.WaitWindow("Order History", history)) << "the layout opened no Order History";
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return m_dayRequests.load() == 1; })) << "the day was never asked for";
    const std::vector<unsigned> empty = TimeColumn(history);
    SendTheDaysOrders();
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return TimeColumn(history) != empty && ShowsText(TimeColumn(history)); }))
        << "the orders never showed";
    m_run.WaitSettled(1000, 10000);
    const std::vector<unsigned> entered = TimeColumn(history);

    // The connection goes; the relogin empties the window and asks for the day again.
    m_run.Server().Drop(0);
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return m_dayRequests.load() == 2; }, 60000)) << "no relogin";
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return TimeColumn(history) != entered; }))
        << "the relogin left the rows of before";
    SendTheDaysOrders();
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return TimeColumn(history) == entered; }))
        << "the rows the server sent again show other times than the orders' entry times";
    EXPECT_TRUE(m_run.ProgramRunning());
}

// The demo market, with a P&L bar and a single order line in the layout.
class RestartDayDesktop : public DesktopFixture {
protected:
    void SetUpServer() override
    {
        // Rectangles are stored as bottom, left, right, top.
        m_run.AddProfileLines({"[Window settings\\Window 01]Window ID=323",
                               "[Window settings\\Window 01]Window rectangle=100,40,840,60",
                               "[Window settings\\Window 02]Window ID=210",
                               "[Window settings\\Window 02]Window rectangle=300,40,600,160"});
    }
    // The single order line's fields (Side, Shares, Ticker, Limit/M/G at dialog units 26, 70, 119 and
    // 170 of row 20) typed anew, then Send (204, 39).
    void SendLine(const DesktopWindow& line, const char* side)
    {
        const std::pair<int, const char*> fields[] = {{26, side}, {70, "100"}, {119, "msft"}, {170, "m"}};
        for (const auto& [x, text] : fields) {
            m_run.ClickIn(line, DluX(x), DluY(20));
            m_run.Keys("ctrl+a BackSpace");
            m_run.Type(text);
        }
        m_run.ClickIn(line, DluX(204), DluY(39));
    }
    // The bar's boxes but the time (its first twelfth).
    std::vector<unsigned> Figures(DesktopWindow& bar)
    {
        if (!m_run.Geometry(bar))
            return {};
        return m_run.Pixels(bar.x + bar.width / 10, bar.y, bar.width - bar.width / 10, bar.height);
    }
};

TEST_F(RestartDayDesktop, APnLBarShowsTheDaysFiguresOfAFlatSymbolAfterARestart)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow bar, line;
    ASSERT_TRUE(m_run.WaitWindow("P&L Bar", bar)) << "the layout opened no P&L bar";
    ASSERT_TRUE(m_run.WaitWindow("Single Order Entry", line)) << "the layout opened no single order line";
    CLoopbackOrderDesk& desk = m_run.Demo()->OrderDesk();
    // A round trip at the market, again while it happened to gain and lose nothing (a bar in the colour
    // of nothing would show no day).
    CMsgAccount day;
    for (size_t trip = 1; trip <= 3 && day.closedProfit == 0; ++trip) {
        SendLine(line, "b");
        ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return desk.PositionShares("MSFT") == 100; })) << "the buy did not fill";
        SendLine(line, "s");
        ASSERT_TRUE(CDesktopRun::WaitUntil([&] {
            return Orders().size() == 2 * trip && desk.PositionShares("MSFT") == 0;
        })) << "the sell did not fill";
        day = desk.Account(Orders().front().userId);
        ASSERT_EQ(day.sharesTraded, static_cast<int32_t>(200 * trip));
    }
    // A copy: the record's double sits at a 4-byte offset, where a reference to it is misaligned.
    const double closed = day.closedProfit;
    ASSERT_NE(closed, 0.0) << "three round trips at the market without a loss or a gain";
    // Total PnL (the box after the time) in the colour of its sign, once the bar shows the day.
    const unsigned sign = closed < 0 ? 0xD80000u : 0x007213u;
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] {
        return m_run.Geometry(bar) && HasColour(bar.x + bar.width / 10, bar.y, bar.width / 7, bar.height, sign);
    })) << "the bar never showed the day's P&L";
    // The bar shows what came in on its own one-second timer: its figures are taken once two looks further
    // apart agree.
    std::vector<unsigned> before = Figures(bar);
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        std::vector<unsigned> now = Figures(bar);
        const bool same = now == before;
        before = std::move(now);
        return same;
    }, 30000)) << "the bar's figures never stood still";

    ASSERT_TRUE(m_run.CloseProgram()) << "the close request did not end the program";
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    ASSERT_TRUE(m_run.WaitWindow("P&L Bar", bar)) << "the layout opened no P&L bar again";
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return Figures(bar) == before; }, 30000))
        << "the bar shows other figures after the restart";
    EXPECT_TRUE(m_run.ProgramRunning());
}

TEST_F(RestartRecordsLongDesktop, EveryKindOfTheFirstHalfSavesTheRecordItWasGiven)
{
    EveryWindowKeepsItsRecord(0, BuiltKinds().size() / 2);
}

TEST_F(RestartRecordsLongDesktop, EveryKindOfTheSecondHalfSavesTheRecordItWasGiven)
{
    EveryWindowKeepsItsRecord(BuiltKinds().size() / 2, BuiltKinds().size());
}

}  // namespace
