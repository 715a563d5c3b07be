#pragma once
// The Level 2 window's outside windows on an X11 desktop: other programs' top-level windows, read by
// class and title, typed into by real key strokes or sent key events.

#include "platform/ui/desktop/CX11Desktop.h"
#include "windows/level2/model/OutsideWindowLinks.h"

class CX11WindowSource : public IOutsideWindowSource {
public:
    explicit CX11WindowSource(const std::string& displayName = {});
    // False when the display did not open (the source then finds nothing).
    bool IsOpen() const { return m_desktop.IsOpen(); }
    // Qt's logical points times this ratio are the desktop's device pixels.
    void SetDevicePixelRatio(double ratio) { m_ratio = ratio > 0 ? ratio : 1.0; }

    OUTSIDE_WINDOW WindowAt(int x, int y) const override;
    bool IsWindow(OUTSIDE_WINDOW w) const override;
    OUTSIDE_WINDOW Parent(OUTSIDE_WINDOW w) const override;
    std::string ClassName(OUTSIDE_WINDOW w) const override;
    std::string Text(OUTSIDE_WINDOW w) const override;
    bool IsOwn(OUTSIDE_WINDOW w) const override;
    void SendKeys(OUTSIDE_WINDOW w, const std::string& symbol) override;
    void PostKeys(OUTSIDE_WINDOW w, const std::string& symbol) override;

private:
    CX11Desktop m_desktop;
    double m_ratio = 1.0;
};
