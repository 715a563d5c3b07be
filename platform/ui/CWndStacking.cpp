// CWnd: the order of the top-level windows, as the window system the windows were designed for keeps it:
// an owned pop-up lies above its owner (in its owner's layer), a topmost window above every other window
// (its own pop-ups above it), and a window raised (clicked, activated, shown, raised by the program) comes
// up with its pop-ups over it, never over a window the trader put over it by anything else.
//
// On X11 a window manager keeps that order once it knows it: every owned pop-up carries WM_TRANSIENT_FOR
// its owner (Qt writes it only for dialog-type windows, and ours are plain windows, so the layer writes
// it) and a topmost window the "above" state (Qt writes that). A manager's raise and layers would undo any
// order the layer made by hand, so under a manager the layer only tells. Where none runs, the layer
// restacks by hand at the moments the order can change: each is an event the window already gets.

#include "platform/ui/CWnd.h"
#include "platform/ui/CWndPrivate.h"
#include "platform/ui/KeyTranslation.h"
#include "platform/ui/UiThread.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <vector>

#if defined(CP_HAVE_XCB) && QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include "platform/ui/InternXcbAtom.h"

#include <cstdlib>
#define CP_STACKING_X11 1
#endif

bool CWndPrivate::restacking = false;

namespace {

// Menus, drop-down lists and tips stack themselves; every other top-level window may be a pop-up.
bool StacksAsPopup(const QWidget* w)
{
    const Qt::WindowType type = w->windowType();
    return w->isWindow() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop;
}

// The shown pop-ups of a top-level window in the order they were made: its child windows (owned by
// being made with it as parent, the desktop's own choosers and boxes included), then those SetOwner gave.
std::vector<QWidget*> ShownPopups(QWidget* owner)
{
    std::vector<QWidget*> popups;
    for (QObject* child : owner->children())
        if (child->isWidgetType()) {
            auto* w = static_cast<QWidget*>(child);
            if (StacksAsPopup(w) && w->isVisible())
                popups.push_back(w);
        }
    if (CWnd* wnd = CWnd::FromWidget(owner); wnd && wnd->GetWidget() == owner)
        for (QWidget* w : CWndPrivate::OwnedByHand(*wnd))
            if (w->isVisible())
                popups.push_back(w);
    return popups;
}

void RaiseTree(QWidget* owner, int depth)
{
    if (depth > 16)
        return;  // ownership is a tree; a cycle made by mistake ends here
    for (QWidget* popup : ShownPopups(owner)) {
        popup->raise();
        RaiseTree(popup, depth + 1);
    }
}

// The top-level windows in the order the layer last raised them, the latest last.
std::vector<QPointer<QWidget>>& RaiseOrder()
{
    static std::vector<QPointer<QWidget>> order;
    return order;
}

void NoteRaised(QWidget* w)
{
    auto& order = RaiseOrder();
    std::erase_if(order, [w](const QPointer<QWidget>& p) { return !p || p == w; });
    order.push_back(w);
}

// A window in the layer of topmost windows: topmost itself, or owned (at any depth) by a topmost window.
bool InAboveLayer(const QWidget* w)
{
    for (int depth = 0; w && depth < 16; ++depth, w = CWndPrivate::OwnerOf(w))
        if (w->windowFlags() & Qt::WindowStaysOnTopHint)
            return true;
    return false;
}

// Every shown window of the above layer over the rest, in the order they were last raised (a window the
// layer never raised, a box the desktop made, counts as the latest), each with its pop-ups.
void KeepAboveLayerUp()
{
    std::vector<QWidget*> roots;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && StacksAsPopup(w) && InAboveLayer(w) && !InAboveLayer(CWndPrivate::OwnerOf(w)))
            roots.push_back(w);
    if (roots.empty())
        return;
    const auto& order = RaiseOrder();
    auto rank = [&](QWidget* w) {
        const auto at = std::find(order.begin(), order.end(), w);
        return at == order.end() ? order.size() : static_cast<size_t>(at - order.begin());
    };
    std::stable_sort(roots.begin(), roots.end(), [&](QWidget* a, QWidget* b) { return rank(a) < rank(b); });
    for (QWidget* w : roots) {
        w->raise();
        RaiseTree(w, 0);
    }
}

