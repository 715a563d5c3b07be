/*
 * Draws rows into an off-screen bitmap and copies that bitmap to the window, so threads that
 * change rows need not paint. A change is made under the row lock, refreshes the scroll state and
 * may mark m_gate; the repaint timer asks the gate whether anything waits and then runs PaintRows.
 * Scrolls and clicks come in on the interface thread and ask for a repaint directly. Init must
 * succeed before anything shows, since it attaches the window and starts the timer. Methods that
 * hold the row lock call others that take it again, so it has to stay recursive.
 */
#include "controls/CQuickList.h"
#include "controls/ListCommon.h"

#include "controls/model/ListLayout.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/CScrollBar.h"
#include "platform/ui/SysColors.h"

#include <mutex>

namespace {
constexpr UINT_PTR kRepaintTimer = 1;
constexpr UINT kScrollBarId = 1;
}  // namespace

CQuickList::CQuickList()
{
    m_LogFont.lfHeight = 22;
    m_LogFont.lfWeight = FW_NORMAL;
    m_LogFont.lfQuality = PROOF_QUALITY;
    m_LogFont.SetFaceName("Haettenschweiler");
    m_Font.CreateFontIndirect(&m_LogFont);
    m_BkBrush.CreateSolidBrush(m_crBackground);
    // Pen and brush share the background colour, so the rectangle PaintRows fills below or above
    // the rows has no visible outline.
    m_BkPen.CreatePen(PS_SOLID, 1, m_crBackground);
}

CQuickList::~CQuickList()
{
    if (IsWindow() && m_nTimerID)
        KillTimer(kRepaintTimer);
    delete m_pScrollBar;
    m_pScrollBar = nullptr;
    delete[] m_pColWidths;
    m_pColWidths = nullptr;
    // Takes the bitmap out of the memory DC before the members are destroyed, because GDI does not
    // delete a bitmap that is still selected.
    m_MemDC.SelectObject(static_cast<CBitmap*>(nullptr));
}

BOOL CQuickList::Init(UINT nID, CWnd* pParent, BOOL bScrollBar, BOOL bSorted, int nMaxItems)
{
    m_bSorted = bSorted;
    m_nID = nID;
    m_nMaxItems = nMaxItems;
    // On failure neither the scroll bar nor the timer has been created.
    if (!SubclassDlgItem(nID, pParent))
        return FALSE;
    if (bScrollBar) {
        m_pScrollBar = CreateListScrollBar(this, kScrollBarId);
        m_nScrollBarWidth = GetSystemMetrics(SM_CXVSCROLL);
    }
    // At 40 ms, changes from other threads reach the screen at most about 25 times a second,
    // however many arrive.
    m_nTimerID = static_cast<UINT>(SetTimer(kRepaintTimer, 40));
    return TRUE;
}

UINT CQuickList::SetRefreshInterval(UINT ms)
{
    // The same timer id is used again, so OnTimer still recognises the tick after the interval
    // changes.
    KillTimer(kRepaintTimer);
    m_nTimerID = static_cast<UINT>(SetTimer(kRepaintTimer, ms));
    return m_nTimerID;
}

void CQuickList::SetBkColor(COLORREF color)
{
    m_crBackground = color;
    m_BkBrush.CreateSolidBrush(color);
    m_BkPen.CreatePen(PS_SOLID, 1, color);
}

void CQuickList::SetFontHeight(int h)
{
    const LOGFONT lf = ListFontOfHeight(m_LogFont, h);
    m_Font.DeleteObject();
    m_Font.CreateFontIndirect(&lf);
    // One pixel is added to the font height: 14 gives rows of 15. Rows already in the list keep
    // their own m_nHeight.
    m_nItemHeight = m_nTallItemHeight = h + 1;
    Invalidate();
}

