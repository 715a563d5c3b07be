#pragma once
// What a tool window sees of its session: the window registry: making, finding and closing tool windows,
// symbol links, captions and the windows the session tells of changes. The session implements it; a window
// gets it from CBaseDlg::SessionWindows() (or SessionWindowsOf for a helper that holds the session handle).

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/WinTypes.h"
#include "session/ISessionMainWindow.h"
#include "session/WindowOfKind.h"
#include "settings/WindowSettings.h"

class Client;
class CBaseDlg;

class ISessionWindows {
public:
    virtual BOOL CreateDialog(const WINDOW_SETTINGS& settings, BOOL show) = 0;
    virtual CBaseDlg* FindDialog(uint32_t type, int ignored = 0) = 0;
    virtual CBaseDlg* FindLastDialog(uint32_t type) = 0;
    virtual void AddDialog(CBaseDlg* window) = 0;
    virtual void PostDeleteDialog(CBaseDlg* window) = 0;
    virtual void ForgetWindow(CBaseDlg* window) = 0;
    virtual void LinkSymbol(const std::string& symbol, CBaseDlg* source, bool focus) = 0;
    virtual void ForEachWindowOfType(uint32_t type, const std::function<void(CBaseDlg*)>& fn) = 0;
    virtual void SetCurrentSymbol(const std::string& symbol, int unused = 0) = 0;
    virtual std::string GetCurrentSymbol() const = 0;
    virtual void SetLastDeactivatedLevel2(CBaseDlg* window) = 0;
    virtual void ClearLastDeactivatedLevel2(CBaseDlg* window) = 0;
    virtual CBaseDlg* GetCurrentLevel2Window() = 0;
    virtual void UpdateLinkedCaptions() = 0;
    virtual void SetLinkedTraderName(const std::string& name) = 0;
    virtual std::string GetLinkedTraderName() const = 0;
    virtual void ReloadBasketEntries(const std::string& basketName) = 0;
    virtual void RestartBasketEntry(const std::string& basketName) = 0;
    virtual void UpdateTraderViews() = 0;
    virtual void RefreshLevel2Symbol(const std::string& symbol) = 0;
    virtual ISessionMainWindow* GetMainWindow() const = 0;
    virtual bool WasMessageCenterClosed() const = 0;
    virtual void SetMessageCenterClosed() = 0;
    virtual void SetTickerFocus(bool on) = 0;
    virtual void ClearAdminUnread() = 0;
    virtual void ShowOrOpenWindow(uint32_t type) = 0;

    // The open windows of a kind, and the first of them, as the kind's class (WindowOfKind).
    template <class Window, class Fn>
    void ForEachWindowOf(uint32_t type, Fn&& fn)
    {
        ForEachWindowOfType(type, [&fn](CBaseDlg* w) {
            if (Window* window = WindowOfKind<Window>(w))
                fn(*window);
        });
    }
    template <class Window>
    Window* FindWindowOf(uint32_t type)
    {
        return WindowOfKind<Window>(FindDialog(type));
    }

protected:
    ~ISessionWindows() = default;
};

// The session's ISessionWindows (null for none).
ISessionWindows* SessionWindowsOf(Client* client);
