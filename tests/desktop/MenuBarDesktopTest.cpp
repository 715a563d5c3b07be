// The main window's menu bar by the mouse: the Windows menu opens at the first click, whichever window
// was active before, and the main window's own commands are there to be chosen (About opens its box).
// Its commands on the windows do what they say: Fit Windows Inside brings windows off the screen onto it,
// Center Windows centres them on the screen, Read Me opens the read-me that ships beside the program.

#include "tests/desktop/DesktopFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

class MenuBarDesktopTest : public DesktopFixture {
protected:
    // Answers Yes to the question the main window asks before it changes the layout.
    void AnswerYes(const std::string& caption)
    {
        DesktopWindow box;
        ASSERT_TRUE(m_run.WaitWindow(caption, box)) << "no question \"" << caption << "\"";
        // "y" presses Yes (No is the default button); the box has the keyboard once it shows.
        ASSERT_TRUE(m_run.Retry("answering " + caption, [&] { m_run.Keys("y"); },
                                [&] { return m_run.Windows(caption).empty(); }, 8000, 3));
    }
    // The screen of the run's display.
    static bool OnScreen(const DesktopWindow& w)
    {
        return w.x >= 0 && w.y >= 0 && w.x + w.width <= 1600 && w.y + w.height <= 1000;
    }
    static std::string Place(const DesktopWindow& w)
    {
        return std::to_string(w.x) + "," + std::to_string(w.y) + " " + std::to_string(w.width) + "x" +
               std::to_string(w.height);
    }
};

}  // namespace

TEST_F(MenuBarDesktopTest, TheWindowsMenuOpensAtTheFirstClickAndAboutFromTheHelpMenu)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    ASSERT_TRUE(m_run.Geometry(m_main));
    ASSERT_EQ(MenuBarTitles().size(), 3u) << "the menu bar should show Settings, Windows and Help";

    // Another window active, then the main window's Windows title clicked once, a few times over.
    std::set<unsigned long> before = Shown();
    OpenFromWindowsMenu(1);  // the ticker
    DesktopWindow ticker;
    ASSERT_TRUE(WaitNewWindow(before, ticker)) << "no ticker opened";
    // Opened without a stored place, with no window manager to place it: clear of the menu bar, which it
    // covered when it opened at the desktop's corner (a click on a title then met the ticker).
    ASSERT_TRUE(m_run.Geometry(ticker));
    const bool coversBar = ticker.x < m_main.x + m_main.width && ticker.x + ticker.width > m_main.x &&
                           ticker.y < m_main.y + 20 && ticker.y + ticker.height > m_main.y;
    ASSERT_FALSE(coversBar) << "the ticker opened over the menu bar at " << ticker.x << "," << ticker.y;
    // The menu is put away by Escape, or by a click into the other window, which also makes it active.
    for (const bool escape : {true, false, true, false}) {
        SCOPED_TRACE(escape ? "after Escape" : "after a click elsewhere");
        m_run.ClickIn(ticker, ticker.width / 2, ticker.height / 2);
        DesktopWindow menu;
        ASSERT_TRUE(ClickMenuBarTitle(1, menu)) << "the Windows menu did not open at the first click";
        if (escape)
            m_run.Keys("Escape");
        else
            m_run.ClickIn(ticker, ticker.width / 2, ticker.height / 2);
        ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return !Shown().count(menu.id); }, 8000));
    }

    // Help > About: the About box opens. The click that put the last menu away can still be on its way
    // through a starved program: a click on Help it swallowed is made again, as a trader would.
    DesktopWindow help;
    ASSERT_TRUE(m_run.Retry("opening the Help menu", [&] { ClickMenuBarTitle(2, help); },
                            [&] { return help.id != 0 && Shown().count(help.id) > 0; }, 1000, 2))
        << "the Help menu did not open";
    m_run.ClickIn(help, 20, 10);
    DesktopWindow about;
    ASSERT_TRUE(m_run.WaitWindow("About Corvantis Pro", about)) << "About did not open from the Help menu";
    // Escape again while the box stays: a slow program shows it before it takes the keys.
    EXPECT_TRUE(m_run.Retry("closing the About box", [&] { m_run.Keys("Escape"); },
                            [&] { return m_run.Windows("About Corvantis Pro").empty(); }, 8000, 3));
}

