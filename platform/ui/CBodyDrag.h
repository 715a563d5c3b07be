#pragma once
// Moving a window by its body rather than its caption: a left press on the window's own background
// starts a move that follows the mouse until the button is released. The desktop's own move is used
// where the windowing system offers one; otherwise the window follows the mouse itself.

#include "platform/core/WinTypes.h"

class CWnd;

class CBodyDrag {
public:
    // From the window's OnLButtonDown, OnMouseMove and OnLButtonUp (client coordinates).
    void Press(CWnd& window, POINT client);
    // True while a drag moves the window.
    bool Move(CWnd& window, POINT client);
    void Release(CWnd& window);
    bool IsDragging() const { return m_dragging; }

private:
    bool m_dragging = false;
    POINT m_grab{};   // the pressed point relative to the window's top-left corner
};
