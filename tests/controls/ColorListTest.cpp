// The colour list of the settings sheet: every item of a scheme becomes a row with its swatch.

#include "ControlsTestSupport.h"
#include "controls/CColorList.h"
#include "platform/ui/CBitmap.h"
#include "settings/ColorScheme.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorList, LoadsEveryItemAndDrawsItsSwatch)
{
    Host host(500, RECT{0, 0, 200, 60});
    CColorList list;
    ASSERT_TRUE(list.Init(500, &host.parent, TRUE, TRUE, 47));
    list.RecalcColumnWidths(0);
    CColorMap colors;
    BuildColorScheme(COLOR_SCHEME_PRO, colors);
    colors.SetAt(COLOR_PRICE_LEVEL_1, RGB(10, 20, 30));
    list.LoadColors(colors);
    EXPECT_EQ(list.GetItemCount(), 46);
    {
        std::lock_guard hold(list.m_Items.Lock());
        for (int i = 0; i < list.GetItemCount(); ++i)
            ASSERT_EQ(CColorList::CodeOf(list.GetItem(i)->m_pData), i);  // ascending code order
        COLORREF levelText = 0;
        colors.Lookup(COLOR_PRICE_LEVEL_TEXT_1, levelText);
        EXPECT_EQ(list.GetItem(0)->m_crText, levelText);
    }
    Pump();
    CBitmap shot;
    ASSERT_TRUE(shot.CaptureWindow(&list));
    const int w0 = list.m_pColWidths[0];
    EXPECT_EQ(shot.GetPixel(w0 + 20, 7), RGB(10, 20, 30));  // row 0's swatch
    EXPECT_EQ(shot.GetPixel(w0 - 1, 7), 0x7f7f7fu);        // column separator

    list.SelectItemAt(POINT{5, 20});
    list.TickRepaint();
    Pump();
    ASSERT_TRUE(shot.CaptureWindow(&list));
    EXPECT_EQ(shot.GetPixel(w0 - 3, 16), 0x804000u);        // the selected row's name cell
}

}  // namespace
