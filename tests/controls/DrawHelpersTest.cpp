// Drawing helpers: arrows, strips, change colours, spin steps, and the colour button's
// frame.

#include "controls/CColorButton.h"
#include "controls/DrawHelpers.h"
#include "foundation/TypedNumber.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/UiThread.h"
#include "settings/ColorScheme.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Tests the drawing helpers by painting into an in-memory bitmap and reading single pixels back,
// so no window has to be shown. Canvas owns the device context and its bitmap: a test builds one,
// hands its dc to a helper and checks chosen points with At. The spin steps are tested twice,
// first as plain text in and text out, then through edit boxes on a host window, where the box's
// number field decides how the text is read. A sound listener shows whether a step was refused.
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
    // Members are destroyed in reverse order, the bitmap before the dc, so the bitmap must be
    // deselected here while both still exist.
    ~Canvas() { dc.SelectObject(static_cast<CBitmap*>(nullptr)); }
    COLORREF At(int x, int y) { return dc.GetPixel(x, y); }
};

TEST(DrawHelpers, Arrows)
{
    Canvas none(20, 20);
    RECT r{0, 0, 9, 12};
    DrawArrow(0, &none.dc, &r);
    // The loop covers just the 9 by 12 rectangle handed to DrawArrow; an untouched pixel still has
    // the white the canvas was filled with.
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
    // Column 4 lies within the stem's columns 3 to 6 as well as the triangle, so one column can
    // check both parts, here with the stem on top.
    EXPECT_EQ(down.At(4, 2), 0x3f3fffu);  // stem above the triangle
    EXPECT_EQ(down.At(4, 9), 0x3f3fffu);
}

TEST(DrawHelpers, Strips)
{
    Canvas canvas(40, 4);
    // 32 pixels shared by four levels give cells of 8, starting at x = 0, 8, 16 and 24. The
    // sampled columns 2, 11, 19 and 28 fall in one cell each.
    const RECT r{0, 0, 32, 4};
    const BYTE levels[4] = {0, 1, 8, 9};
    const COLORREF* green = GetLevelPalette(2);
    ASSERT_NE(green, nullptr);
    EXPECT_EQ(GetLevelPalette(5), nullptr);
    DrawLevelStrip(&canvas.dc, &r, levels, 4, FALSE, TRUE, green, 0x123456);
    // The palette is read from its far end: the lowest level takes entry 15 and level 8 takes
    // entry 0.
    EXPECT_EQ(canvas.At(2, 1), green[15]);   // level 0
    EXPECT_EQ(canvas.At(11, 1), green[14]);  // level 1
    EXPECT_EQ(canvas.At(19, 1), green[0]);   // level 8
    EXPECT_EQ(canvas.At(28, 1), 0x123456u);  // above 8: background

    // Two ages over the same 32 pixels give cells of 16. Drawn backwards, age 0 covers x = 16 to
    // 31 and age 9 covers x = 0 to 15, where it shows the background.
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
    // The expected colours come from the scheme itself, so the test checks which entry is chosen
    // and not what colour it holds.
    COLORREF defBack = 0, buy = 0, sell = 0;
    colors.Lookup(COLOR_DEFAULT_BACKGROUND, defBack);
    colors.Lookup(COLOR_BUY, buy);
    colors.Lookup(COLOR_SELL, sell);
    EXPECT_EQ(GetChangeColor(colors, 0.5f), buy);
    EXPECT_EQ(GetChangeColor(colors, -0.5f), sell);
    EXPECT_EQ(GetChangeColor(colors, 0.0f), defBack);
    // An empty map gives 0 (black) even for a rise; the caller gets no other sign that the colour
    // was missing.
    EXPECT_EQ(GetChangeColor(CColorMap(), 1.0f), 0u);
}

TEST(DrawHelpers, SpinSteps)
{
    // With wrap, a step up from 100 lands on the minimum 5 and a step down from 0 on the maximum
    // 100; without wrap, 100 stays put. An empty text stepped down stays empty, and code 8 leaves
    // the text as it was.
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
    // Thousands separators are accepted and written back. Below, 0.02 - 0.05 = -0.03 is kept only
    // when negatives are allowed; otherwise the result is a bare "0" without decimals.
    EXPECT_EQ(SpinPriceText(0, "1,234.50", 0.01f, FALSE, 2), "1,234.51");
    EXPECT_EQ(SpinPriceText(1, "0.02", 0.05f, FALSE, 2), "0");
    EXPECT_EQ(SpinPriceText(1, "0.02", 0.05f, TRUE, 2), "-0.03");
}

