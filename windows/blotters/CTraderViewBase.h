#pragma once
// The page base of the trader view's sheet: one grid and an order summary pane below it, the row and
// cell primitives the pages write with, the sort with its own cell order, the deferred sort and
// repaint, a realised P&L book, the page's settings block in the owner's settings text, the colours
// and the context menu with the commands every page shares.
//
// Threads: pages change rows on the network thread while the timer, the menu and painting run on the
// interface thread. A page holds PageLock() around each message's whole row work and every sort holds
// it too, so a sort never moves rows between a page's row lookup and its cell writes. Lock order:
// session locks, then the page lock, then the grid's own lock; session data is copied first and
// applied after the session's lock is released, and the session is never called with the page lock
// held.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/IColumnsPickerOwner.h"
#include "platform/core/CCriticalSection.h"
#include "platform/core/CSingleLock.h"
#include "platform/ui/CPropertyPage.h"
#include "platform/ui/CRichEditCtrl.h"
#include "platform/ui/grid/CGridCtrl.h"
#include "protocol/OrderRecords.h"
#include "windows/blotters/model/TraderOrderSummary.h"
#include "windows/blotters/model/TraderPageSettings.h"
#include "windows/blotters/model/TraderPageTimer.h"
#include "windows/blotters/model/TraderPnLBook.h"

class CColumnsPicker;
class CTraderView;
class CTraderViewColors;
class ISessionConnection;
class ISessionLog;
class ISessionOrders;
class ISessionRecords;
class ISessionSettings;
class ISessionWindows;
struct WINDOW_SETTINGS;

class CTraderViewBase : public CPropertyPage, public IColumnsPickerOwner {
public:
    static constexpr UINT kGridId = 1542;
    static constexpr UINT kSplitterId = 1585;
    static constexpr UINT kCloseId = 1582;
    static constexpr UINT kRichEditId = 1583;
    static constexpr UINT_PTR kTimerId = 1;

    // `owner` may be null (the page then keeps a settings record of its own).
    CTraderViewBase(CTraderView* owner, int pageType);
    ~CTraderViewBase() override;

    // ---- the pages' operations ----
    virtual int OnKey(BYTE key, UINT keyData, WORD modifiers);
    virtual void RecolorBuyRows(COLORREF oldText, COLORREF oldBack, COLORREF newText, COLORREF newBack, bool positions);
    virtual void RecolorSellRows(COLORREF oldText, COLORREF oldBack, COLORREF newText, COLORREF newBack, bool positions);
    virtual void RecolorPosShortOrderRows(COLORREF oldText, COLORREF oldBack, COLORREF newText, COLORREF newBack,
                                          bool positions);
    virtual void RecolorFlatRows(COLORREF oldText, COLORREF oldBack, COLORREF newText, COLORREF newBack);
    virtual void RecolorLongRows(COLORREF oldText, COLORREF oldBack, COLORREF newText, COLORREF newBack);
    virtual void RecolorShortRows(COLORREF oldText, COLORREF oldBack, COLORREF newText, COLORREF newBack);
    // The row's SmID from the id column (0 for an empty cell or a page without one) and its symbol.
    virtual int GetRowSmartId(int row);
    virtual std::string GetRowSymbol(int row);

    // ---- the sheet's deliveries (network thread, or the interface thread for cancels built there) ----
    // The sheet hands a page only the records its tab shows, and only while the page is live.
    virtual void OnSheetOrder(const CMsgOrder&) {}
    virtual void OnSheetExecution(const CMsgExecution&) {}
    virtual void OnSheetCancel(const CMsgCancel&) {}
    virtual void OnSheetReject(const CMsgReject&) {}
    virtual void OnSheetPosition(const CMsgPosition&) {}
    // The sheet's clear (the session erased its trading data); pages with more than rows add to it.
    virtual void ClearPage() { ClearRows(); }
    // Live from the end of the page's window creation (its rows loaded) until its window goes.
    bool IsLive() const { return m_bLive.load(); }
    BOOL OnSetActive() override;

