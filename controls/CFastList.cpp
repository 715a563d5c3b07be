/*
 * Shows the rows of m_Items in a self-drawn, scrollable window, with m_Items.Lock() guarding rows
 * and scroll position. Changes to the rows update the scroll bar under that lock and then call
 * Redraw. On the interface thread Redraw invalidates at once; from other threads it leaves a
 * request in m_gate, which the timer turns into a repaint. Paint lays the rows out from
 * m_nTopIndex, which ScrollTo sets, and HitTest uses the same geometry to map a point back to a
 * row.
 */
#include "controls/CFastList.h"
#include "controls/ListCommon.h"

#include "controls/model/ListLayout.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/CScrollBar.h"
#include "platform/ui/SysColors.h"

#include <mutex>

namespace {
constexpr UINT_PTR kRepaintTimer = 1;
}

CFastList::CFastList()
{
    m_Items.Items().reserve(1000);
}

CFastList::~CFastList()
{
    if (IsWindow())
        KillTimer(kRepaintTimer);
    delete m_pScrollBar;
    // Takes the row bitmap out of the DC before the members are destroyed, because a bitmap should
    // not be deleted while selected.
    m_rowDC.SelectObject(static_cast<CBitmap*>(nullptr));
}

BOOL CFastList::Init(UINT nID, CWnd* pParent, BOOL bScrollBar, BOOL bSorted, int nMaxItems)
{
    m_bSorted = bSorted;
    m_nID = nID;
    m_nMaxItems = nMaxItems;
    if (!SubclassDlgItem(nID, pParent))
        return FALSE;
    // The bar is made with this window as its parent, so it has to wait until the subclassing has
    // succeeded.
    if (bScrollBar)
        m_pScrollBar = CreateListScrollBar(this, 1);
    // At 40 ms, requests from other threads cause at most about 25 repaints a second, however many
    // rows they add.
    SetTimer(kRepaintTimer, 40);
    return TRUE;
}

// --- rows ---

int CFastList::AddItem(CQuickItem* pItem, BOOL bRedraw, BOOL bAtHead)
{
    int index;
    {
        std::lock_guard hold(m_Items.Lock());
        ListInsertRule rule;
        rule.sorted = m_bSorted;
        rule.ascending = m_bAscending;
        rule.atHead = bAtHead;
        rule.maxItems = m_nMaxItems;
        rule.drop = DropEnd::Tail;
        index = m_Items.Add(pItem, rule);
        UpdateScrollBar();
    }
    // The repaint is asked for after the lock is released; a negative index means that no row went
    // in and nothing needs drawing.
    if (bRedraw && index >= 0)
        Redraw(nullptr, TRUE, index);
    return index;
}

void CFastList::DeleteItem(int nIndex, BOOL bRedraw, BOOL bDeleteData)
{
    {
        std::lock_guard hold(m_Items.Lock());
        // A bad index deletes nothing (no caller could recover from an exception here).
        if (!m_Items.Delete(nIndex, bDeleteData))
            return;
        UpdateScrollBar();
    }
    if (bRedraw)
        Redraw(nullptr, FALSE, nIndex);
}

void CFastList::DeleteItemByKey(void* pKey, BOOL bRedraw, BOOL bDeleteData)
{
    int index;
    {
        // Found and deleted under one lock: no other thread can move the row in between.
        std::lock_guard hold(m_Items.Lock());
        index = m_Items.DeleteByKey(pKey, bDeleteData);
        if (index < 0)
            return;
        UpdateScrollBar();
    }
    if (bRedraw)
        Redraw(nullptr, FALSE, index);
}

// --- selection ---

BOOL CFastList::UnselectItems(BOOL bAll, int nIndex, BOOL bRedraw)
{
    if (!UnselectRows(m_Items, bAll, nIndex, m_crBackground))
        return FALSE;
    if (bRedraw)
        Redraw(nullptr, TRUE, -1);
    return TRUE;
}

// --- painting ---

void CFastList::Redraw(CDC*, BOOL, int)
{
    // The arguments are ignored: a redraw covers the whole client area, without erasing, since
    // Paint fills what the rows leave free.
    if (IsInterfaceThread()) {
        Invalidate(FALSE);
        return;
    }
    m_gate.Request(false);
}

void CFastList::OnTimer(UINT_PTR id)
{
    if (id == kRepaintTimer && m_gate.Tick())
        Invalidate(FALSE);
}

