#pragma once
// The sort order of the basket grid windows' cells. A cell carries its column id (the kind) and the
// row's key; a cell never filled has neither. Keyless cells, and empty cells of numeric columns, go
// after the others whichever way the grid sorts, and two of them are equal, so the comparison is an
// ordering in both directions. Text kinds compare byte-wise; the Tick column by its arrow image
// (the larger index first); every other kind as a number with "," removed.

#include <string_view>
#include <vector>

namespace basket {

struct CELL_VIEW {
    int tag = 0;               // the column id the cell was stamped with
    bool keyed = false;        // the cell carries a row key
    std::string_view text;
    int image = -1;            // the Tick column's arrow image
};

// The text kinds of a window (Symbol, Side, ... in the basket order entry window).
struct CELL_KINDS {
    std::vector<int> text;
    int imageKind = -1;        // the kind compared by image index (-1 none)
};

// The kinds of the basket order entry window: text 0-4, 24, 25; Tick (12) by image.
const CELL_KINDS& OrderEntryCellKinds();

// Negative, 0 or positive as a goes before, with or after b when the grid sorts ascending; the grid
// negates the result for a descending sort, so `ascending` keeps the unkeyed and empty cells last.
int CompareCells(const CELL_VIEW& a, const CELL_VIEW& b, bool ascending, const CELL_KINDS& kinds);

}  // namespace basket
