#pragma once
// Moving a window by its body rather than its caption: a left press on the window's own background
// arms a move, and the move starts once the pointer travels a few pixels with the button still held,
// then follows the mouse until the button is released. A press and release in one place (a quick tap)
// never moves the window: a window manager asked to move on the press itself kept the window glued to
// the pointer after such a tap. The desktop's own move is used where the windowing system offers one;
// otherwise the window follows the mouse itself. A release always ends the drag: the manager's move is
// asked for only while the display still holds the button, and one asked for is cancelled as soon as
// the button is seen up (a press, move and release that come at once reach the program together, and a
// manager that starts its move after the release would otherwise wait for a release that never comes).

#include "platform/core/WinTypes.h"

#include <memory>

class CWnd;

class CBodyDrag {
public:
    // From the window's OnLButtonDown, OnMouseMove and OnLButtonUp (client coordinates).
    void Press(CWnd& window, POINT client);
    // True while the press is armed or a drag moves the window (the move is the drag's, not the window's).
    bool Move(CWnd& window, POINT client);
    void Release(CWnd& window);
    bool IsDragging() const { return m_dragging; }

    // How far the pointer travels with the button held before a press becomes a move (the system's
    // drag distance).
    static constexpr int kStartDistance = 4;

    // A move the window manager was asked for and not yet seen to end (shared with its watch).
    struct ManagerMove;

private:
    bool m_armed = false;      // pressed, not moved far enough yet
    bool m_dragging = false;   // the window follows the mouse itself
    POINT m_pressed{};         // the press, in screen coordinates
    POINT m_grab{};            // the pressed point relative to the window's top-left corner
    std::shared_ptr<ManagerMove> m_managerMove;
};
