/*
 * Shows a report-style list through a Qt table view while the list object keeps the real data:
 * rows, columns, states and colours, guarded by the state lock. Methods that change what is shown
 * alter the stored data under that lock and then call ScheduleSync; SyncToWidget later copies a
 * snapshot out and applies it to the view. In the other direction, user selection, column drags
 * and clicks come back through Qt signals and an event filter, are stored where needed, and reach
 * the parent as notifications sent with the lock released. Painting asks the parent for custom
 * draw in stages, first per paint, then per row, then per cell. With LVS_OWNERDATA no rows are
 * stored: only a count and states are kept, and the parent supplies each text on request.
 */
#include "platform/ui/CListCtrl.h"

#include "platform/ui/CDC.h"
#include "platform/ui/QtText.h"
#include "platform/ui/TextFitCheckQt.h"
#include "platform/ui/RowIndex.h"
#include "platform/ui/SysColors.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>

#include <cstring>
#include <map>
#include <mutex>

namespace {
QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
// The two lowest bits of a column format hold the alignment, so the mask drops any other format
// flags before the comparison. Anything but right or centre falls back to left, and the text is
// centred vertically in each case.
Qt::Alignment AlignOf(int format)
{
    switch (format & 3) {
    case LVCFMT_RIGHT: return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}
}  // namespace

// Holds its own row count and columns, replaced only by Reset during a sync, so the shape Qt sees
// stays stable while other threads change the list. Cell texts are not copied but fetched from the
// list whenever Qt asks.
class ListViewModel : public QAbstractTableModel {
public:
    explicit ListViewModel(CListCtrl* list) : m_list(list) {}
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : static_cast<int>(m_columns.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!m_list)
            return {};
        // The stored row may have been deleted since the last sync; CellText then returns an empty
        // string, so an outdated index does no harm here.
        if (role == Qt::DisplayRole)
            return ToQString(m_list->CellText(index.row(), index.column()));
        if (role == Qt::TextAlignmentRole && index.column() < static_cast<int>(m_columns.size()))
            return static_cast<int>(AlignOf(m_columns[static_cast<std::size_t>(index.column())].format));
        return {};
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || section < 0 || section >= static_cast<int>(m_columns.size()))
            return {};
        if (role == Qt::DisplayRole)
            return ToQString(m_columns[static_cast<std::size_t>(section)].heading);
        if (role == Qt::TextAlignmentRole)
            return static_cast<int>(AlignOf(m_columns[static_cast<std::size_t>(section)].format));
        return {};
    }
    // The begin and end calls must enclose both assignments, because Qt discards its indexes,
    // selection and current cell around them. SyncToWidget therefore restores selection and focus
    // from the stored states afterwards.
    void Reset(int rows, std::vector<CListCtrl::Column> columns)
    {
        beginResetModel();
        m_rows = rows;
        m_columns = std::move(columns);
        endResetModel();
    }
    // Reports new contents with an unchanged shape, so selection and scroll position survive.
    // Without the check an empty model would build its last index from row or column -1.
    void AllChanged()
    {
        if (m_rows > 0 && !m_columns.empty())
            emit dataChanged(index(0, 0), index(m_rows - 1, static_cast<int>(m_columns.size()) - 1));
    }
    int Rows() const { return m_rows; }
    // Null detaches the model: data then returns nothing for every role, while the row count and
    // headings stay as they were.
    void SetList(CListCtrl* list) { m_list = list; }

private:
    CListCtrl* m_list;
    int m_rows = 0;
    std::vector<CListCtrl::Column> m_columns;
};

// The view: asks for the pre-paint stage of custom draw once per paint.
class ListViewWidget : public QTableView {
public:
    explicit ListViewWidget(QWidget* parent) : QTableView(parent) {}
    CListCtrl* list = nullptr;
    // The parent's answer for the whole paint; the delegate reads it to decide whether rows are to
    // be announced as well.
    LRESULT prepaintReply = CDRF_DODEFAULT;
    struct RowDraw {
        LRESULT reply;
        COLORREF text, back;
    };
    // Row answers for the current paint, keyed by row number. A row with five visible cells is
    // thus announced to the parent once, not five times.
    std::map<int, RowDraw> rows;

protected:
    void paintEvent(QPaintEvent* ev) override
    {
        const CPaintingWidget painting(this);
        // Answers from the previous paint must go, or rows would keep colours the parent has since
        // changed.
        rows.clear();
        prepaintReply = CDRF_DODEFAULT;
        if (list) {
            // This painter lives only inside the block: Qt allows one active painter per device,
            // and the base class opens its own on the same viewport below.
            QPainter painter(viewport());
            CDC dc(&painter);
            NMLVCUSTOMDRAW cd{};
            cd.nmcd.hdr.code = NM_CUSTOMDRAW;
            cd.nmcd.dwDrawStage = CDDS_PREPAINT;
            cd.nmcd.dc = &dc;
            cd.nmcd.rc = RECT{0, 0, viewport()->width(), viewport()->height()};
            prepaintReply = list->SendNotify(cd.nmcd.hdr);
        }
        // The base paint calls the delegate for each visible cell, so the pre-paint answer has to
        // be known before this call.
        QTableView::paintEvent(ev);
    }
};

