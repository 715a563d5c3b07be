/*
 * Compares two grid cells by the kind of their column. Missing row keys are settled first, then
 * the kind picks text, image or numeric comparison.
 */
#include "windows/baskets/model/BasketCellOrder.h"

#include <algorithm>

#include "windows/baskets/model/BasketColumns.h"
#include "windows/common/model/GridCellOrder.h"

namespace basket {

const CELL_KINDS& OrderEntryCellKinds()
{
    static const CELL_KINDS kinds{{kColSymbol, kColSide, kColDestination, kColType, kColDuration, kColExchange,
                                   kColBorrowability},
                                  kColTick};
    return kinds;
}

int CompareCells(const CELL_VIEW& a, const CELL_VIEW& b, bool ascending, const CELL_KINDS& kinds)
{
    // The grid negates a descending result, so the sign is flipped here beforehand: a keyed, b
    // not, descending gives 1, negated to -1, and a still goes first.
    const int last = ascending ? 1 : -1;
    if (!a.keyed || !b.keyed) {
        if (!a.keyed && !b.keyed)
            return 0;
        return a.keyed ? -last : last;
    }
    // Only a's tag is read, so both cells must come from the same column.
    const int kind = a.tag;
    if (std::find(kinds.text.begin(), kinds.text.end(), kind) != kinds.text.end()) {
        const int c = a.text.compare(b.text);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (kind == kinds.imageKind)
        return a.image < b.image ? 1 : (a.image > b.image ? -1 : 0);
    return CompareGridCellTexts(a.text, b.text, true, ascending);
}

}  // namespace basket
