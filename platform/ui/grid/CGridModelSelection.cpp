// CGridModel: selection and focus.

#include "platform/ui/grid/CGridModel.h"

#include <algorithm>
#include <climits>

namespace {
using Guard = std::lock_guard<CCriticalSection>;
}  // namespace

void CGridModel::CellStateChanged(const CGridCellBase* cell, UINT before, UINT after)
{
    // The default cells stand outside the rows, so their state must not enter m_selectedCount.
    for (const auto& d : m_defCells)
        if (d.get() == cell)
            return;
    // The exclusive or picks out a changed selection bit; a change of focus alone leaves the count
    // as it is.
    if ((before ^ after) & GVIS_SELECTED)
        m_selectedCount += (after & GVIS_SELECTED) ? 1 : -1;
}

void CGridModel::RecountSelection()
{
    // m_selectedCount must equal the number of selected cells in m_rows, since other methods skip
    // or stop their scans by it. This rebuilds it from the cells themselves.
    int count = 0;
    for (const Row& row : m_rows)
        for (const auto& cell : row.cells)
            if (cell->m_state & GVIS_SELECTED)
                ++count;
    m_selectedCount = count;
}

void CGridModel::ClearSelectionLocked()
{
    // The count spares a pass over all cells when nothing is selected. The loop writes m_state
    // directly, so the count is set to 0 by hand afterwards.
    if (m_selectedCount == 0)
        return;
    for (Row& row : m_rows)
        for (auto& cell : row.cells)
            cell->m_state &= ~GVIS_SELECTED;
    m_selectedCount = 0;
}

void CGridModel::ClearFocusLocked()
{
    // The flag is taken off the old cell before m_focus forgets where it is. With no focus,
    // GetCell returns null and only the reset remains.
    if (CGridCellBase* cell = GetCell(m_focus.row, m_focus.col))
        cell->m_state &= ~GVIS_FOCUSED;
    m_focus = CCellID();
}

int CGridModel::GetSelectedCount() const
{
    Guard g(m_lock);
    return m_selectedCount;
}

CCellRange CGridModel::GetSelectedCellRange() const
{
    Guard g(m_lock);
    if (m_selectedCount == 0)
        return CCellRange();
    int minRow = INT_MAX, minCol = INT_MAX, maxRow = -1, maxCol = -1;
    int seen = 0;
    // The scan stops after the row in which the last counted cell is found, so a selection near
    // the top of a long list is cheap. This depends on m_selectedCount being exact.
    for (std::size_t r = 0; r < m_rows.size() && seen < m_selectedCount; ++r) {
        const Row& row = m_rows[r];
        for (std::size_t c = 0; c < row.cells.size(); ++c) {
            if (!(row.cells[c]->m_state & GVIS_SELECTED))
                continue;
            ++seen;
            minRow = std::min(minRow, static_cast<int>(r));
            maxRow = std::max(maxRow, static_cast<int>(r));
            minCol = std::min(minCol, static_cast<int>(c));
            maxCol = std::max(maxCol, static_cast<int>(c));
        }
    }
    if (maxRow < 0)
        return CCellRange();
    return CCellRange(minRow, minCol, maxRow, maxCol);
}

bool CGridModel::IsCellSelected(int row, int column) const
{
    Guard g(m_lock);
    const CGridCellBase* cell = GetCell(row, column);
    return cell && (cell->m_state & GVIS_SELECTED);
}

bool CGridModel::IsRowSelected(int row) const
{
    Guard g(m_lock);
    const int cols = static_cast<int>(m_colWidths.size());
    // A grid without columns answers false; the loop below would otherwise find nothing unselected
    // and answer true.
    if (row < 0 || row >= static_cast<int>(m_rows.size()) || cols == 0)
        return false;
    // The fixed columns never take part in a row selection (unless there is nothing else).
    const Row& r = m_rows[static_cast<std::size_t>(row)];
    for (int c = m_fixedCols < cols ? m_fixedCols : 0; c < cols; ++c)
        if (!(r.cells[static_cast<std::size_t>(c)]->m_state & GVIS_SELECTED))
            return false;
    return true;
}

