// Desktop services: clipboard, single-instance lock, tray icon callbacks, registered messages and the
// choosers answered through the modal service.

#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/CSingleInstance.h"
#include "platform/ui/CTrayIcon.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/UiThread.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The text mixes tabs, CR LF pairs and a byte above 0x7F, so a round trip that re-encoded the byte
// or normalised the line ends would fail the comparison.
TEST(DesktopServices, ClipboardKeepsSingleByteText)
{
    EnsureUiApplication();
    const std::string text = "MSFT\t100\t25.10\r\nIBM \xBB 5\r\n";  // Latin-1 0xBB
    ASSERT_TRUE(SetClipboardText(text));
    EXPECT_EQ(GetClipboardText(), text);
}

TEST(DesktopServices, SecondCopyFindsTheLockUntilTheFirstEnds)
{
    const std::string folder = ::testing::TempDir();
    // Held by pointer so that its lifetime can end in the middle of the test, while the name and
    // folder stay the same for the later copies.
    auto first = std::make_unique<CSingleInstance>("Corvantis Test", folder);
    EXPECT_FALSE(first->AlreadyRunning());
    {
        // The inner scope ends this copy before the first one is released, so the third competes
        // with nobody.
        CSingleInstance second("Corvantis Test", folder);
        EXPECT_TRUE(second.AlreadyRunning());
    }
    first.reset();
    CSingleInstance third("Corvantis Test", folder);
    EXPECT_FALSE(third.AlreadyRunning());
}

class TrayOwner : public CWnd {
public:
    std::vector<std::pair<WPARAM, LPARAM>> calls;
    const CMessageMap* GetMessageMap() const override
    {
        // Built on CWnd's own map, so adding 4024 keeps the base entries. It is static because the
        // caller gets a pointer that must outlive this call.
        static const CMessageMap map = CMessageMap(CWnd::GetMessageMap()).On(4024, &TrayOwner::OnTray);
        return &map;
    }
    LRESULT OnTray(WPARAM wp, LPARAM lp)
    {
        calls.emplace_back(wp, lp);
        return 1;
    }
};

TEST(DesktopServices, TrayIconReportsMouseActionsThroughTheCallbackMessage)
{
    EnsureUiApplication();
    TrayOwner wnd;
    ASSERT_TRUE(wnd.CreateEx(0, "main", WS_OVERLAPPED, RECT{0, 0, 50, 50}, nullptr, 0));
    NOTIFYICONDATA nid;
    nid.hWnd = wnd.GetSafeHwnd();
    nid.uID = 128;
    nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    // Must equal the number mapped in TrayOwner, or OnTray does not run and no call is recorded.
    nid.uCallbackMessage = 4024;
    nid.szTip = "Corvantis Pro";
    Shell_NotifyIcon(NIM_ADD, &nid);  // FALSE without a notification area; the icon is kept anyway
    ASSERT_TRUE(CTrayIcon::Exists(wnd.GetSafeHwnd(), 128));
    EXPECT_EQ(CTrayIcon::TipOf(wnd.GetSafeHwnd(), 128), "Corvantis Pro");
    CTrayIcon::Click(wnd.GetSafeHwnd(), 128, WM_RBUTTONDOWN);
    // The calls are counted only after pumping, so a callback that waits in the queue is delivered
    // first.
    UiThread::Pump();
    ASSERT_EQ(wnd.calls.size(), 1u);
    EXPECT_EQ(wnd.calls[0], std::make_pair(WPARAM(128), LPARAM(WM_RBUTTONDOWN)));
    EXPECT_TRUE(Shell_NotifyIcon(NIM_DELETE, &nid));
    // The first delete removed the icon, so the same window and id now match nothing.
    EXPECT_FALSE(Shell_NotifyIcon(NIM_DELETE, &nid));
    EXPECT_FALSE(CTrayIcon::Exists(wnd.GetSafeHwnd(), 128));
}

TEST(DesktopServices, RegisteredMessagesAreStablePerName)
{
    const UINT taskbar = RegisterWindowMessage("TaskbarCreated");
    // Windows gives registered messages numbers from 0xC000 up, clear of the WM_USER and WM_APP
    // ranges.
    EXPECT_GE(taskbar, 0xC000u);
    EXPECT_EQ(RegisterWindowMessage("TaskbarCreated"), taskbar);
    EXPECT_NE(RegisterWindowMessage("Other"), taskbar);
}

