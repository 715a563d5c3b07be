// CWnd: the Qt event bridge. Each window's widget carries a bridge that turns its Qt events into the
// window's messages (size, move, close, show, activation, focus, mouse, wheel, context menu), and our
// own window widget paints through WM_ERASEBKGND and WM_PAINT.

#include "platform/ui/CWnd.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CWndPrivate.h"
#include "platform/ui/PaintStats.h"
#include "platform/ui/TextFitCheckQt.h"
#include "platform/ui/TrackSize.h"

#include "platform/core/ScreenPlacement.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

// A top-level window about to show whose title strip lies on no screen (a stored place from another
// desktop, a damaged profile) is brought onto the primary screen, where the trader can reach it.
void BringOntoScreen(QWidget* w)
{
    if (!w->isWindow() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)
        return;
    const RECT frame = CWndPrivate::FrameRect(w);
    const RECT placed = PlaceOnScreens(frame, CWndPrivate::ScreenWorkAreas());
    if (placed != frame)
        CWndPrivate::PlaceFrame(w, placed);
}

UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    UINT f = 0;
    if (buttons & Qt::LeftButton)
        f |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        f |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        f |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier)
        f |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        f |= MK_CONTROL;
    return f;
}

}  // namespace

// Event bridge: turns a widget's Qt events into the window's messages. It lives as a child of the
// widget and reaches the window through the handle, so a window deleted inside one of its own
// handlers leaves the bridge harmless until the widget goes.

CWndBridge::CWndBridge(QWidget* widget, std::shared_ptr<WndHandle> handle)
    : QObject(widget), m_widget(widget), m_handle(std::move(handle))
{
    widget->installEventFilter(this);
}

CWnd* CWndBridge::Window() const { return m_handle ? m_handle->wnd.load() : nullptr; }

bool CWndBridge::eventFilter(QObject* obj, QEvent* ev)
{
    if (obj != m_widget)
        return false;
    CWnd* w = Window();
    if (!w)
        return false;
    // This bridge may be deleted with its window inside HandleEvent: nothing of it is read afterwards.
    return CWndPrivate::HandleEvent(w, m_widget, ev);
}

DispatchGuard::DispatchGuard(CWnd* w) : m_wnd(w), m_handle(w->SharedHandle()) {}

// ---------------------------------------------------------------------------------------------
// Generic window widget: paints through WM_ERASEBKGND / WM_PAINT.

CWndWidget::CWndWidget(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setFocusPolicy(Qt::StrongFocus);
}

namespace {
std::atomic<std::uint64_t> g_paintEvents{0};
}

std::uint64_t PaintEventCount()
{
    return g_paintEvents.load(std::memory_order_relaxed);
}

void CWndWidget::paintEvent(QPaintEvent*)
{
    CWnd* w = CWnd::FromWidget(this);
    if (!w || w->GetWidget() != this)
        return;
    g_paintEvents.fetch_add(1, std::memory_order_relaxed);
    const CPaintingWidget painting(this);
    QPainter painter(this);
    painter.translate(0, w->d->clientTop);
    QPainter* previous = w->d->painter;
    w->d->painter = &painter;
    // The window's private parts go with it: read through the window, and only while it exists.
    const DispatchGuard alive(w);
    {
        CDC dc(&painter);
        w->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc), 0);
    }
    if (alive.Alive())
        w->SendMessage(WM_PAINT, 0, 0);
    if (alive.ObjectExists())
        w->d->painter = previous;  // no painter left behind in a window destroyed by its own paint
    if (!alive.Alive())
        return;
    if (hasFocus() && !isWindow() && (focusPolicy() & Qt::TabFocus))
        DrawFocusMark(this, painter, rect().translated(0, -w->d->clientTop));
}

// The dotted frame a control that draws itself shows while it holds the keyboard: every stop of a
// window's Tab walk shows where the keys go.
void DrawFocusMark(QWidget* widget, QPainter& painter, const QRect& area)
{
    QStyleOptionFocusRect option;
    option.initFrom(widget);
    option.rect = area.adjusted(1, 1, -1, -1);
    option.backgroundColor = widget->palette().color(QPalette::Window);
    widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, widget);
}

// The desktop gives no "move or size finished" event: a user's move or resize of a top-level window
// is taken as finished when no further one follows for a quarter second.
void CWndPrivate::NoteUserSizeMove(CWnd* w, QWidget* widget, QEvent* ev)
{
    if (!widget->isWindow() || !ev->spontaneous() || NowMs() - w->d->programmaticMoveMs < 500)
        return;
    CWndPrivate* d = w->d.get();
    if (!d->sizeMoveEnd) {
        d->sizeMoveEnd = new QTimer(widget);
        d->sizeMoveEnd->setSingleShot(true);
        d->sizeMoveEnd->setInterval(250);
        std::shared_ptr<WndHandle> keep = d->handle;
        QObject::connect(d->sizeMoveEnd, &QTimer::timeout, d->sizeMoveEnd, [keep] {
            if (CWnd* target = keep->wnd.load())
                target->SendMessage(WM_EXITSIZEMOVE, 0, 0);
        });
    }
    d->sizeMoveEnd->start();
}

