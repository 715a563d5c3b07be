#include "session/CBaseDlg.h"
#include "session/CWindowRequests.h"

#include <unordered_set>

#include "hotkeys/CKeyMap.h"
#include "hotkeys/CommandType.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/CKeyboard.h"
#include "platform/ui/CDC.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/TrackSize.h"
#include "session/CWindowEvents.h"
#include "session/ISessionSettings.h"
#include "session/KeyRoute.h"
#include "session/ISessionLog.h"
#include "session/ISessionWindowHost.h"
#include "session/SessionEvents.h"
#include "session/WindowKinds.h"
#include "settings/ProfileSettings.h"

namespace BaseDlgLive {

std::mutex& Lock()
{
    static std::mutex lock;
    return lock;
}

static std::unordered_set<const CBaseDlg*>& Set()
{
    static std::unordered_set<const CBaseDlg*> set;
    return set;
}

bool Contains(const CBaseDlg* window)
{
    return Set().count(window) != 0;
}

}  // namespace BaseDlgLive

bool CBaseDlg::IsLiveObject(const CBaseDlg* window)
{
    std::lock_guard<std::mutex> lock(BaseDlgLive::Lock());
    return BaseDlgLive::Contains(window);
}

std::vector<CBaseDlg*> CBaseDlg::LiveObjects()
{
    std::lock_guard<std::mutex> lock(BaseDlgLive::Lock());
    std::vector<CBaseDlg*> out;
    for (const CBaseDlg* w : BaseDlgLive::Set())
        out.push_back(const_cast<CBaseDlg*>(w));
    return out;
}

void CBaseDlg::Track()
{
    std::lock_guard<std::mutex> lock(BaseDlgLive::Lock());
    BaseDlgLive::Set().insert(this);
}

void CBaseDlg::SetOwnNeeds(ISessionWindowHost* host, ISessionSettings* settings, ISessionLog* log)
{
    m_host = host;
    m_facets.settings = settings;
    m_facets.log = log;
}

CBaseDlg::CBaseDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings, int style)
    : CBaseDlg(session, settings, nullptr, settings.windowId, style)
{
}

CBaseDlg::CBaseDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings, CWnd* parent, UINT templateId,
                   int style)
    : CDialog(templateId, parent),
      m_pSettings(std::make_unique<WINDOW_SETTINGS>(settings)),
      m_nWindowId(settings.windowId),
      m_nStyle(style),
      m_bShowCaption(settings.showCaption ? TRUE : FALSE),
      m_crFrame(GetSysColor(COLOR_INACTIVEBORDER)),
      m_facets(session),
      m_host(session.host)
{
    // The base alone keeps the session's hold on the window: what Facets() passes on carries none.
    m_facets.host = nullptr;
    if (m_facets.orders) {
        m_requests = std::make_unique<CWindowRequests>(m_facets.orders);
        m_facets.orders = m_requests.get();
    }
    Track();
}

CBaseDlg::CBaseDlg() : m_crFrame(GetSysColor(COLOR_INACTIVEBORDER))
{
    Track();
}

CBaseDlg::~CBaseDlg()
{
    m_alive.store(false);
    std::lock_guard<std::mutex> lock(BaseDlgLive::Lock());
    BaseDlgLive::Set().erase(this);
}

int CBaseDlg::ReplayRequests() { return m_requests ? m_requests->Replay() : 0; }

int CBaseDlg::OnKey(UINT, UINT, UINT) { return 0; }
void CBaseDlg::SetSymbol(const std::string&) {}
void CBaseDlg::LinkSymbol(const std::string&) {}
void CBaseDlg::Refresh() {}
int CBaseDlg::SendRequest(int) { return 1; }
int CBaseDlg::ContainsSymbol(const std::string&) { return 1; }
void CBaseDlg::CollectLevel2Symbols(std::vector<std::string>&) {}

std::string CBaseDlg::GetSymbol() const
{
    if (!m_strSymbol.empty() || !m_pSettings)
        return m_strSymbol;
    return std::string(FieldText(m_pSettings->symbol));
}

