/*
 * Keeps an owner-drawn grid in step with an item store and passes filter requests back to that
 * store. The store calls AddRow, RemoveRow and ClearRows as its sink; the base list holds the
 * rows, CompareItems orders them and DrawItem paints them. Cell texts, widths and colours come
 * from the column entries in m_order. Sort keys, selection marks and the last clicked index are
 * shared between threads and change under the lock of m_Items. Attach comes before the first item,
 * and Detach or the destructor ends the tie.
 */
#include "windows/indexarb/CBaseIndexArbList.h"

#include <algorithm>
#include <mutex>

#include "platform/ui/Messages.h"
#include "windows/indexarb/IIndexArbListHost.h"

CBaseIndexArbList::CBaseIndexArbList(IndexArbTable table, IndexArbNames order) : m_table(table)
{
    // The font already in the object is released before a new one is made in it. The size counts
    // tenths of a point, so 90 is 9 points.
    m_Font.DeleteObject();
    m_Font.CreatePointFont(90, "Arial Bold");
    // A name the table does not have is skipped. m_order keeps pointers to the table's entries, so
    // those must stay in place as long as the list lives.
    for (const char* name : order)
        if (const INDEX_ARB_COLUMN* column = FindColumn(name))
            m_order.push_back(column);
    m_GridPen.CreatePen(PS_SOLID, 1, kGridColor);
}

CBaseIndexArbList::~CBaseIndexArbList()
{
    // The store holds a plain pointer to this list. Unless Detach has run, the store must still
    // exist here.
    if (m_pStore)
        m_pStore->SetSink(nullptr);
}

void CBaseIndexArbList::Detach()
{
    if (m_pStore) {
        // Clearing the sink and dropping the rows under one lock leaves no gap in which another
        // holder of the lock could add a row. The items themselves stay with the store, since
        // DeleteItemData frees nothing.
        std::lock_guard hold(m_pStore->Lock());
        m_pStore->SetSink(nullptr);
        DeleteAllItems();
    }
    m_pStore = nullptr;
}

void CBaseIndexArbList::Attach(CIndexArbStoreBase& store)
{
    // Only the new store is told. A list that already has a store calls Detach first, or the old
    // one keeps it as its sink.
    m_pStore = &store;
    store.SetSink(this);
}

std::string& CBaseIndexArbList::GetColumnText(std::string& out, const void* item, const INDEX_ARB_COLUMN* column) const
{
    // A missing column, text function or item gives an empty string, so out never keeps an earlier
    // text.
    out = column && column->text && item ? column->text(item, m_nPriceDecimals) : std::string();
    return out;
}

std::vector<std::string> CBaseIndexArbList::GetRowTexts(int index)
{
    // Held until the texts are built, because the column functions read the item behind the row.
    std::lock_guard hold(m_Items.Lock());
    std::vector<std::string> texts;
    const CQuickItem* row = GetItem(index);
    if (!row)
        return texts;
    for (const INDEX_ARB_COLUMN* column : m_order)
        texts.push_back(column->text(row->m_pData, m_nPriceDecimals));
    return texts;
}

// ---------------------------------------------------------------- filters and sort keys

BOOL CBaseIndexArbList::GetFilter(const std::string& column, std::string& value) const
{
    // The filters live in the store; without one there is none to find or remove, and SetFilter
    // does nothing.
    return m_pStore && m_pStore->GetFilter(column, value) ? TRUE : FALSE;
}

void CBaseIndexArbList::SetFilter(const std::string& column, const std::string& value)
{
    if (m_pStore)
        m_pStore->SetFilter(column, value);
}

BOOL CBaseIndexArbList::RemoveFilter(const std::string& column)
{
    return m_pStore && m_pStore->RemoveFilter(column) ? TRUE : FALSE;
}

