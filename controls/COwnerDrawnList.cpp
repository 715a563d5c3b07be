/*
 * Bridges worker threads and the interface thread for a scrolling list, and turns mouse messages
 * into row clicks. The rows sit in m_Items behind one lock, which GetSelectedItems takes for
 * itself and which Lock and Unlock let a caller hold over several calls. A thread that changes the
 * rows calls PostScrollState, which stores the state and posts at most one message;
 * OnEnableScrollBarMsg later reads the stored state and touches the scroll bar. Ordering, freeing
 * and hit testing of rows are left to the derived list.
 */
#include "controls/COwnerDrawnList.h"

#include "controls/ListCommon.h"
#include "platform/ui/CScrollBar.h"

#include <mutex>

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
    // A list without selection returns before pOut is cleared, so the caller's vector keeps its
    // old content on FALSE.
    if (m_nSelectMode == 0)
        return FALSE;
    std::lock_guard hold(m_Items.Lock());
    pOut->clear();
    for (CListItem* item : m_Items.Items())
        if (item->m_bSelected)
            pOut->push_back(item->m_pData);
    return TRUE;
}

int COwnerDrawnList::CompareItems(void*, void*, int) { return 0; }
void COwnerDrawnList::OnItemClick(void*, int) {}

// The rows' lock stays held across calls until Unlock; the flag says so.
BOOL COwnerDrawnList::Lock()
{
    m_Items.Lock().Lock();
    m_bLocked = TRUE;
    return TRUE;
}

BOOL COwnerDrawnList::Unlock()
{
    m_Items.Lock().Unlock();
    m_bLocked = FALSE;
    return FALSE;
}

const CMessageMap* COwnerDrawnList::GetMessageMap() const
{
    static const CMessageMap map = CMessageMap(CWnd::GetMessageMap())
                                       .On(WM_LIST_ENABLE_SCROLLBAR, &COwnerDrawnList::OnEnableScrollBarMsg)
                                       .On(WM_LIST_SET_SCROLLRANGE, &COwnerDrawnList::OnSetScrollRangeMsg);
    return &map;
}

namespace {
constexpr LPARAM kLatestScrollState = 1;   // lParam of a 4024 posted by PostScrollState
}

void COwnerDrawnList::PostScrollState(bool overflow, int maximum)
{
    // Range and flag share one atomic so the reader cannot pair a new maximum with an old flag:
    // maximum 12 with overflow is stored as 25, and 25 >> 1 gives 12 back.
    m_scrollWanted.store((static_cast<int64_t>(maximum) << 1) | (overflow ? 1 : 0));
    if (!m_scrollPosted.exchange(true))
        PostMessage(WM_LIST_ENABLE_SCROLLBAR, 0, kLatestScrollState);
}

LRESULT COwnerDrawnList::OnEnableScrollBarMsg(WPARAM wParam, LPARAM lParam)
{
    if (lParam == kLatestScrollState) {
        // Cleared before the read: a state stored after it posts again.
        m_scrollPosted.store(false);
        const int64_t wanted = m_scrollWanted.load();
        const bool overflow = (wanted & 1) != 0;
        // Without overflow the range is left alone and the bar is only disabled.
        if (m_pScrollBar && overflow)
            m_pScrollBar->SetScrollRange(0, static_cast<int>(wanted >> 1), TRUE);
        wParam = overflow ? TRUE : FALSE;
    }
    // Both forms of the message end here; in the plain form wParam arrives as the sender set it.
    if (m_pScrollBar)
        m_pScrollBar->EnableWindow(wParam ? TRUE : FALSE);
    return 0;
}

LRESULT COwnerDrawnList::OnSetScrollRangeMsg(WPARAM wParam, LPARAM lParam)
{
    if (m_pScrollBar)
        m_pScrollBar->SetScrollRange(static_cast<int>(wParam), static_cast<int>(lParam), TRUE);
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

void COwnerDrawnList::OnContextMenu(CWnd* wnd, POINT point)
{
    // A list without a menu of its own leaves the click to its window (the personal ticker's menu is
    // the window's: swallowed here, it never showed).
    if (m_nMenuID == 0) {
        CWnd::OnContextMenu(wnd, point);
        return;
    }
    TrackListContextMenu(this, m_nMenuID, point);
}