RECT CFastList::RowArea() const
{
    RECT area;
    GetClientRect(&area);
    if (m_bShowHeader)
        area.top += m_nHeaderHeight;
    if (m_pScrollBar) {
        // The bar's rectangle is in screen coordinates, so only its width is used. A 200 by 100
        // client with a 20 pixel header and a 16 pixel bar gives the area 0,20,184,100.
        RECT bar;
        m_pScrollBar->GetWindowRect(&bar);
        area.right -= bar.Width();
    }
    return area;
}

void CFastList::OnPaint()
{
    CPaintDC dc(this);
    Paint(&dc);
}

void CFastList::Paint(CDC* dc)
{
    ++m_paints;
    // Held for the whole paint, because the row pointers are used until the last row is drawn.
    std::lock_guard hold(m_Items.Lock());
    RECT client;
    GetClientRect(&client);
    if (m_bShowHeader)
        DrawHeader(dc, &client);
    const RECT area = RowArea();
    const auto& items = m_Items.Items();
    // Starts as an empty strip at the edge the rows grow from, the bottom edge when bottom-up, and
    // is widened by each row.
    RECT drawn{area.left, m_bBottomUp ? client.bottom : area.top, area.right, m_bBottomUp ? client.bottom : area.top};
    RECT layout = area;
    if (m_bBottomUp)
        layout.bottom = client.bottom;
    LayoutRows(items, m_nTopIndex, layout, client, m_bBottomUp, [&](int index, const RECT& r) {
        // A row that is partly out of view is cut to the visible part, so it cannot paint over the
        // header.
        RECT visible{r.left, r.top < area.top ? area.top : r.top, r.right,
                     r.bottom > client.bottom ? client.bottom : r.bottom};
        if (visible.bottom > visible.top)
            DrawItemBuffered(dc, static_cast<CQuickItem*>(items[index]), &visible);
        if (m_bBottomUp)
            drawn.top = r.top;
        else
            drawn.bottom = r.bottom;
        return true;
    });
    const COLORREF back = m_crBackground;
    // Only the part without rows is filled, which avoids the flicker of a full erase. With an area
    // from 20 to 100 and rows ending at 80, it fills 20 pixels from 80 down.
    if (m_bBottomUp) {
        if (drawn.top > area.top)
            dc->FillSolidRect(area.left, area.top, area.Width(), drawn.top - area.top, back);
    } else if (drawn.bottom < area.bottom) {
        dc->FillSolidRect(area.left, drawn.bottom, area.Width(), area.bottom - drawn.bottom, back);
    }
}

void CFastList::DrawItemBuffered(CDC* pDC, CQuickItem* pItem, RECT* pRect)
{
    const int w = pRect->Width(), h = pRect->Height();
    if (w <= 0 || h <= 0)
        return;
    // One row bitmap, reused while it is large enough.
    const SIZE have = m_rowBitmap.IsCreated() ? m_rowBitmap.GetSize() : SIZE{0, 0};
    // The bitmap grows to the larger of old and new in each direction: with 200 by 15 in hand, a
    // request for 150 by 20 makes it 200 by 20. This way rows of differing sizes do not recreate
    // it over and over.
    if (have.cx < w || have.cy < h) {
        if (!m_rowBitmap.IsCreated())
            m_rowDC.CreateCompatibleDC(pDC);
        // The old bitmap has to leave the DC before it is replaced.
        m_rowDC.SelectObject(static_cast<CBitmap*>(nullptr));
        m_rowBitmap.CreateBitmap(w > have.cx ? w : have.cx, h > have.cy ? h : have.cy);
        m_rowDC.SelectObject(&m_rowBitmap);
    }
    // The bitmap still holds the previous row, so it is cleared before DrawItem runs.
    m_rowDC.FillSolidRect(0, 0, w, h, m_crBackground);
    RECT local{0, 0, w, h};
    DrawItem(&m_rowDC, pItem, &local);
    pDC->BitBlt(pRect->left, pRect->top, w, h, &m_rowDC, 0, 0, SRCCOPY);
}

void CFastList::DrawHeader(CDC*, RECT*) {}

// --- scroll bar ---

void CFastList::UpdateScrollBar()
{
    if (!m_pScrollBar)
        return;
    // AddItem and both delete methods call this with the lock already held, so the lock must be
    // one that the same thread can take again.
    std::lock_guard hold(m_Items.Lock());
    RECT client;
    GetClientRect(&client);
    const int available = client.Height() - (m_bShowHeader ? m_nHeaderHeight : 0);
    PostListScrollState(this, ScrollForRows(m_Items.Items(), available, false), m_nVisibleRows, m_nTopIndex);
}

