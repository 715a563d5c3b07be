#pragma once
// The Level 2 (market maker) window, window type 129: one symbol's live book in two lists (per market
// maker, or aggregated by price), the Level 1 boxes, the information edit and the prints pane, laid out
// at any size.
//
// Threads and locks. OnMessage runs on a network thread with the session's object lock held; it
// updates the window's snapshot of the symbol and the lists under m_csData and returns. Boxes, edits and
// lists store what they show under their own locks and repaint on the interface thread (the lists on
// their 40 ms timers). Lock order: the session's locks, then m_csData (then m_csBook), then a list's
// lock, then the market-data cache. Code on the interface thread gathers what it needs from the
// session (imbalances, open orders, positions) before it takes m_csData and calls the session
// (subscriptions, links) only after releasing it.
//
// Trading (order box, click sheet, hotkeys), commands and menus, and settings persistence arrive with
// their own work; the call points are marked where they belong.

#include "controls/CArrowBox.h"
#include "controls/CLinkBtn.h"
#include "controls/CTextBox.h"
#include "platform/core/CCriticalSection.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CFont.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/OrderRecords.h"
#include "protocol/ScannerRecords.h"
#include "session/CBaseDlg.h"
#include "windows/common/ILevel2Montage.h"
#include "windows/common/ITradeListOwner.h"
#include "windows/level2/IColumnOrderOwner.h"
#include "windows/level2/ILevel2ListOwner.h"
#include "windows/level2/IMarketMakerDialogOwner.h"
#include "windows/level2/model/OutsideWindowLinks.h"
#include "windows/level2/model/Level2Menu.h"
#include "windows/level2/model/Level2Filters.h"
#include "windows/level2/model/Level2Layout.h"
#include "windows/level2/model/Level2Sweep.h"
#include "hotkeys/CTraderKeyIndex.h"
#include "marketdata/ILevel2Window.h"
#include "windows/orderentry/IClickSheetOwner.h"

#include <atomic>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CLevel2Box;
class CLevel2ColOrderDlg;
class CLevel1PickerDlg;
class CMMSelectDlg;
struct PROFILE_SETTINGS;
class CLevel2List;
class CLevel2PriceAggList;
class CLevel2OrderSession;
class COrderMap;
class CTradeList;
class CClickSheet;
class CStopLimitDlg;
class CQuickList;

