/*
 * Does the window work that owner-drawn lists have in common, without keeping state of its own:
 * the caller holds the bar, the font and the scroll position and passes them in. A bar is created
 * disabled, placed again for each new list size, and gets its range through the state posted to
 * the list. Deselecting is the one operation here that takes the rows' lock.
 */
#include "controls/ListCommon.h"

#include "controls/COwnerDrawnList.h"
#include "controls/model/CListRows.h"
#include "controls/model/ListLayout.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/CClientDC.h"
#include "platform/ui/CFont.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CScrollBar.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SysColors.h"

#include <mutex>

bool ListScrollCodeForKey(int virtualKey, UINT* code)
{
    switch (virtualKey) {
    case VK_PRIOR: *code = SB_PAGEUP; return true;
    case VK_NEXT: *code = SB_PAGEDOWN; return true;
    case VK_HOME: *code = SB_TOP; return true;
    case VK_END: *code = SB_BOTTOM; return true;
    case VK_UP: *code = SB_LINEUP; return true;
    case VK_DOWN: *code = SB_LINEDOWN; return true;
    default: return false;
    }
}

void TrackListContextMenu(CWnd* list, UINT menuId, POINT point)
{
    if (menuId == 0)
        return;
    CMenu menu;
    if (!menu.LoadMenu(menuId))
        return;
    // The popup belongs to the loaded menu, so menu has to outlive the tracking call below.
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    if (point.x == -1 && point.y == -1) {
        RECT r;
        list->GetWindowRect(&r);
        point = r.TopLeft();
    }
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, list);
}

CScrollBar* CreateListScrollBar(CWnd* list, UINT id)
{
    RECT client;
    list->GetClientRect(&client);
    const int width = GetSystemMetrics(SM_CXVSCROLL);
    auto* bar = new CScrollBar;
    bar->Create("", WS_CHILD | WS_VISIBLE | SBS_VERT, RECT{client.right - width, 0, client.right, client.bottom}, list,
                id);
    bar->EnableWindow(FALSE);
    return bar;
}

int PlaceListScrollBar(CScrollBar* bar, int cx, int cy)
{
    RECT r;
    bar->GetWindowRect(&r);
    // A bar put away (sized to nothing: the list scrolls with another list's bar) stays away.
    if (r.Width() <= 0)
        return 0;
    bar->MoveWindow(cx - r.Width(), 0, r.Width(), cy);
    // Only the width is taken from the window rectangle, so its screen coordinates need no
    // conversion.
    return r.Width();
}

void PostListScrollState(COwnerDrawnList* list, const ListScrollState& state, int& visibleRows, int& topIndex)
{
    visibleRows = state.visibleRows;
    list->PostScrollState(state.overflow, state.maximum);
    if (!state.overflow)
        topIndex = 0;
}

bool UnselectRows(CListRows& rows, BOOL all, int index, COLORREF background)
{
    // The lock is held from the count to the last change, so the index just checked stays valid
    // while the rows are touched.
    std::lock_guard hold(rows.Lock());
    const int count = rows.Count();
    if (count == 0 || (!all && (index < 0 || index >= count)))
        return false;
    for (int i = 0; i < count; ++i) {
        if (!all && i != index)
            continue;
        CListItem* item = rows.At(i);
        item->m_bSelected = FALSE;
        item->m_crBack = background;
    }
    // True means the row exists, even if it was not selected before.
    return true;
}

LOGFONT ListFontOfHeight(const LOGFONT& font, int height)
{
    // Fields not copied below stay zero, so the font's width is left for the system to match to
    // the height.
    LOGFONT lf{};
    lf.SetFaceName(font.FaceName());
    lf.lfWeight = font.lfWeight;
    lf.lfItalic = font.lfItalic;
    lf.lfUnderline = font.lfUnderline;
    lf.lfStrikeOut = font.lfStrikeOut;
    lf.lfHeight = height;
    lf.lfQuality = PROOF_QUALITY;
    return lf;
}

int FitListFontHeight(CWnd* list, CFont& font, LOGFONT shape, int start, int width, const std::string& sample)
{
    CClientDC dc(list);
    for (int h = start; h >= 6; --h) {
        shape.lfHeight = h;
        font.DeleteObject();
        font.CreateFontIndirect(&shape);
        CFont* old = dc.SelectObject(&font);
        const SIZE size = dc.GetTextExtent(sample);
        // The font must leave the device context before the next round deletes it.
        dc.SelectObject(old);
        // The sample has to be strictly narrower: one of exactly 'width' pixels tries the next
        // smaller height. A start below 6 skips the loop, leaves the font untouched and returns 5.
        if (size.cx < width)
            return h;
    }
    return 5;
}
