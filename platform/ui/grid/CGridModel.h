#pragma once
// The grid's cell store: rows and columns of cells, their sizes, the fixed (header) rows and columns,
// selection and focus, sorting, tree levels, scroll positions and hit testing. No painting and no Qt:
// CGridCtrl puts a window on top of it, and tests and benchmarks use it alone.
//
// Every operation takes the grid's own lock (a recursive critical section), so a network thread may
// write cells, insert and delete rows while the interface thread paints. Messages to the parent
// (column and row moves) are sent after the lock is released.
//
// Rows and columns are numbered from 0; rows 0 .. GetFixedRowCount()-1 are the fixed (header) rows,
// columns 0 .. GetFixedColumnCount()-1 the fixed columns. A width or height of 0 hides a column or row.

#include "platform/core/CCriticalSection.h"
#include "platform/core/WinTypes.h"
#include "platform/ui/grid/CGridCellBase.h"
#include "platform/ui/grid/CGridCellPool.h"
#include "platform/ui/grid/CGridRowIndex.h"
#include "platform/ui/grid/GridDefs.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class CGridModel {
public:
    static constexpr int kDefaultRowHeight = 20;
    static constexpr int kDefaultColumnWidth = 64;
    static constexpr int kMinFitWidth = 10;  // narrowest column ExpandColumnsToFit leaves

    CGridModel();
    virtual ~CGridModel();
    CGridModel(const CGridModel&) = delete;
    CGridModel& operator=(const CGridModel&) = delete;

    // The grid's lock. Hold it around several calls that must see one state (a scan and a delete).
    CCriticalSection& GetLock() const { return m_lock; }
    void Lock() const { m_lock.Lock(); }
    void Unlock() const { m_lock.Unlock(); }

    // ---- structure ----
    int GetRowCount() const;
    int GetColumnCount() const;
    int GetFixedRowCount() const;
    int GetFixedColumnCount() const;
    bool SetRowCount(int rows);        // new rows get the default height and empty cells
    bool SetColumnCount(int columns);  // new columns get the default width
    bool SetFixedRowCount(int rows);   // grows the row count when needed
    bool SetFixedColumnCount(int columns);
    // Inserts a row before `before` (-1 or the row count appends) whose first cell holds `heading`.
    // Clears the selection. Returns the new row's index, -1 on a bad position.
    int InsertRow(std::string_view heading = {}, int before = -1);
    int InsertColumn(std::string_view heading = {}, UINT format = GRID_DEFAULT_FORMAT, int before = -1);
    bool DeleteRow(int row);
    bool DeleteColumn(int column);
    void DeleteNonFixedRows();
    void DeleteAllItems();  // no rows, no columns
    // Moves a column (or row) to a new position; the parent hears 1281 (1283) first and may veto with a
    // negative reply, then 1282 (1284). Fixed columns (rows) do not move. False when vetoed or invalid.
    bool MoveColumn(int from, int to);
    bool MoveRow(int from, int to);

    // ---- cells ----
    bool IsValid(int row, int column) const;
    bool IsValid(const CCellID& cell) const { return IsValid(cell.row, cell.col); }
    CGridCellBase* GetCell(int row, int column) const;  // null out of range
    // A row's cells by column into `out` (empty out of range): one fetch for a writer that fills the
    // row with the lock held, instead of a GetCell per cell.
    void GetRowCells(int row, std::vector<CGridCellBase*>& out) const;
    // For a fixed row, fixed column, both, or neither: the cell whose colours, font, format and margin
    // stand in for a cell's unset values.
    CGridCellBase* GetDefaultCell(bool fixedRow, bool fixedColumn) const;
    bool IsCellFixed(int row, int column) const;
    bool IsCellEditable(int row, int column) const;  // grid editable, cell not fixed nor read-only

    std::string GetItemText(int row, int column) const;  // "" out of range
    bool SetItemText(int row, int column, std::string_view text);
    LPARAM GetItemData(int row, int column) const;
    bool SetItemData(int row, int column, LPARAM data);
    UINT GetItemState(int row, int column) const;
    bool SetItemState(int row, int column, UINT state);
    UINT GetItemFormat(int row, int column) const;
    bool SetItemFormat(int row, int column, UINT format);
    int GetItemImage(int row, int column) const;
    bool SetItemImage(int row, int column, int image);
    COLORREF GetItemFgColour(int row, int column) const;
    bool SetItemFgColour(int row, int column, COLORREF c);
    COLORREF GetItemBkColour(int row, int column) const;
    bool SetItemBkColour(int row, int column, COLORREF c);

    // ---- lookups (exact, case-sensitive; -1 when none) ----
    // The row lookups read an index of the column made on first use and kept in step with the rows, so
    // their cost does not grow with the row count.
    int FindRowByKey(LONG key, int column, int startRow = 0) const;
    int FindRowByKeyText(std::string_view key, int column, int startRow = 0) const;
    int FindRowByText(std::string_view text, int column, int startRow = 0) const;
    int FindColumnById(int columnId, int headerRow = 0) const;
    int FindColumnByKeyText(std::string_view key, int headerRow = 0) const;
    int FindColumnByText(std::string_view text, int headerRow = 0) const;

    // ---- sizes ----
    int GetColumnWidth(int column) const;  // -1 out of range
    bool SetColumnWidth(int column, int width);
    int GetRowHeight(int row) const;  // -1 out of range
    bool SetRowHeight(int row, int height);
    bool SetRowHeights(int firstRow, int lastRow, int height);
    int GetDefCellHeight() const;
    void SetDefCellHeight(int height);
    int GetDefCellWidth() const;
    void SetDefCellWidth(int width);
    // Shares the client width among the shown columns in proportion to their widths, each at least
    // kMinFitWidth (so columns that cannot fit at that width overflow); hidden columns stay hidden.
    void ExpandColumnsToFit(bool expandFixed = true);
    // The widest text a column's cells are expected to show (a price, a size, an option series), with
    // the column (its title cell carries it when columns move). Fitting the columns to the width keeps
    // room for it as for the title; WidenColumnToContent widens a column to both (never narrows it).
    void SetColumnWidestText(int column, std::string_view text);
    std::string GetColumnWidestText(int column) const;  // "" when none was set
    void WidenColumnToContent(int column);
    // Fits a row's height (a column's width) to the tallest (widest) text in it.
    bool AutoSizeRow(int row);
    bool AutoSizeColumn(int column);
    int GetFixedRowHeight() const;     // visible height of the fixed rows
    int GetFixedColumnWidth() const;   // visible width of the fixed columns
    int GetVirtualHeight() const;      // all rows
    int GetVirtualWidth() const;       // all columns

    // ---- behaviour switches ----
    void SetListMode(bool on = true);  // a click selects whole rows; switches fixed-row selection off
    bool GetListMode() const;
    void SetSingleRowSelection(bool on = true);
    bool GetSingleRowSelection() const;
    void SetSingleColSelection(bool on = true);
    bool GetSingleColSelection() const;
    void SetFixedRowSelection(bool on = true);     // a click on a fixed-row cell selects its column
    bool GetFixedRowSelection() const;
    void SetFixedColumnSelection(bool on = true);  // a click on a fixed-column cell selects its row
    bool GetFixedColumnSelection() const;
    void SetEditable(bool on = true);
    bool IsEditable() const;
    void SetColumnResize(bool on = true);  // the user may drag column edges
    bool GetColumnResize() const;
    void SetRowResize(bool on = true);
    bool GetRowResize() const;
    void EnableHiddenColUnhide(bool on = true);  // dragging may re-open a width-0 column
    bool GetHiddenColUnhide() const;
    void SetAllowColumnHide(bool on = true);     // dragging a column edge to nothing hides it
    bool GetAllowColumnHide() const;
    void SetHeaderSort(bool on = true);          // a header click sorts by that column
    bool GetHeaderSort() const;
    void EnableDragAndDrop(bool on = true);      // rows may be dragged to another position
    bool GetDragAndDrop() const;
    void SetGridLines(int lines);  // GVL_NONE .. GVL_BOTH
    int GetGridLines() const;
    void SetGridBkColor(COLORREF c);  // the area no cell covers
    COLORREF GetGridBkColor() const;
    void SetGridLineColor(COLORREF c);
    COLORREF GetGridLineColor() const;
    // Whether the grid shows a scroll bar (SB_HORZ, SB_VERT or SB_BOTH = 3) when its content needs one.
    void ShowScrollBar(int bar, bool show);
    bool GetShowScrollBar(int bar) const;

    // ---- sorting ----
    void SetCompareFunction(GridCompareFunc compare);  // empty: plain text order
    GridCompareFunc GetCompareFunction() const;
    void SetSortColumn(int column);  // -1: none
    int GetSortColumn() const;
    void SetSortAscending(bool ascending);
    bool GetSortAscending() const;
    // Sorts the non-fixed rows by a column with the grid's comparator and remembers column and
    // direction. The sort is a stable merge sort that stays in bounds whatever the comparator answers.
    // Clears the selection and the focus cell. The comparator runs with the grid's lock held: it may
    // read cells and the grid, but must not wait for a lock whose holder may wait for the grid.
    bool SortItems(int column, bool ascending, LPARAM data = 0);
    // Sorts the rows low..high (-1: first non-fixed row, last row) with a given comparator.
    bool SortItems(const GridCompareFunc& compare, int column, bool ascending, LPARAM data = 0, int low = -1,
                   int high = -1);
    // What a left click on a fixed-row cell does while header sorting is on: the same column again
    // reverses the direction, another column sorts ascending.
    bool SortByHeaderClick(int column);

    // ---- selection and focus ----
    // The selected cells are what the grid draws highlighted and what every command reads: there is no
    // other selection. The focus cell is where the arrow keys move on from; it follows the selection a
    // window sets (a focus outside it comes onto its first row; in list mode, where it is not drawn, it
    // always stands on the selection and goes when the selection is reset).
    int GetSelectedCount() const;
    CCellRange GetSelectedCellRange() const;  // bounding range; empty (max < min) when none
    bool IsCellSelected(int row, int column) const;
    bool IsRowSelected(int row) const;  // every non-fixed cell of the row
    void SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol, bool forceRepaint = false,
                          bool selectCells = true);
    void SetSelectedRange(const CCellRange& range, bool forceRepaint = false, bool selectCells = true);
    void ResetSelectedRange();
    CCellID GetFocusCell() const;
    void SetFocusCell(int row, int column);  // (-1, -1) clears it
    void SetFocusCell(const CCellID& cell) { SetFocusCell(cell.row, cell.col); }
    // Selection by a left click on a non-fixed cell, as the mouse does it: list mode widens to rows,
    // Ctrl toggles, Shift extends from the last clicked cell, the single-row/column switches limit it.
    void SelectByClick(int row, int column, bool ctrl, bool shift);
    // The selected cells as text: for every row of the selected range that holds a selected cell, the
    // texts of the range's columns (empty where a cell is not selected) joined by tabs, "\r\n" after
    // each row.
    std::string GetSelectionText() const;

    // ---- tree column ----
    // The rows' outline lives in one column; each row has a level (0 the outermost). Rows deeper than
    // a collapsed row are hidden (not painted, no height) until it is expanded.
    void SetTreeColumn(int column, bool showLines = true);  // -1: no tree
    int GetTreeColumn() const;
    bool GetTreeLines() const;
    int GetRowLevel(int row) const;  // -1 out of range
    bool SetRowLevel(int row, int level);
    int InsertTreeRow(int level, int before = -1);  // clears the selection like InsertRow
    // Deletes a row, and with `withDeeper` the rows right below it that are deeper than it. Returns the
    // number of rows deleted.
    int DeleteTreeBranch(int row, bool withDeeper);
    // Expands every row above `level` and collapses the rows at `level`: the outline then shows the
    // levels 0 .. level.
    void TreeDisplayOutline(int level);
    bool RowHasChildren(int row) const;
    bool IsRowExpanded(int row) const;
    bool SetRowExpanded(int row, bool expanded);
    bool IsRowShown(int row) const;  // height above 0 and not inside a collapsed branch

    // ---- geometry (client pixels) ----
    void SetClientSize(int width, int height);  // the area the cells are painted into
    SIZE GetClientSize() const;
    int GetScrollPos(int bar) const;             // SB_HORZ or SB_VERT, pixels
    // Clamped to the content; true when it moved. A grid whose scroll bar is switched off may be
    // scrolled further, up to its last column (row) at the edge of the fixed area, so that a totals
    // grid without bars can follow the position of a main grid whose client area is narrower.
    bool SetScrollPos(int bar, int pos);
    int GetScrollLimit(int bar) const;           // the largest position the user can scroll to
    RECT GetCellRect(int row, int column) const; // empty when the cell is hidden or out of range
    CCellID GetCellFromPt(POINT pt) const;       // (-1, -1) outside the cells
    bool IsCellVisible(int row, int column) const;  // wholly inside the client area
    bool IsRowVisible(int row) const;
    // Scrolls so that the cell is wholly shown (as far as the client area allows). True when it moved.
    bool EnsureVisible(int row, int column);
    // First non-fixed row and column at the top-left of the scrolled area.
    CCellID GetTopLeftNonFixedCell() const;

    // ---- repaint requests (any thread) ----
    void RedrawCell(int row, int column);
    void RedrawRow(int row);
    void RedrawAll();

    // Text extent used by AutoSize*; the window measures with its real font.
    virtual SIZE MeasureText(const CGridCellBase& cell, bool fixedRow, bool fixedColumn) const;

