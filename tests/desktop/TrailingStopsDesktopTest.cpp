// The Trailing Stops window on a real X display: opened from the Windows menu, a stop typed into its
// details panel (a digit refused in the symbol) and added with Enter, the row's symbol subscribed and
// its trail shown in its colours, the row kept in the layout when the program closes and back in the
// window, subscribed, when it starts again.

#include "tests/desktop/DesktopRun.h"
#include "tests/session/AcceptedLogin.h"

#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class TrailingStopsDesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = CDesktopRun::MissingTools();
        if (!missing.empty())
            GTEST_SKIP() << "desktop tier skipped: " << missing << " not installed (scripts/setup installs them)";
        ASSERT_TRUE(m_run.Start()) << m_run.Error();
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
    void StartAndLogIn()
    {
        ASSERT_TRUE(m_run.StartProgram()) << m_run.Error();
        ASSERT_TRUE(m_run.WaitWindow("Corvantis Pro", m_main)) << "the main window never showed";
        m_run.Click(m_main.x + 103, m_main.y + m_main.height - 75);
        DesktopWindow login;
        ASSERT_TRUE(m_run.WaitWindow("Login", login)) << "Connect... opened no login box";
        m_run.ClickIn(login, 100, 12);
        m_run.Keys("ctrl+a");
        m_run.Type("demo");
        m_run.Keys("Tab");
        m_run.Type("secret");
        m_run.Keys("Return");
        ASSERT_TRUE(m_run.WaitLog("Finished Connection and Authentication Process.", 30000));
    }
    size_t Subscriptions(const std::string& symbol)
    {
        size_t count = 0;
        for (const CLoopbackServer::Bytes& frame : m_run.Server().Received(CONNECTION_DATA)) {
            if (frame.size() < sizeof(CMsgSubscribe))
                continue;
            CMsgSubscribe s;
            std::memcpy(static_cast<void*>(&s), frame.data(), sizeof(s));
            if (s.type == M_SUBSCRIBE && s.subscribe == 1 && s.kind == 0 && s.Symbol() == symbol)
                ++count;
        }
        return count;
    }
    bool HasColour(int x, int y, int width, int height, unsigned colour)
    {
        for (unsigned p : m_run.Pixels(x, y, width, height))
            if (p == colour)
                return true;
        return false;
    }

    CDesktopRun m_run;
    DesktopWindow m_main;
};

TEST_F(TrailingStopsDesktopTest, ATypedStopIsAddedWithEnterFollowsPrintsAndComesBackAfterARestart)
{
    StartAndLogIn();
    // "Trailing Stops" is the sixteenth item of the Windows menu.
    m_run.ClickIn(m_main, 8, m_main.height - 30);
    m_run.Keys("alt+w");
    std::string keys;
    for (int i = 0; i < 15; ++i)
        keys += " Down";
    m_run.Keys(keys + " Return");
    DesktopWindow stops;
    ASSERT_TRUE(m_run.WaitWindow("Trailing Stops", stops)) << "the Windows menu opened no Trailing Stops window";
    m_run.Move(stops, 40, 120);

    // Symbol (dialog units 7,18), a refused digit, then the trail (62,18) and Enter.
    bool added = false;
    for (int attempt = 0; attempt < 3 && !added; ++attempt) {
        m_run.ClickIn(stops, 40, 40);
        m_run.Keys("ctrl+a BackSpace");
        m_run.Type("x1yz");
        m_run.ClickIn(stops, 120, 40);
        m_run.Keys("ctrl+a BackSpace");
        m_run.Type("0.5");
        m_run.Keys("Return");
        added = m_run.WaitLog("Trailing Stop: Add Symbol - Symbol XYZ", 10000);
    }
    ASSERT_TRUE(added) << "Enter added no stop (or the digit reached the symbol)";
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Subscriptions("XYZ") > 0; })) << "the row's symbol was not subscribed";

    // Esc leaves the window open.
    m_run.Keys("Escape");
    ASSERT_TRUE(m_run.Geometry(stops));
    EXPECT_FALSE(m_run.Windows("Trailing Stops").empty());

    // The row's Price Diff cell (the grid's second column of eight, under the panel) shows the trail in
    // the Up Tick colours: a trail of 0 or more.
    const int cellX = stops.x + stops.width / 8 + 4;
    const int cellY = stops.y + 300;
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return HasColour(cellX, cellY, stops.width / 8 - 8, 120, 0x008000); }, 10000))
        << "the Price Diff cell never showed its colour";

    // The row is kept in the layout and comes back with the window.
    ASSERT_TRUE(m_run.CloseProgram());
    const std::string profile = m_run.ProfileText();
    EXPECT_NE(profile.find("Window ID=1032"), std::string::npos) << "the window is not in the layout";
    EXPECT_NE(profile.find("XYZ"), std::string::npos) << "the row was not kept";
    StartAndLogIn();
    DesktopWindow again;
    ASSERT_TRUE(m_run.WaitWindow("Trailing Stops", again)) << "the layout did not bring the window back";
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return Subscriptions("XYZ") >= 2; })) << "the restored row was not subscribed";
}

}  // namespace
