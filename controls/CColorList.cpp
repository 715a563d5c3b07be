/*
 * Fills a two-column list with one row for each entry of a colour map and draws the rows.
 * LoadColors gives each row a heap-allocated int with its colour code; CompareItems and DrawItem
 * read it through CodeOf, and DeleteItemData frees it. SelectItemAt marks the row under a point
 * and redraws.
 */
#include "controls/CColorList.h"

#include "settings/ColorScheme.h"

#include <mutex>

CColorList::CColorList(int)
{
    m_nColumns = 2;
    m_pColWidths = new int[2]{0, 0};
    // The size is in tenths of a point, so 90 means 9 points.
    m_ListFont.CreatePointFont(90, "Arial Bold");
}

CColorList::~CColorList()
{
    // Done here because, once this destructor has finished, virtual calls no longer reach this
    // class's DeleteItemData.
    DeleteAllItems();
}

void CColorList::RecalcColumnWidths(int)
{
    RECT r;
    GetClientRect(&r);
    // Both products are cut to whole pixels: a width of 101 gives 75 and 25. DrawItem runs the
    // swatch up to the row's right edge, so the lost pixel leaves no gap.
    m_pColWidths[0] = static_cast<int>(r.Width() * 0.75);
    m_pColWidths[1] = static_cast<int>(r.Width() * 0.25);
}

void CColorList::DeleteItemData(void* pData)
{
    delete static_cast<int*>(pData);
}

int CColorList::CompareItems(void* pA, void* pB, int)
{
    const int a = CodeOf(pA), b = CodeOf(pB);
    if (m_bAscending)
        return a > b ? 1 : 0;
    return a < b ? -1 : 0;
}

void CColorList::LoadColors(const CColorMap& colors)
{
    int added = 0;
    for (const auto& [code, colour] : colors) {
        // The row limit never drops a colour.
        if (m_nMaxItems != 0 && added >= m_nMaxItems - 1)
            ++m_nMaxItems;
        auto* item = new CQuickItem;
        item->m_pData = new int(code);
        item->m_crBack = colour;
        item->m_crText = 0;
        item->m_nHeight = 15;
        // Codes 0 to 6 take their text colour from the entry seven codes higher, so code 3 looks
        // up 10. Without such an entry the text stays black.
        if (code >= 0 && code <= 6) {
            COLORREF text = 0;
            if (colors.Lookup(code + 7, text))
                item->m_crText = text;
        }
        // A negative index means the row was not taken, so its data and the item are freed here.
        // Rows are added without repainting; the single Redraw after the loop covers them.
        if (AddItem(item, FALSE, FALSE) < 0) {
            DeleteItemData(item->m_pData);
            delete item;
        }
        ++added;
    }
    Redraw();
}

void CColorList::SelectItemAt(POINT pt)
{
    const int index = HitTest(pt);
    if (index < 0)
        return;
    {
        // The lock covers the whole use of the item pointer, so another thread that honours it
        // cannot remove the row meanwhile.
        std::lock_guard hold(m_Items.Lock());
        CQuickItem* item = GetItem(index);
        item->m_bSelected = TRUE;
        RECT r;
        GetItemRect(&r, index);
        CDC* any = &m_MemDC;
        DrawItemNow(any, item, &r);
    }
    Redraw();
}

void CColorList::DrawItem(CDC* pDC, CQuickItem* pItem, RECT* pRect)
{
    if (!pDC)
        return;
    const RECT& r = *pRect;
    const int w0 = m_pColWidths[0];
    const int code = CodeOf(pItem->m_pData);
    pDC->FillSolidRect(&r, 0xffffff);
    pDC->FillSolidRect(r.left + w0, r.top, r.right - (r.left + w0), r.Height(), pItem->m_crBack);
    // Only the name column gets the selection colour, so the swatch keeps showing the row's real
    // colour.
    if (pItem->m_bSelected)
        pDC->FillSolidRect(r.left, r.top, w0, r.Height(), 0x804000);
    CFont* oldFont = pDC->SelectObject(&m_ListFont);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextAlign(TA_LEFT | TA_TOP);
    pDC->SetTextColor(pItem->m_bSelected ? 0xffffff : 0);
    std::string name;
    GetColorItemName(code, name);
    pDC->TextOut(r.left + 1, r.top, name);
    if (code >= 0 && code <= 6) {
        pDC->SetTextColor(pItem->m_crText);
        pDC->TextOut(r.left + w0 + 1, r.top, m_strSample);
    } else if (code >= 14 && code <= 16 && pItem->m_crBack == 0xffffff) {
        pDC->SetTextColor(0);
        pDC->TextOut(r.left + w0 + 1, r.top, "No Clr");
    }
    CPen grey(PS_SOLID, 1, 0x7f7f7f);
    CPen* oldPen = pDC->SelectObject(&grey);
    pDC->MoveTo(r.left + w0 - 1, r.top);
    pDC->LineTo(r.left + w0 - 1, r.bottom);
    pDC->MoveTo(r.left, r.bottom - 1);
    pDC->LineTo(r.right, r.bottom - 1);
    // The local pen must leave the DC before it is destroyed.
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldFont);
}
