// The progress window: caption, percentage, the three ways to cancel, and a pump that never nests.

#include "platform/ui/CButton.h"
#include "platform/ui/CProgressWnd.h"
#include "platform/ui/UiThread.h"

#include "platform/core/VirtualKeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives a real progress window through its public calls and checks what a caller can observe:
// caption, position, percentage text and the cancel flag. PeekAndPump ties the tests together: it
// dispatches waiting work and returns false once a cancel has been raised. The fixture readies the
// UI application before each test body, since windows are built there.
class ProgressWndTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureUiApplication(); }
};

TEST_F(ProgressWndTest, CaptionAndPercentage)
{
    CProgressWnd named(nullptr, "Step 4 of 5 - Readme.txt - Progress");
    EXPECT_EQ(named.GetWindowText(), "Step 4 of 5 - Readme.txt - Progress");
    EXPECT_TRUE(named.IsWindowVisible());
    // An empty caption falls back to "Progress".
    CProgressWnd plain(nullptr, "");
    EXPECT_EQ(plain.GetWindowText(), "Progress");

    struct Step {
        std::function<void(CProgressWnd&)> apply;
        int pos;
        const char* percent;
    };
    // The rows run in order on one window, so each starts from the position the last one left: 0,
    // then 1 of 50 is 2%, 1 + 19 = 20 is 40%, and 20 + 30 = 50 is 100%. Widening the range to 600
    // keeps position 50, and 8.33% shows as "8%".
    const Step steps[] = {
        {[](CProgressWnd& w) { w.SetRange(0, 50); }, 0, "0%"},
        {[](CProgressWnd& w) { w.StepIt(); }, 1, "2%"},
        {[](CProgressWnd& w) { w.OffsetPos(19); }, 20, "40%"},
        {[](CProgressWnd& w) { w.SetStep(30); w.StepIt(); }, 50, "100%"},
        {[](CProgressWnd& w) { w.SetRange(0, 600); }, 50, "8%"},
        {[](CProgressWnd& w) { w.SetPos(600); }, 600, "100%"},
        {[](CProgressWnd& w) { w.SetText("Corvantis Pro.exe"); w.Clear(); }, 0, "0%"},
    };
    for (const Step& s : steps) {
        s.apply(named);
        EXPECT_EQ(named.GetPos(), s.pos);
        EXPECT_EQ(named.GetDlgItemText(static_cast<int>(CProgressWnd::kPercentId)), s.percent);
    }
    EXPECT_EQ(named.GetDlgItemText(static_cast<int>(CProgressWnd::kTextId)), "");
}

TEST_F(ProgressWndTest, CancelButtonEscapeAndCloseBoxRaiseTheFlagOnly)
{
    const std::function<void(CProgressWnd&)> ways[] = {
        [](CProgressWnd& w) { dynamic_cast<CButton*>(w.GetDlgItem(IDCANCEL))->Click(); },
        [](CProgressWnd& w) { w.GetDlgItem(IDCANCEL)->DeliverKeyStroke(MakeKeyStroke(VK_ESCAPE)); },
        [](CProgressWnd& w) { w.SendMessage(WM_CLOSE); },
    };
    for (const auto& cancel : ways) {
        // A new window for each way, so the flag starts lowered and no earlier cancel can satisfy
        // the checks.
        CProgressWnd wnd(nullptr, "Progress");
        EXPECT_TRUE(wnd.PeekAndPump());
        cancel(wnd);
        EXPECT_TRUE(wnd.Cancelled());
        EXPECT_FALSE(wnd.PeekAndPump());
        // The work's owner closes the window, not the button.
        EXPECT_TRUE(wnd.IsWindow());
        wnd.Clear();
        EXPECT_FALSE(wnd.Cancelled());
    }
}

TEST_F(ProgressWndTest, APumpStartedFromWorkItDispatchedRunsNothing)
{
    CProgressWnd progress(nullptr, "");
    std::vector<std::string> order;
    // The download's pump dispatches work that pumps again (as a second download would): the second
    // posted work waits for the outer pump instead of running inside the first.
    UiThread::Post([&] {
        order.push_back("first begins");
        // The nested call still returns true, because true means "not cancelled", not "work was
        // run".
        EXPECT_TRUE(progress.PeekAndPump());
        order.push_back("first ends");
    });
    UiThread::Post([&] { order.push_back("second"); });
    EXPECT_TRUE(progress.PeekAndPump());
    // Accepts the second work in either pump; waiting for all three entries also keeps the
    // captured locals alive until both lambdas have run.
    EXPECT_TRUE(UiThread::PumpUntil([&] { return order.size() == 3; }, 10000));
    EXPECT_EQ(order, (std::vector<std::string>{"first begins", "first ends", "second"}));
}

}  // namespace
