#pragma once
// The indices window's pure parts: number texts (two or four decimals), the cell text and colour of a
// change, the placement of the cells and the search for a font height that fits a cell.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"

constexpr int kMaxIndexCells = 20;
constexpr COLORREF kIndexRise = 0x137200;
constexpr COLORREF kIndexFall = 0x0000D8;
constexpr COLORREF kIndexUnchanged = 0xD30505;

// "1,234.50" (two decimals) or, with four, "1234.5678" or "1234.5670" (four decimals, no separators),
// two where the third and fourth are "00" ("1234.50"); "0" and "-0.00" read "0.00".
std::string IndexNumberText(float value, bool fourDecimals);
// The background for a change and its text: "0.00" unchanged, else by the sign.
COLORREF IndexChangeColor(float change, const std::string& changeText);
// "SYM: price" or "SYM: price   change" with thousands separators.
std::string IndexCellText(const std::string& symbol, const std::string& price, const std::string* change);
// True when the value needs its third and fourth decimals.
bool NeedsFourDecimals(float value);

// A stored number of cells per row: 1 to 6, anything else 4.
int CellsPerRow(int stored);
// Rows for a count of cells: rounded up, at least 1.
int IndexRowCount(int cells, int perRow);

// Rectangles (left, top, right, bottom) of `cells` cells in a client `width`, a window `height`
// and a caption of `caption` pixels. Neighbours overlap by a pixel, the last cell of a full row
// reaches past the right edge; a last row that is not full is not stretched. No cells, no rectangles.
std::vector<RECT> LayoutIndexCells(int cells, int perRow, int width, int height, int caption);

// The font height for a size in pixels: candidates from size / divisor down, the first whose
// `extent` (the sample text's width or height at that height) is below the target; below 6 ends
// the search. A divisor of 0 gives 20. In the height direction with several rows the result is 2 less.
int FitIndexFont(int size, int divisor, bool heightDirection, int rows, const std::function<int(int)>& extent);
