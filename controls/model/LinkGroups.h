#pragma once
// Symbol link groups: link index 0 (no link), 1 to 10 (the coloured groups) and 11 (all), their
// link colours, button pictures and the cells of the link colour popup.

#include "platform/core/WinTypes.h"

constexpr COLORREF LINK_NONE_COLOUR = 0xFF000000u;
constexpr COLORREF LINK_ALL_COLOUR = 0xFFFFFFFFu;

// Popup cells: 0 to 9 are the colour cells (cell i is link index i + 1).
constexpr int NO_CELL = -1;
constexpr int LINK_ALL_CELL = -2;
constexpr int NO_LINK_CELL = -3;
constexpr int kLinkColourCount = 10;

// Link notifications to the button's owner (and between the popup and its button).
constexpr UINT LCN_SELCHANGE = 6025;
constexpr UINT LCN_OPEN = 6026;
constexpr UINT LCN_CLOSE = 6027;
constexpr UINT LCN_ACCEPT = 6028;
constexpr UINT LCN_CANCEL = 6029;

// The link colour of an index 0 to 11; CLR_NONE for any other value.
COLORREF LinkColourOfIndex(int index);
// Table colour -> its index, LINK_NONE_COLOUR -> 0, any other colour -> 11.
int LinkIndexOfColour(COLORREF colour);
// The button picture of a colour: 351 ... 375 for the table colours, 357 for no link, 359 otherwise.
UINT LinkBitmapOfColour(COLORREF colour);
// "Link 1" .. "Link 10" for cells 0 to 9.
const char* LinkCellName(int cell);
// The colour of a cell (boxes included); CLR_NONE for NO_CELL or out of range.
COLORREF LinkColourOfCell(int cell);

// Cell of the colour the popup opens with.
int LinkChosenCell(COLORREF initial);
// One column of ten rows: row/column of a cell and back.
int LinkCellRow(int cell, int columns = 1);
int LinkCellColumn(int cell, int columns = 1);
int LinkCellIndex(int row, int column, int columns = 1);
// The keyboard cycle NO_LINK_CELL, 0 .. 9, LINK_ALL_CELL: forward (Down, Right) and back (Up, Left).
// From NO_CELL forward gives LINK_ALL_CELL and back gives NO_LINK_CELL.
int LinkCellStep(int cell, bool forward);

// The menu command of a link group: 33231 to 33240 for 1 to 10, 33230 ("No Symbol Link") otherwise.
UINT GetSymbolLinkCommandId(int link);