#ifdef CP_STACKING_X11
xcb_connection_t* Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t WindowProperty(xcb_connection_t* c, xcb_window_t of, xcb_atom_t name)
{
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, of, name, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t out = 0;
    if (reply && reply->type == XCB_ATOM_WINDOW && reply->format == 32 && xcb_get_property_value_length(reply) == 4)
        out = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return out;
}

// A manager runs when the root names its check window and that window names itself (the desktop's
// window-manager convention): asked again after a second, as a manager may come or go while the program
// runs, and a click asks at each window it passes through.
bool ManagerRunsX11()
{
    static long long askedMs = -1;
    static bool runs = false;
    const long long now = CWndPrivate::NowMs();
    if (askedMs >= 0 && now - askedMs < 1000)
        return runs;
    askedMs = now;
    runs = false;
    xcb_connection_t* c = Connection();
    if (!c)
        return false;
    static const xcb_atom_t check = InternXcbAtom(c, "_NET_SUPPORTING_WM_CHECK");
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (check == XCB_ATOM_NONE || !screen)
        return false;
    const xcb_window_t wm = WindowProperty(c, screen->root, check);
    runs = wm != 0 && WindowProperty(c, wm, check) == wm;
    return runs;
}
#endif

// WM_TRANSIENT_FOR its owner on a shown owned window whose owner has a window of its own. Qt rewrites the
// hint (deletes it, for a plain window) each time it maps the window, so this runs after each map.
void TellOwner(QWidget* window)
{
#ifdef CP_STACKING_X11
    if (!window || !window->isWindow() || !window->isVisible() || !window->testAttribute(Qt::WA_WState_Created))
        return;
    QWidget* owner = CWndPrivate::OwnerOf(window);
    const WId ownerId = owner ? owner->internalWinId() : 0;
    xcb_connection_t* c = Connection();
    if (!c || !ownerId)
        return;
    const auto id = static_cast<xcb_window_t>(ownerId);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->internalWinId()),
                        XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &id);
    xcb_flush(c);
#else
    (void)window;
#endif
}

// A turn of the loop after a window was mapped: its shown pop-ups name it again (a window the toolkit made
// anew has a new id) and go over it, and where no manager runs the topmost windows go over it unless it
// is one of them.
void AfterMap(QWidget* window)
{
    QTimer::singleShot(0, window, [w = QPointer<QWidget>(window)] {
        if (!w || !w->isVisible())
            return;
        TellOwner(w);
        for (QWidget* popup : ShownPopups(w))
            TellOwner(popup);
        if (CWndPrivate::restacking)
            return;
        // Its pop-ups shown before it (a sheet shown as its window opens) learnt their owner only now: a
        // manager keeps a transient over its owner from its next raise on, so they are raised once here.
        CWndPrivate::restacking = true;
        RaiseTree(w, 0);
        if (!CWndPrivate::WindowManagerRuns())
            KeepAboveLayerUp();
        CWndPrivate::restacking = false;
    });
}

}  // namespace

namespace {
constexpr char kNotActivatedSinceMap[] = "cpNotActivatedSinceMap";
}

void CWndPrivate::Mapped(QWidget* window)
{
    // At once, not a turn later: a manager reads the hint as it takes the window, and one that learnt it
    // later kept the pop-up where it had put it (under its owner, raised meanwhile by a click elsewhere).
    if (window && window->isWindow() && StacksAsPopup(window)) {
        TellOwner(window);
        window->setProperty(kNotActivatedSinceMap, true);
    }
}

