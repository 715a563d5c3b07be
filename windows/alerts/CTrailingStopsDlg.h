#pragma once
// The Trailing Stops window (window type and template 1032, menu 352, main-window command 33219). Each
// grid row is a trailing stop on the trader's position in one symbol: it follows the symbol's Last,
// Bid or Ask from the position's average price, remembers the best price in the position's favour,
// and sends the order armed on it once when the trigger price has come back from that best price by
// the trail (the rule is model/TrailingStopRule). Above the grid: the details panel (symbol, Price
// Difference, Auto Reset, the followed and trigger prices, Add, Delete, Reset) and the "Order Details"
// panel shared with the Price Alerts window (CAlertOrderControls), whose fields reach the selected
// rows as they are typed. The panels are in CTrailingStopsDlgPanel.cpp; what the window does as the
// Price Alerts window does is in CAlertGridWindow.
//
// Settings record fields used here (besides the grid frame's seven ";" sections, colours with twelve
// values, no drag and drop):
// | field            | meaning                                                              |
// |------------------|----------------------------------------------------------------------|
// | symbolList       | the rows, five strings each: symbol, trail, trigger, followed, reset  |
// | symbol           | chooses NASDAQ or listed defaults for the order panel                 |
// | showSmallTicket  | the details panel is hidden (1) — the alert windows' flag             |
// | alwaysOnTop      | the window is topmost                                                 |
//
// Threads: quotes, trades, symbol data and positions arrive on the network thread under the session's
// object lock. Under the window's lock (m_cs, the frame's lock) a row is checked, followed, disarmed
// (the cleared flag keeps a send single) and its cells change through the grid's store. The position a
// row's first check needs is read from the session before that lock is taken; the send, the log lines
// and the panel's work happen after it is released, the panel's on the interface thread by a post.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "settings/ListCodecs.h"
#include "windows/alerts/CAlertGridWindow.h"
#include "windows/alerts/model/TrailingStop.h"
#include "windows/alerts/model/TrailingStopRule.h"
#include "windows/common/WindowTypes.h"
#include "windows/common/model/CBoundedInbox.h"

class CComboBox;
struct CMsgLevel1;
struct CMsgTrade;
struct CMsgPosition;

class CTrailingStopsDlg : public CAlertGridWindow {
public:
    static constexpr int kColumnCount = 16;
    // Column ids; Base Price (3) stands at position 2 and Max Price (2) at position 3.
    enum : int {
        kSymbol = 0, kPriceDiff = 1, kMaxPrice = 2, kBasePrice = 3, kCurrentDiff = 4, kLastCol = 5, kBidCol = 6,
        kAskCol = 7, kSideCol = 8, kDestinationCol = 9, kTypeCol = 10, kDurationCol = 11, kSizeCol = 12,
        kReserveCol = 13, kLimitCol = 14, kStopCol = 15
    };
    static const GRID_COLUMN kColumns[kColumnCount];
    // List tops (pixels) with the details shown: order section collapsed, expanded.
    static constexpr int kListTopCollapsed = 135;
    static constexpr int kListTopExpanded = 320;

    // Controls.
    enum : UINT {
        kSymbolEdit = 1000, kTrailEdit = 1755, kTrailSpin = 1110, kTrailSpinBig = 1111, kAutoReset = 1472,
        kFollowLast = 1759, kFollowBid = 1760, kFollowAsk = 1761, kTriggerLast = 1590, kTriggerBid = 1730,
        kTriggerAsk = 1591, kAdd = 1054, kDelete = 1072, kReset = 1073, kDetailsFrame = 2235, kSeparator = 1745,
        kSide = 1130, kDestination = 1458, kType = 1333, kDuration = 1459, kSize = 1056, kReserve = 1411,
        kLimit = 1055, kStop = 1059, kOffsetEdit = 1592, kUseTriggerPrice = 1471, kOffsetSpin = 1112,
        kOffsetSpinBig = 1113, kAttach = 1748, kRemove = 1749
    };

    CTrailingStopsDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings);
    ~CTrailingStopsDlg() override;

    // ---- CBaseDlg ----
    BOOL OnInitDialog() override;
    void OnMessage(const CMessage* message) override;
    bool AcceptsMessage(int32_t type) override;
    int OnKey(UINT key, UINT keyData, UINT modifiers) override;
    void OnOK() override { OnAdd(); }
    // After a relogin (the session's call): the rows' symbols are subscribed again.
    int SendRequest(int reason) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // ---- rows ----
    // Adds a row (nothing for an empty or listed symbol); its first check runs on the cache's prices.
    void AddSymbol(const std::string& symbol, float trail, bool autoReset, int follow, int trigger, bool subscribe);
    // Column 1: the trail becomes `value`; any other column: auto reset and the two sources. The row is
    // checked again on the cache's prices.
    void UpdateSymbol(const std::string& symbol, int columnId, float value, bool autoReset, int follow, int trigger);
    // Writes the text into a column of every selected row.
    void ApplyToSelectedRows(int columnId, const std::string& text);
    // The trail field's text into the selected rows' Price Diff cells and its number into their
    // records (a row with an armed order keeps its trail while the number is 0).
    void ApplyTrailToSelectedRows(const std::string& text, float trail);
    // A copy of a symbol's record (false when it has no row).
    bool GetStop(const std::string& symbol, TRAILING_STOP& out);
    size_t GetStopCount();
    // The row's symbol (empty when the row holds none).
    std::string RowSymbol(int row);

    // ---- commands ----
    void OnAdd();
    void OnDelete() { OnDeleteSymbol(); }
    void OnDeleteSymbol();
    void OnReset();
    void OnNewSymbol();
    void OnShowDetails() override;
    void OnPriceOptionChanged();
    void OnClickList(NMHDR* header, LRESULT* result);
    // "Sa&ve Trailings List..." (33220) and "&Load Trailings List..." (33221): the rows to and from
    // "*.trl" files (CTrailingStopsDlgFiles.cpp, on the steps of CAlertGridWindow).
    void OnSaveTrailingsList();
    void OnLoadTrailingsList();
    void SaveTrailingsList(const std::string& path);
    void LoadTrailingsList(const std::string& path);

    // ---- order panel ----
    void OnOrderSideChanged();
    void OnDestinationChanged();
    void OnOrderTypeChanged();
    void OnDurationChanged();
    void OnUseTriggerPrice();
    void OnAttachOrder();
    void OnRemoveOrder();
    void SetOrderSize(int shares);
    void SelectOrderSide(bool sell);
    void SetTriggerOffset(float offset);
    void SyncOrderPriceToTrigger(const std::string& symbol);

    // ---- panel display ----
    void ShowDetails(const std::string& symbol, float trail, bool autoReset, int follow, int trigger,
                     bool useTriggerPrice, float offset);
    void ShowAttachedOrder(const CMsgOrder& order);
    void ShowDefaultOrder(const std::string& symbol);

    // ---- state (tests) ----
    static constexpr size_t kPanelInboxLimit = 8192;
    size_t PendingPanelUpdates() const { return m_panelInbox.Size(); }
    uint64_t DroppedPanelUpdates() const { return m_panelInbox.Dropped(); }
    const ALERT_COLORS& GetStopColors() const { return m_alertColors; }
    bool IsOrderSectionCollapsed() const { return m_separator.IsCollapsed() != 0; }
    void CollapseOrderSection() { m_separator.Collapse(); }
    // Selects whole data rows.
    void SelectRows(const std::vector<int>& rows);

protected:
    const CMessageMap* GetMessageMap() const override;
    int CompareRows(const CGridCellBase* first, const CGridCellBase* second) const override;
    int DetailsListTop() const override;
    CAlertColorsDlg* NewColorsDialog() override;
    // At close the rows go to the settings' string list, in list order, and their records go.
    void StoreRows() override;
    void KeepRowsBeforeLoad() override;
    void StoreRowsBeforeLoad() override;
    // The rows as the settings keep them.
    STRING_LIST RowLines();
    void RowSymbolsLocked(std::vector<std::string>& out) const override;
    bool FilterTypedChar(UINT id, UINT ch) override { return FilterEditChar(id, ch); }

