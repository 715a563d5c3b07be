/*
 * Selects the window's font, if it has one, so that text is measured in it.
 */
#include "platform/ui/CClientDC.h"

#include "platform/ui/CWnd.h"

CClientDC::CClientDC(CWnd* wnd) : CDC(static_cast<QPainter*>(nullptr))
{
    if (wnd && wnd->GetFont())
        SelectObject(wnd->GetFont());
}