    // ---- rows and cells ----
    int FindColumnById(int columnId) const;
    // The header row of a page whose column keys are its column numbers: column c named headers[c]
    // with id and key c; the `hidden` columns get width 0. Returns the default layout text
    // ("header,width," per column).
    std::string InitHeaderColumns(const char* const* headers, int count, std::initializer_list<int> hidden = {});
    // columns[key] = the grid column showing id `key` (the key's own number when none does).
    void MapColumnIds(int* columns, int count) const;
    int FindColumnByKey(const std::string& name) const;
    // "Buy/Sell to Basket..." (Orders and Positions pages): a new basket order entry window with the
    // selected rows reversed (CTraderViewBaseBasket.cpp).
    void OnBuySellToBasket();
    int FindRowByKey(const std::string& key, int column) const;
    int FindRowById(int id, int column) const;
    void InitKeyCell(int row, int column, const std::string& key, int id);
    // The one way pages write data cells; true exactly when the text changed. Row -1: found by the id
    // (id column) when the id is not 0, else by the key (key column). A colour 0 leaves that colour.
    bool UpdateCell(int column, int keyColumn, int idColumn, const std::string& key, int id, const std::string& text,
                    COLORREF textColor, COLORREF backColor, int row, bool rightAlign);
    // UpdateCell's write once the cell is known (null: nothing written; no text: only stamps and colours).
    // `keyTextKnown`: the caller knows the cell's key text is `key` already, so it is not read again.
    bool WriteCell(CGridCellBase* cell, int row, int column, const std::string& key, int id,
                   std::optional<std::string_view> text, COLORREF textColor, COLORREF backColor, bool rightAlign,
                   bool keyTextKnown = false);
    // UpdateCell on a known row that keeps the cell's text and only stamps and recolours it.
    void RecolorCell(int column, const std::string& key, int id, COLORREF textColor, COLORREF backColor, int row,
                     bool rightAlign);
    // Whether a cell shows no text (true out of range).
    bool IsCellEmpty(int row, int column) const;
    // While one lives, the page's cell writes to `row` take its cells from one fetch instead of a grid
    // lookup per cell. Made with the page and grid locks held, after the message's row moves (inserts,
    // deletes, sorts) and gone before the next one.
    class HeldRow {
    public:
        HeldRow(CTraderViewBase& page, int row);
        ~HeldRow();
        HeldRow(const HeldRow&) = delete;
        HeldRow& operator=(const HeldRow&) = delete;

    private:
        CTraderViewBase& m_page;
    };
    // Asks for the held row's cells of `columns` (every column when empty) ahead of its writes: on a
    // grid larger than the cache each cell is a miss, and asked for at once they overlap instead of
    // coming one write after another.
    void PrefetchHeldCells(std::initializer_list<int> columns = {}) const;
    // The stamp a held row's new cells take (the key and id of its UpdateCell calls).
    CGridCellBase::Stamp NewRowStamp(const std::string& key, int id) const;
    // UpdateCell on the held row when this record inserted it: its cells are new, so each is written
    // in one pass from the held fetch without compares (CGridCellBase::WriteFresh). `stamp` is
    // NewRowStamp's; true exactly when the text changed.
    bool WriteNewCell(int column, CGridCellBase::Stamp& stamp, std::string_view text, COLORREF textColor,
                      COLORREF backColor, bool rightAlign);
    void SetCellBackColor(int row, int column, COLORREF color);
    void DeleteRow(int row);
    // Every row but the header goes, with the P&L book; the realised totals stay.
    void ClearRows();
    void SortRows(bool skipReselect);
    void RecolorColumn(int column, COLORREF oldText, COLORREF oldBack, COLORREF newText, COLORREF newBack,
                       bool sideFilter, int sideColumn, char sideLetter);
    void ReformatPriceColumns(const std::vector<int>& columns);
    // The fill's symbol's entry after it.
    const CMsgPosition& AddExecutionToPnL(const CMsgExecution& execution);
    static bool IsGroupKey(const std::string& text);
    // Decided by the first selected row with a symbol: an order row of the positions tree ("_" in its
    // symbol) gives `orderRows`; a position row needs `positionRows`, and a "Closed" one counts only
    // while closed positions are shown.
    bool CheckSelection(bool positionRows, int orderRows);
    // The grid's comparator.
    int CompareCells(const CGridCellBase* first, const CGridCellBase* second, LPARAM data) const;

    // ---- settings ----
    std::string GetSettingSection(int k) const;
    void SetSettingSection(const std::string& value, int k);
    void LoadPageSettings(const std::string& defaultLayout);
    void SetColumnLayout(const std::string& layout);
    void SaveColumnLayout();
    void ApplyColors(const std::string& list);
    std::string FormatColors() const;
    // Sections 2 to 10 from the members.
    void StoreOptions();

