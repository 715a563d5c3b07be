/*
 * Keeps two minimum sizes as dynamic properties on the top-level Qt widget, one declared by the
 * dialog template and one set by the window itself, and gives Qt the larger of them in each
 * direction. Setting either one recomputes the combined limit, so these two may come in any order.
 * Other calls change the widget's width or height limits directly. When a resize still ends below
 * the limit, a deferred resize brings the window back up to it.
 */
#include "platform/ui/TrackSize.h"

#include "platform/ui/CDialog.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/TemplateScale.h"

#include <QPointer>
#include <QSize>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace {

constexpr const char* kOwnMinimum = "cpOwnMinTrackSize";
constexpr const char* kDeclaredMinimum = "cpDeclaredMinTrackSize";
constexpr const char* kHoldTried = "cpMinimumHoldTried";

// An unset property counts as 0 x 0, which drops out when the larger size is taken.
QSize Property(const QWidget* top, const char* name)
{
    const QVariant v = top->property(name);
    return v.isValid() ? v.toSize() : QSize(0, 0);
}

// The larger of the declared and the window's own minimum in each direction.
void Apply(QWidget* top)
{
    // Merged per direction: 400 x 300 declared and 500 x 200 of its own hold 500 x 300.
    const QSize held = Property(top, kDeclaredMinimum).expandedTo(Property(top, kOwnMinimum));
    top->setMinimumSize(held);
}

}  // namespace

void SetMinTrackSize(CWnd& window, int width, int height)
{
    if (QWidget* widget = window.GetWidget()) {
        QWidget* top = widget->window();
        top->setProperty(kOwnMinimum, QSize(std::max(0, width), std::max(0, height)));
        Apply(top);
    }
}

bool HasOwnMinTrackSize(const CWnd& window)
{
    // Tests that the property exists, not its value, so a minimum set as 0 x 0 still counts.
    const QWidget* widget = window.GetWidget();
    return widget && widget->window()->property(kOwnMinimum).isValid();
}

bool DeclaredMinimum(const DialogTemplate& t, SIZE& pixels)
{
    if (!t.minimum)
        return false;
    const RECT px = TemplateScaleForFont(t.fontPoints, t.fontFace).ToPixels(RECT{0, 0, t.minimum->cx, t.minimum->cy});
    pixels = SIZE{px.right - px.left, px.bottom - px.top};
    return true;
}

bool HoldDeclaredMinimum(CDialog& dialog)
{
    const DialogTemplate* t = dialog.Template();
    QWidget* widget = dialog.GetWidget();
    SIZE least{};
    if (!t || !widget || !DeclaredMinimum(*t, least))
        return false;
    QWidget* top = widget->window();
    // The declared size is the client area's: a menu bar above it comes on top.
    RECT client{};
    dialog.GetClientRect(&client);
    // A 500-pixel-high window with a 470-pixel client area adds 30 to the declared height.
    const int above = std::max(0, top->height() - static_cast<int>(client.bottom - client.top));
    top->setProperty(kDeclaredMinimum, QSize(static_cast<int>(least.cx), static_cast<int>(least.cy) + above));
    Apply(top);
    return true;
}

SIZE HeldMinimum(const CWnd& window)
{
    const QWidget* widget = window.GetWidget();
    if (!widget)
        return SIZE{};
    // Read from the widget, so limits set by FixTrackWidth and KeepTemplateSize count too.
    const QSize least = widget->window()->minimumSize();
    return SIZE{least.width(), least.height()};
}

void FixTrackWidth(CWnd& window)
{
    if (QWidget* widget = window.GetWidget()) {
        QWidget* top = widget->window();
        const int width = top->width();
        top->setMinimumWidth(width);
        top->setMaximumWidth(width);
    }
}

void KeepTemplateSize(CDialog& dialog, bool width, bool height)
{
    const DialogTemplate* t = dialog.Template();
    QWidget* widget = dialog.GetWidget();
    if (!t || !widget)
        return;
    const RECT px = TemplateScaleForFont(t->fontPoints, t->fontFace).ToPixels(t->rect);
    QWidget* top = widget->window();
    // Only ever raises the limit. It is stored in neither property, so a later Apply replaces it.
    if (width)
        top->setMinimumWidth(std::max(top->minimumWidth(), static_cast<int>(px.right - px.left)));
    if (height)
        top->setMinimumHeight(std::max(top->minimumHeight(), static_cast<int>(px.bottom - px.top)));
}

void HoldMinimumAfterResize(QWidget* top)
{
    if (!top || !top->isWindow() || (top->windowState() & Qt::WindowMinimized))
        return;
    const QSize least = top->minimumSize();
    const QSize now = top->size();
    if (now.width() >= least.width() && now.height() >= least.height()) {
        // Back at an allowed size: forget the last attempt, so the same small size is corrected
        // again next time.
        top->setProperty(kHoldTried, QVariant());
        return;
    }
    // Once for each size below the minimum: a window system that gives the same size back after the hold
    // keeps it, and no resize goes back and forth without end.
    if (top->property(kHoldTried).toSize() == now)
        return;
    // Marked before the timer runs, so a repeated event with this size queues no second resize.
    top->setProperty(kHoldTried, now);
    // After the event: the widget is still taking the size the window system gave it.
    QPointer<QWidget> guard(top);
    QTimer::singleShot(0, top, [guard] {
        if (!guard)
            return;
        // Both sizes are read afresh, as either may have changed since the event.
        const QSize least = guard->minimumSize();
        const QSize size = guard->size();
        if (size.width() < least.width() || size.height() < least.height())
            guard->resize(size.expandedTo(least));
    });
}