// Draws every cell entirely by itself instead of using the style's item painting, so that the
// colours set by the list or by the parent's custom draw take effect.
class ListViewDelegate : public QStyledItemDelegate {
public:
    ListViewDelegate(CListCtrl* list, ListViewWidget* view) : QStyledItemDelegate(view), m_list(list), m_view(view) {}
    void SetList(CListCtrl* list) { m_list = list; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!m_list)
            return;
        const int row = index.row(), column = index.column();
        const bool selected = option.state & QStyle::State_Selected;
        COLORREF text, back;
        std::uintptr_t data = 0;
        {
            // Colours and item data are copied under the lock, which is released before any
            // notification goes out, so the parent's handler runs without it held.
            std::lock_guard lock(m_list->StateLock());
            text = m_list->m_text;
            back = m_list->m_textBk;
            // Owner-data lists store no rows, so their item data stays 0. The range check covers a
            // row that another thread deleted after the last sync.
            if (!m_list->OwnerData() && row < static_cast<int>(m_list->m_rows.size()))
                data = m_list->m_rows[static_cast<std::size_t>(row)].data;
        }
        // RECT edges on the right and bottom are exclusive, whereas QRect::right() is inclusive.
        // For left 10 and width 50 this gives 60, where right() would give 59.
        const RECT cell{option.rect.left(), option.rect.top(), option.rect.left() + option.rect.width(),
                        option.rect.top() + option.rect.height()};
        const UINT itemState = (selected ? CDIS_SELECTED : 0) | ((option.state & QStyle::State_HasFocus) ? CDIS_FOCUS : 0);
        // Rows are announced only if the parent asked for it in its pre-paint answer; otherwise
        // the list's own colours are used.
        if (m_view->prepaintReply & CDRF_NOTIFYITEMDRAW) {
            auto it = m_view->rows.find(row);
            if (it == m_view->rows.end()) {
                CDC dc(painter);
                NMLVCUSTOMDRAW cd{};
                cd.nmcd.hdr.code = NM_CUSTOMDRAW;
                cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
                cd.nmcd.dc = &dc;
                // The row stage describes the whole row, so the rectangle spans the viewport's
                // width no matter which cell happened to be painted first.
                cd.nmcd.rc = RECT{0, cell.top, m_view->viewport()->width(), cell.bottom};
                cd.nmcd.dwItemSpec = static_cast<std::uintptr_t>(row);
                cd.nmcd.uItemState = itemState;
                cd.nmcd.lItemlParam = static_cast<LPARAM>(data);
                cd.clrText = text;
                cd.clrTextBk = back;
                const LRESULT reply = m_list->SendNotify(cd.nmcd.hdr);
                // The handler changes colours by writing into the structure, so they are read back
                // after the call and kept for the row's remaining cells.
                it = m_view->rows.emplace(row, ListViewWidget::RowDraw{reply, cd.clrText, cd.clrTextBk}).first;
            }
            text = it->second.text;
            back = it->second.back;
            // The parent has drawn the row itself. As the answer is cached, the other cells of the
            // row also return here.
            if (it->second.reply & CDRF_SKIPDEFAULT)
                return;
            // The cell stage is asked anew for each cell and starts from the row's colours, so a
            // handler that changes nothing leaves the row's look intact.
            if (it->second.reply & CDRF_NOTIFYSUBITEMDRAW) {
                CDC dc(painter);
                NMLVCUSTOMDRAW cd{};
                cd.nmcd.hdr.code = NM_CUSTOMDRAW;
                cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
                cd.nmcd.dc = &dc;
                cd.nmcd.rc = cell;
                cd.nmcd.dwItemSpec = static_cast<std::uintptr_t>(row);
                cd.nmcd.uItemState = itemState;
                cd.nmcd.lItemlParam = static_cast<LPARAM>(data);
                cd.clrText = text;
                cd.clrTextBk = back;
                cd.iSubItem = column;
                const LRESULT reply = m_list->SendNotify(cd.nmcd.hdr);
                if (reply & CDRF_SKIPDEFAULT)
                    return;
                text = cd.clrText;
                back = cd.clrTextBk;
            }
        }
        // Selection comes last and overrides all custom colours, so a selected row looks the same
        // whatever the parent answered.
        if (selected) {
            text = GetSysColor(COLOR_HIGHLIGHTTEXT);
            back = GetSysColor(COLOR_HIGHLIGHT);
        }
        painter->fillRect(option.rect, ToQColor(back));
        painter->setPen(ToQColor(text));
        // Two pixels stay free on either side: a cell 100 wide leaves 96 for the text, and longer
        // text is cut with an ellipsis at that width.
        const QRect r = option.rect.adjusted(2, 0, -2, 0);
        const QString full = index.data(Qt::DisplayRole).toString();
        NoteTextFit(m_view, full, option.fontMetrics.horizontalAdvance(full), r.width());
        const QString s = option.fontMetrics.elidedText(full, Qt::ElideRight, r.width());
        painter->drawText(r, index.data(Qt::TextAlignmentRole).toInt(), s);
    }

private:
    CListCtrl* m_list;
    ListViewWidget* m_view;
};

