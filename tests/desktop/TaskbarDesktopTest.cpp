// Which windows have a button on the desktop's taskbar, as the X server holds their state: the main
// window and the risk monitor always, the other tool windows only while "Show Windows Icons" is on, and a
// window's own pop-up (the trader view's pages) never.

#include "tests/desktop/DesktopFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class TaskbarDesktop : public DesktopFixture, public ::testing::WithParamInterface<int> {};

}  // namespace

TEST_P(TaskbarDesktop, OnlyTheMainWindowAndTheKindsThatOwnAButtonAreOnTheTaskbarUnlessEveryIconIsShown)
{
    const bool icons = GetParam() != 0;
    m_run.AddProfileLines({std::string("[Prymex Pro]Show Windows Icons=") + (icons ? "1" : "0"),
                           "[Window settings\\Window 01]Window ID=1035", "[Window settings\\Window 02]Window ID=1030",
                           "[Window settings\\Window 03]Window ID=132", "[Window settings\\Window 04]Window ID=282"});
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    const struct {
        const char* caption;
        bool prefix;
        bool onTaskbar;
    } cases[] = {
        {"Corvantis Pro", false, true},
        {"Risk Monitor", true, true},
        {"Price Alerts", false, icons},
        {"Positions", false, icons},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        DesktopWindow w;
        ASSERT_TRUE(m_run.WaitWindow(c.caption, w, c.prefix)) << "the stored layout did not open it";
        const std::vector<std::string> states = m_run.WindowStates(w);
        const bool skips = std::find(states.begin(), states.end(), "_NET_WM_STATE_SKIP_TASKBAR") != states.end();
        EXPECT_EQ(skips, !c.onTaskbar);
    }
    // The trader view and its pages' window, which bears its caption too: one button at most, the view's.
    DesktopWindow view;
    ASSERT_TRUE(m_run.WaitWindow("Trader View", view)) << "the stored layout did not open it";
    std::vector<DesktopWindow> both;
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return (both = m_run.Windows("Trader View")).size() == 2; }, 20000))
        << "the trader view's pages did not show";
    int buttons = 0;
    for (const DesktopWindow& w : both) {
        const std::vector<std::string> states = m_run.WindowStates(w);
        buttons += std::find(states.begin(), states.end(), "_NET_WM_STATE_SKIP_TASKBAR") == states.end();
    }
    EXPECT_EQ(buttons, icons ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(ShowWindowsIcons, TaskbarDesktop, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) { return info.param ? "On" : "Off"; });
