// The program on a real X display, driven the way a trader drives it: clicks and keys through the X
// server, results read from what reaches the loopback server, the program's log and the screen.

#include "tests/desktop/DesktopRun.h"

#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"
#include "protocol/DataRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <sstream>

namespace {

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = CDesktopRun::MissingTools();
        if (!missing.empty())
            GTEST_SKIP() << "desktop tier skipped: " << missing << " not installed (scripts/setup installs them)";
        ASSERT_TRUE(m_run.Start()) << m_run.Error();
    }

    void TearDown() override
    {
        if (HasFailure() && !m_run.Folder().empty())
            std::cerr << "program log:\n" << m_run.LogText().substr(0, 20000) << "\n";
    }

    // Starts the program and logs in from "Connect..." with the keyboard and the mouse.
    void StartAndLogIn()
    {
        ASSERT_TRUE(m_run.StartProgram()) << m_run.Error();
        ASSERT_TRUE(m_run.WaitWindow("Corvantis Pro", m_main)) << "the main window never showed";
        // "Connect..." sits 46 dialog units above the bottom of the main window's client area.
        m_run.ClickIn(m_main, 103, m_main.height - 75);
        DesktopWindow login;
        ASSERT_TRUE(m_run.WaitWindow("Login", login)) << "Connect... opened no login box";
        m_run.ClickIn(login, 100, 12);  // the user box
        m_run.Keys("ctrl+a");
        m_run.Type("demo");
        m_run.Keys("Tab");
        m_run.Type("secret");
        m_run.Keys("Return");
        ASSERT_TRUE(m_run.WaitLog("Finished Connection and Authentication Process.", 30000));
    }

    // Top-level windows showing now, by X id.
    std::set<unsigned long> Shown()
    {
        std::set<unsigned long> ids;
        for (const DesktopWindow& w : m_run.Windows("", true))
            ids.insert(w.id);
        return ids;
    }

    // Waits for a window that was not among `before` (the largest when several came).
    bool WaitNewWindow(const std::set<unsigned long>& before, DesktopWindow& out)
    {
        return CDesktopRun::WaitUntil([&] {
            bool found = false;
            for (const DesktopWindow& w : m_run.Windows("", true))
                if (!before.count(w.id) && (!found || w.width * w.height > out.width * out.height))
                    out = w, found = true;
            return found;
        });
    }

    // Opens the n-th item of the main window's Windows menu by keys.
    void OpenFromWindowsMenu(int index)
    {
        m_run.ClickIn(m_main, 8, m_main.height - 30);  // focus the main window on a blank spot
        m_run.Keys("alt+w");
        std::string keys;
        for (int i = 0; i < index; ++i)
            keys += " Down";
        m_run.Keys(keys + " Return");
    }

    // Subscriptions (type 111) the data connection received for a symbol.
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

    static std::string Describe(const DesktopWindow& w)
    {
        return std::to_string(w.x) + "," + std::to_string(w.y) + " " + std::to_string(w.width) + "x" +
               std::to_string(w.height);
    }
    std::string DescribeShown()
    {
        std::string out;
        for (const DesktopWindow& w : m_run.Windows("", true))
            out += "[" + Describe(w) + "] ";
        return out;
    }

    CDesktopRun m_run;
    DesktopWindow m_main;
};

TEST_F(DesktopTest, LogsInFromConnect)
{
    StartAndLogIn();
    for (int kind : {CONNECTION_ORDER, CONNECTION_DATA, CONNECTION_CHART})
        EXPECT_GE(m_run.Server().ConnectionCount(kind), 1u) << "connection kind " << kind;
    EXPECT_TRUE(m_run.WaitLog("<Connect> button pressed."));
    // Typed in lower case, the user box keeps capitals.
    EXPECT_TRUE(m_run.WaitLog("<== Login: Name=DEMO,"));
}

TEST_F(DesktopTest, ToolWindowTakesKeysWhileTheMainWindowShowsAModalDialog)
{
    StartAndLogIn();
    std::set<unsigned long> before = Shown();
    OpenFromWindowsMenu(0);  // Market Maker
    DesktopWindow level2;
    ASSERT_TRUE(WaitNewWindow(before, level2)) << "the Windows menu opened no Level 2 window";
    // Away from the main window, so both can be clicked.
    m_run.Move(level2, 400, 300);
    // The settings sheet: a modal dialog owned by the main window.
    before = Shown();
    m_run.ClickIn(m_main, 25, 8);
    DesktopWindow sheet;
    ASSERT_TRUE(WaitNewWindow(before, sheet)) << "Settings opened no dialog";
    // The Level 2 window still takes a click and a symbol.
    m_run.ClickIn(level2, 40, 12);
    m_run.Type("msft");
    m_run.Keys("Return");
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return Subscriptions("MSFT") > 0; }))
        << "the symbol typed into the Level 2 window never reached the server";
}

}  // namespace

TEST_F(DesktopTest, WindowsComeBackAtTheirExactRectanglesAfterARestart)
{
    StartAndLogIn();
    // Market Maker (Level 2) and Trader View from the Windows menu, each moved to a place of its own.
    struct Opened {
        int menuIndex;
        int x, y;
        DesktopWindow window;
    } opened[] = {{0, 420, 60, {}}, {4, 700, 420, {}}};
    for (Opened& o : opened) {
        const std::set<unsigned long> before = Shown();
        OpenFromWindowsMenu(o.menuIndex);
        ASSERT_TRUE(WaitNewWindow(before, o.window)) << "menu item " << o.menuIndex << " opened no window";
        m_run.Move(o.window, o.x, o.y);
    }
    {
        ASSERT_TRUE(m_run.CloseProgram()) << "the close request did not end the program";
        ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
        for (Opened& o : opened) {
            DesktopWindow back;
            ASSERT_TRUE(CDesktopRun::WaitUntil([&] {
                for (const DesktopWindow& w : m_run.Windows("", true))
                    if (w.width == o.window.width && w.height == o.window.height && w.x == o.window.x &&
                        w.y == o.window.y)
                        return true;
                return false;
            }, 15000)) << "no window came back at " << Describe(o.window) << "; showing: " << DescribeShown();
        }
    }
}
