// Value boxes and thread-safe buttons: text from another thread, enabling by posted message, the
// in-place editor, and the check and enable requests of buttons.

#include "ControlsTestSupport.h"
#include "controls/CArrowBox.h"
#include "controls/CQuickButton.h"
#include "controls/CTextBox.h"
#include "controls/CTextBoxEdit.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/CBitmap.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Drives value boxes, their in-place editor and quick buttons through real windows. Requests may
// come from another thread; the object records them at once, and the window follows when its
// messages are pumped. Checks placed before Pump therefore see the request, and checks after it
// see the window. Threads are joined before the results are read.
TEST(TextBox, SetFromAnotherThreadRepaintsOnlyOnChange)
{
    Host host(200, RECT{0, 0, 80, 20});
    CTextBox box(1, 6);
    ASSERT_TRUE(box.Init(200, &host.parent));
    std::thread network([&] {
        for (int i = 0; i < 100; ++i)
            box.SetText(i < 50 ? "12.50" : "12.51");
    });
    network.join();
    Pump();
    EXPECT_EQ(box.GetText(), "12.51");
    // Of the 100 calls only the first and the one at i = 50 bring a new text, so two repaints are
    // expected.
    EXPECT_EQ(box.TextRepaints(), 2);
    box.SetText("12.51");
    EXPECT_EQ(box.TextRepaints(), 2);
    box.Clear();
    EXPECT_EQ(box.GetText(), "");
}

TEST(TextBox, EnablingGoesThroughTheWindowAndTheLatestRequestWins)
{
    CTextBox unattached(0, 6);
    EXPECT_FALSE(unattached.EnableBox(FALSE));  // no window: nothing changes
    EXPECT_TRUE(unattached.m_bEnabled);

    Host host(200, RECT{0, 0, 40, 20});
    CTextBox box(0, 6);
    ASSERT_TRUE(box.Init(200, &host.parent));
    // Blue differs from the disabled grey, so the pixel below shows which background was painted.
    box.m_crBack = RGB(0, 0, 255);
    EXPECT_TRUE(box.EnableBox(FALSE));   // previous request: enabled
    EXPECT_FALSE(box.EnableBox(TRUE));   // previous request: disabled
    Pump();
    // Both requests were made before Pump, and the window ends in the state of the later one.
    EXPECT_TRUE(box.IsWindowEnabled());
    box.EnableBox(FALSE);
    Pump();
    EXPECT_FALSE(box.IsWindowEnabled());
    CBitmap shot;
    ASSERT_TRUE(shot.CaptureWindow(&box));
    EXPECT_EQ(shot.GetPixel(2, 2), 0xe0e0e0u);  // the disabled background
}

TEST(TextBox, InPlaceEditorFirstCharacters)
{
    // A letter replaces the old text, backspace (8) removes its last character, and 1 and VK_LEFT
    // leave it whole. Of these four, only 1 leaves m_bExitOnArrows off.
    struct Case {
        UINT first;
        const char* shown;
    } cases[] = {{'A', "A"}, {8, "12.5"}, {1, "12.50"}, {VK_LEFT, "12.50"}};
    for (const Case& c : cases) {
        Host host(200, RECT{0, 0, 80, 20});
        CTextBox box(0, 6);
        ASSERT_TRUE(box.Init(200, &host.parent));
        box.SetText("12.50");
        RECT r{0, 0, 60, 20};
        ASSERT_TRUE(box.BeginEdit(&r, c.first));
        ASSERT_NE(box.m_pEdit, nullptr);
        Pump();
        EXPECT_EQ(box.m_pEdit->GetWindowText(), c.shown) << c.first;
        EXPECT_EQ(box.m_pEdit->m_bExitOnArrows, c.first != 1) << c.first;
    }
}

TEST(TextBox, EscapeRestoresTheTextAndEndsTheEdit)
{
    Host host(200, RECT{0, 0, 80, 20});
    CTextBox box(0, 6);
    ASSERT_TRUE(box.Init(200, &host.parent));
    box.SetText("100");
    RECT r{0, 0, 60, 20};
    box.BeginEdit(&r, '7');
    Pump();
    // Used only up to the Escape key: the editor closes itself, and after the next Pump the box no
    // longer holds it.
    CTextBoxEdit* edit = box.m_pEdit;
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetWindowText(), "7");
    MSG msg;
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_ESCAPE;
    EXPECT_TRUE(edit->PreTranslateMessage(&msg));
    Pump();
    // The editor closed itself; the box may open a new one.
    EXPECT_EQ(box.m_pEdit, nullptr);
    EXPECT_FALSE(box.m_bEditing);
}

TEST(ArrowBox, DrawsTheArrowInItsColour)
{
    Host host(200, RECT{0, 0, 9, 12});
    CArrowBox box;
    ASSERT_TRUE(box.Init(200, &host.parent));
    box.SetArrow(1);
    Pump();
    CBitmap shot;
    ASSERT_TRUE(shot.CaptureWindow(&box));
    // 9 wide: half 4, third 2; the up stem runs from x 3 to 6 below y 4.
    EXPECT_EQ(shot.GetPixel(4, 9), 0x008000u);
    // x 1 lies left of the stem and below the arrow's head, so the white background shows.
    EXPECT_EQ(shot.GetPixel(1, 9), 0xffffffu);
}

TEST(QuickButton, CheckAndEnableRequestsFromAnyThread)
{
    CQuickButton unattached;
    EXPECT_FALSE(unattached.EnableAsync(FALSE));
    EXPECT_TRUE(unattached.m_bEnabled);

    Host host(300, RECT{0, 0, 80, 20});
    // The host's own placeholder makes way for a checkbox with the same id, 300, so that the
    // button attaches to a control that can show a check.
    host.placeholder.reset();
    CButton placeholder;
    placeholder.Create("Routable", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, RECT{0, 0, 80, 20}, &host.parent, 300);
    CQuickButton button;
    ASSERT_TRUE(button.Init(300, &host.parent));
    std::thread network([&] {
        button.SetCheckAsync(1);
        button.EnableAsync(FALSE);
        button.EnableAsync(TRUE);
    });
    network.join();
    EXPECT_EQ(button.GetCheckState(), 1);  // before the control shows it
    Pump();
    EXPECT_EQ(button.GetCheck(), 1);
    // The thread asked for disabled and then enabled; the later request holds.
    EXPECT_TRUE(button.IsWindowEnabled());
    EXPECT_TRUE(button.EnableAsync(FALSE));
    Pump();
    EXPECT_FALSE(button.IsWindowEnabled());
}

}  // namespace