struct LEVEL2_VENUE_CONTEXT;
class CLevel2Dlg : public CBaseDlg,
                   public ILevel2ListOwner,
                   public ITradeListOwner,
                   public ILevel2Window,
                   public IColumnOrderOwner,
                   public IMarketMakerDialogOwner,
                   public ILevel2Montage,
                   public IClickSheetOwner {
public:
    CLevel2Dlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings);
    ~CLevel2Dlg() override;

    // ---- CBaseDlg ----
    BOOL OnInitDialog() override;
    void OnMessage(const CMessage* message) override;
    bool AcceptsMessage(int32_t type) override;
    void LinkSymbol(const std::string& symbol) override;
    void Refresh() override;
    void CollectLevel2Symbols(std::vector<std::string>& out) override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // From the link button: wParam is the chosen link group.
    static constexpr UINT kMsgLinkColorPicked = 6025;

    // ---- what the session's events reach (RegisterWindows_level2) ----
    // Makes the symbol the window's symbol: snapshot, panes, subscriptions, history.
    void LoadSymbol(const std::string& symbol, bool sendToLinked, bool userLoad) override;
    // Level 2 then Level 1 subscription of the symbol (after a relogin).
    void SubscribeSymbol(const std::string& symbol);
    // The order box's price lock (nothing while the window has no order box).
    void SetOrderBoxOption(int value);
    // The book lists reload their colours.
    void ApplyListColors();
    // Up to n symbols of the window's history, newest first.
    std::vector<std::string> GetRecentSymbols(int n);
    // Re-pairs the position-line markers of the two book lists (any thread).
    void UpdatePositionLine();
    // The trader's day went (a server restart, a link to another trader): the book's own order rows go;
    // the new day's orders come as the server reports them (the session's object lock held).
    void DropOwnOrders();
    bool ShowsPositionLine() const override { return m_bShowPositionLine.load(); }
    // The symbol the window shows (any thread).
    std::string GetLevel2Symbol() const;
    // Trades by key in its own symbol and size boxes.
    bool TradesByKeyInTextFields() const override { return true; }

    // ---- ILevel2ListOwner ----
    ILevel2ListOwner::Kind Level2ListOwnerKind() const override { return ILevel2ListOwner::kLevel2Window; }
    int Level2QuoteCondition() const override { return m_nQuoteCondition.load(); }
    bool PositionOf(const std::string& symbol, float& price, int32_t& shares) const override;

    // ---- ITradeListOwner ----
    ITradeListOwner::Kind TradeListOwnerKind() const override { return ITradeListOwner::kLevel2; }
    void OnTradeListLeftClick() override;
    bool WasMenuOverPrints() const override { return m_bMenuOnPrints != 0; }
    void OnChangePrintsColumns() override;

    // ---- the window's own operations ----
    void SetAggregationView(BOOL show, BOOL relayout);
    void SetShowPositionLine(bool on);
    void SendSymbolToLinkedWindows();
    void Relayout();
    std::string GetClosePriceText();

    // ---- click sheet and stop-limit box (CLevel2DlgClickSheet.cpp) ----
    CWnd* OwnerWindow() override { return this; }
    const SESSION_FACETS& OwnerFacets() const override { return Facets(); }
    std::string OwnerSymbol() const override { return GetLevel2Symbol(); }
    int OwnerOrderShares() const override { return m_nOrderShares.load(); }
    CMsgOrder OwnerCurrentOrder() const override;
    BOOL ActivateClickSheet(BOOL force) override;
    void FitListsToBox(BOOL dock, BOOL redraw) override;
    int GetSheetFlag(SheetFlag flag) const override;
    void SetSheetFlag(SheetFlag flag, int value) override;
    int GetSheetHeight() const override { return m_nClickSheetHeight; }
    void SetSheetHeight(int height) override { m_nClickSheetHeight = height; }
    void GetOwnerRect(RECT& rect) const override;
    void ShrinkOwner(int d) override;
    bool MarkBookRow(bool bidList, const std::string& mmid, float price) override;
    void ClearBookMarks(bool bidList) override;
    void ClearAggregatedMarks(bool bidList) override;
    BOOL OwnerPreTranslate(MSG* msg) override;
    WINDOW_SETTINGS* OwnerSettings() override { return m_pSettings.get(); }
    CCriticalSection& OwnerLock() override { return m_csData; }
    CClickSheet* GetClickSheet() override { return m_pClickSheet.get(); }
    void OnStopLimitGone() override { m_pStopLimitDlg = nullptr; }
    BOOL ShowClickSheet(int show) override;
    // The session's trader accounts changed: the click sheet's account box is refilled.
    void ReloadAccounts();
    void OnTwoSidedEntry();
    void OnMove(int x, int y) override;
    void OnLevel2RowClick(CLevel2List* list, const LEVEL2_ROW& row, int type) override;
    void OnPriceAggRowClick(CLevel2PriceAggList* list, const LEVEL2_AGG_ROW& row, int type, float price) override;
    CStopLimitDlg* GetStopLimitDlg() const { return m_pStopLimitDlg; }
    // Commands 145, 147 (stop market) and 833, 834 (price alert): the box over the window's bottom.
    void OpenStopLimitBox(int command);

    // ---- read-back for tests and benchmarks ----
    CLevel2List* GetBidList() const { return m_pBidList.get(); }
    CLevel2List* GetAskList() const { return m_pAskList.get(); }
    CLevel2PriceAggList* GetBidAggList() const { return m_pBidAggList.get(); }
    CLevel2PriceAggList* GetAskAggList() const { return m_pAskAggList.get(); }
    CTradeList* GetTradeList() const { return m_pTradeList.get(); }
    std::string GetBoxText(int id) const;
    CTextBox* GetBox(int id) const;
    std::string GetInfoText() const;
    bool HasSnapshot() const { return m_bHaveSnapshot.load(); }
    bool IsOptionMode() const { return m_bOptionMode.load(); }
    int GetSizeDivisor() const { return m_nSizeDivisor.load(); }
    int GetDefaultRoute() const { return m_nDefaultRoute; }
    int GetOrderShares() const { return m_nOrderShares.load(); }
    int GetTickArrow() const { return m_ArrowBox.m_nArrow.load(); }

    // ---- trading from the book: keys, the pending order, the order box, sweeps ----
    int OnKey(UINT key, UINT keyData, UINT modifiers) override;
    // ILevel2Window (the order builder): apply 0 peeks at index, 1 applies the rotation's next venue.
    int ResolveDestination(int apply, int index) override;
    int GetOrderSize() override { return m_nOrderShares.load(); }
    int GetVenueSelection() override { return static_cast<int>(m_nVenueIndex); }
    void ResetOrderState();
    void UpdateOrderTitle();
    // Checks and sends a copy of the pending order; TRUE when it was handed to the session.
    BOOL SendOrder();
    void StepOrderPrice(BOOL up, float step);
    void ApplyCloseoutSize(CMsgOrder* order);
    BOOL IsCloseoutCommand() const;
    // Enter: executes the order box, or takes a typed symbol or share size.
    BOOL ExecuteBoxOrder(BOOL hidden);
    void MoveRowSelection(int direction, BOOL follow);
    void SmartSweep(BOOL buy, BOOL closeout, float payThruAmount);
    // Called by the box as its window goes (the box frees itself).
    void OnOrderBoxGone(CLevel2Box* box);
    CLevel2Box* GetOrderBox() const { return m_pOrderBox; }
    const CMsgOrder& GetPendingOrder() const { return m_Order; }
    int GetOrderCommand() const { return m_nOrderCommand; }
    const std::string& GetOrderError() const { return m_strOrderError; }
    std::string GetTitleText() const { return m_strTitle; }
    // The session's wiring: another window was activated (the pending order goes: box closed, title
    // restored), and the window is left by the next/previous Level 2 window key (venue and destination
    // back to INET, route mode off, the symbol box shows the symbol, the pending order goes).
    void ResetPendingOrder();
    void ResetAfterHop();
    int m_nOrderBoxPos = 0;  // 0 bottom, 1 top, 2 above
    const LOGFONT& GetListFont() const { return m_FontRecord; }
    bool UsesFixedFont() const { return m_bFixedFont != 0; }
    void OnTimer(UINT_PTR id) override;

    // ---- the context menu, its commands and the display options (CLevel2DlgMenu.cpp) ----
    void OnContextMenu(CWnd* wnd, POINT point) override;
    // A command of the window's menu (or sent to it); FALSE when the id is not one of the window's.
    BOOL OnLevel2Command(UINT id);
    void ShowListsByAggregation();
    void OnChangeBidAskColumns();
    void OnChangeLevel1Fields();
    void ApplyBidColumnOrder(const std::vector<int>& order);
    void ApplyAskColumnOrder(const std::vector<int>& order);
    void ApplyPrintsColumnOrder(const std::vector<int>& order);
    void TogglePrintsColumn(BOOL exchange);
    // The prints titles shown by the options (the third column's title is wherever its position puts
    // it), then the layout.
    void UpdatePrintsHeader();
    void SetLevel1BoxBackground(COLORREF colour);
    void SetHeaderBoxBackground(COLORREF colour);
    void RepaintHeaderBoxes();
    void PaintHeaderBand(BOOL active);
    BOOL OnEraseBkgnd(CDC* dc) override;
    // Hotkeys 646, 647, 648 and 650: the market-maker dialogs (0 lowercase, 1 colour, 2 underline, 3 hide).
    void OpenMarketMakerDialog(int kind);
    // The click-sheet commands 32926 and 32954 (the click sheet's own work fills this in).
    void OnClickSheetCommand(UINT id);
    // The menu targets (bid, ask, prints) the next column or colour command applies to.
    void SetMenuTargets(BYTE bid, BYTE ask, BYTE prints);
    LEVEL2_MENU_OPTIONS MenuOptions() const;
    const std::vector<STOCK_LIST_ITEM>& GetStockListShown() const { return m_StockListShown; }
    const std::vector<std::string>& GetRecentSymbolList() const { return m_RecentSymbols; }
    std::vector<int> GetBidColumnOrder() const { return m_BidColOrder; }
    std::vector<int> GetAskColumnOrder() const { return m_AskColOrder; }
    std::vector<int> GetPrintsColumnOrder() const { return m_PrintsColOrder; }
    bool ShowsPrints() const { return m_bShowPrints != 0; }
    bool ShowsHeaders() const { return m_bShowHeaders != 0; }
    bool ShowsPrintsExchange() const { return m_bPrintsExchange != 0; }
    bool ShowsPrintsTime() const { return m_bPrintsTime != 0; }
    bool ShowsScrollBars() const { return m_bScrollBars != 0; }
    bool IsAggregateView() const { return m_bAggregateView != 0; }
    bool IsGroupedByBasisPoints() const { return m_bGroupByBasisPoints != 0; }
    bool IsPrimaryOnly() const { return m_bPrimaryOnly != 0; }
    bool IsTopMost() const { return m_bTopMost != 0; }
    int GetRefreshRate() const { return m_nRefreshRate; }
    COLORREF GetWindowColour() const { return m_crWindow; }
    CLevel2ColOrderDlg* GetColumnDialog() const { return m_pColOrderDlg; }
    CLevel1PickerDlg* GetLevel1Picker() const { return m_pLevel1PickerDlg; }
    CMMSelectDlg* GetMarketMakerDialog(int kind) const { return m_pMMDialogs[kind]; }

    // ---- IColumnOrderOwner ----
    bool ColumnTargetBid() const override { return m_bMenuOnBid != 0; }
    bool ColumnTargetAsk() const override { return m_bMenuOnAsk != 0; }
    bool ColumnTargetPrints() const override { return m_bMenuOnPrints != 0; }
    COLUMN_NAMES ColumnNames(Pane pane) const override;
    std::vector<int> ColumnOrder(Pane pane) const override;
    void SetColumnOrder(Pane pane, const std::vector<int>& order) override;
    RECT ColumnDialogReference(Pane pane) const override;
    void OnColumnOrderDialogGone(CLevel2ColOrderDlg* dialog) override;

    // ---- IMarketMakerDialogOwner ----
    CWnd* MarketMakerDialogWindow() override { return IsAlive() ? this : nullptr; }
    void OnMarketMakerListChanged(CMMSelectDlg* dialog) override;
    void OnMarketMakerDialogGone(CMMSelectDlg* dialog) override;

    // ---- the Level 1 field picker ----
    int GetLevel1Columns() const { return m_nLevel1Columns; }
    std::vector<int> GetLevel1Ids() const;
    const std::vector<int>& GetAllLevel1Ids() const { return m_AllLevel1Ids; }
    // Shows exactly these boxes, n pairs a row, and lays the window out again.
    void SetLevel1Fields(const std::vector<int>& ids, int columns);
    void OnLevel1PickerGone(CLevel1PickerDlg* picker);

    // ---- saved settings (CLevel2DlgSettings.cpp) ----
    void SaveWindowSettings(WINDOW_SETTINGS& record, BOOL withRecent);
    void ApplyWindowSettings(BOOL initial);
    BOOL HasDefaultSettings() const;
    void OnSaveDefaultSettings();
    void OnLoadDefaultSettings();

    // ---- linking, mouse, activation (CLevel2DlgLink.cpp) ----
    void OnSysCommand(UINT id, LPARAM lParam) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnActivate(UINT state, CWnd* other, BOOL minimized) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    // The lists' repaint period in ms (0: 40 while active, 200 while not): the CPU conservation mode.
    void SetRefreshRate(int ms);
    // Outside windows under the pointer come from this source (none: nothing outside is linked).
    static void SetOutsideWindowSource(IOutsideWindowSource* source);
    const std::vector<OUTSIDE_WINDOW>& GetLinkedChartWindows() const { return m_LinkedChartWnds; }
    const std::vector<OUTSIDE_WINDOW>& GetLinkedEditWindows() const { return m_LinkedEditWnds; }
    bool IsInactive() const { return m_bInactive != 0; }

    // ---- ILevel2ListOwner: the book lists' clicks ----
    void OnLevel2ListPressed(CLevel2List* list) override;
    void OpenOrderEntryForRow(const LEVEL2_ROW* row, bool bidList, bool own, const CMsgOrder& order) override;
    void OnLevel2ListChangeColumns(bool bidSide) override;
    void OnLevel2OwnOrderCancelled() override;
    std::string Level2ListSymbol() const override { return GetLevel2Symbol(); }
    CBaseDlg* Level2ListWindow() override { return this; }

