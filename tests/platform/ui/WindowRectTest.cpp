// A window's outer rectangle put back as it was read keeps the window's inside, framed or not, shown or not
// yet shown: windows read their rectangle and place themselves again while they are still being made.

#include "platform/ui/CWnd.h"
#include "platform/ui/UiThread.h"

#include <gtest/gtest.h>

namespace {

SIZE ClientSize(const CWnd& wnd)
{
    RECT r{};
    wnd.GetClientRect(&r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

}  // namespace

TEST(WindowRectTest, ItsRectanglePutBackKeepsTheInsideShownOrNot)
{
    EnsureUiApplication();
    // The display's frame is learned from a framed window it has shown, as the program's main window is
    // shown before the others.
    CWnd first;
    ASSERT_TRUE(first.CreateEx(0, "first", WS_POPUP | WS_CAPTION, RECT{10, 10, 210, 110}, nullptr, 0));
    first.ShowWindow(SW_SHOWNOACTIVATE);
    UiThread::Pump();
    RECT outer{};
    first.GetWindowRect(&outer);
    const SIZE inside = ClientSize(first);
    first.DestroyWindow();
    if (outer.right - outer.left == inside.cx && outer.bottom - outer.top == inside.cy)
        GTEST_SKIP() << "this display puts no frame round a window";

    struct Case {
        const char* name;
        DWORD style;
    } const cases[] = {{"framed", WS_POPUP | WS_CAPTION | WS_SYSMENU},
                       {"framed, sizable", WS_POPUP | WS_CAPTION | WS_THICKFRAME},
                       {"frameless", WS_POPUP}};
    for (const Case& c : cases)
        for (const bool shown : {false, true}) {
            CWnd wnd;
            ASSERT_TRUE(wnd.CreateEx(0, "box", c.style, RECT{100, 100, 685, 276}, nullptr, 0));
            if (shown) {
                wnd.ShowWindow(SW_SHOWNOACTIVATE);
                UiThread::Pump();
            }
            const SIZE before = ClientSize(wnd);
            for (int i = 0; i < 3; ++i) {
                RECT r{};
                wnd.GetWindowRect(&r);
                wnd.MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
            }
            UiThread::Pump();
            const SIZE after = ClientSize(wnd);
            EXPECT_TRUE(after.cx == before.cx && after.cy == before.cy)
                << c.name << (shown ? ", shown" : ", not shown yet") << ": inside " << before.cx << "x" << before.cy
                << " became " << after.cx << "x" << after.cy;
            // Shown afterwards, it is framed round that inside.
            wnd.ShowWindow(SW_SHOWNOACTIVATE);
            UiThread::Pump();
            const SIZE framed = ClientSize(wnd);
            EXPECT_TRUE(framed.cx == before.cx && framed.cy == before.cy)
                << c.name << (shown ? ", shown" : ", not shown yet") << ": shown at " << framed.cx << "x" << framed.cy;
            wnd.DestroyWindow();
        }
}
