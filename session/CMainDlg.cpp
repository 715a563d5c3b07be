#include "session/CMainDlg.h"

#include "platform/core/Paths.h"
#include "platform/ui/CTrayIcon.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/KeepOnScreen.h"
#include "platform/ui/CModalLoops.h"
#include "platform/ui/ModalService.h"
#include "session/CAboutDlg.h"
#include "session/CLoginDlg.h"
#include "session/CSlipsResend.h"
#include "session/CPriceAlertsPopup.h"
#include "session/Client.h"
#include "session/SessionMessages.h"
#include "session/SessionTemplates.h"
#include "session/SessionTime.h"
#include "session/WindowKinds.h"
#include "session/WindowMenuIds.h"
#include "settings/ProfileSettings.h"

#include <algorithm>
#include <filesystem>

namespace {

// Menu 202: the Settings command, the Windows menu and the main window's own commands. It lives here, as
// the main window's templates do, not in resources/menus.
struct MENU_LINE {
    UINT id;           // 0: a separator
    const char* text;
};
constexpr MENU_LINE kWindowsMenu[] = {
    {IDM_MARKET_MAKER, "&Market Maker"},
    {IDM_TICKER, "&Ticker"},
    {IDM_PERSONAL_TICKER, "&Personal Ticker"},
    {IDM_STOCK_SORTER, "Personal &Stock Sorter"},
    {IDM_TRADER_VIEW, "Trader &View"},
    {IDM_PNL_BAR, "P&&L &Bar"},
    {IDM_ORDER_ENTRY, "O&rder Entry"},
    {IDM_BASKET_ENTRY, "B&asket Order Entry"},
    {IDM_BASKET_ORDER_MANAGER, "Basket Order &Manager"},
    {0, nullptr},
    {IDM_ECN_BOOK, "E&CN/EXCH Books"},
    {IDM_NYSE_OPEN_BOOK, "NYSE OpenBoo&k"},
    {IDM_PRINTS, "Pri&nts"},
    {IDM_INDICATIONS, "Pre Market In&dications"},
    {IDM_IMBALANCES, "Market Imba&lances"},
    {IDM_SECURITY_STATUS, "Security Stat&us"},
    {IDM_PRICE_ALERTS, "&Price Alerts"},
    {IDM_TRAILING_STOPS, "&Trailing Stops"},
    {0, nullptr},
    {IDM_TOTAL_MOVES, "Total Move&s"},
    {IDM_UP_MOVES, "&Up Moves"},
    {IDM_DOWN_MOVES, "&Down Moves"},
    {IDM_PRINT_MOVES, "P&rint Moves"},
    {IDM_TOP_VOLUMES, "Top &Volumes"},
    {IDM_TOP_GAINERS, "Top &Gainers"},
    {IDM_TOP_LOSERS, "Top &Losers"},
    {IDM_TOP_PERCENT_GAINERS, "Top Percent &Gainers"},
    {IDM_TOP_PERCENT_LOSERS, "Top Percent &Losers"},
    {IDM_TOP_RANGES, "Top &Ranges"},
    {0, nullptr},
    {IDM_HIGH_LOW, "New &Highs and Lows"},
    {IDM_CROSSED_LOCKED, "&Crossed / Locked"},
    {IDM_INDICES, "I&ndices"},
    {IDM_OPTION_CHAIN, "&Option Chain"},
    {IDM_CHART, "Ch&art"},
    {IDM_TIME_SALES, "Time && &Sales"},
    {IDM_MARKET_FILTER, "Market &Filter"},
    {IDM_RISK_MONITOR, "&Risk Monitor"},
    {IDM_NEWS_TRADE, "Ne&ws Trade"},
    {IDM_MESSAGE_CENTER, "&Message Center"},
    {IDM_INSTANT_MESSAGE, "I&nstant Messenger"},
    {0, nullptr},
    {IDM_EXECUTIONS, "E&xecutions"},
    {IDM_ORDERS, "Orders/Posi&tions"},
    {IDM_POSITIONS, "P&ositions"},
    {IDM_ORDER_HISTORY, "Order H&istory"},
    {IDM_COMMODITY_SORTER, "Commodit&y Sorter"},
    {IDM_BASKET_MANAGER, "Basket &Manager"},
    {IDM_INDEX_ARB, "&Index Arbitrage"},
    {IDM_SINGLE_ORDER_ENTRY, "Ne&w Single Order"},
    {IDM_ECN_EXECUTIONS, "INET &Executions"},
    // The main window's own commands on its windows (the system menu carries them too, but no desktop
    // here opens a window's system menu).
    {0, nullptr},
    {CMainDlg::kCenterWindows, "Cen&ter Windows..."},
    {CMainDlg::kFitWindowsInside, "&Fit Windows Inside..."},
    {CMainDlg::kShowWindowsIcons, "Show &Windows Icons..."},
};
constexpr MENU_LINE kHelpMenu[] = {
    {CMainDlg::kAbout, "&About..."},
    {CMainDlg::kReadMe, "R&ead Me..."},
};

template <size_t N>
void AppendLines(std::string& text, const MENU_LINE (&lines)[N])
{
    for (const MENU_LINE& line : lines)
        text += line.id ? "    ITEM " + std::to_string(line.id) + " \"" + line.text + "\"\n" : std::string("    SEPARATOR\n");
}

std::string MenuBarText()
{
    std::string text = "MENU 202\n  ITEM " + std::to_string(CMainDlg::kSettingsCommand) + " \"&Settings\"\n  POPUP \"&Windows\"\n";
    AppendLines(text, kWindowsMenu);
    text += "  END\n  POPUP \"&Help\"\n";
    AppendLines(text, kHelpMenu);
    return text + "  END\nEND\n";
}

// The commands of the main window's own menu: what the system menu's items do.
bool IsOwnCommand(UINT id)
{
    return id == CMainDlg::kAbout || id == CMainDlg::kReadMe || id == CMainDlg::kCenterWindows ||
           id == CMainDlg::kFitWindowsInside || id == CMainDlg::kShowWindowsIcons;
}

}  // namespace