private:
    // ---- menus, dialogs, links: state (interface thread) ----
    void ToggleLevel1Row(int row);
    void OnToggleScrollBar();
    void OnChangeFont();
    void OnChangeBackgroundColor();
    void OnSetPriceAlert();
    void OnStockListItem(UINT id);
    void SetOrderBoxPosition(int position);
    void ResizeWidthBy(int dx);
    void ShowDialogItems(const std::vector<int>& ids, BOOL show);
    void CloseOwnedDialogs();
    CLevel2ColOrderDlg* m_pColOrderDlg = nullptr;
    CLevel1PickerDlg* m_pLevel1PickerDlg = nullptr;
    CMMSelectDlg* m_pMMDialogs[4] = {};
    int m_bLevel1Row1Shown = 0, m_bLevel1Row2Shown = 0, m_bLevel1Row3Shown = 0;
    BOOL m_bTopMost = FALSE;
    BOOL m_bPaintBand = TRUE;
    BOOL m_bInactive = TRUE;
    BOOL m_bDragging = FALSE;
    int m_nRefreshRate = 0;
    std::vector<OUTSIDE_WINDOW> m_LinkedChartWnds;
    std::vector<OUTSIDE_WINDOW> m_LinkedEditWnds;
    std::vector<STOCK_LIST_ITEM> m_StockListShown;

