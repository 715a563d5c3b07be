#pragma once
// The commodity sorter (window type 1039, menu 33389): futures contracts picked from the commodity tree
// (2202) and listed in a grid (1542) with their live quotes (130); a splitter bar (2205) shares the width.
// A reduced personal stock sorter on the grid window frame (CGridWindow: layout, settings sections,
// column cache, sort keeping the selection, column and row moves, close bookkeeping); the same cell
// writer, flash and blink, row heights and row order as the stock sorter (SorterCells, SorterSections);
// no trading, files, labels' commands or totals.
//
// Settings record fields used here:
// | field              | meaning                                                               |
// |--------------------|-----------------------------------------------------------------------|
// | symbol             | the caption                                                           |
// | symbolList         | the listed symbols, written at destroy (never read back)              |
// | columnSettings     | 16 ";"-ended sections: 0 layout, 1 the 22 colours, 2-15 as the stock   |
// |                    | sorter's (a 17th is ignored)                                          |
// | autoAddSymbols, autoAddExecSymbols, showSmallTicket | carried unchanged                       |
// | font, alwaysOnTop  | the grid and tree font; Always on Top                                 |
//
// Threads: the quote path (130) and the tree's replies (129) run on the network thread; every routine
// that touches the row map, the records, the new-high/low marks or the grid's rows and cells takes the
// window's lock (then the grid's own). Cells are written into the grid's store with single-cell repaints;
// repeated ticks queue the symbol (pushed under the window's lock, one producer at a time) for the 300 ms tick.

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/CBitmap.h"
#include "protocol/LockFreeQueue.h"
#include "windows/common/WindowTypes.h"
#include "windows/sorters/CSorterGridWindow.h"
#include "windows/sorters/CCommodityTree.h"
#include "windows/sorters/SorterCells.h"
#include "windows/sorters/model/CCommoditySorterListItem.h"
#include "windows/sorters/model/CommoditySorterColumns.h"
#include "windows/sorters/model/SorterSections.h"
#include "windows/sorters/model/StockSorterColumns.h"

struct CMsgCommodityQuote;

class CCommoditySorterDlg : public CSorterGridWindow {
public:
    static constexpr UINT kTreeId = 2202;
    static constexpr UINT kSplitterId = 2205;
    static constexpr int kSectionCount = 16;

    // Sections 2 to 15 and Always on Top (CSorterGridWindow).
    using OPTIONS = SORTER_OPTIONS;

    CCommoditySorterDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings);
    ~CCommoditySorterDlg() override;

    // ---- CBaseDlg ----
    BOOL OnInitDialog() override;
    void OnMessage(const CMessage* message) override;
    bool AcceptsMessage(int32_t type) override;
    int ContainsSymbol(const std::string& symbol) override;
    void SetSymbol(const std::string&) override {}
    int OnKey(UINT key, UINT keyData, UINT modifiers) override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnContextMenu(CWnd* wnd, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;

    // ---- commands ----
    void OnAddCommodity();   // 33393
    void OnDeleteRows();     // 33392
    // Puts a symbol into the grid (0: at the entry row) and makes its record.
    void AddRow(const std::string& symbol, int atRow, bool repaint);
    void OnCommodityQuote(const CMsgCommodityQuote& quote);

    // ---- settings text (the 22 colours of a sorter scheme) ----
    void ApplyColorSettings(const std::string& text) override;
    std::string FormatColorSettings() const override;

    // ---- state (tests, benchmarks) ----
    CCommodityTree& Tree() { return m_tree; }
    OPTIONS GetOptions() const;
    COLORREF GetCellTextColor(const std::string& symbol, int columnId);
    size_t RecordCount();
    bool HasHighMark(const std::string& symbol);

protected:
    const CMessageMap* GetMessageMap() const override;

    // ---- the frame's hooks ----
    void InitOwnControls() override;
    SORTER_OPTIONS& SorterOptions() override { return m_options; }
    bool RecordRow(const std::string& symbol, int& row) override;
    void ColumnsApplied() override { m_bRepaintPending = false; }
    void ApplyFonts() override {}  // the header keeps the grid's font
    int RowsInUse() const override { return m_Grid.GetRowCount(); }  // the entry row too
    void RowsMovedLocked() override { RenumberLocked(); }
    int CompareRows(const CGridCellBase* first, const CGridCellBase* second) const override;
    void SaveWindowOptions() override;

private:
    // ---- under the window's lock ----
    void SetCell(int columnId, const std::string& symbol, const std::string& text, COLORREF textColor,
                 COLORREF back, int row, bool force);
    void UpdatePair(int columnId, const std::string& symbol, const std::string& text, int row);
    void UpdateLast(const std::string& symbol, float last, float bid, float ask, int direction, int row);
    void UpdateTick(const std::string& symbol, int direction, int row);
    int GetTickDirection(int row);
    void RenumberLocked();
    void DeleteRow(int row);

    // ---- interface thread ----
    void OnTreeSelChanging(NMHDR* header, LRESULT* result);
    void OnTreeCustomDraw(NMHDR* header, LRESULT* result);
    void OnGridClick(NMHDR* header, LRESULT* result);
    void OnGridEndEdit(NMHDR* header, LRESULT* result);
    void OnGridNothing(NMHDR* header, LRESULT* result);
    CBitmap m_images;

    CCommodityTree m_tree;
    std::map<std::string, std::unique_ptr<CCommoditySorterListItem>> m_rows;
    // The sorter's own sections (6, 7, 9, 11 to 15); the frame keeps 2 to 5, 8 and 10.
    OPTIONS m_options;
    int32_t m_carried[3] = {};  // auto-add, auto-add executions, totals: kept for the stock sorter
};