// Picks a start height and a target width, then leaves the search to FitListFontHeight. With a
// ratio, the width comes from the narrowest non-zero column among the first nColumns: size 30,
// ratio 0.5, narrowest column 40 and factor 0.9 give start 15 and target 36. With ratio 0 the
// columns are not used: size 30 and factor 4 give start 30 and target 120.
int CQuickList::FitFontToWidth(int nSize, float fHeightRatio, float fWidthFactor, const std::string& strSample,
                               int nColumns)
{
    int start;
    int target;
    if (fHeightRatio != 0.0f) {
        if (!m_pColWidths)
            return 0;
        int w = 0;
        for (int i = 0; i < nColumns && i < m_nColumns; ++i)
            if (m_pColWidths[i] > 0 && (w == 0 || m_pColWidths[i] < w))
                w = m_pColWidths[i];
        // When all the columns examined are zero wide, the first column's width stands in, even if
        // that is zero too.
        if (w == 0 && m_nColumns > 0)
            w = m_pColWidths[0];
        start = static_cast<int>(fHeightRatio * static_cast<float>(nSize));
        target = static_cast<int>(static_cast<float>(w) * fWidthFactor);
    } else {
        start = nSize;
        target = static_cast<int>(static_cast<float>(nSize) * fWidthFactor);
    }
    LOGFONT shape = m_LogFont;
    shape.lfQuality = PROOF_QUALITY;
    return FitListFontHeight(this, m_Font, shape, start, target, strSample);
}

// --- rows ---

void CQuickList::RefreshScrollState(BOOL bMarkDirty)
{
    if (bMarkDirty)
        m_gate.MarkPending();
    if (m_bFixedHeight)
        UpdateScrollBarFixed();
    else
        UpdateScrollBar();
}

int CQuickList::AddItem(CQuickItem* pItem, BOOL bMarkDirty, BOOL bAtHead)
{
    std::lock_guard hold(m_Items.Lock());
    ListInsertRule rule;
    rule.sorted = m_bSorted;
    rule.ascending = m_bAscending;
    rule.atHead = bAtHead;
    rule.maxItems = m_nMaxItems;
    // A full list loses a row at the end opposite to the insertion, so a row added at the head
    // does not push itself out.
    rule.drop = bAtHead ? DropEnd::Tail : DropEnd::Head;
    const int index = m_Items.Add(pItem, rule);
    RefreshScrollState(bMarkDirty);
    return index;
}

void CQuickList::InsertItem(int nIndex, CQuickItem* pItem, BOOL bMarkDirty)
{
    std::lock_guard hold(m_Items.Lock());
    m_Items.Insert(nIndex, pItem, m_nMaxItems);
    RefreshScrollState(bMarkDirty);
}

void CQuickList::DeleteItem(int nIndex, BOOL bMarkDirty, BOOL bDeleteData)
{
    std::lock_guard hold(m_Items.Lock());
    if (!m_Items.Delete(nIndex, bDeleteData))
        return;
    RefreshScrollState(bMarkDirty);
}

void CQuickList::DeleteItemAt(CQuickItem** ppItem, POSITION pos, BOOL bDeleteData)
{
    // A POSITION here is the row index plus one, which leaves 0 free to mean no row: position 1
    // deletes row 0.
    if (pos == 0)
        return;
    std::lock_guard hold(m_Items.Lock());
    // The caller's pointer is cleared only if a row was really deleted.
    if (m_Items.Delete(pos - 1, bDeleteData) && ppItem)
        *ppItem = nullptr;
    RefreshScrollState(FALSE);
}

int CQuickList::DeleteItemByKey(void* pKey, BOOL bMarkDirty, BOOL bDeleteData)
{
    // Finding and deleting under one lock: another thread cannot move the row in between.
    std::lock_guard hold(m_Items.Lock());
    const int index = m_Items.DeleteByKey(pKey, bDeleteData);
    if (index >= 0) {
        RefreshScrollState(bMarkDirty);
    }
    return index;
}

void CQuickList::InvalidateItem(CQuickItem* pItem)
{
    {
        std::lock_guard hold(m_Items.Lock());
        pItem->m_bDirty = 1;
    }
    // Marked after the dirty flag is set, so the repaint this causes finds the row dirty.
    m_gate.MarkPending();
}

void CQuickList::UpdateScrollBar()
{
    if (!m_pScrollBar)
        return;
    std::lock_guard hold(m_Items.Lock());
    RECT client;
    GetClientRect(&client);
    PostListScrollState(this, ScrollForRows(m_Items.Items(), client.Height(), true), m_nVisibleRows, m_nTopIndex);
}

void CQuickList::UpdateScrollBarFixed()
{
    if (!m_pScrollBar)
        return;
    std::lock_guard hold(m_Items.Lock());
    if (m_Items.Count() == 0)
        return;
    // Each list keeps its own row height, taken from its first row the first time it is needed.
    int height = m_nFixedRowHeight.load();
    if (height == 0) {
        height = m_Items.At(0)->m_nHeight;
        // A first row without a height counts as 19. The value is then kept, so rows added later
        // do not change it.
        if (height == 0)
            height = 19;
        m_nFixedRowHeight = height;
    }
    RECT client;
    GetClientRect(&client);
    const ListScrollState s = ScrollForFixedRows(m_Items.Count(), height, client.Height());
    m_nVisibleRows = s.visibleRows;
    // When all rows fit, the list goes back to its first row; otherwise rows above the old top
    // index would stay hidden with the bar disabled.
    if (!s.overflow)
        m_nTopIndex = 0;
    PostScrollState(s.overflow, s.maximum);
}

