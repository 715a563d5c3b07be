// Key routing of the tool window base, the login dialog, and the main window driving a session.

#include "MainWindowSession.h"

#include "hotkeys/CommandType.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CTrayIcon.h"
#include "platform/ui/TextFitCheck.h"
#include "session/CAboutDlg.h"
#include "session/CLoginDlg.h"
#include "session/SessionTime.h"

using namespace sessiontest;

namespace {

class KeyRoutingTest : public OfflineClientTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartClientWithTestWindows());
        WINDOW_SETTINGS s;
        s.windowId = WT_LEVEL2;
        ASSERT_TRUE(m_client->CreateDialog(s, TRUE));
        m_window = static_cast<CTestWindow*>(m_client->FindDialog(WT_LEVEL2));
        m_window->SetSymbol("IBM");
    }
    void TearDown() override
    {
        ResetKeyState();
        OfflineClientTest::TearDown();
    }
    // Presses a key with the given keys held; returns the modifier mask the window was given.
    UINT Press(UINT vk, UINT scan, std::vector<int> held)
    {
        ResetKeyState();
        for (int k : held)
            SetKeyStateDown(k, true);
        MSG msg;
        msg.message = WM_KEYDOWN;
        msg.wParam = vk;
        msg.lParam = static_cast<LPARAM>((scan << 16) | 1u);
        m_window->keys.clear();
        m_window->PreTranslateMessage(&msg);
        return m_window->keys.empty() ? 0xFFFF : m_window->keys.back().modifiers;
    }

    CTestWindow* m_window = nullptr;
};

}  // namespace

