/*
 * Alerts the top-level widget around a window for 500 milliseconds through Qt.
 */
#include "platform/ui/WindowAttention.h"

#include <QApplication>
#include <QWidget>

#include "platform/ui/CWnd.h"

void FlashWindowAttention(CWnd& window)
{
    if (QWidget* widget = window.GetWidget())
        QApplication::alert(widget->window(), 500);
}
