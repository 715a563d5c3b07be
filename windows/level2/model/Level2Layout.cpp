/*
 * Turns a window's width and view options into pixel positions for its controls, list columns,
 * panes and titles. The functions keep no state. Fractions are cut to whole pixels, and PaneWidths
 * gives the last pane the remainder, so the panes add up to the width between the margins.
 */
#include "windows/level2/model/Level2Layout.h"

SPAN TopRowSpan(int k, int cx, int margin, float leftFrac, float rightFrac)
{
    // The last two controls are anchored to the right edge: the final one has a fixed width and
    // ignores both fractions, and the one before it stretches to one margin short of it.
    if (k == kTopRowControls - 1)
        return {cx - margin - kLinkButtonWidth, cx - margin};
    const int left = static_cast<int>(static_cast<float>(cx) * leftFrac);
    if (k == kTopRowControls - 2)
        return {left, cx - 2 * margin - kLinkButtonWidth};
    return {left, static_cast<int>(static_cast<float>(cx) * rightFrac)};
}

std::vector<GRID_CELL> Level1Grid(int count, int n, int cx, int y, int h, int* nextY)
{
    std::vector<GRID_CELL> cells;
    if (n < 1)
        n = 1;
    const int labelWidth = static_cast<int>(cx * 0.04);
    // A row holds n label/value pairs: cx 1010 with n 2 gives labels of 40 and values of 464, 1008
    // in all.
    const int valueWidth = static_cast<int>(cx * (1.0 - 0.04 * n) / n);
    int x = 0;
    for (int k = 0; k < count; ++k) {
        const int w = k % 2 == 0 ? labelWidth : valueWidth;
        cells.push_back({x, y, w});
        x += w;
        if ((k + 1) % (2 * n) == 0) {
            y += h + kLevel2Gap;
            x = 0;
        }
    }
    // A full last row has already moved y on; only a partly filled one still needs it, so nextY
    // lies below the grid either way.
    if (count > 0 && count % (2 * n) != 0)
        y += h + kLevel2Gap;
    if (nextY)
        *nextY = y;
    return cells;
}

std::vector<int> HeaderWidths(int cx, const LEVEL2_VIEW_OPTIONS& o)
{
    std::vector<int> widths;
    const int count = o.showPrints ? 9 : 6;
    const bool either = o.printsExchange || o.printsTime;
    // With prints, scroll bars and the exchange or time shown, 7 * 0.12 + 2 * 0.08 takes up the
    // full width.
    for (int j = 0; j < count; ++j) {
        double f;
        if (!o.showPrints)
            f = 0.16;
        else if (j <= 6)
            f = either ? 0.12 : 0.13;
        else
            f = either ? 0.08 : 0.04;
        if (!o.scrollBars)
            f += 0.01;
        widths.push_back(static_cast<int>(cx * f));
    }
    return widths;
}

PANE_WIDTHS PaneWidths(int cx, const LEVEL2_VIEW_OPTIONS& o, int scrollBarHeight)
{
    const int s = o.scrollBars ? scrollBarHeight : 0;
    PANE_WIDTHS w;
    if (o.showPrints) {
        double t = 0.34;
        if (!o.scrollBars)
            t += 0.02;
        if (!o.printsExchange && !o.printsTime)
            t += 0.035;
        w.bid = static_cast<int>(cx * t);
        w.ask = w.bid + s;
        w.prints = cx - 2 * kLevel2Margin - w.bid - w.ask;
    } else {
        w.bid = (cx - 2 * kLevel2Margin - s) / 2;
        // Ask takes the rest, including the scroll bar's share and an odd pixel.
        w.ask = cx - 2 * kLevel2Margin - w.bid;
        w.prints = 0;
    }
    return w;
}

int BidTitleX(int column, int bidWidth, int s, int tw)
{
    switch (column) {
    case 0: return kLevel2Margin + 1;
    case 1: return bidWidth / 2 + kLevel2Margin - tw / 2;
    // Over the size column, left of the list's scroll bar as on the ask side: over the bar the title
    // ran into the ask side's first title ("SizeMMID").
    default: return kLevel2Margin + bidWidth - s - tw - 1;
    }
}

int AskTitleX(int column, int left, int askWidth, int s, int tw)
{
    switch (column) {
    case 0: return left + 1;
    case 1: return left + askWidth / 2 - s - tw / 2;
    default: return left + askWidth - s - tw - 1;
    }
}

// The last title ends at the right edge of the columns, which need not be the pane's.
int PrintsTitleX(int column, int left, int width, int columnsWidth, int tw)
{
    switch (column) {
    case 0: return left + 1;
    case 1: return left + (width - tw) / 2;
    default: return left + 1 + columnsWidth - tw;
    }
}

int FontFitStart(int cx) { return static_cast<int>(0.062 * cx); }