CListCtrl::CListCtrl() = default;
CListCtrl::~CListCtrl()
{
    // The widget may outlive this object briefly (deleted later): it must not call back.
    if (auto* view = dynamic_cast<ListViewWidget*>(GetWidget())) {
        // View, delegate and model each hold a plain pointer to this list, so all three must be
        // cleared. A repaint after that draws no cells and asks for no text.
        view->list = nullptr;
        if (auto* delegate = dynamic_cast<ListViewDelegate*>(view->itemDelegate()))
            delegate->SetList(nullptr);
        if (m_model)
            m_model->SetList(nullptr);
    }
}

// Decides in nearly every method which storage applies: m_ownerCount with m_ownerStates when set,
// m_rows otherwise.
bool CListCtrl::OwnerData() const { return (GetStyle() & LVS_OWNERDATA) != 0; }

// Builds the view with its model and delegate. The view is the Qt parent of both and deletes them,
// so m_model is only a borrowed pointer. Signals are connected later, in OnWidgetAttached.
QWidget* CListCtrl::CreateWidget(QWidget* parent)
{
    auto* view = new ListViewWidget(parent);
    view->list = this;
    m_model = new ListViewModel(this);
    m_model->setParent(view);
    view->setModel(m_model);
    view->setItemDelegate(new ListViewDelegate(this, view));
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The selection mode is taken from the style once, when the widget is created.
    view->setSelectionMode((GetStyle() & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                        : QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // All rows share this height: a font 16 pixels high gives rows of 19. GetCountPerPage and
    // Scroll read the same value to convert pixels to rows.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 3);
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setStretchLastSection(false);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (GetStyle() & LVS_NOCOLUMNHEADER)
        view->horizontalHeader()->hide();
    view->setShowGrid(false);
    view->setWordWrap(false);
    // Scroll adds its horizontal distance to the scroll bar in pixels and depends on this mode.
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    return view;
}

void CListCtrl::OnWidgetAttached()
{
    // A widget of another type is left alone, with no signals connected.
    auto* view = dynamic_cast<ListViewWidget*>(GetWidget());
    if (!view)
        return;
    // A subclassing object takes over the model and painting of the control it replaces.
    view->list = this;
    m_model = dynamic_cast<ListViewModel*>(view->model());
    if (m_model)
        m_model->SetList(this);
    if (auto* delegate = dynamic_cast<ListViewDelegate*>(view->itemDelegate()))
        delegate->SetList(this);
    // Both signals lead to the same handler, which compares the view with the stored states. When
    // one click raises both, the second call finds no difference and notifies nobody.
    // SignalContext bounds the life of these connections.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, SignalContext(),
                     [this] { SelectionFromView(); });
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, SignalContext(),
                     [this] { SelectionFromView(); });
    QObject::connect(view->horizontalHeader(), &QHeaderView::sectionClicked, SignalContext(), [this](int section) {
        NMLISTVIEW nm{};
        nm.hdr.code = LVN_COLUMNCLICK;
        nm.iSubItem = section;
        SendNotify(nm.hdr);
    });
    QObject::connect(view->horizontalHeader(), &QHeaderView::sectionResized, SignalContext(),
                     [this](int section, int, int width) {
                         // Widths set during a sync come from m_columns already, so only changes
                         // from outside a sync are stored. No new sync is needed, as the header
                         // already shows the width.
                         if (m_syncing)
                             return;
                         std::lock_guard lock(StateLock());
                         if (section < static_cast<int>(m_columns.size()))
                             m_columns[static_cast<std::size_t>(section)].width = width;
                     });
    // Clicks on the rows (and on the empty area below them) as the parent expects them.
    struct Clicks : QObject {
        CListCtrl* list;
        QTableView* view;
        // Watches the viewport's events before the view handles them. Mouse events return false so
        // that the view still processes them; the context menu event is consumed because the
        // message replaces it.
        bool eventFilter(QObject*, QEvent* ev) override
        {
            const auto type = ev->type();
            if (type == QEvent::ContextMenu) {
                auto* ce = static_cast<QContextMenuEvent*>(ev);
                const QPoint g = ce->globalPos();
                // A menu opened by keyboard has no mouse position, which WM_CONTEXTMENU expresses
                // as -1 in both halves. Otherwise the screen position is packed into 16 bits each,
                // so an x of -5 on a monitor to the left becomes 0xFFFB.
                const LPARAM lp = ce->reason() == QContextMenuEvent::Keyboard
                                      ? MAKELPARAM(0xFFFF, 0xFFFF)
                                      : MAKELPARAM(static_cast<WORD>(g.x()), static_cast<WORD>(g.y()));
                list->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list->GetSafeHwnd()), lp);
                return true;
            }
            if (type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
                return false;
            auto* me = static_cast<QMouseEvent*>(ev);
            const QPoint p = me->position().toPoint();
            const QModelIndex index = view->indexAt(p);
            // Finding the cell needs viewport coordinates, but the parent expects them relative to
            // the whole control, header included. If the viewport starts 24 pixels down, a click
            // at its y 10 is reported as 34.
            const QPoint inList = view->viewport()->mapTo(view, p);
            UINT code = 0;
            if (me->button() == Qt::LeftButton)
                code = type == QEvent::MouseButtonDblClick ? NM_DBLCLK : NM_CLICK;
            else if (me->button() == Qt::RightButton)
                code = type == QEvent::MouseButtonDblClick ? NM_RDBLCLK : NM_RCLICK;
            // Other buttons leave the code at 0 and send nothing. A click below the last row is
            // still reported, with row -1 and column 0.
            if (code)
                list->NotifyClick(code, index.isValid() ? index.row() : -1, index.isValid() ? index.column() : 0,
                                  POINT{inList.x(), inList.y()});
            return false;
        }
    };
    auto* clicks = new Clicks;
    clicks->list = this;
    clicks->view = view;
    // The filter belongs to the signal context and is deleted with it; Qt then drops it from the
    // viewport by itself.
    clicks->setParent(SignalContext());
    view->viewport()->installEventFilter(clicks);
}

