/*
 * Moves a top-level window whose frame does not fit the screens' work areas.
 */
#include "platform/ui/KeepOnScreen.h"

#include "platform/ui/CWndPrivate.h"

#include "platform/core/ScreenPlacement.h"

bool KeepOnScreen(CWnd& window)
{
    QWidget* w = window.GetWidget();
    if (!w || !w->isWindow())
        return false;
    RECT frame{};
    window.GetWindowRect(&frame);
    const RECT placed = FitInsideScreens(frame, CWndPrivate::ScreenWorkAreas());
    // An unchanged rectangle means the window already fits, so it is not moved.
    if (placed == frame)
        return false;
    window.MoveWindow(placed, FALSE);
    return true;
}
