// The sort comparison of the basket grids: an ordering in both directions (antisymmetric and
// transitive over generated cells), with unkeyed and empty numeric cells last, plus the kinds' rules.

#include <gtest/gtest.h>

#include <vector>

#include "windows/baskets/model/BasketCellOrder.h"
#include "windows/baskets/model/BasketColumns.h"

using namespace basket;

namespace {

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

std::vector<CELL_VIEW> Cells(int tag)
{
    static const char* const texts[] = {"", "1,000.50", "999", "abc", "-5", "10", "ABC", "0"};
    std::vector<CELL_VIEW> cells;
    for (bool keyed : {false, true})
        for (const char* text : texts)
            for (int image : {-1, 0, 1}) {
                CELL_VIEW c;
                // A cell never filled carries neither tag nor key.
                c.tag = keyed ? tag : 0;
                c.keyed = keyed;
                c.text = text;
                c.image = image;
                cells.push_back(c);
            }
    return cells;
}

}  // namespace

TEST(BasketCellOrder, IsAnOrderingInBothDirections)
{
    const CELL_KINDS& kinds = OrderEntryCellKinds();
    for (int tag : {kColSymbol, kColSize, kColTick, kColExchange, kColLimitPrice}) {
        const std::vector<CELL_VIEW> cells = Cells(tag);
        for (bool ascending : {true, false}) {
            auto cmp = [&](const CELL_VIEW& a, const CELL_VIEW& b) { return Sign(CompareCells(a, b, ascending, kinds)); };
            for (const CELL_VIEW& a : cells)
                for (const CELL_VIEW& b : cells) {
                    ASSERT_EQ(cmp(a, b), -cmp(b, a)) << tag << " '" << a.text << "' '" << b.text << "'";
                    for (const CELL_VIEW& c : cells) {
                        if (cmp(a, b) <= 0 && cmp(b, c) <= 0) {
                            ASSERT_LE(cmp(a, c), 0) << tag << " '" << a.text << "' '" << b.text << "' '" << c.text << "'";
                        }
                    }
                }
        }
    }
}

TEST(BasketCellOrder, KindsAndTheCellsThatGoLast)
{
    const CELL_KINDS& kinds = OrderEntryCellKinds();
    auto cell = [](int tag, const char* text, bool keyed = true, int image = -1) {
        CELL_VIEW c;
        c.tag = tag;
        c.keyed = keyed;
        c.text = text;
        c.image = image;
        return c;
    };
    struct Case {
        CELL_VIEW a, b;
        bool ascending;
        int expected;
    };
    const Case cases[] = {
        {cell(kColSize, "1,000.50"), cell(kColSize, "999"), true, 1},
        {cell(kColSize, "999"), cell(kColSize, "1,000.50"), true, -1},
        {cell(kColSymbol, "IBM"), cell(kColSymbol, "GE"), true, 1},
        {cell(kColSymbol, "ge"), cell(kColSymbol, "GE"), true, 1},  // byte-wise
        {cell(kColSymbol, "10"), cell(kColSymbol, "9"), true, -1},  // a text kind, not a number
        {cell(kColTick, "", true, 2), cell(kColTick, "", true, 1), true, -1},  // the larger image first
        {cell(kColTick, "", true, 1), cell(kColTick, "", true, 1), true, 0},
        // Unkeyed after everything, in both directions; two unkeyed equal.
        {cell(0, "", false), cell(kColSize, "5"), true, 1},
        {cell(0, "", false), cell(kColSize, "5"), false, -1},
        {cell(kColSize, "5"), cell(0, "", false), true, -1},
        {cell(0, "", false), cell(0, "", false), true, 0},
        // An empty numeric cell after the others; two empty equal.
        {cell(kColSize, "5"), cell(kColSize, ""), true, -1},
        {cell(kColSize, "5"), cell(kColSize, ""), false, 1},
        {cell(kColSize, ""), cell(kColSize, "5"), true, 1},
        {cell(kColSize, ""), cell(kColSize, ""), false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sign(CompareCells(c.a, c.b, c.ascending, kinds)), c.expected)
            << c.a.tag << " '" << c.a.text << "' '" << c.b.text << "' " << c.ascending;
}
