/*
 * Runs a popup of link colours for a CLinkBtn, from construction to its own deletion. The
 * constructor creates, lays out and focuses the window; mouse and keys then move m_nHot through
 * MoveSelection, which tells the owner the new colour at once, while m_nChosen stays on the cell
 * the popup opened with. A choice, a cancel or a switch to another application ends in
 * FinishSelection, which reports the result once and destroys the window. PostNcDestroy then
 * deletes the object, so it must be made with new and not be touched after finishing.
 */
#include "controls/CLinkColor.h"

#include "controls/CLinkBtn.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/CDC.h"
#include "platform/ui/SysColors.h"

#include <algorithm>

namespace {
RECT Shrunk(RECT r, int by)
{
    r.DeflateRect(by, by);
    return r;
}
}  // namespace

CLinkColor::CLinkColor(POINT p, COLORREF colour, CLinkBtn* owner, const std::string& noLinkText,
                       const std::string& allText)
{
    // CreatePopup measures the two texts with the font and margin set here, so defaults and texts
    // must come before it.
    InitDefaults();
    m_crInitial = m_crCurrent = colour;
    m_strNoLinkText = noLinkText;
    m_strAllText = allText;
    m_bCreated = CreatePopup(p, colour, owner);
}

CLinkColor::~CLinkColor()
{
    if (m_pOwner && m_pOwner->m_pPopup == this)
        m_pOwner->m_pPopup = nullptr;
}

void CLinkColor::InitDefaults()
{
    m_nNumColours = kLinkColourCount;
    m_nNumColumns = 0;
    m_nNumRows = 0;
    m_nMargin = GetSystemMetrics(SM_CXEDGE);
    m_nBoxSize = 18;
    // The box must leave 5 pixels inside margin and frame: margin 2 leaves 12 of 18, while margin
    // 6 leaves only 4 and the box grows to 19.
    if (m_nBoxSize - 2 * m_nMargin - 2 < 5)
        m_nBoxSize = 2 * m_nMargin + 7;
    m_nHot = m_nChosen = NO_CELL;
    LOGFONT lf{};
    lf.lfHeight = -11;
    lf.lfWeight = FW_NORMAL;
    lf.SetFaceName("MS Sans Serif");
    m_Font.CreateFontIndirect(&lf);
}

bool CLinkColor::CreatePopup(POINT p, COLORREF colour, CLinkBtn* owner)
{
    m_pOwner = owner;
    m_crInitial = m_crCurrent = colour;
    // The 100 by 100 size is provisional; LayoutPopup sets the real one, and the tips need the
    // cell rectangles it prepares.
    if (!CreateEx(0, "", WS_POPUP | WS_VISIBLE, RECT{p.x, p.y, p.x + 100, p.y + 100}, nullptr, 0))
        return false;
    LayoutPopup();
    AddCellTips();
    m_nChosen = LinkChosenCell(m_crInitial);
    SetFocus();
    SetCapture();
    return true;
}

void CLinkColor::LayoutPopup()
{
    const int m = m_nMargin, B = m_nBoxSize;
    CClientDC dc(this);
    CFont* old = dc.SelectObject(&m_Font);
    const SIZE a = dc.GetTextExtent(m_strNoLinkText);
    const SIZE b = dc.GetTextExtent(m_strAllText);
    dc.SelectObject(old);
    // The boxes draw their text inside a one-pixel frame: room for it too, so the text shows whole.
    const int tx = std::max(a.cx, b.cx) + 2 * m + 2;
    const int ty = std::max(a.cy, b.cy) + 4 * m + 2;

    m_nNumColumns = 1;
    m_nNumRows = 10;
    RECT w;
    GetWindowRect(&w);
    w.right = w.left + B + 2 * m;
    w.bottom = w.top + 10 * B + 2 * m;
    if (tx > w.Width())
        w.right = w.left + tx;
    const int bw = w.Width() - 2 * m;
    // With margin 2, box 18 and text 13 high, ty is 23: the no-link box spans 2 to 27, the ten
    // rows 29 to 209, the link-to-all box 209 to 236, and the window ends up 240 high.
    m_rcNoLinkBox = RECT{m, m, m + bw, ty + 2 * m};
    w.bottom += m_rcNoLinkBox.Height() + 2 * m;
    const int h = w.Height();
    m_rcAllBox = RECT{m, h - 4, m + bw, h + ty};
    w.bottom += m_rcAllBox.Height() + 2 * m - 4;

    // Kept on the screen; near the bottom it opens above its button.
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    // The right edge is corrected before the left, so a popup wider than the screen still shows
    // its left side.
    if (w.right > screenW)
        w.OffsetRect(screenW - w.right, 0);
    if (w.left < 0)
        w.OffsetRect(-w.left, 0);
    if (w.bottom > screenH) {
        RECT button{};
        if (m_pOwner)
            m_pOwner->GetWindowRect(&button);
        // Take a button at 700 to 721 on a screen 768 high: a popup of 240 would span 721 to 961,
        // so it moves up by 240 + 21 and ends at 700, the button's top.
        w.OffsetRect(0, -(w.Height() + button.Height()));
    }
    m_rcWindow = w;
    MoveWindow(w, TRUE);
}

