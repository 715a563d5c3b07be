#pragma once
// The "Basket Order Entry" window (window type 280, any number): one prospective order per grid row,
// kept live from Level 1, trades, positions and imbalances, priced from a chosen source plus an
// adjustment, and sent row by row ("&Submit") or all at once ("Submit &All"). Other windows fill it
// through IBasketOrderEntry ("Buy/Sell to Basket").
//
// Grid: row 0 the header, rows 1..n-2 the symbol rows, the last row the empty entry row (the frame's
// one-empty-row mode). "Add Symbol" moves the entry row to the selected row while a symbol is typed
// into it; the symbol stays there, or the entry row goes back to the bottom. Cells carry their column
// id (basket::ColumnId) and the row's symbol.
//
// Settings record fields used here:
// | field            | meaning                                                                |
// |------------------|------------------------------------------------------------------------|
// | columnSettings   | the layout text: the frame's sections 0..7, then per-row order values  |
// |                  | (8..14), the price options (15..21) and the sent order tags (22)        |
// | symbolList       | the saved symbol list: the symbol rows in grid order when last stored  |
// | symbol, account  | the loaded basket's name and id (description)                          |
// | changeColors     | the saved flag (1 while the rows equal the loaded or saved basket)     |
// | alwaysOnTop      | the "Always On Top" flag                                               |
// | showTimeInPrints | the price adjustment section is collapsed                              |
// | font             | the grid font                                                          |
//
// Basket slots (the profile's BASKET_ORDER_MANAGER records) hold a copy of the saved symbol list and
// the layout text under a name of at most 31 characters; "*.stk" files hold the symbols only.
//
// Threads: OnMessage (network thread, session lock held) writes only row records and cells under the
// window's lock (the frame's), the tick arrow and the P&L boxes (safe from any thread); the panel's
// limit and stop boxes and the totals it leaves to the interface thread through one coalesced post.
// The interface thread holds the same lock whenever it reads or writes rows, and never calls the
// session while holding it.

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/CArrowBox.h"
#include "controls/CColorButton.h"
#include "controls/CSectionSeparator.h"
#include "controls/CTextBox.h"
#include "platform/ui/CBitmap.h"
#include "windows/baskets/model/BasketCellText.h"
#include "windows/baskets/model/BasketColumns.h"
#include "windows/baskets/model/BasketLayoutText.h"
#include "windows/baskets/model/BasketPricing.h"
#include "windows/baskets/model/CAdjustmentBoxState.h"
#include "windows/baskets/model/COrderBasketListItem.h"
#include "windows/common/CGridWindow.h"
#include "windows/common/IBasketOrderEntry.h"
#include "controls/CCharFilterEdit.h"
#include "windows/common/WindowTypes.h"
#include "windows/orderentry/model/CPendingPriceEdits.h"

class CComboBox;
class CListOfBasketsDlg;
class CScrollBar;
struct CMsgImbalanceDetailRec;
struct CMsgImbalanceRec;
struct CMsgLevel1;
struct CMsgPosition;
struct CMsgTrade;
class CMsgSymbolData;

class COrderEntryBasket : public CGridWindow, public IBasketOrderEntry {
public:
    static constexpr UINT kMenuId = 281;
    // Posted by the network side: the panel's price boxes or the totals are waiting.
    static constexpr UINT WM_BASKET_SYNC = WM_USER + 280;
    // Posted when an entry box takes the focus: its whole text is selected, so typing replaces it.
    static constexpr UINT WM_SELECT_ENTRY_TEXT = WM_USER + 281;
    // Posted after the trader's key or edit in the adjustment box: once the key is done (and the box's
    // dropped-key mark is what the key left), the box is read again.
    static constexpr UINT WM_ADJUSTMENT_RECHECK = WM_USER + 282;
    // Posted after the trader changed an entry box (wParam: its id): its entry goes to the rows once the
    // key is done.
    static constexpr UINT WM_ENTRY_TYPED = WM_USER + 283;
    static const GRID_COLUMN kColumns[basket::kColumnCount];

    COrderEntryBasket(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings, bool newLayout = false);
    ~COrderEntryBasket() override;

