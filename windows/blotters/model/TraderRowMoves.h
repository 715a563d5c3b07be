#pragma once
// Selection arithmetic of the trader view's Orders, Executions and Locates pages. Rows count the
// header row (row 0); a selected row of -1 means nothing is selected.

// The row a selection move lands on, or -1 when it changes nothing. An automatic move (a row going
// away) downwards from row 1 stays on row 1, so that the row that moves up into it is selected.
int TraderMoveTarget(int rows, int selected, bool down, bool automatic);

// The selected row after row `removed` is deleted from a grid of `rows` rows: a removed selected row
// hands the selection to the row above it (or to the new first row), a removal above the selection
// keeps the same order selected, and removing the first row of an unselected grid selects the new
// first row. Indices after the deletion; -1 for none.
int TraderSelectionAfterRemoval(int rows, int selected, int removed);