UINT CBaseDlg::CurrentModifierMask()
{
    auto down = [](int key) { return (GetKeyState(key) & 0x8000) != 0; };
    UINT mask = 0;
    if (down(VK_LSHIFT))
        mask |= kModLeftShift;
    if (down(VK_LMENU))
        mask |= kModLeftAlt;
    if (down(VK_LCONTROL))
        mask |= kModLeftCtrl;
    if (down(VK_RSHIFT))
        mask |= kModRightShift;
    if (down(VK_RMENU))
        mask |= kModRightAlt;
    if (down(VK_RCONTROL))
        mask |= kModRightCtrl;
    if (mask == 0) {
        if (down(VK_SHIFT))
            mask |= kModShift;
        if (down(VK_MENU))
            mask |= kModAlt;
        if (down(VK_CONTROL))
            mask |= kModCtrl;
    }
    return mask;
}

COMMAND_TYPE CBaseDlg::OwnKeyCommand(std::uint16_t keyCode, std::uint16_t mask) const
{
    const unsigned long context = KeyContext();
    ISessionSettings* settings = SessionSettings();
    if (context == 0 || !settings || !settings->GetSettings())
        return CMD_UNASSIGNED;
    const COMMAND_TYPE command = settings->GetSettings()->layout.keyMap.GetCommand(keyCode, mask, context);
    return HasCommandContext(command) && GetCommandContext(command) == context ? command : CMD_UNASSIGNED;
}

WINDOW_KEY CBaseDlg::KeyOf(const MSG* msg, UINT key, UINT mask) const
{
    const CWnd* target = CWnd::FromHandle(msg->hwnd);
    WINDOW_KEY k;
    k.focus = target ? target->KeyFocusKind() : CWnd::FocusKind::Window;
    k.virtualKey = key;
    k.modifiers = static_cast<std::uint16_t>(mask);
    const auto keyCode = static_cast<std::uint16_t>((static_cast<UINT>(msg->lParam) & 0xB7FFFFFFu) >> 16);
    k.command = OwnKeyCommand(keyCode, k.modifiers);
    k.windowsOwn = k.command != CMD_UNASSIGNED;
    constexpr UINT kShift = KEYFLAG_SHIFT | KEYFLAG_LSHIFT | KEYFLAG_RSHIFT;
    constexpr UINT kCtrl = KEYFLAG_CTRL | KEYFLAG_LCTRL | KEYFLAG_RCTRL, kAlt = KEYFLAG_ALT | KEYFLAG_LALT | KEYFLAG_RALT;
    k.declared = CKeyboard::DeclaredOwner(target, key, (mask & kShift) != 0, (mask & kCtrl) != 0, (mask & kAlt) != 0);
    ISessionSettings* settings = SessionSettings();
    if (!k.windowsOwn && settings && settings->GetSettings())
        k.command = settings->GetSettings()->layout.keyMap.GetCommand(keyCode, k.modifiers, KeyContext());
    return k;
}

KeyRoute CBaseDlg::RouteOf(const MSG* msg, UINT key, UINT mask) const
{
    // The Level 2 montage trades by key in its own symbol and size boxes (its key handler decides
    // what the boxes keep). Its sheet's pages and its boxes are windows of their own, whose other keys
    // reach it here: a field there keeps what it types or edits, taken or refused with its mark.
    if (TradesByKeyInTextFields()) {
        CWnd* target = CWnd::FromHandle(msg->hwnd);
        CWnd* top = target ? target->GetTopLevelParent() : nullptr;
        const bool othersField = top && top != const_cast<CBaseDlg*>(this)->GetTopLevelParent();
        if (!othersField)
            return KeyRoute::KeyMap;
        const auto keyCode = static_cast<std::uint16_t>((static_cast<UINT>(msg->lParam) & 0xB7FFFFFFu) >> 16);
        const bool binds = OwnKeyCommand(keyCode, static_cast<std::uint16_t>(mask)) != CMD_UNASSIGNED;
        return CKeyboard::FieldKeepsKey(*msg, binds) ? KeyRoute::Control : KeyRoute::KeyMap;
    }
    return RouteOfWindowKey(KeyOf(msg, key, mask));
}