    // ---- CBaseDlg ----
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override {}
    void OnMessage(const CMessage* message) override;
    bool AcceptsMessage(int32_t type) override;
    int OnKey(UINT key, UINT keyData, UINT modifiers) override;
    // The entry panel takes the Level 2 window's price and size steps.
    unsigned long KeyContext() const override { return KEY_CONTEXT_LEVEL2; }
    void OnDestroy() override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // ---- IBasketOrderEntry (interface thread) ----
    void SetSyncEntryPanel(bool on) override { m_bSyncEntryPanel = on; }
    void AddSymbol(const std::string& symbol, int row, int resort) override;
    void ApplyOrderDefaults(const std::string& symbol, const std::string& side, int restoring) override;
    void SetSymbolQuantity(const std::string& symbol, const std::string& quantity) override;
    void RecalcPrices(float step, bool allRows, bool force, bool fromCell) override;
    void RefreshImbalances() override;
    // The same for these rows only.
    void RefreshImbalancesOf(const std::vector<std::string>& symbols);
    void ResortGrid() override;
    void UpdateTotals(bool withCount) override;
    void LoadRowIntoEntry(int row) override;
    void UpdateSubmitAllButton() override;
    void UpdateButtonStates() override;

    // ---- pricing (interface thread) ----
    void SetAdjustmentForAllRows(float value) override;
    void ReapplyPriceAdjustments() override;
    void RepriceFromCells();
    void ApplyAdjustmentToSymbol(float adjustment, const std::string& symbol, bool once);

    // ---- handlers (public for the tests that press them) ----
    void OnSideChanged();
    void OnDestinationChanged();
    void OnTypeChanged();
    void OnDurationChanged();
    void OnSubmit();
    void OnSubmitAll();
    void OnSelectAll();
    void OnGetPosSize();
    void OnAddSymbol();
    void OnDeleteSymbol();
    void OnRealTimePricesClicked();
    void OnPriceSourceClicked();
    void OnPercentClicked();
    void OnAdjustmentBoxChange();
    void OnAdjustmentButton(UINT id);
    void OnReset();
    void OnGridEndEdit(NMHDR* header, LRESULT* result);
    // An in-place edit ended with its text unchanged (or cancelled).
    void OnGridEditNoChange(NMHDR* header, LRESULT* result);
    void OnGridSelChanged(NMHDR* header, LRESULT* result);
    void StepSize(int amount, bool up);
    void StepAdjustment(float step, bool up);

    // ---- state readers (tests) ----
    std::string GetRowCellText(int columnId, const std::string& symbol);
    int FindRow(const std::string& symbol);
    bool HasSymbols() const { return m_nUsedRows.load() > 1; }
    int SymbolRowCount() const { return m_nUsedRows.load() - 1 - (EntryRowMoved() ? 1 : 0); }
    std::string GetCurrentSymbol() const;
    const std::vector<std::string>& GetSentOrderTags() const { return m_vecSentOrderTags; }
    bool IsBasketSaved() const { return m_bBasketSaved != 0; }
    bool IsBasketChanged() const { return m_bBasketChanged; }
    const std::string& GetBasketName() const { return m_strBasketName; }
    const std::string& GetBasketId() const { return m_strBasketId; }
    const std::map<std::string, float>& GetAdjustmentMap() const { return m_mapAdjustments; }
    const basket::PRICE_OPTIONS& GetSavedPriceOptions() const { return m_savedPriceOptions; }
    bool IsAdjustPanelCollapsed() const { return m_bAdjustPanelCollapsed; }

    // ---- the session's events reach these (interface thread) ----
    std::string GetLoadedBasketName() const { return m_strBasketName; }
    // Replaces the rows, options and grid options by the slot's; false (nothing changed) without it.
    bool LoadBasket(const std::string& name);
    void MarkBasketUnsaved();

    // ---- layout text (interface thread) ----
    std::string GetLayoutPart(int n) const;
    // `text` ends with its ";".
    void SetLayoutPart(const std::string& text, int n);
    void StoreRowValues();
    void StoreSymbolList(bool clearWhenEmpty);
    // The same for given rows (those kept from before a list load).
    void StoreRowValues(const std::vector<basket::ROW_VALUES>& rows);
    void StoreSymbolList(const std::vector<basket::ROW_VALUES>& rows, bool clearWhenEmpty);
    void LoadPriceOptionsFromLayout();
    void CheckSymbolsAgainstSaved();
    void RestoreRowSettings(bool loadPriceOptions);
    std::vector<std::string> SavedSymbols() const;