void CWndPrivate::TellTopmost(QWidget* window, bool top)
{
#ifdef CP_STACKING_X11
    if (!window || !window->isWindow() || !window->isVisible() || !window->testAttribute(Qt::WA_WState_Created) ||
        WindowManagerRuns())
        return;
    xcb_connection_t* c = Connection();
    if (!c)
        return;
    static const xcb_atom_t state = InternXcbAtom(c, "_NET_WM_STATE");
    static const xcb_atom_t above = InternXcbAtom(c, "_NET_WM_STATE_ABOVE");
    if (state == XCB_ATOM_NONE || above == XCB_ATOM_NONE)
        return;
    const auto id = static_cast<xcb_window_t>(window->internalWinId());
    std::vector<xcb_atom_t> states;
    if (xcb_get_property_reply_t* reply =
            xcb_get_property_reply(c, xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 64), nullptr)) {
        if (reply->type == XCB_ATOM_ATOM && reply->format == 32) {
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            states.assign(atoms, atoms + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
    }
    std::erase(states, above);
    if (top)
        states.push_back(above);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, static_cast<uint32_t>(states.size()),
                        states.data());
    xcb_flush(c);
#else
    (void)window;
    (void)top;
#endif
}

bool CWndPrivate::FirstActivationSinceMap(QWidget* window)
{
    // The raise a turn after the map can reach the manager before it has taken the window, which it then
    // puts over the pop-ups raised before it.
    if (!window || !window->property(kNotActivatedSinceMap).toBool())
        return false;
    window->setProperty(kNotActivatedSinceMap, QVariant());
    return true;
}

bool CWndPrivate::WindowManagerRuns()
{
#ifdef CP_STACKING_X11
    return ManagerRunsX11();
#else
    return false;
#endif
}

std::vector<QWidget*> CWndPrivate::OwnedByHand(CWnd& owner)
{
    std::vector<QWidget*> out;
    auto& list = owner.d->ownedByHand;
    std::erase_if(list, [](const std::weak_ptr<WndHandle>& h) { return h.expired() || h.lock()->objectGone.load(); });
    for (const std::weak_ptr<WndHandle>& weak : list)
        if (std::shared_ptr<WndHandle> h = weak.lock())
            if (CWnd* w = h->wnd.load())
                if (QWidget* widget = w->d->widget.data(); widget && StacksAsPopup(widget))
                    out.push_back(widget);
    return out;
}

void CWndPrivate::Raised(QWidget* window, bool surely)
{
    if (!window || restacking)
        return;
    QWidget* top = window->window();
    if (!top->isVisible() || !StacksAsPopup(top))
        return;
    if (WindowManagerRuns()) {
        // The manager raised it with the pop-ups it knows of; one that learnt its owner late (shown before
        // its owner was managed) would stay behind, so where the window surely came up they follow it.
        if (surely) {
            restacking = true;
            RaiseTree(top, 0);
            restacking = false;
        }
        return;
    }
    restacking = true;
    NoteRaised(top);
    top->raise();
    RaiseTree(top, 0);
    if (!InAboveLayer(top))
        KeepAboveLayerUp();
    restacking = false;
}

QWidget* CWndPrivate::OwnerOf(const QWidget* window)
{
    if (!window || !window->isWindow())
        return nullptr;
    if (QWidget* parent = window->parentWidget())
        return parent->window();
    CWnd* wnd = CWnd::FromWidget(window);
    if (!wnd || wnd->GetWidget() != window || !wnd->d->owner)
        return nullptr;
    CWnd* owner = wnd->d->owner->wnd.load();
    QWidget* ownerWidget = owner ? owner->d->widget.data() : nullptr;
    return ownerWidget ? ownerWidget->window() : nullptr;
}

void CWndPrivate::StackOnShow(QWidget* window)
{
    if (restacking || !StacksAsPopup(window))
        return;
    AfterMap(window);
    if (WindowManagerRuns())
        return;
    // A window shown comes up, as a manager maps a new window over the others.
    NoteRaised(window);
    restacking = true;
    // Made before its owner, the pop-up's window lies under the owner's until something raises it.
    window->raise();
    // Pop-ups shown while their owner was hidden (a sheet shown as its window opens) go over it.
    RaiseTree(window, 0);
    restacking = false;
}

