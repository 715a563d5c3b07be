/*
 * Presents a tab strip as one control that covers the strip and the pane beside it, with the bar
 * as a child of a plain frame. m_tabs keeps each tab's text and data and answers the item queries;
 * the bar shows the same tabs under the same indexes, so inserting and deleting must change both.
 * A tab picked by the user is offered to the parent first and recorded in m_current only if the
 * parent does not refuse. Changes made by code run with m_syncing set and send no notification.
 */
#include "platform/ui/CTabCtrl.h"

#include "platform/ui/QtText.h"
#include "platform/ui/UiThread.h"

#include <QEvent>

#include <QTabBar>

namespace {
// Null while there is no widget, so callers test the result; the item methods then work on m_tabs
// alone.
QTabBar* Bar(const CWnd* w) { return w->GetWidget() ? w->GetWidget()->findChild<QTabBar*>() : nullptr; }
}  // namespace

QWidget* CTabCtrl::CreateWidget(QWidget* parent)
{
    // The control is the whole area (tabs and the pane below them); the bar sits at one edge.
    auto* frame = new QWidget(parent);
    auto* bar = new QTabBar(frame);
    bar->setShape((GetStyle() & TCS_BOTTOM) ? QTabBar::RoundedSouth : QTabBar::RoundedNorth);
    bar->setExpanding(false);
    bar->setDrawBase(true);
    return frame;
}

void CTabCtrl::StyleChanged(DWORD before, DWORD after)
{
    CWnd::StyleChanged(before, after);
    QTabBar* bar = Bar(this);
    // The exclusive or leaves just the bits that changed, so other style changes do not move the
    // bar.
    if (!bar || !((before ^ after) & TCS_BOTTOM))
        return;
    const bool bottom = (after & TCS_BOTTOM) != 0;
    bar->setShape(bottom ? QTabBar::RoundedSouth : QTabBar::RoundedNorth);
    const QWidget* frame = GetWidget();
    // Asked for after the shape is set, so the height belongs to the new shape.
    const int h = bar->sizeHint().height();
    bar->setGeometry(0, bottom ? frame->height() - h : 0, frame->width(), h);
}

void CTabCtrl::OnWidgetAttached()
{
    QTabBar* bar = Bar(this);
    if (!bar)
        return;
    // Shared by the first placement and the resize filter below. In a frame 200 high, a bar 24
    // high sits at y 176 with TCS_BOTTOM and at 0 without it.
    const auto place = [this, bar] {
        QWidget* frame = GetWidget();
        const int h = bar->sizeHint().height();
        const bool bottom = (GetStyle() & TCS_BOTTOM) != 0;
        bar->setGeometry(0, bottom ? frame->height() - h : 0, frame->width(), h);
    };
    place();
    QObject::connect(bar, &QTabBar::currentChanged, SignalContext(), [this, bar](int index) {
        if (m_syncing)
            return;
        NMHDR hdr{GetSafeHwnd(), static_cast<UINT_PTR>(GetDlgCtrlID()), TCN_SELCHANGING};
        // The bar already shows the new tab when this signal arrives, while m_current still holds
        // the old one. GetCurSel therefore returns the old index during TCN_SELCHANGING and the
        // new one during TCN_SELCHANGE.
        const int previous = m_current;
        if (GetParent() && GetParent()->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()),
                                                    reinterpret_cast<LPARAM>(&hdr)) != 0) {
            // Moving the bar back emits currentChanged again at once; without the flag the parent
            // would be asked about the undo as well.
            m_syncing = true;
            bar->setCurrentIndex(previous);
            m_syncing = false;
            return;
        }
        m_current = index;
        hdr.code = TCN_SELCHANGE;
        if (GetParent())
            GetParent()->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&hdr));
    });
    // Keep the bar along its edge when the control is resized.
    struct Resizer : QObject {
        std::function<void()> fn;
        bool eventFilter(QObject*, QEvent* ev) override
        {
            if (ev->type() == QEvent::Resize)
                fn();
            // The event is only observed; returning false lets the frame handle its resize as
            // usual.
            return false;
        }
    };
    auto* resizer = new Resizer;
    resizer->fn = place;
    // The context object owns the filter and deletes it, and Qt then stops passing events to it.
    resizer->setParent(SignalContext());
    GetWidget()->installEventFilter(resizer);
}

int CTabCtrl::InsertItem(int index, const std::string& text, LPARAM data)
{
    CP_ASSERT_UI_THREAD();
    // An index outside the list, -1 included, appends the tab; the return value is the index
    // really used.
    if (index < 0 || index > static_cast<int>(m_tabs.size()))
        index = static_cast<int>(m_tabs.size());
    m_tabs.insert(m_tabs.begin() + index, Tab{text, data});
    if (QTabBar* bar = Bar(this)) {
        m_syncing = true;
        bar->insertTab(index, ToQString(text));
        // Read back because inserting can change it: the first tab becomes current by itself, and
        // with tab 1 current an insert at 0 moves that tab to 2.
        m_current = bar->currentIndex();
        m_syncing = false;
    }
    return index;
}

