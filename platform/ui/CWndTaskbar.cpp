// A top-level window's taskbar button. On X11 a window without one carries _NET_WM_STATE_SKIP_TASKBAR:
// written on the window itself before it is mapped (Qt keeps the states it did not set when it maps a
// window), asked of the window manager once it is mapped (the desktop's window-state convention).

#include "platform/ui/CWnd.h"
#include "platform/ui/CWndPrivate.h"
#include "platform/ui/UiThread.h"

#include <QGuiApplication>
#include <QWidget>

#if defined(CP_HAVE_XCB) && QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include "platform/ui/InternXcbAtom.h"

#include <algorithm>
#include <cstdlib>
#include <vector>
#define CP_TASKBAR_X11 1
#endif

namespace {

#ifdef CP_TASKBAR_X11
void ApplyX11(xcb_connection_t* c, xcb_window_t window, bool skip, bool mapped)
{
    // The program has one display connection: its atoms are looked up once.
    static const xcb_atom_t state = InternXcbAtom(c, "_NET_WM_STATE");
    static const xcb_atom_t skipTaskbar = InternXcbAtom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skipTaskbar == XCB_ATOM_NONE)
        return;
    if (mapped) {
        xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
        if (!geometry)
            return;
        const xcb_window_t root = geometry->root;
        std::free(geometry);
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = state;
        event.data.data32[0] = skip ? 1 : 0;  // add or remove
        event.data.data32[1] = skipTaskbar;
        event.data.data32[3] = 1;  // from an application
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
    } else {
        std::vector<xcb_atom_t> states;
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(c, xcb_get_property(c, 0, window, state, XCB_ATOM_ATOM, 0, 1024), nullptr);
        if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            states.assign(atoms, atoms + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        const bool has = std::find(states.begin(), states.end(), skipTaskbar) != states.end();
        if (has == skip)
            return;
        if (skip)
            states.push_back(skipTaskbar);
        else
            std::erase(states, skipTaskbar);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32,
                            static_cast<uint32_t>(states.size()), states.data());
    }
    xcb_flush(c);
}
#endif

}  // namespace

void CWndPrivate::ApplyTaskbarButton(QWidget& window, bool own, bool mapped)
{
#ifdef CP_TASKBAR_X11
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (xcb_connection_t* c = x11 ? x11->connection() : nullptr)
        ApplyX11(c, static_cast<xcb_window_t>(window.winId()), !own, mapped);
#else
    (void)window;
    (void)own;
    (void)mapped;
#endif
}

void CWnd::SetOwnTaskbarButton(BOOL own)
{
    CP_ASSERT_UI_THREAD();
    if (d->ownTaskbarButton == (own != 0))
        return;
    d->ownTaskbarButton = own != 0;
    QWidget* w = d->widget.data();
    if (w && w->isWindow() && w->testAttribute(Qt::WA_WState_Created))
        CWndPrivate::ApplyTaskbarButton(*w, HasOwnTaskbarButton() != FALSE, w->isVisible());
}

// A window owned by another (a pop-up made with a parent or given an owner, as a property sheet kept over its window) is
// part of its owner on the taskbar, as the classic desktop has it: only a window of nobody's has a button.
BOOL CWnd::HasOwnTaskbarButton() const
{
    const bool owned = GetOwner() != nullptr;
    return d->ownTaskbarButton && !owned ? TRUE : FALSE;
}