private:
    // What the panes need from the session, gathered before m_csData is taken.
    struct PANE_INPUTS {
        bool haveImbalance = false;
        CMsgImbalanceRec imbalance;
        bool haveDetail = false;
        CMsgImbalanceDetailRec detail;
        bool preMarket = false;
        bool afterHours = false;
        bool nasdaqBook = true;
    };
    PANE_INPUTS GatherPaneInputs(const std::string& symbol) const;
    LEVEL2_FILTER_CONTEXT FilterContext(const PANE_INPUTS& in) const;

    // Under m_csData.
    void RefreshPanes(BOOL withLevel1, const PANE_INPUTS& in);
    void ClearBookAndPanes(BOOL keepVP);
    void RebuildBook(const PANE_INPUTS& in);
    void UpdateTopPrices();
    void UpdateBook(CMsgLevel2& msg, const PANE_INPUTS& in);
    void AddBookRow(CLevel2List* list, const CMsgLevel2& entry, bool improved);
    void UpdateOptionBook(CLevel2List* list, const CMsgLevel2& msg);
    bool RemoveRow(CLevel2List* list, int index, float topPrice);
    void RequestOtherSidePass(CLevel2List* list);
    void OnTrade(const CMsgTrade* trade, const PANE_INPUTS& in);
    void AddPrint(const CMsgTrade& print, BOOL live, BOOL current, const PANE_INPUTS& in);
    void ShowLevel1(const CMsgLevel1& record);
    void OnInfo(const CMsgInfo& record);
    void ShowImbalance(const CMsgImbalanceRec& record);
    void ShowImbalanceDetail(const CMsgImbalanceDetailRec& record);
    void RoundEntryPrice(CMsgLevel2& entry, int32_t feed);
    std::string GetListingPrefix();
    void OnOwnOrder(const CMsgOrder& order);
    void ShowNetChange(float last, float close);
    void ShowPercentChange(float last, float close);
    void ShowPrice(int id, float value);
    void ShowQuantity(int id, double value);
    void ShowOpeningGap(float open, float close);
    void SetOrderSize(int shares) override;
    void AddSymbolToHistory(const std::string& symbol, int shares);
    void AddRecentSymbol(const std::string& symbol);
    void PlaceTitlesLocked(const PANE_WIDTHS& panes, int printsLeft, int lineHeight, int scrollBar);
    void LayoutLocked(int cx, int cy);
    // Reads the position of the window symbol from the session (no window lock held).
    void RefreshPositionData();

    int Precision() const;
    COLORREF Colour(int item, COLORREF fallback = 0) const;
    void Box(int id, const std::string& text);
    void BoxColours(int id, COLORREF text, COLORREF back);
    void ApplyFontToBoxes();
    void ScreenRectOf(int id, RECT& out) const;

    // ---- state (m_csData unless atomic) ----
    mutable CCriticalSection m_csData;
    CCriticalSection m_csBook;
    CMsgSymbolData m_SymbolData;
    CMsgLevel1 m_Level1;
    std::atomic<int> m_nQuoteCondition{0};
    std::atomic<bool> m_bHaveSnapshot{false};
    std::atomic<bool> m_bOptionMode{false};
    bool m_bNasdaqSymbol = false;
    std::atomic<int> m_nSizeDivisor{100};
    int m_nDefaultRoute = 31;
    std::atomic<int> m_nOrderShares{0};
    CMsgOrder m_Order;
    std::string m_strSymbolShown;   // copy of the window symbol for other threads (under m_csData)
    BOOL m_bAggregateView = FALSE;
    BOOL m_bGroupByBasisPoints = FALSE;
    BOOL m_bPrimaryOnly = FALSE;
    std::atomic<bool> m_bShowPositionLine{false};
    BOOL m_bSymbolShown = TRUE;
    std::list<std::string> m_SymbolHistory;   // oldest first
    std::map<std::string, int> m_SharesBySymbol;
    int m_nHistoryPos = -1;
    std::vector<std::string> m_RecentSymbols;   // oldest first
    BOOL m_bClickSheetFollows = FALSE;
    BOOL m_bClickEntryShown = FALSE;
    BOOL m_bTwoSidedShown = FALSE;
    BYTE m_bMenuOnBid = 1, m_bMenuOnAsk = 1, m_bMenuOnPrints = 1;
    std::vector<int> m_AllLevel1Ids;
    std::vector<int> m_Level1Ids;
    int m_nLevel1Columns = 4;
    std::vector<int> m_AskColOrder{0, 1, 2}, m_BidColOrder{0, 1, 2}, m_PrintsColOrder{0, 1, 2};
    BOOL m_bShowHeaders = TRUE;
    BOOL m_bShowPrints = TRUE;
    BOOL m_bPrintsExchange = TRUE;
    BOOL m_bPrintsTime = TRUE;
    BOOL m_bScrollBars = TRUE;
    BOOL m_bFixedFont = FALSE;
    BOOL m_bClickSheetDocked = FALSE;
    int m_nClickSheetHeight = 156;
    float m_fLeftFrac[kTopRowControls] = {};
    float m_fRightFrac[kTopRowControls] = {};
    int m_nInitialCx = -1, m_nInitialCy = -1, m_nMargin = -1;
    int m_nLastCx = 0, m_nLastCy = 0;
    LOGFONT m_FontRecord{};
    COLORREF m_crWindow = 0;
    // Position of the window symbol as last read from the session (for the position line).
    mutable std::mutex m_positionLock;
    std::string m_strPositionSymbol;
    float m_fPositionPrice = 0;
    int32_t m_nPositionShares = 0;

    // ---- trading state (interface thread) ----
    std::string MatchTraderKeyText(UINT key, UINT keyData, UINT modifiers);
    void OrderPath(int command, BOOL arrowPreference, BOOL previousCloseout, BOOL nowMark);
    void OpenOrderBox(BOOL venueSweep);
    void SweepWave(int command);
    void SendLocate();
    void SendPositionOrder(int selector, BOOL cover, const std::string& symbol);
    BOOL ConvertVenueSweep();
    // What the venue rules read: the symbol, the trader key and order command of the order being
    // built, and the profile's venues list.
    LEVEL2_VENUE_CONTEXT VenueContext() const;
    BOOL ModeKey(int command);
    BOOL PreferenceKey(int command);
    BOOL ResidualKey(UINT key, UINT keyData, UINT modifiers);
    BOOL TypeSymbolKey(UINT key, UINT modifiers);
    BOOL EnterSymbol();
    BOOL EnterShares();
    // The symbol box got the focus: this window is the active one, and its symbol the current one.
    void OnSymbolEditFocus();
    // The share field's text changed while the order box is up: a whole count typed there is the box's
    // order size at once.
    void OnSharesEditChange();
    void SetQuickLot(int command);
    std::vector<SWEEP_ROW> CopySweepRows(BOOL buy);
    void WriteBookLines(const CMsgOrder& order);
    void RebuildTraderKeys();
    void CloseOrderBox();
    void DropSpareOrderBox();
    void ApplyRouteTimer();
    const PROFILE_SETTINGS* Settings() const;

    std::unique_ptr<CLevel2OrderSession> m_pOrderSession;
    std::unique_ptr<COrderMap> m_pOrderMap;
    CTraderKeyIndex m_TraderKeys;
    std::string m_strTraderKeyOrder;
    BYTE m_bTraderKeyOrder = FALSE;
    BYTE m_bModifierOnlyKey = FALSE;
    std::string m_strLastKeyText;
    int m_nLastCommand = 0;
    int m_nOrderCommand = 0;
    int m_bBoxKey = 0;
    int m_bStepFlag = 0;
    int m_bOrderSizeGiven = 0;
    int m_bCloseoutOrder = 0;
    int m_bHiddenOrder = 0;
    int m_bNoClickSheetFlag = 0;
    int m_bDirectPlus = 0;
    int m_bForceDay = 0;
    int m_bCloseOrder = 0;
    int m_bOpgOrder = 0;
    int m_bDoNotRoute = 0;
    int m_bCloseoutMode = 0;
    int m_bCloseoutToTier = 0;
    BYTE m_bNoShortMultiplier = 0;
    int m_bRouteTimerOn = 0;
    int m_bRouteTimerOrder = 0;
    int m_bPriceKept = 0;
    unsigned m_nVenueIndex = 0;
    std::string m_strOrderError;
    CLevel2Box* m_pOrderBox = nullptr;
    // The last box closed, hidden and kept: building a box's window costs far more than the order it
    // carries, and a trader opens one per order.
    CLevel2Box* m_pSpareBox = nullptr;
    float m_fBoxPrice = 0;
    int m_bBoxPriceLocked = 0;
    // The order box sends only what it shows: the size the sending rules give at Enter (the window's
    // size, a close-out sized from the position now) must be the size on the box, else the box shows
    // it and waits for the next Enter. While such a send runs, m_nExactShares holds the shown size.
    int BoxOrderShares();
    BOOL SendBoxOrderAsShown();
    int m_nExactShares = -1;
    int m_nBoxSends = 0;  // orders sent from the open box: its description line says so
    CLevel2List* m_pOrderList = nullptr;
    std::string m_strSelRowMMID;
    float m_fSelRowPrice = 0;
    int m_nSelRowFlag = 0;
    std::string m_strTitle;

    // The book routines (network thread, m_csData held) only note what changed and post one follow pass;
    // the interface thread, which owns the pending order, the selection and the box, applies the rules.
    struct REMOVED_ROW {
        std::string mmid;
        float price = 0;
        bool bid = false;
        int feed = 0;
    };
    static constexpr UINT kMsgBookFollow = 0x0400 + 130;
    void NoteRemovedRow(const CMsgLevel2& entry, bool bid, float price);
    void NoteTopChanged(bool rebuild);
    void ApplyBookFollow();
    std::vector<REMOVED_ROW> m_RemovedRows;  // m_csData
    bool m_bTopChanged = false;              // m_csData: a book message moved the book
    bool m_bTopsRebuilt = false;             // m_csData: the top prices were taken anew
    std::atomic<bool> m_bFollowPosted{false};

    // ---- click sheet and stop-limit box (CLevel2DlgClickSheet.cpp) ----
    void CreateClickSheet();
    void ShowClickSheetAtOpen();
    void DestroyClickTrading();
    void ClickSheetLoadSymbol(const std::string& symbol, bool userLoad);
    void ClickSheetLevel1(bool bid, float price, int size);   // m_csData held
    void ClickSheetOrderUpdate(const CMsgOrder& order);       // m_csData held
    void MarkClickSheetOrders();                              // m_csData held
    bool ClickSheetHidden() const;
    void ClickSheetStepPrice(bool up, float step);
    void ClickSheetStepShares(int command);
    void ClickSheetQuickLot(int command);
    void ClickSheetTwoSided(bool up);
    void ClickSheetOrderBox(bool opening);
    void CloseStopLimitBox();
    void FitListToBox(CQuickList* list, BOOL dock, BOOL redraw);
    // The height the lists leave to the docked click sheet: the stored sheet height, never more than
    // the sheet has now (a collapsed sheet must not take the book's rows away).
    int DockedSheetHeight() const;
    // Holds the window high enough for a whole row of each list above the docked sheet (nothing undocked).
    void HoldRoomAboveDockedSheet();
    bool HandleClickTradingMessage(UINT message, LPARAM lParam);
    std::unique_ptr<CClickSheet> m_pClickSheet;
    CStopLimitDlg* m_pStopLimitDlg = nullptr;   // frees itself with its window
    int m_bClickSheetWasVisible = 0;

    // ---- controls ----
    CEdit m_SymbolEdit;
    CEdit m_InfoEdit;
    CLinkBtn m_LinkBtn;
    CArrowBox m_ArrowBox;
    std::map<int, std::unique_ptr<CTextBox>> m_Boxes;
    std::unique_ptr<CFont> m_pBoxFont;
    std::unique_ptr<CLevel2List> m_pBidList;
    std::unique_ptr<CLevel2List> m_pAskList;
    std::unique_ptr<CTradeList> m_pTradeList;
    std::unique_ptr<CLevel2PriceAggList> m_pBidAggList;
    std::unique_ptr<CLevel2PriceAggList> m_pAskAggList;
};