void CBaseDlg::EmptyBoxBeforeKey(const MSG* msg, CWnd& box, bool& armed) const
{
    if (!armed || !msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return;
    const UINT key = static_cast<UINT>(msg->wParam & 0xFF);
    // A key that neither types nor edits (Escape, Enter, Tab, select all, copy) leaves the box showing
    // the symbol the window holds.
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    if (key == VK_ESCAPE || key == VK_RETURN || key == VK_TAB || (ctrl && (key == 'A' || key == 'C' || key == VK_INSERT)))
        return;
    if (!YieldsNoCommand(KeyOf(msg, key, CurrentModifierMask())))
        return;
    box.SetWindowText("");
    armed = false;
}

bool CBaseDlg::IsKeyForDialogOver(const MSG* msg) const
{
    for (CWnd* w = msg ? CWnd::FromHandle(msg->hwnd) : nullptr; w && w != this; w = w->GetParent())
        if (const auto* dialog = dynamic_cast<CDialog*>(w); dialog && dialog->IsModal())
            return true;
    return false;
}

BOOL CBaseDlg::PreTranslateMessage(MSG* msg)
{
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)
        return CDialog::PreTranslateMessage(msg);
    if (!TradesByKeyInTextFields() && IsKeyForDialogOver(msg))
        return FALSE;
    const UINT key = static_cast<UINT>(msg->wParam & 0xFF);
    UINT keyData = static_cast<UINT>(msg->lParam) & ~0x08000000u;
    const UINT mask = CurrentModifierMask();
    // Outside the Level 2 montage a key typed into a field, a key a focused control uses and Tab never
    // reach the session's key map: there they hopped to a Level 2 window, whose order keys took what
    // followed. A key bound to a command on the window's own fields or rows reaches the window's own
    // key operation alone, from whichever control has the focus (RouteOfWindowKey).
    const KeyRoute route = RouteOf(msg, key, mask);
    if (route == KeyRoute::Control || route == KeyRoute::NextField)
        return CDialog::PreTranslateMessage(msg);
    if (route == KeyRoute::KeyMap && m_host && m_host->OnKey(key, keyData, mask, this))
        return TRUE;
    keyData = static_cast<UINT>(msg->lParam) & 0xB7FFFFFFu;
    if (m_facets.settings && m_facets.settings->GetSettings()) {
        const COMMAND_TYPE command = m_facets.settings->GetSettings()->layout.keyMap.GetCommand(
            static_cast<std::uint16_t>(keyData >> 16), static_cast<std::uint16_t>(mask), GetWindowId());
        if (command != 0) {
            const char* name = GetCommandName(command);
            char line[256];
            std::snprintf(line, sizeof(line), "Command: <%s> - ID=%d, Symbol=%s, Dialog ID=%d", name ? name : "",
                          static_cast<int>(command), m_strSymbol.c_str(), static_cast<int>(GetWindowId()));
            if (m_facets.log)
                m_facets.log->WriteLog(line);
        }
    }
    if (OnKey(key, keyData, mask))
        return TRUE;
    return CDialog::PreTranslateMessage(msg);
}

BOOL CBaseDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ModifyStyleEx(WS_EX_APPWINDOW, 0);
    m_pBkBrush = std::make_unique<CBrush>(RGB(0, 0, 0));
    m_strCaption = GetWindowText().substr(0, 63);
    m_bShowCaption = m_pSettings ? (m_pSettings->showCaption ? TRUE : FALSE) : TRUE;
    ShowCaption(m_bShowCaption);
    // A tool window is held at the least size its template declares, where its text still fits (sized by
    // the trader, by code or by the window system alike); one from a template that declares none and that
    // the trader may size is never narrower than its template lays it out. A kind with a minimum of its
    // own adds it afterwards.
    if (!(GetStyle() & WS_CHILD) && !IsMainWindow() && !HoldDeclaredMinimum(*this) && (GetStyle() & WS_THICKFRAME))
        KeepTemplateSize(*this, true, false);
    m_alive.store(true, std::memory_order_release);
    return TRUE;
}

void CBaseDlg::ShowCaption(BOOL show)
{
    m_bShowCaption = show;
    if (m_pSettings)
        m_pSettings->showCaption = show ? 1 : 0;
    if (show)
        ModifyStyle(0, WS_CAPTION | WS_SYSMENU);
    else
        ModifyStyle(WS_CAPTION | WS_SYSMENU, 0);
    RECT r{};
    CWnd::GetWindowRect(&r);
    const int delta = show ? 1 : -1;
    MoveWindow(r.left, r.top, r.right - r.left + delta, r.bottom - r.top + delta, TRUE);
    if (IsMainWindow()) {
        if (m_bCaptionToggled) {
            constexpr int kCaptionHeight = 23;
            CWnd::GetWindowRect(&r);
            MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top + (show ? kCaptionHeight : -kCaptionHeight),
                       TRUE);
        }
        m_bCaptionToggled = true;
    }
}