    // ---- basket slots and stock lists (interface thread) ----
    int FindBasketSlot(const std::string& name) const;
    bool SaveBasketAs(const std::string& name, const std::string& description);
    void OnSaveBasket();
    void OnSaveBasketAs();
    void OnLoadBasket();
    void OnReloadBasket();
    void OnSaveStockList();
    void OnLoadStockList();
    void SaveStockList(const std::string& path);
    void LoadStockList(const std::string& path);
    CListOfBasketsDlg*& BasketListSlot() { return m_pBasketListDlg; }
    CListOfBasketsDlg* GetBasketListDlg() const { return m_pBasketListDlg; }
    basket::PRICE_OPTIONS GetPriceOptions();
    void SetPriceOptions(const basket::PRICE_OPTIONS& options);  // as the check boxes would
    float GetRowAdjustment(const std::string& symbol);
    Corvantis::CColorButton& SubmitButton() { return m_btnSubmit; }
    Corvantis::CColorButton& SubmitAllButton() { return m_btnSubmitAll; }
    CTextBox& OpenPnLBox() { return m_boxOpenPnL; }

protected:
    const CMessageMap* GetMessageMap() const override;
    void PrepareMenu(CMenu& popup) override;
    int CompareRows(const CGridCellBase* first, const CGridCellBase* second) const override;
    void SaveDefaultExtras() override;
    void LoadDefaultExtras(const WINDOW_SETTINGS& own) override;
    void DestroyChildDialogs() override;

private:
    // The panel texts a pricing step wants shown for the current symbol.
    struct PanelPrices {
        bool set = false;
        std::string limit;
        std::string stop;
    };
    // Profile values the network side reads (copied under the window lock on the interface thread).
    struct Knobs {
        int precision = 2;
        bool passiveStyle = false;
        bool primaryOnly = true;
        bool listedFirstTradeOfFeed2 = true;
    };

    // ---- controls ----
    CComboBox* Combo(UINT id) const;
    std::string Text(UINT id) const;
    void SetText(UINT id, const std::string& text);
    void EnableControl(UINT id, bool enable);
    bool IsChecked(UINT id) const;
    UINT FocusId() const;
    bool OnEditChar(CCharFilterEdit& edit, UINT ch);
    void Beep();
    void UpdateTitle();
    void ReadKnobs();

    // ---- rows (under WindowLock unless said otherwise) ----
    // Interface thread: the symbol in capitals, made the current one.
    std::string TakeSymbol(const std::string& given);
    // Interface thread: a row for a symbol not listed yet (the entry row when `row` is it); false when
    // it is listed or empty.
    bool AddSymbolRow(const std::string& symbol, int row);
    // Interface thread: the row written from the session's cached snapshot of its symbol, if any.
    void FillRowFromCache(const std::string& symbol);
    COrderBasketListItem* RecordLocked(const std::string& symbol);
    std::string CellLocked(int columnId, const std::string& symbol) const;
    // Writes a cell of the symbol's row: the first write stamps it; an equal text changes nothing; the
    // back colour is applied when the text colour is not 0 and the text colour when the back colour is
    // not 0. True when the text changed.
    bool SetRowCellLocked(int columnId, const std::string& symbol, const std::string& text, COLORREF textColor,
                          COLORREF backColor);
    bool SetToneCellLocked(int columnId, const std::string& symbol, const std::string& text, basket::CellTone tone);
    void SetTickCellLocked(const std::string& symbol, int tick);
    void FillRowFromSymbolDataLocked(const CMsgSymbolData& data, PanelPrices& panel, bool& totals);
    void OnLevel1Locked(const CMsgLevel1& quote, PanelPrices& panel, bool& totals);
    void OnTradeLocked(const CMsgTrade& trade, PanelPrices& panel, bool& totals);
    void OnPositionLocked(const CMsgPosition& position, PanelPrices& panel);
    void OnImbalanceLocked(const CMsgImbalanceRec& record);
    void OnNyseImbalanceLocked(const CMsgImbalanceDetailRec& record);
    // Interface thread: writes a cell under the lock (row edits, defaults) and tracks the saved state.
    void SetRowCell(int columnId, const std::string& symbol, const std::string& text, COLORREF textColor = 0,
                    COLORREF backColor = 0);
    void SetSideCell(const std::string& symbol, const std::string& side);
    std::vector<int> SelectedRows() const;
    std::string RowSymbol(int row);
    void DeleteSymbolRow(const std::string& symbol);

