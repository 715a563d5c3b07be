/*
 * Keeps and paints execution rows whose m_pData owns a CMsgExecution on the heap. Rows come in
 * through AddRow and leave as copies through CopyRows; DrawItem works out the cell texts afresh at
 * each paint. RecalcColumnWidths stores widths fitted to the client area, so it has to run again
 * after the list changes size.
 */
#include "windows/blotters/CExecutionList.h"

#include <mutex>

#include "controls/DrawHelpers.h"

CExecutionList::CExecutionList() : CFixedColumnList(kExecutionColumns)
{
    m_nItemHeight = 14;
    m_LogFont = LOGFONT{};
    m_LogFont.lfHeight = 12;   // 9 points
    m_LogFont.lfWeight = FW_NORMAL;
    m_LogFont.SetFaceName("Arial");
    m_Font.DeleteObject();
    // The size is given in tenths of a point: 90 is 9 points, or 12 pixels at 96 dpi, the same as
    // in m_LogFont.
    m_Font.CreatePointFont(90, "Arial");
}

CExecutionList::~CExecutionList()
{
    // Has to happen in this destructor: once the base class's destructor runs, a virtual call no
    // longer reaches this class's DeleteItemData.
    DeleteAllItems();
}

void CExecutionList::RecalcColumnWidths(int)
{
    RECT client;
    GetClientRect(&client);
    StoreColumnWidths(ExecutionColumnWidths(client.right - client.left));
}

void CExecutionList::DeleteItemData(void* pData)
{
    // The cast gives delete the real type, so each m_pData must be a CMsgExecution made with new.
    delete static_cast<CMsgExecution*>(pData);
}

int CExecutionList::CompareItems(void* pA, void* pB, int nMode)
{
    return CompareExecutions(*static_cast<CMsgExecution*>(pA), *static_cast<CMsgExecution*>(pB), nMode);
}

int CExecutionList::AddRow(CQuickItem* item, bool repaint)
{
    ListInsertRule rule;
    rule.sorted = true;
    rule.ascending = m_bAscending != FALSE;
    rule.atHead = true;
    rule.maxItems = m_nMaxItems;
    rule.drop = DropEnd::Tail;
    const int index = m_Items.Add(item, rule);
    // A negative index means the item was not taken, so there is nothing to scroll or repaint.
    if (index >= 0) {
        MarkScrollStale();
        if (repaint)
            Redraw();
    }
    return index;
}

std::vector<CMsgExecution> CExecutionList::CopyRows() const
{
    // Held for the whole copy, so the item list and the executions behind it stay in place while
    // they are read.
    std::lock_guard hold(m_Items.Lock());
    std::vector<CMsgExecution> out;
    out.reserve(m_Items.Items().size());
    for (const CListItem* item : m_Items.Items())
        out.push_back(*static_cast<const CMsgExecution*>(item->m_pData));
    return out;
}

void CExecutionList::DrawItem(CDC* pDC, CQuickItem* pItem, RECT* pRect)
{
    const auto& execution = *static_cast<const CMsgExecution*>(pItem->m_pData);
    const EXECUTION_CELLS cells = ExecutionCells(execution);
    int left[kExecutionColumns + 1];
    ColumnEdges(*pRect, left);

    // The whole row starts from the list background, so no cell keeps the pixels of an earlier row.
    pDC->FillSolidRect(pRect, m_crBackground);
    // Column i lies between left[i] and left[i + 1], so these two fills cover columns 1 and 7;
    // column 2 gets the side's colour further down.
    FillFramedRect(pDC, RECT{left[1], pRect->top, left[2], pRect->bottom}, pItem->m_crBack, pItem->m_crBack);
    FillFramedRect(pDC, RECT{left[7], pRect->top, left[8], pRect->bottom}, pItem->m_crBack, pItem->m_crBack);

    CFont* oldFont = pDC->SelectObject(&m_Font);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(pItem->m_crText);
    COLORREF fill = 0, outline = 0;
    // Sides without a colour of their own show the row colour there.
    if (!ExecutionSideFill(execution.side, fill, outline))
        fill = outline = pItem->m_crBack;
    FillFramedRect(pDC, RECT{left[2], pRect->top, left[3], pRect->bottom}, fill, outline);
    for (int i = 0; i < kExecutionColumns; ++i) {
        const std::string& text = cells[static_cast<size_t>(i)];
        if (i == 4) {
            const SIZE size = pDC->GetTextExtent(text);
            // Column 4 is right-aligned, 2 pixels short of the next edge: with left[5] = 200 and a
            // text 30 wide, it starts at 168.
            pDC->TextOut(left[5] - 2 - size.cx, pRect->top, text);
        } else {
            pDC->TextOut(left[i] + 1, pRect->top, text);
        }
    }
    // Puts the earlier font back so that the device context does not keep m_Font selected after
    // the row.
    pDC->SelectObject(oldFont);

    DrawGridLines(pDC, left, 1, 8, *pRect, true);
}
