/*
 * Orders, paints and frees the rows of a sorter list whose row data are CMsgMarketSorter records.
 * The two compare methods hand a pair of records to the ordering functions, and DrawItem reads one
 * record to paint its row. All three go by m_kind, which picks both the order and the content of
 * the value cell, so the two have to stay in step.
 */
#include "windows/sorters/CMarketSorterList.h"

#include "controls/DrawHelpers.h"
#include "foundation/PriceText.h"
#include "platform/ui/SysColors.h"
#include "protocol/ScannerRecords.h"
#include "windows/sorters/model/SorterKinds.h"
#include "windows/sorters/model/SorterOrder.h"

namespace {

constexpr int kUpPalette = 2;
constexpr int kDownPalette = 3;
constexpr int kPrintPalette = 4;

}  // namespace

CMarketSorterList::CMarketSorterList(int kind, CMarketSorterDlg* owner) : CSorterListBase(kind, owner) {}

CMarketSorterList::~CMarketSorterList()
{
    // The rows go here and not in the base destructor: once this destructor has ended, a virtual
    // call no longer reaches this class's DeleteItemData.
    DeleteAllItems();
}

void CMarketSorterList::DeleteItemData(void* pData)
{
    // The cast gives delete the record's real type; a row's data must therefore be a
    // CMsgMarketSorter made with new.
    delete static_cast<CMsgMarketSorter*>(pData);
}

int CMarketSorterList::CompareRecords(void* pAdded, void* pOther)
{
    return CompareMoves(*static_cast<const CMsgMarketSorter*>(pAdded), *static_cast<const CMsgMarketSorter*>(pOther),
                        m_kind);
}

int CMarketSorterList::CompareForResort(void* pA, void* pB)
{
    return CompareMovesForResort(*static_cast<const CMsgMarketSorter*>(pA), *static_cast<const CMsgMarketSorter*>(pB),
                                 m_kind);
}

void CMarketSorterList::DrawItem(CDC* pDC, CQuickItem* pItem, RECT* pRect)
{
    const auto& record = *static_cast<const CMsgMarketSorter*>(pItem->m_pData);
    const RECT row = *pRect;
    pDC->FillSolidRect(&row, pItem->m_crBack);
    CFont* oldFont = pDC->SelectObject(&m_Font);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(pItem->m_crText);
    DrawSymbol(pDC, pItem, row, pItem->m_crBack, true);

    const std::array<int, 3> x = Edges(row);
    RECT cell{x[1], row.top, x[2], row.bottom};
    // A range test: it relies on the bar kinds being numbered in one run from kTotalMoves to
    // kPrintMoves.
    if (m_kind >= kTotalMoves && m_kind <= kPrintMoves) {
        // An inactive push button behind the bars.
        pDC->FillSolidRect(&cell, GetSysColor(COLOR_BTNFACE));
        pDC->Draw3dRect(&cell, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
        cell = RECT{cell.left + 2, cell.top + 1, cell.right - 2, cell.bottom - 1};
    } else {
        cell = RECT{cell.left + 1, cell.top, cell.right - 1, cell.bottom};
    }
    if (ShowsSplitAgeBars(m_kind)) {
        // With an odd width the spare pixel goes to the up side: a cell from 102 to 197 splits at
        // 149, 47 pixels down and 48 up.
        const int middle = (cell.left + cell.right) / 2;
        const RECT down{cell.left, cell.top, middle, cell.bottom};
        const RECT up{middle, cell.top, cell.right, cell.bottom};
        // Newest ages touch the middle line on both sides.
        DrawLevelStrip(pDC, &down, record.downAges, 16, FALSE, FALSE, GetLevelPalette(kDownPalette), pItem->m_crBack);
        DrawLevelStrip(pDC, &up, record.upAges, 16, FALSE, TRUE, GetLevelPalette(kUpPalette), pItem->m_crBack);
    } else if (m_kind == kPrintMoves) {
        DrawLevelStrip(pDC, &cell, record.printAges, 16, FALSE, TRUE, GetLevelPalette(kPrintPalette), pItem->m_crBack);
    } else if (m_kind == kTopVolumes) {
        std::string text = "0";
        if (record.volume != 0)
            text = FormatThousands(std::to_string(record.volume));
        // Within its cell: a volume wider than its column is cut there, not drawn over the symbol.
        RECT room{cell.left, row.top, cell.right, row.bottom};
        pDC->DrawText(text, &room, DT_RIGHT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    }
    // The font goes back before the DC is used further, as a font must not be deleted while a DC
    // still has it selected.
    pDC->SelectObject(oldFont);
    DrawGrid(pDC, row, true);
}
