#pragma once
// A context for measuring text of a window outside painting (drawing through it does nothing:
// windows repaint through Invalidate).

#include "platform/ui/CDC.h"

class CWnd;

class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
};
