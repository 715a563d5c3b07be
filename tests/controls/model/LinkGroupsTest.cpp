// Link groups: colours, pictures, popup cells and the keyboard cycle.

#include "controls/model/LinkGroups.h"

#include <gtest/gtest.h>

namespace {

// Checks the link group tables as plain functions, without a window: index to colour, colour back
// to index and picture, index to command id, and the cells of the popup. The first test sends each
// index through both directions, so a colour used twice would fail.
TEST(LinkGroups, IndexColourAndPictureTable)
{
    struct Case {
        int index;
        COLORREF colour;
        UINT bitmap;
    } cases[] = {
        {0, LINK_NONE_COLOUR, 357}, {1, 0x0000FF00, 352}, {2, 0x000000FF, 354}, {3, 0x00FF0000, 351},
        {4, 0x0000FFFF, 353},       {5, 0x00FF00FF, 355}, {6, 0x00D4FF7F, 358}, {7, 0x00FF7F00, 368},
        {8, 0x00FF7F7F, 375},       {9, 0x00007F00, 373}, {10, 0x00800080, 374}, {11, LINK_ALL_COLOUR, 359},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LinkColourOfIndex(c.index), c.colour) << c.index;
        EXPECT_EQ(LinkIndexOfColour(c.colour), c.index) << c.index;
        EXPECT_EQ(LinkBitmapOfColour(c.colour), c.bitmap) << c.index;
    }
    // A colour outside the table counts as index 11 and gets that entry's picture.
    EXPECT_EQ(LinkIndexOfColour(0x00123456), 11);
    EXPECT_EQ(LinkBitmapOfColour(0x00123456), 359u);
    EXPECT_EQ(LinkColourOfIndex(12), CLR_NONE);
    // Indices 1 to 10 give 33230 plus the index; 0 and 11 give the bare base.
    EXPECT_EQ(GetSymbolLinkCommandId(1), 33231u);
    EXPECT_EQ(GetSymbolLinkCommandId(10), 33240u);
    EXPECT_EQ(GetSymbolLinkCommandId(0), 33230u);
    EXPECT_EQ(GetSymbolLinkCommandId(11), 33230u);
}

TEST(LinkGroups, CellsAndKeyboardCycle)
{
    EXPECT_EQ(LinkChosenCell(LINK_NONE_COLOUR), NO_LINK_CELL);
    // This colour has index 2 and sits in cell 1: group cells count from 0.
    EXPECT_EQ(LinkChosenCell(0x000000FF), 1);
    EXPECT_EQ(LinkChosenCell(LINK_ALL_COLOUR), LINK_ALL_CELL);
    EXPECT_EQ(LinkCellIndex(3, 0), 3);
    EXPECT_EQ(LinkCellIndex(3, 1), NO_CELL);
    EXPECT_EQ(LinkCellIndex(10, 0), NO_CELL);
    EXPECT_EQ(LinkCellIndex(-2, 0), LINK_ALL_CELL);
    EXPECT_EQ(LinkCellRow(7), 7);
    EXPECT_EQ(LinkCellRow(12), -1);

    // The forward cycle runs no-link, 0 to 9, all, then no-link again. With no cell chosen,
    // forward starts at all and backward at no-link.
    EXPECT_EQ(LinkCellStep(NO_CELL, true), LINK_ALL_CELL);
    EXPECT_EQ(LinkCellStep(NO_CELL, false), NO_LINK_CELL);
    EXPECT_EQ(LinkCellStep(9, true), LINK_ALL_CELL);
    EXPECT_EQ(LinkCellStep(LINK_ALL_CELL, true), NO_LINK_CELL);
    EXPECT_EQ(LinkCellStep(NO_LINK_CELL, true), 0);
    EXPECT_EQ(LinkCellStep(0, false), NO_LINK_CELL);
    EXPECT_EQ(LinkCellStep(NO_LINK_CELL, false), LINK_ALL_CELL);
}

}  // namespace
