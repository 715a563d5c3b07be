#include "platform/ui/CBodyDrag.h"

#include "platform/ui/CWnd.h"

#include <QWidget>
#include <QWindow>

#include <cstdlib>

void CBodyDrag::Press(CWnd& window, POINT client)
{
    POINT screen = client;
    window.ClientToScreen(&screen);
    RECT frame{};
    window.GetWindowRect(&frame);
    m_pressed = screen;
    m_grab = POINT{screen.x - frame.left, screen.y - frame.top};
    m_armed = true;
    m_dragging = false;
}

bool CBodyDrag::Move(CWnd& window, POINT client)
{
    if (!m_armed && !m_dragging)
        return false;
    POINT screen = client;
    window.ClientToScreen(&screen);
    if (m_armed) {
        if (std::abs(screen.x - m_pressed.x) < kStartDistance && std::abs(screen.y - m_pressed.y) < kStartDistance)
            return true;
        m_armed = false;
        // The button is held and the pointer moving: the manager's move takes over from here.
        if (QWidget* widget = window.GetWidget()) {
            QWindow* handle = widget->window()->windowHandle();
            if (handle && handle->startSystemMove())
                return true;
        }
        m_dragging = true;
        window.SetCapture();
    }
    window.SetWindowPos(nullptr, screen.x - m_grab.x, screen.y - m_grab.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

void CBodyDrag::Release(CWnd&)
{
    m_armed = false;
    if (!m_dragging)
        return;
    m_dragging = false;
    CWnd::ReleaseCapture();
}
