// The maximize key (command 625) of the prints and ECN executions windows: the first press gives the
// window the work area's height at its own left edge and width, the second gives it back its size
// where its settings keep it.

#include "QuotesFixture.h"

#include "platform/ui/SysColors.h"
#include "settings/ProfileSettings.h"

namespace quotestest {
namespace {

class FullHeightKeyTest : public QuotesSession, public ::testing::WithParamInterface<uint32_t> {
protected:
    int PressCommand(CBaseDlg* window, int command)
    {
        CKeyMap& keys = m_client->GetSettings()->layout.keyMap;
        const std::uint16_t code = static_cast<std::uint16_t>(0x40 + command % 40);
        keys.RemoveAll();
        keys.AddKey(command, code);
        return window->OnKey(0, static_cast<UINT>(code) << 16, 0);
    }
};

TEST_P(FullHeightKeyTest, StretchesToTheWorkAreaAndComesBack)
{
    ASSERT_TRUE(ConnectAndLogIn());
    CBaseDlg* w = Open<CBaseDlg>(GetParam(), "IBM", RECT{30, 40, 330, 240});
    ASSERT_NE(w, nullptr);
    RECT before{};
    w->CWnd::GetWindowRect(&before);

    EXPECT_EQ(PressCommand(w, 625), 1);
    RECT full{};
    w->CWnd::GetWindowRect(&full);
    const RECT work = GetWorkArea();
    EXPECT_EQ(full.left, before.left);
    EXPECT_EQ(full.right - full.left, before.right - before.left);
    EXPECT_EQ(full.top, 0);
    EXPECT_EQ(full.bottom - full.top, work.bottom - work.top);

    EXPECT_EQ(PressCommand(w, 625), 1);
    RECT after{};
    w->CWnd::GetWindowRect(&after);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    EXPECT_NE(after.top, 0);

    // Another command is not the window's.
    EXPECT_EQ(PressCommand(w, 624), 0);
}

// Prints (292) and ECN executions (142).
INSTANTIATE_TEST_SUITE_P(Windows, FullHeightKeyTest, ::testing::Values(292u, 142u));

}  // namespace
}  // namespace quotestest
