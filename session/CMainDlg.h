#pragma once
// The main window: the small dialog that runs for the whole life of the program. It shows the
// connection state and a few session figures, carries the Connect/Disconnect button and the Windows
// menu from which tool windows are opened, owns the session (created in its initialisation, deleted
// when it closes) and routes its timers to the session. Closing it ends the program.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/CMenu.h"
#include "session/CBaseDlg.h"
#include "session/ISessionMainWindow.h"

struct PRICE_ALERT;

class CMainDlg : public CBaseDlg, public ISessionMainWindow {
public:
    // Its window-type id and dialog template: the session's own window, no tool window kind.
    static constexpr uint32_t kWindowType = 203;
    static constexpr UINT kConnectButton = 1023;
    static constexpr UINT kStatusEdit = 1021;
    static constexpr UINT kInputEdit = 1022;
    static constexpr UINT kCpuEdit = 1439;
    static constexpr UINT kIpEdit = 1687;
    static constexpr UINT kUserEdit = 1587;
    static constexpr UINT kTimeEdit = 1003;
    static constexpr UINT kAccountEdit = 1132;
    static constexpr UINT kVersionText = 1493;
    static constexpr UINT kSettingsCommand = 32950;
    // The main window's own commands (its system menu's, in its menu bar too).
    static constexpr UINT kAbout = 16;
    static constexpr UINT kReadMe = 32;
    static constexpr UINT kCenterWindows = 48;
    static constexpr UINT kFitWindowsInside = 64;
    static constexpr UINT kShowWindowsIcons = 80;
    static constexpr UINT kTrayCallback = 4024;
    static constexpr UINT kTrayIconId = 128;

    // The Windows menu's items in the order it shows them (separators left out): command and text.
    static std::vector<std::pair<UINT, std::string>> WindowsMenuItems();

    explicit CMainDlg(const WINDOW_SETTINGS& settings);
    ~CMainDlg() override;

    // The main window takes no wire messages.
    void OnMessage(const CMessage*) override {}
    bool AcceptsMessage(int32_t) override { return false; }
    bool IsMainWindow() const override { return true; }
    bool IsMinimised() const override { return IsIconic() != FALSE; }
    void GetScreenRect(RECT* rect) const override { GetWindowRect(rect); }

    BOOL OnInitDialog() override;
    void OnOK() override {}       // Enter does not close it
    void OnCancel() override {}   // nor does Escape
    void OnClose() override;
    void OnDestroy() override;
    void CloseAlertPopups();
    void OnTimer(UINT_PTR id) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnSysCommand(UINT id, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The Connect/Disconnect button.
    void OnConnect();
    // A Windows-menu command: opens (or, for a single kind, shows) a tool window.
    void OnOpenWindowCommand(UINT command);

    // The Windows menu's check marks (set by the window factory, cleared by a window's destruction).
    void CheckWindowMenuItem(UINT id, bool check);
    bool IsWindowMenuItemChecked(UINT id) const;
    // Greyed items of the Windows menu (kinds the trader is not entitled to).
    bool IsWindowMenuItemEnabled(UINT id) const;

    Client* GetSession() const { return m_pSession; }
    bool IsConnected() const { return m_connected; }
    bool WasRefused() const { return m_secondInstanceRefused; }
    CMenu* GetWindowsMenu() const { return m_menuBar ? m_menuBar->GetSubMenu(1) : nullptr; }

    // The tray icon: add (NIM_ADD) or delete (NIM_DELETE); false when the desktop has no tray.
    bool AddTrayIcon(DWORD message);
    // A mouse action on the tray icon: a press minimises the program, or restores it when minimised.
    void OnTrayNotify(WPARAM wParam, LPARAM lParam);

    // The program was asked to end from outside (SIGTERM, as a desktop logout sends it): the session
    // is closed as a close does, the layout saved without a question, and the program ends.
    void OnTerminationSignal(int signal);

    // A session alert fired (3036 below, 3037 above): its pop-up at the stored position, topmost.
    void OnPriceAlertPopup(bool above, const PRICE_ALERT* alert);

private:
    Client* m_pSession = nullptr;   // made and owned by the window (OnInitDialog), ended by its close
    // The session being ended by the close (its questions may be open): a signal then still reaches it.
    Client* m_pEndingSession = nullptr;
    void OnConnectionState(WPARAM state);
    void BuildMenus();
    void UpdateIconsItem();
    void SetBoxText(UINT id, const std::string& text);

    bool m_connected = false;
    bool m_secondInstanceRefused = false;
    bool m_initialised = false;
    std::unique_ptr<CMenu> m_menuBar;
    UINT m_taskbarCreated = 0;
    std::map<UINT, bool> m_checked;
    std::map<UINT, bool> m_enabled;
};
