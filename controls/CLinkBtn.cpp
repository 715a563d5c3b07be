/*
 * Shows the current link colour on an owner-drawn button and opens a CLinkColor popup below it on
 * a click. The popup sends its messages to the button, whose handlers apply the colour through
 * SetColor and pass the news to the parent through Notify. SetColor keeps colour, picture and link
 * index in step, and m_nLastToldIndex remembers what the owner was last told, so that a cancel can
 * be corrected.
 */
#include "controls/CLinkBtn.h"

#include "controls/CLinkColor.h"
#include "platform/ui/CDC.h"
#include "platform/ui/SysColors.h"

#include <algorithm>

CLinkBtn::CLinkBtn()
{
    m_Bitmap.LoadBitmap(m_nBitmapId);
}

CLinkBtn::~CLinkBtn()
{
    if (CLinkColor* popup = m_pPopup) {
        // Cleared first, so CLinkColor's destructor finds no match and does not write to this
        // button.
        m_pPopup = nullptr;
        popup->DestroyWindow();  // nothing more is told: the button is going away
    }
}

void CLinkBtn::SetLinkIndex(int index)
{
    COLORREF colour = m_crLink;
    // An index outside 0 to 11 keeps the present colour.
    if (index >= 0 && index <= 11)
        colour = LinkColourOfIndex(index);
    SetColor(colour);
}

void CLinkBtn::SetColor(COLORREF colour)
{
    m_crLink = colour;
    m_nBitmapId = LinkBitmapOfColour(colour);
    m_Bitmap.DeleteObject();
    m_Bitmap.LoadBitmap(m_nBitmapId);
    UpdateLinkIndex();
    if (IsWindow())
        Invalidate(TRUE);
}

void CLinkBtn::UpdateLinkIndex()
{
    m_nLinkIndex = LinkIndexOfColour(m_crLink);
}

void CLinkBtn::PreSubclassWindow()
{
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    AdjustSize();
}

int CLinkBtn::OnCreate()
{
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    AdjustSize();
    return 0;
}

void CLinkBtn::AdjustSize()
{
    const POINT edge{GetSystemMetrics(SM_CXEDGE), GetSystemMetrics(SM_CYEDGE)};
    const POINT arrow{std::max(5 * edge.x, GetSystemMetrics(SM_CXHTHUMB)),
                      std::max(5 * edge.y, GetSystemMetrics(SM_CYVTHUMB))};
    const int side = std::max(arrow.x, arrow.y);
    RECT r;
    GetWindowRect(&r);
    if (CWnd* parent = GetParent())
        parent->ScreenToClient(&r);
    // With edges of 2 and thumbs of 17, side is 17: the width is at least 4 + 34 = 38 and the
    // height is 21. A wider button keeps its width, while the height is always replaced.
    const int width = std::max(static_cast<int>(r.Width()), 2 * edge.x + 2 * side);
    MoveWindow(r.left, r.top, width, side + 2 * edge.y, TRUE);
}

void CLinkBtn::DrawItem(LPDRAWITEMSTRUCT item)
{
    CDC* dc = item->dc;
    if (!dc)
        return;
    const RECT r = item->rcItem;
    dc->FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
    if (m_Bitmap.IsCreated()) {
        const SIZE size = m_Bitmap.GetSize();
        dc->DrawBitmap((r.Width() - size.cx) / 2, (r.Height() - size.cy) / 2, &m_Bitmap);
        return;
    }
    // Without the picture resources: the group's bar above a chain, or LINK above a broken one.
    const int cx = r.Width() / 2;
    if (m_nLinkIndex == 0) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(0, 0, 255));
        // Small enough for the word to fit the narrow button whole.
        LOGFONT lf{};
        lf.lfHeight = -9;
        lf.SetFaceName("Arial");
        CFont small;
        small.CreateFontIndirect(&lf);
        CFont* oldFont = dc->SelectObject(&small);
        RECT text{r.left, r.top, r.right, r.top + r.Height() / 2};
        dc->DrawText("LINK", &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        dc->SelectObject(oldFont);
    } else {
        const COLORREF bar = m_nLinkIndex == 11 ? RGB(64, 64, 64) : m_crLink;
        dc->FillSolidRect(r.left + 2, r.top + 2, r.Width() - 4, r.Height() / 3, bar);
    }
    CBrush chain(RGB(255, 255, 0));
    const int y = r.top + r.Height() / 2 + 1;
    // With cx at 20, the unlinked halves span 14 to 19 and 21 to 26, leaving a gap; the linked
    // ones span 14 to 21 and 19 to 26 and overlap.
    const RECT left{cx - 6, y, cx + (m_nLinkIndex == 0 ? -1 : 1), y + 5};
    const RECT right{cx + (m_nLinkIndex == 0 ? 1 : -1), y + 2, cx + 6, y + 7};
    dc->FrameRect(&left, &chain);
    dc->FrameRect(&right, &chain);
}

