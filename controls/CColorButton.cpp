/*
 * Paints an owner-drawn push button from the state flags that arrive with each draw request.
 * DrawItem fills the face, lets DrawFrame build the border out of one-pixel rings, then writes the
 * caption and the focus rectangle. The setters only store colours or a font and invalidate, so a
 * change shows at the next DrawItem.
 */
#include "controls/CColorButton.h"

#include "platform/ui/CDC.h"
#include "platform/ui/SysColors.h"

namespace Corvantis {

namespace {
void Line(CDC* dc, COLORREF color, int x1, int y1, int x2, int y2)
{
    CPen pen(PS_SOLID, 1, color);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
    // The old pen goes back before the local one is destroyed, so the DC is not left holding a
    // dead pen.
    dc->SelectObject(old);
}

// LineTo stops short of its end point and a RECT excludes its right and bottom, hence the -1 on
// the far edges. For 0,0,10,5 the top line covers x 0 to 9, the bottom line lies at y 4 and the
// right line at x 9.
void Edges(CDC* dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight)
{
    Line(dc, topLeft, r.left, r.top, r.right, r.top);
    Line(dc, topLeft, r.left, r.top, r.left, r.bottom);
    Line(dc, bottomRight, r.left, r.bottom - 1, r.right, r.bottom - 1);
    Line(dc, bottomRight, r.right - 1, r.top, r.right - 1, r.bottom);
}
}  // namespace

CColorButton::CColorButton() : m_crText(GetSysColor(COLOR_BTNSHADOW)), m_crFace(GetSysColor(COLOR_BTNFACE)) {}

void CColorButton::SetColors(COLORREF face, COLORREF text)
{
    m_crFace = face;
    m_crText = text;
    if (IsWindow())
        Invalidate();
}

void CColorButton::SetButtonFont(int nPointSize, const std::string& face, BOOL bBold)
{
    LOGFONT lf{};
    // A point is 1/72 inch, so 12 points at 96 dpi would give 16 pixels.
    lf.lfHeight = MulDiv(nPointSize, kLogicalDpi, 72);
    lf.lfWeight = bBold ? FW_BOLD : FW_NORMAL;
    lf.SetFaceName(face);
    m_Font.DeleteObject();
    m_Font.CreateFontIndirect(&lf);
    Invalidate(FALSE);
}

void CColorButton::DrawFrame(CDC* dc, RECT r, int style)
{
    if (style & 4) {
        Edges(dc, r, 0, 0);
        // r is a copy, so shrinking it moves the next ring inwards without touching the caller's
        // rectangle.
        r.DeflateRect(1, 1);
    }
    if (style & 2) {
        Edges(dc, r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
        r.DeflateRect(1, 1);
        Edges(dc, r, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_BTNSHADOW));
    }
    if (style & 1) {
        Edges(dc, r, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DDKSHADOW));
        r.DeflateRect(1, 1);
        Edges(dc, r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
    }
}

void CColorButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    CDC* dc = item->dc;
    if (!dc)
        return;
    const RECT r = item->rcItem;
    const bool pressed = (item->itemState & ODS_SELECTED) != 0;
    const bool focus = (item->itemState & ODS_FOCUS) != 0;
    const bool disabled = (item->itemState & ODS_DISABLED) != 0;
    dc->FillSolidRect(&r, m_crFace);
    const bool isDefault = (GetStyle() & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    // Pressed wins over focus and default. Style 6 is 4 + 2, the black outline with the raised
    // bevel inside it.
    DrawFrame(dc, r, pressed ? 1 : (focus || isDefault) ? 6 : 2);

    const std::string caption = GetWindowText();
    // Until SetButtonFont has created a font, the caption uses the one already in the DC, and
    // oldFont stays null so nothing is put back.
    CFont* oldFont = m_Font.IsCreated() ? dc->SelectObject(&m_Font) : nullptr;
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldText = dc->GetTextColor();
    const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    RECT shifted = r;
    // The resting caption sits one pixel up and left, so drawing it at r when pressed moves it
    // down and right. When disabled, a white copy at r shows behind the grey shifted one and gives
    // the embossed look.
    shifted.OffsetRect(-1, -1);
    if (disabled) {
        RECT text = r;
        dc->SetTextColor(0xffffff);
        dc->DrawText(caption, &text, format);
        dc->SetTextColor(0x808080);
        dc->DrawText(caption, &shifted, format);
    } else if (pressed) {
        RECT text = r;
        dc->SetTextColor(m_crText);
        dc->DrawText(caption, &text, format);
    } else {
        dc->SetTextColor(m_crText);
        dc->DrawText(caption, &shifted, format);
    }
    dc->SetTextColor(oldText);
    dc->SetBkMode(oldMode);
    if (oldFont)
        dc->SelectObject(oldFont);
    if (focus) {
        RECT f = r;
        // Style 6 uses the three outer pixels, so an inset of 4 leaves one clear pixel before the
        // focus rectangle.
        f.DeflateRect(4, 4);
        CBrush grey(GetSysColor(COLOR_BTNSHADOW));
        dc->FrameRect(&f, &grey);
    }
}

}  // namespace Corvantis
