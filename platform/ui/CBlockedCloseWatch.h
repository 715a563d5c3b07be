#pragma once
// The desktop's close request (the window manager's close button, a logout asking each window) for a
// window a modal dialog blocks: Qt drops it before any window sees it, so the main window could not be
// closed while the settings sheet or a chooser was open. The watch reads it off the X connection
// first and posts WM_CLOSE to the watched window, whose handler decides (the main window ends the
// dialogs' loops as Cancel, then closes). A request for a window that nothing blocks takes Qt's own
// road. Made by the program for its main window only; without X11 it does nothing.

#include <memory>

class CWnd;

class CBlockedCloseWatch {
public:
    explicit CBlockedCloseWatch(CWnd& window);
    ~CBlockedCloseWatch();
    CBlockedCloseWatch(const CBlockedCloseWatch&) = delete;
    CBlockedCloseWatch& operator=(const CBlockedCloseWatch&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