void CGridModel::SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol, bool forceRepaint,
                                  bool selectCells)
{
    (void)forceRepaint;  // the window repaints the selection either way
    {
        Guard g(m_lock);
        // The new range replaces the old selection. With selectCells false, or an inverted or
        // wholly negative range, this clearing is all that happens to the selection.
        ClearSelectionLocked();
        const int rows = static_cast<int>(m_rows.size());
        const int cols = static_cast<int>(m_colWidths.size());
        if (selectCells && rows > 0 && cols > 0 && minRow <= maxRow && minCol <= maxCol && maxRow >= 0 &&
            maxCol >= 0) {
            // The range is cut to the grid, not to the scrolled area: unlike SelectByClick, a
            // range starting at row 0 also selects fixed cells.
            minRow = std::max(minRow, 0);
            minCol = std::max(minCol, 0);
            maxRow = std::min(maxRow, rows - 1);
            maxCol = std::min(maxCol, cols - 1);
            for (int r = minRow; r <= maxRow; ++r)
                for (int c = minCol; c <= maxCol; ++c) {
                    CGridCellBase& cell = *m_rows[static_cast<std::size_t>(r)].cells[static_cast<std::size_t>(c)];
                    if (!(cell.m_state & GVIS_SELECTED)) {
                        cell.m_state |= GVIS_SELECTED;
                        ++m_selectedCount;
                    }
                }
            FollowSelectionLocked(minRow, minCol, maxRow, maxCol);
        } else if (m_listMode) {
            ClearFocusLocked();
        }
    }
    RepaintRequested(-1, -1);
}

// The arrow keys move on from the focus cell, so the focus never stays on a row the selection left: a
// focus outside the new selection (a click before the window selected another row) comes to it, and in
// list mode, where the focus is not drawn, it always stands on the selection.
void CGridModel::FollowSelectionLocked(int minRow, int minCol, int maxRow, int maxCol)
{
    const bool valid = m_focus.IsValid();
    // Only the row is compared, so a focus in a selected row but another column stays. Without a
    // focus, one is created only in list mode.
    if (valid ? m_focus.row >= minRow && m_focus.row <= maxRow : !m_listMode)
        return;
    // The focus goes to the first selected row below the fixed ones, or to maxRow when only fixed
    // rows are selected. A focus at (2, 6) with rows 5..8 and columns 0..4 selected moves to (5,
    // 4): its column is kept as near as the range allows.
    const int row = std::min(std::max(minRow, m_fixedRows), maxRow);
    const int col = valid ? std::clamp(m_focus.col, minCol, maxCol) : std::min(std::max(minCol, m_fixedCols), maxCol);
    ClearFocusLocked();
    if (CGridCellBase* cell = GetCell(row, col)) {
        cell->m_state |= GVIS_FOCUSED;
        m_focus = CCellID(row, col);
    }
}

void CGridModel::SetSelectedRange(const CCellRange& range, bool forceRepaint, bool selectCells)
{
    // An empty range has its maximum below its minimum, so passing one on just clears the
    // selection.
    SetSelectedRange(range.GetMinRow(), range.GetMinCol(), range.GetMaxRow(), range.GetMaxCol(), forceRepaint,
                     selectCells);
}

void CGridModel::ResetSelectedRange()
{
    {
        Guard g(m_lock);
        // The Shift anchor is left alone, so a later Shift-click still extends from the last
        // clicked cell.
        ClearSelectionLocked();
        // In list mode nothing shows the focus: with no row highlighted the keys start afresh.
        if (m_listMode)
            ClearFocusLocked();
    }
    RepaintRequested(-1, -1);
}

CCellID CGridModel::GetFocusCell() const
{
    Guard g(m_lock);
    return m_focus;
}

void CGridModel::SetFocusCell(int row, int column)
{
    {
        Guard g(m_lock);
        // The selection is not touched. A position outside the grid leaves no focus at all.
        ClearFocusLocked();
        if (CGridCellBase* cell = GetCell(row, column)) {
            cell->m_state |= GVIS_FOCUSED;
            m_focus = CCellID(row, column);
        }
    }
    RepaintRequested(-1, -1);
}