std::vector<std::pair<UINT, std::string>> CMainDlg::WindowsMenuItems()
{
    std::vector<std::pair<UINT, std::string>> items;
    for (const MENU_LINE& line : kWindowsMenu)
        if (line.id)
            items.emplace_back(line.id, line.text);
    return items;
}

CMainDlg::CMainDlg(const WINDOW_SETTINGS& settings) : CBaseDlg(SESSION_FACETS{}, settings, kStyleList)
{
    RegisterSessionTemplates();
}

CMainDlg::~CMainDlg()
{
    // A main window destroyed without its close handler still ends its session.
    SetOwnNeeds(nullptr, nullptr, nullptr);
    delete m_pSession;
    m_pSession = nullptr;
}

BOOL CMainDlg::OnInitDialog()
{
    if (g_instanceMutexError == 183) {
        const int answer = MessageBox(
            "An instance of \"Corvantis Pro\" is running.\nDo you want to start another instance of \"Corvantis Pro\" ?",
            "Corvantis Pro", MB_YESNO | MB_ICONWARNING);
        if (answer != IDYES) {
            m_secondInstanceRefused = true;
            OnClose();
            return FALSE;
        }
    }
    CBaseDlg::OnInitDialog();
    SetDlgItemText(kVersionText, Client::kVersion);
    m_strCaption = "Corvantis Pro";
    SetWindowText(m_strCaption);
    SetDlgItemText(kConnectButton, "Connect...");
    BuildMenus();
    m_taskbarCreated = RegisterWindowMessage("TaskbarCreated");
    AddTrayIcon(NIM_ADD);

    m_pSession = new Client(this);
    SetOwnNeeds(m_pSession, m_pSession, m_pSession);
    if (m_pSession->Init()) {
        PROFILE_SETTINGS* settings = m_pSession->GetSettings();
        if (HasStoredPlace(settings->mainWindowRect)) {
            RECT r{};
            CWnd::GetWindowRect(&r);
            MoveWindow(settings->mainWindowRect.left, settings->mainWindowRect.top, r.right - r.left, r.bottom - r.top);
        }
        SetTimer(kTimerMain, 1000);
        SetDlgItemText(kIpEdit, settings->connection.serverAddress[0]);
        m_initialised = true;
        for (const std::string& notice : m_pSession->GetStartNotices())
            MessageBox(notice, std::string(), MB_OK | MB_ICONWARNING);
        return TRUE;
    }
    MessageBox("Initialization error:\n" + m_pSession->GetLastError(), "Corvantis", MB_OK | MB_ICONERROR);
    return FALSE;
}

