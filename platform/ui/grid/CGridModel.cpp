/*
 * Keeps a grid's rows, columns and cells, with selection, focus, sort, tree and size state, under
 * one lock shared by its methods. Structural edits check and change the store under the lock, mark
 * the geometry stale and then call RepaintRequested. Row positions are worked out when next asked
 * for, and text and key lookups go through a row index that is built on first use and updated or
 * dropped as rows change. Locked methods call one another, so the lock must allow re-entry by its
 * owner. NotifyParent, RepaintRequested, SelfParam and MeasureText are the points where a window
 * attaches itself.
 */
#include "platform/ui/grid/CGridModel.h"

#include "platform/ui/grid/GridSort.h"

#include <algorithm>
#include <climits>

namespace {
using Guard = std::lock_guard<CCriticalSection>;

// System-like defaults for a new grid; windows set their own colours at set-up.
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kBack = RGB(255, 255, 255);
constexpr COLORREF kSelText = RGB(255, 255, 255);
constexpr COLORREF kSelBack = RGB(0, 120, 215);
constexpr COLORREF kFixedBack = RGB(240, 240, 240);
constexpr int kDefaultMargin = 3;

// Maps the result to -1, 0 or 1 instead of negating it, because a comparer may return any int and
// negating INT_MIN overflows. Zero stays zero, so equal cells remain equal in descending order.
int Reverse(int r) { return r > 0 ? -1 : (r < 0 ? 1 : 0); }
}  // namespace

CGridModel::CGridModel()
{
    // The four cells carry the fallback look for each mix of fixed row and fixed column, in the
    // order GetDefaultCell computes. Index 0 is the ordinary cell and the one with a white
    // background.
    for (int i = 0; i < 4; ++i) {
        m_defCells[i] = std::make_unique<CGridCellBase>(this);
        CGridCellBase& d = *m_defCells[i];
        d.m_crText = kText;
        d.m_crBack = (i == 0) ? kBack : kFixedBack;
        d.m_crSelText = kSelText;
        d.m_crSelBack = kSelBack;
        d.m_margin = kDefaultMargin;
        LOGFONT lf;
        // A negative lfHeight asks for a character height rather than a cell height. Code that
        // needs a size from it, such as MeasureText, therefore takes the absolute value.
        lf.lfHeight = -12;
        lf.lfWeight = FW_NORMAL;
        lf.SetFaceName("Arial");
        d.m_font = std::make_unique<LOGFONT>(lf);
    }
}

CGridModel::~CGridModel() = default;

// ---------------------------------------------------------------------------------------------
// structure

int CGridModel::GetRowCount() const
{
    Guard g(m_lock);
    return static_cast<int>(m_rows.size());
}

int CGridModel::GetColumnCount() const
{
    Guard g(m_lock);
    return static_cast<int>(m_colWidths.size());
}

int CGridModel::GetFixedRowCount() const
{
    Guard g(m_lock);
    return m_fixedRows;
}

int CGridModel::GetFixedColumnCount() const
{
    Guard g(m_lock);
    return m_fixedCols;
}

// Builds a row with exactly `columns` cells. Callers pass the size of m_colWidths, because methods
// check a column against m_colWidths and then index row.cells without a second check; a shorter
// row would be read past its end.
CGridModel::Row CGridModel::MakeRow(int columns, int height) const
{
    Row row;
    row.height = height;
    row.cells.reserve(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c)
        row.cells.push_back(m_cellPool.New(const_cast<CGridModel*>(this)));
    return row;
}

void CGridModel::MarkRowsChanged()
{
    // Geometry is rebuilt (and the scroll positions clamped to it) when next asked for, so that a
    // run of row insertions costs no pass over all rows each.
    m_rowTopsValid = false;
    // This flag forces EnsureRowTops to walk the rows again. Clearing m_rowTopsValid alone lets it
    // keep the stored tops when the scrolled rows share one height.
    m_rowHeightsChanged = true;
    LayoutChanged();
}

// The cheaper variant of MarkRowsChanged, for changes that leave the fixed rows alone. The stored
// tops can survive if the added rows have the height already in use: with a uniform height of 18,
// adding rows of 18 keeps them, while adding rows of 20 forces a new walk.
void CGridModel::MarkScrolledRowsChanged(int addedHeight)
{
    if (addedHeight > 0 && addedHeight != m_uniformRowHeight)
        m_rowHeightsChanged = true;
    m_rowTopsValid = false;
    LayoutChanged();
}

bool CGridModel::SetRowCount(int rows)
{
    if (rows < 0)
        return false;
    {
        Guard g(m_lock);
        const int old = static_cast<int>(m_rows.size());
        if (rows == old)
            return true;
        // Worked out before m_fixedRows can be lowered further down. With 2 fixed rows, going from
        // 10 rows to 5 touches scrolled rows alone, but going from 10 to 1 cuts into the header
        // and needs the full rebuild.
        const bool scrolledOnly = std::min(old, rows) >= m_fixedRows;
        if (rows > old) {
            const int cols = static_cast<int>(m_colWidths.size());
            // Up to 64 new rows are entered into an existing index one by one; for a larger batch
            // the index is dropped, and the next lookup builds it again in a single pass.
            const bool index = !m_rowIndex.Empty() && rows - old <= 64;
            if (!index)
                m_rowIndex.DropAll();
            for (int r = old; r < rows; ++r) {
                m_rows.push_back(MakeRow(cols, m_defRowHeight));
                if (index)
                    m_rowIndex.RowInserted(r, RowCells(r), r + 1);
            }
        } else {
            // Must come before the resize, since the index is given the cells of the rows that are
            // about to go.
            IndexRowsErasing(rows, old);
            m_rows.resize(static_cast<std::size_t>(rows));
            RecountSelection();
            if (m_focus.row >= rows)
                m_focus = CCellID();
            if (m_anchor.row >= rows)
                m_anchor = CCellID();
            if (m_fixedRows > rows)
                m_fixedRows = rows;
        }
        if (scrolledOnly)
            MarkScrolledRowsChanged(m_defRowHeight);
        else
            MarkRowsChanged();
    }
    RepaintRequested(-1, -1);
    return true;
}

// Widths and cells grow or shrink together, so that a row keeps one cell for each entry in
// m_colWidths. On shrinking, a focus, anchor, sort or tree column beyond the new end is reset
// instead of being left to name a missing column.
bool CGridModel::SetColumnCount(int columns)
{
    if (columns < 0)
        return false;
    {
        Guard g(m_lock);
        const int old = static_cast<int>(m_colWidths.size());
        if (columns == old)
            return true;
        m_rowIndex.DropAll();
        if (columns > old) {
            m_colWidths.resize(static_cast<std::size_t>(columns), m_defColWidth);
            for (Row& row : m_rows)
                for (int c = old; c < columns; ++c)
                    row.cells.push_back(m_cellPool.New(this));
        } else {
            m_colWidths.resize(static_cast<std::size_t>(columns));
            // m_fitBase is keyed by the address of the column's cell in the first row, so the
            // entries must be removed while those cells still exist.
            if (!m_rows.empty())
                for (int c = columns; c < old; ++c)
                    m_fitBase.erase(m_rows.front().cells[static_cast<std::size_t>(c)].get());
            for (Row& row : m_rows)
                row.cells.resize(static_cast<std::size_t>(columns));
            RecountSelection();
            if (m_focus.col >= columns)
                m_focus = CCellID();
            if (m_anchor.col >= columns)
                m_anchor = CCellID();
            if (m_fixedCols > columns)
                m_fixedCols = columns;
            if (m_sortColumn >= columns)
                m_sortColumn = -1;
            if (m_treeColumn >= columns)
                m_treeColumn = -1;
        }
        MarkRowsChanged();
    }
    RepaintRequested(-1, -1);
    return true;
}