BOOL CTabCtrl::DeleteItem(int index)
{
    if (index < 0 || index >= static_cast<int>(m_tabs.size()))
        return FALSE;
    m_tabs.erase(m_tabs.begin() + index);
    if (QTabBar* bar = Bar(this)) {
        // Removing the current tab makes the bar select another, which without the flag would be
        // reported as the user's choice. When the last tab goes, the bar's index and so m_current
        // become -1.
        m_syncing = true;
        bar->removeTab(index);
        m_current = bar->currentIndex();
        m_syncing = false;
    }
    return TRUE;
}

BOOL CTabCtrl::DeleteAllItems()
{
    // Deleting from the back leaves the indexes of the remaining tabs unchanged.
    while (!m_tabs.empty())
        DeleteItem(static_cast<int>(m_tabs.size()) - 1);
    return TRUE;
}

int CTabCtrl::GetItemCount() const { return static_cast<int>(m_tabs.size()); }

BOOL CTabCtrl::GetItem(int index, TCITEM* item) const
{
    if (!item || index < 0 || index >= static_cast<int>(m_tabs.size()))
        return FALSE;
    // Both fields are filled whatever the mask says; only SetItem looks at it.
    item->text = m_tabs[static_cast<std::size_t>(index)].text;
    item->lParam = m_tabs[static_cast<std::size_t>(index)].data;
    return TRUE;
}

BOOL CTabCtrl::SetItem(int index, const TCITEM* item)
{
    if (!item || index < 0 || index >= static_cast<int>(m_tabs.size()))
        return FALSE;
    Tab& t = m_tabs[static_cast<std::size_t>(index)];
    if (item->mask & TCIF_TEXT) {
        t.text = item->text;
        if (QTabBar* bar = Bar(this))
            bar->setTabText(index, ToQString(item->text));
    }
    if (item->mask & TCIF_PARAM)
        t.data = item->lParam;
    return TRUE;
}

std::string CTabCtrl::GetItemText(int index) const
{
    // An index out of range gives an empty string, which a caller cannot tell from a tab without
    // text.
    TCITEM item;
    return GetItem(index, &item) ? item.text : std::string();
}

int CTabCtrl::GetCurSel() const { return m_current; }

int CTabCtrl::SetCurSel(int index)
{
    // An invalid index changes nothing, so -1 cannot be used to clear the selection.
    if (index < 0 || index >= static_cast<int>(m_tabs.size()))
        return -1;
    const int previous = m_current;
    m_current = index;
    if (QTabBar* bar = Bar(this)) {
        m_syncing = true;
        bar->setCurrentIndex(index);
        m_syncing = false;
    }
    return previous;
}

BOOL CTabCtrl::GetItemRect(int index, RECT* rect) const
{
    QTabBar* bar = Bar(this);
    if (!bar || !rect || index < 0 || index >= bar->count())
        return FALSE;
    // tabRect counts from the bar's own corner, so the bar's position is added to get coordinates
    // in the control. The right and bottom edges of a RECT lie just outside it, hence the sums
    // with width and height; QRect::right() would be one less.
    const QRect r = bar->tabRect(index).translated(bar->pos());
    *rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return TRUE;
}

int CTabCtrl::GetTabBarHeight() const
{
    QTabBar* bar = Bar(this);
    return bar ? bar->sizeHint().height() : 0;
}

void CTabCtrl::AdjustRect(BOOL larger, RECT* rect) const
{
    if (!rect)
        return;
    const int h = GetTabBarHeight();
    const bool bottom = (GetStyle() & TCS_BOTTOM) != 0;
    const int margin = 2;
    // The two directions undo each other. With a bar 24 high on top, shrinking (0, 0, 200, 100)
    // gives (2, 26, 198, 98), and enlarging that gives the first rectangle again.
    if (larger) {
        rect->InflateRect(margin, margin);
        (bottom ? rect->bottom : rect->top) += bottom ? h : -h;
    } else {
        rect->DeflateRect(margin, margin);
        (bottom ? rect->bottom : rect->top) += bottom ? -h : h;
    }
}

int CTabCtrl::HitTest(POINT p) const
{
    QTabBar* bar = Bar(this);
    if (!bar)
        return -1;
    // The point is in the control's coordinates and must be mapped to the bar's. A point on no
    // tab, such as one in the pane, gives -1.
    return bar->tabAt(bar->mapFrom(GetWidget(), QPoint(p.x, p.y)));
}