void CFastList::ScrollTo(UINT code, int trackPos)
{
    if (!m_pScrollBar)
        return;
    {
        std::lock_guard hold(m_Items.Lock());
        int minimum = 0, maximum = 0;
        m_pScrollBar->GetScrollRange(&minimum, &maximum);
        const int last = maximum;  // the bar has no page: its limit is the range maximum
        int top = m_pScrollBar->GetScrollPos();
        const int count = m_Items.Count();
        switch (code) {
        case SB_LINEUP: if (top > 0) --top; break;
        // Stops at the range maximum and also at the last row, so the top index still names an
        // existing row.
        case SB_LINEDOWN: if (top < last && top + 1 < count) ++top; break;
        // Paging is clamped at both ends: from row 3 with 10 visible rows, page up gives 0; from 5
        // with a maximum of 12, page down gives 12.
        case SB_PAGEUP: top = top - m_nVisibleRows > 0 ? top - m_nVisibleRows : 0; break;
        case SB_PAGEDOWN: top = top + m_nVisibleRows < last ? top + m_nVisibleRows : last; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: top = trackPos; break;
        case SB_TOP: top = 0; break;
        case SB_BOTTOM: top = last; break;
        // Other codes, such as the end of a scroll, leave without moving or repainting.
        default: return;
        }
        // The top index and the bar position change under one lock, so a paint does not see one
        // without the other.
        m_nTopIndex = top;
        m_pScrollBar->SetScrollPos(top);
    }
    Redraw(nullptr, TRUE, -1);
}

void CFastList::OnVScroll(UINT code, UINT pos, CScrollBar* bar)
{
    ScrollTo(code, static_cast<int>(pos));
    CWnd::OnVScroll(code, pos, bar);
}

BOOL CFastList::PreTranslateMessage(MSG* msg)
{
    UINT code;
    if (msg->message != WM_KEYDOWN || !ListScrollCodeForKey(static_cast<int>(msg->wParam), &code))
        return CWnd::PreTranslateMessage(msg);
    // The position argument matters only for the thumb codes. A scroll key is consumed even when
    // there is no bar.
    if (m_pScrollBar)
        ScrollTo(code, m_pScrollBar->GetScrollPos());
    return TRUE;
}

void CFastList::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // The bar is placed before the scroll state is worked out for the new size.
    if (m_pScrollBar)
        PlaceListScrollBar(m_pScrollBar, cx, cy);
    UpdateScrollBar();
}

// --- clicks ---

int CFastList::HitTest(POINT pt)
{
    std::lock_guard hold(m_Items.Lock());
    RECT client;
    GetClientRect(&client);
    RECT layout = RowArea();
    if (m_bBottomUp)
        layout.bottom = client.bottom;
    // The clip leaves out the header and the scroll bar, so a point there hits no row even where
    // the bottom-up layout extends further.
    const RECT clip = RowArea();
    return HitTestRows(m_Items.Items(), m_nTopIndex, layout, clip, m_bBottomUp, pt);
}

BOOL CFastList::HandleClick(POINT* pPoint, int nType)
{
    if (m_nSelectMode == 0)
        return TRUE;
    {
        std::lock_guard hold(m_Items.Lock());
        const int hit = HitTest(*pPoint);
        const auto& items = m_Items.Items();
        // Types 1 and 3 only report the row that was hit; they change no selection and need no
        // repaint.
        if (nType == 1 || nType == 3) {
            if (hit >= 0)
                OnItemClick(items[hit]->m_pData, nType);
            return TRUE;
        }
        // In mode 1 the old selection is cleared before the hit row is set, so clicking a selected
        // row keeps it selected and clicking empty space deselects it.
        if (m_nSelectMode == 1) {
            RECT client;
            GetClientRect(&client);
            RECT layout = RowArea();
            if (m_bBottomUp)
                layout.bottom = client.bottom;
            LayoutRows(items, m_nTopIndex, layout, client, m_bBottomUp, [&](int index, const RECT&) {
                if (items[index]->m_bSelected) {
                    items[index]->m_bSelected = FALSE;
                    return false;
                }
                return true;
            });
        }
        if (hit >= 0) {
            CListItem* row = items[hit];
            // Outside mode 1 each click flips the row on its own, so several rows can be selected
            // at once.
            row->m_bSelected = m_nSelectMode == 1 ? TRUE : !row->m_bSelected;
            // The handler runs with the lock held, so the row data stays valid, but it must not
            // wait for a thread that needs the same lock.
            OnItemClick(row->m_pData, nType);
        }
    }
    Redraw(nullptr, TRUE, -1);
    return TRUE;
}

