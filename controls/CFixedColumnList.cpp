/*
 * Sets the font and row height of a fixed-column list, computes its cell edges, draws its grid and
 * refreshes its scroll bar on the timer tick. Font, row height and column widths change under the
 * row model's lock, so a painter holding that lock sees them whole.
 */
#include "controls/CFixedColumnList.h"

namespace {

constexpr COLORREF kGridColor = RGB(127, 127, 127);

}  // namespace

CFixedColumnList::CFixedColumnList(int columns)
{
    m_nColumns = columns;
    m_pColWidths = new int[static_cast<std::size_t>(columns)]{};
}

void CFixedColumnList::SetListFont(int height)
{
    std::lock_guard hold(m_Items.Lock());
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = FW_NORMAL;
    lf.lfQuality = PROOF_QUALITY;
    lf.SetFaceName("Arial");
    m_LogFont = lf;
    m_Font.DeleteObject();
    m_Font.CreateFontIndirect(&lf);
}

void CFixedColumnList::SetRowHeight(int height)
{
    std::lock_guard hold(m_Items.Lock());
    m_nItemHeight = height;
    for (CListItem* item : m_Items.Items())
        item->m_nHeight = height;
}

void CFixedColumnList::ColumnEdges(const RECT& row, int* left) const
{
    left[0] = row.left;
    // A row with left 5 and widths 40 and 60 gives the edges 5, 45 and 105.
    for (int i = 0; i < m_nColumns; ++i)
        left[i + 1] = left[i] + m_pColWidths[i];
}

void CFixedColumnList::DrawGridLines(CDC* pDC, const int* left, int first, int last, const RECT& row, bool bottomLine)
{
    CPen grid(PS_SOLID, 1, kGridColor);
    CPen* oldPen = pDC->SelectObject(&grid);
    for (int i = first; i <= last; ++i) {
        pDC->MoveTo(left[i] - 1, row.top);
        pDC->LineTo(left[i] - 1, row.bottom);
    }
    if (bottomLine) {
        pDC->MoveTo(row.left, row.bottom - 1);
        pDC->LineTo(row.right, row.bottom - 1);
    }
    pDC->SelectObject(oldPen);
}

void CFixedColumnList::OnTimer(UINT_PTR id)
{
    // The exchange reads and clears the flag in one step, so a mark set by another thread during
    // the update survives to the next tick.
    if (m_scrollStale.exchange(false))
        UpdateScrollBarFixed();
    CQuickList::OnTimer(id);
}
