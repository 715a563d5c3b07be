/*
 * Keeps the rows of crossed and locked markets in order and draws them, each row owning a
 * CMsgCrossed record through m_pData. CompareItems decides both where AddRow places a row and
 * which row a symbol finds. DrawItem makes the cells from the record at every paint, and
 * DeleteItemData frees the record.
 */
#include "windows/scanners/CCrossLockList.h"

#include <cstring>
#include <mutex>

#include "protocol/ScannerRecords.h"
#include "windows/scanners/model/CrossLockRules.h"

namespace {

constexpr int kColumns = 5;

}  // namespace

CCrossLockList::CCrossLockList(CWnd* owner) : CFixedColumnList(kColumns), m_pOwner(owner)
{
    // Arial Bold 9 points and rows of 14 until the window's first layout.
    m_Font.DeleteObject();
    m_Font.CreatePointFont(90, "Arial Bold");
    m_nItemHeight = 14;
}

CCrossLockList::~CCrossLockList()
{
    // Emptied here because, once the base destructor runs, this class's DeleteItemData can no
    // longer be reached to free the records.
    DeleteAllItems();
}

int CCrossLockList::AddRow(CQuickItem* item)
{
    std::lock_guard hold(m_Items.Lock());
    ListInsertRule rule;
    rule.sorted = true;
    rule.ascending = true;
    rule.maxItems = m_nMaxItems;
    // Beyond m_nMaxItems rows are dropped from the end of the sort order.
    rule.drop = DropEnd::Tail;
    const int index = m_Items.Add(item, rule);
    // On a negative index nothing is redrawn, and the caller keeps the item.
    if (index >= 0) {
        MarkScrollStale();
        Redraw();
    }
    return index;
}

std::vector<std::string> CCrossLockList::Symbols() const
{
    // Held while the symbols are copied, so the answer stays valid after rows change.
    std::lock_guard hold(m_Items.Lock());
    std::vector<std::string> out;
    for (const CListItem* item : m_Items.Items())
        out.emplace_back(static_cast<const CMsgCrossed*>(item->m_pData)->Symbol());
    return out;
}

void CCrossLockList::RecalcColumnWidths(int)
{
    RECT client{};
    GetClientRect(&client);
    StoreColumnWidths(CrossLockColumnWidths(client.right - client.left));
}

void CCrossLockList::DrawItem(CDC* pDC, CQuickItem* pItem, RECT* pRect)
{
    const auto cells = CrossLockCells(*static_cast<const CMsgCrossed*>(pItem->m_pData));
    int left[kColumns + 1];
    ColumnEdges(*pRect, left);
    pDC->FillSolidRect(pRect, pItem->m_crBack);
    CFont* oldFont = pDC->SelectObject(&m_Font);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(pItem->m_crText);
    pDC->SetTextAlign(TA_LEFT | TA_TOP);
    for (int i = 0; i < kColumns; ++i)
        pDC->TextOut(left[i] + 1, pRect->top, cells[static_cast<size_t>(i)]);
    // Puts the earlier font back so that m_Font is not left selected in the device context.
    pDC->SelectObject(oldFont);
    DrawGridLines(pDC, left, 1, kColumns - 1, *pRect, false);
}

void CCrossLockList::DeleteItemData(void* pData)
{
    delete static_cast<CMsgCrossed*>(pData);
}

int CCrossLockList::CompareItems(void* pA, void* pB, int nMode)
{
    const auto* row = static_cast<const CMsgCrossed*>(pA);
    // In mode 1 the second argument is a symbol text, not a record, and the answer only tells
    // equal (0) from different (1), without an order.
    if (nMode == 1)
        return row->Symbol() == std::string_view(static_cast<const char*>(pB)) ? 0 : 1;
    return CompareCrossed(*row, *static_cast<const CMsgCrossed*>(pB));
}

void CCrossLockList::OnContextMenu(CWnd*, POINT point)
{
    if (m_pOwner)
        m_pOwner->OnContextMenu(this, point);
}