namespace {

// The close asked again once the dialogs' loops it ended have returned.
constexpr UINT_PTR kTimerCloseAgain = 9071;

}  // namespace

// Alert pop-ups have no owner to take them down: they close with the program, while the settings they leave
// their place in still exist, not with the process, which freed none of them.
void CMainDlg::CloseAlertPopups()
{
    for (CPriceAlertsPopup* popup : std::vector<CPriceAlertsPopup*>(CPriceAlertsPopup::OpenPopups()))
        popup->DestroyWindow();
}

void CMainDlg::OnClose()
{
    // A chooser, box, menu or dialog still running its loop inside a tool window's handler would have
    // its owner destroyed under it: those loops end first, and the close comes back once they have
    // returned.
    if (CModalLoops::Count(this) > 0) {
        CModalLoops::EndAll(this);
        // Asked again on a timer, not by a posted close: a posted one was taken by the very loop just
        // ended before it could return, which ended it again and posted again, for ever (the program
        // never closed with a box or the settings sheet open).
        SetTimer(kTimerCloseAgain, 20);
        return;
    }
    SetWindowText(m_strCaption + " - Exiting...");
    CloseAlertPopups();
    if (m_pSession) {
        RECT r{};
        CWnd::GetWindowRect(&r);
        if (m_pSession->GetSettings())
            m_pSession->GetSettings()->mainWindowRect = r;
        Client* client = m_pSession;
        m_pSession = nullptr;
        SetOwnNeeds(nullptr, nullptr, nullptr);
        m_pEndingSession = client;
        delete client;
        m_pEndingSession = nullptr;
    }
    EndDialog(2);
    AddTrayIcon(NIM_DELETE);
}

void CMainDlg::OnTerminationSignal(int signal)
{
    // A signal while the close's own questions are open (save the layout, cancel the orders) makes
    // that close a forced one: the questions end, and the layout is saved as no one answered.
    if (Client* session = m_pSession ? m_pSession : m_pEndingSession)
        session->CloseOnSignal(signal);
    // Posted: a handler the signal came in under finishes first, and a chooser or box still open is
    // ended by the close itself.
    PostMessage(WM_CLOSE, 0, 0);
}

void CMainDlg::BuildMenus()
{
    m_menuBar = std::make_unique<CMenu>();
    if (m_menuBar->LoadFromText(MenuBarText()))
        SetMenu(m_menuBar.get());
    else
        m_menuBar.reset();
    if (CMenu* system = GetSystemMenu(FALSE)) {
        system->AppendMenu(MF_SEPARATOR);
        system->AppendMenu(MF_STRING, kCenterWindows, "Cen&ter Windows...");
        system->AppendMenu(MF_STRING, kFitWindowsInside, "&Fit Windows Inside...");
        system->AppendMenu(MF_STRING, kShowWindowsIcons, "Show &Windows Icons...");
        system->AppendMenu(MF_SEPARATOR);
        system->AppendMenu(MF_STRING, kAbout, "&About...");
        system->AppendMenu(MF_STRING, kReadMe, "R&ead Me...");
    }
}

bool CMainDlg::AddTrayIcon(DWORD message)
{
    NOTIFYICONDATA data;
    data.hWnd = GetSafeHwnd();
    data.uID = kTrayIconId;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kTrayCallback;
    data.szTip = "Corvantis Pro";
    if (message == NIM_ADD)
        data.hIcon = LoadIcon(128);
    return Shell_NotifyIcon(message, &data) != FALSE;
}

void CMainDlg::OnTrayNotify(WPARAM, LPARAM lParam)
{
    if (lParam != WM_LBUTTONDOWN && lParam != WM_RBUTTONDOWN)
        return;
    if (IsIconic() || !IsWindowVisible()) {
        ShowWindow(SW_RESTORE);
        OnSysCommand(SC_RESTORE, 0);
    } else {
        ShowWindow(SW_MINIMIZE);
        OnSysCommand(SC_MINIMIZE, 0);
    }
}