// --- selection and geometry ---

BOOL CQuickList::SelectItemByKey(void* pKey)
{
    if (m_nSelectMode == 0)
        return FALSE;
    {
        std::lock_guard hold(m_Items.Lock());
        const int index = m_Items.Find(pKey);
        // Returns before the loop below, so an unknown key leaves the present selection as it was.
        if (index < 0)
            return FALSE;
        for (CListItem* item : m_Items.Items())
            item->m_bSelected = FALSE;
        m_Items.At(index)->m_bSelected = TRUE;
    }
    Redraw();
    return TRUE;
}

BOOL CQuickList::UnselectItems(BOOL bAll, int nIndex, BOOL bRedraw)
{
    if (!UnselectRows(m_Items, bAll, nIndex, m_crBackground))
        return FALSE;
    if (bRedraw)
        Redraw();
    return TRUE;
}

RECT CQuickList::RowArea() const
{
    RECT client;
    GetClientRect(&client);
    // The bar lies inside the client area, so its width comes off the right: 200 wide with a bar
    // of 17 leaves 183 for the rows. Without a bar, Init leaves the width unchanged.
    client.right -= m_nScrollBarWidth;
    return client;
}

int CQuickList::HitTest(POINT pt)
{
    std::lock_guard hold(m_Items.Lock());
    const RECT area = RowArea();
    return HitTestRows(m_Items.Items(), m_nTopIndex, area, area, m_bBottomUp, pt);
}

// Adds up row heights from the top index. With an area bottom of 100 and rows of 20, a bottom-up
// list gives 80 to 100 for the first row and 60 to 80 for the next. An index the loop does not
// meet, including one scrolled off before the top index, gets an empty rectangle at the far edge
// of the last row; a top index outside the list gives the whole area.
void CQuickList::GetItemRect(RECT* pOut, int nIndex)
{
    std::lock_guard hold(m_Items.Lock());
    RECT area = RowArea();
    const auto& items = m_Items.Items();
    if (m_nTopIndex < 0 || m_nTopIndex >= static_cast<int>(items.size())) {
        *pOut = area;
        return;
    }
    // Laid out as the rows are drawn (upward from the bottom in a bottom-up list), not clipped.
    int edge = m_bBottomUp ? area.bottom : area.top;
    for (int i = m_nTopIndex; i < static_cast<int>(items.size()); ++i) {
        const int h = items[i]->m_nHeight;
        RECT r{area.left, m_bBottomUp ? edge - h : edge, area.right, m_bBottomUp ? edge : edge + h};
        if (i == nIndex) {
            *pOut = r;
            return;
        }
        edge = m_bBottomUp ? r.top : r.bottom;
    }
    *pOut = RECT{area.left, edge, area.right, edge};
}

void CQuickList::DrawItemNow(CDC* pDC, CQuickItem* pItem, RECT* pRect)
{
    // pDC serves only as a condition: the drawing goes to the back buffer, and the window is
    // invalidated to show it.
    if (!pDC || !m_Bitmap.IsCreated())
        return;
    std::lock_guard hold(m_Items.Lock());
    DrawItem(&m_MemDC, pItem, pRect);
    pItem->m_bDirty = 0;
    Invalidate(FALSE);
}

void CQuickList::Redraw(CDC*, BOOL bDirtyOnly)
{
    // The setting outlasts this call: later paints from the timer use it until the next Redraw
    // changes it.
    m_bDirtyOnly = bDirtyOnly != FALSE;
    if (m_gate.Request(IsInterfaceThread() && IsWindow()))
        PaintRows(true);
}

