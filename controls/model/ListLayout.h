#pragma once
// Geometry of the owner-drawn lists, as pure functions over the rows so that painting, hit tests
// and the scroll bar agree (and tests can check them without a window). Callers hold the rows' lock.

#include "controls/model/CListItem.h"

#include <vector>

// Lays rows out from topIndex: downward from area.top, or upward from area.bottom when bottomUp is
// set, each m_nHeight high, stopping at the first row that does not reach into 'clip'. Calls
// visit(index, rect) for each laid-out row; a false result stops the walk. Nothing when topIndex is
// not a valid row.
template <class Visit>
void LayoutRows(const std::vector<CListItem*>& items, int topIndex, const RECT& area, const RECT& clip,
                bool bottomUp, Visit visit)
{
    if (topIndex < 0 || topIndex >= static_cast<int>(items.size()))
        return;
    int edge = bottomUp ? area.bottom : area.top;
    for (int i = topIndex; i < static_cast<int>(items.size()); ++i) {
        const int h = items[i]->m_nHeight;
        RECT r{area.left, bottomUp ? edge - h : edge, area.right, bottomUp ? edge : edge + h};
        if (r.top >= clip.bottom || r.bottom <= clip.top)
            break;
        if (!visit(i, r))
            break;
        edge = bottomUp ? r.top : r.bottom;
    }
}

// Index of the laid-out row whose rectangle, clipped to 'clip', holds pt; -1 when none. Uses the same
// layout as the painting, so a bottom-up list is hit where it is drawn.
int HitTestRows(const std::vector<CListItem*>& items, int topIndex, const RECT& area, const RECT& clip,
                bool bottomUp, POINT pt);

struct ListScrollState {
    int visibleRows = 0;
    bool overflow = false;  // the rows do not fit: the scroll bar is enabled
    int maximum = 0;        // range maximum when overflowing
};

// Rows of varying height. Rows are added from the first until their sum exceeds availHeight; k is the
// number added, counting the row that overflowed when countOverflowing is set (the quick list) and
// not counting it otherwise (the fast list). The range maximum is count - k + 1.
ListScrollState ScrollForRows(const std::vector<CListItem*>& items, int availHeight, bool countOverflowing);

// Rows of one height (rowHeight > 0): visibleRows = clientHeight / rowHeight; the maximum is
// count - visibleRows.
ListScrollState ScrollForFixedRows(int count, int rowHeight, int clientHeight);
