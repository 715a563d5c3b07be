#include "platform/ui/TrackSize.h"

#include "platform/ui/CWnd.h"

#include <QWidget>

void SetMinTrackSize(CWnd& window, int width, int height)
{
    if (QWidget* widget = window.GetWidget())
        widget->window()->setMinimumSize(width, height);
}