// Fixed rows are the first rows of the same store, so the count may not exceed the number of rows;
// the grid grows first if needed. Asking an empty grid for 1 fixed row creates that row. The lock
// stays held across SetRowCount, so another thread cannot remove the rows before the new count is
// set.
bool CGridModel::SetFixedRowCount(int rows)
{
    if (rows < 0)
        return false;
    Guard g(m_lock);
    if (rows > static_cast<int>(m_rows.size()))
        SetRowCount(rows);
    m_fixedRows = rows;
    MarkRowsChanged();
    return true;
}

bool CGridModel::SetFixedColumnCount(int columns)
{
    if (columns < 0)
        return false;
    Guard g(m_lock);
    if (columns > static_cast<int>(m_colWidths.size()))
        SetColumnCount(columns);
    m_fixedCols = columns;
    MarkRowsChanged();
    return true;
}

int CGridModel::InsertRow(std::string_view heading, int before)
{
    int at;
    {
        Guard g(m_lock);
        const int count = static_cast<int>(m_rows.size());
        // A `before` of -1 appends. Otherwise the new row takes position `before`, and a value
        // equal to the row count also appends; anything else outside the range inserts nothing and
        // returns -1.
        at = (before == -1) ? count : before;
        if (at < 0 || at > count)
            return -1;
        // The windows insert from the network thread while the user may hold a selection. The
        // selection lives in the cells' state, so it moves down with its rows and keeps naming what
        // the trader selected; a window that wants it gone after an insertion resets it itself.
        Row row = MakeRow(static_cast<int>(m_colWidths.size()), m_defRowHeight);
        if (!row.cells.empty())
            row.cells[0]->m_text.assign(heading.data(), heading.size());
        m_rows.insert(m_rows.begin() + at, std::move(row));
        // Called after the heading is in place, so the index is handed the row with its text,
        // together with the row count as it stands after the insertion.
        m_rowIndex.RowInserted(at, RowCells(at), count + 1);
        // Focus and anchor are positions, not cell pointers, so they must be shifted to stay with
        // their row. With focus on row 4, an insertion at 4 or above moves it to 5, and one at 5
        // leaves it.
        if (m_focus.row >= at)
            ++m_focus.row;
        if (m_anchor.row >= at)
            ++m_anchor.row;
        if (at >= m_fixedRows)
            MarkScrolledRowsChanged(m_defRowHeight);
        else
            MarkRowsChanged();
    }
    RepaintRequested(-1, -1);
    return at;
}

int CGridModel::InsertColumn(std::string_view heading, UINT format, int before)
{
    int at;
    {
        Guard g(m_lock);
        const int count = static_cast<int>(m_colWidths.size());
        at = (before == -1) ? count : before;
        if (at < 0 || at > count)
            return -1;
        // A new column shifts the ones to its right, and lookups are indexed by column number, so
        // the index is discarded here rather than renumbered.
        m_rowIndex.DropAll();
        m_colWidths.insert(m_colWidths.begin() + at, m_defColWidth);
        for (Row& row : m_rows) {
            auto cell = m_cellPool.New(this);
            cell->m_format = format;
            row.cells.insert(row.cells.begin() + at, std::move(cell));
        }
        if (!m_rows.empty())
            m_rows[0].cells[static_cast<std::size_t>(at)]->m_text.assign(heading.data(), heading.size());
        if (m_focus.col >= at)
            ++m_focus.col;
        if (m_anchor.col >= at)
            ++m_anchor.col;
        if (m_sortColumn >= at)
            ++m_sortColumn;
        if (m_treeColumn >= at)
            ++m_treeColumn;
        MarkRowsChanged();
    }
    RepaintRequested(-1, -1);
    return at;
}

bool CGridModel::DeleteRow(int row)
{
    {
        Guard g(m_lock);
        if (row < 0 || row >= static_cast<int>(m_rows.size()))
            return false;
        // m_selectedCount is a running total of cells with GVIS_SELECTED, so the row's share has
        // to be taken off while its cells are still there to be read.
        for (const auto& cell : m_rows[static_cast<std::size_t>(row)].cells)
            if (cell->m_state & GVIS_SELECTED)
                --m_selectedCount;
        IndexRowsErasing(row, row + 1);
        m_rows.erase(m_rows.begin() + row);
        AdjustAfterRowRemoved(row);
        if (row < m_fixedRows) {
            --m_fixedRows;
            MarkRowsChanged();
        } else {
            MarkScrolledRowsChanged();
        }
    }
    RepaintRequested(-1, -1);
    return true;
}

// Shifts focus and anchor for one removed row: a position on that row is reset, one below it moves
// up by one, one above it stays. When several rows go, call it from the bottom row upwards so that
// each number still matches the numbering before the removal.
void CGridModel::AdjustAfterRowRemoved(int row)
{
    if (m_focus.row == row)
        m_focus = CCellID();
    else if (m_focus.row > row)
        --m_focus.row;
    if (m_anchor.row == row)
        m_anchor = CCellID();
    else if (m_anchor.row > row)
        --m_anchor.row;
}

bool CGridModel::DeleteColumn(int column)
{
    {
        Guard g(m_lock);
        if (column < 0 || column >= static_cast<int>(m_colWidths.size()))
            return false;
        m_rowIndex.DropAll();
        if (!m_rows.empty())
            m_fitBase.erase(m_rows.front().cells[static_cast<std::size_t>(column)].get());
        for (Row& row : m_rows) {
            if (row.cells[static_cast<std::size_t>(column)]->m_state & GVIS_SELECTED)
                --m_selectedCount;
            row.cells.erase(row.cells.begin() + column);
        }
        m_colWidths.erase(m_colWidths.begin() + column);
        // A reference to the deleted column becomes -1, and one to its right moves left by one.
        // Deleting column 2 turns a sort column of 2 into -1 and one of 5 into 4.
        auto shift = [column](int& c) {
            if (c == column)
                c = -1;
            else if (c > column)
                --c;
        };
        shift(m_focus.col);
        // Focus and anchor are reset as a whole, so that no half-valid position remains with a row
        // but no column.
        if (m_focus.col < 0)
            m_focus = CCellID();
        shift(m_anchor.col);
        if (m_anchor.col < 0)
            m_anchor = CCellID();
        shift(m_sortColumn);
        shift(m_treeColumn);
        if (column < m_fixedCols)
            --m_fixedCols;
        MarkRowsChanged();
    }
    RepaintRequested(-1, -1);
    return true;
}

void CGridModel::DeleteNonFixedRows()
{
    {
        Guard g(m_lock);
        m_rowIndex.DropAll();
        // The min keeps this resize from adding rows if fewer rows exist than m_fixedRows says.
        m_rows.resize(static_cast<std::size_t>(std::min<int>(m_fixedRows, static_cast<int>(m_rows.size()))));
        RecountSelection();
        if (m_focus.row >= m_fixedRows)
            m_focus = CCellID();
        if (m_anchor.row >= m_fixedRows)
            m_anchor = CCellID();
        MarkScrolledRowsChanged();
    }
    RepaintRequested(-1, -1);
}

void CGridModel::DeleteAllItems()
{
    {
        Guard g(m_lock);
        m_rowIndex.DropAll();
        m_rows.clear();
        m_colWidths.clear();
        m_fitBase.clear();
        m_fixedRows = m_fixedCols = 0;
        m_selectedCount = 0;
        m_focus = m_anchor = CCellID();
        m_sortColumn = -1;
        m_treeColumn = -1;
        MarkRowsChanged();
    }
    RepaintRequested(-1, -1);
}

