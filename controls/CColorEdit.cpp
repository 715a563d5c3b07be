/*
 * Stores a text colour, a background colour and its matching brush, and supplies them through
 * CtlColor; the setters repaint so that the new colours are asked for.
 */
#include "controls/CColorEdit.h"

#include "platform/ui/CDC.h"
#include "platform/ui/SysColors.h"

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
    return &m_Brush;
}
