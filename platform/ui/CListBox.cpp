/*
 * Shows the shared item list in a QListWidget and carries the user's selection back. Setters
 * change the locked state and schedule a sync; SyncToWidget copies that state under the lock, then
 * updates the widget without holding it. In the other direction SelectionFromWidget stores the
 * widget's selection and notifies the parent, with m_syncing keeping the two from feeding each
 * other. Geometry queries ask the widget directly and so reflect the last sync, not changes still
 * waiting.
 */
#include "platform/ui/CListBox.h"

#include "platform/ui/QtText.h"

#include <QListWidget>
#include <QScrollBar>

#include <algorithm>
#include <mutex>

static_assert(LB_ERR == CItemListWnd::kItemError);

bool CListBox::Multi() const { return (GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

QWidget* CListBox::CreateWidget(QWidget* parent)
{
    auto* list = new QListWidget(parent);
    const DWORD style = GetStyle();
    // The extended style is tested first, so it wins when both styles are set.
    list->setSelectionMode((style & LBS_EXTENDEDSEL)   ? QAbstractItemView::ExtendedSelection
                           : (style & LBS_MULTIPLESEL) ? QAbstractItemView::MultiSelection
                                                       : QAbstractItemView::SingleSelection);
    // Lets the view assume one height for all rows instead of measuring each, which matters for
    // long lists.
    list->setUniformItemSizes(true);
    return list;
}

void CListBox::OnWidgetAttached()
{
    auto* list = qobject_cast<QListWidget*>(GetWidget());
    if (!list)
        return;
    QObject::connect(list, &QListWidget::itemSelectionChanged, SignalContext(), [this] { SelectionFromWidget(); });
    QObject::connect(list, &QListWidget::itemDoubleClicked, SignalContext(), [this] {
        if (GetStyle() & LBS_NOTIFY)
            SendNotifyToParent(LBN_DBLCLK);
    });
}

void CListBox::SelectionFromWidget()
{
    auto* list = qobject_cast<QListWidget*>(GetWidget());
    // Selection changes made by SyncToWidget itself must not be written back or reported to the
    // parent as the user's.
    if (m_syncing || !list)
        return;
    {
        std::lock_guard lock(StateLock());
        // Both bounds are needed: another thread may have added or removed items that the widget
        // does not show yet.
        for (int i = 0; i < static_cast<int>(m_items.size()) && i < list->count(); ++i)
            m_items[static_cast<std::size_t>(i)].selected = list->item(i)->isSelected();
        m_curSel = list->currentRow();
        // The widget can keep a current row with nothing selected; for a single-selection list
        // that means no selection.
        if (!Multi() && list->selectedItems().isEmpty())
            m_curSel = -1;
    }
    // Sent after the lock is released, so the parent's handler does not run with it held.
    if (GetStyle() & LBS_NOTIFY)
        SendNotifyToParent(LBN_SELCHANGE);
}

void CListBox::SyncToWidget()
{
    CWnd::SyncToWidget();
    auto* list = qobject_cast<QListWidget*>(GetWidget());
    if (!list)
        return;
    m_syncing = true;
    const bool multi = Multi();
    QStringList texts;
    std::vector<ITEM_CHANGE> changes;
    std::vector<bool> selected;
    int cur, top;
    bool rebuild = false, changed;
    {
        std::lock_guard lock(StateLock());
        changed = m_shownVersion != m_version;
        if (changed) {
            // A line added to a long list (a status window takes one per subscription) goes in as
            // one line: building the whole list again for each made every line cost the list.
            rebuild = m_changesLost;
            // The first sync comes this way too, since m_changesLost starts true and the versions
            // start out different. Otherwise the journal is swapped out, leaving an empty one for
            // changes made while the widget is being updated.
            if (rebuild)
                for (const Item& i : m_items)
                    texts << ToQString(i.text);
            else
                changes.swap(m_changes);
            m_changes.clear();
            m_changesLost = false;
        }
        m_shownVersion = m_version;
        if (multi)
            for (const Item& i : m_items)
                selected.push_back(i.selected);
        cur = m_curSel;
        top = m_topIndex;
        // A request for a top row is used once; kept, it would pull the user's scrolling back at
        // each later sync.
        m_topIndex = -1;
    }
    {
        const QSignalBlocker block(list);
        if (rebuild) {
            // Clearing the list loses the scroll position, so it is saved and put back after the
            // refill.
            const int scroll = list->verticalScrollBar()->value();
            list->clear();
            list->addItems(texts);
            if (m_itemHeight > 0)
                for (int i = 0; i < list->count(); ++i)
                    list->item(i)->setSizeHint(QSize(0, m_itemHeight));
            list->verticalScrollBar()->setValue(scroll);
        } else {
            // Each index is relative to the list as the changes before it left it, so the order
            // must be kept: an insert at 0 followed by a delete at 1 removes what was row 0.
            for (const ITEM_CHANGE& c : changes) {
                if (c.insert) {
                    const int at = std::clamp(c.index, 0, list->count());
                    list->insertItem(at, ToQString(c.text));
                    if (m_itemHeight > 0)
                        list->item(at)->setSizeHint(QSize(0, m_itemHeight));
                } else if (c.index >= 0 && c.index < list->count()) {
                    // takeItem hands ownership to the caller, so the item must be deleted here.
                    delete list->takeItem(c.index);
                }
            }
        }
        if (multi) {
            for (int i = 0; i < list->count() && i < static_cast<int>(selected.size()); ++i)
                list->item(i)->setSelected(selected[static_cast<std::size_t>(i)]);
        } else if (cur >= 0 && cur < list->count()) {
            if (list->currentRow() != cur)
                list->setCurrentRow(cur);
        } else if (list->currentRow() != -1 || !list->selectedItems().isEmpty()) {
            list->clearSelection();
            list->setCurrentRow(-1);
        }
        // Done last, because setting the current row can scroll the view itself.
        if (top >= 0 && top < list->count())
            list->scrollToItem(list->item(top), QAbstractItemView::PositionAtTop);
    }
    m_syncing = false;
}

int CListBox::AddString(const std::string& text) { return AddItem(text, (GetStyle() & LBS_SORT) != 0); }

void CListBox::ResetContent()
{
    ClearItems();
    ScheduleSync();
}

int CListBox::SetCurSel(int index)
{
    {
        std::lock_guard lock(StateLock());
        const bool valid = index >= 0 && index < static_cast<int>(m_items.size());
        // An invalid index, such as -1, clears the current selection and still returns LB_ERR.
        // With multiple selection only the current index moves; the items' selected marks stay as
        // they are.
        m_curSel = valid ? index : -1;
        if (!Multi())
            for (std::size_t i = 0; i < m_items.size(); ++i)
                m_items[i].selected = static_cast<int>(i) == m_curSel;
        if (!valid) {
            ScheduleSync();
            return LB_ERR;
        }
    }
    ScheduleSync();
    return index;
}

int CListBox::SetSel(int index, BOOL select)
{
    {
        std::lock_guard lock(StateLock());
        // An index of -1 applies the change to all items.
        if (index < -1 || index >= static_cast<int>(m_items.size()))
            return LB_ERR;
        for (std::size_t i = 0; i < m_items.size(); ++i)
            if (index == -1 || static_cast<int>(i) == index)
                m_items[i].selected = select != 0;
    }
    ScheduleSync();
    return 0;
}

int CListBox::GetSel(int index) const
{
    std::lock_guard lock(StateLock());
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return LB_ERR;
    return m_items[static_cast<std::size_t>(index)].selected ? 1 : 0;
}

int CListBox::GetSelCount() const { return static_cast<int>(GetSelItems().size()); }

std::vector<int> CListBox::GetSelItems() const
{
    std::lock_guard lock(StateLock());
    std::vector<int> out;
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].selected)
            out.push_back(static_cast<int>(i));
    return out;
}

