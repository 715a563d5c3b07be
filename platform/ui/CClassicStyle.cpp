/*
 * Wraps Qt's Fusion style, answering a few pixel metrics itself and passing the rest on. Install
 * makes it the application's style and then greys the palette's disabled text.
 */
#include "platform/ui/CClassicStyle.h"

#include "platform/ui/SysColors.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

CClassicStyle::CClassicStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int CClassicStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
        return 13;
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing:
        return 3;
    case PM_ButtonMargin:
        return 2;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

void CClassicStyle::Install()
{
    // Without an instance, or with a non-GUI application object, there is no style to set.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // A repeated call changes nothing, the palette included.
    if (dynamic_cast<CClassicStyle*>(QApplication::style()))
        return;
    // QApplication takes ownership of the style. It is set before the palette is read, so the
    // greys are added to the palette in force under the new style.
    QApplication::setStyle(new CClassicStyle);
    // Greyed text in the system's grey: the toolkit's pale grey vanishes on the button face the
    // dialogs are painted with.
    QPalette palette = QApplication::palette();
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, QColor(GetRValue(grey), GetGValue(grey), GetBValue(grey)));
    QApplication::setPalette(palette);
}
