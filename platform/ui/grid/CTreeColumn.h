#pragma once
// The outline of a grid's tree column, as the positions page uses it: rows carry levels, a row may be
// inserted at a level, deleted alone or with the deeper rows below it, and the outline shown down to
// a level. The levels live in the grid (CGridModel), so they move with the rows when the grid sorts
// or deletes; this object only names the column and keeps the set-up.

#include "platform/ui/grid/CGridModel.h"

#include <vector>

class CTreeColumn {
public:
    CTreeColumn() = default;

    // Makes `column` the tree column of `grid` and gives it `rowCount` rows (fixed rows included, at
    // least `fixedRows`), of which the first `fixedRows` are fixed. `levels` holds the level of each
    // non-fixed row (missing entries are level 0).
    bool TreeSetup(CGridModel* grid, int column, int rowCount, int fixedRows, const std::vector<int>& levels,
                   bool showTreeLines = true, bool useImages = false);
    bool IsTreeUsed() const { return m_pGrid != nullptr && m_column >= 0; }
    int GetColumn() const { return m_column; }
    // Follows the column after the user moved it.
    void SetColumn(int column);

    // Inserts one row at `level` before `before` (-1 appends); returns its index or -1.
    int InsertTreeRow(int level, int before = -1);
    // Deletes a row, and with `withDeeper` the deeper rows below it; returns how many rows went.
    int DeleteTreeBranch(int row, bool withDeeper);
    // Shows the outline down to `level` (deeper rows collapse under their parents).
    void TreeDisplayOutline(int level);
    int GetTreeLevel(int row) const;
    bool GetUseImages() const { return m_useImages; }

private:
    CGridModel* m_pGrid = nullptr;
    int m_column = -1;
    bool m_useImages = false;
};
