/*
 * Implements one list class for three kinds of row, with the kind given at construction choosing
 * the column table, the row type, the comparison and the cell text. Row data travels as void
 * pointers, so each method casts by m_kind, and a row of another type must not be put in the list.
 * DrawItem walks the column table from left to right, using IsFirstFill for the colour of filled
 * cells and CellText for the text, and draws the grid last.
 */
#include "windows/blotters/COrdersWindowList.h"

#include <cstring>
#include <mutex>

#include "controls/DrawHelpers.h"

namespace {

constexpr COLORREF kGridColor = RGB(127, 127, 127);

// Takes long long so that a wide difference keeps its sign: 2000000000 minus -2000000000 is
// 4000000000, too large for int, and still gives 1.
int Sign(long long d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }

}  // namespace

// Draws three age strips in one cell: down ages in red at the upper left, up ages in green at the
// upper right, and print ages in white across the lower half.
void DrawSplitCell(CDC* pDC, const RECT& rect, const CMsgMarketSorter& activity)
{
    const int mx = (rect.left + rect.right) / 2;
    // Integer division leaves the odd pixel to the lower half: from 0 to 15 the middle is 7,
    // giving 7 pixels above and 8 below.
    const int my = (rect.top + rect.bottom) / 2;
    const RECT upRight{mx, rect.top, rect.right, my};
    const RECT downLeft{rect.left, rect.top, mx, my};
    const RECT trades{rect.left, my, rect.right, rect.bottom};
    DrawAgeStrip(pDC, &upRight, activity.upAges, 16, FALSE, TRUE, RGB(0, 255, 0), 0);
    DrawAgeStrip(pDC, &downLeft, activity.downAges, 16, FALSE, FALSE, RGB(255, 0, 0), 0);
    DrawAgeStrip(pDC, &trades, activity.printAges, 16, FALSE, TRUE, RGB(255, 255, 255), 0);
}

COrdersWindowList::COrdersWindowList(OrdersListKind kind) : m_kind(kind)
{
    m_Font.DeleteObject();
    LOGFONT lf{};
    lf.lfHeight = 12;   // 9 points
    lf.lfWeight = FW_BOLD;
    lf.SetFaceName("Arial");
    m_LogFont = lf;
    m_Font.CreateFontIndirect(&lf);
    m_nItemHeight = 15;
}

COrdersWindowList::~COrdersWindowList()
{
    // Must happen in this destructor: once the base destructor runs, DeleteItemData no longer
    // resolves to the version that knows the row types.
    DeleteAllItems();
}

const ORDERS_WINDOW_COLUMN* COrdersWindowList::Columns() const
{
    return m_kind == OrdersListKind::Orders      ? kOrderColumnTable
           : m_kind == OrdersListKind::Positions ? kPositionColumnTable
                                                 : kBlotterColumnTable;
}

int COrdersWindowList::ColumnCount() const
{
    return m_kind == OrdersListKind::Orders ? kOrdersWindowOrderColumns
           : m_kind == OrdersListKind::Positions ? kOrdersWindowPositionColumns
                                                 : kOrdersWindowBlotterColumns;
}

// Each row has to be deleted as its real type; deleting it through the void pointer would skip its
// destructor.
void COrdersWindowList::DeleteItemData(void* pData)
{
    switch (m_kind) {
    case OrdersListKind::Orders: delete static_cast<ORDER_ROW*>(pData); break;
    case OrdersListKind::Positions: delete static_cast<POSITION_ROW*>(pData); break;
    case OrdersListKind::Blotter: delete static_cast<BLOTTER_ROW*>(pData); break;
    }
}

// Both arguments are full rows and the mode is ignored, so a lookup passes a row whose id or
// symbol is filled in. Symbols compare as text: "ABC" against "ABD" gives -1.
int COrdersWindowList::CompareItems(void* pA, void* pB, int)
{
    switch (m_kind) {
    case OrdersListKind::Orders:
        return Sign(static_cast<long long>(static_cast<ORDER_ROW*>(pA)->serverId) -
                    static_cast<ORDER_ROW*>(pB)->serverId);
    case OrdersListKind::Positions: {
        const std::string& a = static_cast<POSITION_ROW*>(pA)->symbol;
        const std::string& b = static_cast<POSITION_ROW*>(pB)->symbol;
        return Sign(a.compare(b));
    }
    case OrdersListKind::Blotter:
        // The execution id, not the second of the fill: two fills in one second stay apart.
        return Sign(static_cast<long long>(static_cast<BLOTTER_ROW*>(pA)->executionId) -
                    static_cast<BLOTTER_ROW*>(pB)->executionId);
    }
    return 0;
}

