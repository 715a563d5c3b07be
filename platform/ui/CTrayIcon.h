#pragma once
// The notification-area icon, in the shape of the shell's notify-icon call: add, modify and delete
// by (window, id); mouse actions on the icon reach the window as its callback message with the id
// as wParam and the mouse message (WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_LBUTTONDBLCLK) as lParam.

#include "platform/ui/DesktopServices.h"
#include "platform/ui/Messages.h"

#include <string>

constexpr DWORD NIM_ADD = 0;
constexpr DWORD NIM_MODIFY = 1;
constexpr DWORD NIM_DELETE = 2;
constexpr UINT NIF_MESSAGE = 0x1;
constexpr UINT NIF_ICON = 0x2;
constexpr UINT NIF_TIP = 0x4;

struct NOTIFYICONDATA {
    HWND hWnd = nullptr;
    UINT uID = 0;
    UINT uFlags = 0;
    UINT uCallbackMessage = 0;
    HICON hIcon = 0;
    std::string szTip;  // at most 63 characters are shown, as on the original platform
};

// FALSE when the icon does not exist (modify, delete), already exists (add) or the desktop has
// no notification area (the window works on without one).
BOOL Shell_NotifyIcon(DWORD message, const NOTIFYICONDATA* data);

class CTrayIcon {
public:
    // Platform use and tests: the tip of an icon, empty when none; simulates a mouse action.
    static std::string TipOf(HWND hwnd, UINT id);
    static bool Exists(HWND hwnd, UINT id);
    static void Click(HWND hwnd, UINT id, UINT mouseMessage);
};