// Moves a column within the scrolled part, asking and telling no one. `to` may equal the column
// count, which means the end. A `to` of `from` or `from + 1` leaves the order as it is and still
// returns true.
bool CGridModel::MoveColumnNoNotify(int from, int to)
{
    Guard g(m_lock);
    const int count = static_cast<int>(m_colWidths.size());
    if (from < m_fixedCols || from >= count || to < m_fixedCols || to > count)
        return false;
    // `to` is the position the column is inserted before, counted before it is taken out.
    const int final = to > from ? to - 1 : to;
    if (final == from)
        return true;
    // One rotation shifts the columns in between by one place. Moving 2 to before 5 gives a final
    // position of 4, so old columns 3 and 4 become 2 and 3. Widths and cells are rotated alike,
    // which keeps a width with its column.
    auto move = [from, final](auto& v) {
        if (final > from)
            std::rotate(v.begin() + from, v.begin() + from + 1, v.begin() + final + 1);
        else
            std::rotate(v.begin() + final, v.begin() + from, v.begin() + from + 1);
    };
    move(m_colWidths);
    for (Row& row : m_rows)
        move(row.cells);
    // Applies the same shift to a stored column number, and leaves a negative one, meaning none,
    // untouched. In the move from 2 to 4, a sort column of 2 becomes 4, 3 becomes 2, and 5 stays.
    auto remap = [from, final](int& c) {
        if (c < 0)
            return;
        if (c == from)
            c = final;
        else if (from < final && c > from && c <= final)
            --c;
        else if (final < from && c >= final && c < from)
            ++c;
    };
    remap(m_focus.col);
    remap(m_anchor.col);
    remap(m_sortColumn);
    remap(m_treeColumn);
    MarkRowsChanged();
    return true;
}

// The lock is released before the parent is asked, so a handler that waits for another thread
// using the grid does not block it. The grid may change during that call, which is why
// MoveColumnNoNotify checks the range again under its own lock.
bool CGridModel::MoveColumn(int from, int to)
{
    {
        Guard g(m_lock);
        const int count = static_cast<int>(m_colWidths.size());
        if (from < m_fixedCols || from >= count || to < m_fixedCols || to > count)
            return false;
        if ((to > from ? to - 1 : to) == from)
            return true;
    }
    // Both positions travel as 16-bit words, and `to` is the caller's insert-before position
    // rather than the final one: a move from 2 to before 5 sends 2 in the low word and 5 in the
    // high word.
    const WPARAM wp = MAKEWPARAM(static_cast<WORD>(from), static_cast<WORD>(to));
    if (NotifyParent(GM_COLUMN_MOVING, wp, SelfParam()) < 0)
        return false;
    if (!MoveColumnNoNotify(from, to))
        return false;
    NotifyParent(GM_COLUMN_MOVED, wp, SelfParam());
    RepaintRequested(-1, -1);
    return true;
}

bool CGridModel::MoveRowNoNotify(int from, int to)
{
    Guard g(m_lock);
    const int count = static_cast<int>(m_rows.size());
    if (from < m_fixedRows || from >= count || to < m_fixedRows || to > count)
        return false;
    const int final = to > from ? to - 1 : to;
    if (final == from)
        return true;
    // The index finds rows by position, and a rotation renumbers every row between the two places,
    // so it is dropped and left for the next lookup to rebuild.
    m_rowIndex.DropAll();
    if (final > from)
        std::rotate(m_rows.begin() + from, m_rows.begin() + from + 1, m_rows.begin() + final + 1);
    else
        std::rotate(m_rows.begin() + final, m_rows.begin() + from, m_rows.begin() + from + 1);
    auto remap = [from, final](int& r) {
        if (r < 0)
            return;
        if (r == from)
            r = final;
        else if (from < final && r > from && r <= final)
            --r;
        else if (final < from && r >= final && r < from)
            ++r;
    };
    remap(m_focus.row);
    remap(m_anchor.row);
    MarkScrolledRowsChanged();
    return true;
}

// Runs in the same order as MoveColumn: check under the lock, ask the parent unlocked, move with a
// fresh check, then tell the parent. A negative reply to GM_ROW_MOVING stops it before anything
// has moved, and a move that changes nothing returns true without sending either message.
bool CGridModel::MoveRow(int from, int to)
{
    {
        Guard g(m_lock);
        const int count = static_cast<int>(m_rows.size());
        if (from < m_fixedRows || from >= count || to < m_fixedRows || to > count)
            return false;
        if ((to > from ? to - 1 : to) == from)
            return true;
    }
    const WPARAM wp = MAKEWPARAM(static_cast<WORD>(from), static_cast<WORD>(to));
    if (NotifyParent(GM_ROW_MOVING, wp, SelfParam()) < 0)
        return false;
    if (!MoveRowNoNotify(from, to))
        return false;
    NotifyParent(GM_ROW_MOVED, wp, SelfParam());
    RepaintRequested(-1, -1);
    return true;
}

// ---------------------------------------------------------------------------------------------
// cells

bool CGridModel::IsValid(int row, int column) const
{
    Guard g(m_lock);
    return row >= 0 && column >= 0 && row < static_cast<int>(m_rows.size()) &&
           column < static_cast<int>(m_colWidths.size());
}

// Returns null outside the grid. The lock taken here ends with the return, so methods that go on
// to use the cell hold the lock themselves around both the lookup and the use; otherwise another
// thread could delete the row in between.
CGridCellBase* CGridModel::GetCell(int row, int column) const
{
    Guard g(m_lock);
    if (row < 0 || column < 0 || row >= static_cast<int>(m_rows.size()) ||
        column >= static_cast<int>(m_colWidths.size()))
        return nullptr;
    return m_rows[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)].get();
}

void CGridModel::GetRowCells(int row, std::vector<CGridCellBase*>& out) const
{
    out.clear();
    Guard g(m_lock);
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return;
    const Row& r = m_rows[static_cast<std::size_t>(row)];
    out.reserve(r.cells.size());
    for (const auto& cell : r.cells)
        out.push_back(cell.get());
}

CGridCellBase* CGridModel::GetDefaultCell(bool fixedRow, bool fixedColumn) const
{
    // Yields 0 for an ordinary cell, 1 for a fixed row, 2 for a fixed column and 3 for the corner
    // where both meet, matching the order set up in the constructor.
    return m_defCells[(fixedRow ? 1 : 0) + (fixedColumn ? 2 : 0)].get();
}

const CGridCellBase* CGridModel::DefaultFor(int row, int column) const
{
    return GetDefaultCell(row < m_fixedRows, column < m_fixedCols);
}

// Compares positions without a range check, so row -1 counts as fixed even in a grid with no fixed
// rows. Call IsValid first where that matters.
bool CGridModel::IsCellFixed(int row, int column) const
{
    Guard g(m_lock);
    return row < m_fixedRows || column < m_fixedCols;
}

bool CGridModel::IsCellEditable(int row, int column) const
{
    Guard g(m_lock);
    const CGridCellBase* cell = GetCell(row, column);
    // The grid-wide switch and the cell's own state must both agree: a cell with GVIS_READONLY
    // stays closed in an editable grid, and fixed cells are refused whatever their state.
    return cell && m_editable && row >= m_fixedRows && column >= m_fixedCols && !(cell->m_state & GVIS_READONLY);
}

std::string CGridModel::GetItemText(int row, int column) const
{
    Guard g(m_lock);
    const CGridCellBase* cell = GetCell(row, column);
    return cell ? cell->m_text : std::string();
}

bool CGridModel::SetItemText(int row, int column, std::string_view text)
{
    Guard g(m_lock);
    CGridCellBase* cell = GetCell(row, column);
    if (!cell)
        return false;
    cell->SetText(text);
    return true;
}

LPARAM CGridModel::GetItemData(int row, int column) const
{
    Guard g(m_lock);
    const CGridCellBase* cell = GetCell(row, column);
    return cell ? cell->m_data : 0;
}

bool CGridModel::SetItemData(int row, int column, LPARAM data)
{
    Guard g(m_lock);
    CGridCellBase* cell = GetCell(row, column);
    if (!cell)
        return false;
    cell->m_data = data;
    return true;
}

UINT CGridModel::GetItemState(int row, int column) const
{
    Guard g(m_lock);
    const CGridCellBase* cell = GetCell(row, column);
    return cell ? cell->m_state : 0;
}

bool CGridModel::SetItemState(int row, int column, UINT state)
{
    Guard g(m_lock);
    CGridCellBase* cell = GetCell(row, column);
    if (!cell)
        return false;
    // Goes through the cell's SetState rather than writing m_state. The deleting methods subtract
    // selected cells from m_selectedCount, so that total has to agree with the GVIS_SELECTED bits.
    cell->SetState(state);
    return true;
}