    // ---- summary pane ----
    void ShowSummaryPane(bool show);
    void ShowOrderSummary(int smartId);
    std::vector<ORDER_SUMMARY_EVENT> CollectOrderEvents(int smartId);
    void AppendSummaryText(const std::string& text, COLORREF color, bool bold);
    void OnGridClick(int row);
    void Relayout();
    void FitToParent();

    // ---- timer ----
    // One tick at `now` seconds (the page's timer calls it with the clock).
    void TimerTick(int64_t now);
    // Rows changed at `now` (the page lock held); `sort` when the order may have changed.
    void MarkChanged(int64_t now, bool sort)
    {
        CSingleLock hold(m_Lock);
        m_timer.Changed(now, sort);
    }

    // ---- columns picker ----
    int GetColumnCount() const override { return m_nColumnCount; }
    void ApplyColumnSettings(const std::string& text) override;
    CColumnsPicker*& ColumnsPickerSlot() override { return m_pColumnsPicker; }

    // Font height from the owner's record: rows |height| x 1.85.
    void ApplyRowHeight(int fontHeight);

    // ---- menu and the common commands ----
    // Builds the page's context menu (resource 151 with the page type's items in front of
    // "Settings") with its checks and enabling; false when the resource is missing.
    bool BuildPageMenu(class CMenu& menu);
    void OnContextMenu(CWnd* wnd, POINT point) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnSelectColumns();
    void OnChangeFont();
    void OnChangeColors();
    void OnCopyToClipboard();
    void OnSymbolLink(int group);
    void OnSortOnHeaderClick();
    void OnHideHeader();
    void ApplyGridLines();
    void ColorsDialogGone(CTraderViewColors* dialog)
    {
        if (m_pColorsDlg == dialog)
            m_pColorsDlg = nullptr;
    }
    CTraderViewColors* GetColorsDialog() const { return m_pColorsDlg; }

    CCriticalSection& PageLock() { return m_Lock; }
    CGridCtrl& Grid() { return m_Grid; }
    CRichEditCtrl& RichEdit() { return m_RichEdit; }
    CTraderPnLBook& PnLBook() { return m_PnLBook; }
    CTraderPageTimer& Timer() { return m_timer; }
    int GetPageType() const { return m_nPageType; }
    const std::string& Tag() const { return m_strTag; }
    CTraderView* GetTraderView() const { return m_pTraderView; }
    // The trader view's session facets; null without a view or where the view was given none.
    ISessionLog* SessionLog() const;
    ISessionSettings* SessionSettings() const;
    ISessionOrders* SessionOrders() const;
    ISessionRecords* SessionRecords() const;
    ISessionWindows* SessionWindows() const;
    ISessionConnection* SessionConnection() const;
    // Writes a line to the session's log (none without a log).
    void WriteLog(const std::string& line) const;
    WINDOW_SETTINGS& Settings() const;
    // Repaints when a tick asked for it (tests count them).
    int RepaintCount() const { return m_nRepaints; }

