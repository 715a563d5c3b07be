#pragma once
// The trader view pages' cell order and the helpers around it. Free of the grid: the page hands in
// the parts of a cell the order looks at.

#include <string_view>

struct TRADER_SORT_CELL {
    std::string_view text;
    std::string_view keyText;  // the cell's key text stamp
    long key = 0;              // the cell's numeric key stamp
    int image = 0;             // tree level in tree mode (2: a child row); negative counts as 0
};

// Negative when `first` goes before `second` in an ascending sort. `treeData` is non-zero for the
// per-group sorts of the positions tree: then only two child cells of the same group compare.
// Empty and unstamped cells go last in both directions (the grid negates the result for a
// descending sort, so the sign of that answer follows `ascending`) and are equal among themselves;
// texts that read as numbers (thousands commas ignored) compare by value and go before other texts,
// which compare as strings. This keeps the order a strict weak ordering.
int CompareTraderCells(const TRADER_SORT_CELL& first, const TRADER_SORT_CELL& second, long treeData, bool ascending);

// True for a text longer than one character that contains "_" and ends with "_" (a group row's key).
bool IsGroupKey(std::string_view text);