UINT CGridModel::GetItemFormat(int row, int column) const
{
    Guard g(m_lock);
    const CGridCellBase* cell = GetCell(row, column);
    return cell ? cell->m_format : 0;
}

bool CGridModel::SetItemFormat(int row, int column, UINT format)
{
    Guard g(m_lock);
    CGridCellBase* cell = GetCell(row, column);
    if (!cell)
        return false;
    cell->m_format = format;
    return true;
}

int CGridModel::GetItemImage(int row, int column) const
{
    Guard g(m_lock);
    const CGridCellBase* cell = GetCell(row, column);
    return cell ? cell->m_image : -1;
}

bool CGridModel::SetItemImage(int row, int column, int image)
{
    Guard g(m_lock);
    CGridCellBase* cell = GetCell(row, column);
    if (!cell)
        return false;
    // Images are stored as 16-bit numbers, so an index must lie between -32768 and 32767 to be
    // read back unchanged.
    cell->m_image = static_cast<int16_t>(image);
    return true;
}

COLORREF CGridModel::GetItemFgColour(int row, int column) const
{
    Guard g(m_lock);
    const CGridCellBase* cell = GetCell(row, column);
    return cell ? cell->m_crText : CLR_DEFAULT;
}

bool CGridModel::SetItemFgColour(int row, int column, COLORREF c)
{
    Guard g(m_lock);
    CGridCellBase* cell = GetCell(row, column);
    if (!cell)
        return false;
    // Stores the colour without asking for a repaint, so a caller can set several attributes in a
    // row and then make one RedrawCell or RedrawRow call.
    cell->m_crText = c;
    return true;
}

COLORREF CGridModel::GetItemBkColour(int row, int column) const
{
    Guard g(m_lock);
    const CGridCellBase* cell = GetCell(row, column);
    return cell ? cell->m_crBack : CLR_DEFAULT;
}

bool CGridModel::SetItemBkColour(int row, int column, COLORREF c)
{
    Guard g(m_lock);
    CGridCellBase* cell = GetCell(row, column);
    if (!cell)
        return false;
    cell->m_crBack = c;
    return true;
}

// ---------------------------------------------------------------------------------------------
// lookups

int CGridModel::FindRowByKey(LONG key, int column, int startRow) const
{
    Guard g(m_lock);
    if (column < 0 || column >= static_cast<int>(m_colWidths.size()))
        return -1;
    // The number is first turned into its key text, so that numeric and text lookups share
    // IndexedFind.
    return IndexedFind(CGridRowIndex::kKey, column, CGridRowIndex::NumericKey(key), startRow);
}

int CGridModel::FindRowByKeyText(std::string_view key, int column, int startRow) const
{
    Guard g(m_lock);
    if (column < 0 || column >= static_cast<int>(m_colWidths.size()))
        return -1;
    return IndexedFind(CGridRowIndex::kKeyText, column, key, startRow);
}

int CGridModel::FindRowByText(std::string_view text, int column, int startRow) const
{
    Guard g(m_lock);
    if (column < 0 || column >= static_cast<int>(m_colWidths.size()))
        return -1;
    return IndexedFind(CGridRowIndex::kText, column, text, startRow);
}

// Builds the index for this kind and column the first time it is asked for, then answers from it;
// later lookups skip the pass over the rows. The caller must hold the lock and have checked the
// column, because cells are taken from the rows unchecked. A negative startRow counts as 0.
int CGridModel::IndexedFind(CGridRowIndex::Kind kind, int column, std::string_view key, int startRow) const
{
    if (!m_rowIndex.Has(kind, column)) {
        std::vector<CGridCellBase*> cells;
        cells.reserve(m_rows.size());
        for (const Row& row : m_rows)
            cells.push_back(row.cells[static_cast<std::size_t>(column)].get());
        m_rowIndex.Build(kind, column, cells);
    }
    return m_rowIndex.Find(kind, column, key, std::max(startRow, 0));
}

std::vector<CGridCellBase*> CGridModel::RowCells(int row) const
{
    std::vector<CGridCellBase*> cells;
    const Row& r = m_rows[static_cast<std::size_t>(row)];
    cells.reserve(r.cells.size());
    for (const auto& cell : r.cells)
        cells.push_back(cell.get());
    return cells;
}

// Tells the index about rows [first, end) that are about to be erased, and must run while they
// still exist. The count passed shrinks as if they were already going: erasing rows 4 to 6 of 10
// reports row 6 of 10, row 5 of 9, row 4 of 8. Beyond 64 rows the index is dropped instead.
void CGridModel::IndexRowsErasing(int first, int end)
{
    if (m_rowIndex.Empty())
        return;
    if (end - first > 64) {
        m_rowIndex.DropAll();
        return;
    }
    // From the bottom, so that every logged position is the row's own at its erasure.
    for (int r = end - 1; r >= first; --r)
        m_rowIndex.RowErasing(r, RowCells(r), static_cast<int>(m_rows.size()) - (end - 1 - r));
}

// Scans the given header row from the left, so the first column wins when an id occurs twice. The
// result is the column's present position and goes out of date when columns are moved, inserted or
// deleted.
int CGridModel::FindColumnById(int columnId, int headerRow) const
{
    Guard g(m_lock);
    if (headerRow < 0 || headerRow >= static_cast<int>(m_rows.size()))
        return -1;
    const Row& row = m_rows[static_cast<std::size_t>(headerRow)];
    for (std::size_t c = 0; c < row.cells.size(); ++c)
        if (row.cells[c]->m_columnId == columnId)
            return static_cast<int>(c);
    return -1;
}

int CGridModel::FindColumnByKeyText(std::string_view key, int headerRow) const
{
    Guard g(m_lock);
    if (headerRow < 0 || headerRow >= static_cast<int>(m_rows.size()))
        return -1;
    const Row& row = m_rows[static_cast<std::size_t>(headerRow)];
    for (std::size_t c = 0; c < row.cells.size(); ++c)
        if (row.cells[c]->m_keyText == key)
            return static_cast<int>(c);
    return -1;
}

int CGridModel::FindColumnByText(std::string_view text, int headerRow) const
{
    Guard g(m_lock);
    if (headerRow < 0 || headerRow >= static_cast<int>(m_rows.size()))
        return -1;
    const Row& row = m_rows[static_cast<std::size_t>(headerRow)];
    for (std::size_t c = 0; c < row.cells.size(); ++c)
        if (row.cells[c]->m_text == text)
            return static_cast<int>(c);
    return -1;
}

// ---------------------------------------------------------------------------------------------
// sizes

int CGridModel::GetColumnWidth(int column) const
{
    Guard g(m_lock);
    if (column < 0 || column >= static_cast<int>(m_colWidths.size()))
        return -1;
    return m_colWidths[static_cast<std::size_t>(column)];
}

bool CGridModel::SetColumnWidth(int column, int width)
{
    {
        Guard g(m_lock);
        if (column < 0 || column >= static_cast<int>(m_colWidths.size()))
            return false;
        m_colWidths[static_cast<std::size_t>(column)] = std::max(width, 0);
        // Remembers the width asked for as the column's weight in ExpandColumnsToFit. Keying it by
        // the cell instead of the column number lets it follow the column through a move.
        if (!m_rows.empty())
            m_fitBase[m_rows.front().cells[static_cast<std::size_t>(column)].get()] = std::max(width, 0);
        MarkRowsChanged();
    }
    RepaintRequested(-1, -1);
    return true;
}

int CGridModel::GetRowHeight(int row) const
{
    Guard g(m_lock);
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return -1;
    return m_rows[static_cast<std::size_t>(row)].height;
}

bool CGridModel::SetRowHeight(int row, int height)
{
    return SetRowHeights(row, row, height);
}