    // ---- pricing (under WindowLock) ----
    float BasePriceLocked(const COrderBasketListItem& item, const std::string& symbol) const;
    std::string PriceTextOf(float price) const;
    void SetRowPricesLocked(const std::string& symbol, float limit, float stop, bool writeCells, bool& limitChanged,
                            PanelPrices& panel);
    bool SetPriceCellForTypeLocked(int columnId, const std::string& symbol, const std::string& text, bool force);
    bool RecalcSymbolPricesLocked(const std::string& symbol, PanelPrices& panel);
    void SetPriceAdjustCellLocked(const std::string& symbol, float value, bool add);
    // Interface thread: shows the panel texts (unless a spin is running on a disabled box).
    void ApplyPanelPrices(const PanelPrices& panel);
    // Any thread but the interface one: hands the texts and totals to the interface thread.
    void PostPanel(const PanelPrices& panel, bool totals);
    void OnBasketSync();
    void OnTimer(UINT_PTR id) override;
    void FetchInsidePrice(bool buy, const std::string& symbol);

    // ---- panel ----
    // Writes a value of the program's into the rows (no typed text: those go through their field).
    void ApplyEntryValue(int columnId, const std::string& text);
    // ---- the entry panel's number fields (Size, Reserve, Limit Price, Stop Price, the adjustment) ----
    // The field's answer for the box: its number, its empty box, or its refusal.
    FIELD_READING EntryReading(UINT id) const;
    // The number of a box a command steps from (0 for an empty box); a refused box is refused on screen
    // and false comes back: no step is taken from a number nobody typed.
    bool EntryNumber(UINT id, double& value);
    // The refusal of a box on screen (and in the log), the box focused, and the rows as they were before
    // its typing began.
    void RefuseEntryBox(UINT id, const FIELD_READING& reading);
    // A reading that is not refused, written to the box's column of the target rows.
    void ApplyEntryReading(UINT id, const FIELD_READING& reading);
    // The box's own number to its column of the target rows; nothing when it is refused.
    void ApplyEntryBox(UINT id);
    // A change of an entry box's text: the program's own writes are its business; the trader's (keys,
    // Backspace, a paste) reach the rows once the key is done, or at once when a command needs them.
    void OnEntryBoxChange(UINT id);
    void TakeTypedEntry(UINT id);
    void TakeTypedEntries();
    // The rows' cells of a box's column as the trader's typing into the box found them: kept at its
    // first key that reaches the rows, put back when the entry is refused, forgotten when the program
    // writes the box (it then shows what the rows were given) or Enter takes the entry.
    void KeepRowsBeforeTyping(UINT id);
    // The kept rows' cells of the box's column as they are now, in the kept order.
    std::vector<std::string> TypedCellsNow(UINT id);
    // The cells an applied entry changed (from `before`, the cells just before it) are the typing's.
    void NoteRowsTyped(UINT id, const std::vector<std::string>& before);
    void RestoreRowsBeforeTyping(UINT id);
    void ForgetRowsBeforeTyping(UINT id);
    void ApplyOrderType(bool refreshDurations);
    void UpdateReserveBox(bool wantDefault);
    void EnablePriceBoxes(bool limit, bool stop);
    void EnablePriceBoxesForType(int type);
    int GetSelectedOrderType() const;
    int ComboData(UINT id) const;
    void FillDestinations(const std::string& symbol, int select);
    void FillTypes(int destination, int select);
    void FillDurations(int destination, int select);
    void SelectByText(UINT id, const std::string& text);
    void UpdateSubmitButton();
    void UpdateSubmitButtons();
    bool SelectionCanSubmit();
    int GetCommonSide(bool allRows);
    void UpdatePnLTotals();
    void SetSymbolSize(const std::string& symbol, int64_t size);
    std::string DefaultSizeText() const;
    std::string DefaultReserveText() const;
    void AddFromSymbolBox(const std::string& symbol);

    // ---- submit ----
    bool SendRowOrder(int row, bool all);
    // A Size, Reserve, Limit or Stop Price the panel shows that no row can carry as typed, or a Price
    // Adjustment the box refuses: said on screen (and logged), the edit focused, and true: nothing may
    // be sent.
    bool PanelNumberRefused();
    bool AdjustmentBoxRefused();
    void FinishSubmit(bool allSent);