int CWndPrivate::activationsDispatched = 0;

std::vector<RECT> CWndPrivate::ScreenWorkAreas()
{
    std::vector<RECT> screens;
    auto add = [&screens](const QScreen* screen) {
        const QRect a = screen->availableGeometry();
        screens.push_back(RECT{a.left(), a.top(), a.left() + a.width(), a.top() + a.height()});
    };
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        add(primary);
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != primary)
            add(screen);
    return screens;
}

RECT CWndPrivate::FrameRect(const QWidget* w)
{
    const QRect f(FrameTopLeft(w), w->frameGeometry().size());
    return RECT{f.left(), f.top(), f.left() + f.width(), f.top() + f.height()};
}

void CWndPrivate::PlaceFrame(QWidget* w, const RECT& frame)
{
    const QSize extra = w->frameGeometry().size() - w->geometry().size();
    w->resize(std::max(0, frame.Width() - extra.width()), std::max(0, frame.Height() - extra.height()));
    MoveFrameTo(w, frame.left, frame.top);
}

// Every branch that dispatches into the window reads it again only while the guard says it lives: a
// window deleted by its own handler has its event eaten, so the widget (gone later) does nothing more.
bool CWndPrivate::HandleEvent(CWnd* w, QWidget* widget, QEvent* ev)
{
    const DispatchGuard alive(w);
    // A window being destroyed, or a child window inside one, hears no focus move: as its controls go
    // one by one, the toolkit hands the keyboard to the next one still there, and a page would read its
    // fields half gone (a sheet closed with the keyboard on a page's field). A pop-up it owns is a window
    // of its own, destroyed in its turn.
    const auto tearingDown = [w] {
        for (const CWnd* c = w; c; c = (c->GetStyle() & WS_CHILD) ? c->m_parent : nullptr)
            if (c->d->destroying)
                return true;
        return false;
    };
    if (ev->type() == QEvent::Move || ev->type() == QEvent::Resize)
        NoteUserSizeMove(w, widget, ev);
    switch (ev->type()) {
    case QEvent::Resize: {
        const QSize s = static_cast<QResizeEvent*>(ev)->size() - QSize(0, w->d->clientTop);
        if (w->d->menuBar)
            w->d->menuBar->setGeometry(0, 0, widget->width(), w->d->clientTop);
        UINT type = SIZE_RESTORED;
        if (widget->isWindow()) {
            if (widget->windowState() & Qt::WindowMinimized)
                type = SIZE_MINIMIZED;
            else if (widget->windowState() & Qt::WindowMaximized)
                type = SIZE_MAXIMIZED;
        }
        w->SendMessage(WM_SIZE, type, PointParam(s.width(), s.height()));
        if (alive.Alive() && widget->isWindow())
            HoldMinimumAfterResize(widget);
        return !alive.Alive();
    }
    case QEvent::Move: {
        LearnFrame(widget);
        const QPoint p = widget->isWindow() ? widget->mapToGlobal(QPoint(0, 0)) : widget->pos();
        w->SendMessage(WM_MOVE, 0, PointParam(p.x(), p.y()));
        return !alive.Alive();
    }
    case QEvent::Close: {
        if (!widget->isWindow())
            return false;
        ev->ignore();
        // The window decides: the default handler destroys it.
        w->SendMessage(WM_CLOSE, 0, 0);
        return true;
    }
    case QEvent::Show:
        // Sent before the window is mapped: the desktop reads its taskbar state at the map.
        if (!ev->spontaneous() && widget->isWindow() && !w->HasOwnTaskbarButton())
            ApplyTaskbarButton(*widget, false, false);
        if (!ev->spontaneous())
            BringOntoScreen(widget);
        if (!ev->spontaneous() && widget->isWindow()) {
            NoteKeysBefore(*w, widget);
            StackOnShow(widget);
        }
        LearnFrame(widget);
        w->SendMessage(WM_SHOWWINDOW, TRUE, 0);
        return !alive.Alive();
    case QEvent::ShowToParent:
        // Sent once the toolkit has mapped the window.
        if (widget->isWindow())
            Mapped(widget);
        return false;
    case QEvent::Hide:
        w->SendMessage(WM_SHOWWINDOW, FALSE, 0);
        return !alive.Alive();
    case QEvent::WindowStateChange: {
        // The window system minimised or restored the window (a manager's title-bar button, its window
        // list): the window hears it as the system command the title bar sends on the desktop the windows
        // were made for (the main window hides and shows its tool windows by it). The program's own
        // changes are not spontaneous: they came through the command already. A window brought back
        // maximised is left so (the restore command would make it normal).
        if (!ev->spontaneous() || !widget->isWindow())
            return false;
        const bool was = static_cast<QWindowStateChangeEvent*>(ev)->oldState() & Qt::WindowMinimized;
        const Qt::WindowStates now = widget->windowState();
        if (!was && (now & Qt::WindowMinimized))
            w->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
        else if (was && !(now & (Qt::WindowMinimized | Qt::WindowMaximized)))
            w->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
        return !alive.Alive();
    }
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate: {
        if (!widget->isWindow())
            return false;
        const bool active = ev->type() == QEvent::WindowActivate;
        ++activationsDispatched;
        w->SendMessage(WM_NCACTIVATE, active ? TRUE : FALSE, 0);
        if (alive.Alive())
            w->SendMessage(WM_ACTIVATE, MAKEWPARAM(active ? WA_ACTIVE : WA_INACTIVE, 0), 0);
        --activationsDispatched;
        if (active && alive.Alive())
            Raised(widget, FirstActivationSinceMap(widget));
        return !alive.Alive();
    }
    case QEvent::ZOrderChange:
        // The program raised a top-level window (BringWindowToTop, SetForegroundWindow, SetWindowPos):
        // its pop-ups go over it. The layer's own restacking and lowering are not raises.
        if (widget->isWindow())
            Raised(widget, true);
        return false;
    case QEvent::FocusIn: {
        if (w->d->generic && !widget->isWindow())
            widget->update();  // the focus mark
        if (tearingDown())
            return false;
        CWnd* old = nullptr;
        w->SendMessage(WM_SETFOCUS, reinterpret_cast<WPARAM>(old ? old->GetSafeHwnd() : nullptr), 0);
        return !alive.Alive();
    }
    case QEvent::FocusOut:
        if (w->d->generic && !widget->isWindow())
            widget->update();
        if (tearingDown())
            return false;
        w->SendMessage(WM_KILLFOCUS, 0, 0);
        return !alive.Alive();
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        auto* me = static_cast<QMouseEvent*>(ev);
        const QPoint p = me->position().toPoint() - QPoint(0, w->d->clientTop);
        const bool press = ev->type() == QEvent::MouseButtonPress;
        const bool dbl = ev->type() == QEvent::MouseButtonDblClick;
        UINT msg = 0;
        if (me->button() == Qt::LeftButton)
            msg = dbl ? WM_LBUTTONDBLCLK : press ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        else if (me->button() == Qt::RightButton)
            msg = dbl ? WM_RBUTTONDBLCLK : press ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        else if (me->button() == Qt::MiddleButton)
            msg = press || dbl ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        if (msg == 0)
            return false;
        // A click on a greyed field keeps the keyboard in its window: on the field that had it, or on
        // the window's first field when none had it (else the keys went to the window and on to the
        // key map, and from there to another window).
        if (press && !widget->isEnabled() && !widget->isWindow())
            w->KeepFocusInWindow();
        // A click on a window raises it with its pop-ups, as a window manager does (the press reaches
        // each window it passes through: raising again changes nothing).
        if (press)
            Raised(widget->window(), true);
        w->d->defaultWanted = false;
        w->SendMessage(msg, MouseFlags(me->buttons(), me->modifiers()), PointParam(p.x(), p.y()));
        if (!alive.Alive())
            return true;
        // Standard controls keep their own mouse behaviour unless the window's handler took over.
        return !w->d->defaultWanted && w->d->generic == false ? true : false;
    }
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(ev);
        const QPoint p = me->position().toPoint() - QPoint(0, w->d->clientTop);
        w->SendMessage(WM_MOUSEMOVE, MouseFlags(me->buttons(), me->modifiers()), PointParam(p.x(), p.y()));
        return !alive.Alive();
    }
    case QEvent::Wheel: {
        auto* we = static_cast<QWheelEvent*>(ev);
        const QPoint g = we->globalPosition().toPoint();
        const short delta = static_cast<short>(we->angleDelta().y());
        w->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(static_cast<WORD>(MouseFlags(we->buttons(), we->modifiers())),
                                                 static_cast<WORD>(delta)),
                       PointParam(g.x(), g.y()));
        return !alive.Alive();
    }
    case QEvent::Paint:
        if (!w->d->generic) {
            w->ApplyCtlColors();
            if (!alive.Alive())
                return true;
            CheckWidgetTextFit(widget);
        }
        return false;
    case QEvent::ContextMenu: {
        auto* ce = static_cast<QContextMenuEvent*>(ev);
        const QPoint g = ce->globalPos();
        const LPARAM lp = ce->reason() == QContextMenuEvent::Keyboard ? PointParam(-1, -1) : PointParam(g.x(), g.y());
        w->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(w->GetSafeHwnd()), lp);
        return true;
    }
    default:
        return false;
    }
}