BOOL CBaseIndexArbList::MatchesFilter(const void* item) const
{
    // Without a store no item matches.
    return m_pStore && m_pStore->MatchesItem(item) ? TRUE : FALSE;
}

int CBaseIndexArbList::GetSortColumnCount()
{
    std::lock_guard hold(m_Items.Lock());
    return static_cast<int>(m_sortKeys.size());
}

BOOL CBaseIndexArbList::AddSortColumn(short index, const std::string& name)
{
    // The rows are sorted on the network thread too: keys change only under the list lock. A key the
    // table has no column for could not be compared, so it is refused.
    std::lock_guard hold(m_Items.Lock());
    const INDEX_ARB_COLUMN* column = FindColumn(name);
    // Keys are only appended: with two keys present, index 2 is the one accepted. A negative index
    // never equals the count, and index 4 is over the limit of four keys.
    if (index > kMaxSortColumns - 1 || index != static_cast<int>(m_sortKeys.size()) || !column)
        return FALSE;
    m_sortKeys.push_back({name, column});
    return TRUE;
}

BOOL CBaseIndexArbList::GetSortColumn(short index, std::string& name)
{
    std::lock_guard hold(m_Items.Lock());
    if (index < 0 || index >= kMaxSortColumns || index >= static_cast<int>(m_sortKeys.size()))
        return FALSE;
    name = m_sortKeys[static_cast<size_t>(index)].name;
    return TRUE;
}

BOOL CBaseIndexArbList::RemoveSortColumn(short index)
{
    std::lock_guard hold(m_Items.Lock());
    if (index < 0 || index >= static_cast<int>(m_sortKeys.size()))
        return FALSE;
    // Later keys move up: after index 0 is removed, the former key 1 is the primary one.
    m_sortKeys.erase(m_sortKeys.begin() + index);
    return TRUE;
}

BOOL CBaseIndexArbList::ClearSortColumns()
{
    std::lock_guard hold(m_Items.Lock());
    m_sortKeys.clear();
    return TRUE;
}

void CBaseIndexArbList::ClearAll()
{
    if (m_pStore)
        m_pStore->ClearAll();
}

BOOL CBaseIndexArbList::Lock()
{
    // The lock stays held after the return, so each call needs a matching Unlock on the same
    // thread.
    m_Items.Lock().lock();
    return TRUE;
}

BOOL CBaseIndexArbList::Unlock()
{
    m_Items.Lock().unlock();
    return TRUE;
}

// ---------------------------------------------------------------- rows

void CBaseIndexArbList::AddRow(void* item)
{
    auto* row = new CQuickItem;
    row->m_pData = item;
    row->m_nHeight = kRowHeight;
    // Rows are added unselected, in the list's order.
    AddItem(row, TRUE, FALSE);
}

void CBaseIndexArbList::RemoveRow(void* item)
{
    DeleteItemByKey(item, TRUE, FALSE);
}

void CBaseIndexArbList::ClearRows()
{
    DeleteAllItems();
    // The index would otherwise point into rows that are gone, and SelectBelow would start from it
    // after a refill.
    m_nLastClicked = -1;
}

void CBaseIndexArbList::RecalcColumnWidths(int)
{
    // The widths cover the whole table in table order, including columns that m_order leaves out.
    // DrawItem takes its widths from the column entries instead.
    delete[] m_pColWidths;
    m_nColumns = static_cast<int>(m_table.size());
    m_pColWidths = new int[m_table.size()];
    for (size_t i = 0; i < m_table.size(); ++i)
        m_pColWidths[i] = m_table[i].width;
}

void CBaseIndexArbList::DeleteItemData(void*)
{
    // The items belong to the store.
}

int CBaseIndexArbList::CompareItems(void* pA, void* pB, int nMode)
{
    // A lookup (mode 1) finds a row by its own object: two objects may show the same texts (two working
    // orders without shares in one leg), and taking the other's row would leave a row whose object is
    // gone.
    if (nMode != 0)
        return pA == pB ? 0 : 1;
    return CompareRows(pA, pB, 0);
}

