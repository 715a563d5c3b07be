#pragma once
// The control metrics the dialog templates were drawn for, over the toolkit's own style: a 13-pixel
// check box or radio button with its caption 3 pixels after it (the default style takes 20 pixels, and a
// caption drawn to fit the classic box was cut), slimmer push-button margins, and greyed text in the
// system's grey. Installed once, before
// the first window (platform sources only).

#include <QProxyStyle>

class CClassicStyle : public QProxyStyle {
public:
    CClassicStyle();
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;

    // Makes it the application's style, once.
    static void Install();
};
