/*
 * Puts a drawn control where a dialog's own box was: the box is hidden, not destroyed, and the new
 * window is created over its rectangle. Clicks go through SetCurSel, which keeps the current row
 * at -1 or below GetCount().
 */
#include "controls/CStandInList.h"

CStandInList::CStandInList(int itemHeight) : m_nItemHeight(itemHeight)
{
    LOGFONT lf{};
    lf.lfHeight = -11;
    lf.lfWeight = FW_NORMAL;
    lf.SetFaceName("MS Sans Serif");
    m_Font.CreateFontIndirect(&lf);
}

int CStandInList::SetCurSel(int index)
{
    m_nCurSel = index >= 0 && index < GetCount() ? index : -1;
    Invalidate(FALSE);
    return m_nCurSel;
}

CWnd* CStandInList::HideDialogItem(UINT id, CWnd* dialog, RECT& rect, bool takeFont)
{
    CWnd* box = dialog ? dialog->GetDlgItem(static_cast<int>(id)) : nullptr;
    if (!box)
        return nullptr;
    box->GetWindowRect(&rect);
    dialog->ScreenToClient(&rect);
    if (takeFont)
        if (CFont* font = box->GetFont())
            m_Font = *font;
    box->ShowWindow(SW_HIDE);
    return box;
}

BOOL CStandInList::ReplaceDialogItem(UINT id, CWnd* dialog, DWORD style, bool takeFont)
{
    RECT r{};
    if (!HideDialogItem(id, dialog, r, takeFont))
        return FALSE;
    return Create("", WS_CHILD | WS_VISIBLE | style, r, dialog, id);
}

void CStandInList::OnLButtonDown(UINT flags, POINT point)
{
    SetFocus();
    // With rows 20 high, y = 45 gives row 2; a click below the last row changes nothing.
    const int index = point.y / m_nItemHeight;
    if (index >= 0 && index < GetCount() && index != m_nCurSel) {
        SetCurSel(index);
        // Sent after SetCurSel, so a parent handler reading GetCurSel gets the new row.
        SendNotifyToParent(LBN_SELCHANGE);
    }
    CWnd::OnLButtonDown(flags, point);
}
