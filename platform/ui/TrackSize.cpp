#include "platform/ui/TrackSize.h"

#include "platform/ui/CWnd.h"

#include <QWidget>

void SetMinTrackSize(CWnd& window, int width, int height)
{
    if (QWidget* widget = window.GetWidget())
        widget->window()->setMinimumSize(width, height);
}

void FixTrackWidth(CWnd& window)
{
    if (QWidget* widget = window.GetWidget()) {
        QWidget* top = widget->window();
        const int width = top->width();
        top->setMinimumWidth(width);
        top->setMaximumWidth(width);
    }
}