// Paints the rows into the back buffer (interface thread, under the list lock) and, when asked,
// has the window show it.
void CQuickList::PaintRows(bool toScreen)
{
    if (!IsWindow())
        return;
    std::lock_guard hold(m_Items.Lock());
    // Sorting and the scroll refresh come before the layout, so the rows drawn below are already
    // in their final order.
    if (IsResortNeeded())
        m_Items.Resort([this](void* a, void* b) { return CompareForResort(a, b); });
    // The exchange lets RefreshAfterScroll run once for all the scrolls made since the last paint.
    if (m_bScrolled.exchange(false))
        RefreshAfterScroll(m_nScrollArg1, m_nScrollArg2, m_nScrollArg3);

    RECT client;
    GetClientRect(&client);
    bool fresh = false;
    if (!m_Bitmap.IsCreated() || client.Width() != m_nBitmapWidth || client.Height() != m_nBitmapHeight) {
        if (!m_Bitmap.IsCreated())
            m_MemDC.CreateCompatibleDC(nullptr);
        // The old bitmap is deselected before it is replaced, as GDI cannot free one in use. The
        // DC itself is created only once and serves each later bitmap.
        m_MemDC.SelectObject(static_cast<CBitmap*>(nullptr));
        m_Bitmap.CreateCompatibleBitmap(nullptr, client.Width(), client.Height());
        m_MemDC.SelectObject(&m_Bitmap);
        m_nBitmapWidth = client.Width();
        m_nBitmapHeight = client.Height();
        fresh = true;
    }
    const RECT area = RowArea();
    // A new bitmap holds no rows yet, so every visible row is drawn whatever its dirty flag says.
    const bool dirtyOnly = m_bDirtyOnly && !fresh;
    // Starts as an empty strip at the edge where the rows begin and grows with each row. In an
    // area from 0 to 100, three rows of 20 bring drawn.bottom to 60, and the background then fills
    // 60 to 100.
    RECT drawn{area.left, m_bBottomUp ? area.bottom : area.top, area.right, m_bBottomUp ? area.bottom : area.top};
    const auto& items = m_Items.Items();
    LayoutRows(items, m_nTopIndex, area, client, m_bBottomUp, [&](int index, const RECT& r) {
        auto* item = static_cast<CQuickItem*>(items[index]);
        if (!dirtyOnly || item->m_bDirty) {
            // A row that sticks out is cut to the window: one from 90 to 110 in a client area 100
            // high is drawn from 90 to 100.
            RECT clipped{r.left, r.top < client.top ? client.top : r.top, r.right,
                         r.bottom > client.bottom ? client.bottom : r.bottom};
            DrawItem(&m_MemDC, item, &clipped);
            item->m_bDirty = 0;
        }
        if (m_bBottomUp)
            drawn.top = r.top;
        else
            drawn.bottom = r.bottom;
        return true;
    });
    // The empty part of the row area shows the list background.
    CBrush* oldBrush = m_MemDC.SelectObject(&m_BkBrush);
    CPen* oldPen = m_MemDC.SelectObject(&m_BkPen);
    if (m_bBottomUp) {
        if (drawn.top > area.top)
            m_MemDC.Rectangle(area.left, area.top, area.right, drawn.top);
    } else if (drawn.bottom < area.bottom) {
        m_MemDC.Rectangle(area.left, drawn.bottom, area.right, area.bottom);
    }
    // The list's brush and pen must not stay selected in the DC, since SetBkColor creates them
    // anew.
    m_MemDC.SelectObject(oldBrush);
    m_MemDC.SelectObject(oldPen);
    if (toScreen)
        Invalidate(FALSE);
}

// --- messages ---

void CQuickList::OnPaint()
{
    CPaintDC dc(this);
    if (!m_Bitmap.IsCreated()) {
        // The first paint draws the rows at once; later ones show the back buffer and leave the
        // rows to the next tick.
        if (m_gate.Request(true))
            PaintRows(false);
    }
    // Holding the lock keeps a DrawItemNow on another thread from changing the buffer during the
    // copy. The copied width leaves out the scroll bar's strip.
    std::lock_guard hold(m_Items.Lock());
    if (m_Bitmap.IsCreated())
        dc.BitBlt(0, 0, m_nBitmapWidth - m_nScrollBarWidth, m_nBitmapHeight, &m_MemDC, 0, 0, SRCCOPY);
}

void CQuickList::OnTimer(UINT_PTR id)
{
    if (id != kRepaintTimer)
        return;
    if (m_gate.Tick())
        PaintRows(true);
}

void CQuickList::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    if (m_pScrollBar)
        m_nScrollBarWidth = PlaceListScrollBar(m_pScrollBar, cx, cy);
    // A new height changes how many rows fit, so the scroll state is worked out again before the
    // repaint.
    RefreshScrollState(FALSE);
    m_gate.MarkPending();
}