LRESULT CLinkBtn::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == BM_CLICK)
        return OnClicked();
    return CButton::WindowProc(message, wParam, lParam);
}

void CLinkBtn::OnLButtonDown(UINT, POINT)
{
    // The button takes its clicks itself: the owner hears the link messages, not a click.
    m_bPressed = true;
    SetFocus();
}

void CLinkBtn::OnLButtonUp(UINT, POINT point)
{
    // A click counts only when the press began here and the release falls inside the client area;
    // the flag is cleared before the popup opens.
    const bool pressed = m_bPressed;
    m_bPressed = false;
    RECT client;
    GetClientRect(&client);
    if (pressed && client.PtInRect(point))
        OnClicked();
}

BOOL CLinkBtn::OnClicked()
{
    RECT r;
    GetWindowRect(&r);
    auto* popup = new CLinkColor(POINT{r.left, r.bottom}, m_crLink, this, "       No Symbol Link  ", "Link To All  ");
    // A popup with a window deletes itself in PostNcDestroy, so the button keeps only a borrowed
    // pointer; one without a window is deleted here.
    if (popup->IsCreated()) {
        m_pPopup = popup;
        m_nLastToldIndex = m_nLinkIndex;
    } else {
        delete popup;
    }
    Notify(LCN_OPEN, m_crLink);
    return TRUE;
}

const CMessageMap* CLinkBtn::GetMessageMap() const
{
    static const CMessageMap map = CMessageMap(CButton::GetMessageMap())
                                       .On(LCN_SELCHANGE, &CLinkBtn::OnLinkSelChange)
                                       .On(LCN_ACCEPT, &CLinkBtn::OnLinkAccepted)
                                       .On(LCN_CANCEL, &CLinkBtn::OnLinkCancelled);
    return &map;
}

void CLinkBtn::Notify(UINT message, WPARAM wParam)
{
    if (CWnd* parent = GetParent())
        parent->SendMessage(message, wParam, static_cast<LPARAM>(GetDlgCtrlID()));
}

LRESULT CLinkBtn::OnLinkSelChange(WPARAM wParam, LPARAM)
{
    // The colour comes in as wParam and goes out as an index, which SetColor has just updated.
    SetColor(static_cast<COLORREF>(wParam));
    m_nLastToldIndex = m_nLinkIndex;
    Notify(LCN_SELCHANGE, static_cast<WPARAM>(m_nLinkIndex));
    return TRUE;
}

LRESULT CLinkBtn::OnLinkAccepted(WPARAM wParam, LPARAM)
{
    // No LCN_SELCHANGE is needed here: the popup sent one for each new hot cell, and the last of
    // those is what is accepted.
    SetColor(static_cast<COLORREF>(wParam));
    Notify(LCN_CLOSE, wParam);
    Notify(LCN_ACCEPT, wParam);
    return TRUE;
}

LRESULT CLinkBtn::OnLinkCancelled(WPARAM wParam, LPARAM)
{
    SetColor(static_cast<COLORREF>(wParam));
    // Owners act on LCN_SELCHANGE alone: after a cancel they are put back on the group the popup
    // opened with, so the window and its button agree again.
    if (m_nLastToldIndex != m_nLinkIndex) {
        // Opened on index 3 and last moved to 5: 5 was told, the cancel brings back 3, so 3 is
        // told now.
        m_nLastToldIndex = m_nLinkIndex;
        Notify(LCN_SELCHANGE, static_cast<WPARAM>(m_nLinkIndex));
    }
    Notify(LCN_CLOSE, wParam);
    Notify(LCN_CANCEL, wParam);
    return TRUE;
}
