#include "platform/ui/CBodyDrag.h"

#include "platform/ui/CWnd.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdlib>

#if defined(CP_HAVE_XCB) && QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include "platform/ui/InternXcbAtom.h"
#define CP_BODY_DRAG_X11 1
#endif

struct CBodyDrag::ManagerMove {
    unsigned long window = 0;   // the X window the manager moves
    bool active = true;
};

namespace {

// How often a manager's move is looked at for the button having come up.
constexpr int kWatchMs = 50;

#ifdef CP_BODY_DRAG_X11
xcb_connection_t* Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t Root(xcb_connection_t* c)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    return screens.rem > 0 ? screens.data->root : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
}
#endif

// Whether the display holds the left button down now (true where it cannot be asked: the toolkit's
// events decide there).
bool LeftButtonHeld()
{
#ifdef CP_BODY_DRAG_X11
    if (xcb_connection_t* c = Connection()) {
        xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, Root(c)), nullptr);
        if (!reply)
            return true;
        const bool held = (reply->mask & XCB_BUTTON_MASK_1) != 0;
        std::free(reply);
        return held;
    }
#endif
    return true;
}

// The desktop's window-move convention: a move asked of the manager is called off with the cancel
// action. A manager whose move already ended ignores it.
void CancelManagerMove(unsigned long window)
{
#ifdef CP_BODY_DRAG_X11
    xcb_connection_t* c = Connection();
    if (!c)
        return;
    static const xcb_atom_t moveResize = InternXcbAtom(c, "_NET_WM_MOVERESIZE");
    if (moveResize == XCB_ATOM_NONE)
        return;
    constexpr uint32_t kCancel = 11;   // _NET_WM_MOVERESIZE_CANCEL
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window);
    event.type = moveResize;
    event.data.data32[2] = kCancel;
    event.data.data32[3] = 1;   // the left button
    event.data.data32[4] = 1;   // from an application
    xcb_send_event(c, 0, Root(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
#else
    (void)window;
#endif
}

void EndManagerMove(CBodyDrag::ManagerMove& move)
{
    if (!move.active)
        return;
    move.active = false;
    CancelManagerMove(move.window);
}

// The release may reach the manager, the program or, between the two grabs, neither: the move is
// watched until the display shows the button up, and then called off.
void WatchManagerMove(std::weak_ptr<CBodyDrag::ManagerMove> watched, QPointer<QWidget> context)
{
    if (!context)
        return;
    QTimer::singleShot(kWatchMs, context.data(), [watched, context] {
        const std::shared_ptr<CBodyDrag::ManagerMove> move = watched.lock();
        if (!move || !move->active)
            return;
        if (LeftButtonHeld())
            WatchManagerMove(watched, context);
        else
            EndManagerMove(*move);
    });
}

}  // namespace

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
        // The button is held and the pointer moving: the manager's move takes over from here, unless the
        // button is already up on the display (its release is on its way to the program).
        if (QWidget* widget = window.GetWidget(); widget && LeftButtonHeld()) {
            QWidget* top = widget->window();
            QWindow* handle = top->windowHandle();
            if (handle && handle->startSystemMove()) {
                if (m_managerMove)
                    EndManagerMove(*m_managerMove);
                m_managerMove = std::make_shared<ManagerMove>();
                m_managerMove->window = static_cast<unsigned long>(top->winId());
                WatchManagerMove(m_managerMove, top);
                return true;
            }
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
    // A release the program sees came before the manager took the pointer: its move would wait for
    // another.
    if (m_managerMove) {
        EndManagerMove(*m_managerMove);
        m_managerMove.reset();
    }
    if (!m_dragging)
        return;
    m_dragging = false;
    CWnd::ReleaseCapture();
}
