// The check combo box: checks, enabled entries, colours, the joined text and the open list's
// clicks and Space.

#include "ControlsTestSupport.h"
#include "controls/CChkComboBox.h"
#include "controls/CChkComboList.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/SysColors.h"

#include <gtest/gtest.h>

namespace {

TEST(CheckCombo, ChecksColoursAndTheJoinedText)
{
    CChkComboBox combo;
    for (const char* text : {"A", "B", "C"})
        combo.AddString(text);
    EXPECT_EQ(combo.GetCheckedText(), "");
    for (int i = 0; i < 3; ++i)
        combo.SetCheck(i, 1);
    EXPECT_EQ(combo.GetCheckedText(), "A, B, C");
    combo.SetCheck(2, 0);
    char buffer[3];
    EXPECT_EQ(combo.GetCheckedText(buffer, 3), 4);  // "A, B" is four characters
    EXPECT_STREQ(buffer, "A,");
    EXPECT_EQ(combo.GetCheckedText(nullptr, 3), 0);

    combo.SetItemColor(1, RGB(255, 0, 0));
    combo.SetCheck(1, 1);
    EXPECT_EQ(combo.GetItemColor(1), RGB(255, 0, 0));  // checking keeps the colour
    combo.SetCheck(1, 0);
    EXPECT_EQ(combo.GetItemColor(1), GetSysColor(COLOR_WINDOWTEXT));  // unchecking resets it
    combo.SetCheck(1, 1);
    EXPECT_EQ(combo.GetItemColor(1), GetSysColor(COLOR_WINDOWTEXT));

    combo.SetItemEnabled(0, FALSE);
    EXPECT_EQ(combo.SetCheck(0, 0), 0);  // a disabled entry does not change
    EXPECT_EQ(combo.GetCheck(0), 0);     // and reads unchecked
    combo.SetItemEnabled(0, TRUE);
    EXPECT_EQ(combo.GetCheck(0), 1);
    EXPECT_FALSE(combo.IsItemEnabled(7));
    EXPECT_EQ(combo.FindStringExact("b"), -1);
    EXPECT_EQ(combo.FindStringExact("B"), 1);
}

TEST(CheckCombo, OpenListClicksNotifyAndSpaceToggles)
{
    Host host(900, RECT{10, 10, 150, 30}, RECT{0, 0, 300, 200}, CBN_SELCHANGE);
    NotifiedParent& chart = host.parent;
    CChkComboBox combo;
    ASSERT_TRUE(combo.Attach(900, &chart));
    combo.AddString("Volume");
    combo.AddString("MACD");
    combo.SetItemEnabled(1, FALSE);
    combo.ShowDropDown(TRUE);
    CChkComboList* list = combo.GetDroppedList();
    ASSERT_NE(list, nullptr);

    list->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(20, 2));  // a click notifies, the check stays
    EXPECT_EQ(chart.notifications, 1);
    EXPECT_EQ(combo.GetCheck(0), 0);
    EXPECT_EQ(combo.GetCurSel(), 0);
    EXPECT_NE(combo.GetDroppedList(), nullptr);  // the list stays open

    list->SendMessage(WM_KEYDOWN, VK_SPACE, 0);  // Space toggles
    EXPECT_EQ(combo.GetCheck(0), 1);
    EXPECT_EQ(combo.GetWindowText(), "Volume");
    list->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    list->SendMessage(WM_KEYDOWN, VK_SPACE, 0);  // on a disabled entry: notified, unchanged
    EXPECT_EQ(chart.notifications, 3);
    EXPECT_EQ(combo.GetCheck(1), 0);
    list->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(combo.GetDroppedList(), nullptr);
}

}  // namespace

// The list closes when the keyboard goes elsewhere (a dialog that a choice opens, a click on another
// window): it never stays open over the window.
TEST(CheckCombo, OpenListClosesWhenTheKeyboardLeavesIt)
{
    Host host(901, RECT{10, 10, 150, 30}, RECT{0, 0, 300, 200}, CBN_SELCHANGE);
    CChkComboBox combo;
    ASSERT_TRUE(combo.Attach(901, &host.parent));
    combo.AddString("Volume");
    combo.ShowDropDown(TRUE);
    CChkComboList* list = combo.GetDroppedList();
    ASSERT_NE(list, nullptr);
    list->SendMessage(WM_KILLFOCUS, reinterpret_cast<WPARAM>(host.parent.GetSafeHwnd()), 0);
    EXPECT_FALSE(list->IsWindowVisible()) << "the list is still shown";
    EXPECT_TRUE(UiThread::PumpUntil([&] { return combo.GetDroppedList() == nullptr; }, 5000));
}