TEST_F(MenuBarDesktopTest, FitAndCenterKeepEveryWindowOnTheScreenAndReadMeOpensTheShippedFile)
{
    // The desktop's opener of documents, as the program finds it on its PATH: it notes what it was given.
    const std::string opener = m_run.Folder() + "/opener";
    std::filesystem::create_directories(opener);
    std::ofstream(opener + "/xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << m_run.Folder() << "/opened.txt'\n";
    std::filesystem::permissions(opener + "/xdg-open", std::filesystem::perms::owner_all);
    m_run.AddEnvironment("PATH=" + opener + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"));
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    ASSERT_TRUE(m_run.Geometry(m_main));

    DesktopWindow windows[2];
    const int menuItems[2] = {1, 6};  // the ticker and the order ticket
    for (int i = 0; i < 2; ++i) {
        const std::set<unsigned long> before = Shown();
        OpenFromWindowsMenu(menuItems[i]);
        ASSERT_TRUE(WaitNewWindow(before, windows[i])) << "window " << i << " did not open";
    }
    // One wholly off the screen's bottom right corner, one half off its left edge.
    m_run.Move(windows[0], 1700, 1100);
    m_run.Move(windows[1], -300, 600);
    OpenFromWindowsMenu(-2);  // "Fit Windows Inside..."
    ASSERT_NO_FATAL_FAILURE(AnswerYes("Corvantis Pro -> Fit Windows Inside"));
    for (DesktopWindow& w : windows)
        EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.Geometry(w) && OnScreen(w); }, 10000))
            << "a window stayed off the screen at " << Place(w);
    EXPECT_TRUE(m_run.Geometry(m_main) && OnScreen(m_main)) << Place(m_main);

    // Centred on the screen, wholly on it (CenterWindowsDesktopTest follows Center Windows further).
    m_run.Move(windows[0], 900, 500);
    m_run.Move(windows[1], 1200, 100);
    OpenFromWindowsMenu(-3);  // "Center Windows..."
    ASSERT_NO_FATAL_FAILURE(AnswerYes("Corvantis Pro -> Center Windows"));
    for (DesktopWindow& w : windows)
        EXPECT_TRUE(CDesktopRun::WaitUntil([&] {
            return m_run.Geometry(w) && OnScreen(w) && std::abs(w.x + w.width / 2 - 800) <= 1 &&
                   std::abs(w.y + w.height / 2 - 500) <= 1;
        }, 10000)) << "a window is not centred on the screen: " << Place(w);

    // Help > Read Me: the read-me beside the program goes to the desktop's opener.
    const std::string readMe = m_run.Folder() + "/bin/ReadMe.txt";
    ASSERT_TRUE(std::filesystem::exists(readMe)) << "no ReadMe.txt beside the program";
    auto opened = [&] {
        std::ifstream in(m_run.Folder() + "/opened.txt");
        std::string line, all;
        while (std::getline(in, line))
            all += line + "\n";
        return all;
    };
    EXPECT_TRUE(m_run.Retry("Read Me from the Help menu",
                            [&] {
                                m_run.Raise(m_main);
                                DesktopWindow help;
                                if (!ClickMenuBarTitle(2, help))
                                    return;
                                m_run.WaitPainted(help);
                                m_run.Keys("e");  // "R&ead Me..."
                            },
                            [&] { return opened().find("ReadMe.txt") != std::string::npos; }, 10000, 3))
        << "nothing was opened: " << opened();
    EXPECT_NE(opened().find("/bin/ReadMe.txt"), std::string::npos) << opened();
}