void CLinkColor::AddCellTips()
{
    if (!m_ToolTip.Create(this))
        return;
    for (int i = 0; i < m_nNumColours; ++i) {
        const RECT r = CellRect(i);
        m_ToolTip.AddTool(this, LinkCellName(i), &r, 1);
    }
}

RECT CLinkColor::CellRect(int cell) const
{
    if (cell == LINK_ALL_CELL)
        return m_rcAllBox;
    if (cell == NO_LINK_CELL)
        return m_rcNoLinkBox;
    if (cell < 0 || cell >= m_nNumColours)
        return RECT{};
    const int m = m_nMargin, B = m_nBoxSize;
    const int row = LinkCellRow(cell, m_nNumColumns), column = LinkCellColumn(cell, m_nNumColumns);
    const int left = column * B + m;
    const int top = row * B + m + m_rcNoLinkBox.Height() + m;
    return RECT{left, top, left + 5 * B, top + B};
}

void CLinkColor::OnMouseMove(UINT flags, POINT point)
{
    const POINT p{point.x - m_nMargin, point.y - m_nMargin};
    int cell;
    if (m_rcAllBox.PtInRect(p)) {
        cell = LINK_ALL_CELL;
    } else if (m_rcNoLinkBox.PtInRect(p)) {
        cell = NO_LINK_CELL;
    } else {
        // With margin 2, a no-link box 25 high and box size 18, point y 90 gives 90 - 2 - 25 = 63,
        // and 63 / 18 is row 3.
        const int y = p.y - m_rcNoLinkBox.Height();
        cell = LinkCellIndex(y / m_nBoxSize, p.x / (5 * m_nBoxSize), m_nNumColumns);
        if (cell < 0 || cell >= m_nNumColours) {
            // Off the cells, the last hot cell and its colour stay in force.
            CWnd::OnMouseMove(flags, point);
            return;
        }
    }
    // The owner gets a message per cell entered, not per mouse move.
    if (cell != m_nHot)
        MoveSelection(cell);
    CWnd::OnMouseMove(flags, point);
}

void CLinkColor::OnLButtonUp(UINT flags, POINT point)
{
    // The cell under the release is the one chosen, even where no move came before the click.
    OnMouseMove(flags, point);
    if (m_bFinished)
        return;
    CWnd::OnLButtonUp(flags, point);
    POINT screen = point;
    ClientToScreen(&screen);
    RECT w;
    GetWindowRect(&w);
    // The capture brings in releases from outside too; those cancel, while one on the popup's
    // border accepts the current colour.
    FinishSelection(w.PtInRect(screen) ? LCN_ACCEPT : LCN_CANCEL);
}

void CLinkColor::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    switch (static_cast<int>(key)) {
    case VK_DOWN:
    case VK_RIGHT:
        MoveSelection(LinkCellStep(m_nHot, true));
        break;
    case VK_UP:
    case VK_LEFT:
        MoveSelection(LinkCellStep(m_nHot, false));
        break;
    case VK_RETURN:
    case VK_SPACE:
        FinishSelection(LCN_ACCEPT);
        // FinishSelection may have deleted this object, so the base class must not be called.
        return;
    case VK_ESCAPE:
        m_crCurrent = m_crInitial;
        FinishSelection(LCN_CANCEL);
        return;
    default:
        break;
    }
    CWnd::OnKeyDown(key, repeat, flags);
}