// A spin steps a number field from the number the field reads, at no more decimals than it keeps; a
// field that refuses its text beeps and is not stepped; an edit that is no number field steps from its
// text as the C library reads it.
TEST(DrawHelpers, SpinStepsANumberFieldFromItsReading)
{
    EnsureUiApplication();
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, "Order Entry", WS_OVERLAPPED, RECT{0, 0, 200, 100}, nullptr, 0));
    std::vector<std::string> sounds;
    // The listener keeps a reference to the local vector, so it has to be removed before the test
    // returns.
    SetSoundListener([&](const std::string& sound) { sounds.push_back(sound); });
    // Creates a child edit and, unless field is null, gives it the number field that governs how
    // its text is read. The plain box gets none and serves as the contrast.
    const auto edit = [&](CEdit& e, int id, const NUMBER_FIELD* field) {
        EXPECT_TRUE(e.CreateEx(0, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 80, 20}, &host, static_cast<UINT>(id)));
        if (field)
            e.SetNumberField(*field);
    };
    const NUMBER_FIELD price = PriceField("Limit Price"), offset = SignedPriceField("Offset");
    const NUMBER_FIELD percent = PercentField("Percent"), shares = SharesField("Size");
    CEdit priceBox, offsetBox, percentBox, sharesBox, plainBox;
    edit(priceBox, 1, &price);
    edit(offsetBox, 2, &offset);
    edit(percentBox, 3, &percent);
    edit(sharesBox, 4, &shares);
    edit(plainBox, 5, nullptr);
    // One row per step: the text put in the box, the step's arguments and the text expected
    // afterwards. For example, "-1 1/2" stepped down by 0.25 is -1.50 - 0.25, shown with 4
    // decimals as "-1.7500".
    struct Step {
        CEdit* box;
        const char* text;
        UINT code;   // 0 up, 1 down
        float step;
        BOOL negative;
        int decimals;
        const char* shows;
    } prices[] = {
        {&priceBox, "12 1/4", 0, 0.01f, FALSE, 4, "12.2600"},     // 12.25 up, not 12 (the C library's reading)
        {&priceBox, "12 1/4", 1, 0.01f, FALSE, 4, "12.2400"},
        {&priceBox, "3/4", 0, 0.1f, FALSE, 2, "0.85"},
        {&priceBox, "1,234.50", 0, 0.01f, FALSE, 4, "1,234.5100"},  // as the spin itself writes it
        {&priceBox, "", 0, 0.05f, FALSE, 4, "0.0500"},              // an empty box steps from 0
        {&priceBox, "0.02", 1, 0.05f, FALSE, 4, "0"},
        {&offsetBox, "-1 1/2", 1, 0.25f, TRUE, 4, "-1.7500"},
        {&percentBox, "12.5", 0, 0.01f, FALSE, 4, "12.51"},         // a percentage keeps 2 decimals
        {&plainBox, "12 1/4", 0, 0.01f, FALSE, 4, "12.0100"},       // no number field: the text's leading number
    };
    for (const Step& c : prices) {
        // The boxes are shared between rows, so each row sets its own text and does not build on
        // the previous result.
        c.box->SetWindowText(c.text);
        SpinPriceEdit(c.code, c.box, c.step, c.negative, c.decimals);
        EXPECT_EQ(c.box->GetWindowText(), c.shows) << c.text << " code " << c.code;
    }
    // None of the price rows may beep, not even the empty text or the box without a number field.
    EXPECT_TRUE(sounds.empty());
    // Size steps are 100 within 0 to 100000. Blanks around 300 are ignored, an empty box counts as
    // 0, and 50 - 100 stops at the minimum 0.
    const struct {
        CEdit* box;
        const char* text;
        UINT code;
        const char* shows;
    } sizes[] = {
        {&sharesBox, " 300 ", 0, "400"}, {&sharesBox, "", 0, "100"}, {&sharesBox, "50", 1, "0"},
        {&plainBox, "1e3", 0, "101"},    // no number field: the leading digits
    };
    for (const auto& c : sizes) {
        c.box->SetWindowText(c.text);
        SpinIntEdit(c.code, c.box, 100, 0, 100000, FALSE);
        EXPECT_EQ(c.box->GetWindowText(), c.shows) << c.text;
    }
    // Texts the field refuses: "1,000" and "1e3" are no share count, "1e3" and "1234.5678" no price.
    for (const auto& [box, text] : std::vector<std::pair<CEdit*, const char*>>{
             {&sharesBox, "1,000"}, {&sharesBox, "1e3"}, {&priceBox, "1e3"}, {&priceBox, "1234.5678"}}) {
        box->SetWindowText(text);
        // Cleared just before the step, so that the comparison below demands exactly one beep from
        // this step alone.
        sounds.clear();
        if (box == &sharesBox)
            SpinIntEdit(0, box, 100, 0, 100000, FALSE);
        else
            SpinPriceEdit(0, box, 0.01f, FALSE, 4);
        EXPECT_EQ(box->GetWindowText(), text) << "stepped a text the field refuses";
        EXPECT_EQ(sounds, std::vector<std::string>{"beep 800 200"}) << text;
    }
    SetSoundListener(nullptr);
    // Destroyed by hand while the edit objects, declared after the host, still exist.
    host.DestroyWindow();
}

TEST(ColorButton, FrameRaisedOrSunken)
{
    Canvas raised(30, 20);
    // The last argument picks the look: 2 is raised, 1 is sunken. The frame is two pixels thick,
    // so rows 0 and 19 are the outer lines and rows 1 and 18 the inner ones; x = 5 stays clear of
    // the corners.
    Corvantis::CColorButton::DrawFrame(&raised.dc, RECT{0, 0, 30, 20}, 2);
    EXPECT_EQ(raised.At(5, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(raised.At(5, 19), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(raised.At(5, 1), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(raised.At(5, 18), GetSysColor(COLOR_BTNSHADOW));

    Canvas sunken(30, 20);
    Corvantis::CColorButton::DrawFrame(&sunken.dc, RECT{0, 0, 30, 20}, 1);
    EXPECT_EQ(sunken.At(5, 0), GetSysColor(COLOR_3DDKSHADOW));
    // The outer line on the right edge has the same dark colour as the one on top.
    EXPECT_EQ(sunken.At(29, 5), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(sunken.At(5, 1), GetSysColor(COLOR_BTNSHADOW));
}

}  // namespace
