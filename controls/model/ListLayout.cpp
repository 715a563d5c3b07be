/*
 * Finds the row under a point and works out the scroll range for rows of varying or equal height.
 * The hit test runs the LayoutRows walk with a visitor that stops at the first match.
 */
#include "controls/model/ListLayout.h"

int HitTestRows(const std::vector<CListItem*>& items, int topIndex, const RECT& area, const RECT& clip,
                bool bottomUp, POINT pt)
{
    int hit = -1;
    LayoutRows(items, topIndex, area, clip, bottomUp, [&](int index, const RECT& r) {
        RECT v{r.left > clip.left ? r.left : clip.left, r.top > clip.top ? r.top : clip.top,
               r.right < clip.right ? r.right : clip.right, r.bottom < clip.bottom ? r.bottom : clip.bottom};
        if (v.PtInRect(pt)) {
            hit = index;
            return false;
        }
        return true;
    });
    return hit;
}

ListScrollState ScrollForRows(const std::vector<CListItem*>& items, int availHeight, bool countOverflowing)
{
    ListScrollState s;
    const int count = static_cast<int>(items.size());
    int sum = 0;
    int k = 0;
    for (; k < count; ++k) {
        sum += items[k]->m_nHeight;
        // A sum equal to the height still fits. Ten rows of 15 in 40 overflow at the third: k is 2
        // and the maximum 9, or 3 and 8 when the overflowing row counts.
        if (sum > availHeight) {
            s.overflow = true;
            if (countOverflowing)
                ++k;
            break;
        }
    }
    s.visibleRows = k;
    if (s.overflow)
        s.maximum = count - k + 1;
    return s;
}

ListScrollState ScrollForFixedRows(int count, int rowHeight, int clientHeight)
{
    ListScrollState s;
    if (rowHeight <= 0)
        rowHeight = 19;
    s.visibleRows = clientHeight / rowHeight;
    // Widened before multiplying, so a long list cannot overflow an int.
    s.overflow = static_cast<long long>(count) * rowHeight > clientHeight;
    if (s.overflow)
        s.maximum = count - s.visibleRows;
    return s;
}
