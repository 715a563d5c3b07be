// The prints list's arithmetic: size texts, column widths by proportion set, text placement.

#include "windows/common/model/TradeListLayout.h"

#include <gtest/gtest.h>

TEST(TradeListLayout, SizeTexts)
{
    const std::pair<int, const char*> cases[] = {{0, "0.00"}, {5, "0.05"}, {9, "0.09"},  {10, "0.10"},
                                                 {50, "0.50"}, {99, "0.99"}, {100, "1"},   {199, "1"},
                                                 {250, "2"},  {12345, "123"}, {25000, "250"}};
    for (const auto& [size, text] : cases)
        EXPECT_EQ(TradeSizeText(size), text) << size;
}

TEST(TradeListLayout, WidthsBySetAndFlags)
{
    struct Case {
        int width, set;
        bool exchange, time;
        TRADE_COLUMN_WIDTHS expected;
    };
    const TRADE_COLUMN_WIDTHS current{7, 8, 9};
    const Case cases[] = {
        {100, 1, true, false, {34, 34, 30}},
        {1000, 0, true, false, {382, 281, 321}},
        {1000, 0, false, true, {382, 281, 321}},
        {1000, 1, true, true, {342, 341, 301}},
        {1000, 0, false, false, {500, 400, 0}},
        {1000, 1, false, false, {500, 400, 0}},
        {1000, 5, true, false, {7, 8, 9}},
    };
    for (const Case& c : cases) {
        const TRADE_COLUMN_WIDTHS w = TradeListWidths(c.width, c.set, c.exchange, c.time, current);
        EXPECT_EQ(w.price, c.expected.price) << c.width << " set " << c.set;
        EXPECT_EQ(w.size, c.expected.size) << c.width << " set " << c.set;
        EXPECT_EQ(w.third, c.expected.third) << c.width << " set " << c.set;
    }
}

TEST(TradeListLayout, TextPlacement)
{
    const TRADE_COLUMN_WIDTHS w{40, 30, 30};
    // Reference wider than the text: right-aligned inside a reference-wide box centred in the cell.
    TRADE_TEXT_X x = TradeTextPositions(0, w, 0, 10, 8, 12, 20);
    EXPECT_EQ(x.price, 1);
    // L = 41, R = 69: 69 - (28 - 20) / 2 - 8 = 57.
    EXPECT_EQ(x.size, 57);
    // Third right-aligned: R = 70 + 30 - 1 = 99.
    EXPECT_EQ(x.third, 87);
    // No reference: the size text is centred in its cell.
    x = TradeTextPositions(0, w, 0, 10, 8, 12, 0);
    EXPECT_EQ(x.size, 69 - 8 - (28 - 8) / 2);
    // A column of width 0 is skipped.
    x = TradeTextPositions(0, TRADE_COLUMN_WIDTHS{50, 40, 0}, 0, 10, 8, 12, 0);
    EXPECT_EQ(x.third, -1);
    // The scroll bar narrows the size and third cells.
    x = TradeTextPositions(0, w, 10, 10, 8, 12, 20);
    EXPECT_EQ(x.third, 70 + 30 - 1 - 10 - 12);
}

TEST(TradeListLayout, TextPlacementByColumnPosition)
{
    // Cells run by position, each as wide as its column; left at 0, centred at 1, right at 2.
    struct Case {
        TRADE_COLUMN_WIDTHS widths;
        TRADE_COLUMN_POSITIONS positions;
        TRADE_TEXT_X expected;
    };
    const TRADE_COLUMN_WIDTHS w{40, 30, 30};
    const Case cases[] = {
        {w, {0, 1, 2}, {1, 57, 87}},
        // Size left, third centred (no reference), price right.
        {w, {2, 0, 1}, {89, 1, 39}},
        // Third left, price centred, size right.
        {w, {1, 2, 0}, {45, 91, 1}},
        // Not a permutation: the default order.
        {w, {0, 0, 1}, {1, 57, 87}},
        // No third column at the left: the others take the first cells.
        {TRADE_COLUMN_WIDTHS{50, 40, 0}, {1, 2, 0}, {20, 81, -1}},
    };
    for (const Case& c : cases) {
        const TRADE_TEXT_X x = TradeTextPositions(0, c.widths, 0, 10, 8, 12, 20, c.positions);
        const auto& p = c.positions;
        EXPECT_EQ(x.price, c.expected.price) << p.price << p.size << p.third;
        EXPECT_EQ(x.size, c.expected.size) << p.price << p.size << p.third;
        EXPECT_EQ(x.third, c.expected.third) << p.price << p.size << p.third;
    }
}