protected:
    // Hooks for the window. NotifyParent sends a message to the parent and returns its reply; it is
    // called without the grid's lock held. RepaintRequested may come from any thread, with or without
    // the lock held: it must only schedule the repaint, never block or take another lock.
    virtual LRESULT NotifyParent(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void RepaintRequested(int row, int column);  // (-1, -1): everything, (row, -1): a row
    // What the parent receives as lParam of the grid's messages: the grid control itself.
    virtual LPARAM SelfParam() const;
    // Called with the lock held whenever rows, columns or sizes changed (the window updates scroll bars).
    virtual void LayoutChanged() {}

    // Defaults a column/row move uses when the notification is vetoed or sent.
    bool MoveColumnNoNotify(int from, int to);
    bool MoveRowNoNotify(int from, int to);

private:
    friend class CGridCellBase;
    friend class CGridCtrl;

    struct Row {
        std::vector<CGridCellPool::Ptr> cells;
        int height = kDefaultRowHeight;
        int level = 0;
        bool expanded = true;
    };

    void CellStateChanged(const CGridCellBase* cell, UINT before, UINT after);
    Row MakeRow(int columns, int height) const;
    void ClearSelectionLocked();
    void ClearFocusLocked();
    void FollowSelectionLocked(int minRow, int minCol, int maxRow, int maxCol);
    void AdjustAfterRowRemoved(int row);
    void RecountSelection();
    void MarkRowsChanged();
    // Rows below the fixed ones were added (each `addedHeight` tall), removed or reordered; no other
    // row changed its height, level or place among the fixed rows.
    void MarkScrolledRowsChanged(int addedHeight = 0);
    void EnsureRowTops() const;
    int TopOf(int row) const;  // RowTop without the rebuild: EnsureRowTops first
    // The last row in [first, last) whose top is at or above y, -1 when none is.
    int LastRowStartingAtOrAbove(int y, int first, int last) const;
    int RowShownHeight(int row) const;
    int RowTop(int row) const;  // virtual y of the row's top (fixed rows included)
    int ColumnLeft(int column) const;
    int ClampScroll(int bar, int pos) const;  // to the limit of SetScrollPos
    int UserScrollLimit(int bar) const;
    bool SortRowsLocked(const GridCompareFunc& compare, int column, bool ascending, LPARAM data, int low,
                        int high);
    const CGridCellBase* DefaultFor(int row, int column) const;
    int ContentWidthLocked(int column) const;  // what the column's title and widest text need
    std::vector<CGridCellBase*> RowCells(int row) const;
    int IndexedFind(CGridRowIndex::Kind kind, int column, std::string_view key, int startRow) const;
    void IndexRowsErasing(int first, int end);  // rows first .. end-1 are about to go

    mutable CCriticalSection m_lock;
    // Before the rows: it outlives their cells.
    mutable CGridCellPool m_cellPool;
    // A deque: the blotters put the newest row at the top, which must not move every row below it.
    std::deque<Row> m_rows;
    mutable CGridRowIndex m_rowIndex;
    std::vector<int> m_colWidths;
    std::map<const CGridCellBase*, std::string> m_widest;  // by the column's first row's cell
    // The width each column had when last set (by the window, a stored layout or the trader's drag), by the
    // column's first row's cell: every fit shares the room in these proportions, so fits to passing sizes
    // never add up and a layout fitted, saved and opened again keeps its widths to the pixel.
    std::map<const CGridCellBase*, int> m_fitBase;
    int m_fixedRows = 0;
    int m_fixedCols = 0;
    std::unique_ptr<CGridCellBase> m_defCells[4];  // normal, fixed row, fixed column, both

    int m_defRowHeight = kDefaultRowHeight;
    int m_defColWidth = kDefaultColumnWidth;

    bool m_listMode = false;
    bool m_singleRowSel = false;
    bool m_singleColSel = false;
    bool m_fixedRowSel = false;
    bool m_fixedColSel = false;
    bool m_editable = true;
    bool m_colResize = true;
    bool m_rowResize = true;
    bool m_hiddenColUnhide = true;
    bool m_allowColHide = true;
    bool m_headerSort = false;
    bool m_dragDrop = false;
    bool m_showHScroll = true;
    bool m_showVScroll = true;
    int m_gridLines = GVL_BOTH;
    COLORREF m_gridBk = RGB(255, 255, 255);
    COLORREF m_gridLineColor = RGB(192, 192, 192);

    GridCompareFunc m_compare;
    int m_sortColumn = -1;
    bool m_sortAscending = true;

    int m_selectedCount = 0;
    CCellID m_focus;
    CCellID m_anchor;  // the cell a Shift-click extends from

    int m_treeColumn = -1;
    bool m_treeLines = true;

    int m_clientW = 0;
    int m_clientH = 0;
    mutable int m_scrollX = 0;  // clamped whenever the geometry is rebuilt
    mutable int m_scrollY = 0;

    // Row tops, rebuilt lazily after a row change: m_rowTops[i] is the top of row i, one extra entry
    // holds the total height. While every row below the fixed ones has one height (no tree), only the
    // fixed rows' tops and the first scrolled row's are held and the rest follow by arithmetic, so
    // that adding, removing or sorting rows in a long list costs no pass over all rows.
    mutable std::vector<int> m_rowTops;
    mutable bool m_rowTopsValid = false;
    mutable bool m_rowHeightsChanged = true;  // the next rebuild must walk every row
    mutable int m_uniformRowHeight = 0;        // > 0: the one height of the scrolled rows
};
