#pragma once
// What a tool window sees of the main window: where it stands on the screen, so that a window opened
// without a stored place can stand beside it. The main window implements it; a window reaches it through
// ISessionWindows::GetMainWindow(). Nothing here leads to the session.

#include "platform/core/WinTypes.h"

class ISessionMainWindow {
public:
    virtual bool IsMinimised() const = 0;
    // The main window's screen rectangle (left untouched while it is minimised).
    virtual void GetScreenRect(RECT* rect) const = 0;

protected:
    ~ISessionMainWindow() = default;
};