    // ---- adjustment ----
    // `typed`: the change comes from a key the trader typed into the box.
    void ApplyAdjustmentBox(bool fromPercent, bool typed = false);
    // The program's own value in the adjustment box (a step, a spin, "0").
    void WriteAdjustmentBox(const std::string& text);
    void ResetAdjustmentMemory(bool force, bool fromCell);
    void ClearAdjustmentBox();
    void ApplyRealTimePricesOption();
    void ReadPriceOptions();
    bool SelectionHasAdjustment();
    void CheckPriceOptionsChanged();
    void PaintAdjustmentButtons();

    // ---- slots ----
    std::vector<basket::ROW_VALUES> CollectRowValues();
    bool AskYesNo(const std::string& text, const std::string& caption);
    void ShowWarning(const std::string& text, const std::string& caption);
    // Steps shared by "Save Basket" and "Save Basket As": the slot written from the grid, the window's
    // own layout text and symbol list left as they were.
    void WriteBasketSlot(const std::string& name, const std::string& description);
    bool DropChangesAsked(const std::string& what);
    void OpenBasketList(bool loadMode);
    // The trader's close asks before it drops unsaved changes to the loaded basket; the close that
    // follows a full submit ("Basket Clear Box") does not.
    void OnClose() override;
    bool m_bCloseAfterSubmit = false;

    // ---- members ----
    bool m_bNewLayout;
    CListOfBasketsDlg* m_pBasketListDlg = nullptr;
    std::map<std::string, float> m_mapAdjustments;
    bool m_bAdjustPanelCollapsed = false;
    Corvantis::CColorButton m_btnSelectAll;
    Corvantis::CColorButton m_btnGetPosSize;
    Corvantis::CColorButton m_btnSubmit;
    Corvantis::CColorButton m_btnSubmitAll;
    Corvantis::CColorButton m_btnAdjust[20];
    std::atomic<bool> m_bSyncEntryPanel{true};
    // A stock list going in: the rows of before it, stored at a close before the list is all in.
    std::unique_ptr<std::vector<basket::ROW_VALUES>> m_rowsBeforeLoad;
    CCharFilterEdit m_editSymbol;
    CCharFilterEdit m_editSize;
    CCharFilterEdit m_editReserve;
    CCharFilterEdit m_editLimitPrice;
    CCharFilterEdit m_editStopPrice;
    CCharFilterEdit m_editAdjustment;
    CSectionSeparator m_sepPriceAdjust;
    CArrowBox m_boxTick;
    CTextBox m_boxOpenPnL;
    CTextBox m_boxClosedPnL;
    CBitmap m_imagesTick;
    bool m_bClearSymbolOnType = true;

    // Under WindowLock().
    std::map<std::string, std::unique_ptr<COrderBasketListItem>> m_mapRows;
    std::string m_strCurrentSymbol;
    basket::PRICE_OPTIONS m_options;
    Knobs m_knobs;
    bool m_bLimitEnabled = true;
    bool m_bStopEnabled = true;
    bool m_bSpinning = false;
    int m_nInsideSide = 5;

    CPendingPriceEdits m_pendingPanel;
    std::atomic<bool> m_bTotalsPending{false};
    // The totals walk every row: a long basket's walk is not run again before this (interface thread),
    // so quotes that come faster than walks take at most a tenth of the interface's time; the timer
    // runs the walk left waiting.
    std::chrono::steady_clock::time_point m_nextTotals{};
    bool m_bTotalsTimer = false;
    static constexpr UINT_PTR kTotalsTimer = 9102;
    std::atomic<bool> m_bSyncPosted{false};

    CAdjustmentBoxState m_adjustBox;
    // A key typed into the adjustment box passed its filter; its change notification has not come yet.
    bool m_bAdjustmentKey = false;
    // The window is writing a box itself (interface thread): its change is not the trader's.
    bool m_bWritingBox = false;
    // Entry boxes the trader changed whose entry has not reached the rows yet.
    std::vector<UINT> m_typedEntries;
    // Under WindowLock(): per entry box, each row's cell before the trader's typing and as the typing
    // last wrote it (a cell something else wrote since, a live price, is not put back).
    struct TYPED_CELL {
        std::string symbol;
        std::string before;
        std::string written;
    };
    std::map<UINT, std::vector<TYPED_CELL>> m_rowsBeforeTyping;
    std::string m_strLastAdded;
    basket::PRICE_OPTIONS m_savedPriceOptions;
    std::vector<std::string> m_vecSentOrderTags;
    bool m_bLoading = true;
    bool m_bBasketChanged = false;
    int m_bBasketSaved = 1;
    std::string m_strBasketName;
    std::string m_strBasketId;
};
