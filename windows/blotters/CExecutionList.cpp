#include "windows/blotters/CExecutionList.h"

#include <mutex>

#include "platform/ui/CBrush.h"

namespace {

constexpr COLORREF kGridColor = RGB(127, 127, 127);

void FillCell(CDC* dc, int left, int top, int right, int bottom, COLORREF fill, COLORREF outline)
{
    CBrush brush(fill);
    CPen pen(PS_SOLID, 1, outline);
    CBrush* oldBrush = dc->SelectObject(&brush);
    CPen* oldPen = dc->SelectObject(&pen);
    dc->Rectangle(left, top, right, bottom);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

}  // namespace

CExecutionList::CExecutionList()
{
    m_nColumns = kExecutionColumns;
    m_pColWidths = new int[kExecutionColumns]{};
    m_nItemHeight = 14;
    m_LogFont = LOGFONT{};
    m_LogFont.lfHeight = 12;   // 9 points
    m_LogFont.lfWeight = FW_NORMAL;
    m_LogFont.SetFaceName("Arial");
    m_Font.DeleteObject();
    m_Font.CreatePointFont(90, "Arial");
}

CExecutionList::~CExecutionList()
{
    DeleteAllItems();
}

void CExecutionList::RecalcColumnWidths(int)
{
    RECT client;
    GetClientRect(&client);
    const auto widths = ExecutionColumnWidths(client.right - client.left);
    std::lock_guard hold(m_Items.Lock());
    for (int i = 0; i < kExecutionColumns; ++i)
        m_pColWidths[i] = widths[static_cast<size_t>(i)];
}

void CExecutionList::SetListFont(int height)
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

void CExecutionList::DeleteItemData(void* pData)
{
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
    if (index >= 0) {
        m_scrollStale = true;
        if (repaint)
            Redraw();
    }
    return index;
}

void CExecutionList::OnTimer(UINT_PTR id)
{
    if (m_scrollStale.exchange(false))
        UpdateScrollBarFixed();
    CQuickList::OnTimer(id);
}

std::vector<CMsgExecution> CExecutionList::CopyRows() const
{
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
    left[0] = pRect->left;
    for (int i = 0; i < kExecutionColumns; ++i)
        left[i + 1] = left[i] + m_pColWidths[i];

    // The whole row starts from the list background, so no cell keeps the pixels of an earlier row.
    pDC->FillSolidRect(pRect, m_crBackground);
    FillCell(pDC, left[1], pRect->top, left[2], pRect->bottom, pItem->m_crBack, pItem->m_crBack);
    FillCell(pDC, left[7], pRect->top, left[8], pRect->bottom, pItem->m_crBack, pItem->m_crBack);

    CFont* oldFont = pDC->SelectObject(&m_Font);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(pItem->m_crText);
    COLORREF fill = 0, outline = 0;
    // Sides without a colour of their own show the row colour there.
    if (!ExecutionSideFill(execution.side, fill, outline))
        fill = outline = pItem->m_crBack;
    FillCell(pDC, left[2], pRect->top, left[3], pRect->bottom, fill, outline);
    for (int i = 0; i < kExecutionColumns; ++i) {
        const std::string& text = cells[static_cast<size_t>(i)];
        if (i == 4) {
            const SIZE size = pDC->GetTextExtent(text);
            pDC->TextOut(left[5] - 2 - size.cx, pRect->top, text);
        } else {
            pDC->TextOut(left[i] + 1, pRect->top, text);
        }
    }
    pDC->SelectObject(oldFont);

    CPen grid(PS_SOLID, 1, kGridColor);
    CPen* oldPen = pDC->SelectObject(&grid);
    for (int i = 1; i <= 8; ++i) {
        pDC->MoveTo(left[i] - 1, pRect->top);
        pDC->LineTo(left[i] - 1, pRect->bottom);
    }
    pDC->MoveTo(pRect->left, pRect->bottom - 1);
    pDC->LineTo(pRect->right, pRect->bottom - 1);
    pDC->SelectObject(oldPen);
}
