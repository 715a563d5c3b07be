#pragma once
// Where the positions window puts its boxes, headers and list for a client area, and the fonts and
// row height that scale with its width. Pure arithmetic (products truncated to whole pixels).

#include <array>

#include "platform/core/WinTypes.h"
#include "windows/blotters/model/AccountTotals.h"
#include "windows/blotters/model/PositionCells.h"

struct POSITIONS_LAYOUT {
    std::array<RECT, kAccountBoxes> values{};   // in the box order of AccountTotals.h
    std::array<RECT, kAccountBoxes> labels{};
    RECT list{};
    std::array<RECT, 6> headers{};              // Symbol, Side, Size, Price, Profit/MM, Feed
    int listFontHeight = 0;
    int rowHeight = 0;
    int labelFontHeight = 0;
};

// columnWidths: the list's widths for the list's width (W - 14).
POSITIONS_LAYOUT LayoutPositions(int width, int height, bool captionShown,
                                 const std::array<int, kPositionColumns>& columnWidths);