void CListCtrl::NotifyClick(UINT code, int row, int column, POINT at)
{
    NMITEMACTIVATE nm{};
    nm.hdr.code = code;
    nm.iItem = row;
    nm.iSubItem = column;
    nm.ptAction = at;
    SendNotify(nm.hdr);
}

// Returns the text of one cell for display. For owner-data lists this calls the parent
// synchronously, which is why GetItemText allows it on the interface thread only.
std::string CListCtrl::CellText(int row, int column)
{
    if (OwnerData()) {
        // Zero-filled, so a parent that does not answer yields an empty text.
        char buffer[260] = {};
        NMLVDISPINFO info{};
        info.hdr.code = LVN_GETDISPINFO;
        info.item.mask = LVIF_TEXT;
        info.item.iItem = row;
        info.item.iSubItem = column;
        info.item.pszText = buffer;
        info.item.cchTextMax = static_cast<int>(sizeof buffer);
        SendNotify(info.hdr);
        // The handler may point pszText at its own text instead of copying into the buffer.
        const char* text = info.item.pszText ? info.item.pszText : buffer;
        // The length is bounded in both cases: at most 259 characters from the local buffer,
        // leaving room for the terminator, and at most 4096 from a text the parent pointed to.
        return std::string(text, strnlen(text, text == buffer ? sizeof buffer - 1 : 4096));
    }
    std::lock_guard lock(StateLock());
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return {};
    const Row& r = m_rows[static_cast<std::size_t>(row)];
    // A row may hold fewer texts than there are columns; the cells beyond its end count as empty.
    return column >= 0 && column < static_cast<int>(r.texts.size()) ? r.texts[static_cast<std::size_t>(column)] : std::string();
}

// Carries the user's selection and focus from the view into the stored states, and reports each
// row that changed with its old and new state.
void CListCtrl::SelectionFromView()
{
    auto* view = dynamic_cast<QTableView*>(GetWidget());
    // During a sync the view is being made to match the stored states, so its signals must not be
    // taken for user actions.
    if (m_syncing || !view)
        return;
    QItemSelectionModel* sel = view->selectionModel();
    const int current = sel->currentIndex().isValid() ? sel->currentIndex().row() : -1;
    std::vector<std::tuple<int, UINT, UINT>> changes;
    {
        std::lock_guard lock(StateLock());
        const int n = OwnerData() ? m_ownerCount : static_cast<int>(m_rows.size());
        if (OwnerData())
            m_ownerStates.resize(static_cast<std::size_t>(std::max(0, n)), 0);
        // The list may have grown or shrunk since the model was last reset. With 12 stored rows
        // and 10 in the model, rows 10 and 11 keep their states, because the view knows nothing
        // about them.
        for (int i = 0; i < n && i < m_model->Rows(); ++i) {
            UINT& state = OwnerData() ? m_ownerStates[static_cast<std::size_t>(i)] : m_rows[static_cast<std::size_t>(i)].state;
            // Only the selected and focused bits are rebuilt from the view; all other state bits
            // pass through unchanged.
            UINT now = state & ~(LVIS_SELECTED | LVIS_FOCUSED);
            if (sel->isRowSelected(i, QModelIndex()))
                now |= LVIS_SELECTED;
            if (i == current)
                now |= LVIS_FOCUSED;
            if (now != state) {
                changes.emplace_back(i, state, now);
                state = now;
            }
        }
        // Without a current row the earlier mark is kept.
        if (current >= 0)
            m_selectionMark = current;
    }
    // Sent only after the lock is released, since NotifyItemChanged takes it again through
    // GetItemData and the handler may call back into the list. The parent already finds the new
    // states stored.
    for (auto [row, before, after] : changes)
        NotifyItemChanged(row, before, after);
}

void CListCtrl::NotifyItemChanged(int row, UINT oldState, UINT newState)
{
    NMLISTVIEW nm{};
    nm.hdr.code = LVN_ITEMCHANGED;
    nm.iItem = row;
    nm.uOldState = oldState;
    nm.uNewState = newState;
    nm.uChanged = LVIF_STATE;
    // A row deleted in the meantime yields 0 here, the same value owner-data lists report.
    nm.lParam = OwnerData() ? 0 : static_cast<LPARAM>(GetItemData(row));
    SendNotify(nm.hdr);
}

