#pragma once
// The personal stock sorter (window type 138, menu 32793): the trader's own watch list. One main-grid
// row (control 1542) per symbol or label ("*" in the text: no record, never subscribed by the add
// paths, saved with the list) plus an empty entry row at the bottom into which a symbol is typed; 37
// columns filled live from symbol data, quotes, prints, Info, positions and imbalances; a one-row totals
// grid (1917) summing the open and closed P&L and the open quantity; a commodity tree (2202) and
// splitter (2205) laid out beside the grids when the commodity entitlement (17) allows it (CCommodityTree,
// shared with the commodity sorter; its roots are asked for at set-up even without the entitlement).
//
// Settings record fields used here:
// | field               | meaning                                                             |
// |---------------------|---------------------------------------------------------------------|
// | windowType          | 1: the window keeps its own list in symbolList (later windows)       |
// | symbolList          | the rows (the first window keeps them in the profile's list instead) |
// | symbol              | the caption ("Add Label...")                                         |
// | columnSettings      | 17 ";"-ended sections: 0 layout, 1 the 22 colours, 2 sort column,    |
// |                     | 3 header hidden, 4/5 lines, 6 Real-time Sort, 7 Bring MM to Front,   |
// |                     | 8 ascending, 9 Highlight Entire Row, 10 drag and drop, 11 Flash Last  |
// |                     | Print, 12 narrow rows, 13 scroll bars, 14 LastVol x 100, 15 Last      |
// |                     | Color Follow Tick, 16 Order Tier Size values                          |
// | autoAddSymbols      | Auto Add to Sorter                                                   |
// | autoAddExecSymbols  | Auto Add Executions                                                  |
// | showSmallTicket     | Show Totals                                                          |
// | showLevel2Headers   | the commodity list is not shown                                      |
// | font, alwaysOnTop   | the grid font; Always on Top                                         |
//
// The grid window frame (CGridWindow) gives the layout text, the column cache, the settings sections'
// reading and writing (sections 2 to 15 are the sorters', SorterSections), the sort that keeps the
// selection, the column and row moves, the display toggles, the default settings and the close
// bookkeeping; the totals grid is its column mirror.
//
// Threads: every routine that touches the row map, the records, the highlight maps or the grid's rows
// and cells takes the window's lock (WindowLock, then the grid's own lock), handlers and interface
// routines alike. The network thread writes cells into the grid's store and asks for single-cell repaints; it
// never touches a widget. Cells are found through the record's row, which every structural change
// (add, delete, sort, move) renumbers under the same lock, so a lookup costs the same with 20 rows or
// 20,000. Repeated prints queue the symbol (pushed under the window's lock, so one producer at a time); the
// 300 ms tick looks the Last cell up again and drops a symbol whose row is gone. Totals are kept from
// the records' position figures, under the lock. Executed symbols to add wait in a bounded inbox (one
// posted wake-up, a symbol once however often it executes, the oldest dropped and logged past the bound).
//
// The trading commands (ticket, Cover/Add, cancels, basket) live in CStockSorterDlgTrading.cpp and the
// ".stk" lists and default settings in CStockSorterDlgFiles.cpp; they read the rows under the window's lock
// and call the session with no lock of the window held.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/CBitmap.h"
#include "foundation/SymbolListFile.h"
#include "protocol/LockFreeQueue.h"
#include "windows/common/WindowTypes.h"
#include "windows/common/model/StockListFile.h"
#include "windows/sorters/CSorterGridWindow.h"
#include "windows/common/IColorSchemeOwner.h"
#include "windows/common/model/CBoundedInbox.h"
#include "windows/sorters/CCommodityTree.h"
#include "windows/sorters/model/COrderTierTyping.h"
#include "windows/sorters/model/CStockSorterListItem.h"
#include "windows/sorters/model/SorterSections.h"
#include "windows/sorters/model/StockSorterColumns.h"

class CMenu;
class CStockSorterColors;
class CMsgSymbolData;
struct CMsgInfo;
struct CMsgLevel1;
struct CMsgTrade;
struct CMsgPosition;
struct CMsgImbalanceRec;
struct CMsgImbalanceDetailRec;

