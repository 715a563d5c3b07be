/*
 * Keeps one row per order, sorted by SmID with the largest on top, and adds executions to the row
 * they belong to. OnOrder and OnExecution both find their place with FirstRowNotAbove, a binary
 * search that works only while the rows stay sorted. Each holds the rows' lock from the search to
 * the end of its change, so the index it found cannot go stale. DrawItem turns a stored row into
 * cells, while CopyRows gives callers copies they can read without the lock.
 */
#include "windows/blotters/COrderHistoryList.h"

#include <algorithm>
#include <mutex>

#include "controls/DrawHelpers.h"

namespace {

// A lookup key: the SmID of an order or execution message.
struct HISTORY_KEY {
    int32_t serverId;
};

}  // namespace

COrderHistoryList::COrderHistoryList() : CFixedColumnList(kOrderHistoryColumns)
{
    // CreatePointFont counts in tenths of a point, so 90 asks for 9 points.
    m_nItemHeight = 14;
    m_Font.DeleteObject();
    m_Font.CreatePointFont(90, "Arial");
}

COrderHistoryList::~COrderHistoryList()
{
    // Rows are emptied here, while this class's DeleteItemData is still the active override; in
    // the base destructor it no longer is.
    DeleteAllItems();
}

// The argument is ignored: the width is taken from the window as it stands, so this has to be
// called again after each resize.
void COrderHistoryList::RecalcColumnWidths(int)
{
    RECT r{};
    GetWindowRect(&r);
    StoreColumnWidths(OrderHistoryColumnWidths(r.right - r.left));
}

void COrderHistoryList::DeleteItemData(void* pData)
{
    delete static_cast<ORDER_HISTORY_ITEM*>(pData);
}

int COrderHistoryList::CompareItems(void* pA, void* pB, int nMode)
{
    // Ids compare as unsigned, as in RowSmId; a negative id such as -1 counts as 4294967295 and
    // sorts to the top.
    const auto a = static_cast<uint32_t>(static_cast<ORDER_HISTORY_ITEM*>(pA)->record.serverId);
    // With nMode set, pB is a HISTORY_KEY and not a row, and the result says only equal (0) or not
    // (1).
    if (nMode) {
        const auto key = static_cast<uint32_t>(static_cast<HISTORY_KEY*>(pB)->serverId);
        return a == key ? 0 : 1;
    }
    const auto b = static_cast<uint32_t>(static_cast<ORDER_HISTORY_ITEM*>(pB)->record.serverId);
    // Larger ids come first: comparing 7 with 9 gives 1, which puts 7 below 9.
    return a < b ? 1 : a == b ? 0 : -1;
}

namespace {

uint32_t RowSmId(const CListItem* row)
{
    return static_cast<uint32_t>(static_cast<const ORDER_HISTORY_ITEM*>(row->m_pData)->record.serverId);
}

}  // namespace

// With rows 9, 7, 4, looking for 7 gives 1, looking for 5 gives 2 (the row of 4), and looking for
// 3 gives 3, the row count. The caller must therefore check both the range and the id found.
int COrderHistoryList::FirstRowNotAbove(int32_t smartId) const
{
    // The rows are kept largest SmID first (the only insertion keeps them so): the rows themselves
    // are the index, searched by halves.
    const auto id = static_cast<uint32_t>(smartId);
    const std::vector<CListItem*>& rows = m_Items.Items();
    const auto it =
        std::partition_point(rows.begin(), rows.end(), [id](const CListItem* row) { return RowSmId(row) > id; });
    return static_cast<int>(it - rows.begin());
}

