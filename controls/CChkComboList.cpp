#include "controls/CChkComboList.h"

#include "controls/CChkComboBox.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/CDC.h"
#include "platform/ui/SysColors.h"

int CChkComboList::ItemFromPoint(POINT p) const
{
    RECT client;
    GetClientRect(&client);
    if (!client.PtInRect(p))
        return -1;
    const int index = p.y / m_pCombo->m_nItemHeight;
    return index < m_pCombo->GetCount() ? index : -1;
}

void CChkComboList::OnPaint()
{
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_WINDOW));
    CFont* old = dc.SelectObject(&m_pCombo->m_Font);
    const int h = m_pCombo->m_nItemHeight;
    for (int i = 0; i < m_pCombo->GetCount(); ++i)
        m_pCombo->DrawEntry(&dc, i, RECT{0, i * h, client.right, (i + 1) * h}, i == m_nCurrent);
    dc.SelectObject(old);
}

void CChkComboList::OnLButtonDown(UINT, POINT point)
{
    // The press is taken here: the list stays open and the owner toggles the check.
    const int index = ItemFromPoint(point);
    if (index < 0) {
        m_pCombo->ShowDropDown(FALSE);
        return;
    }
    m_nCurrent = index;
    m_pCombo->ListClicked(index);
}

void CChkComboList::OnLButtonUp(UINT, POINT) {}

void CChkComboList::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    switch (static_cast<int>(key)) {
    case VK_SPACE:
        m_pCombo->ListSpace(m_nCurrent);
        return;
    case VK_UP:
        if (m_nCurrent > 0)
            --m_nCurrent;
        Invalidate(FALSE);
        return;
    case VK_DOWN:
        if (m_nCurrent + 1 < m_pCombo->GetCount())
            ++m_nCurrent;
        Invalidate(FALSE);
        return;
    case VK_ESCAPE:
    case VK_RETURN:
        m_pCombo->ShowDropDown(FALSE);
        return;
    default:
        CWnd::OnKeyDown(key, repeat, flags);
    }
}

// A drop-down list closes when the keyboard goes elsewhere, as the system's lists do: a dialog that a
// choice opens (an indicator's settings) or a click on another window leaves no list open over the window.
// Closed by a posted message: the focus can go while one of the list's own handlers is still running.
void CChkComboList::OnKillFocus(CWnd* newWnd)
{
    CWnd::OnKillFocus(newWnd);
    if (newWnd == this)
        return;
    ShowWindow(SW_HIDE);
    PostMessage(WM_CLOSE, 0, 0);
}

void CChkComboList::PostNcDestroy()
{
    if (m_pCombo && m_pCombo->m_pList == this)
        m_pCombo->m_pList = nullptr;
    delete this;
}
