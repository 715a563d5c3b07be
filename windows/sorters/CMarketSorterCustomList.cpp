/*
 * Paints and ranks the rows of a top-movers list and owns their records. The base list calls back
 * into it: CompareRecords places an added record, DrawItem paints a row, and DeleteItemData frees
 * a record through its real type. The list's kind decides which value is compared, printed and
 * coloured.
 */
#include "windows/sorters/CMarketSorterCustomList.h"

#include "foundation/PriceText.h"
#include "protocol/ScannerRecords.h"
#include "windows/sorters/model/SorterKinds.h"
#include "windows/sorters/model/SorterOrder.h"

CMarketSorterCustomList::CMarketSorterCustomList(int kind, CMarketSorterDlg* owner) : CSorterListBase(kind, owner) {}

CMarketSorterCustomList::~CMarketSorterCustomList()
{
    // Done here because a virtual call still reaches this class's DeleteItemData; once the base
    // destructor runs, it no longer would.
    DeleteAllItems();
}

void CMarketSorterCustomList::DeleteItemData(void* pData)
{
    delete static_cast<CMsgTopMover*>(pData);
}

int CMarketSorterCustomList::CompareRecords(void* pAdded, void* pOther)
{
    return CompareTopMovers(*static_cast<const CMsgTopMover*>(pAdded), *static_cast<const CMsgTopMover*>(pOther),
                            m_kind);
}

CBrush* CMarketSorterCustomList::BrushOf(COLORREF color)
{
    // A reference into the map, so the brush made below is stored for the next paint.
    std::unique_ptr<CBrush>& brush = m_brushes[color];
    if (!brush)
        brush = std::make_unique<CBrush>(color);
    return brush.get();
}

std::string CMarketSorterCustomList::ValueText(const CMsgTopMover& record) const
{
    const float value = TopMoverValue(record, m_kind);
    if (value == 0)
        return "0.00";
    std::string text;
    FormatNumber(value, text, true, true, false, 2, true);
    return text;
}

void CMarketSorterCustomList::DrawItem(CDC* pDC, CQuickItem* pItem, RECT* pRect)
{
    const auto& record = *static_cast<const CMsgTopMover*>(pItem->m_pData);
    const RECT row = *pRect;
    pDC->FillRect(&row, BrushOf(pItem->m_bSelected ? kSorterSelected : pItem->m_crBack));
    CFont* oldFont = pDC->SelectObject(&m_Font);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(pItem->m_crText);
    // The frame of the current symbol keeps the unselected background.
    DrawSymbol(pDC, pItem, row, m_crBackground, false);

    const std::array<int, 3> x = Edges(row);
    m_text = ValueText(record);
    pDC->SetTextColor(SorterValueColor(m_kind));
    const SIZE size = pDC->GetTextExtent(m_text);
    // Right-aligned: with x[2] at 120 and a text 30 wide it starts at 89, one pixel clear of the
    // edge.
    pDC->TextOut(x[2] - 1 - size.cx, row.top, m_text);
    pDC->SelectObject(oldFont);
    DrawGrid(pDC, row, false);
}
