/*
 * Gives edits and labels their own text and back colours: a setter stores the colour and
 * invalidates the control, and the next colour request reads it through CtlColor. The back colour
 * is held twice, in m_crBack for the background of the letters and in m_Brush for the rest of the
 * area, so the two must change together.
 */
#include "controls/ColorControls.h"

#include "platform/ui/CDC.h"
#include "platform/ui/SysColors.h"

CBrush* ReflectCtlColor(CDC* dc, CWnd* control)
{
    // The cast looks at the object's run-time type, so a null or ordinary control falls through to
    // null.
    if (auto* own = dynamic_cast<IReflectedCtlColor*>(control))
        return own->CtlColor(dc);
    return nullptr;
}

CColorEdit::CColorEdit() : m_crBack(GetSysColor(COLOR_BTNFACE))
{
    m_Brush.CreateSolidBrush(m_crBack);
}

void CColorEdit::SetBkColor(COLORREF color)
{
    m_crBack = color;
    m_Brush.CreateSolidBrush(color);
    Invalidate(TRUE);
}

void CColorEdit::SetTextColor(COLORREF color)
{
    m_crText = color;
    Invalidate(TRUE);
}

CBrush* CColorEdit::CtlColor(CDC* dc)
{
    dc->SetBkColor(m_crBack);
    dc->SetTextColor(m_crText);
    // The brush is a member, so the caller only borrows it.
    return &m_Brush;
}

CColorStatic::CColorStatic() : m_crBack(GetSysColor(COLOR_BTNFACE))
{
    m_Brush.CreateSolidBrush(m_crBack);
}

void CColorStatic::SetBkColor(COLORREF color)
{
    m_crBack = color;
    m_Brush.CreateSolidBrush(color);
    Invalidate(TRUE);
}

void CColorStatic::SetTextColor(COLORREF color)
{
    m_crText = color;
    Invalidate(TRUE);
}

CBrush* CColorStatic::CtlColor(CDC* dc)
{
    dc->SetBkColor(m_crBack);
    dc->SetTextColor(m_crText);
    return &m_Brush;
}

void CTransparentStatic::SetText(const std::string& text)
{
    SetWindowText(text);
    if (CWnd* parent = GetParent()) {
        RECT r;
        GetWindowRect(&r);
        parent->ScreenToClient(&r);
        parent->InvalidateRect(&r, TRUE);
        if (IsInterfaceThread())
            parent->UpdateWindow();
    }
}

CBrush* CTransparentStatic::CtlColor(CDC* dc)
{
    dc->SetBkMode(TRANSPARENT);
    return CBrush::Hollow();
}
