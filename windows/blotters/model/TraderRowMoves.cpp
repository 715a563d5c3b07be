#include "windows/blotters/model/TraderRowMoves.h"

int TraderMoveTarget(int rows, int selected, bool down, bool automatic)
{
    const bool none = selected < 1 || selected >= rows;
    int s = none ? rows : selected;
    if (rows <= 1 || (!down && s == 1) || (down && s == rows - 1))
        return -1;
    if (none)
        s = down ? 0 : 1;
    else if (automatic && down && s == 1)
        s = 0;
    if (down && s < rows - 1)
        return s + 1;
    if (!down && s > 1)
        return s - 1;
    return s >= 1 ? s : -1;
}

int TraderSelectionAfterRemoval(int rows, int selected, int removed)
{
    if (removed < 1 || removed >= rows)
        return selected;
    const bool none = selected < 1 || selected >= rows;
    int s = none ? -1 : selected;
    if (s == removed) {
        const int target = TraderMoveTarget(rows, s, removed == 1, true);
        if (target > 0)
            s = target;
    }
    // The deletion: a selection on the row itself goes with it, one below moves up.
    const int left = rows - 1;
    if (s == removed)
        s = -1;
    else if (s > removed)
        --s;
    if (removed == 1) {
        // A move down from the first row keeps the selected order where one was selected below it.
        if (s <= 1) {
            const int target = TraderMoveTarget(left, s, true, true);
            s = target > 0 ? target : s;
        }
    }
    return s >= 1 && s < left ? s : -1;
}