int CBaseIndexArbList::CompareRows(const void* a, const void* b, int) const
{
    // Reads the sort keys without locking, so the caller holds the list lock. A derived list can
    // override this to break ties.
    return CompareBySortKeys(a, b, m_sortKeys, m_nPriceDecimals);
}

// ---------------------------------------------------------------- drawing

void CBaseIndexArbList::DrawItem(CDC* pDC, CQuickItem* pItem, RECT* pRect)
{
    const auto fill = [pDC, pItem](int left, int top, int right, int bottom, COLORREF color) {
        // A rectangle outlined in the row's background colour.
        pDC->FillSolidRect(left, top, right - left, bottom - top, pItem->m_crBack);
        // A cell of two pixels or less in either direction has no room for an inside and keeps
        // just the outline colour.
        if (right - left > 2 && bottom - top > 2)
            pDC->FillSolidRect(left + 1, top + 1, right - left - 2, bottom - top - 2, color);
    };
    // The blue of a selected row fills only the inside. The coloured cells are painted over it
    // below and so keep their buy or sell colour when selected.
    fill(pRect->left, pRect->top, pRect->right, pRect->bottom, pItem->m_bSelected ? kSelectedBack : pItem->m_crBack);
    CFont* oldFont = pDC->SelectObject(&m_Font);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = pDC->SetTextColor(pItem->m_crText);
    // Rows of kRowHeight, 15, fall under this limit and hang their text from the top edge; taller
    // rows stand it on the bottom edge.
    const bool fromTop = pItem->m_nHeight < 16;
    const UINT oldAlign = pDC->SetTextAlign(TA_LEFT | (fromTop ? TA_TOP : TA_BOTTOM));
    const int y = fromTop ? pRect->top : pRect->bottom;
    int x = pRect->left;
    for (const INDEX_ARB_COLUMN* column : m_order) {
        if (column->buyColor != kIndexArbNoColor) {
            const bool buy = UseBuyColor(pItem->m_pData, column->name);
            fill(x, pRect->top, x + column->width, pRect->bottom, buy ? column->buyColor : column->sellColor);
        }
        pDC->TextOut(x + 1, y, column->text(pItem->m_pData, m_nPriceDecimals));
        x += column->width;
    }
    CPen* oldPen = pDC->SelectObject(&m_GridPen);
    x = pRect->left;
    for (const INDEX_ARB_COLUMN* column : m_order) {
        // Each line takes the last pixel of its column: widths 50 and 30 from left 0 give lines at
        // 49 and 79. They are drawn after the cells, whose fills would cover them.
        x += column->width;
        pDC->MoveTo(x - 1, pRect->top);
        pDC->LineTo(x - 1, pRect->bottom);
    }
    pDC->MoveTo(pRect->left, pRect->top);
    pDC->LineTo(pRect->right, pRect->top);
    // The caller's pen, font and text settings go back, so the next user of the device context
    // does not inherit them and the list's own objects are no longer selected when they are
    // destroyed.
    pDC->SelectObject(oldPen);
    pDC->SetTextAlign(oldAlign);
    pDC->SetTextColor(oldColor);
    pDC->SetBkMode(oldMode);
    pDC->SelectObject(oldFont);
}

// ---------------------------------------------------------------- clicks, selection, labels

IIndexArbListHost* CBaseIndexArbList::Host() const
{
    // Null both without a parent and when the parent is not a host, so callers test the result.
    return dynamic_cast<IIndexArbListHost*>(GetParent());
}

void CBaseIndexArbList::OnItemClick(void* pData, int)
{
    std::lock_guard hold(m_Items.Lock());
    // Keeps the row's index rather than its object; SelectBelow counts from it.
    m_nLastClicked = FindItem(pData);
}