BOOL CBaseDlg::SetCaptionText(const std::string& text)
{
    SetWindowText(text);
    return TRUE;
}

void CBaseDlg::GetWindowRect(RECT* rect) const
{
    if (IsIconic())
        return;
    CWnd::GetWindowRect(rect);
}

BOOL CBaseDlg::DrawCaption(BOOL active, BOOL blink, BOOL keepColour)
{
    if (blink)
        m_crFrame = active ? RGB(255, 0, 0) : keepColour ? m_crFrame : GetSysColor(COLOR_INACTIVEBORDER);
    else
        m_crFrame = GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    return TRUE;
}

void CBaseDlg::OnDestroy()
{
    m_alive.store(false, std::memory_order_release);
    CDialog::OnDestroy();
    m_pBkBrush.reset();
    if (m_pSettings)
        m_pSettings->showCaption = m_bShowCaption ? 1 : 0;
    if (IsMainWindow() || !m_host)
        return;
    // A window the session did not unregister (destroyed on its own) is forgotten now.
    if (!IsClosing())
        m_host->ForgetWindow(this);
    m_host->CheckWindowMenuItem(WindowMenuId(GetWindowId(), m_pSettings ? m_pSettings->windowType : 0), false);
    if (m_bSaveSettingsOnDestroy && m_pSettings && m_facets.settings && m_facets.settings->GetSettings())
        m_facets.settings->GetSettings()->layout.windows.push_back(*m_pSettings);
}

void CBaseDlg::PostNcDestroy()
{
    // Tool windows free themselves; the main window lives on the stack of its caller.
    if (!IsMainWindow() && m_pSettings)
        delete this;
}

BOOL CBaseDlg::OnNcActivate(BOOL active)
{
    m_bActive = active;
    CDialog::OnNcActivate(active);
    DrawCaption(active, FALSE, FALSE);
    if (active && m_host) {
        // Every other window hears of it (a Level 2 window drops its pending hotkey order).
        if (CWindowEvents::Answered<WindowOtherActivated>()) {
            WindowOtherActivated activated;
            for (CBaseDlg* w : m_host->GetLiveWindows())
                if (w != this && w->IsWindow())
                    CWindowEvents::Deliver(*w, activated);
        }
        SetFocus();
        // A tool window holds the keyboard on a field, never on itself: one that no control of its own
        // has chosen yet (just opened, by the menu, a key or the window system) starts on its first stop,
        // so the first characters typed land there. The main window keeps its own: its first stop is
        // Connect, which Enter would press. A focus handler may have closed the window meanwhile.
        if (IsLiveObject(this) && !IsMainWindow() && IsWindow())
            KeepFocusInWindow();
    }
    return TRUE;
}

void CBaseDlg::OnExitSizeMove()
{
    if (!m_bFullHeight && m_pSettings)
        GetWindowRect(&m_pSettings->windowRect);
}

void CBaseDlg::OnClose()
{
    if (IsMainWindow() || !m_host) {
        CDialog::OnClose();
        return;
    }
    m_host->PostDeleteDialog(this);
}

CBrush* CBaseDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor)
{
    CBrush* brush = CDialog::OnCtlColor(dc, wnd, ctlColor);
    if (ctlColor == CTLCOLOR_EDIT) {
        dc->SetTextColor(RGB(255, 255, 255));
        dc->SetBkColor(RGB(0, 0, 0));
        if (m_pBkBrush)
            brush = m_pBkBrush.get();
    }
    return brush;
}

void CBaseDlg::OnSysCommand(UINT id, LPARAM lParam)
{
    CDialog::OnSysCommand(id, lParam);
    if (id == SC_SIZE || id == SC_MOVE)
        SetWindowText(m_strCaption);
}

void CBaseDlg::OnContextMenu(CWnd*, POINT) {}

LRESULT CBaseDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_HELP)
        return TRUE;
    return CDialog::WindowProc(message, wParam, lParam);
}