// Applies the stored state to the widget in a fixed order: snapshot under the lock, model, then
// selection and focus, colours, and scrolling last. No Qt call is made while the lock is held,
// because Qt calls back into the model.
void CListCtrl::SyncToWidget()
{
    CWnd::SyncToWidget();
    auto* view = dynamic_cast<QTableView*>(GetWidget());
    if (!view || !m_model)
        return;
    // Keeps the selection and column width signals raised below from being stored or reported as
    // user input. It must be cleared again at the end, or the list would ignore the user from then
    // on.
    m_syncing = true;
    std::vector<Column> columns;
    std::vector<UINT> states;
    bool reset, columnsChanged, dataChanged;
    int rows, ensure;
    DWORD exStyle;
    COLORREF bk;
    {
        std::lock_guard lock(StateLock());
        columnsChanged = m_columnsChanged;
        // Each change to the set of rows raises m_structure, so a difference from the last shown
        // value means the model's shape is outdated. Column changes force a reset too, since the
        // model has its own copy of the columns.
        reset = columnsChanged || m_structure != m_shownStructure;
        dataChanged = m_dataChanged;
        rows = OwnerData() ? m_ownerCount : static_cast<int>(m_rows.size());
        columns = m_columns;
        if (OwnerData()) {
            m_ownerStates.resize(static_cast<std::size_t>(std::max(0, rows)), 0);
            states = m_ownerStates;
        } else {
            for (const Row& r : m_rows)
                states.push_back(r.state);
        }
        ensure = m_ensureVisible;
        exStyle = m_exStyle;
        bk = m_bk;
        // Requests are cleared under the same lock that took the snapshot. A change made by
        // another thread after this block sets its flag again and is picked up by the next sync.
        m_columnsChanged = false;
        m_dataChanged = false;
        m_shownStructure = m_structure;
        m_ensureVisible = -1;
    }
    if (reset) {
        // A model reset can lose the scroll position, so it is saved first. It is put back after
        // the widths are set, because the horizontal range depends on them.
        const int vscroll = view->verticalScrollBar()->value();
        const int hscroll = view->horizontalScrollBar()->value();
        m_model->Reset(rows, columns);
        for (int i = 0; i < static_cast<int>(columns.size()); ++i)
            view->setColumnWidth(i, std::max(0, columns[static_cast<std::size_t>(i)].width));
        view->verticalScrollBar()->setValue(vscroll);
        view->horizontalScrollBar()->setValue(hscroll);
    } else if (dataChanged) {
        m_model->AllChanged();
    }
    // Selection and focus as stored.
    QItemSelectionModel* sel = view->selectionModel();
    QItemSelection wanted;
    int focus = -1;
    const int lastColumn = std::max(0, static_cast<int>(columns.size()) - 1);
    // Bounded by both the states and the row count of the snapshot, so no index is requested for a
    // row beyond them.
    for (int i = 0; i < static_cast<int>(states.size()) && i < rows; ++i) {
        // A row is selected from its first to its last column, because isRowSelected in
        // SelectionFromView accepts only complete rows.
        if (states[static_cast<std::size_t>(i)] & LVIS_SELECTED)
            wanted.select(m_model->index(i, 0), m_model->index(i, lastColumn));
        if (states[static_cast<std::size_t>(i)] & LVIS_FOCUSED)
            focus = i;
    }
    if (sel->selection() != wanted)
        sel->select(wanted, QItemSelectionModel::ClearAndSelect);
    // NoUpdate moves the focus without touching the selection just applied.
    if (focus >= 0 && sel->currentIndex().row() != focus)
        sel->setCurrentIndex(m_model->index(focus, 0), QItemSelectionModel::NoUpdate);
    view->setShowGrid((exStyle & LVS_EX_GRIDLINES) != 0);
    // The base colour fills the area outside the cells; the cells themselves are filled by the
    // delegate with the text background.
    QPalette pal = view->palette();
    pal.setColor(QPalette::Base, ToQColor(bk));
    view->setPalette(pal);
    // Done after the reset, so a row inserted together with the request can be scrolled to. A
    // request outside the rows is dropped, as it was already cleared above.
    if (ensure >= 0 && ensure < rows)
        view->scrollTo(m_model->index(ensure, 0), QAbstractItemView::EnsureVisible);
    view->viewport()->update();
    m_syncing = false;
}

// An index outside the range appends: with three columns, index 7 becomes 3, and 3 is returned. A
// negative width is replaced by 60.
int CListCtrl::InsertColumn(int index, const std::string& heading, int format, int width, int)
{
    {
        std::lock_guard lock(StateLock());
        if (index < 0 || index > static_cast<int>(m_columns.size()))
            index = static_cast<int>(m_columns.size());
        m_columns.insert(m_columns.begin() + index, Column{heading, format, width < 0 ? 60 : width});
        // Texts from this column on move right with their headings. Rows too short to reach the
        // column stay as they are, since missing texts read as empty.
        for (Row& r : m_rows)
            if (static_cast<int>(r.texts.size()) > index)
                r.texts.insert(r.texts.begin() + index, std::string());
        m_columnsChanged = true;
    }
    ScheduleSync();
    return index;
}

BOOL CListCtrl::DeleteColumn(int index)
{
    {
        std::lock_guard lock(StateLock());
        if (index < 0 || index >= static_cast<int>(m_columns.size()))
            return FALSE;
        m_columns.erase(m_columns.begin() + index);
        // Removes the column's text from each row that has one, so later texts stay under their
        // headings.
        for (Row& r : m_rows)
            if (static_cast<int>(r.texts.size()) > index)
                r.texts.erase(r.texts.begin() + index);
        m_columnsChanged = true;
    }
    ScheduleSync();
    return TRUE;
}

int CListCtrl::GetColumnCount() const
{
    std::lock_guard lock(StateLock());
    return static_cast<int>(m_columns.size());
}

