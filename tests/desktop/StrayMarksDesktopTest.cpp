// Marks that stood on their own on the screen, read from the real display's pixels: the Trader Keys
// page's key code ("..." after Add New Key) with no box around it under Duration, and the Instant
// Messenger's size grip drawn as a black block under its edit.

#include "tests/desktop/DesktopFixture.h"
#include "tests/desktop/DesktopSettingsSheet.h"

#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

class StrayMarksDesktopTest : public DesktopFixture {
protected:
    std::vector<unsigned> Look(const DesktopWindow& w) { return m_run.Pixels(w.x, w.y, w.width, w.height); }

    // The wheel turned one notch down where the pointer is (the sheet's tab row shows the next page by it).
    void WheelDown()
    {
        Display* display = XOpenDisplay(m_run.DisplayName().c_str());
        ASSERT_NE(display, nullptr);
        XTestFakeButtonEvent(display, 5, True, CurrentTime);
        XTestFakeButtonEvent(display, 5, False, CurrentTime);
        XFlush(display);
        XCloseDisplay(display);
    }

    static bool Dark(unsigned rgb) { return ((rgb >> 16) & 0xff) < 64 && ((rgb >> 8) & 0xff) < 64 && (rgb & 0xff) < 64; }
};

TEST_F(StrayMarksDesktopTest, TheKeyCodeAfterAddNewKeyStandsInsideItsFramedBox)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow sheet;
    ASSERT_TRUE(desktopsteps::OpenSettingsSheet(m_run, m_main, sheet)) << "the settings sheet did not open";
    // The "Trader Keys" page is five pages on from the first: a notch of the wheel over the tab row each.
    m_run.MovePointer(sheet.x + DluX(7) + 20, sheet.y + DluY(7) + 6);
    m_run.WaitSettled(500, 10000);
    for (int page = 1; page <= 5; ++page) {
        const std::vector<unsigned> before = Look(sheet);
        ASSERT_NO_FATAL_FAILURE(WheelDown());
        ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Look(sheet) != before; }, 10000))
            << "the wheel on the tab row did not show page " << page;
    }
    m_run.WaitSettled(500, 10000);
    // The page lies below the tab row. "Add New Key" is at 1,137 (50 x 14 units); the key code box at
    // 2,122 (259 x 12 units) shows "..." for a key with no destination yet.
    const int pageX = sheet.x + DluX(7), pageY = sheet.y + DluY(7) + DluY(14) + 2;
    m_run.Click(pageX + DluX(1 + 25), pageY + DluY(137 + 7));
    m_run.WaitSettled(500, 10000);

    // Rows around the box, across the page from the labels' column to the right edge of the box.
    const int left = pageX + DluX(3), width = DluX(250);
    const int top = pageY + DluY(122) - 8, height = DluY(12) + 16;
    std::vector<unsigned> area;
    std::vector<int> frameRows, inkRows;
    const bool framed = CDesktopRun::WaitUntil([&] {
        area = m_run.Pixels(left, top, width, height);
        frameRows.clear();
        inkRows.clear();
        for (int y = 0; y < height && area.size() == static_cast<size_t>(width * height); ++y) {
            int dark = 0, darkAtLeft = 0;
            for (int x = 0; x < width; ++x)
                if (Dark(area[static_cast<size_t>(y * width + x)])) {
                    ++dark;
                    darkAtLeft += x < DluX(20);
                }
            if (dark * 10 >= width * 9)
                frameRows.push_back(y);
            else if (darkAtLeft > 0)
                inkRows.push_back(y);
        }
        return frameRows.size() >= 2 && !inkRows.empty();
    }, 10000);
    if (!framed)
        m_run.SaveScreen("key-code-box");
    ASSERT_TRUE(framed) << "no framed box around the key code under Duration: " << frameRows.size()
                        << " frame lines, " << inkRows.size() << " rows of its text";
    EXPECT_GT(inkRows.front(), frameRows.front()) << "the key code shows above its box";
    EXPECT_LT(inkRows.back(), frameRows.back()) << "the key code shows below its box";
    EXPECT_TRUE(m_run.CloseProgram());
}

TEST_F(StrayMarksDesktopTest, TheInstantMessengerSizeGripIsNoDarkBlockUnderTheEdit)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    // With the demo market's entitlements the Windows menu offers Chart and NYSE OpenBook as well.
    OpenFromWindowsMenu(37);
    DesktopWindow w;
    ASSERT_TRUE(m_run.WaitWindow("Instant Messenger", w)) << "the Windows menu opened no Instant Messenger";
    m_run.WaitSettled(500, 10000);
    m_run.Geometry(w);
    m_run.WaitPainted(w);
    // The grip is the client area's bottom-right corner, 12 pixels square: raised ridges on the face.
    constexpr int kGrip = 12;
    std::vector<unsigned> grip;
    size_t dark = 0;
    CDesktopRun::WaitUntil([&] {
        grip = m_run.Pixels(w.x + w.width - kGrip, w.y + w.height - kGrip, kGrip, kGrip);
        dark = 0;
        for (unsigned rgb : grip)
            dark += Dark(rgb);
        return !grip.empty() && dark == 0;
    }, 5000);
    ASSERT_EQ(grip.size(), static_cast<size_t>(kGrip * kGrip)) << "the corner could not be read";
    if (dark)
        m_run.SaveScreen("size-grip");
    EXPECT_EQ(dark, 0u) << "the size grip's corner shows dark pixels";
    EXPECT_TRUE(m_run.CloseProgram());
}

}  // namespace
