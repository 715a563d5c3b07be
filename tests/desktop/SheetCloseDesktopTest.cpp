// The settings sheet closed with the keyboard in a field of its "Trader Keys" page, by real input: opened
// from the main window, the page shown, a click into its Name field, then Cancel, OK, Escape or the close
// box. The program goes on and answers after each.

#include "tests/desktop/DesktopFixture.h"
#include "tests/desktop/DesktopSettingsSheet.h"

#include <functional>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

class SheetCloseDesktopTest : public DesktopFixture {
protected:
    std::vector<unsigned> Look(const DesktopWindow& w) { return m_run.Pixels(w.x, w.y, w.width, w.height); }

    // The wheel turned one notch down where the pointer is (the tab row shows the next page by it).
    void WheelDown()
    {
        Display* display = XOpenDisplay(m_run.DisplayName().c_str());
        ASSERT_NE(display, nullptr);
        XTestFakeButtonEvent(display, 5, True, CurrentTime);
        XTestFakeButtonEvent(display, 5, False, CurrentTime);
        XFlush(display);
        XCloseDisplay(display);
    }

    // Settings opened from the main window with the "Trader Keys" page shown (five pages on from the first,
    // the tab row's wheel turned a notch for each, each notch seen to change the page) and the keyboard put
    // into its Name field by a click: the text typed there is read back from it.
    void OpenOnTraderKeysName(DesktopWindow& sheet)
    {
        ASSERT_TRUE(desktopsteps::OpenSettingsSheet(m_run, m_main, sheet)) << "the settings sheet did not open";
        m_run.MovePointer(sheet.x + DluX(7) + 20, sheet.y + DluY(7) + 6);
        m_run.WaitSettled(500, 10000);
        for (int page = 1; page <= 5; ++page) {
            const std::vector<unsigned> before = Look(sheet);
            ASSERT_NO_FATAL_FAILURE(WheelDown());
            ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Look(sheet) != before; }, 10000))
                << "the wheel on the tab row did not show page " << page;
        }
        m_run.WaitSettled(500, 10000);
        // The page lies below the tab row; its Name field is at 39,15 and 148 x 12 dialog units.
        const int pageTop = DluY(7) + DluY(14) + 2;
        m_run.Click(sheet.x + DluX(7) + DluX(39 + 40), sheet.y + pageTop + DluY(15 + 6));
        m_run.WaitSettled(500, 10000);
        m_run.Type("Zq7");
        ASSERT_EQ(CopiedText(), "Zq7") << "the click did not put the keyboard into the Name field";
    }
};

TEST_F(SheetCloseDesktopTest, TraderKeysPageClosedWithTheKeyboardInItsField)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    struct WAY {
        const char* name;
        std::function<void(const DesktopWindow& sheet)> close;
    };
    // The sheet's buttons lie along its bottom, from the right: Apply, Cancel, OK (50 x 14 units, 4 apart).
    const auto button = [this](const DesktopWindow& sheet, int fromRight) {
        m_run.Click(sheet.x + sheet.width - DluX(7 + 25 + fromRight * 54), sheet.y + sheet.height - DluY(7 + 7));
    };
    const WAY ways[] = {
        {"Cancel", [&](const DesktopWindow& sheet) { button(sheet, 1); }},
        {"OK", [&](const DesktopWindow& sheet) { button(sheet, 2); }},
        // The field takes the first Escape (the keyboard goes to the page's list), the list the second.
        {"Escape", [&](const DesktopWindow& sheet) {
             for (int i = 0; i < 3 && Shown().count(sheet.id); ++i) {
                 m_run.Keys("Escape");
                 CDesktopRun::WaitUntil([&] { return !Shown().count(sheet.id); }, 3000);
             }
         }},
        {"close box", [&](const DesktopWindow& sheet) { m_run.CloseWindow(sheet); }},
    };
    for (const WAY& way : ways) {
        SCOPED_TRACE(way.name);
        DesktopWindow sheet;
        ASSERT_NO_FATAL_FAILURE(OpenOnTraderKeysName(sheet));
        way.close(sheet);
        EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return !m_run.ProgramRunning() || !Shown().count(sheet.id); }, 15000))
            << "the sheet stayed";
        ASSERT_TRUE(m_run.ProgramRunning()) << "the program ended; output: " << m_run.ProgramOutput();
    }
    // It answers still: the sheet opens again and goes.
    DesktopWindow sheet;
    ASSERT_TRUE(desktopsteps::OpenSettingsSheet(m_run, m_main, sheet)) << "the program no longer answers";
    m_run.CloseWindow(sheet);
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return !Shown().count(sheet.id); }, 15000));
    EXPECT_TRUE(m_run.CloseProgram());
}

}  // namespace
