// Which windows have a button on the desktop's taskbar, as the X server holds their state: the main
// window and the risk monitor always, the other tool windows only while "Show Windows Icons" is on.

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
                           "[Window settings\\Window 03]Window ID=132"});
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
}

INSTANTIATE_TEST_SUITE_P(ShowWindowsIcons, TaskbarDesktop, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) { return info.param ? "On" : "Off"; });