void CGridModel::SelectByClick(int row, int column, bool ctrl, bool shift)
{
    {
        Guard g(m_lock);
        if (!GetCell(row, column))
            return;
        const int rows = static_cast<int>(m_rows.size());
        const int cols = static_cast<int>(m_colWidths.size());
        const bool multi = !m_singleRowSel;
        // Corners may come in either order, as the anchor can lie below or right of the click:
        // anchor (7, 2) and click (4, 5) cover rows 4..7, columns 2..5. List mode replaces the
        // columns with all non-fixed ones, and fixed rows are left out.
        auto select = [&](int r0, int c0, int r1, int c1, bool on) {
            if (r0 > r1)
                std::swap(r0, r1);
            if (c0 > c1)
                std::swap(c0, c1);
            if (m_listMode) {
                c0 = m_fixedCols;
                c1 = cols - 1;
            }
            r0 = std::max(r0, m_fixedRows);
            r1 = std::min(r1, rows - 1);
            for (int r = r0; r <= r1; ++r)
                for (int c = std::max(c0, 0); c <= c1; ++c) {
                    CGridCellBase& cell = *m_rows[static_cast<std::size_t>(r)].cells[static_cast<std::size_t>(c)];
                    const UINT before = cell.m_state;
                    cell.m_state = on ? (before | GVIS_SELECTED) : (before & ~GVIS_SELECTED);
                    CellStateChanged(&cell, before, cell.m_state);
                }
        };
        // The anchor stays put here, so repeated Shift-clicks swing the range around the same
        // cell. Ctrl with Shift adds to the selection instead of replacing it. In single-row mode,
        // or with no anchor yet, Shift has no effect.
        if (shift && multi && m_anchor.IsValid()) {
            if (!ctrl)
                ClearSelectionLocked();
            // With single-column selection both ends take the clicked column, so the range stays
            // one column wide.
            const int c0 = m_singleColSel ? column : m_anchor.col;
            select(m_anchor.row, c0, row, column, true);
        } else if (ctrl && multi) {
            // The clicked cell alone decides the direction, read before anything changes. In list
            // mode the whole row then follows it: an unselected cell turns its row on, even if
            // other cells of the row were selected already.
            const bool on = !(m_rows[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)]->m_state &
                              GVIS_SELECTED);
            if (m_singleColSel && !m_listMode && on) {
                // Only one column may hold selected cells: leaving it drops the old ones.
                const CCellRange sel = GetSelectedCellRange();
                if (sel.IsValid() && (sel.GetMinCol() != column || sel.GetMaxCol() != column))
                    ClearSelectionLocked();
            }
            select(row, column, row, column, on);
            m_anchor = CCellID(row, column);
        } else {
            // Plain clicks come here, and in single-row mode Ctrl and Shift clicks too, so at most
            // one row stays selected by clicking.
            ClearSelectionLocked();
            select(row, column, row, column, true);
            m_anchor = CCellID(row, column);
        }
        // The focus goes to the clicked cell even when Ctrl has just deselected it.
        // ClearFocusLocked must run first because it finds the old cell through m_focus.
        ClearFocusLocked();
        m_rows[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)]->m_state |= GVIS_FOCUSED;
        m_focus = CCellID(row, column);
    }
    RepaintRequested(-1, -1);
}

std::string CGridModel::GetSelectionText() const
{
    Guard g(m_lock);
    std::string out;
    const CCellRange sel = GetSelectedCellRange();
    if (!sel.IsValid())
        return out;
    for (int r = sel.GetMinRow(); r <= sel.GetMaxRow(); ++r) {
        const Row& row = m_rows[static_cast<std::size_t>(r)];
        bool any = false;
        // Rows inside the bounding range without a selected cell are left out entirely, not
        // written as blank lines.
        for (int c = sel.GetMinCol(); c <= sel.GetMaxCol() && !any; ++c)
            any = (row.cells[static_cast<std::size_t>(c)]->m_state & GVIS_SELECTED) != 0;
        if (!any)
            continue;
        // Every column of the range gets its place, so the columns line up between rows. With "a"
        // selected at (2, 1), "b" at (2, 3) and "c" at (4, 2), row 2 gives a, two tabs, b; row 3
        // gives nothing; row 4 gives tab, c, tab.
        for (int c = sel.GetMinCol(); c <= sel.GetMaxCol(); ++c) {
            if (c > sel.GetMinCol())
                out += '\t';
            const CGridCellBase& cell = *row.cells[static_cast<std::size_t>(c)];
            if (cell.m_state & GVIS_SELECTED)
                out += cell.m_text;
        }
        out += "\r\n";
    }
    return out;
}