int CListBox::SelectString(int startAfter, const std::string& prefix)
{
    const int i = FindString(startAfter, prefix);
    // Without a match the selection stays as it was, since SetCurSel is not reached.
    return i == LB_ERR ? LB_ERR : SetCurSel(i);
}

int CListBox::SetTopIndex(int index)
{
    {
        std::lock_guard lock(StateLock());
        if (index < 0 || index >= static_cast<int>(m_items.size()))
            return LB_ERR;
        // Only noted here; the next sync scrolls to it.
        m_topIndex = index;
    }
    ScheduleSync();
    return 0;
}

int CListBox::GetTopIndex() const
{
    auto* list = qobject_cast<QListWidget*>(GetWidget());
    if (!list)
        return 0;
    // Probes a point just inside the viewport's top left corner; an empty list answers 0.
    QListWidgetItem* item = list->itemAt(2, 2);
    return item ? list->row(item) : 0;
}

int CListBox::GetItemHeight(int) const
{
    auto* list = qobject_cast<QListWidget*>(GetWidget());
    // From the most to the least exact: the height that was set, the first row as measured, an
    // estimate from the font, and 16 when there is no widget.
    if (m_itemHeight > 0)
        return m_itemHeight;
    if (list && list->count() > 0)
        return list->sizeHintForRow(0);
    return list ? list->fontMetrics().height() + 2 : 16;
}

int CListBox::SetItemHeight(int, UINT height)
{
    m_itemHeight = static_cast<int>(height);
    {
        std::lock_guard lock(StateLock());
        // Row heights are applied only as rows are created, so the existing ones must be rebuilt.
        // A height of 0 leaves out the size hint and returns to natural heights.
        ++m_version;
        LoseChangesLocked();
    }
    ScheduleSync();
    return 0;
}

int CListBox::GetItemRect(int index, RECT* rect) const
{
    auto* list = qobject_cast<QListWidget*>(GetWidget());
    if (!list || !rect || index < 0 || index >= list->count())
        return LB_ERR;
    const QRect r = list->visualItemRect(list->item(index));
    // Item rectangles are relative to the viewport, while callers work in the control's
    // coordinates, which include its frame. Right and bottom are exclusive: a row at y 1 with
    // height 18 ends at 19.
    const QPoint origin = list->viewport()->mapTo(list, r.topLeft());
    *rect = RECT{origin.x(), origin.y(), origin.x() + r.width(), origin.y() + r.height()};
    return 0;
}

int CListBox::ItemFromPoint(POINT p, BOOL& outside) const
{
    auto* list = qobject_cast<QListWidget*>(GetWidget());
    outside = TRUE;
    if (!list)
        return 0;
    QListWidgetItem* item = list->itemAt(list->viewport()->mapFrom(list, QPoint(p.x, p.y)));
    // A point on no item answers the last row, or 0 for an empty list, with `outside` left TRUE.
    if (!item)
        return std::max(0, list->count() - 1);
    outside = FALSE;
    return list->row(item);
}