class CStockSorterDlg : public CSorterGridWindow, public IColorSchemeOwner {
public:
    static constexpr UINT kTotalsId = 1917;
    static constexpr UINT kTreeId = 2202;
    static constexpr UINT kSplitterId = 2205;
    static constexpr int kSectionCount = 17;

    // Sections 2 to 15 of the settings text (CSorterGridWindow), and the options the settings record
    // keeps.
    struct OPTIONS : SORTER_OPTIONS {
        bool autoAdd = false;
        bool autoAddExecutions = false;
        bool showTotals = false;
        bool showCommodityList = false;
    };

    CStockSorterDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings);
    ~CStockSorterDlg() override;

    // ---- CBaseDlg ----
    BOOL OnInitDialog() override;
    void OnMessage(const CMessage* message) override;
    bool AcceptsMessage(int32_t type) override;
    int ContainsSymbol(const std::string& symbol) override;
    void SetSymbol(const std::string& symbol) override;
    int OnKey(UINT key, UINT keyData, UINT modifiers) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnContextMenu(CWnd* wnd, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // ---- the session's events reach these ----
    void SubscribeSymbols(bool addRows);
    void RefreshRows();

    // ---- rows (interface thread, or the network thread for the automatic adds) ----
    // Adds a row (row 0: append at the entry row); a symbol gets a record, filled from `data` when given.
    void AddRow(const std::string& symbol, const CMsgSymbolData* data, int atRow, bool insertBelow, bool repaint);
    void OnAddSymbol();
    void StartSymbolEntry();
    void OnDeleteSymbol();
    void OnAddLabel();
    void OnSelectAllSymbols();
    // 33393 (menu 474 over the commodity tree): the selected option as a row, subscribed for Level 1.
    void OnAddCommodity();

    // ---- settings text (the layout and sections are the frame's) ----
    void ApplyColorSettings(const std::string& text) override;
    std::string FormatColorSettings() const override;
    void ApplyOrderTierSizes(const std::string& text);
    void SaveOrderTierSizes();
    // The Order Tier Size of every data row, in row order ("" for a row without one).
    std::vector<std::string> OrderTierSizes() const;
    COLORREF GetColor(int item, bool text, bool defaults) const override;
    // The Level 2 window's cancel, cover and add keys act on the selected rows here too.
    COMMAND_TYPE OwnKeyCommand(std::uint16_t keyCode, std::uint16_t mask) const override;

    // ---- options (menu 282; the frame's toggles for header, lines, drag and drop, Always on Top,
    // links, columns and font) ----
    void OnChangeColors() override;
    CStockSorterColors* GetColorsDialog() const { return m_pColorsDlg; }
    void ForgetColorsDialog(CDialog* dialog) override;
    // The frame's switch, and Real-time Sort goes off with it.
    void OnSortOnHeaderClick();
    void OnRealTimeSort();
    void OnBringMMToFront() { m_options.bringMMToFront = !m_options.bringMMToFront; }
    void OnHighlightRow();
    void OnFlashLastPrint() { FlipLocked(m_options.flashLastPrint); }
    void OnNarrowRows();
    void OnShowScrollBars();
    void OnLastVolX100();
    void OnLastColorFollowTick() { FlipLocked(m_options.lastColorFollowTick); }
    void OnShowTotals();
    void OnShowCommodityList();
    void OnAutoAdd() { m_options.autoAdd = !m_options.autoAdd; }
    void OnAutoAddExecutions() { FlipLocked(m_options.autoAddExecutions); }

    // ---- trading (CStockSorterDlgTrading.cpp; interface thread) ----
    // code 0 CUSTOM, 1 to 4 25 % to 100 %; cover true closes, false adds.
    void CoverOrAdd(int code, bool cover);
    // kind 0 all orders, 1 buy, 2 sell, 3 short; of the selected symbols or of every listed one.
    void CancelAllOrders(int kind, bool selectedOnly);
    void SendToBasket(const std::string& side);
    void OnGridDblClick(NMHDR* header, LRESULT* result);
    // Symbol texts of the rows the commands act on (labels and empty rows skipped).
    std::vector<std::string> SelectedSymbols();
    std::vector<std::string> ListedSymbols();

    // ---- symbol-list files and default settings (CStockSorterDlgFiles.cpp; interface thread) ----
    void OnSaveStockList();
    void OnLoadStockList();
    // The work behind the two file commands, on a chosen path.
    void SaveStockList(const std::string& path);
    void LoadStockList(const std::string& path);
    void PlaceRightOfSplitter(int x) override;

    void RefreshAllRows();

    // ---- state (tests, benchmarks) ----
    CGridCtrl& TotalsGrid() { return m_Totals; }
    CCommodityTree& CommodityTree() { return m_commodityTree; }
    OPTIONS GetOptions() const;
    bool IsCommodityListEnabled() const { return m_bCommodityEnabled; }
    bool UsesProfileList() const { return m_bUsesProfileList; }
    int FindSymbolRow(const std::string& symbol);
    size_t RecordCount();
    double GetOpenPnlTotal();
    static constexpr size_t kAutoAddLimit = 8192;
    size_t PendingAutoAdds() const { return m_autoAdds.Size(); }
    uint64_t DroppedAutoAdds() const { return m_autoAdds.Dropped(); }

protected:
    const CMessageMap* GetMessageMap() const override;

    // ---- the frame's hooks ----
    void InitOwnControls() override;
    void ReadOptionSections() override;
    SORTER_OPTIONS& SorterOptions() override { return m_options; }
    bool RecordRow(const std::string& symbol, int& row) override;
    void AgeOwnMarks(int64_t now) override;
    void ColumnsApplied() override;
    void ApplyFonts() override;
    void FontChanged(const LOGFONT* chosen) override;
    int RowsInUse() const override { return m_Grid.GetRowCount(); }  // the entry row too, wherever it stands
    void RowsMovedLocked() override { RenumberLocked(); }
    int CompareRows(const CGridCellBase* first, const CGridCellBase* second) const override;
    void PrepareMenu(CMenu& popup) override;
    void SaveWindowOptions() override;
    void DestroyChildDialogs() override;
    void SaveDefaultExtras() override;
    void LoadDefaultExtras(const WINDOW_SETTINGS& own) override;
    void DefaultSettingsLoaded() override;

private:
    // Options the network thread reads change under the window's lock.
    void FlipLocked(bool& option)
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        option = !option;
    }

    // ---- handlers (network thread; the window's lock taken inside) ----
    void OnSymbolData(const CMsgSymbolData& data);
    void OnInfo(const CMsgInfo& info);
    void OnLevel1(const CMsgLevel1& quote);
    void OnTrade(const CMsgTrade& trade);
    void OnPosition(const CMsgPosition& position);
    void OnImbalance(const CMsgImbalanceRec& record);
    void OnImbalanceDetail(const CMsgImbalanceDetailRec& record);
    void OnExecution(const std::string& symbol);

    // ---- under the window's lock ----
    CStockSorterListItem* FindRecord(const std::string& symbol);
    bool Visible(const SORTER_CELL& ref) const;
    void WriteCell(SORTER_CELL ref, int columnId, const std::string& symbol, const std::string& text, COLORREF textColor,
                   COLORREF back, int rowHint, bool force = false, bool onScreenOnly = true);
    void WritePair(int columnId, const std::string& symbol, const std::string& text, int item, int rowHint,
                   bool onScreenOnly = true);
    void SetSymbolCell(int row, const std::string& symbol);
    int GetRowTick(int row);
    void FillRow(CStockSorterListItem& record, const CMsgSymbolData& data);
    void UpdateLast(const std::string& symbol, float price, float bid, float ask, int tick, int rowHint);
    void UpdateTick(const std::string& symbol, int tick, int rowHint);
    void UpdateQuote(const std::string& symbol, int columnId, float price, COLORREF back, int rowHint);
    void UpdatePriceFigures(const CStockSorterListItem& r, float printPrice);
    void UpdatePosition(const std::string& symbol, const CMsgPosition* position, int rowHint);
    void UpdateImbalanceCells(const std::string& symbol, int columnId, int percentId, int32_t shares, int32_t volume,
                              int rowHint);
    void WriteInfoLetters(const std::string& symbol, const CMsgSymbolData& data, int rowHint);
    COLORREF QuoteBack(int32_t condition, bool bidSide, int32_t size) const;
    void RenumberLocked();
    // By the grid's sort column and direction, keeping the selection.
    void SortLocked() { SortRowsByGrid(); }
    void DeleteGridRowLocked(int row);
    void ApplyTotalsLocked();
    void ApplyRowHighlightLocked();

    // ---- trading and files (interface thread) ----
    void OnTradeCommand(UINT id);
    void ReselectBoundingRange();
    std::vector<std::string> SymbolsOfRows(int first, int last, bool selectedOnly);

    // ---- interface thread ----
    void SetRowHeights(const LOGFONT& font);
    void RefreshTotals();
    void ShowTotalsGrid();
    void SyncTotalsScroll(int position);
    void RescaleLastVol();
    void OnGridClick(NMHDR* header, LRESULT* result);
    void OnTotalsClick(NMHDR* header, LRESULT* result);
    void OnEndLabelEdit(NMHDR* header, LRESULT* result);
    void OnEditNoChange(NMHDR* header, LRESULT* result);
    void OnCommodityTreeSelChanging(NMHDR* header, LRESULT* result);
    void OnCommodityTreeCustomDraw(NMHDR* header, LRESULT* result);
    void BeginEdit(int row, int column);
    void SetCellAlignment(int row, int column, int mode);

    CGridCtrl m_Totals;
    CCommodityTree m_commodityTree{*this, WindowLock()};  // the lock guards its book
    CTreeCtrl& m_Tree = m_commodityTree.Ctrl();
    bool m_bOverSplitter = false;
    bool m_bCommodityEnabled = false;
    bool m_bUsesProfileList = false;
    CBitmap m_images;
    CStockSorterColors* m_pColorsDlg = nullptr;

    std::map<std::string, std::unique_ptr<CStockSorterListItem>> m_rows;
    stocksorter::COLORS m_defaultColors;
    // The sorter's own sections (6, 7, 9, 11 to 15) and record flags; the frame keeps the rest.
    OPTIONS m_options;
    std::atomic<bool> m_bRealTimeSort{false};  // read by the network thread's cell lookups
    std::map<std::string, int64_t> m_openHigh, m_openLow;
    double m_openPnlTotal = 0;
    double m_closePnlTotal = 0;
    int64_t m_quantityTotal = 0;
    COrderTierTyping m_tierTyping;
    CBoundedInbox<std::string> m_autoAdds{kAutoAddLimit};
    bool m_bRefreshingAll = true;
    std::string m_pendingTierSizes;
    bool m_lastVolBeforeDefault = false;  // Show Last Vol X 100 before a default was loaded
    // A list file going in (LoadStockList, on the frame's CListLoadSlices): read aside when long, then
    // its rows added a slice at a time. Its read runs on a worker thread with this state alone; the
    // rest on the interface thread.
    struct LIST_LOAD {
        std::string path;
        stocklist::STOCK_LIST_FILE file;  // as read aside
        stocklist::STOCK_LIST list;       // taken
        size_t next = 0;
        int sortColumn = -1;
        bool realTimeSort = false;
    };
    std::shared_ptr<LIST_LOAD> m_loadGoing;  // the load whose rows are going in
    // The rows as they were before the first of the loads going on began (a load a newer one replaces
    // is part of it): what the window saves if it goes away before the list is in place, so a close
    // (or the end of the program) mid-load keeps the trader's list rather than a part of the new one.
    std::unique_ptr<std::vector<std::string>> m_listBeforeLoad;
    std::vector<std::string> m_tierSizesBeforeLoad;  // the Order Tier Sizes of those rows
    bool BeginListLoad(LIST_LOAD& load);
    // Adds rows of the list going in until `until`; true once the last is in.
    bool AddListRows(LIST_LOAD& load, std::chrono::steady_clock::time_point until);
    void FinishListLoad(LIST_LOAD& load, bool replaced);
    // Under the window's lock: whether the rows stand as the grid's sort would leave them.
    bool RowsInGridOrderLocked() const;
};
