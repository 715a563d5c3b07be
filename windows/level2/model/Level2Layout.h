#pragma once
// Geometry of the Level 2 window, as pure functions of the client size and the view options: the top
// row scaled from the first layout's proportions, the grid of Level 1 boxes, the header row, the widths
// of the bid list, ask list and prints pane, the places of the column titles and the font fitting's
// start.

#include <vector>

struct LEVEL2_VIEW_OPTIONS {
    bool showHeaders = true;
    bool showPrints = true;
    bool printsExchange = true;
    bool printsTime = true;
    bool scrollBars = true;
};

constexpr int kLevel2Margin = 5;
constexpr int kLevel2Gap = 3;
constexpr int kLinkButtonWidth = 22;
constexpr int kTopRowControls = 7;

// The horizontal extent of the k-th top-row control (0..6) at client width cx.
struct SPAN {
    int left = 0;
    int right = 0;
};
SPAN TopRowSpan(int k, int cx, int margin, float leftFrac, float rightFrac);

// The Level 1 grid: labels (even positions) cx x 0.04 wide, values cx x (1 - 0.04 n) / n, 2n ids a row.
struct GRID_CELL {
    int x = 0;
    int y = 0;
    int width = 0;
};
std::vector<GRID_CELL> Level1Grid(int count, int columns, int cx, int y, int h, int* nextY);

// Widths of the header controls (9 with the prints pane, else 6), starting at x = 5.
std::vector<int> HeaderWidths(int cx, const LEVEL2_VIEW_OPTIONS& o);

struct PANE_WIDTHS {
    int bid = 0;
    int ask = 0;
    int prints = 0;
};
// s is the horizontal scroll bar height of the system.
PANE_WIDTHS PaneWidths(int cx, const LEVEL2_VIEW_OPTIONS& o, int scrollBarHeight);

// Title x positions over the lists (tw the title's text width).
int BidTitleX(int column, int bidWidth, int scrollBar, int textWidth);
int AskTitleX(int column, int left, int askWidth, int scrollBar, int textWidth);
int PrintsTitleX(int column, int left, int width, int columnsWidth, int textWidth);

// The first font height tried by the fitting ("999.00" in the narrowest column).
int FontFitStart(int cx);