// Sets an inclusive range with one layout change and one repaint request, where separate
// SetRowHeight calls would make one of each per row. A range that is partly outside the grid
// changes nothing, and a negative height is stored as 0.
bool CGridModel::SetRowHeights(int firstRow, int lastRow, int height)
{
    {
        Guard g(m_lock);
        const int count = static_cast<int>(m_rows.size());
        if (firstRow < 0 || lastRow >= count || firstRow > lastRow)
            return false;
        for (int r = firstRow; r <= lastRow; ++r)
            m_rows[static_cast<std::size_t>(r)].height = std::max(height, 0);
        MarkRowsChanged();
    }
    RepaintRequested(-1, -1);
    return true;
}

int CGridModel::GetDefCellHeight() const
{
    Guard g(m_lock);
    return m_defRowHeight;
}

void CGridModel::SetDefCellHeight(int height)
{
    Guard g(m_lock);
    // The new default applies to rows created afterwards; existing rows keep their height. Zero
    // and negative values are ignored.
    if (height > 0)
        m_defRowHeight = height;
}

int CGridModel::GetDefCellWidth() const
{
    Guard g(m_lock);
    return m_defColWidth;
}

void CGridModel::SetDefCellWidth(int width)
{
    Guard g(m_lock);
    if (width > 0)
        m_defColWidth = width;
}

// Shares the client width over the shown columns in proportion to their remembered widths, with
// each column's title width as its floor. Hidden columns, those of width 0, take no part and stay
// hidden. Results go to m_colWidths and not to m_fitBase, so repeated fits start from the same
// weights and rounding does not build up.
void CGridModel::ExpandColumnsToFit(bool expandFixed)
{
    {
        Guard g(m_lock);
        const int count = static_cast<int>(m_colWidths.size());
        const int first = expandFixed ? 0 : m_fixedCols;
        // The weights: each shown column's width as last set, not as the last fit left it.
        std::vector<int> base(m_colWidths);
        for (int c = first; c < count && !m_rows.empty(); ++c) {
            const auto it = m_fitBase.find(m_rows.front().cells[static_cast<std::size_t>(c)].get());
            if (base[static_cast<std::size_t>(c)] > 0 && it != m_fitBase.end() && it->second > 0)
                base[static_cast<std::size_t>(c)] = it->second;
        }
        long long avail = m_clientW;
        if (!expandFixed)
            for (int c = 0; c < std::min(m_fixedCols, count); ++c)
                avail -= m_colWidths[static_cast<std::size_t>(c)];
        long long total = 0;
        int last = -1;
        for (int c = first; c < count; ++c)
            if (m_colWidths[static_cast<std::size_t>(c)] > 0) {
                total += base[static_cast<std::size_t>(c)];
                last = c;
            }
        if (last < 0 || avail <= 0)
            return;
        // Columns share the room in proportion to their widths, but none becomes narrower than its
        // title needs: a header cut to a few letters (or a number cut to another number) says nothing.
        // When the titles alone need more than the room, the grid scrolls sideways instead.
        std::vector<int> titleWidth(static_cast<std::size_t>(count), 0);
        for (int c = first; c < count; ++c)
            if (m_colWidths[static_cast<std::size_t>(c)] > 0)
                titleWidth[static_cast<std::size_t>(c)] = std::max(kMinFitWidth, ContentWidthLocked(c));
        std::vector<bool> atFloor(static_cast<std::size_t>(count), false);
        // Repeats until no further column falls below its floor, because each floored column
        // leaves less room for the others. With 300 pixels, weights 100, 100, 200 and titles 90,
        // 40, 60, the first pass gives 75, 75, 150 and floors the first column; the second shares
        // the remaining 210 as 70 and 140. A repeat needs a newly floored column, so the loop
        // ends.
        for (bool changed = true; changed;) {
            changed = false;
            long long rest = avail, weight = 0;
            for (int c = first; c < count; ++c) {
                const int w = base[static_cast<std::size_t>(c)];
                if (w <= 0)
                    continue;
                if (atFloor[static_cast<std::size_t>(c)])
                    rest -= titleWidth[static_cast<std::size_t>(c)];
                else
                    weight += w;
            }
            for (int c = first; c < count && weight > 0; ++c) {
                const int w = base[static_cast<std::size_t>(c)];
                // `rest` is held at 0 or more because the titles already floored can need more
                // than the whole width. The product is formed in long long, so wide columns do not
                // overflow an int.
                if (w > 0 && !atFloor[static_cast<std::size_t>(c)] && w * std::max<long long>(rest, 0) / weight < titleWidth[static_cast<std::size_t>(c)])
                    atFloor[static_cast<std::size_t>(c)] = changed = true;
            }
        }
        long long rest = avail, weight = 0;
        int lastFree = -1;
        for (int c = first; c < count; ++c) {
            const int w = base[static_cast<std::size_t>(c)];
            if (w <= 0)
                continue;
            if (atFloor[static_cast<std::size_t>(c)]) {
                rest -= titleWidth[static_cast<std::size_t>(c)];
            } else {
                weight += w;
                lastFree = c;
            }
        }
        long long used = 0;
        for (int c = first; c < count; ++c) {
            int& w = m_colWidths[static_cast<std::size_t>(c)];
            if (w <= 0)
                continue;
            if (atFloor[static_cast<std::size_t>(c)])
                w = titleWidth[static_cast<std::size_t>(c)];
            else
                w = static_cast<int>(
                    std::max<long long>(titleWidth[static_cast<std::size_t>(c)], base[static_cast<std::size_t>(c)] * rest / weight));
            used += w;
        }
        // Rounding leftovers go to the last column that shares the room, which never drops below its title.
        if (lastFree >= 0) {
            int& lw = m_colWidths[static_cast<std::size_t>(lastFree)];
            lw = static_cast<int>(std::max<long long>(titleWidth[static_cast<std::size_t>(lastFree)], lw + (avail - used)));
        }
        MarkRowsChanged();
    }
    RepaintRequested(-1, -1);
}

SIZE CGridModel::MeasureText(const CGridCellBase& cell, bool fixedRow, bool fixedColumn) const
{
    // An estimate from the font height; the window replaces it with real font metrics.
    LOGFONT lf;
    if (!cell.GetFont(lf))
        GetDefaultCell(fixedRow, fixedColumn)->GetFont(lf);
    // With a font height of -12 a line counts as 16 pixels high and a character as 8 wide, so
    // "Price" measures 40 by 16. Width follows the longest line and height the number of lines;
    // bytes are counted, not letters.
    const int h = (lf.lfHeight != 0 ? std::abs(lf.lfHeight) : 12) + 4;
    const std::string text = cell.GetText();
    int lines = 1;
    int longest = 0;
    int current = 0;
    for (char ch : text) {
        if (ch == '\n') {
            ++lines;
            longest = std::max(longest, current);
            current = 0;
        } else {
            ++current;
        }
    }
    longest = std::max(longest, current);
    return SIZE{longest * h / 2, lines * h};
}

bool CGridModel::AutoSizeRow(int row)
{
    {
        Guard g(m_lock);
        if (row < 0 || row >= static_cast<int>(m_rows.size()))
            return false;
        int height = 0;
        const Row& r = m_rows[static_cast<std::size_t>(row)];
        for (std::size_t c = 0; c < r.cells.size(); ++c) {
            // A hidden column must not make the row taller, since nobody sees the text that would
            // need the space.
            if (m_colWidths[c] <= 0)
                continue;
            const CGridCellBase& cell = *r.cells[c];
            const bool fixedCol = static_cast<int>(c) < m_fixedCols;
            // A negative margin means the cell has none of its own and takes that of the default
            // cell for its position.
            const int margin = cell.m_margin >= 0 ? cell.m_margin : DefaultFor(row, static_cast<int>(c))->m_margin;
            height = std::max<int>(height, MeasureText(cell, row < m_fixedRows, fixedCol).cy + 2 * margin);
        }
        if (height <= 0)
            height = m_defRowHeight;
        m_rows[static_cast<std::size_t>(row)].height = height;
        MarkRowsChanged();
    }
    RepaintRequested(-1, -1);
    return true;
}