void COrderHistoryList::OnOrder(const CMsgOrder& order, const ORDER_HISTORY_COLORS& colors, int32_t now)
{
    // An order id of 0 marks an order not yet acknowledged, which gets no row.
    if (order.orderId == 0)
        return;
    std::lock_guard hold(m_Items.Lock());
    const int index = FirstRowNotAbove(order.serverId);
    if (index < m_Items.Count() && RowSmId(m_Items.At(index)) == static_cast<uint32_t>(order.serverId))
        return;
    auto* item = new CQuickItem;
    // The row data is allocated here and freed by DeleteItemData, which casts it back to this
    // type.
    item->m_pData = new ORDER_HISTORY_ITEM(MakeOrderHistoryItem(order, now));
    item->m_nHeight = m_nItemHeight;
    item->m_crText = colors.text;
    // Sides 1 and 4 take the buy colour, 2 and 3 the sell colour, and other values black.
    item->m_crBack = (order.side == 1 || order.side == 4) ? colors.buy : (order.side == 2 || order.side == 3) ? colors.sell : 0;
    // Before the first row whose SmID is not larger; at the bottom when there is none.
    InsertItem(index, item, TRUE);
}

void COrderHistoryList::OnExecution(const CMsgExecution& execution)
{
    if (execution.orderId == 0)
        return;
    std::lock_guard hold(m_Items.Lock());
    const int index = FirstRowNotAbove(execution.serverId);
    if (index >= m_Items.Count())
        return;
    CListItem* row = m_Items.At(index);
    auto* item = static_cast<ORDER_HISTORY_ITEM*>(row->m_pData);
    // The search may stop at a smaller neighbour: for id 5 in rows 9, 7, 4 it lands on 4, which
    // must not receive the execution.
    if (item->record.serverId != execution.serverId)
        return;
    AddOrderHistoryExecution(*item, execution);
    InvalidateItem(static_cast<CQuickItem*>(row));
}

std::vector<ORDER_HISTORY_ITEM> COrderHistoryList::CopyRows() const
{
    std::lock_guard hold(m_Items.Lock());
    std::vector<ORDER_HISTORY_ITEM> rows;
    for (const CListItem* item : m_Items.Items())
        rows.push_back(*static_cast<const ORDER_HISTORY_ITEM*>(item->m_pData));
    return rows;
}

void COrderHistoryList::DrawItem(CDC* pDC, CQuickItem* pItem, RECT* pRect)
{
    if (!pDC || !pItem || !pItem->m_pData)
        return;
    const auto& item = *static_cast<const ORDER_HISTORY_ITEM*>(pItem->m_pData);
    const auto cells = OrderHistoryCells(item);
    int left[kOrderHistoryColumns + 1];
    ColumnEdges(*pRect, left);
    // The row starts from the list background so no cell keeps an earlier row's pixels.
    pDC->FillSolidRect(pRect, m_crBackground);
    // The row's back colour fills only the second column; the third takes the side's own fill when
    // the side has text, and the row's colour otherwise.
    FillFramedRect(pDC, RECT{left[1], pRect->top, left[2], pRect->bottom}, pItem->m_crBack, pItem->m_crBack);
    CFont* oldFont = pDC->SelectObject(&m_Font);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(pItem->m_crText);
    const ORDER_HISTORY_SIDE_FILL side = OrderHistorySideFill(item.record.side);
    if (side.hasText)
        FillFramedRect(pDC, RECT{left[2], pRect->top, left[3], pRect->bottom}, side.fill, side.outline);
    else
        FillFramedRect(pDC, RECT{left[2], pRect->top, left[3], pRect->bottom}, pItem->m_crBack, pItem->m_crBack);
    for (int i = 0; i < kOrderHistoryColumns; ++i) {
        const std::string& text = cells[static_cast<size_t>(i)];
        // These two columns are right-aligned, ending 2 pixels before the next edge: with that
        // edge at 200, a text 30 pixels wide starts at 168.
        if (i == 3 || i == 4)
            pDC->TextOut(left[i + 1] - 2 - pDC->GetTextExtent(text).cx, pRect->top, text);
        else
            pDC->TextOut(left[i] + 1, pRect->top, text);
    }
    // The earlier font goes back into the context so that m_Font does not stay selected there
    // after drawing.
    pDC->SelectObject(oldFont);
    DrawGridLines(pDC, left, 1, 5, *pRect, true);
}
