/*
 * Keeps entries of text, colour and enabled flag in a vector and paints them as rows with a
 * swatch. Attach puts the control in the place of a dialog item and selects row 0. Index checks go
 * through GetCount, which is the vector's size, and OnPaint draws straight from the same vector.
 */
#include "controls/CColorListBox.h"

#include "platform/ui/CDC.h"
#include "platform/ui/SysColors.h"

CColorListBox::CColorListBox() : CStandInList(18) {}

BOOL CColorListBox::Attach(UINT id, CWnd* dialog)
{
    if (!ReplaceDialogItem(id, dialog, WS_BORDER, false))
        return FALSE;
    // Entries are cleared on the first successful Attach only; a later one keeps what has been
    // added.
    if (!m_bContentReset) {
        m_items.clear();
        m_bContentReset = TRUE;
    }
    SetCurSel(0);
    return TRUE;
}

int CColorListBox::AddStringWithData(const std::string& text, DWORD color)
{
    m_items.push_back(Item{text, color, true});
    Invalidate(FALSE);
    return GetCount() - 1;
}

DWORD CColorListBox::GetCurSelData() const
{
    // 0 is returned without a valid selection, but it is also the value of black, so the result
    // alone does not tell the two apart.
    return m_nCurSel >= 0 && m_nCurSel < GetCount() ? m_items[m_nCurSel].color : 0;
}

int CColorListBox::SetCurSelData(DWORD color)
{
    if (m_nCurSel < 0 || m_nCurSel >= GetCount())
        return -1;
    m_items[m_nCurSel].color = color;
    Invalidate(FALSE);
    return 0;
}

std::string CColorListBox::GetText(int index) const
{
    return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)].text : std::string();
}

DWORD CColorListBox::GetItemData(int index) const
{
    return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)].color : 0;
}

int CColorListBox::DeleteString(int index)
{
    if (index < 0 || index >= GetCount())
        return -1;
    m_items.erase(m_items.begin() + index);
    // Deleting the selected row leaves no selection. Deleting one above it shifts the index to
    // stay on the same entry: with 3 selected, deleting 1 makes it 2.
    if (m_nCurSel == index)
        m_nCurSel = -1;
    else if (m_nCurSel > index)
        --m_nCurSel;
    Invalidate(FALSE);
    return GetCount();
}

void CColorListBox::EnableItem(int index, BOOL enable)
{
    if (index >= 0 && index < GetCount())
        m_items[index].enabled = enable != FALSE;
}

void CColorListBox::OnPaint()
{
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_WINDOW));
    CFont* old = dc.SelectObject(&m_Font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    for (int i = 0; i < GetCount(); ++i) {
        const RECT r{client.left, i * m_nItemHeight, client.right, (i + 1) * m_nItemHeight};
        const bool selected = i == m_nCurSel;
        dc.FillSolidRect(&r, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        const Item& item = m_items[i];
        const COLORREF inactive = GetSysColor(COLOR_INACTIVECAPTIONTEXT);
        // Inverting also sets the top byte, which is not part of an RGB colour, so the mask
        // removes it: black text 0 becomes 0xFFFFFF.
        dc.SetTextColor(!item.enabled ? inactive
                                      : selected ? (~GetSysColor(COLOR_WINDOWTEXT) & 0xFFFFFF) : GetSysColor(COLOR_WINDOWTEXT));
        dc.TextOut(r.left + r.Width() / 4 + 2, r.top + 2, item.text);
        RECT swatch = r;
        swatch.DeflateRect(2, 2);
        // The swatch ends at a quarter of the row and the text starts two pixels further: at width
        // 200 the swatch spans 2 to 50 and the text begins at 52.
        swatch.right = r.Width() / 4;
        dc.FillSolidRect(&swatch, item.enabled ? item.color : inactive);
        dc.FrameRect(&swatch, CBrush::Black());
    }
    dc.SelectObject(old);
}
