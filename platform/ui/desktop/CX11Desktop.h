#pragma once
// Other programs' windows on an X11 desktop (XWayland included), read through a display connection of
// its own: the top-level window under a point, whether a window still exists, its parent, class,
// title and process. Windows are X11 ids; 0 is none. Every request is trapped: a window that went
// away between two calls reads as gone, never as a fault.

#include <cstdint>
#include <mutex>
#include <string>

struct _XDisplay;

class CX11Desktop {
public:
    // The display named by DISPLAY (or the given name); IsOpen() tells whether it opened.
    explicit CX11Desktop(const std::string& displayName = {});
    ~CX11Desktop();
    CX11Desktop(const CX11Desktop&) = delete;
    CX11Desktop& operator=(const CX11Desktop&) = delete;

    bool IsOpen() const { return m_display != nullptr; }

    // The top-level client window at a point of the root window, in device pixels.
    std::uintptr_t WindowAt(int x, int y) const;
    bool IsWindow(std::uintptr_t w) const;
    // 0 for a top-level client (its frame, if any, is the window manager's).
    std::uintptr_t Parent(std::uintptr_t w) const;
    // The class part of WM_CLASS.
    std::string ClassName(std::uintptr_t w) const;
    // _NET_WM_NAME, else WM_NAME.
    std::string Title(std::uintptr_t w) const;
    // _NET_WM_PID, or -1 when the window gives none.
    long ProcessId(std::uintptr_t w) const;
    // A window of this process on this host.
    bool IsOwn(std::uintptr_t w) const;

private:
    bool HasProperty(unsigned long w, const char* name) const;
    unsigned long ClientOf(unsigned long w) const;

    _XDisplay* m_display = nullptr;
    mutable std::mutex m_lock;
};
