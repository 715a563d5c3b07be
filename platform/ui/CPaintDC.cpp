/*
 * Draws on the window's current paint target, starting with its font.
 */
#include "platform/ui/CPaintDC.h"

#include "platform/ui/CWnd.h"

CPaintDC::CPaintDC(CWnd* wnd) : CDC(wnd ? static_cast<QPainter*>(wnd->CurrentPaintTarget()) : nullptr)
{
    if (wnd && wnd->GetFont())
        SelectObject(wnd->GetFont());
}
