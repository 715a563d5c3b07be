#pragma once
// Xlib's default error handler ends the process; the desktop code asks about windows of other
// programs that may vanish at any moment, so each request runs with the error trapped instead.

#include <X11/Xlib.h>

#include <mutex>

class X11Trap {
public:
    // Syncs and clears the recorded error; the handler is installed once per process.
    explicit X11Trap(Display* display);
    ~X11Trap();
    X11Trap(const X11Trap&) = delete;
    X11Trap& operator=(const X11Trap&) = delete;
    // Syncs, then tells whether a request since construction failed.
    bool Failed();

private:
    Display* m_display;
    std::unique_lock<std::mutex> m_hold;
};
