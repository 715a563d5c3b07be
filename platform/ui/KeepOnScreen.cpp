#include "platform/ui/KeepOnScreen.h"

#include "platform/ui/CWndPrivate.h"

#include "platform/core/ScreenPlacement.h"

bool KeepOnScreen(CWnd& window)
{
    QWidget* w = window.GetWidget();
    if (!w || !w->isWindow())
        return false;
    const RECT frame = CWndPrivate::FrameRect(w);
    const RECT placed = FitInsideScreens(frame, CWndPrivate::ScreenWorkAreas());
    if (placed == frame)
        return false;
    CWndPrivate::PlaceFrame(w, placed);
    return true;
}
