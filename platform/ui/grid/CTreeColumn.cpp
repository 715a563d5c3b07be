/*
 * Sets up a grid as an outline and passes later tree calls on to it; until TreeSetup has succeeded
 * there is no grid, and those calls do nothing or return -1 or 0.
 */
#include "platform/ui/grid/CTreeColumn.h"

#include <algorithm>
#include <mutex>

bool CTreeColumn::TreeSetup(CGridModel* grid, int column, int rowCount, int fixedRows, const std::vector<int>& levels,
                            bool showTreeLines, bool useImages)
{
    if (!grid || column < 0 || column >= grid->GetColumnCount() || fixedRows < 0)
        return false;
    std::lock_guard<CCriticalSection> lock(grid->GetLock());
    m_pGrid = grid;
    m_column = column;
    m_useImages = useImages;
    // The fixed rows must fit: rowCount 0 with fixedRows 1 gives one row.
    const int rows = std::max(rowCount, fixedRows);
    grid->SetRowCount(rows);
    grid->SetFixedRowCount(fixedRows);
    for (int r = fixedRows; r < rows; ++r) {
        const std::size_t i = static_cast<std::size_t>(r - fixedRows);
        // `levels` starts at the first non-fixed row: with fixedRows 2, row 5 takes levels[3].
        // Negative levels count as 0.
        grid->SetRowLevel(r, i < levels.size() ? std::max(levels[i], 0) : 0);
        grid->SetRowExpanded(r, true);
    }
    grid->SetTreeColumn(column, showTreeLines);
    return true;
}

void CTreeColumn::SetColumn(int column)
{
    if (!m_pGrid)
        return;
    m_column = column;
    // Hands the current line setting back, so only the column changes.
    m_pGrid->SetTreeColumn(column, m_pGrid->GetTreeLines());
}

int CTreeColumn::InsertTreeRow(int level, int before)
{
    return m_pGrid ? m_pGrid->InsertTreeRow(level, before) : -1;
}

int CTreeColumn::DeleteTreeBranch(int row, bool withDeeper)
{
    return m_pGrid ? m_pGrid->DeleteTreeBranch(row, withDeeper) : 0;
}

void CTreeColumn::TreeDisplayOutline(int level)
{
    if (m_pGrid)
        m_pGrid->TreeDisplayOutline(level);
}

int CTreeColumn::GetTreeLevel(int row) const
{
    return m_pGrid ? m_pGrid->GetRowLevel(row) : -1;
}
