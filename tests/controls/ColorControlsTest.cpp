// Controls with colours of their own answer the colour request their dialog passes on.

#include "ControlsTestSupport.h"
#include "controls/ColorControls.h"

#include <gtest/gtest.h>

namespace {

class ReflectingDlg : public CWnd {
public:
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) override
    {
        if (CBrush* own = ReflectCtlColor(dc, wnd))
            return own;
        return CWnd::OnCtlColor(dc, wnd, kind);
    }
};

TEST(ColorControls, OwnColoursWinTheColourRequest)
{
    EnsureUiApplication();
    ReflectingDlg dlg;
    dlg.CreateEx(0, "Time and Sales", WS_OVERLAPPED, RECT{0, 0, 200, 100}, nullptr, 0);
    CColorStatic label;
    label.Create("Last", WS_CHILD | WS_VISIBLE, RECT{0, 0, 60, 20}, &dlg, 10);
    CColorEdit edit;
    edit.Create("", WS_CHILD | WS_VISIBLE, RECT{0, 30, 60, 50}, &dlg, 11);
    CTransparentStatic clear;
    clear.Create("", WS_CHILD | WS_VISIBLE, RECT{0, 60, 60, 80}, &dlg, 12);
    CStatic plain;
    plain.Create("", WS_CHILD | WS_VISIBLE, RECT{100, 0, 160, 20}, &dlg, 13);

    label.SetBkColor(RGB(0, 0, 128));
    label.SetTextColor(RGB(255, 255, 0));
    edit.SetBkColor(RGB(1, 2, 3));
    const CWnd::CtlColors l = label.QueryCtlColors(CTLCOLOR_STATIC);
    EXPECT_TRUE(l.hasBack && l.hasText);
    EXPECT_EQ(l.back, RGB(0, 0, 128));
    EXPECT_EQ(l.text, RGB(255, 255, 0));
    const CWnd::CtlColors e = edit.QueryCtlColors(CTLCOLOR_EDIT);
    EXPECT_EQ(e.back, RGB(1, 2, 3));
    EXPECT_FALSE(clear.QueryCtlColors(CTLCOLOR_STATIC).hasBack);  // hollow: the parent shows through
    EXPECT_FALSE(plain.QueryCtlColors(CTLCOLOR_STATIC).hasBack);
    clear.SetText("a long text");
    clear.SetText("short");
    EXPECT_EQ(clear.GetWindowText(), "short");
}

}  // namespace