int CListCtrl::GetColumnWidth(int index) const
{
    std::lock_guard lock(StateLock());
    return index >= 0 && index < static_cast<int>(m_columns.size()) ? m_columns[static_cast<std::size_t>(index)].width : 0;
}

BOOL CListCtrl::SetColumnWidth(int index, int width)
{
    {
        std::lock_guard lock(StateLock());
        if (index < 0 || index >= static_cast<int>(m_columns.size()))
            return FALSE;
        // Negative widths are stored as 0. The change reaches the view through a full model reset,
        // after which all widths are set again.
        m_columns[static_cast<std::size_t>(index)].width = std::max(0, width);
        m_columnsChanged = true;
    }
    ScheduleSync();
    return TRUE;
}

BOOL CListCtrl::SetColumnHeading(int index, const std::string& heading)
{
    {
        std::lock_guard lock(StateLock());
        if (index < 0 || index >= static_cast<int>(m_columns.size()))
            return FALSE;
        m_columns[static_cast<std::size_t>(index)].heading = heading;
        m_columnsChanged = true;
    }
    ScheduleSync();
    return TRUE;
}

std::string CListCtrl::GetColumnHeading(int index) const
{
    std::lock_guard lock(StateLock());
    if (index < 0 || index >= static_cast<int>(m_columns.size()))
        return std::string();
    return m_columns[static_cast<std::size_t>(index)].heading;
}

// Wraps the text in an LVITEM for the general overload. pszText needs a writable pointer, hence
// the local copy, which has to live until the call returns.
int CListCtrl::InsertItem(int index, const std::string& text)
{
    LVITEM item;
    item.mask = LVIF_TEXT;
    item.iItem = index;
    std::string copy = text;
    item.pszText = copy.data();
    return InsertItem(&item);
}

int CListCtrl::InsertItem(const LVITEM* item)
{
    if (!item)
        return -1;
    int index;
    {
        std::lock_guard lock(StateLock());
        index = item->iItem;
        if (index < 0 || index > static_cast<int>(m_rows.size()))
            index = static_cast<int>(m_rows.size());
        Row row;
        // At least one text exists even before any column has been added, so the access to
        // texts[0] below is valid.
        row.texts.resize(std::max<std::size_t>(1, m_columns.size()));
        if ((item->mask & LVIF_TEXT) && item->pszText)
            row.texts[0] = item->pszText;
        if (item->mask & LVIF_PARAM)
            row.data = static_cast<std::uintptr_t>(item->lParam);
        // Only bits named in stateMask are taken over; the others start at 0.
        if (item->mask & LVIF_STATE)
            row.state = item->state & item->stateMask;
        m_rows.insert(m_rows.begin() + index, std::move(row));
        KeepIndexOnInsert(m_selectionMark, index);
        // Makes the next sync reset the model. Several inserts before that sync cost a single
        // reset.
        ++m_structure;
    }
    ScheduleSync();
    return index;
}

// Works on stored rows only, so it returns FALSE for an owner-data list without any. A subitem
// beyond the row's texts extends the row: setting subitem 4 on a row with two texts makes it five,
// with the gap left empty.
BOOL CListCtrl::SetItemText(int index, int subItem, const std::string& text)
{
    {
        std::lock_guard lock(StateLock());
        if (index < 0 || index >= static_cast<int>(m_rows.size()) || subItem < 0)
            return FALSE;
        auto& texts = m_rows[static_cast<std::size_t>(index)].texts;
        if (static_cast<int>(texts.size()) <= subItem)
            texts.resize(static_cast<std::size_t>(subItem) + 1);
        // Writing the same text again succeeds without a sync, so repeated updates cause no
        // repaint.
        if (texts[static_cast<std::size_t>(subItem)] == text)
            return TRUE;
        texts[static_cast<std::size_t>(subItem)] = text;
        m_dataChanged = true;
    }
    ScheduleSync();
    return TRUE;
}

// Owner-data texts come from the parent through a notification, so other threads get an empty
// string. The const_cast is needed because CellText is not const.
std::string CListCtrl::GetItemText(int index, int subItem) const
{
    if (OwnerData())
        return IsInterfaceThread() ? const_cast<CListCtrl*>(this)->CellText(index, subItem) : std::string();
    std::lock_guard lock(StateLock());
    if (index < 0 || index >= static_cast<int>(m_rows.size()))
        return {};
    const auto& texts = m_rows[static_cast<std::size_t>(index)].texts;
    return subItem >= 0 && subItem < static_cast<int>(texts.size()) ? texts[static_cast<std::size_t>(subItem)] : std::string();
}

BOOL CListCtrl::DeleteItem(int index)
{
    {
        std::lock_guard lock(StateLock());
        if (index < 0 || index >= static_cast<int>(m_rows.size()))
            return FALSE;
        m_rows.erase(m_rows.begin() + index);
        KeepIndexOnErase(m_selectionMark, index);
        ++m_structure;
    }
    ScheduleSync();
    return TRUE;
}

// Empties both kinds of list: stored rows as well as the owner-data count and states. The
// selection mark returns to -1.
BOOL CListCtrl::DeleteAllItems()
{
    {
        std::lock_guard lock(StateLock());
        m_rows.clear();
        m_ownerCount = 0;
        m_ownerStates.clear();
        m_selectionMark = -1;
        ++m_structure;
    }
    ScheduleSync();
    return TRUE;
}

