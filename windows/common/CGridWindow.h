#pragma once
// The frame of the grid tool windows (scanners, sorters, baskets, ...): a tool window whose rows live
// in a grid (child control 1542) that fills it, with
//   - a static column table {name of at most 15 characters, id}; header cells carry the column's id
//     and name, data cells the column id and the row's key (the symbol), so columns are found by id
//     through a position cache and may be moved and hidden freely;
//   - the settings text of ";"-ended sections in the settings record: 0 the layout "name,width,..."
//     (no "," after the last width), 1 eight colours, 2 the sort column position (-1 none), 3 header
//     hidden, 4/5 horizontal/vertical lines, 6 sort ascending, 7 drag and drop; a new window writes
//     -1,1,1,1,1,1 and starts with its header shown and drag and drop off (3 and 7 are read negated
//     and toggled once);
//   - the context menu's settings commands (columns picker, font, lines, header, header sorting,
//     drag and drop, always on top, link groups), Buy/Sell to Basket, click to link, double click for
//     the order ticket, Up/Down that move the selection and link unless bound in key context 138;
//     Enter and Escape never close the window.
//
// Rows: rows 1 to used-1 hold keys; below them are empty spare rows; a new row is written at the
// used-row index and the grid grows by 10 spare rows when full (or, for windows that ask for it, keeps
// exactly one empty row at the bottom). Rows are found by key through a hash
// kept in step with the rows, never by walking the grid.
//
// Threads: the network thread (OnMessage of a derived window) changes rows and cells only under the
// window's lock (then the grid's), marks the window dirty and leaves the painting to the tick. The
// interface thread sorts (only the rows in use, only on the tick and only when asked), repaints,
// clears and moves rows or columns under the same lock. Header sorting, row drags and column moves
// run through the frame so that the key index and the column cache never go stale under a writer.
// While ClearAll runs the busy flag makes the network side drop its messages. Dirty, re-sort and busy
// are atomic.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "controls/IColumnsPickerOwner.h"
#include "hotkeys/CommandType.h"
#include "platform/ui/grid/CGridCtrl.h"
#include "session/CBaseDlg.h"
#include "windows/common/CListLoadSlices.h"
#include "windows/common/model/CRowKeyIndex.h"
#include "windows/common/model/GridColors.h"

class CMenu;

// One column of a grid window's static table.
struct GRID_COLUMN {
    const char* name;  // header text and layout key, at most 15 characters
    int id;
};

// What differs between the grid windows.
// The row limit of the windows that add a row for every symbol the server names: more than every
// listed symbol, so only a server naming symbols nobody trades reaches it.
constexpr int kScannerRowLimit = 20000;

struct GRID_WINDOW_TRAITS {
    const GRID_COLUMN* columns = nullptr;
    int columnCount = 0;
    UINT menuId = 0;                 // the context menu (its first popup is shown)
    const char* messageCaption = "";  // caption of the window's message boxes
    int symbolColumnId = 0;           // the column whose cells hold the row key
    UINT_PTR timerId = 1;
    UINT timerMs = 2000;
    unsigned long keyContext = KEY_CONTEXT_STOCK_SORTER;  // keys bound here are not the window's Up/Down
    // Up/Down only link the symbol of the row selected before the key (when its Symbol cell is
    // selected); the grid's own handling of the key moves the selection. Else the frame moves the
    // selection itself and links the row it moved to.
    bool keyLinksSelectedRow = false;
    // The grid holds the rows in use and exactly one empty row below them (no spare rows).
    bool oneEmptyRow = false;
    // Column positions kept in a cache (rebuilt on every move); else each lookup scans the header.
    bool cacheColumns = true;
    // Rows may be dragged, with section 7 keeping the choice; without it the settings text ends after
    // section 6 and drag and drop stays off.
    bool dragDrop = true;
    // The style flags the window's CBaseDlg is built with.
    int baseStyle = CBaseDlg::kStyleList;
    // The basket grid windows' option family: a colour list whose missing or empty entries take the
    // fallbacks (not the current colours), "Save/Load Default Settings" (33031/33030) through the
    // profile's default records, and sort column -2 in section 2 for "sort on header click, no
    // column" (the basket order entry window; else -1 is written for it).
    bool colorFallbacks = false;
    bool defaultSettings = false;
    bool sortWithoutColumn = false;
    // The columns are widened to fill the client width (set-up, a layout applied, a font chosen, a
    // resize); the sorters keep the widths as stored.
    bool fitColumns = true;
    // A layout text "0" leaves the columns as they stand (it is still stored as section 0).
    bool zeroLayoutKeepsColumns = false;
    // "Buy/Sell to Basket" greyed in the menu while no selected row has a symbol.
    bool basketNeedsSelection = true;
    // The tick's re-sort also runs when the sort column is the key column (windows that sort every
    // added row into place); else rows sorted by their key keep their order until a header click.
    bool resortKeyColumn = false;
    // A cell write whose text equals the shown text still takes the given colours (windows that
    // colour a cell by a state its text does not show); else an equal text keeps the cell as it is.
    bool recolourEqualText = false;
    // Windows that add a row for every symbol the server names hold at most this many data rows (0: no
    // limit); past it the oldest rows go, an eighth of the limit at a time, and the log says so once.
    int rowLimit = 0;
};