namespace {

// Whether the keyboard is with `window` now: the display's focus, where there is a display to ask (the
// toolkit's active window can lag a click that has already moved it), else the toolkit's.
bool HoldsKeys(QWidget* window)
{
#ifdef CP_STACKING_X11
    if (xcb_connection_t* c = Connection(); c && window->testAttribute(Qt::WA_WState_Created)) {
        xcb_get_input_focus_reply_t* focus = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
        const bool holds = focus && focus->focus == static_cast<xcb_window_t>(window->internalWinId());
        std::free(focus);
        return holds;
    }
#endif
    return QApplication::activeWindow() == window;
}

}  // namespace

void CWndPrivate::NoteKeysBefore(CWnd& wnd, QWidget* window)
{
    if (!window || !window->isWindow() || !StacksAsPopup(window))
        return;
    wnd.d->shownWithoutKeys = window->testAttribute(Qt::WA_ShowWithoutActivating);
    QWidget* active = QApplication::activeWindow();
    // Shown again while it has the keyboard (brought forward by its command): it keeps whom to give it to.
    if (active == window || (active && window->isAncestorOf(active)))
        return;
    wnd.d->keysBefore = active;
}

void CWndPrivate::HandKeysBackOnLeaving(CWnd& wnd)
{
    QWidget* window = wnd.d->widget.data();
    // A modal window's loop hands the keyboard back as it ends (the key router's holds).
    if (!window || !window->isWindow() || !window->isVisible() || window->windowModality() != Qt::NonModal ||
        !StacksAsPopup(window))
        return;
    QWidget* owner = OwnerOf(window);
    if (!owner && !wnd.d->shownWithoutKeys)
        return;  // a window of its own: where the keyboard goes next is the desktop's choice
    // Closed by a click on another window (or the keyboard moved on otherwise), it stays where it went.
    if (!HoldsKeys(window))
        return;
    // A window that can take the keyboard back: shown, not minimised, and not on its way out.
    auto canTakeKeys = [](QWidget* w) {
        if (!w || !w->isVisible() || w->isMinimized())
            return false;
        CWnd* of = CWnd::FromWidget(w);
        return !of || of->GetWidget() != w || !of->d->destroying;
    };
    QWidget* to = wnd.d->keysBefore.data();
    if (!canTakeKeys(to) || to == window || window->isAncestorOf(to))
        to = owner;
    if (!canTakeKeys(to))
        return;
    // Asked before the window leaves the display: left to the display, the keyboard would go to no window
    // (the keys then reach whatever lies under the pointer), and a manager would give it to a window of
    // its own choosing (the main window), not to the one the trader was typing in.
    to->activateWindow();
    HandKeysTo(to);
}

void CWnd::SetOwner(CWnd* owner)
{
    CP_ASSERT_UI_THREAD();
    // A pop-up belongs to a top-level window: a page or a control passed as owner stands for its window.
    if (QWidget* ownerWidget = owner ? owner->GetWidget() : nullptr; ownerWidget && !ownerWidget->isWindow())
        if (CWnd* top = CWnd::FromWidget(ownerWidget->window()); top && top->GetWidget() == ownerWidget->window())
            owner = top;
    if (owner == this)
        owner = nullptr;
    if (CWnd* old = d->owner ? d->owner->wnd.load() : nullptr)
        std::erase_if(old->d->ownedByHand, [this](const std::weak_ptr<WndHandle>& h) { return h.lock() == d->handle; });
    d->owner = owner ? owner->d->handle : nullptr;
    if (owner)
        owner->d->ownedByHand.push_back(d->handle);
    QWidget* w = d->widget.data();
    if (w && w->isWindow() && w->testAttribute(Qt::WA_WState_Created)) {
        CWndPrivate::ApplyTaskbarButton(*w, HasOwnTaskbarButton() != FALSE, w->isVisible());
        if (w->isVisible() && owner) {
            TellOwner(w);
            CWndPrivate::StackOnShow(w);
        }
    }
}

CWnd* CWnd::GetOwner() const
{
    if (d->owner)
        return d->owner->wnd.load();
    return m_parent && !(GetStyle() & WS_CHILD) ? m_parent : nullptr;
}
