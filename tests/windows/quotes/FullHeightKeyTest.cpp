// The maximize key (command 625) of the prints and ECN executions windows: the first press gives the
// window the work area's height at its own left edge and width, the second gives it back its size
// where its settings keep it, even when the stretched window was moved in between.

#include "QuotesFixture.h"

#include "platform/ui/SysColors.h"

namespace quotestest {
namespace {

class FullHeightKeyTest : public QuotesSession, public ::testing::WithParamInterface<uint32_t> {
protected:
    CBaseDlg* OpenWindow()
    {
        if (!ConnectAndLogIn())
            return nullptr;
        return Open<CBaseDlg>(GetParam(), "IBM", RECT{30, 40, 330, 240});
    }
    static RECT Frame(CBaseDlg* window)
    {
        RECT r{};
        window->CWnd::GetWindowRect(&r);
        return r;
    }
};

TEST_P(FullHeightKeyTest, StretchesToTheWorkAreaAndComesBack)
{
    CBaseDlg* w = OpenWindow();
    ASSERT_NE(w, nullptr);
    const RECT before = Frame(w);

    EXPECT_EQ(PressCommand(w, CMD_MAXIMIZE_RESTORE_WINDOW), 1);
    const RECT full = Frame(w);
    const RECT work = GetWorkArea();
    EXPECT_EQ(full.left, before.left);
    EXPECT_EQ(full.right - full.left, before.right - before.left);
    EXPECT_EQ(full.top, 0);
    EXPECT_EQ(full.bottom - full.top, work.bottom - work.top);

    EXPECT_EQ(PressCommand(w, CMD_MAXIMIZE_RESTORE_WINDOW), 1);
    const RECT after = Frame(w);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    EXPECT_NE(after.top, 0);

    // Another command is not the window's.
    EXPECT_EQ(PressCommand(w, CMD_SWITCH_FOCUS_BETWEEN_MM_AND_OE), 0);

    // Stretched again and dragged sideways by the trader: the end of that move must not become the
    // rectangle the key restores.
    ASSERT_EQ(PressCommand(w, CMD_MAXIMIZE_RESTORE_WINDOW), 1);
    const RECT moved = Frame(w);
    w->MoveWindow(moved.left + 50, moved.top, moved.right - moved.left, moved.bottom - moved.top);
    w->OnExitSizeMove();
    ASSERT_EQ(PressCommand(w, CMD_MAXIMIZE_RESTORE_WINDOW), 1);
    const RECT back = Frame(w);
    EXPECT_EQ(back.bottom - back.top, before.bottom - before.top);
}

// Prints (292) and ECN executions (142).
INSTANTIATE_TEST_SUITE_P(Windows, FullHeightKeyTest, ::testing::Values(292u, 142u));

}  // namespace
}  // namespace quotestest
