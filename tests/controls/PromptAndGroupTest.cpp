// Prompt dialog, input box and the group control.

#include "ControlsTestSupport.h"
#include "controls/CGroupControl.h"
#include "controls/CPromptDlg.h"

#include <gtest/gtest.h>

namespace {

// Checks the prompt dialog and the group control on real windows. The prompt is set up before
// Create and its OK button must follow the text, with messages pumped between a change and the
// check. The group control decides by position which sibling windows belong to it, then moves,
// disables and shows them together.
TEST(PromptDlg, OkFollowsTheTextAndTheDialogSitsOverItsParent)
{
    EnsureUiApplication();
    CWnd parent;
    parent.CreateEx(0, "Stock Sorter", WS_OVERLAPPED | WS_VISIBLE, RECT{100, 100, 500, 300}, nullptr, 0);
    CPromptDlg dlg(&parent);
    dlg.m_strCaption = "Enter Symbol to be added";
    dlg.m_bUpperCase = 1;
    dlg.SetMaxLength(19);
    ASSERT_TRUE(dlg.Create(IDD_PROMPT, &parent));
    EXPECT_EQ(dlg.GetWindowText(), "Enter Symbol to be added");
    EXPECT_FALSE(dlg.m_btnOK.IsWindowEnabled());
    dlg.m_edit.SetWindowText("m");
    Pump();
    EXPECT_TRUE(dlg.m_btnOK.IsWindowEnabled());
    dlg.m_edit.SetWindowText("");
    Pump();
    EXPECT_FALSE(dlg.m_btnOK.IsWindowEnabled());
    EXPECT_EQ(dlg.m_edit.GetLimitText(), 19);
    EXPECT_TRUE(dlg.m_edit.GetStyle() & ES_UPPERCASE);
    RECT p, own;
    parent.GetWindowRect(&p);
    dlg.GetWindowRect(&own);
    EXPECT_EQ(own.top, p.top);
    // Centred across the parent within 3 pixels, with the top edges level.
    EXPECT_NEAR(own.left + own.Width() / 2, p.left + p.Width() / 2, 3);
    dlg.DestroyWindow();
}

TEST(GroupControl, MembersAreTheWindowsWhollyInsideAndFollowTheGroup)
{
    Host host(600, RECT{10, 10, 110, 60});
    // Removes the child that Host made with id 600, so that the group can take that id.
    host.placeholder.reset();
    CGroupControl group;
    ASSERT_TRUE(group.Create("", WS_CHILD | WS_VISIBLE, RECT{10, 10, 110, 60}, &host.parent, 600));
    CWnd inside, onEdge, partly;
    inside.Create("", WS_CHILD | WS_VISIBLE, RECT{20, 20, 40, 30}, &host.parent, 601);
    onEdge.Create("", WS_CHILD | WS_VISIBLE, RECT{90, 40, 110, 60}, &host.parent, 602);  // corner on the edge
    // Its right edge, 130, passes the group's 110, so overlapping is not enough to belong.
    partly.Create("", WS_CHILD | WS_VISIBLE, RECT{100, 20, 130, 30}, &host.parent, 603);
    EXPECT_TRUE(group.IsInGroup(&inside));
    EXPECT_FALSE(group.IsInGroup(&onEdge));
    EXPECT_FALSE(group.IsInGroup(&partly));

    // The arguments are the group's new top left corner, not a distance: (10, 10) becomes (5, 13),
    // so the member at (20, 20) goes to (15, 23).
    group.MoveGroup(5, 13);  // by (-5, 3)
    RECT r;
    inside.GetWindowRect(&r);
    // GetWindowRect gives screen coordinates, while the expected rectangles are relative to the
    // parent.
    host.parent.ScreenToClient(&r);
    EXPECT_EQ(r, (RECT{15, 23, 35, 33}));
    partly.GetWindowRect(&r);
    host.parent.ScreenToClient(&r);
    EXPECT_EQ(r, (RECT{100, 20, 130, 30}));

    group.EnableGroup(FALSE);
    EXPECT_FALSE(inside.IsWindowEnabled());
    EXPECT_TRUE(partly.IsWindowEnabled());
    inside.ShowWindow(SW_HIDE);
    group.ShowWindow(SW_HIDE);
    // Lets the hiding be handled before the group is shown again.
    Pump();
    group.ShowWindow(SW_SHOW);
    Pump();
    EXPECT_TRUE(inside.IsWindowVisible());  // shown with the group, though hidden on its own before
}

}  // namespace
