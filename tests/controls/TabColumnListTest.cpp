// The tab-column list box: column layout of tab-separated rows, owned row copies, drawing.

#include "ControlsTestSupport.h"
#include "controls/CBTListBox.h"
#include "platform/ui/CBitmap.h"
#include "platform/ui/SysColors.h"

#include <gtest/gtest.h>

namespace {

// Checks the tab-column list box twice over: first the static layout helpers as plain functions,
// then an attached control whose rows are read back as text and as captured pixels. The second
// test works on one list in sequence, so each index it uses depends on the adds and the delete
// before it.
TEST(TabColumnList, ColumnsOfTabSeparatedPieces)
{
    using Pieces = std::vector<std::pair<int, std::string>>;
    // The expected positions step by length / 4 + 2 units in whole numbers: "MSFT" puts the next
    // piece at 3, the empty piece adds 2 to reach 5, and eight letters lead to 4.
    struct Case {
        const char* text;
        Pieces pieces;
    } cases[] = {
        {"MSFT", {{0, "MSFT"}}},
        {"MSFT\t\t100", {{0, "MSFT"}, {3, ""}, {5, "100"}}},
        {"IBM\tx", {{0, "IBM"}, {2, "x"}}},
        {"ABCDEFG\tx", {{0, "ABCDEFG"}, {3, "x"}}},
        {"ABCDEFGH\tx", {{0, "ABCDEFGH"}, {4, "x"}}},
        {"A\t", {{0, "A"}}},  // a tab at the very end ends the row
    };
    for (const Case& c : cases)
        EXPECT_EQ(CBTListBox::TabColumns(c.text), c.pieces) << c.text;
    EXPECT_EQ(CBTListBox::ColumnUnit(5, 10), 24);  // (5 + 10) / 2.5 * 4
    EXPECT_EQ(CBTListBox::ColumnUnit(5, 15), 22);  // 5 * 4 * 1.1
    EXPECT_LT(CBTListBox::CompareRows(0, "A", 1, "B"), 0);
    EXPECT_EQ(CBTListBox::CompareRows(-1, "Z", 1, "A"), -1);
}

TEST(TabColumnList, RowsOwnTheirTextAndDrawWhiteOnBlack)
{
    Host host(800, RECT{0, 0, 120, 60});
    CBTListBox list;
    ASSERT_TRUE(list.Attach(800, &host.parent));
    EXPECT_EQ(list.AddString("MSFT\t\t100"), 0);
    EXPECT_EQ(list.AddString("IBM\t\t50"), 1);
    int foreign = 7;
    list.AddForeignRow(&foreign);
    std::string text;
    list.GetItemText(1, text);
    EXPECT_EQ(text, "IBM\t\t50");
    list.GetItemText(2, text);
    EXPECT_EQ(text, "");
    // Three rows less one: the result is the number of rows left.
    EXPECT_EQ(list.DeleteString(0), 2);
    list.GetItemText(0, text);
    EXPECT_EQ(text, "IBM\t\t50");
    list.SetCurSel(0);
    Pump();
    CBitmap shot;
    ASSERT_TRUE(shot.CaptureWindow(&list));
    const int h = list.GetItemHeight();
    // x 110 lies right of the short text, so the row's background is read.
    EXPECT_EQ(shot.GetPixel(110, h / 2), RGB(0, 0, 255));  // selected row
    EXPECT_EQ(shot.GetPixel(110, h + h / 2), 0u);          // the foreign row is left blank
    bool text_drawn = false;
    for (int x = 5; x < 30 && !text_drawn; ++x)
        for (int y = 0; y < h; ++y)
            if (shot.GetPixel(x, y) != RGB(0, 0, 255))
                text_drawn = true;
    EXPECT_TRUE(text_drawn);
}

}  // namespace