class CGridWindow : public CBaseDlg, public IColumnsPickerOwner {
public:
    static constexpr UINT kGridId = 1542;
    static constexpr int kGrowRows = 10;
    static constexpr int kSectionCount = 8;

    CGridWindow(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings, const GRID_WINDOW_TRAITS& traits);
    ~CGridWindow() override;

    // ---- CBaseDlg ----
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    int OnKey(UINT key, UINT keyData, UINT modifiers) override;
    unsigned long KeyContext() const override { return m_traits.keyContext; }
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT_PTR id) override;
    void OnContextMenu(CWnd* wnd, POINT point) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // ---- settings text ----
    std::string GetSettingsSection(int index) const;
    // `text` without its ";".
    void ReplaceSettingsSection(const std::string& text, int index);
    void ApplyColumnSettings(const std::string& text) override;
    void SaveColumnSettings();
    // The colour section; a window with colours of its own overrides both.
    virtual void ApplyColorSettings(const std::string& text);
    virtual std::string FormatColorSettings() const;
    void RecacheColumnPositions();
    // The grid position of a column id (-1 when no header carries it).
    int GetColumnPosition(int columnId) const;

    // ---- commands ----
    void OnSelectColumns();
    void OnChangeFont();
    virtual void OnChangeColors() {}
    void OnSortOnHeaderClick();
    void OnHideHeader();
    void OnShowHorizontalLines();
    void OnShowVerticalLines();
    // The lines mask on the grid and on its column mirror.
    void UpdateGridLines();
    void OnDragDrop();
    void OnAlwaysOnTop();
    void OnSaveDefaultSettings();
    void OnLoadDefaultSettings() { LoadDefaultSettings(); }
    // Applies the default record of the window's id (every field of it); false when there is none.
    bool LoadDefaultSettings();
    bool HasDefaultSettings() const;
    void OnLinkGroup(UINT id);
    void OnBuyToBasket() { SendToBasket("BUY"); }
    void OnSellToBasket() { SendToBasket("SELL"); }
    void SendToBasket(const std::string& side);
    bool SelectionHasSymbol() const;
    void OnGridClick(NMHDR* header, LRESULT* result);
    void OnGridDblClick(NMHDR* header, LRESULT* result);

    // Deletes every data row (interface thread); incoming messages are dropped meanwhile.
    void ClearAll();

    // ---- IColumnsPickerOwner ----
    int GetColumnCount() const override { return m_traits.columnCount; }
    CColumnsPicker*& ColumnsPickerSlot() override { return m_pPicker; }

    // ---- state (tests) ----
    CGridCtrl& Grid() { return m_Grid; }
    int GetUsedRows() const { return m_nUsedRows.load(); }
    bool IsDirty() const { return m_bDirty.load(); }
    bool IsBusy() const { return m_bBusy.load(); }
    int GetSortColumn() const { return m_nSortColumn; }
    bool GetHeaderSort() const { return m_bHeaderSort; }
    bool GetHeaderHidden() const { return m_bHeaderHidden; }
    bool GetDragDrop() const { return m_bDragDrop; }
    const GRID_COLORS& GetColors() const { return m_colors; }
    // The row holding the key (-1 none); the text of a cell by column id.
    int FindKeyRow(std::string_view key);
    std::string GetCellText(int row, int columnId);
    // Runs the tick's work now: the sort when due, the repaint (tests drive the timer this way).
    void Tick() { OnTimer(m_traits.timerId); }
    // The clock of the re-sort timing (seconds).
    void SetClock(int64_t (*clock)()) { m_clock = clock; }
    // Whether a list file is being read or its rows are going in (a long list loads a slice at a time).
    bool IsLoadingList() const { return m_listLoad.Running(); }