void CMainDlg::OnDestroy()
{
    KillTimer(kTimerMain);
    CloseAlertPopups();
    if (!m_secondInstanceRefused)
        CBaseDlg::OnDestroy();
}

void CMainDlg::OnTimer(UINT_PTR id)
{
    if (id == kTimerCloseAgain) {
        KillTimer(id);
        PostMessage(WM_CLOSE, 0, 0);
        return;
    }
    if (m_pSession)
        m_pSession->OnTimer(id);
    CBaseDlg::OnTimer(id);
}

void CMainDlg::SetBoxText(UINT id, const std::string& text)
{
    SetDlgItemText(static_cast<int>(id), text);
}

LRESULT CMainDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CONNECTION_STATE:
        OnConnectionState(wParam);
        return 0;
    case WM_INDEX_ARB_TIMER:
        if (wParam)
            SetTimer(kTimerIndexArb, 500);
        else
            KillTimer(kTimerIndexArb);
        return 0;
    case WM_MAIN_STATUS:
    case WM_MAIN_IP:
    case WM_MAIN_USER:
    case WM_MAIN_ACCOUNT: {
        const auto* text = reinterpret_cast<const std::string*>(lParam);
        const UINT box = message == WM_MAIN_STATUS ? kStatusEdit
                         : message == WM_MAIN_IP   ? kIpEdit
                         : message == WM_MAIN_USER ? kUserEdit
                                                   : kAccountEdit;
        if (text)
            SetBoxText(box, *text);
        return 0;
    }
    case kTrayCallback:
        OnTrayNotify(wParam, lParam);
        return 1;
    case WM_INITMENUPOPUP:
        // The Windows menu's icons item says what it will do, as the system menu's does.
        UpdateIconsItem();
        return 0;
    case WM_PRICE_ALERT_BELOW:
    case WM_PRICE_ALERT_ABOVE:
        OnPriceAlertPopup(message == WM_PRICE_ALERT_ABOVE, reinterpret_cast<const PRICE_ALERT*>(lParam));
        return 0;
    case WM_LOCATE_REJECT:
        // A locate rejected with an offered price: the trader is asked whether to take it. The posted
        // copy goes with the message; a reject of a session that has since ended is dropped.
        if (lParam && wParam && reinterpret_cast<Client*>(wParam) == m_pSession)
            CSlipsResend::Open(*reinterpret_cast<const CMsgReject*>(lParam), m_pSession);
        return 0;
    case WM_MAIN_ENABLE_CONNECT:
        if (CWnd* button = GetDlgItem(kConnectButton))
            button->EnableWindow(wParam ? TRUE : FALSE);
        return 0;
    default:
        if (m_taskbarCreated != 0 && message == m_taskbarCreated) {
            AddTrayIcon(NIM_ADD);
            return 0;
        }
        return CBaseDlg::WindowProc(message, wParam, lParam);
    }
}

void CMainDlg::OnPriceAlertPopup(bool above, const PRICE_ALERT* alert)
{
    PROFILE_SETTINGS* settings = m_pSession ? m_pSession->GetSettings() : nullptr;
    if (!alert || !settings)
        return;
    PROFILE_LAYOUT& layout = settings->layout;
    // The window the trader is typing in when the alert fires keeps the keyboard.
    CWnd* typingIn = CWnd::GetActiveWindow();
    auto* popup = new CPriceAlertsPopup(alert->symbol, above ? alert->above : alert->below, alert->triggerKind, above,
                                        alert->comment, layout.priceAlertBackColor, layout.priceAlertTextColor,
                                        &layout.priceAlertDialogRect);
    if (!popup->Create(CPriceAlertsPopup::kTemplateId, nullptr)) {
        delete popup;
        return;
    }
    // Placed and made stay-on-top while still hidden: shown first, it flashed where it was made and was
    // mapped again for the stay-on-top change.
    popup->SetWindowPos(&wndTopMost, layout.priceAlertDialogRect.left, layout.priceAlertDialogRect.top, 0, 0,
                        SWP_NOSIZE);
    // Shown without taking the keyboard: a manager gave a new window the keyboard as it mapped it, so a
    // key the trader typed next (an order key in the Level 2 window) went to the pop-up or, given back to
    // the Level 2 window, traded from a window the trader was not typing in.
    popup->ShowWindow(SW_SHOWNA);
    // The keyboard goes back to the current Level 2 window only when it had it, else to the window that had
    // it: never to a window the trader did not give it to.
    CBaseDlg* level2 = m_pSession->GetCurrentLevel2Window();
    if (level2 && typingIn == level2)
        level2->SetFocus();
    else if (typingIn && typingIn != popup)
        typingIn->SetFocus();
}

