#pragma once
// Standard controls with colours of their own. Each answers its own colour request (the reflected
// WM_CTLCOLOR of the original platform): the dialog that holds them passes its OnCtlColor on with
// ReflectCtlColor first, so the control's colours win.
//
//   CBrush* CMyDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind)
//   {
//       if (CBrush* own = ReflectCtlColor(dc, wnd))
//           return own;
//       return CBaseDlg::OnCtlColor(dc, wnd, kind);
//   }

#include "platform/ui/CBrush.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CStatic.h"

class CDC;

// A control that answers its own colour request.
class IReflectedCtlColor {
public:
    virtual ~IReflectedCtlColor() = default;
    virtual CBrush* CtlColor(CDC* dc) = 0;
};

// The control's own answer when it has one, else null.
CBrush* ReflectCtlColor(CDC* dc, CWnd* control);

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

class CColorStatic : public CStatic, public IReflectedCtlColor {
public:
    CColorStatic();
    void SetBkColor(COLORREF color);
    void SetTextColor(COLORREF color);
    CBrush* CtlColor(CDC* dc) override;

    CBrush m_Brush;
    COLORREF m_crBack;
    COLORREF m_crText = 0;
};

// A static that draws its text on its parent's background: a hollow brush, and a text change
// repaints the part of the parent under it so the old text leaves no trace.
class CTransparentStatic : public CStatic, public IReflectedCtlColor {
public:
    void SetText(const std::string& text);
    CBrush* CtlColor(CDC* dc) override;
};
