// The section separator: collapsing hides the section's controls and moves the rest up; expanding
// puts everything back; a shown dialog is rearranged in one step, with no event loop run inside; the
// caption.

#include "ControlsTestSupport.h"
#include "controls/CSectionSeparator.h"
#include "platform/ui/CStatic.h"
#include "platform/ui/UiThread.h"

#include <gtest/gtest.h>

namespace {

struct Dialog {
    CWnd dlg;
    CStatic caption;
    CWnd inSection, crossing, end, below;
    CSectionSeparator separator;
    explicit Dialog(bool visible)
    {
        EnsureUiApplication();
        dlg.CreateEx(0, "Price Alerts", WS_OVERLAPPED | (visible ? WS_VISIBLE : 0), RECT{0, 0, 200, 200}, nullptr, 0);
        caption.Create("Attached order", WS_CHILD | WS_VISIBLE, RECT{5, 10, 150, 24}, &dlg, 700);
        inSection.Create("", WS_CHILD | WS_VISIBLE, RECT{10, 30, 80, 50}, &dlg, 701);
        crossing.Create("", WS_CHILD | WS_VISIBLE, RECT{90, 40, 140, 95}, &dlg, 704);  // ends below the end
        end.Create("", WS_CHILD | WS_VISIBLE, RECT{10, 80, 80, 100}, &dlg, 702);
        below.Create("", WS_CHILD | WS_VISIBLE, RECT{10, 120, 80, 140}, &dlg, 703);
        separator.Attach(700, &dlg);
    }
    RECT At(CWnd& w)
    {
        RECT r;
        w.GetWindowRect(&r);
        dlg.ScreenToClient(&r);
        return r;
    }
};

TEST(SectionSeparator, CollapseAndExpand)
{
    Dialog d(false);
    d.separator.SetEndControlID(702).SetAnimationTime(0.25f);
    EXPECT_EQ(d.separator.GetCaption(), "Attached order");
    EXPECT_EQ(d.caption.GetWindowText(), "");
    EXPECT_EQ(d.separator.SectionHeight(), 80 - 24 - 5);
    RECT client0;
    d.dlg.GetWindowRect(&client0);

    d.separator.Collapse();
    EXPECT_TRUE(d.separator.IsCollapsed());
    EXPECT_FALSE(d.inSection.IsWindowVisible());
    EXPECT_EQ(d.At(d.inSection).top, 10);
    EXPECT_EQ(d.At(d.end).top, 80 - 51);
    EXPECT_EQ(d.At(d.below).top, 120 - 51);
    EXPECT_EQ(d.At(d.crossing).top, 40 - 51);  // starts inside, ends below: moved, not hidden
    RECT client1;
    d.dlg.GetWindowRect(&client1);
    // (Within the pixel a hidden top-level window's frame estimate may add.)
    EXPECT_NEAR(client1.Height(), client0.Height() - 51, 1);

    d.separator.Collapse();  // already collapsed: nothing
    EXPECT_EQ(d.At(d.below).top, 120 - 51);

    d.separator.Expand();
    EXPECT_FALSE(d.separator.IsCollapsed());
    EXPECT_EQ(d.At(d.inSection).top, 30);
    EXPECT_EQ(d.At(d.below).top, 120);
    EXPECT_EQ(d.At(d.crossing).top, 40);
}

TEST(SectionSeparator, AShownDialogIsRearrangedInOneStepWithoutRunningTheEventLoop)
{
    Dialog d(true);
    d.separator.SetEndControlID(702).SetAnimationTime(0.25f);
    // Work waiting for the interface thread (a notice that would expand the section again) stays
    // queued until the move is over: it never runs inside it.
    int ran = 0;
    UiThread::Post([&] {
        ++ran;
        d.separator.Expand();
    });
    d.separator.Collapse();
    EXPECT_EQ(ran, 0);
    EXPECT_TRUE(d.separator.IsCollapsed());
    EXPECT_EQ(d.At(d.below).top, 120 - 51);
    EXPECT_TRUE(UiThread::PumpUntil([&] { return ran == 1; }, 10000));
    EXPECT_FALSE(d.separator.IsCollapsed());
    EXPECT_EQ(d.At(d.below).top, 120);
    EXPECT_EQ(d.At(d.inSection).top, 30);

    Dialog none(false);
    none.separator.SetEndControlID(9999);  // no such control: the section reaches the client bottom
    RECT client;
    none.dlg.GetClientRect(&client);
    EXPECT_EQ(none.separator.SectionHeight(), client.bottom - 24 - 5);
}

}  // namespace