// Finds the narrowest width that shows the column's titles and its declared widest text; 0 means
// there is nothing to show. A 40-pixel title with margin 3 in the lowest fixed row needs 40 + 6 +
// 1, and 10 more when header sorting is on, which makes 57. The caller must hold the lock.
int CGridModel::ContentWidthLocked(int c) const
{
    int need = 0;
    for (int r = 0; r < std::min<int>(m_fixedRows, static_cast<int>(m_rows.size())); ++r) {
        const CGridCellBase& cell = *m_rows[static_cast<std::size_t>(r)].cells[static_cast<std::size_t>(c)];
        if (cell.GetText().empty())
            continue;
        const int margin = cell.m_margin >= 0 ? cell.m_margin : DefaultFor(r, c)->m_margin;
        // A title shares its cell with the sort mark (10 pixels) once a click on it sorts by its column.
        const int mark = m_headerSort && r == m_fixedRows - 1 ? 10 : 0;
        need = std::max<int>(need, MeasureText(cell, true, c < m_fixedCols).cx + 2 * margin + 1 + mark);
    }
    if (!m_rows.empty()) {
        const auto it = m_widest.find(m_rows.front().cells[static_cast<std::size_t>(c)].get());
        if (it != m_widest.end()) {
            // The widest text belongs to no real cell, so a temporary one carries it through
            // MeasureText. It is measured as a scrolled-row cell, with the margin of the default
            // cell for that part of the grid.
            CGridCellBase probe(const_cast<CGridModel*>(this));
            probe.SetText(it->second);
            const int row = std::min<int>(m_fixedRows, static_cast<int>(m_rows.size()) - 1);
            need = std::max<int>(need, MeasureText(probe, false, c < m_fixedCols).cx + 2 * DefaultFor(row, c)->m_margin + 1);
        }
    }
    return need;
}

// Records a sample of the longest text expected in the column, which ContentWidthLocked then
// counts as content. It changes no width by itself; WidenColumnToContent or ExpandColumnsToFit
// applies it. The entry hangs on a cell of the first row, so without rows the call does nothing.
void CGridModel::SetColumnWidestText(int column, std::string_view text)
{
    Guard g(m_lock);
    if (column < 0 || column >= static_cast<int>(m_colWidths.size()) || m_rows.empty())
        return;
    m_widest[m_rows.front().cells[static_cast<std::size_t>(column)].get()] = std::string(text);
}

std::string CGridModel::GetColumnWidestText(int column) const
{
    Guard g(m_lock);
    if (column < 0 || column >= static_cast<int>(m_colWidths.size()) || m_rows.empty())
        return {};
    const auto it = m_widest.find(m_rows.front().cells[static_cast<std::size_t>(column)].get());
    return it == m_widest.end() ? std::string() : it->second;
}

void CGridModel::WidenColumnToContent(int column)
{
    {
        Guard g(m_lock);
        if (column < 0 || column >= static_cast<int>(m_colWidths.size()))
            return;
        int& width = m_colWidths[static_cast<std::size_t>(column)];
        const int need = ContentWidthLocked(column);
        // Grows a column but does not shrink it, and leaves a hidden one hidden, so repeated calls
        // do not undo a wider setting.
        if (width <= 0 || width >= need)
            return;
        width = need;
        MarkRowsChanged();
    }
    RepaintRequested(-1, -1);
}

bool CGridModel::AutoSizeColumn(int column)
{
    {
        Guard g(m_lock);
        if (column < 0 || column >= static_cast<int>(m_colWidths.size()))
            return false;
        int width = 0;
        // Measures the cells of all rows, including those inside collapsed tree branches, so
        // opening a branch later does not cut its text. Each cell costs a MeasureText call with
        // the lock held, which adds up in a long grid.
        for (std::size_t r = 0; r < m_rows.size(); ++r) {
            const CGridCellBase& cell = *m_rows[r].cells[static_cast<std::size_t>(column)];
            const int margin =
                cell.m_margin >= 0 ? cell.m_margin : DefaultFor(static_cast<int>(r), column)->m_margin;
            width = std::max<int>(width, MeasureText(cell, static_cast<int>(r) < m_fixedRows, column < m_fixedCols).cx +
                                             2 * margin);
        }
        m_colWidths[static_cast<std::size_t>(column)] = width > 0 ? width : m_defColWidth;
        MarkRowsChanged();
    }
    RepaintRequested(-1, -1);
    return true;
}

// Rebuilds the row tops if they are stale; m_rowTops[r] is the y where row r begins, with one more
// entry for the bottom. If the scrolled rows share one height and no tree is on, only the tops up
// to the first scrolled row are kept and TopOf calculates the others, so later row insertions need
// no walk. The caller must hold the lock.
void CGridModel::EnsureRowTops() const
{
    if (m_rowTopsValid)
        return;
    const std::size_t n = m_rows.size();
    const std::size_t fixed = std::min<std::size_t>(static_cast<std::size_t>(std::max(m_fixedRows, 0)), n);
    const bool tree = m_treeColumn >= 0;
    // Scrolled rows of the one height added, removed or reordered: the held tops still hold.
    const bool arithmetic = !m_rowHeightsChanged && m_uniformRowHeight > 0 && !tree && m_rowTops.size() == fixed + 1;
    if (!arithmetic) {
        m_rowTops.resize(n + 1);
        int y = 0;
        // Inside a collapsed tree row every deeper row is hidden.
        int hideDeeperThan = INT_MAX;
        const int firstHeight = n > fixed ? m_rows[fixed].height : 0;
        bool uniform = !tree && firstHeight > 0;
        for (std::size_t r = 0; r < n; ++r) {
            m_rowTops[r] = y;
            const Row& row = m_rows[r];
            bool shown = true;
            if (tree && static_cast<int>(r) >= m_fixedRows) {
                // A hidden row does not touch hideDeeperThan, so its own expanded flag waits until
                // its parents open. With levels 0 (collapsed), 1, 2, 0 the second and third rows
                // are hidden, and the last one, being no deeper than 0, is shown and sets the
                // limit afresh.
                if (row.level > hideDeeperThan)
                    shown = false;
                else
                    hideDeeperThan = row.expanded ? INT_MAX : row.level;
            }
            if (r >= fixed && row.height != firstHeight)
                uniform = false;
            // A hidden row adds no height, so its top equals that of the next row. RowShownHeight
            // and IsRowShown recognise it by that zero difference.
            if (shown)
                y += row.height;
        }
        m_rowTops[n] = y;
        m_uniformRowHeight = uniform ? firstHeight : 0;
        if (uniform)
            m_rowTops.resize(fixed + 1);
        m_rowHeightsChanged = false;
    }
    // Set before the clamping, so that asking for row positions while clamping finds the tops
    // ready and does not enter this method again.
    m_rowTopsValid = true;
    m_scrollY = ClampScroll(SB_VERT, m_scrollY);
    m_scrollX = ClampScroll(SB_HORZ, m_scrollX);
}

// Reads the top from the table, or continues from its last entry by the uniform height. With one
// fixed row of 20 and scrolled rows of 18, the table holds 0 and 20, and row 5 begins at 20 + 4 *
// 18 = 92. When heights differ, the table covers every row. EnsureRowTops must have run first.
int CGridModel::TopOf(int row) const
{
    const std::size_t held = m_rowTops.size() - 1;
    const std::size_t r = static_cast<std::size_t>(row);
    if (r <= held)
        return m_rowTops[r];
    return m_rowTops[held] + static_cast<int>(r - held) * m_uniformRowHeight;
}

// Searches rows first to last - 1 and returns -1 if even the first begins below y. With tops 0,
// 20, 38 and y = 40, searching from 1 to 3 gives row 2. Among equal tops the last row wins, which
// passes over hidden rows that stand before a shown one. The tops must be up to date.
int CGridModel::LastRowStartingAtOrAbove(int y, int first, int last) const
{
    // Tops never decrease with the row, so a binary search over rows finds it.
    int low = first, high = last;  // the answer's successor lies in [low, high]
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (TopOf(mid) <= y)
            low = mid + 1;
        else
            high = mid;
    }
    return low - 1 >= first ? low - 1 : -1;
}