void CQuickList::ScrollTo(UINT code, int trackPos)
{
    if (!m_pScrollBar)
        return;
    {
        std::lock_guard hold(m_Items.Lock());
        int minimum = 0, maximum = 0;
        m_pScrollBar->GetScrollRange(&minimum, &maximum);
        int top = m_pScrollBar->GetScrollPos();
        // Line and page steps stop at the ends: from top 10 with 8 visible rows and maximum 15, a
        // page down gives 15. The thumb codes take the position passed in. Any other code returns
        // at once, with no repaint and no message to the parent.
        switch (code) {
        case SB_LINEUP: top = top > 0 ? top - 1 : 0; break;
        case SB_LINEDOWN: if (top < maximum) ++top; break;
        case SB_PAGEUP: top = top - m_nVisibleRows > 0 ? top - m_nVisibleRows : 0; break;
        case SB_PAGEDOWN: top = top + m_nVisibleRows < maximum ? top + m_nVisibleRows : maximum; break;
        case SB_TOP: top = 0; break;
        case SB_BOTTOM: top = maximum; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: top = trackPos; break;
        default: return;
        }
        m_nTopIndex = top;
        m_pScrollBar->SetScrollPos(top);
    }
    // Sent after the lock is released, because SendMessage does not return until the parent has
    // handled it. The parent already finds the new top index.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_VSCROLL, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(trackPos)),
                            reinterpret_cast<LPARAM>(m_pScrollBar->GetSafeHwnd()));
    m_bScrolled = true;
    // A scroll is the user's: the list follows it on the next tick at the latest.
    m_gate.MarkPending();
    Redraw();
}

void CQuickList::OnVScroll(UINT code, UINT pos, CScrollBar* bar)
{
    ScrollTo(code, static_cast<int>(pos));
    CWnd::OnVScroll(code, pos, bar);
}

BOOL CQuickList::PreTranslateMessage(MSG* msg)
{
    UINT code;
    if (msg->message != WM_KEYDOWN || !ListScrollCodeForKey(static_cast<int>(msg->wParam), &code))
        return CWnd::PreTranslateMessage(msg);
    if (m_pScrollBar)
        ScrollTo(code, m_pScrollBar->GetScrollPos());
    // Scroll keys are consumed even when the list has no scroll bar.
    return TRUE;
}

void CQuickList::HandleClick(POINT point, int type)
{
    if (m_nSelectMode == 0)
        return;
    std::lock_guard hold(m_Items.Lock());
    const RECT area = RowArea();
    const auto& items = m_Items.Items();
    const int hit = HitTestRows(items, m_nTopIndex, area, area, m_bBottomUp, point);
    // A right click reports the row under the pointer and leaves the selection alone.
    if (type == 1) {
        if (hit >= 0)
            OnItemClick(items[hit]->m_pData, 1);
        return;
    }
    int previous = -1;
    // In single selection the old row is cleared before the hit is looked at, so a click on the
    // empty area deselects it.
    if (m_nSelectMode == 1) {
        LayoutRows(items, m_nTopIndex, area, area, m_bBottomUp, [&](int index, const RECT&) {
            if (items[index]->m_bSelected) {
                previous = index;
                items[index]->m_bSelected = FALSE;
                items[index]->m_bDirty = 1;
                return false;
            }
            return true;
        });
    }
    if (hit >= 0) {
        CListItem* row = items[hit];
        // Mode 1 selects the row, other modes toggle it. OnItemClick runs after this, still under
        // the row lock, and sees the new state. If row 3 was selected and is clicked again,
        // previous is 3: the row is selected for the call and deselected right after it.
        row->m_bSelected = m_nSelectMode == 1 ? TRUE : !row->m_bSelected;
        OnItemClick(row->m_pData, type);
        // Clicking the selected row of a single-selection list deselects it.
        if (hit == previous)
            row->m_bSelected = FALSE;
        row->m_bDirty = 1;
    }
    // The user's click shows at once; the rows changed by other threads wait for the tick.
    if (m_Bitmap.IsCreated())
        PaintRows(true);
    else
        m_gate.MarkPending();
}

// --- the derived list's defaults ---

int CQuickList::CompareForResort(void*, void*) { return 0; }
// With this default PaintRows never sorts again. A list that overrides it needs its own
// CompareForResort too, as the default one calls all rows equal.
BOOL CQuickList::IsResortNeeded() { return FALSE; }
// PaintRows ignores the result.
BOOL CQuickList::RefreshAfterScroll(int, int, int) { return TRUE; }
