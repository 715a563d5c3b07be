#pragma once
// The context for a window's WM_PAINT (in OnPaint). Outside a paint it measures only.

#include "platform/ui/CDC.h"

class CWnd;

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
};