int CGridModel::RowShownHeight(int row) const
{
    EnsureRowTops();
    return TopOf(row + 1) - TopOf(row);
}

// `row` may equal the row count, which gives the bottom of the last row; GetVirtualHeight and
// RowShownHeight depend on that extra position.
int CGridModel::RowTop(int row) const
{
    EnsureRowTops();
    return TopOf(row);
}

int CGridModel::ColumnLeft(int column) const
{
    int x = 0;
    for (int c = 0; c < column; ++c)
        x += m_colWidths[static_cast<std::size_t>(c)];
    return x;
}

int CGridModel::GetFixedRowHeight() const
{
    Guard g(m_lock);
    return RowTop(std::min<int>(m_fixedRows, static_cast<int>(m_rows.size())));
}

int CGridModel::GetFixedColumnWidth() const
{
    Guard g(m_lock);
    return ColumnLeft(std::min<int>(m_fixedCols, static_cast<int>(m_colWidths.size())));
}

int CGridModel::GetVirtualHeight() const
{
    Guard g(m_lock);
    return RowTop(static_cast<int>(m_rows.size()));
}

int CGridModel::GetVirtualWidth() const
{
    Guard g(m_lock);
    return ColumnLeft(static_cast<int>(m_colWidths.size()));
}

// ---------------------------------------------------------------------------------------------
// switches

#define CP_GRID_FLAG(Setter, Getter, member)   \
    void CGridModel::Setter(bool on)           \
    {                                          \
        Guard g(m_lock);                       \
        member = on;                           \
    }                                          \
    bool CGridModel::Getter() const            \
    {                                          \
        Guard g(m_lock);                       \
        return member;                         \
    }

// Each line makes a setter and getter pair that takes the lock around one flag. The setters ask
// for no repaint and change no geometry, so a caller that needs the effect drawn at once must
// request it.
CP_GRID_FLAG(SetSingleRowSelection, GetSingleRowSelection, m_singleRowSel)
CP_GRID_FLAG(SetSingleColSelection, GetSingleColSelection, m_singleColSel)
CP_GRID_FLAG(SetFixedRowSelection, GetFixedRowSelection, m_fixedRowSel)
CP_GRID_FLAG(SetFixedColumnSelection, GetFixedColumnSelection, m_fixedColSel)
CP_GRID_FLAG(SetEditable, IsEditable, m_editable)
CP_GRID_FLAG(SetColumnResize, GetColumnResize, m_colResize)
CP_GRID_FLAG(SetRowResize, GetRowResize, m_rowResize)
CP_GRID_FLAG(EnableHiddenColUnhide, GetHiddenColUnhide, m_hiddenColUnhide)
CP_GRID_FLAG(SetAllowColumnHide, GetAllowColumnHide, m_allowColHide)
CP_GRID_FLAG(SetHeaderSort, GetHeaderSort, m_headerSort)
CP_GRID_FLAG(EnableDragAndDrop, GetDragAndDrop, m_dragDrop)

#undef CP_GRID_FLAG

void CGridModel::SetListMode(bool on)
{
    Guard g(m_lock);
    // Turning list mode on also clears fixed-row selection, and turning it off does not bring that
    // back; a caller who wants it again must set it.
    m_listMode = on;
    // A click on the header of a list sorts or does nothing; it never selects a column.
    if (on)
        m_fixedRowSel = false;
}

bool CGridModel::GetListMode() const
{
    Guard g(m_lock);
    return m_listMode;
}

void CGridModel::SetGridLines(int lines)
{
    {
        Guard g(m_lock);
        m_gridLines = lines & GVL_BOTH;
    }
    RepaintRequested(-1, -1);
}

int CGridModel::GetGridLines() const
{
    Guard g(m_lock);
    return m_gridLines;
}

void CGridModel::SetGridBkColor(COLORREF c)
{
    {
        Guard g(m_lock);
        m_gridBk = c;
    }
    RepaintRequested(-1, -1);
}

COLORREF CGridModel::GetGridBkColor() const
{
    Guard g(m_lock);
    return m_gridBk;
}

void CGridModel::SetGridLineColor(COLORREF c)
{
    Guard g(m_lock);
    m_gridLineColor = c;
}

COLORREF CGridModel::GetGridLineColor() const
{
    Guard g(m_lock);
    return m_gridLineColor;
}

void CGridModel::ShowScrollBar(int bar, bool show)
{
    {
        Guard g(m_lock);
        // The value 3 addresses both bars, so one call can switch them together. GetShowScrollBar
        // answers for a single bar, and any value other than SB_HORZ gets the vertical bar's
        // setting.
        if (bar == SB_HORZ || bar == 3)
            m_showHScroll = show;
        if (bar == SB_VERT || bar == 3)
            m_showVScroll = show;
        LayoutChanged();
    }
    RepaintRequested(-1, -1);
}

bool CGridModel::GetShowScrollBar(int bar) const
{
    Guard g(m_lock);
    return bar == SB_HORZ ? m_showHScroll : m_showVScroll;
}

// ---------------------------------------------------------------------------------------------
// sorting

void CGridModel::SetCompareFunction(GridCompareFunc compare)
{
    Guard g(m_lock);
    m_compare = std::move(compare);
}

GridCompareFunc CGridModel::GetCompareFunction() const
{
    Guard g(m_lock);
    return m_compare;
}

void CGridModel::SetSortColumn(int column)
{
    Guard g(m_lock);
    m_sortColumn = column;
}

int CGridModel::GetSortColumn() const
{
    Guard g(m_lock);
    return m_sortColumn;
}

void CGridModel::SetSortAscending(bool ascending)
{
    Guard g(m_lock);
    m_sortAscending = ascending;
}

bool CGridModel::GetSortAscending() const
{
    Guard g(m_lock);
    return m_sortAscending;
}

// Sorts whole rows within [low, high] by one column, with negative bounds meaning the first
// scrolled row and the last row. Rows are moved, not copied, so cells keep their addresses while
// their row numbers change. The caller must hold the lock, and `compare` runs under it.
bool CGridModel::SortRowsLocked(const GridCompareFunc& compare, int column, bool ascending, LPARAM data, int low,
                                int high)
{
    const int count = static_cast<int>(m_rows.size());
    if (column < 0 || column >= static_cast<int>(m_colWidths.size()))
        return false;
    if (low < 0)
        low = m_fixedRows;
    if (high < 0)
        high = count - 1;
    // The header rows never take part, whatever range a caller passes.
    low = std::max(low, m_fixedRows);
    high = std::min(high, count - 1);
    // Recorded before the check for a short range, so the sort column and direction are right even
    // when there are fewer than two rows to order.
    m_sortColumn = column;
    m_sortAscending = ascending;
    // Selection, focus and anchor are cleared because the rows are about to change places, and a
    // kept position would name whatever row lands there.
    ClearSelectionLocked();
    ClearFocusLocked();
    m_anchor = CCellID();
    if (high - low < 1)
        return true;

    struct Item {
        const CGridCellBase* cell = nullptr;
        int row = 0;
    };
    std::vector<Item> items;
    items.reserve(static_cast<std::size_t>(high - low + 1));
    for (int r = low; r <= high; ++r)
        items.push_back({m_rows[static_cast<std::size_t>(r)].cells[static_cast<std::size_t>(column)].get(), r});

    auto textOrder = [](const CGridCellBase* a, const CGridCellBase* b, LPARAM) -> int {
        if (!a || !b)
            return 0;
        const int r = a->m_text.compare(b->m_text);
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    };
    // Descending order flips the sign of a comparison instead of reversing the finished list, so
    // two equal rows precede each other in neither direction. Without a compare function the order
    // is that of the raw text, where "10" comes before "9".
    auto precedes = [&](const Item& a, const Item& b) {
        const int r = compare ? compare(a.cell, b.cell, data) : textOrder(a.cell, b.cell, data);
        return (ascending ? r : Reverse(r)) < 0;
    };
    GridMergeSort(items, precedes);

    m_rowIndex.DropAll();
    std::vector<Row> sorted;
    sorted.reserve(items.size());
    // Rows are moved out only after sorting ends. Writing them straight back into m_rows would
    // overwrite rows still waiting to be moved, hence the second vector.
    for (const Item& it : items)
        sorted.push_back(std::move(m_rows[static_cast<std::size_t>(it.row)]));
    for (std::size_t i = 0; i < sorted.size(); ++i)
        m_rows[static_cast<std::size_t>(low) + i] = std::move(sorted[i]);
    MarkScrolledRowsChanged();
    return true;
}

