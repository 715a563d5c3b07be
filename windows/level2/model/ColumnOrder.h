#pragma once
// The arithmetic of the column-order dialog: the names a pane's three columns show in display order,
// moving one line with the spin arrows, and the order vector read back from the lines.

#include <array>
#include <string>
#include <vector>

using COLUMN_NAMES = std::array<std::string, 3>;

// The lines of the dialog: each order vector (element k = display position of column k) puts its
// column names by position; a later vector replaces an earlier one's name at the same position.
std::vector<std::string> ColumnLines(const COLUMN_NAMES& names, const std::vector<const std::vector<int>*>& orders);

// Moves line sel one up (delta < 0) or down (delta > 0); false when nothing moved.
bool MoveColumnLine(std::vector<std::string>& lines, int sel, int delta, int& newSel);

// For columns 0, 1 and 2 the index of the line that holds the column's name (a case-insensitive
// prefix search starting after line 0 and wrapping, -1 when none).
std::vector<int> ColumnOrderFromLines(const std::vector<std::string>& lines, const COLUMN_NAMES& names);