    // Members the pages and the settings share.
    int m_nSortColumn = -1;
    int m_bHeaderHidden = 1;
    int m_bHorzLines = 1;
    int m_bVertLines = 1;
    int m_bDragDrop = 1;
    int m_bSortAscending = 1;
    int m_nColumnCount = 0;
    COLORREF m_crDefaultText, m_crDefaultBack;
    COLORREF m_crSelectionText, m_crSelectionBack;
    COLORREF m_crBuyText, m_crBuyBack;
    COLORREF m_crSellText, m_crSellBack;
    COLORREF m_crFlatText, m_crFlatBack;
    COLORREF m_crLongText, m_crLongBack;
    COLORREF m_crShortText, m_crShortBack;
    COLORREF m_crPosShortOrderText, m_crPosShortOrderBack;
    COLORREF m_crRowText, m_crRowBack;
    int m_bShowOrderSummary = 1;
    int m_bShowClosedPositions = 1;
    int m_bShowMOC = 0;
    int m_bShowOpenOrders = 0;
    int m_bShow4Decimals = 0;
    int m_nSummarySmartId = 0;
    bool m_bFitColumns = true;
    bool m_bTreeMode = false;
    bool m_bTreeLevels = false;
    bool m_bTreeForcedClosed = false;
    bool m_bTreeForcedDrag = false;
    bool m_bSummaryShown = true;
    int m_nSymbolColumn = 0;
    int m_nIdColumn = -1;   // the grid column of the rows' SmIDs; -1 on a page without one

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR id) override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // The page's 4-decimals command: reformats its price columns.
    virtual void OnShow4Decimals();

    // ---- what the pages with a column map, keys and order commands do alike ----
    // columns[key] = the grid column of each key (MapColumnIds) under the page lock; the symbol column
    // follows `symbolKey`, the id column `idKey` (none for -1).
    void MapKeyColumns(int* columns, int count, int symbolKey, int idKey = -1);
    // The page's window creation after the base's: the header row, the stored settings over its default
    // layout, the column map again (a stored layout may move columns), the page's rows, then one sort
    // and one repaint.
    BOOL InitPageDialog(const std::function<std::string()>& initColumns, const std::function<void()>& mapColumns,
                        const std::function<void()>& loadRows);
    // A moved column runs `mapColumns`; the 4-decimals command reformats. True when `message` was either.
    bool OnColumnMessage(UINT message, WPARAM wParam, const std::function<void()>& mapColumns);
    // The command of a key in the trader view's key context; false without the session's settings.
    bool KeyCommand(UINT keyData, WORD modifiers, int& command) const;
    // The move-selection commands: up (702, 703) or down (704, 705) runs `move`; true when it was one.
    static bool RunMoveKey(int command, const std::function<void(bool down)>& move);
    // The keys of a page that only moves its selection; 1 when the key was a move.
    int OnMoveKey(UINT keyData, WORD modifiers, const std::function<void(bool down)>& move);
    void FocusTraderView();
    // An order command with no order to act on: says so under `caption`, clears the selection and
    // gives the focus back to the view.
    void NoOrderSelected(const std::string& caption);
    // The session's open orders of the selected rows, found by the rows' SmIDs (GetRowSmartId) in row order:
    // rows whose symbol cell is selected and not empty, from the selection's first row below the header to
    // its last (`wholeRange`) or that one row alone. `headerTopPicksNone`: a single pick whose selection
    // starts on the header row picks nothing. `onePerSymbol` keeps the first order of each symbol.
    std::vector<CMsgOrder> SelectedOpenOrders(int symbolColumn, bool wholeRange, bool headerTopPicksNone,
                                              bool onePerSymbol);
    // The session's orders a command sends through; null, after NoOrderSelected, when there are no
    // orders or no orders facet.
    ISessionOrders* OrdersToActOn(const std::vector<CMsgOrder>& orders, const std::string& caption);
    // Opens the order ticket on a copy of `selected` for a change, routed as the row's contra says.
    static void OpenTicketForUpdate(ISessionWindows& windows, const CMsgOrder& selected, const std::string& contra);
    // Asks the server for each order's status; the message center shows `pendingText` of each.
    void RequestOrderStatus(const std::vector<CMsgOrder>& orders, const std::string& caption,
                            std::string (*pendingText)(const CMsgOrder&));
    // The menus' six side cancels (buy, sell, short; for the selected stocks or for all): when `id` is
    // one, logs "***** <page> -> Cancel All <Side> Orders[ For Stock] *****", runs
    // `cancel(kind, forStock)` (kind 1 buy, 2 sell, 3 short) and returns true.
    bool OnSideCancelCommand(UINT id, const std::string& page,
                             const std::function<void(int kind, bool forStock)>& cancel);

    CGridCtrl m_Grid;
    CRichEditCtrl m_RichEdit;
    // The row a HeldRow holds (-1 none), its tree level (rows do not move while it is held) and its
    // cells by column.
    int m_nHeldRow = -1;
    int m_nHeldLevel = 0;
    std::vector<CGridCellBase*> m_heldCells;
    // A shown cell of the held row changed: the repaint is asked for once, when the row is let go.
    bool m_bHeldRedraw = false;
    CCriticalSection m_Lock;
    CTraderPnLBook m_PnLBook;
    CTraderPageTimer m_timer;
    int m_nPageType;
    std::string m_strTag;
    CTraderView* m_pTraderView;
    std::unique_ptr<WINDOW_SETTINGS> m_ownSettings;
    CColumnsPicker* m_pColumnsPicker = nullptr;
    CTraderViewColors* m_pColorsDlg = nullptr;
    RECT m_rcSplitter{};
    int m_nPaneBottom = 0;
    int m_nLastWidth = 0;
    int m_nLastHeight = 0;
    int m_nRepaints = 0;
    UINT_PTR m_nTimer = 0;
    std::atomic<bool> m_bLive{false};

    // The cell of a row and column, from the held row when it is that row.
    CGridCellBase* CellAt(int row, int column) const;
};