protected:
    const CMessageMap* GetMessageMap() const override;

    // A list file's Load command: a long list is read aside and its rows go in a slice at a time.
    static constexpr UINT_PTR kListLoadTimer = 9101;
    CListLoadSlices m_listLoad{*this, kListLoadTimer};

    // ---- for the derived window (network or interface thread) ----
    std::recursive_mutex& WindowLock() const { return m_lock; }
    // Under WindowLock: the row of a key, or a new row for it (the grid grows by kGrowRows when full).
    int FindRowLocked(std::string_view key) const { return m_index.Find(key); }
    int AddRowLocked(const std::string& key);
    // Under WindowLock: removes a row in use; the rows below move up and the key index follows.
    void DeleteRowLocked(int row);
    // The empty entry row of the windows with one empty row, moved among the rows while a key is typed
    // into it. Moved, it counts as a row in use (without a key), so every row 1 to used-1 stays a
    // row of the grid and the key index stays right; rows added meanwhile go to the bottom.
    // Under WindowLock: moves the entry row before `row` (1 to the last row in use; any other value
    // leaves it at the bottom) and returns where it stands.
    int MoveEntryRowLocked(int row);
    // Under WindowLock: the entry row takes the key and counts as a row in use; a new empty entry row
    // comes at the bottom. Without a moved entry row, the same as AddRowLocked.
    int FillEntryRowLocked(const std::string& key);
    // Under WindowLock: a moved entry row that took no key goes back to the bottom.
    void RestoreEntryRowLocked();
    // The entry row's position: at the bottom (the used-row count) unless moved.
    int EntryRow() const;
    bool EntryRowMoved() const { return m_nEntryRow.load() >= 0; }
    // Under WindowLock: the oldest rows go (see GRID_WINDOW_TRAITS::rowLimit).
    void DropOldestRowsLocked();
    // Under WindowLock: writes a cell by column id with its stamps. On a cell already written, a text
    // equal to the shown one ends the write with the colours left as they are (unless the window's
    // trait recolours such cells). rightAlign sets the right-aligned format on the first write. True
    // when anything changed.
    bool SetCellLocked(int row, const std::string& key, int columnId, const std::string& text, COLORREF textColor,
                       COLORREF backColor, bool rightAlign);
    bool CellHasTextLocked(int row, int columnId) const;
    std::string CellTextLocked(int row, int columnId) const;
    void MarkDirty() { m_bDirty.store(true); }
    void RequestResort() { m_bResort.store(true); }
    // A row was added: sets the re-sort flag once rows have stopped arriving for a second.
    void NoteRowAdded(bool firstRow);
    int64_t Now() const;
    // Sorts the rows in use by the sort column (interface thread), keeping the selection; repaints.
    void SortRows();
    // The same by the grid's own sort column and direction (windows whose sort state is the grid's).
    void SortRowsByGrid();
    // The rows the frame sorts, moves and indexes: 1 to RowsInUse() - 1. A window that keeps its own
    // rows (an entry row that may stand anywhere, rows inserted in the middle) counts every grid row.
    virtual int RowsInUse() const { return m_nUsedRows.load(); }
    // Under WindowLock, after a sort or a row drag moved rows (the window renumbers what it keeps).
    virtual void RowsMovedLocked() {}
    // A second grid whose columns follow the main grid's widths, moves and lines (a totals row).
    void SetColumnMirror(CGridCtrl* grid) { m_pMirror = grid; }
    CGridCtrl* ColumnMirror() const { return m_pMirror; }

    // The window's own parts.
    // Set-up, before the settings text is applied: the window's other controls (a mirror grid among them).
    virtual void InitOwnControls() {}
    // Sections 2 and up of the settings text: the frame's are 2 sort column, 3 header hidden (read
    // negated), 4/5 lines, 6 sort ascending, 7 drag and drop (read negated); a window with other
    // sections reads and writes the frame's members (and its own) itself.
    virtual void ReadOptionSections();
    virtual void WriteOptionSections(int sortColumn, bool ascending);
    // After a layout text was applied (and stored as section 0).
    virtual void ColumnsApplied() {}
    // After the user moved a column (the frame moved it under the lock).
    virtual void ColumnMovedByUser() {}
    // The header row's bold font (set-up, font change, default settings); a window may do more or less.
    virtual void ApplyFonts() { ApplyHeaderFont(); }
    // After "Change Font...": the chosen font, or null when the dialog was cancelled.
    virtual void FontChanged(const LOGFONT* /*chosen*/) {}
    // After a default record was applied.
    virtual void DefaultSettingsLoaded() {}
    // Row order of the sort column: default is the shared empty-last rule over byte-wise texts.
    virtual int CompareRows(const CGridCellBase* first, const CGridCellBase* second) const;
    // Check marks and greying of the window's own menu entries.
    virtual void PrepareMenu(CMenu& /*popup*/) {}
    // The option flags back into the settings record at destruction.
    virtual void SaveWindowOptions() {}
    // The window's own modeless dialogs go with it (their windows only: they free themselves).
    virtual void DestroyChildDialogs() {}
    // The window's own fields of a default record: into the record before it is stored, and back into
    // the window after it was loaded.
    virtual void SaveDefaultExtras() {}
    // `own` is the window's record as it was before the default was copied over it.
    virtual void LoadDefaultExtras(const WINDOW_SETTINGS& /*own*/) {}
    // Section 2 as written at close and into a default: the grid's sort column, or -2 (with the trait)
    // while sorting on header click without a column.
    int SortColumnToStore() const;
    // Section 2 read back: -2 (with the trait) header sorting without a column, -1 or out of range
    // none, else sorted by that column.
    void ApplySortColumn(int column, bool ascending);
    // Header, grid lines, drag and drop from the flags (header and drag and drop are stored negated
    // before, since their handlers toggle).
    void ApplyViewFlags();
    void ApplyHeaderFont();
    // A new layout's widths into the grid and section 0, once fonts and the sort mark are in place.
    void TakeNewLayoutWidths();
    // The order ticket on a symbol (double click); nothing by default.
    virtual void OpenTicket(const std::string& /*symbol*/) {}

    const GRID_WINDOW_TRAITS m_traits;
    CGridCtrl m_Grid;
    GRID_COLORS m_colors;
    // Read by the network thread's writers (a changed cell in the sort column asks for a re-sort).
    std::atomic<bool> m_bHeaderSort{false};
    std::atomic<int> m_nSortColumn{-1};
    bool m_bHeaderHidden = true;
    bool m_bHorzLines = true;
    bool m_bVertLines = true;
    bool m_bSortAscending = true;
    bool m_bDragDrop = true;
    bool m_bAlwaysOnTop = false;
    std::atomic<bool> m_bDirty{false};
    std::atomic<bool> m_bResort{false};
    std::atomic<bool> m_bBusy{false};
    std::atomic<int> m_nUsedRows{1};
    // Moves the window makes itself (interface thread, under WindowLock): the grid's move notices pass.
    int m_nOwnMoves = 0;
    // The moved entry row's position, -1 while it stands at the bottom (written under WindowLock).
    std::atomic<int> m_nEntryRow{-1};

private:
    void RebuildIndexLocked();
    LRESULT OnColumnMoving(WPARAM wParam, LPARAM lParam);
    LRESULT OnRowMoving(WPARAM wParam);
    void OnHeaderClick(int column);
    void LinkRowSymbol(int row);
    std::string RowSymbol(int row) const;

    mutable std::recursive_mutex m_lock;
    CRowKeyIndex m_index;
    std::deque<std::string> m_addedKeys;   // with a row limit: the keys in the order their rows came
    bool m_rowLimitLogged = false;
    std::vector<int> m_positions;  // by table row: the grid position of that column id
    CColumnsPicker* m_pPicker = nullptr;
    CGridCtrl* m_pMirror = nullptr;
    // A column layout applied before the window was shown: the grid has its real width only then,
    // so the first tick after showing applies it again (else the widths drift by the rescaling).
    std::string m_pendingColumns;
    std::atomic<int64_t> m_lastAddition{0};
    int64_t (*m_clock)() = nullptr;
};
