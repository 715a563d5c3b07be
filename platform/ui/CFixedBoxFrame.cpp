#include "platform/ui/CFixedBoxFrame.h"

#include <QEvent>
#include <QVariant>
#include <QGuiApplication>
#include <QWidget>

#if defined(CP_HAVE_XCB) && QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include "platform/ui/InternXcbAtom.h"
#define CP_FIXED_BOX_X11 1
#endif

namespace {

constexpr const char* kFramed = "cpFixedBoxFrame";

// The box's kind for the window manager, written on the window before each mapping (the toolkit writes
// its own at the window's making). The toolkit's title and close hints reach managers that read them;
// openbox takes the minimize button only off a toolbar's frame, and keeps a toolbar's title and close
// box, so the box is named a toolbar first and a dialog next (a manager takes the first kind it knows).
void WriteBoxKind(QWidget* box)
{
#ifdef CP_FIXED_BOX_X11
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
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