bool COrdersWindowList::IsFirstFill(const void* data) const
{
    switch (m_kind) {
    case OrdersListKind::Orders: return OrderIsBuy(*static_cast<const ORDER_ROW*>(data));
    case OrdersListKind::Positions: return PositionIsLong(*static_cast<const POSITION_ROW*>(data));
    // A quantity of 0 counts as the first fill, the buy colour.
    case OrdersListKind::Blotter: return static_cast<const BLOTTER_ROW*>(data)->quantity >= 0;
    }
    return true;
}

std::string COrdersWindowList::CellText(const void* data, int column) const
{
    switch (m_kind) {
    case OrdersListKind::Orders: return OrderCell(*static_cast<const ORDER_ROW*>(data), column);
    case OrdersListKind::Positions: return PositionCell(*static_cast<const POSITION_ROW*>(data), column);
    case OrdersListKind::Blotter: return BlotterCell(*static_cast<const BLOTTER_ROW*>(data), column);
    }
    return std::string();
}

std::vector<std::vector<std::string>> COrdersWindowList::RowTexts() const
{
    std::vector<std::vector<std::string>> rows;
    // The lock is held for the whole walk, so the texts describe one consistent state of the list.
    std::lock_guard hold(m_Items.Lock());
    for (const CListItem* item : m_Items.Items()) {
        std::vector<std::string> cells;
        for (int c = 0; c < ColumnCount(); ++c)
            cells.push_back(CellText(item->m_pData, c));
        rows.push_back(std::move(cells));
    }
    return rows;
}

void COrdersWindowList::DrawItem(CDC* pDC, CQuickItem* pItem, RECT* pRect)
{
    if (!pDC || !pItem || !pItem->m_pData)
        return;
    const void* data = pItem->m_pData;
    // A selected row turns blue inside, but its frame keeps the row's own colour.
    FillFramedRect(pDC, *pRect, pItem->m_bSelected ? RGB(0, 0, 255) : pItem->m_crBack, pItem->m_crBack);
    CFont* oldFont = pDC->SelectObject(&m_Font);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(pItem->m_crText);
    // Rows under 16 pixels, such as the default 15, draw text from the top; taller ones rest it on
    // the bottom edge, so a 20-pixel row with 14-pixel text starts 6 pixels down.
    const bool top = pRect->bottom - pRect->top < 16;
    const bool first = IsFirstFill(data);
    const ORDERS_WINDOW_COLUMN* columns = Columns();
    int x = pRect->left;
    for (int c = 0; c < ColumnCount(); ++c) {
        const ORDERS_WINDOW_COLUMN& column = columns[c];
        if (column.filled)
            FillFramedRect(pDC, RECT{x, pRect->top, x + column.width, pRect->bottom},
                           first ? kOrdersBuyFill : kOrdersSellFill, pItem->m_crBack);
        // Label 1079 marks the activity cell. Any kind other than Positions is read as a
        // BLOTTER_ROW here, so the pending-orders table must not contain this label.
        if (column.label == 1079) {
            const RECT cell{x + 1, pRect->top, x + column.width - 1, pRect->bottom};
            DrawSplitCell(pDC, cell, m_kind == OrdersListKind::Positions
                                         ? static_cast<const POSITION_ROW*>(data)->activity
                                         : static_cast<const BLOTTER_ROW*>(data)->activity);
        } else {
            const std::string text = CellText(data, c);
            // Empty text is measured as a space, so the height never comes from an empty string.
            const int y = top ? pRect->top : pRect->bottom - pDC->GetTextExtent(text.empty() ? " " : text).cy;
            pDC->TextOut(x + 1, y, text);
        }
        x += column.width;
    }
    pDC->SelectObject(oldFont);
    CPen grid(PS_SOLID, 1, kGridColor);
    CPen* oldPen = pDC->SelectObject(&grid);
    // The second pass draws the lines over the finished fills, on each column's last pixel: a
    // column from 0 with width 50 gets its line at 49.
    x = pRect->left;
    for (int c = 0; c < ColumnCount(); ++c) {
        x += columns[c].width;
        pDC->MoveTo(x - 1, pRect->top);
        pDC->LineTo(x - 1, pRect->bottom);
    }
    pDC->MoveTo(pRect->left, pRect->top);
    pDC->LineTo(pRect->right, pRect->top);
    // The old pen must be selected again before grid is destroyed at the end of the method.
    pDC->SelectObject(oldPen);
}
