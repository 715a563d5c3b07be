#include "platform/ui/CBodyDrag.h"

#include "platform/ui/CWnd.h"

#include <QWidget>
#include <QWindow>

void CBodyDrag::Press(CWnd& window, POINT client)
{
    if (QWidget* widget = window.GetWidget()) {
        QWindow* handle = widget->window()->windowHandle();
        if (handle && handle->startSystemMove())
            return;   // the window manager moves it
    }
    RECT frame{};
    window.GetWindowRect(&frame);
    POINT screen = client;
    window.ClientToScreen(&screen);
    m_grab = POINT{screen.x - frame.left, screen.y - frame.top};
    m_dragging = true;
    window.SetCapture();
}

bool CBodyDrag::Move(CWnd& window, POINT client)
{
    if (!m_dragging)
        return false;
    POINT screen = client;
    window.ClientToScreen(&screen);
    window.SetWindowPos(nullptr, screen.x - m_grab.x, screen.y - m_grab.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

void CBodyDrag::Release(CWnd&)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    CWnd::ReleaseCapture();
}
