// The maximize key (command 625) of the prints and ECN executions windows: the first press gives the
// window the work area's height at its own left edge and width, the second gives it back its size
// where its settings keep it, even when the stretched window was moved in between. The windows are made
// from stand-ins for their facets (no session).

#include <gtest/gtest.h>

#include "hotkeys/CommandType.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/UiThread.h"
#include "tests/windows/level2/TemplateFiles.h"
#include "tests/windows/quotes/QuoteWindowStandIns.h"
#include "windows/common/WindowTypes.h"
#include "windows/quotes/CEcnExecutionsDlg.h"
#include "windows/quotes/CPrintsDlg.h"

namespace quotestest {
namespace {

// The program shows its main window before any tool window; until a first window has been shown, the
// desktop's frame sizes are unknown and a window placed before showing takes its stored rectangle as its
// inside. A window shown and gone first stands for the main window, whatever ran before the test.
void ShowAFirstWindow()
{
    static bool shown = false;
    if (shown)
        return;
    shown = true;
    CDialog first(WT_ECN_EXECUTIONS);
    if (first.Create(WT_ECN_EXECUTIONS)) {
        first.ShowWindow(SW_SHOWNORMAL);
        UiThread::Pump();
        first.DestroyWindow();
    }
}

class FullHeightKeyTest : public ::testing::TestWithParam<uint32_t> {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        for (const char* name : {"292-prints.dlg", "142-ecn-executions.dlg"})
            ASSERT_TRUE(windowstest::LoadTemplateFile(name));
        ShowAFirstWindow();
    }
    void TearDown() override
    {
        if (m_window && CBaseDlg::IsLiveObject(m_window))
            m_window->DestroyWindow();  // frees it
        UiThread::Pump();
    }

    CBaseDlg* OpenWindow()
    {
        WINDOW_SETTINGS s;
        s.windowId = GetParam();
        s.windowRect = RECT{30, 40, 330, 240};
        SetField(s.symbol, "IBM");
        CBaseDlg* window = nullptr;
        if (GetParam() == WT_PRINTS)
            window = new CPrintsDlg(m_facets.Facets(), s);
        else
            window = new CEcnExecutionsDlg(m_facets.Facets(), s);
        if (!window->Create(GetParam())) {
            delete window;
            return nullptr;
        }
        window->ShowWindow(SW_SHOWNORMAL);
        m_window = window;
        return window;
    }
    // The command bound alone to a key of the profile's key map, and that key pressed in the window.
    int PressCommand(CBaseDlg* window, int command)
    {
        CKeyMap& keys = m_facets.profile.layout.keyMap;
        const std::uint16_t code = static_cast<std::uint16_t>(0x40 + command % 40);
        keys.RemoveAll();
        keys.AddKey(command, code);
        return window->OnKey(0, static_cast<UINT>(code) << 16, 0);
    }
    static RECT Frame(CBaseDlg* window)
    {
        RECT r{};
        window->CWnd::GetWindowRect(&r);
        return r;
    }

    CQuoteWindowFacets m_facets;
    CBaseDlg* m_window = nullptr;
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