BOOL CMainDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) == 0 || HIWORD(wParam) == 1) {
        if (id == kConnectButton) {
            OnConnect();
            return TRUE;
        }
        if (id == kSettingsCommand) {
            if (m_pSession)
                m_pSession->ShowSettings();
            return TRUE;
        }
        if (IsOwnCommand(id)) {
            OnSysCommand(id, 0);
            return TRUE;
        }
        WINDOW_MENU_COMMAND opens;
        if (FindWindowMenuCommand(id, opens)) {
            OnOpenWindowCommand(id);
            return TRUE;
        }
    }
    return CBaseDlg::OnCommand(wParam, lParam);
}

namespace {

// The Read Me command: the read-me that ships beside the program, or where it belongs when nothing here
// opens it (an upgrade writes it as "Readme.txt").
void OpenReadMe(CMainDlg& main)
{
    const std::string path = FindFileNoCase(GetProgramFolder() + "ReadMe.txt");
    if (ShellExecute(&main, "open", "notepad.exe", path, std::string(), SW_SHOWNORMAL) > 32)
        return;
    const bool exists = std::filesystem::exists(path);
    if (Client* session = main.GetSession())
        session->WriteLog("Read Me: " + path + (exists ? " could not be opened" : " not found"));
    main.MessageBox(exists ? "No program here opens text files. The read-me is:\n\n" + path
                           : "The read-me was not found. It belongs beside the program:\n\n" + path,
                    "Corvantis Pro -> Read Me", MB_OK | MB_ICONINFORMATION);
}

// The Fit Windows Inside command: the main window and every tool window partly or wholly off the screen
// come wholly onto it; a tool window moved keeps its new place as its stored one, as after the trader's
// own move.
void FitWindowsInside(CMainDlg& main)
{
    KeepOnScreen(main);
    ISessionWindowHost* host = main.GetSession();
    if (!host)
        return;
    for (CBaseDlg* w : host->GetLiveWindows())
        if (KeepOnScreen(*w))
            w->SendMessage(WM_EXITSIZEMOVE, 0, 0);
}

}  // namespace