int CListCtrl::GetItemCount() const
{
    std::lock_guard lock(StateLock());
    return OwnerData() ? m_ownerCount : static_cast<int>(m_rows.size());
}

BOOL CListCtrl::SetItemCount(int count)
{
    {
        std::lock_guard lock(StateLock());
        if (!OwnerData())
            return TRUE;  // only a hint for lists that hold their rows
        // A negative count is taken as 0. States of rows that remain are kept and new rows start
        // at 0; the model is reset even if the count is unchanged, so the texts are asked for
        // again.
        m_ownerCount = std::max(0, count);
        m_ownerStates.resize(static_cast<std::size_t>(m_ownerCount), 0);
        ++m_structure;
    }
    ScheduleSync();
    return TRUE;
}

// No sync is scheduled, since item data is not displayed; painting and notifications read the
// current value when they need it.
BOOL CListCtrl::SetItemData(int index, std::uintptr_t data)
{
    std::lock_guard lock(StateLock());
    if (index < 0 || index >= static_cast<int>(m_rows.size()))
        return FALSE;
    m_rows[static_cast<std::size_t>(index)].data = data;
    return TRUE;
}

std::uintptr_t CListCtrl::GetItemData(int index) const
{
    std::lock_guard lock(StateLock());
    if (index < 0 || index >= static_cast<int>(m_rows.size()))
        return 0;
    return m_rows[static_cast<std::size_t>(index)].data;
}

// Changes the masked state bits of one row, or of all rows for index -1; other negative values are
// refused. The sync applies the result with m_syncing set, so the parent gets no LVN_ITEMCHANGED
// for it.
BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask)
{
    {
        std::lock_guard lock(StateLock());
        const int n = OwnerData() ? m_ownerCount : static_cast<int>(m_rows.size());
        if (index < -1 || index >= n)
            return FALSE;
        if (OwnerData())
            m_ownerStates.resize(static_cast<std::size_t>(n), 0);
        // When the focus is given with index -1, each pass takes it from the row before, so the
        // last row ends up with it.
        for (int i = 0; i < n; ++i) {
            if (index != -1 && i != index)
                continue;
            UINT& s = OwnerData() ? m_ownerStates[static_cast<std::size_t>(i)] : m_rows[static_cast<std::size_t>(i)].state;
            // One row has the focus.
            if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
                for (int j = 0; j < n; ++j)
                    (OwnerData() ? m_ownerStates[static_cast<std::size_t>(j)] : m_rows[static_cast<std::size_t>(j)].state) &= ~LVIS_FOCUSED;
            // Bits outside the mask survive. With stored bits 011, mask 010 and state 000, the
            // result is 001.
            s = (s & ~mask) | (state & mask);
        }
        // In a single-selection list, selecting one row takes the selection from all others, so
        // the stored states agree with what the view can show.
        if (index >= 0 && (mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && (GetStyle() & LVS_SINGLESEL))
            for (int j = 0; j < n; ++j)
                if (j != index)
                    (OwnerData() ? m_ownerStates[static_cast<std::size_t>(j)] : m_rows[static_cast<std::size_t>(j)].state) &= ~LVIS_SELECTED;
    }
    ScheduleSync();
    return TRUE;
}

UINT CListCtrl::GetItemState(int index, UINT mask) const
{
    std::lock_guard lock(StateLock());
    if (OwnerData())
        return index >= 0 && index < static_cast<int>(m_ownerStates.size()) ? m_ownerStates[static_cast<std::size_t>(index)] & mask : 0;
    return index >= 0 && index < static_cast<int>(m_rows.size()) ? m_rows[static_cast<std::size_t>(index)].state & mask : 0;
}

// The search begins after start, so -1 covers the list from row 0 and passing the last result
// continues it. Returns -1 when nothing further matches.
int CListCtrl::GetNextItem(int start, UINT flags) const
{
    std::lock_guard lock(StateLock());
    const int n = OwnerData() ? static_cast<int>(m_ownerStates.size()) : static_cast<int>(m_rows.size());
    for (int i = start + 1; i < n; ++i) {
        const UINT s = OwnerData() ? m_ownerStates[static_cast<std::size_t>(i)] : m_rows[static_cast<std::size_t>(i)].state;
        if (flags == LVNI_ALL || ((flags & LVNI_SELECTED) && (s & LVIS_SELECTED)) || ((flags & LVNI_FOCUSED) && (s & LVIS_FOCUSED)))
            return i;
    }
    return -1;
}

UINT CListCtrl::GetSelectedCount() const
{
    UINT count = 0;
    // Each search resumes after the row just found, and the -1 at the end of the list stops the
    // loop.
    for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED))
        ++count;
    return count;
}

int CListCtrl::GetSelectionMark() const
{
    std::lock_guard lock(StateLock());
    return m_selectionMark;
}

int CListCtrl::SetSelectionMark(int index)
{
    std::lock_guard lock(StateLock());
    const int old = m_selectionMark;
    m_selectionMark = index;
    return old;
}

// Only records the request; the scrolling happens in the next sync, when newly added rows exist in
// the view. Of several requests before that sync, the last one counts.
BOOL CListCtrl::EnsureVisible(int index, BOOL)
{
    {
        std::lock_guard lock(StateLock());
        m_ensureVisible = index;
    }
    ScheduleSync();
    return TRUE;
}

