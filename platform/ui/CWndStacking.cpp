// CWnd: owned pop-ups stay above their owners. The window system the windows were designed for keeps an
// owned window above its owner whatever raises either; on X11 that is the window manager's business (the
// transient hint), and a desktop without one keeps nothing. So the layer restacks the pop-ups itself at
// the moments their order can change: a pop-up shown, and an owner shown, raised, activated, clicked or
// moved. No polling: each is an event the owner's window already gets.

#include "platform/ui/CWnd.h"
#include "platform/ui/CWndPrivate.h"
#include "platform/ui/UiThread.h"

#include <QWidget>

#include <vector>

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

}  // namespace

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

void CWndPrivate::RaiseOwnedPopups(QWidget* owner)
{
    if (!owner || restacking)
        return;
    QWidget* top = owner->window();
    if (!top->isVisible())
        return;
    restacking = true;
    RaiseTree(top, 0);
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
    restacking = true;
    // Made before its owner, the pop-up's window lies under the owner's until something raises it.
    if (OwnerOf(window))
        window->raise();
    // Pop-ups shown while their owner was hidden (a sheet shown as its window opens) go over it.
    RaiseTree(window, 0);
    restacking = false;
}

void CWnd::SetOwner(CWnd* owner)
{
    CP_ASSERT_UI_THREAD();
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
        if (w->isVisible() && owner)
            CWndPrivate::StackOnShow(w);
    }
}

CWnd* CWnd::GetOwner() const
{
    if (d->owner)
        return d->owner->wnd.load();
    return m_parent && !(GetStyle() & WS_CHILD) ? m_parent : nullptr;
}
