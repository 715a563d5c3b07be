#pragma once
// The header row of a window's grid, shown or hidden from its context menu.

class CGridCtrl;

// Gives the grid's header row (row 0) no height when hidden, or sizes it to its text again when shown,
// and repaints the grid.
void ShowGridHeaderRow(CGridCtrl& grid, bool show);
