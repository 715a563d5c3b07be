#pragma once
// An edit with its own text and background colours.

#include "controls/ReflectedCtlColor.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CEdit.h"

class CColorEdit : public CEdit, public IReflectedCtlColor {
public:
    CColorEdit();
    void SetBkColor(COLORREF color);
    void SetTextColor(COLORREF color);
    CBrush* CtlColor(CDC* dc) override;

    CBrush m_Brush;
    COLORREF m_crBack;
    COLORREF m_crText = 0;
};
