#include "platform/ui/CFixedBoxFrame.h"

#include <QEvent>
#include <QVariant>
#include <QGuiApplication>
#include <QWidget>

#if defined(CP_HAVE_XCB) && QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

#include "platform/ui/InternXcbAtom.h"
#define CP_FIXED_BOX_X11 1
#endif

namespace {

constexpr const char* kFramed = "cpFixedBoxFrame";

#ifdef CP_FIXED_BOX_X11
// The name the running window manager gives itself (its check window's _NET_WM_NAME), or empty.
std::string ManagerName(xcb_connection_t* c)
{
    static const xcb_atom_t check = InternXcbAtom(c, "_NET_SUPPORTING_WM_CHECK");
    static const xcb_atom_t name = InternXcbAtom(c, "_NET_WM_NAME");
    static const xcb_atom_t utf8 = InternXcbAtom(c, "UTF8_STRING");
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen || check == XCB_ATOM_NONE || name == XCB_ATOM_NONE)
        return std::string();
    xcb_window_t wm = 0;
    if (xcb_get_property_reply_t* r =
            xcb_get_property_reply(c, xcb_get_property(c, 0, screen->root, check, XCB_ATOM_WINDOW, 0, 1), nullptr)) {
        if (r->format == 32 && xcb_get_property_value_length(r) == 4)
            wm = *static_cast<const xcb_window_t*>(xcb_get_property_value(r));
        std::free(r);
    }
    std::string out;
    if (!wm)
        return out;
    if (xcb_get_property_reply_t* r = xcb_get_property_reply(c, xcb_get_property(c, 0, wm, name, utf8, 0, 64), nullptr)) {
        if (r->format == 8)
            out.assign(static_cast<const char*>(xcb_get_property_value(r)),
                       static_cast<size_t>(xcb_get_property_value_length(r)));
        std::free(r);
    }
    return out;
}
#endif

// The box's kind for the window manager, written on the window before each mapping (the toolkit writes
// its own at the window's making). The toolkit's title and close hints reach managers that read them;
// openbox ignores them for a dialog and takes the minimize button only off a toolbar's frame (it keeps a
// toolbar's title and close box), so under openbox the box is named a toolbar first and a dialog next (a
// manager takes the first kind it knows). Other managers keep the dialog kind the toolkit wrote.
void WriteBoxKind(QWidget* box)
{
#ifdef CP_FIXED_BOX_X11
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || ManagerName(c) != "Openbox")
        return;
    static const xcb_atom_t kind = InternXcbAtom(c, "_NET_WM_WINDOW_TYPE");
    static const xcb_atom_t toolbar = InternXcbAtom(c, "_NET_WM_WINDOW_TYPE_TOOLBAR");
    static const xcb_atom_t dialog = InternXcbAtom(c, "_NET_WM_WINDOW_TYPE_DIALOG");
    if (kind == XCB_ATOM_NONE || toolbar == XCB_ATOM_NONE || dialog == XCB_ATOM_NONE)
        return;
    const xcb_atom_t kinds[] = {toolbar, dialog};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(box->winId()), kind, XCB_ATOM_ATOM, 32,
                        2, kinds);
    xcb_flush(c);
#else
    (void)box;
#endif
}

}  // namespace

CFixedBoxFrame::CFixedBoxFrame(QWidget* box) : QObject(box), m_box(box) { box->installEventFilter(this); }

void CFixedBoxFrame::Apply(QWidget* box)
{
    if (!box || !box->isWindow() || box->property(kFramed).toBool())
        return;
    box->setProperty(kFramed, true);
    Qt::WindowFlags flags = box->windowFlags();
    if (!(flags & Qt::FramelessWindowHint)) {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        flags &= ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
        if (flags != box->windowFlags())
            box->setWindowFlags(flags);
    }
    new CFixedBoxFrame(box);
}

bool CFixedBoxFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Sent before the window is mapped.
    if (watched == m_box && event->type() == QEvent::Show && !event->spontaneous() &&
        !(m_box->windowFlags() & Qt::FramelessWindowHint))
        WriteBoxKind(m_box);
    return false;
}
