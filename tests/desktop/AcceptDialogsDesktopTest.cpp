// Dialogs accepted by a click on OK and by Enter: the dialog goes, the mouse moves on, and the program goes
// on working. Under the sanitizer build a report of the program fails the scenario (the fixture reads it).
// The indicator dialogs of a chart are accepted in ChartDesktopTest, beside the chart's own scenarios.

#include "tests/desktop/DesktopFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

class AcceptDialogsDesktop : public DesktopFixture {};

// The settings sheet (modal, owned by the main window): Enter takes it, and so does a click on its OK; a
// Level 2 window opened afterwards still takes a symbol.
TEST_F(AcceptDialogsDesktop, TheSettingsSheetAcceptedByEnterAndByAClickOnOk)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    for (bool byEnter : {true, false}) {
        SCOPED_TRACE(byEnter ? "by Enter" : "by a click on OK");
        DesktopWindow sheet;
        ASSERT_TRUE(m_run.Retry("opening the settings sheet",
                                [&] {
                                    const std::set<unsigned long> before = Shown();
                                    m_run.Raise(m_main);
                                    m_run.Click(m_main.x + 25, m_main.y + 8);
                                    WaitNewWindow(before, sheet);
                                },
                                [&] { return sheet.id != 0 && Shown().count(sheet.id); }))
            << "Settings opened no sheet";
        m_run.WaitPainted(sheet);
        m_run.WaitFocus(sheet);
        bool accepted = false;
        for (int attempt = 0; attempt < 3 && !accepted && m_run.ProgramRunning(); ++attempt) {
            if (byEnter) {
                m_run.Keys("Return");
            } else {
                // OK is the third button from the right of the bottom row (Apply, Cancel, OK).
                m_run.Geometry(sheet);
                m_run.Click(sheet.x + sheet.width - DluX(140), sheet.y + sheet.height - DluY(14));
            }
            accepted = CDesktopRun::WaitUntil([&] { return !Shown().count(sheet.id); }, 8000);
        }
        ASSERT_TRUE(m_run.ProgramRunning()) << "the program ended when the sheet was accepted";
        ASSERT_TRUE(accepted) << "the sheet stayed open";
        m_run.MovePointer(m_main.x + m_main.width / 2, m_main.y + m_main.height / 2);
        m_run.MovePointer(m_main.x + 25, m_main.y + 8);
        m_run.WaitSettled(500, 10000);
        ASSERT_TRUE(m_run.ProgramRunning()) << "the program ended after the sheet was accepted";
    }
    const std::set<unsigned long> before = Shown();
    OpenFromWindowsMenu(0);  // Market Maker
    DesktopWindow level2;
    ASSERT_TRUE(WaitNewWindow(before, level2)) << "the Windows menu opened no Level 2 window";
    m_run.Move(level2, 420, 40);
    EXPECT_TRUE(m_run.EnterText(level2, 40, 12, "msft", [&] { return Subscriptions("MSFT") > 0; }))
        << "the Level 2 window took no symbol after the sheet";
    EXPECT_TRUE(m_run.ProgramRunning());
}

}  // namespace
