/*
 * Works out the list's rectangle, its column widths and the row under a click.
 */
#include "windows/sorters/model/SorterLayout.h"

#include "windows/sorters/model/SorterKinds.h"

RECT SorterListRect(int kind, int clientWidth, int clientHeight, bool captionShown)
{
    const bool top = IsTopMoverKind(kind);
    const int x = top ? 0 : 2;
    const int m = top ? (captionShown ? 0 : 2) : (captionShown ? 2 : 5);
    // A moves list with a caption has m = 2, so it starts at 2 and ends 4 pixels above the
    // client's bottom.
    const int height = clientHeight - (captionShown ? 3 * m : 2 * m);
    return RECT{x, m, x + clientWidth - 2 * x, m + height};
}

std::array<int, 2> SorterColumnWidths(int kind, int listWidth, bool fixedFont, int sampleTextWidth)
{
    int first;
    if (fixedFont) {
        first = sampleTextWidth;
    } else {
        const double ratio = IsTopMoverKind(kind) ? 0.5097 : (kind == kTopVolumes ? 0.3678 : 0.4452);
        // A top-movers list 200 wide gets 101 here and 94 for the value.
        first = static_cast<int>(listWidth * ratio);
    }
    return {first, listWidth - 5 - first};
}

int SorterRowAt(int y, int rowHeight, int rowCount)
{
    // Without the y test, -5 / 20 would truncate to row 0.
    if (rowHeight <= 0 || y < 0)
        return -1;
    const int row = y / rowHeight;
    return row < rowCount ? row : -1;
}
