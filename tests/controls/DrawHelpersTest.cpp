// Drawing helpers: arrows, strips, change colours, spin steps, and the colour button's
// frame.

#include "controls/CColorButton.h"
#include "controls/DrawHelpers.h"
#include "platform/ui/CDC.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/UiThread.h"
#include "settings/ColorScheme.h"

#include <gtest/gtest.h>

namespace {

struct Canvas {
    CDC dc;
    CBitmap bitmap;
    Canvas(int w, int h, COLORREF fill = 0xffffff)
    {
        EnsureUiApplication();
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateBitmap(w, h);
        dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, w, h, fill);
    }
    ~Canvas() { dc.SelectObject(static_cast<CBitmap*>(nullptr)); }
    COLORREF At(int x, int y) { return dc.GetPixel(x, y); }
};

TEST(DrawHelpers, Arrows)
{
    Canvas none(20, 20);
    RECT r{0, 0, 9, 12};
    DrawArrow(0, &none.dc, &r);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 9; ++x)
            ASSERT_EQ(none.At(x, y), 0xffffffu) << "value 0 draws nothing, not even the outline";

    Canvas up(20, 20);
    DrawArrow(1, &up.dc, &r);
    EXPECT_EQ(up.At(3, 10), 0x008000u);   // stem from left + third + 1 = 3
    EXPECT_EQ(up.At(6, 10), 0x008000u);   // to right - third = 7, exclusive
    EXPECT_NE(up.At(7, 10), 0x008000u);
    EXPECT_EQ(up.At(4, 2), 0x008000u);    // triangle

    Canvas down(20, 20);
    DrawArrow(2, &down.dc, &r);
    EXPECT_EQ(down.At(4, 2), 0x3f3fffu);  // stem above the triangle
    EXPECT_EQ(down.At(4, 9), 0x3f3fffu);
}

TEST(DrawHelpers, Strips)
{
    Canvas canvas(40, 4);
    const RECT r{0, 0, 32, 4};
    const BYTE levels[4] = {0, 1, 8, 9};
    const COLORREF* green = GetLevelPalette(2);
    ASSERT_NE(green, nullptr);
    EXPECT_EQ(GetLevelPalette(5), nullptr);
    DrawLevelStrip(&canvas.dc, &r, levels, 4, FALSE, TRUE, green, 0x123456);
    EXPECT_EQ(canvas.At(2, 1), green[15]);   // level 0
    EXPECT_EQ(canvas.At(11, 1), green[14]);  // level 1
    EXPECT_EQ(canvas.At(19, 1), green[0]);   // level 8
    EXPECT_EQ(canvas.At(28, 1), 0x123456u);  // above 8: background

    const BYTE ages[2] = {0, 9};
    DrawAgeStrip(&canvas.dc, &r, ages, 2, FALSE, FALSE, RGB(200, 100, 0), 0x654321);
    // Backwards: cell 0 lies at the far end. Age 0 is half the base colour.
    EXPECT_EQ(canvas.At(30, 1), RGB(100, 50, 0));
    EXPECT_EQ(canvas.At(5, 1), 0x654321u);
}

TEST(DrawHelpers, ChangeColours)
{
    CColorMap colors;
    BuildColorScheme(COLOR_SCHEME_PRO, colors);
    COLORREF defBack = 0, buy = 0, sell = 0;
    colors.Lookup(COLOR_DEFAULT_BACKGROUND, defBack);
    colors.Lookup(COLOR_BUY, buy);
    colors.Lookup(COLOR_SELL, sell);
    EXPECT_EQ(GetChangeColor(colors, 0.5f), buy);
    EXPECT_EQ(GetChangeColor(colors, -0.5f), sell);
    EXPECT_EQ(GetChangeColor(colors, 0.0f), defBack);
    EXPECT_EQ(GetChangeColor(CColorMap(), 1.0f), 0u);
}

TEST(DrawHelpers, SpinSteps)
{
    struct IntCase {
        UINT code;
        const char* text;
        int step, min, max;
        BOOL wrap;
        const char* want;
    } ints[] = {
        {0, "95", 10, 0, 100, FALSE, "100"},  {0, "100", 10, 0, 100, FALSE, "100"},
        {0, "100", 10, 5, 100, TRUE, "5"},    {1, "", 1, 0, 100, FALSE, ""},
        {1, "0", 1, 0, 100, TRUE, "100"},     {3, "7", 10, -5, 100, FALSE, "0"},
        {0, "99999", 5, 0, 200000, FALSE, "100000"}, {8, "5", 1, 0, 10, FALSE, "5"},
    };
    for (const IntCase& c : ints)
        EXPECT_EQ(SpinIntText(c.code, c.text, c.step, c.min, c.max, c.wrap), c.want) << c.text << " " << c.code;
    EXPECT_EQ(SpinPriceText(0, "1,234.50", 0.01f, FALSE, 2), "1,234.51");
    EXPECT_EQ(SpinPriceText(1, "0.02", 0.05f, FALSE, 2), "0");
    EXPECT_EQ(SpinPriceText(1, "0.02", 0.05f, TRUE, 2), "-0.03");
}

TEST(ColorButton, FrameRaisedOrSunken)
{
    Canvas raised(30, 20);
    Corvantis::CColorButton::DrawFrame(&raised.dc, RECT{0, 0, 30, 20}, 2);
    EXPECT_EQ(raised.At(5, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(raised.At(5, 19), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(raised.At(5, 1), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(raised.At(5, 18), GetSysColor(COLOR_BTNSHADOW));

    Canvas sunken(30, 20);
    Corvantis::CColorButton::DrawFrame(&sunken.dc, RECT{0, 0, 30, 20}, 1);
    EXPECT_EQ(sunken.At(5, 0), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(sunken.At(29, 5), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(sunken.At(5, 1), GetSysColor(COLOR_BTNSHADOW));
}

}  // namespace
