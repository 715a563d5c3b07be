// CGridModel: geometry (client size, scrolling, cell rectangles) and hit-testing.

#include "platform/ui/grid/CGridModel.h"

#include <algorithm>

namespace {
using Guard = std::lock_guard<CCriticalSection>;

// One axis of EnsureVisible: the scroll position that shows the span [start, end) past the fixed
// extent within the client extent. A span longer than the client shows its start.
int ScrollToShow(int pos, int start, int end, int fixedExtent, int clientExtent, int limit)
{
    // The span starts under the fixed area or above it, so the scroll position drops until the
    // start touches the fixed edge. Otherwise a span ending past the client moves up just far
    // enough. With a fixed extent of 20 and a client of 100, the span 150..170 at position 0 gives
    // min(70, 130) = 70. A span 150..270 gives min(170, 130) = 130, which puts its start at 20.
    if (start - pos < fixedExtent)
        pos = start - fixedExtent;
    else if (end - pos > clientExtent)
        pos = std::min(end - clientExtent, start - fixedExtent);
    // std::clamp needs limit >= 0; UserScrollLimit, which supplies it, never goes below 0.
    return std::clamp(pos, 0, limit);
}

}  // namespace

void CGridModel::SetClientSize(int width, int height)
{
    Guard g(m_lock);
    // Both sizes are stored before the clamping because ClampScroll reads them. A larger client
    // lowers the limit: content of 500 in a client grown from 200 to 400 pulls a position of 250
    // back to 100.
    m_clientW = std::max(width, 0);
    m_clientH = std::max(height, 0);
    m_scrollX = ClampScroll(SB_HORZ, m_scrollX);
    m_scrollY = ClampScroll(SB_VERT, m_scrollY);
}

SIZE CGridModel::GetClientSize() const
{
    Guard g(m_lock);
    return SIZE{m_clientW, m_clientH};
}

int CGridModel::UserScrollLimit(int bar) const
{
    // Asking for the left edge or top one past the last index yields the total extent. The caller
    // holds the lock.
    return bar == SB_HORZ ? std::max(0, ColumnLeft(static_cast<int>(m_colWidths.size())) - m_clientW)
                          : std::max(0, RowTop(static_cast<int>(m_rows.size())) - m_clientH);
}

int CGridModel::ClampScroll(int bar, int pos) const
{
    int limit = UserScrollLimit(bar);
    // With its bar off, an axis may scroll until one pixel of content is left beside the fixed
    // area. Columns of 500 in total with 50 fixed, in a client of 600, give a user limit of 0 but
    // a limit of 449 here.
    if (bar == SB_HORZ && !m_showHScroll) {
        const int cols = static_cast<int>(m_colWidths.size());
        limit = std::max(limit, ColumnLeft(cols) - ColumnLeft(std::min(m_fixedCols, cols)) - 1);
    } else if (bar == SB_VERT && !m_showVScroll) {
        const int rows = static_cast<int>(m_rows.size());
        limit = std::max(limit, RowTop(rows) - RowTop(std::min(m_fixedRows, rows)) - 1);
    }
    return std::clamp(pos, 0, std::max(limit, 0));
}

int CGridModel::GetScrollPos(int bar) const
{
    Guard g(m_lock);
    // Rebuilding the row tops may clamp the stored positions, so it comes before they are read;
    // otherwise a position from before a row change could be returned.
    EnsureRowTops();
    return bar == SB_HORZ ? m_scrollX : m_scrollY;
}

bool CGridModel::SetScrollPos(int bar, int pos)
{
    bool moved;
    {
        Guard g(m_lock);
        int& cur = bar == SB_HORZ ? m_scrollX : m_scrollY;
        const int next = ClampScroll(bar, pos);
        moved = next != cur;
        cur = next;
    }
    // The repaint is requested after the lock is released, and only for a real change, so setting
    // the same position again costs nothing.
    if (moved)
        RepaintRequested(-1, -1);
    return moved;
}

int CGridModel::GetScrollLimit(int bar) const
{
    Guard g(m_lock);
    return UserScrollLimit(bar);
}

RECT CGridModel::GetCellRect(int row, int column) const
{
    Guard g(m_lock);
    if (row < 0 || column < 0 || row >= static_cast<int>(m_rows.size()) ||
        column >= static_cast<int>(m_colWidths.size()))
        return RECT{};
    const int h = RowShownHeight(row);
    const int w = m_colWidths[static_cast<std::size_t>(column)];
    if (h <= 0 || w <= 0)
        return RECT{};
    // Only cells outside the fixed area shift with the scroll position. The rectangle is not
    // clipped: a scrolled cell may lie partly or wholly under the fixed area or beyond the client.
    const int x = ColumnLeft(column) - (column < m_fixedCols ? 0 : m_scrollX);
    const int y = RowTop(row) - (row < m_fixedRows ? 0 : m_scrollY);
    return RECT{x, y, x + w, y + h};
}

