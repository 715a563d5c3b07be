/*
 * Holds the entries of a checkable drop-down and paints both its closed field and the rows of its
 * open list. The list is a separate popup without entries of its own: it passes clicks and Space
 * back here and calls DrawEntry for each row. A check change marks the joined text stale, rebuilds
 * it and makes it the window text. m_pList links the two windows and is null while the list is
 * closed.
 */
#include "controls/CChkComboBox.h"

#include "controls/CChkComboList.h"

#include "platform/core/VirtualKeys.h"
#include "platform/ui/CDC.h"
#include "platform/ui/SysColors.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

CChkComboBox::CChkComboBox() : CStandInList(16) {}

CChkComboBox::~CChkComboBox()
{
    // The list deletes itself once its window is destroyed, so there is no delete here. It reads
    // entries through this box and must therefore go before them.
    if (CChkComboList* list = m_pList) {
        m_pList = nullptr;
        list->DestroyWindow();
    }
}

BOOL CChkComboBox::Attach(UINT id, CWnd* dialog)
{
    RECT r{};
    if (!HideDialogItem(id, dialog, r, true))
        return FALSE;
    CClientDC dc(this);
    dc.SelectObject(&m_Font);
    TEXTMETRIC tm;
    // The row height follows the font: a height of 13 without leading gives 15, and the closed box
    // is then 19 high. If the metrics fail, the earlier row height stays.
    if (dc.GetTextMetrics(&tm) && tm.tmHeight > 0)
        m_nItemHeight = tm.tmHeight + tm.tmExternalLeading + 2;
    r.bottom = r.top + m_nItemHeight + 4;
    return Create("", WS_CHILD | WS_VISIBLE | WS_TABSTOP, r, dialog, id);
}

// Returns the new entry's index. The system text colour is fixed at this moment as decimal text.
// The joined text stays valid because a new entry is unchecked.
int CChkComboBox::AddString(const std::string& text)
{
    Entry e;
    e.text = text;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%ld", static_cast<long>(GetSysColor(COLOR_WINDOWTEXT)));
    e.colour = buffer;
    m_entries.push_back(std::move(e));
    return GetCount() - 1;
}

// Returns 1 once the state is stored. A disabled entry or an index out of range gives 0 and
// changes nothing.
int CChkComboBox::SetCheck(int index, int check)
{
    if (!IsItemEnabled(index))
        return 0;
    if (index >= GetCount())
        return -1;
    m_entries[index].data = static_cast<std::uintptr_t>(check);
    // Unchecking also drops a colour set through SetItemColor; checking keeps it.
    if (check == 0)
        SetItemColor(index, GetSysColor(COLOR_WINDOWTEXT));
    // Must come before GetCheckedText, which would otherwise return the old text.
    m_bTextValid = 0;
    SetWindowText(GetCheckedText());
    Invalidate(FALSE);
    return 1;
}

// A disabled entry reads as 0 even if it was checked before, while RecalcText and DrawEntry go by
// the stored state.
int CChkComboBox::GetCheck(int index) const
{
    if (!IsItemEnabled(index))
        return 0;
    return static_cast<int>(m_entries[index].data);
}

// An index past the last entry answers as a disabled entry (the arrays of the original raised an
// error nobody caught).
BOOL CChkComboBox::IsItemEnabled(int index) const
{
    if (index < 0 || index >= GetCount())
        return FALSE;
    return m_entries[index].enabled;
}

// Changes the flag only: the check state stays and nothing is repainted.
void CChkComboBox::SetItemEnabled(int index, BOOL enabled)
{
    if (index >= 0 && index < GetCount())
        m_entries[index].enabled = enabled ? 1 : 0;
}

// Case counts, and among equal texts the first index is returned; -1 means none.
int CChkComboBox::FindStringExact(const std::string& text) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (m_entries[i].text == text)
            return i;
    return -1;
}

void CChkComboBox::SetItemColor(int index, COLORREF colour)
{
    if (index < 0 || index >= GetCount())
        return;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%ld", static_cast<long>(colour));
    m_entries[index].colour = buffer;
}

COLORREF CChkComboBox::GetItemColor(int index) const
{
    if (index < 0 || index >= GetCount())
        return 0;
    // Reads back the decimal text SetItemColor wrote; 255 is kept as "255".
    return static_cast<COLORREF>(std::strtol(m_entries[index].colour.c_str(), nullptr, 10));
}

std::string CChkComboBox::GetLBText(int index) const
{
    return index >= 0 && index < GetCount() ? m_entries[index].text : std::string();
}

std::string CChkComboBox::ListSeparator()
{
    // The list separator of the usual Western locales, trimmed, then one blank.
    std::string sep = ",";
    while (!sep.empty() && (sep.back() == ' ' || sep.back() == '\t'))
        sep.pop_back();
    if (sep.empty())
        sep = ";";
    return sep + " ";
}

// Joins in entry order, not in the order of checking: with A, B and C, checking C and then A gives
// "A, C".
void CChkComboBox::RecalcText()
{
    const std::string sep = ListSeparator();
    m_strText.clear();
    for (const Entry& e : m_entries) {
        if (e.data == 0)
            continue;
        if (!m_strText.empty())
            m_strText += sep;
        m_strText += e.text;
    }
    m_bTextValid = 1;
}

// The reference is to the member itself, so its content changes with the next rebuild; copy it to
// keep it.
const std::string& CChkComboBox::GetCheckedText()
{
    if (!m_bTextValid)
        RecalcText();
    return m_strText;
}

