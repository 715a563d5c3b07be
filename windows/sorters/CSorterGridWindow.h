#pragma once
// What the stock and commodity sorters share on top of the grid window frame: settings sections 2 to
// 15 (SorterSections) mapped onto the frame's own flags; the 22-colour scheme on the grid's default
// cell; the symbol cell lookup through the record's row; the two timers (the 1 s re-sort under
// Real-time Sort, the 300 ms flashes of repeated prints and the blinking new high and low marks); the
// Up/Down keys that move the selection and link; the link of a row; the layout beside the splitter, the
// splitter bar between the commodity tree and the grid and its drag; the price decimals.
// The frame keeps the sort column and direction, the header, the lines, drag and drop, Always on Top
// and header sorting; the sorter's own sections stay in its options, and GetOptions reads the frame's
// back into a copy of them.
//
// Threads: the rows, the marks and the flash queues change under the window's lock (WindowLock), then
// the grid's; the timers run on the interface thread.

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "protocol/LockFreeQueue.h"
#include "windows/common/CGridWindow.h"
#include "windows/sorters/SorterCells.h"
#include "windows/sorters/model/SorterSections.h"
#include "windows/sorters/model/StockSorterColumns.h"

// Sections 2 to 15 with the frame's Always on Top and header-sorting switch.
struct SORTER_OPTIONS : SORTER_SECTIONS {
    bool alwaysOnTop = false;
    bool headerSort = false;  // the grid's own header-sorting switch
};

class CSorterGridWindow : public CGridWindow {
public:
    static constexpr UINT_PTR kSortTimer = 1;
    static constexpr UINT_PTR kFastTimer = 2;

    using CGridWindow::CGridWindow;

    // A sorter's column table as the frame's: `column(c)` is the c-th {name, id}.
    template <int Count, class Column>
    static const GRID_COLUMN* SorterColumns(Column column)
    {
        static const std::array<GRID_COLUMN, Count> columns = [&] {
            std::array<GRID_COLUMN, Count> out{};
            for (int c = 0; c < Count; ++c)
                out[static_cast<size_t>(c)] = column(c);
            return out;
        }();
        return columns.data();
    }
    // The traits both sorters share: the 1 s sort timer, one empty entry row, widths kept as stored.
    static GRID_WINDOW_TRAITS SorterTraits(const GRID_COLUMN* columns, int columnCount, UINT menuId,
                                           const char* caption, unsigned long keyContext);

    void OnTimer(UINT_PTR id) override;
    // A column resized lays the window out again; a header click sorts (the frame) and repaints.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // ---- work of the timers (tests drive them) ----
    void ResortNow();
    void DrainFlashQueues();
    void RecalcLayout();

    // ---- state (tests, benchmarks) ----
    const stocksorter::COLORS& GetColors() const { return m_colors; }
    // Grid texts of the Symbol column, rows 1 to the last (the entry row included).
    std::vector<std::string> RowTexts();
    std::string GetCellText(const std::string& symbol, int columnId);
    COLORREF GetCellBack(const std::string& symbol, int columnId);
    int GetCellImage(const std::string& symbol, int columnId);

protected:
    // A label row ("*" in the text) has no record and is never subscribed.
    static bool IsLabel(const std::string& text) { return text.find('*') != std::string::npos; }
    static bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
    // A grid notice: the result cleared, the notice's row and column (null for none).
    static const NM_GRIDVIEW* GridNotice(NMHDR* header, LRESULT* result);

    // The sorter's options (sections 2 to 15 and whatever else its record keeps).
    virtual SORTER_OPTIONS& SorterOptions() = 0;
    // Under the window's lock: the row a symbol's record keeps; false when the symbol has none.
    virtual bool RecordRow(const std::string& symbol, int& row) = 0;
    // Under the window's lock, on the fast tick after the new high and low marks: the sorter's own marks.
    virtual void AgeOwnMarks(int64_t /*now*/) {}
    // Under the window's lock: sections 2 to 15 into the options and the frame's flags.
    void ReadOptionSections() override;
    void WriteOptionSections(int sortColumn, bool ascending) override;
    // The frame's flags over a copy of the options.
    void CopyFrameOptions(SORTER_OPTIONS& out) const;
    // After the user moved a column (the frame moved it under the lock): the layout follows.
    void ColumnMovedByUser() override;

    // Under the window's lock: the cell of a symbol's column, through the record's row (rowHint > 0: that
    // row) confirmed by the symbol stamp; a null cell when the symbol or the column has none.
    SORTER_CELL FindSymbolCell(int columnId, const std::string& symbol, int rowHint);
    // Under the window's lock: one blink step of a marked cell (restore: back to Regular).
    void BlinkCell(int columnId, const std::string& symbol, int item, bool restore);
    // The Regular and Selection colours onto the grid's default cell, and a repaint.
    void ApplyDefaultCellColors();
    // The non-empty texts of the Symbol column (the rows the window keeps at close).
    std::vector<std::string> ListedTexts();
    // The symbol of a row to the linked windows (labels and empty rows link nothing).
    void LinkRow(int row);
    // Up/Down on a selection: the row above or below it is linked (with Real-time Sort, from the end
    // the selection grew from, which the focus cell then marks).
    void MoveSelectionAndLink(UINT key);
    // A control right of the splitter: from x to the client's right edge, its top and height kept.
    void PlaceRightOf(CWnd& control, int x);
    // Decimals of the prices shown: the session's market settings (2 without them).
    int Decimals() const;

    // ---- the splitter bar (m_Splitter) between the commodity tree and the grid ----
    // Resizing: the bar at the tree's right edge, its top and width kept, down to cy; its right edge.
    int LaySplitter(int treeRight, int cy);
    // A drag to x: the tree's right edge, the bar and whatever is right of it follow, once x leaves the
    // tree the bar's width and two scroll bars.
    void MoveSplitter(CWnd& tree, int x);
    // What stands right of the bar: the grid (a sorter adds its own below it).
    virtual void PlaceRightOfSplitter(int x) { PlaceRightOf(m_Grid, x); }
    // A press on the bar: the mouse captured, the sizing arrow shown, the drag on.
    void BeginSplitterDrag();
    // The drag over: the capture released (nothing when no drag runs).
    void EndSplitterDrag();

    CWnd m_Splitter;
    RECT m_rcSplitter{};  // the bar's rectangle in client coordinates
    bool m_bDragging = false;

    stocksorter::COLORS m_colors;
    // Repeated prints' symbols (pushed under the window's lock, one producer at a time), drained on the
    // fast tick; a symbol whose row went since the push is dropped.
    LockFreeQueue<std::string> m_upFlash;
    LockFreeQueue<std::string> m_downFlash;
    std::map<std::string, int64_t> m_newHigh, m_newLow;
    int m_nAnchorRow = 1;
    std::atomic<bool> m_bRepaintPending{false};
};