void CBaseIndexArbList::SelectAll()
{
    {
        std::lock_guard hold(m_Items.Lock());
        for (CListItem* row : m_Items.Items()) {
            row->m_bSelected = TRUE;
            row->m_bDirty = 1;
        }
    }
    // The list lock is released by the inner block before the repaint starts.
    RepaintSelection();
}

void CBaseIndexArbList::SelectBelow(BOOL select)
{
    {
        std::lock_guard hold(m_Items.Lock());
        if (m_nLastClicked < 0)
            return;
        const auto& rows = m_Items.Items();
        // The clicked row is included: index 3 of 10 rows changes rows 3 to 9. An index past the
        // end changes nothing.
        for (size_t i = static_cast<size_t>(m_nLastClicked); i < rows.size(); ++i) {
            rows[i]->m_bSelected = select;
            rows[i]->m_bDirty = 1;
        }
        // Used up by this call, so a second command does nothing until another row is clicked.
        m_nLastClicked = -1;
    }
    RepaintSelection();
}

void CBaseIndexArbList::RepaintSelection()
{
    // Marks the store as changed so that the next repaint tick also sees the new selection.
    if (m_pStore)
        m_pStore->MarkChanged();
    Redraw(nullptr, FALSE);
    if (RepaintSelectionAtOnce())
        TickRepaint();
}

void CBaseIndexArbList::OnSelectCommand(UINT id)
{
    const INDEX_ARB_SELECT_IDS ids = SelectIds();
    if (id == ids.selectAll)
        SelectAll();
    else if (id == ids.selectBelow)
        SelectBelow(TRUE);
    else if (id == ids.unselectBelow)
        SelectBelow(FALSE);
}

void CBaseIndexArbList::SelectRowOf(const void* item)
{
    std::lock_guard hold(m_Items.Lock());
    const int index = FindItem(const_cast<void*>(item));
    // An item that the filters keep out has no row, hence the test.
    if (CQuickItem* row = GetItem(index)) {
        row->m_bSelected = TRUE;
        row->m_bDirty = 1;
    }
}

void CBaseIndexArbList::SendToParent(UINT command)
{
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, command, 0);
}

void CBaseIndexArbList::OnShowWindow(BOOL show, UINT status)
{
    CQuickList::OnShowWindow(show, status);
    PlaceHeaderLabels(show);
}

void CBaseIndexArbList::PlaceHeaderLabels(BOOL show)
{
    CWnd* parent = GetParent();
    if (!parent)
        return;
    // Every label of the table is hidden first, so a column that is not in m_order does not leave
    // its title behind.
    for (const INDEX_ARB_COLUMN& column : m_table)
        if (column.headerLabel > 0)
            if (CWnd* label = parent->GetDlgItem(column.headerLabel))
                label->ShowWindow(SW_HIDE);
    if (!show)
        return;
    RECT r;
    GetWindowRect(&r);
    // The labels are children of the parent, so the list's screen rectangle is converted to the
    // parent's client coordinates before they are placed.
    parent->ScreenToClient(&r);
    int x = r.left;
    const int y = r.top - 16;
    for (const INDEX_ARB_COLUMN* column : m_order) {
        if (column->headerLabel > 0)
            if (CWnd* label = parent->GetDlgItem(column->headerLabel)) {
                // As wide as its column: the template's room ran a title into the next column's
                // ("% To Go Ticker").
                RECT own{};
                label->GetWindowRect(&own);
                // A 60-pixel column gets a label 56 wide, set 2 pixels in; the maximum keeps a
                // column under 4 pixels from giving a negative width. Only the height is taken
                // from own, which is in screen coordinates.
                label->SetWindowPos(nullptr, x + 2, y, std::max(0, column->width - 4), own.bottom - own.top, SWP_NOZORDER);
                label->ShowWindow(SW_SHOW);
            }
        // Columns without a label take their room too, or the titles after them would shift left.
        x += column->width;
    }
}
