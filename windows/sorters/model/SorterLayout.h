#pragma once
// Geometry of a market sorter window: where its list sits, the two column widths and which row a click
// in the list falls on.

#include <array>

#include "platform/core/WinTypes.h"

// The list's rectangle in the client area: moves lists at x = 2, top-movers lists at x = 0, with a top
// margin of 2 or 5 (moves, with and without caption) or 0 or 2 (top movers).
RECT SorterListRect(int kind, int clientWidth, int clientHeight, bool captionShown);
// Symbol and value widths for a list width. With the fixed font the symbol column is the width of
// "ABCWW" in the list's font; else a share of the width (top movers 0.5097, top volumes 0.3678, other
// moves 0.4452). The value column takes the rest less 5 pixels.
std::array<int, 2> SorterColumnWidths(int kind, int listWidth, bool fixedFont, int sampleTextWidth);
// The row under y in the list's own coordinates (rows of one height from the top); -1 above the rows,
// below the last or for a row height of 0.
int SorterRowAt(int y, int rowHeight, int rowCount);