DWORD CListCtrl::SetExtendedStyle(DWORD style)
{
    DWORD old;
    {
        std::lock_guard lock(StateLock());
        old = m_exStyle;
        m_exStyle = style;
    }
    ScheduleSync();
    return old;
}

DWORD CListCtrl::GetExtendedStyle() const
{
    std::lock_guard lock(StateLock());
    return m_exStyle;
}

BOOL CListCtrl::SetBkColor(COLORREF color)
{
    {
        std::lock_guard lock(StateLock());
        m_bk = color;
    }
    ScheduleSync();
    return TRUE;
}

COLORREF CListCtrl::GetBkColor() const
{
    std::lock_guard lock(StateLock());
    return m_bk;
}

BOOL CListCtrl::SetTextColor(COLORREF color)
{
    {
        std::lock_guard lock(StateLock());
        m_text = color;
        // The colour is read at paint time, and this flag makes the next sync announce all cells
        // as changed.
        m_dataChanged = true;
    }
    ScheduleSync();
    return TRUE;
}

COLORREF CListCtrl::GetTextColor() const
{
    std::lock_guard lock(StateLock());
    return m_text;
}

BOOL CListCtrl::SetTextBkColor(COLORREF color)
{
    {
        std::lock_guard lock(StateLock());
        m_textBk = color;
        m_dataChanged = true;
    }
    ScheduleSync();
    return TRUE;
}

COLORREF CListCtrl::GetTextBkColor() const
{
    std::lock_guard lock(StateLock());
    return m_textBk;
}

// The given range is not used: all cells are marked as changed. For owner-data lists this makes
// the view ask the parent for the visible texts again.
BOOL CListCtrl::RedrawItems(int, int)
{
    {
        std::lock_guard lock(StateLock());
        m_dataChanged = true;
    }
    ScheduleSync();
    return TRUE;
}

int CListCtrl::GetTopIndex() const
{
    auto* view = dynamic_cast<QTableView*>(GetWidget());
    if (!view)
        return 0;
    // rowAt gives -1 when no row lies at the top edge, as in an empty list; that is reported as 0.
    const int row = view->rowAt(0);
    return row < 0 ? 0 : row;
}

int CListCtrl::GetCountPerPage() const
{
    auto* view = dynamic_cast<QTableView*>(GetWidget());
    if (!view)
        return 0;
    // Counts only rows that fit completely: 200 pixels with rows of 19 gives 10. The lower bound
    // of 1 prevents a division by zero.
    return view->viewport()->height() / std::max(1, view->verticalHeader()->defaultSectionSize());
}

// Takes a point relative to the whole control and converts it to the viewport, which begins below
// the header. Row, column and flags are written back into the structure; outside the rows the
// result is -1.
int CListCtrl::SubItemHitTest(LVHITTESTINFO* info) const
{
    auto* view = dynamic_cast<QTableView*>(GetWidget());
    if (!view || !info)
        return -1;
    const QPoint p = view->viewport()->mapFrom(view, QPoint(info->pt.x, info->pt.y));
    const QModelIndex index = view->indexAt(p);
    info->iItem = index.isValid() ? index.row() : -1;
    info->iSubItem = index.isValid() ? index.column() : 0;
    info->flags = index.isValid() ? LVHT_ONITEMLABEL : LVHT_NOWHERE;
    return info->iItem;
}

int CListCtrl::HitTest(POINT p, UINT* flags) const
{
    LVHITTESTINFO info;
    info.pt = p;
    const int row = SubItemHitTest(&info);
    if (flags)
        *flags = info.flags;
    return row;
}

BOOL CListCtrl::GetItemRect(int index, RECT* rect, int) const
{
    // Subitem -1 stands for the entire row.
    return GetSubItemRect(index, -1, LVIR_BOUNDS, rect);
}

BOOL CListCtrl::GetSubItemRect(int index, int subItem, int, RECT* rect) const
{
    auto* view = dynamic_cast<QTableView*>(GetWidget());
    if (!view || !rect || !m_model || index < 0 || index >= m_model->Rows())
        return FALSE;
    QRect r;
    // The first column supplies only the top and height here; the horizontal extent is replaced by
    // that of the viewport, so the result does not depend on horizontal scrolling.
    if (subItem < 0) {
        r = view->visualRect(m_model->index(index, 0));
        r.setLeft(0);
        r.setRight(view->viewport()->width());
    } else {
        r = view->visualRect(m_model->index(index, subItem));
    }
    // Converts back to control coordinates, matching what SubItemHitTest expects: a row at
    // viewport y 19 under a viewport offset of 24 is returned with top 43.
    const QPoint origin = view->viewport()->mapTo(view, r.topLeft());
    *rect = RECT{origin.x(), origin.y(), origin.x() + r.width(), origin.y() + r.height()};
    return TRUE;
}

BOOL CListCtrl::Scroll(SIZE size)
{
    auto* view = dynamic_cast<QTableView*>(GetWidget());
    if (!view)
        return FALSE;
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->value() + size.cx);
    const int rowHeight = std::max(1, view->verticalHeader()->defaultSectionSize());
    // The vertical distance is given in pixels but applied in whole rows. With rows of 19, 57
    // moves by three, and anything under 19 in either direction moves by none.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + size.cy / rowHeight);
    return TRUE;
}
