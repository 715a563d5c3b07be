/*
 * Checks the pure rules behind the index cells: number texts, change colours, cell texts, cells
 * per row, cell rectangles and font height. The functions take plain values and need no window;
 * the font search gets its measuring function as a callable, so a simple lambda stands for real
 * text metrics. Number texts feed both the colour choice and the cell text, and the cells per row
 * feed the layout.
 */
#include <gtest/gtest.h>

#include "windows/quotes/model/IndicesText.h"

namespace {

TEST(IndicesText, NumberTextsAndColours)
{
    // A tiny negative such as -0.001 must not show a minus sign once it rounds to zero. With the
    // four flag, 1234.5 has no thousands comma.
    struct Case {
        float value;
        bool four;
        const char* text;
    } cases[] = {
        {1234.5f, false, "1,234.50"}, {0.0f, false, "0.00"},    {-0.001f, false, "0.00"},
        {1.2345f, true, "1.2345"},    {10.5f, true, "10.50"},   {0.0f, true, "0.00"},
        {-12.25f, false, "-12.25"},   {1234.5f, true, "1234.50"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IndexNumberText(c.value, c.four), c.text) << c.value << " " << c.four;

    // Last 10.5 against a previous close of 10.5: unchanged.
    const float change = 10.5f - 10.5f;
    EXPECT_EQ(IndexChangeColor(change, IndexNumberText(change, false)), kIndexUnchanged);
    EXPECT_EQ(IndexChangeColor(0.5f, "0.50"), kIndexRise);
    EXPECT_EQ(IndexChangeColor(-0.5f, "-0.50"), kIndexFall);
    const std::string price = IndexNumberText(1234.5f, true), move = IndexNumberText(-1.0f, true);
    // The price arrives as "1234.50" and the cell text adds the comma itself; a text that already
    // has one stays as it is.
    EXPECT_EQ(IndexCellText("$INDU", price, &move), "$INDU: 1,234.50   -1.00");
    EXPECT_EQ(IndexCellText("$SPX", "1,234.50", nullptr), "$SPX: 1,234.50");
    EXPECT_TRUE(NeedsFourDecimals(1.2345f));
    EXPECT_FALSE(NeedsFourDecimals(10.5f));
}

TEST(IndicesText, CellsPerRowAndRows)
{
    // 0, 9 and -1 fall back to four per row.
    EXPECT_EQ(CellsPerRow(0), 4);
    EXPECT_EQ(CellsPerRow(6), 6);
    EXPECT_EQ(CellsPerRow(9), 4);
    EXPECT_EQ(CellsPerRow(-1), 4);
    EXPECT_EQ(IndexRowCount(0, 4), 1);
    EXPECT_EQ(IndexRowCount(5, 4), 2);
    EXPECT_EQ(IndexRowCount(8, 6), 2);
}

TEST(IndicesText, CellLayout)
{
    // Five at four per row: the fifth stands alone with the first cell's width.
    std::vector<RECT> r = LayoutIndexCells(5, 4, 400, 100, 0);
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].left, -1);
    EXPECT_EQ(r[0].right - r[0].left, 100);
    EXPECT_EQ(r[1].left, 98) << "one pixel of overlap";
    EXPECT_EQ(r[3].right, 400 + 2) << "the row's last cell reaches past the edge";
    EXPECT_EQ(r[4].left, -1);
    EXPECT_EQ(r[4].top, 49);
    EXPECT_EQ(r[4].right - r[4].left, r[0].right - r[0].left);
    EXPECT_EQ(r[0].bottom - r[0].top, 50);

    // Three at four per row: each one pixel wider than a third.
    r = LayoutIndexCells(3, 4, 300, 60, 0);
    ASSERT_EQ(r.size(), 3u);
    for (const RECT& c : r)
        EXPECT_EQ(c.right - c.left, 101);

    EXPECT_TRUE(LayoutIndexCells(0, 4, 300, 60, 0).empty());
}

TEST(IndicesText, FontFitting)
{
    auto wide = [](int h) { return h * 10; };   // a sample ten times as wide as high
    // Nine gives 90, the largest result under 100.
    EXPECT_EQ(FitIndexFont(400, 4, false, 1, wide), 9);   // target 100: 10 gives 100, not below
    EXPECT_EQ(FitIndexFont(400, 0, false, 1, wide), 20);
    EXPECT_EQ(FitIndexFont(20, 4, false, 1, wide), 5) << "below 6 ends the search";
    auto tall = [](int h) { return h + 2; };
    // The target is 60 / 2 = 30: 27 measures 29 and 28 measures 30, so 27 wins before 2 comes off.
    EXPECT_EQ(FitIndexFont(60, 2, true, 2, tall), 27 - 2);
}

}  // namespace