void CMainDlg::OnSysCommand(UINT id, LPARAM lParam)
{
    PROFILE_SETTINGS* settings = m_pSession ? m_pSession->GetSettings() : nullptr;
    const bool icons = settings && settings->showWindowsIcons;
    UpdateIconsItem();
    auto confirm = [&](const std::string& what) {
        return MessageBox("This operation will change your layout.\n\nAre you sure you want to " + what + " ?",
                          "Corvantis Pro -> " + what, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
    };
    switch (id & 0xFFF0) {
    case kAbout: {
        CAboutDlg about(this);
        about.DoModal();
        return;
    }
    case kReadMe:
        OpenReadMe(*this);
        return;
    case kCenterWindows:
        if (m_pSession && confirm("Center Windows"))
            m_pSession->CenterAllWindows();
        return;
    case kFitWindowsInside:
        if (m_pSession && confirm("Fit Windows Inside")) {
            FitWindowsInside(*this);
            m_pSession->LogOpenWindowCount();
        }
        return;
    case kShowWindowsIcons: {
        const std::string what = std::string(icons ? "Hide" : "Show") + " Windows Icons";
        if (m_pSession && settings && confirm(what)) {
            settings->showWindowsIcons = icons ? 0 : 1;
            m_pSession->CloseAllDialogs();
            m_pSession->OpenDialogs();
        }
        return;
    }
    default:
        if (m_pSession && (id & 0xFFF0) == SC_MINIMIZE)
            m_pSession->ShowAllWindows(false);
        else if (m_pSession && (id & 0xFFF0) == SC_RESTORE)
            m_pSession->ShowAllWindows(true);
        CBaseDlg::OnSysCommand(id, lParam);
        return;
    }
}

void CMainDlg::UpdateIconsItem()
{
    const PROFILE_SETTINGS* settings = m_pSession ? m_pSession->GetSettings() : nullptr;
    const char* text = settings && settings->showWindowsIcons ? "Hide &Windows Icons..." : "Show &Windows Icons...";
    if (CMenu* system = GetSystemMenu(FALSE))
        system->ModifyMenu(kShowWindowsIcons, MF_BYCOMMAND | MF_STRING, kShowWindowsIcons, text);
    if (CMenu* windows = GetWindowsMenu())
        windows->ModifyMenu(kShowWindowsIcons, MF_BYCOMMAND | MF_STRING, kShowWindowsIcons, text);
}

void CMainDlg::OnConnect()
{
    if (!m_pSession)
        return;
    PROFILE_SETTINGS* settings = m_pSession->GetSettings();
    if (m_connected) {
        m_pSession->Disconnect();
        SetBoxText(kStatusEdit, "Disconnected");
        SetDlgItemText(kConnectButton, "Connect...");
        SetBoxText(kUserEdit, std::string());
        SetBoxText(kAccountEdit, std::string());
        SetBoxText(kIpEdit, settings->connection.serverAddress[0]);
        m_connected = false;
        m_pSession->WriteLog("<Disconnect> button pressed.");
    } else {
        CLoginDlg login(this);
        login.m_strUserId = std::string(settings->userName, ::strnlen(settings->userName, sizeof(settings->userName)));
        login.m_strPassword.clear();
        if (login.DoModal() != IDOK)
            return;
        SetField(settings->userName, login.m_strUserId);
        m_pSession->Connect(login.m_strPassword);
        m_pSession->WriteLog("<Connect> button pressed.");
    }
    if (CWnd* status = GetDlgItem(kStatusEdit))
        status->SetFocus();
}

void CMainDlg::OnConnectionState(WPARAM state)
{
    if (state != 1 || !m_pSession)
        return;
    m_pSession->OnLoggedIn();
    SetDlgItemText(kConnectButton, "Disconnect");
    m_connected = true;
    for (const auto& [item, entitlement] : EntitledWindowMenuItems()) {
        m_enabled[item] = m_pSession->GetEntitlement(entitlement);
        if (CMenu* windows = GetWindowsMenu())
            windows->EnableMenuItem(item, MF_BYCOMMAND | (m_enabled[item] ? MF_ENABLED : MF_GRAYED));
    }
    DrawMenuBar();
}

void CMainDlg::OnOpenWindowCommand(UINT command)
{
    WINDOW_MENU_COMMAND c;
    if (!FindWindowMenuCommand(command, c) || !m_pSession)
        return;
    WINDOW_SETTINGS record;
    record.windowId = c.type;
    record.windowType = c.subType < 0 ? (m_pSession->FindDialog(c.type) ? 1 : 0) : c.subType;
    if (c.showsOpenOne) {
        if (CBaseDlg* open = m_pSession->FindDialog(c.type)) {
            if (c.subType <= 0 || open->GetSettings()->windowType == c.subType) {
                open->ShowWindow(SW_SHOWNORMAL);
                open->SetFocus();
                return;
            }
        }
    }
    const std::vector<CBaseDlg*> before = m_pSession->GetLiveWindows();
    m_pSession->CreateDialog(record, TRUE);
    // The window the trader opened takes the keyboard (the desktop gives a new window none without a
    // window manager, and the trader types into it next).
    for (CBaseDlg* w : m_pSession->GetLiveWindows())
        if (std::find(before.begin(), before.end(), w) == before.end() && w->IsWindowVisible()) {
            w->SetFocus();
            break;
        }
}

void CMainDlg::CheckWindowMenuItem(UINT id, bool check)
{
    if (!id)
        return;
    m_checked[id] = check;
    // An id the menu lacks is ignored.
    if (CMenu* windows = GetWindowsMenu())
        windows->CheckMenuItem(id, MF_BYCOMMAND | (check ? MF_CHECKED : MF_UNCHECKED));
}

bool CMainDlg::IsWindowMenuItemChecked(UINT id) const
{
    auto it = m_checked.find(id);
    return it != m_checked.end() && it->second;
}

bool CMainDlg::IsWindowMenuItemEnabled(UINT id) const
{
    auto it = m_enabled.find(id);
    return it == m_enabled.end() || it->second;
}
