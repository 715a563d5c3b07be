#pragma once
// Controls with colours of their own answer their own colour request (the reflected WM_CTLCOLOR of
// the original platform): the dialog that holds them passes its OnCtlColor on with ReflectCtlColor
// first, so the control's colours win.
//
//   CBrush* CMyDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind)
//   {
//       if (CBrush* own = ReflectCtlColor(dc, wnd))
//           return own;
//       return CBaseDlg::OnCtlColor(dc, wnd, kind);
//   }

#include "platform/core/WinTypes.h"

class CBrush;
class CDC;
class CWnd;

// A control that answers its own colour request.
class IReflectedCtlColor {
public:
    virtual ~IReflectedCtlColor() = default;
    virtual CBrush* CtlColor(CDC* dc) = 0;
};

// The control's own answer when it has one, else null.
CBrush* ReflectCtlColor(CDC* dc, CWnd* control);