int CChkComboBox::GetCheckedText(char* buffer, int size)
{
    if (!buffer)
        return 0;
    const std::string& text = GetCheckedText();
    // For "A, C" and a size of 3 the buffer gets "A," and the result is 4, so a result not below
    // the size means the text was cut. A size of 0 writes nothing.
    if (size > 0) {
        const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    }
    return static_cast<int>(text.size());
}

// Measures with the font already selected, so the caller must select m_Font first.
void CChkComboBox::DrawEntry(CDC* dc, int index, const RECT& r, bool selected)
{
    if (index < 0 || index >= GetCount())
        return;
    const Entry& e = m_entries[index];
    TEXTMETRIC tm;
    dc->GetTextMetrics(&tm);
    RECT box{r.left, r.top + 1, r.left + tm.tmHeight + tm.tmExternalLeading + 6, r.bottom - 1};
    RECT text{box.right, r.top, r.right, r.bottom};
    const bool enabled = e.enabled != 0;
    COLORREF fore, back;
    // Disabled is tested first, so such a row looks the same when it is the selected one. An
    // entry's own colour shows only while it is enabled and not selected.
    if (!enabled) {
        fore = GetSysColor(COLOR_GRAYTEXT);
        back = GetSysColor(COLOR_WINDOW);
    } else if (selected) {
        fore = GetSysColor(COLOR_HIGHLIGHTTEXT);
        back = GetSysColor(COLOR_HIGHLIGHT);
    } else {
        fore = GetItemColor(index);
        back = GetSysColor(COLOR_WINDOW);
    }
    // The check box: a framed square, ticked when checked, grey when the entry is disabled.
    dc->FillSolidRect(&box, GetSysColor(COLOR_WINDOW));
    // Width and height come out equal: a row 15 high gives a box 13 high and a square of 11 by 11,
    // in which the tick fills 5 by 5.
    RECT square{box.left + 2, box.top + 1, box.left + 2 + box.Height() - 2, box.bottom - 1};
    CBrush frame(enabled ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT));
    dc->FrameRect(&square, &frame);
    if (e.data != 0) {
        RECT tick = square;
        tick.DeflateRect(3, 3);
        dc->FillSolidRect(&tick, enabled ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT));
    }
    dc->FillSolidRect(&text, back);
    dc->SetTextColor(fore);
    dc->SetBkMode(TRANSPARENT);
    RECT t = text;
    dc->DrawText(" " + e.text, &t, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
}

void CChkComboBox::OnPaint()
{
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_WINDOW));
    CFont* old = dc.SelectObject(&m_Font);
    RECT field = client;
    field.right -= GetSystemMetrics(SM_CXVSCROLL);
    // The closed field shows the current entry with its check box, not the joined text; without a
    // current entry it stays blank.
    if (m_nCurSel >= 0)
        DrawEntry(&dc, m_nCurSel, field, GetFocus() == this);
    dc.SelectObject(old);
    RECT arrow{field.right, client.top, client.right, client.bottom};
    dc.FillSolidRect(&arrow, GetSysColor(COLOR_BTNFACE));
    const int cx = (arrow.left + arrow.right) / 2, cy = client.Height() / 2;
    const POINT tri[3] = {{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}};
    dc.SelectStockObject(BLACK_BRUSH);
    dc.Polygon(tri, 3);
}

void CChkComboBox::OnLButtonDown(UINT flags, POINT point)
{
    SetFocus();
    // SetFocus takes the keyboard from an open list, which only posts its own closing, so m_pList
    // is still set here and the press closes the list instead of opening a new one.
    ShowDropDown(m_pList ? FALSE : TRUE);
    CWnd::OnLButtonDown(flags, point);
}

void CChkComboBox::ShowDropDown(BOOL show)
{
    if (!show) {
        if (CChkComboList* list = m_pList) {
            // Cleared before the window goes, so the box already counts as closed while the list
            // is being destroyed.
            m_pList = nullptr;
            list->DestroyWindow();
        }
        return;
    }
    if (m_pList)
        return;
    RECT r;
    GetWindowRect(&r);
    // An empty box still opens a list one row high.
    const int rows = GetCount() > 0 ? GetCount() : 1;
    m_pList = new CChkComboList(this);
    m_pList->m_nCurrent = m_nCurSel >= 0 ? m_nCurSel : 0;
    if (!m_pList->CreateEx(0, "", WS_POPUP | WS_VISIBLE | WS_BORDER,
                           RECT{r.left, r.bottom, r.right, r.bottom + rows * m_nItemHeight + 2}, nullptr, 0)) {
        delete m_pList;
        m_pList = nullptr;
        return;
    }
    // The list needs the focus for its keys, and losing it is what closes the list later.
    m_pList->SetFocus();
    SendNotifyToParent(CBN_DROPDOWN);
}

void CChkComboBox::ListClicked(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    SetCurSel(index);
    if (m_pList)
        m_pList->Invalidate(FALSE);
    // Comes last because the parent's handler may close the list; m_pList is not used after it.
    SendNotifyToParent(CBN_SELCHANGE);
}

void CChkComboBox::ListSpace(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    SetCurSel(index);
    // Toggled before the parent is told, so its handler finds the new state. For a disabled entry
    // the selection and the message still happen.
    SetCheck(index, GetCheck(index) ? 0 : 1);  // disabled entries stay as they are
    if (m_pList)
        m_pList->Invalidate(FALSE);
    SendNotifyToParent(CBN_SELCHANGE);
}