private:
    struct SEND {
        CMsgOrder order;
        std::string line;
    };
    struct PRICES {
        float last = 0, bid = 0, ask = 0;
    };
    // What a check leaves for after the lock.
    struct AFTER {
        std::vector<SEND> sends;
        std::vector<std::string> lines;
        std::string syncedSymbol;  // the order price followed the trigger price
        std::string syncedText;
        bool blankPanel = false;   // a closed position: the order panel shows a blank order
    };

    void OnSymbolDataMsg(const CMessage& message);
    void OnLevel1Msg(const CMsgLevel1& quote);
    void OnTradeMsg(const CMsgTrade& trade);
    void OnPositionMsg(const CMsgPosition& position);
    // Reads the position a row's first check needs (outside m_cs), then under m_cs runs `cells` and the
    // check; finishes after the lock.
    template <class Cells>
    void CheckSymbol(const std::string& symbol, const PRICES& prices, const char* caller, Cells cells);
    TRAILING_POSITION LookupPosition(const std::string& symbol);
    bool NeedsPositionLocked(const std::string& symbol);
    // The cache's last, bid and ask with their ticks (false when it has no quote for the symbol).
    bool CachedPrices(const std::string& symbol, PRICES& prices, int& quoteTick, int& tradeTick);
    void ShowCachedSymbolData(const std::string& symbol, const char* caller);
    void Finish(AFTER& after);

    // Under m_cs: a new row (false for an empty or listed symbol); no subscription, no first check.
    bool AddSymbolLocked(const std::string& symbol, float trail, bool autoReset, int follow, int trigger);
    // Under m_cs.
    TRAILING_STOP* FindStopLocked(const std::string& symbol) const;
    void CheckLocked(TRAILING_STOP& stop, const std::string& symbol, const PRICES& prices,
                     const TRAILING_POSITION& position, const char* caller, AFTER& after);
    void WriteQuoteCellsLocked(int row, const std::string& symbol, float bid, float ask);
    void WriteLastCellLocked(int row, const std::string& symbol, float price, int tick, bool nasdaq);
    void WritePriceCellLocked(int row, const std::string& symbol, int columnId, float value, bool bySign);
    void SetStopCellLocked(int columnId, const std::string& symbol, const std::string& text, COLORREF textColor,
                           COLORREF backColor);
    void SetCellColorsLocked(int columnId, const std::string& symbol, COLORREF text, COLORREF back);
    void WriteSymbolCellLocked(const std::string& symbol, const TRAILING_STOP& stop, bool sent);
    // The trigger cell's price plus the offset into the row's order; the text for the panel.
    bool SyncLocked(TRAILING_STOP& stop, const std::string& symbol, std::string& text);
    void ShowSyncedPrice(const std::string& symbol, const std::string& text);
    // What the network thread's checks leave for the order panel, in order: a synced price or a blank order.
    struct PANEL_UPDATE {
        std::string symbol, text;
        bool blank = false;
    };
    void PushPanelUpdate(PANEL_UPDATE update);
    void TakePanelUpdates();

    // Panel helpers.
    int FollowSource() const;
    int TriggerSource() const;
    bool FilterEditChar(UINT id, UINT ch);
    // The panel's edits are live: a change made by a key the filter let through (EN_CHANGE of the
    // edit the key went to) hands the field's number on at once, as a spin step does. A field that
    // refuses its text (a key it dropped, a number it cannot carry) hands nothing on.
    void OnLiveEditChange(UINT id);
    void ApplyLiveEdit(UINT id);
    UINT m_liveEdit = 0;  // the edit a key the filter let through is landing in
    // The Price Difference being typed was refused and said so: the rest of that entry is refused quietly.
    bool m_trailRefusalShown = false;
    // Posted by a key landing in the Price Difference box: read again once the key is done, as its mark
    // (a key typed over a refused entry starts it afresh) settles after the change is told.
    static constexpr UINT kMsgTrailRecheck = WM_APP + 1034;
    std::vector<std::string> SelectedSymbols() const;
    void ClearDetails(bool autoReset);

    std::unordered_map<std::string, std::unique_ptr<TRAILING_STOP>> m_mapStops;  // m_cs
    STRING_LIST m_rowsBeforeLoad;
    uint64_t m_nStopsAdded = 0;  // m_cs: rows added so far, each row's nAdded
    bool m_bDefaultColumns = false;
    CBoundedInbox<PANEL_UPDATE> m_panelInbox{kPanelInboxLimit};
};