CCellID CGridModel::GetCellFromPt(POINT pt) const
{
    Guard g(m_lock);
    if (pt.x < 0 || pt.y < 0 || pt.x >= m_clientW || pt.y >= m_clientH)
        return CCellID();
    const int cols = static_cast<int>(m_colWidths.size());
    const int rows = static_cast<int>(m_rows.size());
    const int fixedW = ColumnLeft(std::min(m_fixedCols, cols));
    const int fixedH = RowTop(std::min(m_fixedRows, rows));

    int col = -1;
    {
        // Past the fixed area the scroll position is added to get content coordinates, and the
        // search is limited to the band the point is in. A scrolled column lying under the fixed
        // ones therefore cannot be hit.
        const int vx = pt.x < fixedW ? pt.x : pt.x + m_scrollX;
        const int first = pt.x < fixedW ? 0 : std::min(m_fixedCols, cols);
        const int last = pt.x < fixedW ? std::min(m_fixedCols, cols) : cols;
        int x = ColumnLeft(first);
        for (int c = first; c < last; ++c) {
            const int w = m_colWidths[static_cast<std::size_t>(c)];
            if (w > 0 && vx >= x && vx < x + w) {
                col = c;
                break;
            }
            x += w;
        }
    }
    int row = -1;
    {
        EnsureRowTops();
        // With a fixed height of 20, rows of 20 and a scroll of 100, y = 30 becomes 130 and hits
        // row 6 (120..140), while y = 10 stays in row 0.
        const int vy = pt.y < fixedH ? pt.y : pt.y + m_scrollY;
        const int first = pt.y < fixedH ? 0 : std::min(m_fixedRows, rows);
        const int last = pt.y < fixedH ? std::min(m_fixedRows, rows) : rows;
        // Last row whose top is at or above vy; rows of no height share their top with the next.
        const int r = LastRowStartingAtOrAbove(vy, first, last);
        // This test matters for the last row of the band: a point below all rows still finds a row
        // starting above it. TopOf(r + 1) is valid there because the tops end with the total
        // height.
        if (r >= 0 && vy < TopOf(r + 1))
            row = r;
    }
    if (row < 0 || col < 0)
        return CCellID();
    return CCellID(row, col);
}

bool CGridModel::IsCellVisible(int row, int column) const
{
    Guard g(m_lock);
    const RECT rc = GetCellRect(row, column);
    if (rc.IsRectEmpty())
        return false;
    // A scrolled cell must clear the fixed area as well as the client's edges; one partly covered
    // by the fixed columns or rows does not count as visible.
    const int minX = column < m_fixedCols ? 0 : ColumnLeft(std::min<int>(m_fixedCols, static_cast<int>(m_colWidths.size())));
    const int minY = row < m_fixedRows ? 0 : RowTop(std::min<int>(m_fixedRows, static_cast<int>(m_rows.size())));
    return rc.left >= minX && rc.top >= minY && rc.right <= m_clientW && rc.bottom <= m_clientH;
}

bool CGridModel::IsRowVisible(int row) const
{
    Guard g(m_lock);
    if (row < 0 || row >= static_cast<int>(m_rows.size()) || RowShownHeight(row) <= 0)
        return false;
    if (row < m_fixedRows)
        return RowTop(row) + RowShownHeight(row) <= m_clientH;
    const int top = RowTop(row) - m_scrollY;
    const int fixedH = RowTop(std::min<int>(m_fixedRows, static_cast<int>(m_rows.size())));
    return top >= fixedH && top + RowShownHeight(row) <= m_clientH;
}

bool CGridModel::EnsureVisible(int row, int column)
{
    bool moved = false;
    {
        Guard g(m_lock);
        EnsureRowTops();
        const int rows = static_cast<int>(m_rows.size());
        const int cols = static_cast<int>(m_colWidths.size());
        // Each axis is handled by itself and skipped when its index is fixed or out of range, so
        // passing -1 for the column scrolls rows only.
        if (row >= m_fixedRows && row < rows) {
            const int top = RowTop(row);
            const int y = ScrollToShow(m_scrollY, top, top + RowShownHeight(row), RowTop(std::min(m_fixedRows, rows)),
                                       m_clientH, UserScrollLimit(SB_VERT));
            moved |= y != m_scrollY;
            m_scrollY = y;
        }
        if (column >= m_fixedCols && column < cols) {
            const int left = ColumnLeft(column);
            const int x = ScrollToShow(m_scrollX, left, left + m_colWidths[static_cast<std::size_t>(column)],
                                       ColumnLeft(std::min(m_fixedCols, cols)), m_clientW, UserScrollLimit(SB_HORZ));
            moved |= x != m_scrollX;
            m_scrollX = x;
        }
    }
    if (moved)
        RepaintRequested(-1, -1);
    return moved;
}

CCellID CGridModel::GetTopLeftNonFixedCell() const
{
    Guard g(m_lock);
    EnsureRowTops();
    const int rows = static_cast<int>(m_rows.size());
    const int cols = static_cast<int>(m_colWidths.size());
    int row = -1;
    for (int r = m_fixedRows; r < rows; ++r)
        if (RowShownHeight(r) > 0 && RowTop(r) + RowShownHeight(r) > RowTop(m_fixedRows) + m_scrollY) {
            row = r;
            break;
        }
    int col = -1;
    int x = ColumnLeft(std::min(m_fixedCols, cols));
    const int fixedW = x;
    for (int c = m_fixedCols; c < cols; ++c) {
        const int w = m_colWidths[static_cast<std::size_t>(c)];
        if (w > 0 && x + w > fixedW + m_scrollX) {
            col = c;
            break;
        }
        x += w;
    }
    return CCellID(row, col);
}
