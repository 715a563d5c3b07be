// The drag-link to another program on a real X display: a Level 2 window dragged onto another program's
// chart window ("Chart - IBM", a plain Xlib window of its own process) types its symbol and Enter there,
// and every symbol the trader types into the Level 2 window afterwards follows it.

#include "tests/desktop/DesktopFixture.h"

#include "protocol/MessageTypes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <set>
#include <vector>

#include "tests/platform/ui/desktop/OutsideWindowProcess.h"

namespace {

class OutsideLinkDesktop : public DesktopFixture {
protected:
    // Scripts its own desks and data.
    bool BareServer() const override { return true; }
    void SetUpServer() override
    {
        AcceptLogins();
    }
    // Types a symbol into the Level 2 window until its caption names it (the first keys into a window
    // just opened can be lost on a loaded machine).
    bool TypeSymbol(const DesktopWindow& level2, const std::string& typed, const std::string& caption)
    {
        return m_run.EnterText(level2, 40, 12, typed,
                               [&] { return m_run.WindowName(level2).rfind(caption + " - ", 0) == 0; });
    }
};

TEST_F(OutsideLinkDesktop, ALevel2WindowDraggedOntoAnotherProgramsChartTypesItsSymbolsThere)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    const std::set<unsigned long> before = Shown();
    OpenFromWindowsMenu(0);  // the Windows menu's first item: a Level 2 window
    DesktopWindow level2;  // the largest new window: the click sheet opens with it
    ASSERT_TRUE(WaitNewWindow(before, level2)) << "the Windows menu opened no Level 2 window";
    m_run.Move(level2, 420, 40);
    m_run.Geometry(level2);
    ASSERT_TRUE(TypeSymbol(level2, "msft", "MSFT"));

    // The other program's chart, below the main window and beside the Level 2 window.
    ::setenv("DISPLAY", m_run.DisplayName().c_str(), 1);
    outsidetest::OutsideWindow chart(60, 560);
    ASSERT_NE(chart.Window(), 0u) << "the other program's window did not show";

    // Pressed on the window's own surface (not on a control: between two rows of its quote fields, as its
    // lower part holds the click sheet), dragged and let go over the chart.
    m_run.Drag(level2.x + 200, level2.y + 92, 160, 620);
    EXPECT_EQ(chart.Keys(), (std::vector<std::string>{"m", "s", "f", "t", "Return"}))
        << "the drop typed no symbol into the other program";

    ASSERT_TRUE(TypeSymbol(level2, "ibm", "IBM"));
    EXPECT_EQ(chart.Keys(), (std::vector<std::string>{"i", "b", "m", "Return"}))
        << "the next symbol did not follow into the other program";
    EXPECT_TRUE(m_run.ProgramRunning());
}

}  // namespace
