/*
 * Turns an X11 close request for one window into a posted WM_CLOSE while another modal dialog is
 * active. The constructor looks up the two atoms and installs an application-wide filter, which
 * sees native events before Qt acts on them; the destructor takes it out. The filter keeps a bare
 * pointer, so the window must outlive the watch. Without an X connection no filter exists.
 */
#include "platform/ui/CBlockedCloseWatch.h"

#include "platform/ui/CWnd.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QWidget>

#if defined(CP_HAVE_XCB) && QT_CONFIG(xcb)
#include <QAbstractNativeEventFilter>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include "platform/ui/InternXcbAtom.h"
#define CP_BLOCKED_CLOSE_X11 1
#endif

#ifdef CP_BLOCKED_CLOSE_X11

namespace {

// Whether a modal dialog other than the window itself (or one inside it) holds the input now.
bool Blocked(const QWidget* widget)
{
    const QWidget* modal = QApplication::activeModalWidget();
    // isAncestorOf stops at window boundaries, so a dialog parented to this widget still counts as
    // blocking it.
    return modal && modal != widget && !widget->isAncestorOf(modal);
}

}  // namespace

struct CBlockedCloseWatch::Impl : QAbstractNativeEventFilter {
    CWnd* window = nullptr;
    xcb_atom_t protocols = XCB_ATOM_NONE;
    xcb_atom_t deleteWindow = XCB_ATOM_NONE;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t" || !message)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks events sent by another client, as a window manager's are: 161 & 0x7f
        // gives 33, the client message code.
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        // Other protocols share this message type; the first data word tells which one is meant.
        if (client->type != protocols || client->format != 32 || client->data.data32[0] != deleteWindow)
            return false;
        QWidget* widget = window->GetWidget();
        // isWindow() is tested first because winId() would force a native window onto a child
        // widget.
        if (!widget || !widget->isWindow() || static_cast<xcb_window_t>(widget->winId()) != client->window ||
            !Blocked(widget))
            return false;
        // Posted: the dialog's loop that runs now takes it, and the window's handler ends that loop.
        window->PostMessage(WM_CLOSE, 0, 0);
        // True ends Qt's handling of the event.
        return true;
    }
};

CBlockedCloseWatch::CBlockedCloseWatch(CWnd& window)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return;
    m_impl = std::make_unique<Impl>();
    m_impl->window = &window;
    m_impl->protocols = InternXcbAtom(c, "WM_PROTOCOLS");
    m_impl->deleteWindow = InternXcbAtom(c, "WM_DELETE_WINDOW");
    QCoreApplication::instance()->installNativeEventFilter(m_impl.get());
}

CBlockedCloseWatch::~CBlockedCloseWatch()
{
    // The application object may already be gone when the watch is destroyed.
    if (m_impl && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(m_impl.get());
}

#else

// unique_ptr needs a complete type to destroy, even an empty one.
struct CBlockedCloseWatch::Impl {};

CBlockedCloseWatch::CBlockedCloseWatch(CWnd&) {}
CBlockedCloseWatch::~CBlockedCloseWatch() = default;

#endif
