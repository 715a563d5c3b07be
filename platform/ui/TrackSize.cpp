#include "platform/ui/TrackSize.h"

#include "platform/ui/CDialog.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/TemplateScale.h"

#include <QWidget>

#include <algorithm>

namespace {
constexpr const char* kOwnMinimum = "cpOwnMinTrackSize";
}

void SetMinTrackSize(CWnd& window, int width, int height)
{
    if (QWidget* widget = window.GetWidget()) {
        widget->window()->setMinimumSize(width, height);
        widget->window()->setProperty(kOwnMinimum, true);
    }
}

bool HasOwnMinTrackSize(const CWnd& window)
{
    const QWidget* widget = window.GetWidget();
    return widget && widget->window()->property(kOwnMinimum).toBool();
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

void KeepTemplateSize(CDialog& dialog, bool width, bool height)
{
    const DialogTemplate* t = dialog.Template();
    QWidget* widget = dialog.GetWidget();
    if (!t || !widget)
        return;
    const RECT px = TemplateScaleForFont(t->fontPoints, t->fontFace).ToPixels(t->rect);
    QWidget* top = widget->window();
    if (width)
        top->setMinimumWidth(std::max(top->minimumWidth(), static_cast<int>(px.right - px.left)));
    if (height)
        top->setMinimumHeight(std::max(top->minimumHeight(), static_cast<int>(px.bottom - px.top)));
}