bool CGridModel::SortItems(int column, bool ascending, LPARAM data)
{
    bool ok;
    {
        Guard g(m_lock);
        // A copy, so that the function being run stays alive even if a comparer calls
        // SetCompareFunction during the sort.
        const GridCompareFunc compare = m_compare;
        ok = SortRowsLocked(compare, column, ascending, data, -1, -1);
    }
    RepaintRequested(-1, -1);
    return ok;
}

bool CGridModel::SortItems(const GridCompareFunc& compare, int column, bool ascending, LPARAM data, int low,
                           int high)
{
    bool ok;
    {
        Guard g(m_lock);
        ok = SortRowsLocked(compare, column, ascending, data, low, high);
    }
    RepaintRequested(-1, -1);
    return ok;
}

bool CGridModel::SortByHeaderClick(int column)
{
    bool ascending;
    {
        Guard g(m_lock);
        if (column < 0 || column >= static_cast<int>(m_colWidths.size()))
            return false;
        // The sorted column flips its direction, and a different one starts ascending. The new
        // choice is not stored here, since SortRowsLocked records both values.
        ascending = (column == m_sortColumn) ? !m_sortAscending : true;
    }
    return SortItems(column, ascending, 0);
}

// ---------------------------------------------------------------------------------------------
// tree

void CGridModel::SetTreeColumn(int column, bool showLines)
{
    {
        Guard g(m_lock);
        // A column outside the grid becomes -1, which turns the tree off. EnsureRowTops then
        // ignores levels and expanded flags, so collapsed rows reappear, yet the flags are kept
        // for when a tree column is set again.
        m_treeColumn = (column >= 0 && column < static_cast<int>(m_colWidths.size())) ? column : -1;
        m_treeLines = showLines;
        MarkRowsChanged();
    }
    RepaintRequested(-1, -1);
}

int CGridModel::GetTreeColumn() const
{
    Guard g(m_lock);
    return m_treeColumn;
}

bool CGridModel::GetTreeLines() const
{
    Guard g(m_lock);
    return m_treeLines;
}

int CGridModel::GetRowLevel(int row) const
{
    Guard g(m_lock);
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return -1;
    return m_rows[static_cast<std::size_t>(row)].level;
}

bool CGridModel::SetRowLevel(int row, int level)
{
    {
        Guard g(m_lock);
        if (row < 0 || row >= static_cast<int>(m_rows.size()) || level < 0)
            return false;
        m_rows[static_cast<std::size_t>(row)].level = level;
        MarkRowsChanged();
    }
    RepaintRequested(-1, -1);
    return true;
}

int CGridModel::InsertTreeRow(int level, int before)
{
    // Held over both calls, so no other thread can see the row at its initial level or shift its
    // number before SetRowLevel uses it. RepaintRequested thus runs with the lock held, and an
    // override must not wait for a thread that needs the same lock.
    Guard g(m_lock);
    const int row = InsertRow({}, before);
    if (row >= 0)
        SetRowLevel(row, std::max(level, 0));
    return row;
}

int CGridModel::DeleteTreeBranch(int row, bool withDeeper)
{
    int removed = 0;
    {
        Guard g(m_lock);
        const int count = static_cast<int>(m_rows.size());
        if (row < m_fixedRows || row >= count)
            return 0;
        const int level = m_rows[static_cast<std::size_t>(row)].level;
        int end = row + 1;
        // The branch is the unbroken run of deeper rows below `row`. With levels 1, 2, 3, 2, 1,
        // deleting from the first row takes four rows and stops at the second level 1.
        if (withDeeper)
            while (end < count && m_rows[static_cast<std::size_t>(end)].level > level)
                ++end;
        // Goes upwards so that AdjustAfterRowRemoved sees valid numbers. When rows 3 to 5 go,
        // focus on row 7 steps to 6, 5 and 4, and focus on row 4 is reset. Downwards, removing 3
        // would first turn 4 into 3, and the focus would survive on the wrong row.
        for (int r = end - 1; r >= row; --r) {
            for (const auto& cell : m_rows[static_cast<std::size_t>(r)].cells)
                if (cell->m_state & GVIS_SELECTED)
                    --m_selectedCount;
            AdjustAfterRowRemoved(r);
        }
        IndexRowsErasing(row, end);
        m_rows.erase(m_rows.begin() + row, m_rows.begin() + end);
        removed = end - row;
        MarkRowsChanged();
    }
    RepaintRequested(-1, -1);
    return removed;
}

// Opens the outline down to the given level and closes what lies below. For level 2, rows of
// levels 0 and 1 are expanded and those of level 2 are shown but collapsed, which hides level 3
// and deeper. Level 0 leaves just the rows of level 0 in view.
void CGridModel::TreeDisplayOutline(int level)
{
    {
        Guard g(m_lock);
        for (std::size_t r = static_cast<std::size_t>(m_fixedRows); r < m_rows.size(); ++r)
            m_rows[r].expanded = m_rows[r].level < level;
        MarkRowsChanged();
    }
    RepaintRequested(-1, -1);
}

// Looks at the next row alone: rows are stored in outline order, so a child, if there is one,
// follows its parent directly and is deeper.
bool CGridModel::RowHasChildren(int row) const
{
    Guard g(m_lock);
    if (row < 0 || row + 1 >= static_cast<int>(m_rows.size()))
        return false;
    return m_rows[static_cast<std::size_t>(row) + 1].level > m_rows[static_cast<std::size_t>(row)].level;
}

bool CGridModel::IsRowExpanded(int row) const
{
    Guard g(m_lock);
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return false;
    return m_rows[static_cast<std::size_t>(row)].expanded;
}

bool CGridModel::SetRowExpanded(int row, bool expanded)
{
    {
        Guard g(m_lock);
        if (row < 0 || row >= static_cast<int>(m_rows.size()))
            return false;
        m_rows[static_cast<std::size_t>(row)].expanded = expanded;
        MarkRowsChanged();
    }
    RepaintRequested(-1, -1);
    return true;
}

bool CGridModel::IsRowShown(int row) const
{
    Guard g(m_lock);
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return false;
    // Height decides, so a row set to height 0 counts as not shown, just like one inside a
    // collapsed branch.
    return RowShownHeight(row) > 0;
}

// ---------------------------------------------------------------------------------------------
// repaint requests and parent messages

void CGridModel::RedrawCell(int row, int column) { RepaintRequested(row, column); }

void CGridModel::RedrawRow(int row) { RepaintRequested(row, -1); }

void CGridModel::RedrawAll() { RepaintRequested(-1, -1); }

// Without a window there is no parent to ask. The reply of 0 is not negative, so MoveColumn and
// MoveRow take it as consent.
LRESULT CGridModel::NotifyParent(UINT, WPARAM, LPARAM) { return 0; }

// Does nothing in the bare store; a window overrides it. Arguments of -1 widen the request: (row,
// -1) stands for a whole row and (-1, -1) for the whole grid. It can be called from whichever
// thread changed the store.
void CGridModel::RepaintRequested(int, int) {}

// The value parents receive as lParam with the move messages. In a class with several bases this
// is the address of its CGridModel part, which may differ from the object's own address, so such a
// class overrides it if its parents expect another pointer.
LPARAM CGridModel::SelfParam() const { return reinterpret_cast<LPARAM>(this); }
