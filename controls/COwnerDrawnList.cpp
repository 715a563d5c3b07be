#include "controls/COwnerDrawnList.h"

#include "controls/ListCommon.h"

COwnerDrawnList::COwnerDrawnList() : m_Items(*this) {}

void COwnerDrawnList::DeleteAllItems()
{
    m_Items.DeleteAll();
}

int COwnerDrawnList::FindItem(void* pKey)
{
    return m_Items.Find(pKey);
}

BOOL COwnerDrawnList::GetSelectedItems(std::vector<void*>* pOut)
{
    if (m_nSelectMode == 0)
        return FALSE;
    SelectedRowData(m_Items, pOut);
    return TRUE;
}

int COwnerDrawnList::CompareItems(void*, void*, int) { return 0; }
void COwnerDrawnList::OnItemClick(void*, int) {}
BOOL COwnerDrawnList::Lock() { return LockListRows(m_Items, m_bLocked); }
BOOL COwnerDrawnList::Unlock() { return UnlockListRows(m_Items, m_bLocked); }

const CMessageMap* COwnerDrawnList::GetMessageMap() const
{
    static const CMessageMap map = CMessageMap(CWnd::GetMessageMap())
                                       .On(WM_LIST_ENABLE_SCROLLBAR, &COwnerDrawnList::OnEnableScrollBarMsg)
                                       .On(WM_LIST_SET_SCROLLRANGE, &COwnerDrawnList::OnSetScrollRangeMsg);
    return &map;
}

LRESULT COwnerDrawnList::OnEnableScrollBarMsg(WPARAM wParam, LPARAM)
{
    EnableListScrollBar(m_pScrollBar, wParam);
    return 0;
}

LRESULT COwnerDrawnList::OnSetScrollRangeMsg(WPARAM wParam, LPARAM lParam)
{
    SetListScrollRange(m_pScrollBar, wParam, lParam);
    return 0;
}

void COwnerDrawnList::OnLButtonDown(UINT flags, POINT point)
{
    SetFocus();
    ClickRow(point, 0);
    CWnd::OnLButtonDown(flags, point);
}

void COwnerDrawnList::OnRButtonDown(UINT flags, POINT point)
{
    SetFocus();
    ClickRow(point, 1);
    CWnd::OnRButtonDown(flags, point);
}

void COwnerDrawnList::OnLButtonDblClk(UINT flags, POINT point)
{
    SetFocus();
    ClickRow(point, 2);
    CWnd::OnLButtonDblClk(flags, point);
}

void COwnerDrawnList::OnContextMenu(CWnd*, POINT point)
{
    TrackListContextMenu(this, m_nMenuID, point);
}