TEST(DesktopServices, ChoosersAndShellGoThroughReplaceableServices)
{
    EnsureUiApplication();
    CScriptedAnswerer answers;
    ModalAnswer colour;
    colour.result = IDOK;
    colour.color = RGB(1, 2, 3);
    // Answers are used in the order pushed: the colour goes to the first chooser, the file to the
    // second, and the two after them find the script empty.
    answers.Push(colour);
    ModalAnswer file;
    file.result = IDOK;
    file.path = "/data/Baskets/tech.bsk";
    answers.Push(file);

    // Red is only the starting colour. It comes back in the recorded question below, while
    // GetColor gives the scripted RGB(1, 2, 3).
    CColorDialog cd(RGB(255, 0, 0), CC_FULLOPEN | CC_RGBINIT);
    EXPECT_EQ(cd.DoModal(), IDOK);
    EXPECT_EQ(cd.GetColor(), RGB(1, 2, 3));
    CFileDialog fd(TRUE, "bsk", "", OFN_FILEMUSTEXIST, "Baskets (*.bsk)|*.bsk||");
    EXPECT_EQ(fd.DoModal(), IDOK);
    EXPECT_EQ(fd.GetFileName(), "tech.bsk");
    EXPECT_EQ(fd.GetFileTitle(), "tech");
    EXPECT_EQ(fd.GetFileExt(), "bsk");
    LOGFONT lf{};
    lf.SetFaceName("Arial");
    CFontDialog font(&lf);
    EXPECT_EQ(font.DoModal(), IDCANCEL) << "script empty: cancelled";
    EXPECT_EQ(font.GetFaceName(), "Arial");
    EXPECT_EQ(BrowseForFolder(nullptr, "Basket folder"), "");
    const auto asked = answers.Asked();
    // Cancelled choosers are recorded too, hence four. The check is fatal because the lines below
    // index up to 3.
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0].color, RGB(255, 0, 0));
    EXPECT_EQ(asked[1].filter, "Baskets (*.bsk)|*.bsk||");
    EXPECT_EQ(asked[3].kind, ModalKind::Folder);

    std::vector<std::string> shell, sounds;
    SetShellHook([&](const std::string& verb, const std::string& f, const std::string& p) {
        shell.push_back(verb + " " + f + " " + p);
        // ShellExecute reports success with a value above 32, so 42 passes for a started program.
        return 42;
    });
    SetSoundListener([&](const std::string& s) { sounds.push_back(s); });
    EXPECT_GT(ShellExecute(nullptr, "open", "notepad.exe", "ReadMe.txt"), 32);
    PlaySound("alert.wav");
    Beep(750, 300);
    // Both callbacks hold references to this test's vectors, so they must be removed before the
    // vectors go out of scope.
    SetShellHook(nullptr);
    SetSoundListener(nullptr);
    EXPECT_EQ(shell, std::vector<std::string>{"open notepad.exe ReadMe.txt"});
    EXPECT_EQ(sounds, (std::vector<std::string>{"play alert.wav", "beep 750 300"}));
    // With the hook gone the call is really attempted, and 2 is the code for a file not found.
    EXPECT_EQ(ShellExecute(nullptr, "open", "/no/such/file.txt"), 2);
}

}  // namespace

TEST(DesktopServices, DirectoryPickerKeepsThePathUnlessAFolderWasChosen)
{
    EnsureUiApplication();
    CScriptedAnswerer answers;
    ModalAnswer chosen;
    chosen.result = IDOK;
    chosen.path = "/data/Logs";
    answers.Push(chosen);
    // The path is both input and result: an accepted choice replaces it, a cancelled one leaves it
    // alone.
    std::string path = "C:\\Corvantis\\Logs";
    EXPECT_TRUE(BrowseForDirectory(nullptr, path));
    EXPECT_EQ(path, "/data/Logs");
    EXPECT_FALSE(BrowseForDirectory(nullptr, path)) << "script empty: cancelled";
    EXPECT_EQ(path, "/data/Logs");
    ASSERT_EQ(answers.Asked().size(), 2u);
    EXPECT_EQ(answers.Asked()[0].text, "Select Directory");

    RECT screen{};
    GetVirtualScreenRect(&screen);
    // Only the extents are checked, since the virtual screen's origin can be negative when a
    // monitor stands left of or above the primary one.
    EXPECT_GT(screen.right - screen.left, 0);
    EXPECT_GT(screen.bottom - screen.top, 0);
}
