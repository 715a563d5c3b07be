#pragma once
// The one order rule of the grid windows' sorts: empty texts (cells never written) go after filled
// ones whichever way the grid sorts, and two empty texts are equal. The grid negates a comparator's
// result for a descending sort, so the rule needs the direction to keep empties at the bottom.

#include <string_view>

// A cell text as a number: "," removed, then read with the C rules of atof ("12abc" reads 12).
double GridCellNumber(std::string_view text);

// Negative, 0 or positive as a goes before, with or after b in an ascending sort. numeric: compare
// GridCellNumber of both; else byte-wise. Empties as above for the given direction.
int CompareGridCellTexts(std::string_view a, std::string_view b, bool numeric, bool ascending);