void CLinkColor::MoveSelection(int cell)
{
    if (m_nHot != NO_CELL) {
        const RECT old = CellRect(m_nHot);
        m_nHot = NO_CELL;
        InvalidateRect(&old, FALSE);
    }
    m_nHot = cell;
    const RECT now = CellRect(cell);
    InvalidateRect(&now, FALSE);
    m_crCurrent = LinkColourOfCell(cell);
    // Sent, not posted: the button has recoloured itself and told its parent before this call
    // returns.
    if (m_pOwner)
        m_pOwner->SendMessage(LCN_SELCHANGE, m_crCurrent, 0);
}

void CLinkColor::FinishSelection(UINT message)
{
    if (m_bFinished)
        return;
    // Set before the calls below, which can lead back here through focus, activation or the owner;
    // only the first ending is reported.
    m_bFinished = true;
    ReleaseCapture();
    if (message == LCN_CANCEL)
        m_crCurrent = m_crInitial;
    if (m_pOwner)
        m_pOwner->SendMessage(message, m_crCurrent, 0);
    DestroyWindow();
}

BOOL CLinkColor::PreTranslateMessage(MSG* msg)
{
    // OnKillFocus gives the capture up; taking it back as messages arrive keeps clicks outside the
    // popup coming here.
    if (GetCapture() != this)
        SetCapture();
    return CWnd::PreTranslateMessage(msg);
}

const CMessageMap* CLinkColor::GetMessageMap() const
{
    static const CMessageMap map = CMessageMap(CWnd::GetMessageMap()).On(WM_ACTIVATEAPP, &CLinkColor::OnActivateApp);
    return &map;
}

LRESULT CLinkColor::OnActivateApp(WPARAM wParam, LPARAM)
{
    if (!wParam)
        FinishSelection(LCN_CANCEL);
    return 0;
}

void CLinkColor::OnKillFocus(CWnd* newWnd)
{
    CWnd::OnKillFocus(newWnd);
    ReleaseCapture();
}

void CLinkColor::PostNcDestroy()
{
    delete this;
}

void CLinkColor::OnPaint()
{
    CPaintDC dc(this);
    PaintCell(&dc, NO_LINK_CELL);
    for (int i = 0; i < m_nNumColours; ++i)
        PaintCell(&dc, i);
    PaintCell(&dc, LINK_ALL_CELL);
    RECT client;
    GetClientRect(&client);
    dc.Draw3dRect(&client, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
}

void CLinkColor::PaintCell(CDC* dc, int cell)
{
    const int m = m_nMargin;
    const bool hot = cell == m_nHot;
    const bool chosen = cell == m_nChosen;
    RECT r = CellRect(cell);
    if (cell == NO_LINK_CELL || cell == LINK_ALL_CELL) {
        dc->FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
        const RECT inner = Shrunk(r, 1);
        dc->FillSolidRect(&inner, GetSysColor(chosen && !hot ? COLOR_3DLIGHT : COLOR_BTNFACE));
        RECT swatch = inner;
        swatch.top += 3 * m;
        swatch.bottom -= 3 * m;
        swatch.left += 2 * m;
        // A box of width 116 with margin 2 has its inner part at 3 to 117 and the swatch at 7 to
        // 39; a box too narrow gets no swatch.
        swatch.right -= 39 * m;
        if (swatch.right > swatch.left)
            dc->FillSolidRect(&swatch, cell == NO_LINK_CELL ? 0xFFFFFF : 0x808080);
        // The hot cell looks raised and the chosen one sunken; a cell that is both shows as hot.
        if (hot)
            dc->Draw3dRect(&inner, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
        else if (chosen)
            dc->Draw3dRect(&inner, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        CFont* old = dc->SelectObject(&m_Font);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(GetSysColor(COLOR_BTNTEXT));
        RECT text = inner;
        dc->DrawText(cell == NO_LINK_CELL ? m_strNoLinkText : m_strAllText, &text,
                     DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        dc->SelectObject(old);
        return;
    }
    dc->FillSolidRect(&r, GetSysColor(chosen && !hot ? COLOR_3DHILIGHT : COLOR_BTNFACE));
    if (hot)
        dc->Draw3dRect(&r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    else if (chosen)
        dc->Draw3dRect(&r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    const RECT swatch = Shrunk(r, m + 1);
    CBrush brush(LinkColourOfCell(cell));
    CPen pen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    CBrush* oldBrush = dc->SelectObject(&brush);
    CPen* oldPen = dc->SelectObject(&pen);
    dc->Rectangle(&swatch);
    // The old tools go back before the local brush and pen are destroyed.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}
