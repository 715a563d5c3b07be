#include "windows/level2/CLevel2Box.h"

#include "platform/ui/SysColors.h"
#include "windows/level2/CLevel2Dlg.h"
#include "windows/level2/CLevel2List.h"

#include <algorithm>
#include <cstdlib>

CLevel2Box::CLevel2Box(CLevel2Dlg* owner, int overBid) : CDialog(168, owner), m_pLevel2Dlg(owner), m_bOverBid(overBid) {}

CLevel2Box::~CLevel2Box() = default;

int CLevel2Box::BoxTop(const RECT& owner, int height, int position, bool caption, int captionHeight)
{
    int y;
    if (position == 1)
        y = owner.top + (caption ? captionHeight + 2 : 0);
    else if (position == 2)
        y = owner.top - 3 * captionHeight + 7;
    else
        y = owner.bottom - height;
    return y < 0 ? 0 : y;
}

int CLevel2Box::LineHeight(bool fixedFont, int fontHeight)
{
    const int h = std::abs(fontHeight);
    return fixedFont && h <= 21 ? h : 21;
}

BOOL CLevel2Box::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_DescBox.Init(1001, this);
    m_PriceBox.Init(1002, this);
    m_SharesBox.Init(1003, this);
    ApplyFonts();
    PositionBox();
    LayoutLines();
    return TRUE;
}

void CLevel2Box::ApplyFonts()
{
    if (!m_pLevel2Dlg)
        return;
    const LOGFONT& lf = m_pLevel2Dlg->GetListFont();
    const int height = LineHeight(m_pLevel2Dlg->UsesFixedFont(), lf.lfHeight);
    // Taken up for every order: the lines keep the fonts they have while the owner's font stays.
    if (m_bFontsApplied && m_AppliedFont == lf && m_nAppliedHeight == height)
        return;
    for (CTextBox* box : {&m_DescBox, &m_PriceBox, &m_SharesBox})
        box->SetBoxFont(lf.lfFaceName, height, 1, lf.lfWeight, 0, 0, 0);
    m_bFontsApplied = true;
    m_AppliedFont = lf;
    m_nAppliedHeight = height;
}

void CLevel2Box::PositionBox()
{
    if (!m_pLevel2Dlg || !IsWindow() || !m_pLevel2Dlg->IsWindow())
        return;
    RECT owner{};
    m_pLevel2Dlg->GetWindowRect(&owner);
    RECT mine{};
    GetWindowRect(&mine);
    int h = mine.bottom - mine.top;
    // Tall enough for its three lines as they are laid out (from 2 pixels down, each as high as the first
    // line's box) and a pixel below them: the template's height, in the faces here, cut the shares line.
    if (m_DescBox.IsWindow()) {
        RECT first{}, client{};
        m_DescBox.GetWindowRect(&first);
        GetClientRect(&client);
        const int frame = h - (client.bottom - client.top);
        h = std::max(h, frame + 2 + 3 * static_cast<int>(first.bottom - first.top) + 1);
    }
    const int y = BoxTop(owner, h, m_pLevel2Dlg->m_nOrderBoxPos, m_pLevel2Dlg->IsCaptionShown(),
                         GetSystemMetrics(SM_CYCAPTION));
    SetWindowPos(nullptr, owner.left, y, owner.right - owner.left, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CLevel2Box::Reuse(int overBid)
{
    m_bOverBid = overBid;
    m_bPriceLocked = 1;
    // The owner may have moved, been resized or changed its font while the box was hidden.
    ApplyFonts();
    PositionBox();
    LayoutLines();
}

void CLevel2Box::LayoutLines()
{
    if (!m_pLevel2Dlg || !m_DescBox.IsWindow())
        return;
    CLevel2List* list = m_bOverBid ? m_pLevel2Dlg->GetBidList() : m_pLevel2Dlg->GetAskList();
    if (!list || !list->IsWindow())
        return;
    RECT first{};
    m_DescBox.GetWindowRect(&first);
    const int h1 = first.bottom - first.top;
    RECT r{};
    list->GetWindowRect(&r);
    ScreenToClient(&r);
    const int width = r.right - r.left;
    int top = 2;
    for (CTextBox* box : {&m_DescBox, &m_PriceBox, &m_SharesBox}) {
        // A line already in place is left alone: moving it to where it is would only repaint it.
        RECT now{};
        box->GetWindowRect(&now);
        ScreenToClient(&now);
        if (now != RECT{r.left + 2, top, r.left + 2 + width, top + h1})
            box->MoveWindow(r.left + 2, top, width, h1, TRUE);
        top += h1;
    }
}

void CLevel2Box::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    if (m_DescBox.IsWindow()) {
        PositionBox();
        LayoutLines();
        ApplyFonts();
        for (CTextBox* box : {&m_DescBox, &m_PriceBox, &m_SharesBox})
            box->Redraw();
    }
    if (m_pLevel2Dlg && m_pLevel2Dlg->IsWindow())
        m_pLevel2Dlg->SetFocus();
}

void CLevel2Box::OnMove(int x, int y)
{
    CDialog::OnMove(x, y);
    if (m_pLevel2Dlg && m_pLevel2Dlg->IsWindow())
        m_pLevel2Dlg->SetFocus();
}

void CLevel2Box::Close()
{
    if (IsWindow())
        DestroyWindow();
    else
        PostNcDestroy();
}

void CLevel2Box::PostNcDestroy()
{
    if (m_pLevel2Dlg)
        m_pLevel2Dlg->OnOrderBoxGone(this);
    delete this;
}