TEST_F(KeyRoutingTest, ModifierMaskUsesSideBitsBeforeGenericOnes)
{
    struct Case {
        std::vector<int> held;
        UINT mask;
    } cases[] = {
        {{VK_RCONTROL, VK_CONTROL}, 256},
        {{VK_CONTROL}, 4},                        // Ctrl with neither side reported
        {{VK_LSHIFT, VK_SHIFT, VK_RCONTROL, VK_CONTROL}, 264},
        {{VK_SHIFT, VK_MENU}, 3},
        {{VK_LMENU, VK_MENU}, 16},
        {{}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Press('B', 0x30, c.held), c.mask);
}

TEST_F(KeyRoutingTest, ABoundKeyIsLoggedAndEveryKeyIsOfferedToTheWindow)
{
    // A command that any window context takes, bound to right Ctrl + B.
    int command = 0;
    for (COMMAND_TYPE c : GetCommandList())
        if (IsDefinedCommand(c) && !IsSectionStart(c) && !IsSectionEnd(c) && c != 0 &&
            (GetCommandContext(c) == 0 || GetCommandContext(c) == WT_LEVEL2)) {
            command = c;
            break;
        }
    ASSERT_NE(command, 0);
    CKeyMap& keys = m_client->GetSettings()->layout.keyMap;
    keys.RemoveAll();
    ASSERT_TRUE(keys.AddKey(command, (256u << 16) | 0x30u));

    EXPECT_EQ(Press('B', 0x30, {VK_RCONTROL, VK_CONTROL}), 256u);
    char line[256];
    std::snprintf(line, sizeof(line), "Command: <%s> - ID=%d, Symbol=IBM, Dialog ID=129", GetCommandName(command),
                  command);
    EXPECT_TRUE(m_folder.LogHas(line)) << line;
    // Another key has no command: still offered to the window, not logged.
    const size_t lines = m_folder.LogLines().size();
    EXPECT_EQ(Press('C', 0x2E, {VK_RCONTROL, VK_CONTROL}), 256u);
    EXPECT_EQ(m_folder.LogLines().size(), lines);
}

TEST(LoginDialogTest, CaretGoesToThePasswordWhenTheUserIsKnownAndCancelKeepsTheTexts)
{
    EnsureUiApplication();
    CScriptedAnswerer answers;
    // OnInitDialog's answer: FALSE when it put the caret in the password box itself, TRUE to leave it
    // in the first box (the user id).
    struct Probe : CLoginDlg {
        BOOL initResult = -1;
        BOOL OnInitDialog() override { return initResult = CLoginDlg::OnInitDialog(); }
    };
    struct Case {
        const char* user;
        BOOL initResult;
    } cases[] = {{"DEMO", FALSE}, {"", TRUE}};
    for (const Case& c : cases) {
        DWORD userStyle = 0, passwordStyle = 0;
        CDialog::SetModalHook([&](CDialog& dialog) {
            userStyle = dialog.GetDlgItem(CLoginDlg::kUserIdEdit)->GetStyle();
            passwordStyle = dialog.GetDlgItem(CLoginDlg::kPasswordEdit)->GetStyle();
            dialog.SetDlgItemText(CLoginDlg::kUserIdEdit, "OTHER");
        });
        Probe login;
        login.m_strUserId = c.user;
        answers.PushResult(IDCANCEL);
        EXPECT_EQ(login.DoModal(), IDCANCEL);
        EXPECT_EQ(login.initResult, c.initResult) << c.user;
        EXPECT_EQ(login.m_strUserId, c.user);   // Cancel keeps what the caller set
        EXPECT_TRUE(userStyle & ES_UPPERCASE);
        EXPECT_TRUE(passwordStyle & ES_PASSWORD);
    }
    // OK takes both texts from the boxes.
    CDialog::SetModalHook([](CDialog& dialog) {
        dialog.SetDlgItemText(CLoginDlg::kUserIdEdit, "TRADER");
        dialog.SetDlgItemText(CLoginDlg::kPasswordEdit, "pw");
    });
    CLoginDlg login;
    answers.PushResult(IDOK);
    EXPECT_EQ(login.DoModal(), IDOK);
    EXPECT_EQ(login.m_strUserId, "TRADER");
    EXPECT_EQ(login.m_strPassword, "pw");
    CDialog::SetModalHook(nullptr);
}

// The session's own boxes (their templates live in code, beside the main window's) show their texts whole.
TEST(SessionDialogsTest, TheAboutAndLoginBoxesShowTheirTextsWhole)
{
    EnsureUiApplication();
    CScriptedAnswerer answers;
    std::vector<std::string> faults;
    std::string shown;
    CDialog::SetModalHook([&](CDialog& dialog) {
        dialog.ShowWindow(SW_SHOWNORMAL);
        UiThread::Pump();
        const std::vector<SHOWN_TEXT> texts = ShownTexts(dialog);
        for (const SHOWN_TEXT& t : texts)
            shown += t.text + "|";
        for (const std::string& f : TextFitFaults(texts))
            faults.push_back(dialog.GetWindowText() + " | " + f);
    });
    CAboutDlg about;
    answers.PushResult(IDOK);
    about.DoModal();
    EXPECT_NE(shown.find("Direct-access trading workstation."), std::string::npos) << shown;
    CLoginDlg login;
    answers.PushResult(IDCANCEL);
    login.DoModal();
    CDialog::SetModalHook(nullptr);
    std::string all;
    for (const std::string& f : faults)
        all += f + "\n";
    EXPECT_TRUE(faults.empty()) << all;
}

namespace {

class MainWindowTest : public MainWindowSession {};

}  // namespace

TEST_F(MainWindowTest, ConnectButtonLogsInAndOutThroughTheLoginDialog)
{
    CScriptedAnswerer answers;
    CMainDlg main(MainWindowRecord());
    ASSERT_TRUE(main.Create());
    Client* session = main.GetSession();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(main.GetDlgItemText(CMainDlg::kIpEdit), "127.0.0.1");
    EXPECT_EQ(main.GetDlgItemText(CMainDlg::kVersionText), "4.2.0");

    // The login dialog: the remembered user, a typed password, OK.
    CDialog::SetModalHook([](CDialog& dialog) { dialog.SetDlgItemText(CLoginDlg::kPasswordEdit, "pw"); });
    answers.PushResult(IDOK);
    main.SendMessage(WM_COMMAND, CMainDlg::kConnectButton, 0);
    CDialog::SetModalHook(nullptr);
    ASSERT_TRUE(WaitFor([&] { return main.IsConnected(); }));
    EXPECT_EQ(main.GetDlgItemText(CMainDlg::kConnectButton), "Disconnect");
    EXPECT_EQ(FieldText(Sent<CMsgLogin>(CONNECTION_ORDER, M_LOGIN).at(0).password), "pw");
    // Without the chart entitlement its menu item is greyed.
    ASSERT_NE(main.GetWindowsMenu(), nullptr);
    EXPECT_TRUE(main.GetWindowsMenu()->GetMenuState(32993, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(main.GetWindowsMenu()->GetMenuState(32772, MF_BYCOMMAND) & MF_GRAYED);
    // Enter and Escape do not close the main window.
    main.SendMessage(WM_COMMAND, IDOK, 0);
    main.SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(main.IsWindow());
    EXPECT_EQ(main.GetSession(), session);

    main.SendMessage(WM_COMMAND, CMainDlg::kConnectButton, 0);
    EXPECT_FALSE(main.IsConnected());
    EXPECT_EQ(main.GetDlgItemText(CMainDlg::kStatusEdit), "Disconnected");
    EXPECT_EQ(main.GetDlgItemText(CMainDlg::kConnectButton), "Connect...");
    EXPECT_TRUE(WaitFor([&] { return !session->IsServerThreadRunning(); }));
    EXPECT_TRUE(m_folder.LogHas("<Connect> button pressed."));
    EXPECT_TRUE(m_folder.LogHas("<Disconnect> button pressed."));

    // Closing the main window ends the session.
    main.SendMessage(WM_CLOSE);
    EXPECT_EQ(main.GetSession(), nullptr);
    EXPECT_EQ(main.GetWindowText(), "Corvantis Pro - Exiting...");
    main.DestroyWindow();
}

TEST_F(MainWindowTest, AFailedInitialisationIsShownAndASecondCopyCanBeRefused)
{
    CScriptedAnswerer answers;
    const WINDOW_SETTINGS settings = MainWindowRecord();
    {
        // The log folder cannot be made: the window stays, with the reason in a message box.
        std::ofstream(m_folder.Root() / "blocked") << "x";
        m_folder.WriteProfile(m_folder.Program(), [](PROFILE_SETTINGS& s) { s.logDirectory = "C:\\blocked\\Logs"; });
        CMainDlg main(settings);
        main.Create();
        ASSERT_EQ(answers.Asked().size(), 1u);
        EXPECT_EQ(answers.Asked()[0].text.rfind("Initialization error:\nCan't open Log File in Directory", 0), 0u);
        EXPECT_EQ(answers.Asked()[0].caption, "Corvantis");
        main.DestroyWindow();
    }
    {
        g_instanceMutexError = 183;
        answers.PushResult(IDNO);
        CMainDlg main(settings);
        main.Create();
        g_instanceMutexError = 0;
        ASSERT_EQ(answers.Asked().size(), 2u);
        EXPECT_EQ(answers.Asked()[1].text,
                  "An instance of \"Corvantis Pro\" is running.\nDo you want to start another instance of \"Corvantis Pro\" ?");
        EXPECT_TRUE(main.WasRefused());
        EXPECT_EQ(main.GetSession(), nullptr);
        main.DestroyWindow();
    }
}

TEST_F(MainWindowTest, WindowsMenuTrayIconAndSystemMenu)
{
    CScriptedAnswerer answers;
    CMainDlg main(MainWindowRecord());
    ASSERT_TRUE(main.Create());
    main.ShowWindow(SW_SHOWNORMAL);
    EXPECT_TRUE(CTrayIcon::Exists(main.GetSafeHwnd(), CMainDlg::kTrayIconId));
    EXPECT_EQ(CTrayIcon::TipOf(main.GetSafeHwnd(), CMainDlg::kTrayIconId), "Corvantis Pro");
    EXPECT_EQ(main.GetSystemMenu(FALSE)->GetMenuString(16, MF_BYCOMMAND), "&About...");

    // "&Ticker" is a single kind: the first command opens it and checks the item, the second shows it.
    CMenu* windows = main.GetWindowsMenu();
    ASSERT_NE(windows, nullptr);
    // The windows that no layout needs to hold to be reachable: executions, orders, positions, order
    // history, the commodity sorter, the basket manager, index arbitrage, the single order line and the
    // INET executions.
    for (UINT command : {32777u, 32799u, 32775u, 32973u, 33389u, 32807u})
        EXPECT_FALSE(windows->GetMenuString(command, MF_BYCOMMAND).empty()) << command;
    const std::pair<UINT, const char*> named[] = {
        {32866, "&Index Arbitrage"}, {32888, "Ne&w Single Order"}, {32794, "INET &Executions"}};
    for (const auto& [command, text] : named)
        EXPECT_EQ(windows->GetMenuString(command, MF_BYCOMMAND), text) << command;
    main.SendMessage(WM_COMMAND, 32773, 0);
    CBaseDlg* ticker = main.GetSession()->FindDialog(WT_TICKER);
    ASSERT_NE(ticker, nullptr);
    EXPECT_TRUE(windows->GetMenuState(32773, MF_BYCOMMAND) & MF_CHECKED);
    main.SendMessage(WM_COMMAND, 32773, 0);
    EXPECT_EQ(main.GetSession()->FindLastDialog(WT_TICKER), ticker);

    // A press on the tray icon minimises the program and hides the tool windows; another restores.
    CTrayIcon::Click(main.GetSafeHwnd(), CMainDlg::kTrayIconId, WM_LBUTTONDOWN);
    UiThread::Pump(50);
    EXPECT_FALSE(ticker->IsWindowVisible());
    CTrayIcon::Click(main.GetSafeHwnd(), CMainDlg::kTrayIconId, WM_LBUTTONDOWN);
    UiThread::Pump(50);
    EXPECT_TRUE(ticker->IsWindowVisible());

    // Closing the ticker unchecks its item; closing the main window removes the tray icon.
    ticker->SendMessage(WM_CLOSE);
    ASSERT_TRUE(WaitFor([&] { return !CBaseDlg::IsLiveObject(ticker); }));
    EXPECT_FALSE(windows->GetMenuState(32773, MF_BYCOMMAND) & MF_CHECKED);
    main.SendMessage(WM_CLOSE);
    EXPECT_FALSE(CTrayIcon::Exists(main.GetSafeHwnd(), CMainDlg::kTrayIconId));
    main.DestroyWindow();
}
