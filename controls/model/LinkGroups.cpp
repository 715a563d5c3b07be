/*
 * Maps link indexes, colours, button pictures and popup cells onto each other through parallel
 * tables indexed by cell. TableCell is the shared reverse lookup from a colour; the callers decide
 * what a colour outside the table means, which is "all" once the no-link colour has been ruled
 * out.
 */
#include "controls/model/LinkGroups.h"

namespace {
// The three tables must keep the same order: cell 2 is colour 0x00FF0000, picture 351, "Link 3"
// and link index 3.
constexpr COLORREF kColours[kLinkColourCount] = {0x0000FF00, 0x000000FF, 0x00FF0000, 0x0000FFFF, 0x00FF00FF,
                                                 0x00D4FF7F, 0x00FF7F00, 0x00FF7F7F, 0x00007F00, 0x00800080};
constexpr UINT kBitmaps[kLinkColourCount] = {352, 354, 351, 353, 355, 358, 368, 375, 373, 374};
const char* const kNames[kLinkColourCount] = {"Link 1", "Link 2", "Link 3", "Link 4", "Link 5",
                                               "Link 6", "Link 7", "Link 8", "Link 9", "Link 10"};

int TableCell(COLORREF colour)
{
    for (int i = 0; i < kLinkColourCount; ++i)
        if (kColours[i] == colour)
            return i;
    return -1;
}
}  // namespace

COLORREF LinkColourOfIndex(int index)
{
    if (index == 0)
        return LINK_NONE_COLOUR;
    if (index == 11)
        return LINK_ALL_COLOUR;
    if (index >= 1 && index <= 10)
        return kColours[index - 1];
    return CLR_NONE;
}

int LinkIndexOfColour(COLORREF colour)
{
    if (colour == LINK_NONE_COLOUR)
        return 0;
    // The no-link colour is not in the table, so it has to be tested first or it would come out as
    // 11.
    const int cell = TableCell(colour);
    return cell >= 0 ? cell + 1 : 11;
}

UINT LinkBitmapOfColour(COLORREF colour)
{
    if (colour == LINK_NONE_COLOUR)
        return 357;
    const int cell = TableCell(colour);
    return cell >= 0 ? kBitmaps[cell] : 359;
}

const char* LinkCellName(int cell)
{
    return cell >= 0 && cell < kLinkColourCount ? kNames[cell] : "";
}

COLORREF LinkColourOfCell(int cell)
{
    if (cell == LINK_ALL_CELL)
        return LINK_ALL_COLOUR;
    if (cell == NO_LINK_CELL)
        return LINK_NONE_COLOUR;
    if (cell >= 0 && cell < kLinkColourCount)
        return kColours[cell];
    return CLR_NONE;
}

int LinkChosenCell(COLORREF initial)
{
    if (initial == LINK_NONE_COLOUR)
        return NO_LINK_CELL;
    const int cell = TableCell(initial);
    return cell >= 0 ? cell : LINK_ALL_CELL;
}

int LinkCellRow(int cell, int columns)
{
    // The two boxes lie outside the grid and stand for their own row and column, which lets
    // LinkCellIndex turn them back.
    if (cell == LINK_ALL_CELL || cell == NO_LINK_CELL)
        return cell;
    if (cell < 0 || cell >= kLinkColourCount || columns <= 0)
        return -1;
    // With 4 columns, cell 6 is in row 1 and column 2.
    return cell / columns;
}

int LinkCellColumn(int cell, int columns)
{
    if (cell == LINK_ALL_CELL || cell == NO_LINK_CELL)
        return cell;
    if (cell < 0 || cell >= kLinkColourCount || columns <= 0)
        return -1;
    return cell % columns;
}

int LinkCellIndex(int row, int column, int columns)
{
    // The box values are negative, so they must be caught before the range test below would turn
    // them into NO_CELL.
    if (row == LINK_ALL_CELL || column == LINK_ALL_CELL)
        return LINK_ALL_CELL;
    if (row == NO_LINK_CELL || column == NO_LINK_CELL)
        return NO_LINK_CELL;
    if (row >= 0 && row < kLinkColourCount && column == 0) {
        const int cell = row * columns + column;
        if (cell < kLinkColourCount)
            return cell;
    }
    return NO_CELL;
}

int LinkCellStep(int cell, bool forward)
{
    if (cell == NO_CELL)
        return forward ? LINK_ALL_CELL : NO_LINK_CELL;
    // Positions in the cycle: 0 no link, 1..10 cells, 11 all.
    int pos = cell == NO_LINK_CELL ? 0 : cell == LINK_ALL_CELL ? 11 : cell + 1;
    // Adding 11 steps back without going negative: no link is 0, and (0 + 11) % 12 is 11, all.
    // Forward from cell 9, position 10 becomes 11, and the next step wraps to 0.
    pos = forward ? (pos + 1) % 12 : (pos + 11) % 12;
    return pos == 0 ? NO_LINK_CELL : pos == 11 ? LINK_ALL_CELL : pos - 1;
}

UINT GetSymbolLinkCommandId(int link)
{
    // Links 0 and 11 share the base command, while link 3 gives 33233.
    return link >= 1 && link <= 10 ? 33230u + static_cast<UINT>(link) : 33230u;
}
