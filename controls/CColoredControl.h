#pragma once
// A control (an edit, a static) with its own text and background colours: it answers its own colour
// request, so the dialog that passes requests on with ReflectCtlColor shows them.

#include "controls/ReflectedCtlColor.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CDC.h"
#include "platform/ui/SysColors.h"

template <class Control>
class CColoredControl : public Control, public IReflectedCtlColor {
public:
    CColoredControl() : m_crBack(GetSysColor(COLOR_BTNFACE)) { m_Brush.CreateSolidBrush(m_crBack); }

    void SetBkColor(COLORREF color)
    {
        m_crBack = color;
        m_Brush.CreateSolidBrush(color);
        this->Invalidate(TRUE);
    }
    void SetTextColor(COLORREF color)
    {
        m_crText = color;
        this->Invalidate(TRUE);
    }
    CBrush* CtlColor(CDC* dc) override
    {
        dc->SetBkColor(m_crBack);
        dc->SetTextColor(m_crText);
        return &m_Brush;
    }

    CBrush m_Brush;
    COLORREF m_crBack;
    COLORREF m_crText = 0;
};
