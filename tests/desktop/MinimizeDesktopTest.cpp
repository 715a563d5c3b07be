// Minimize and restore under the window manager, by the title bar's button and the manager's window list:
// a Level 2 window takes its click sheet with it and brings it back; the main window hides every tool
// window (the Level 2 window's sheet included) and shows them again, as the tray icon's road does.

#include "tests/desktop/DesktopFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class MinimizeDesktopTest : public DesktopManagerFixture {
protected:
    void SetUpServer() override
    {
        m_run.AddProfileLines({"[Market]Show Click Entry on MM start=1", "[Window settings\\Window 01]Window ID=129",
                               "[Window settings\\Window 01]Window's symbol=IBM"});
    }
    bool Shows(const DesktopWindow& w)
    {
        DesktopWindow now = w;
        return m_run.Geometry(now);
    }
};

TEST_F(MinimizeDesktopTest, ALevel2WindowAndTheMainWindowMinimizeAndRestoreWithWhatTheyOwnAndShow)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow level2, sheet;
    ASSERT_TRUE(m_run.WaitWindow("IBM - ", level2, true)) << "the stored Level 2 window did not load IBM";
    ASSERT_TRUE(m_run.WaitWindow("Click", sheet)) << "the click sheet did not open with the Level 2 window";
    m_run.WaitSettled();

    // The Level 2 window by its own title bar: the sheet goes with it, and comes back above it.
    m_run.MinimizeByTitleBar(level2);
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.Iconic(level2) && !Shows(level2); }))
        << "the Level 2 window did not minimize";
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return !Shows(sheet); }))
        << "the click sheet stayed on the screen without its Level 2 window";
    m_run.Restore(level2);
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return Shows(level2) && Shows(sheet); }))
        << "the Level 2 window or its sheet did not come back";
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.LiesAbove(sheet, level2); }))
        << "the click sheet came back under its Level 2 window";

    // The main window by its title bar: every tool window goes, and comes back at its restore.
    m_run.MinimizeByTitleBar(m_main);
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return !Shows(m_main); })) << "the main window did not minimize";
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return !Shows(level2) && !Shows(sheet); }))
        << "the main window's minimize left its tool windows on the screen (Level 2 " << Shows(level2) << ", sheet "
        << Shows(sheet) << ")";
    m_run.Restore(m_main);
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return Shows(m_main) && Shows(level2) && Shows(sheet); }))
        << "the main window's restore did not bring back its tool windows (Level 2 " << Shows(level2) << ", sheet "
        << Shows(sheet) << ")";
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.LiesAbove(sheet, level2); }))
        << "after the main window's restore the click sheet lies under its Level 2 window";
}

}  // namespace
