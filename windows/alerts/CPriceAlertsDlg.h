#pragma once
// The Price Alerts window (window type and template 1030, menu 351, main-window command 33215, one
// open at a time). Each grid row watches one symbol's last trade, bid or ask and fires when the price
// reaches its Below level (at or below) or its Above level (at or above): the fired cell blinks every
// 500 ms until the price moves back strictly past the level, and an order armed on the row goes out
// once, by itself. Above the grid: the details panel (symbol, levels, watched price, comment, Add,
// Update, Delete, New), the alert mode of the session's own alerts (pop-up, sound, phantom position,
// pop-up colours) and the "Order Details" panel that attaches an order to the selected rows. The rows
// are kept in the settings block's alert list (StoreAlerts) and come back from it at the next opening;
// an unsent alert that came with an order (the stop-limit box) gets its cover order rebuilt. What the
// window does as the Trailing Stops window does is in CAlertGridWindow.
//
// Settings record fields used here (besides the grid frame's eight ";" sections, colours with sixteen
// values):
// | field            | meaning                                                    |
// |------------------|------------------------------------------------------------|
// | symbol           | chooses NASDAQ or listed defaults for the order panel       |
// | showSmallTicket  | the details panel is hidden (1) — the alert windows' flag   |
// | alwaysOnTop      | the window is topmost                                       |
//
// Threads: trades and quotes arrive on the network thread under the session's object lock. Under the
// window's lock (m_cs, the frame's lock) the rows are checked, latched, re-armed and an armed order is
// disarmed (the cleared flag keeps it single) and copied; cells change through the grid's store. After
// the lock is released the copies are logged and sent, the session's list is written in one call and
// the rest of the screen work is posted to the interface thread. The interface thread never calls the
// session while it holds m_cs either.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "controls/CColorButton.h"
#include "platform/ui/CBitmap.h"
#include "platform/ui/CButton.h"
#include "settings/PriceAlert.h"
#include "windows/alerts/CAlertGridWindow.h"
#include "windows/alerts/model/PriceAlertItem.h"
#include "windows/common/IPriceAlertTarget.h"
#include "windows/common/WindowTypes.h"

class CComboBox;
class CEdit;
struct CMsgLevel1;
struct CMsgTrade;

class CPriceAlertsDlg : public CAlertGridWindow, public IPriceAlertTarget {
public:
    static constexpr int kColumnCount = 3;
    enum : int { kSymbol = 0, kBelow = 1, kAbove = 2 };
    static const GRID_COLUMN kColumns[kColumnCount];
    static constexpr int kListTopWithDetails = 268;

    // Controls.
    enum : UINT {
        kSymbolEdit = 1000, kBelowEdit = 1731, kBelowSpin = 1732, kBelowSpinBig = 1733, kAboveEdit = 1734,
        kAboveSpin = 1735, kAboveSpinBig = 1736, kCommentEdit = 2046, kLast = 1590, kBid = 1730, kAsk = 1591,
        kAdd = 1054, kUpdate = 1353, kDelete = 1072, kNew = 1138, kPopUp = 1471, kPlaySound = 1472,
        kPhantom = 1473, kSoundFile = 1998, kTestSound = 1999, kBrowseSound = 2000, kTextColor = 1548,
        kBackColor = 1549, kSeparator = 1745, kSide = 1130, kDestination = 1458, kType = 1333, kDuration = 1459,
        kSize = 1056, kReserve = 1411, kLimit = 1055, kStop = 1059, kSizeSpin = 1105, kSizeSpinBig = 1107,
        kReserveSpin = 1106, kReserveSpinBig = 1108, kLimitSpin = 1104, kLimitSpinBig = 1109, kStopSpin = 1497,
        kStopSpinBig = 1498, kAttach = 1748, kRemove = 1749
    };

    CPriceAlertsDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings);
    ~CPriceAlertsDlg() override;

    // ---- CBaseDlg ----
    BOOL OnInitDialog() override;
    void OnMessage(const CMessage* message) override;
    bool AcceptsMessage(int32_t type) override;
    int OnKey(UINT key, UINT keyData, UINT modifiers) override;
    void OnOK() override;
    void OnTimer(UINT_PTR id) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // ---- IPriceAlertTarget, and what the session's events reach ----
    void SetSymbolAndPrice(const std::string& symbol, float price) override;
    void AddPriceAlert(const std::string& symbol, float below, float above, int triggerPrice,
                       const std::string& comment, const CMsgOrder& order);
    void RemoveAllAttachedOrders();
    void ResubscribeSymbols();

    // ---- rows ----
    // Adds a row (nothing for an empty symbol); with an order the row is an armed cover-order row.
    void AddAlert(const std::string& symbol, float below, float above, int triggerPrice, const std::string& comment,
                  bool subscribe, const CMsgOrder* order, bool showLastRow);
    // Writes the rows of `symbol` (all for an empty one) into the session's alert list; with deleteRows
    // the records go; with reload the session's own alerts follow. Returns the symbols written.
    // `instead`, when given, is stored in place of the rows' alerts (the rows still go with deleteRows).
    std::vector<std::string> StoreAlerts(const std::string& symbol, bool deleteRows, bool reload,
                                         const PRICE_ALERT_LIST* instead = nullptr);
    // A changed level (which 1 below, 2 above) or watched price (other) of a row, checked at once
    // against the cache's price.
    void UpdateSymbol(PRICE_ALERT_ITEM* item, int which, float value, int triggerPrice);

    // ---- commands ----
    void OnAdd();
    void OnUpdate();
    // Whether a typed symbol (empty: not checked) and comment fit a row of the list file; else says why.
    bool EntryFits(const std::string& symbol, const std::string& comment);
    void OnDelete();
    void OnNewSymbol();
    void OnShowDetails() override;
    void OnTriggerChanged();
    void OnAttachOrder();
    void OnRemoveOrder();
    void OnDestinationChanged();
    void OnOrderTypeChangedCommand() { OnOrderTypeChanged(true); }
    void OnOrderTypeChanged(bool recompute);
    void OnOrderSideChanged() {}
    void OnPopUpWindow();
    void OnTestSound();
    void OnBrowseSoundFile();
    void OnTextColor();
    void OnBackColor();
    void CancelAllPriceAlerts();
    // "Sa&ve Alerts List..." (33217) and "&Load Alerts List..." (33218): the rows to and from "*.ale"
    // files (CPriceAlertsDlgFiles.cpp, on the steps of CAlertGridWindow).
    void OnSaveAlertsList();
    void OnLoadAlertsList();
    void SaveAlertsList(const std::string& path);
    void LoadAlertsList(const std::string& path);
    void CancelAllPriceAlertsForStock();
    void OnClickList(NMHDR* header, LRESULT* result);

    // ---- panel ----
    void ShowRow(int row);
    void SetInputFields(const std::string& symbol, float below, float above, int triggerPrice,
                        const std::string& comment);
    void ShowOrderDetails(const CMsgOrder& order, bool fromRow, bool cover);
    void ShowDefaultOrder(const std::string& symbol, bool sent, bool cover);
    void ClearOrderPanel(bool enable);
    void UpdateButtonStates();
    void ClearSelection();
    // Under m_cs: the selected rows (the selected range's rows whose Symbol cell is selected).
    std::vector<int> SelectedRows() const;

    // ---- state (tests) ----
    size_t GetAlertCount();
    // A copy of the row record shown in the grid row (false when the row holds none).
    bool GetRowItem(int row, PRICE_ALERT_ITEM& out);
    int GetAttachedOrders() const { return m_nAttachedOrders; }
    int GetFiredCount(bool below);
    const ALERT_COLORS& GetAlertColors() const { return m_alertColors; }
    std::string GetOrderCaption() const;
    // The row last clicked or reached by the arrow keys: the grid's focus row (-1 none).
    int GetLastClickedRow() const { return m_Grid.GetFocusCell().IsValid() ? m_Grid.GetFocusCell().row : -1; }
    // Selects whole data rows (tests, and the narrowing of Update); last = the clicked row.
    void SelectRows(const std::vector<int>& rows, int clicked);

protected:
    const CMessageMap* GetMessageMap() const override;
    int CompareRows(const CGridCellBase* first, const CGridCellBase* second) const override;
    int DetailsListTop() const override { return kListTopWithDetails; }
    CAlertColorsDlg* NewColorsDialog() override;
    // At close the rows go to the session's list and their records go.
    void StoreRows() override { StoreAlerts(std::string(), true, false); }
    void KeepRowsBeforeLoad() override;
    void StoreRowsBeforeLoad() override;
    void RowSymbolsLocked(std::vector<std::string>& out) const override;
    void TicketOpened(bool opened) override;
    bool FilterTypedChar(UINT id, UINT ch) override { return FilterChar(id, ch); }

private:
    // What an automatic or hand check leaves for after the lock.
    struct SEND {
        CMsgOrder order;
        std::string line;
        std::string symbol;
        bool cover = false;
    };
    // Under m_cs: a row without logging, subscribing or showing.
    void AddAlertLocked(const std::string& symbol, float below, float above, int triggerPrice,
                        const std::string& comment, const CMsgOrder* order);
    void OnTradeMsg(const CMsgTrade& trade);
    void OnLevel1Msg(const CMsgLevel1& quote);
    // Under m_cs: checks one row, changes its cells and the fired lists, and queues a send.
    void CheckAlertLocked(PRICE_ALERT_ITEM& item, float price, const char* source, std::vector<SEND>& sends);
    // After m_cs: logs and sends the copies, lowers the session's count, stores the rows and posts the
    // screen work to the interface thread.
    void FinishSends(std::vector<SEND>& sends);
    void AfterSend(const std::string& symbol, bool cover);
    void BlinkFiredCells();
    // Under m_cs.
    void BlinkCellLocked(int columnId, const PRICE_ALERT_ITEM& item, COLORREF text, COLORREF back, bool restore);
    void WriteRowLocked(int row, const PRICE_ALERT_ITEM& item);
    void WriteSymbolCellLocked(const PRICE_ALERT_ITEM& item);
    int FindItemRowLocked(const PRICE_ALERT_ITEM& item) const;
    PRICE_ALERT_ITEM* ItemOfRowLocked(int row) const;
    void RemoveItemLocked(PRICE_ALERT_ITEM* item);
    void DeleteRowsLocked(std::vector<int> rows);
    PRICE_ALERT ToSessionAlert(const PRICE_ALERT_ITEM& item) const;
    void ChangeAttached(int delta);

    // Panel helpers.
    CComboBox* Combo(UINT id) const;
    void EnablePriceInputs(bool below, bool above);
    void EnableOrderPrices(bool limit, bool stop);
    void SetOrderSize(int shares);
    int GetSelectedOrderType() const;
    int GetSelectedData(UINT id) const;
    void FillDestinations(int select);
    void FillOrderTypes(int destination, int select);
    void FillDurations(int destination, int orderType, int select);
    void SetOrderCaption(const std::string& caption);
    bool FilterChar(UINT id, UINT ch);
    void SetUpdateAddStates();
    void ApplyPricesToSelection(const std::string& belowText, float below, const std::string& aboveText, float above);
    void ApplyCollectedDeletion(std::vector<int> rows, const std::vector<std::string>& symbols, bool all);
    void ApplyCellColors();

    std::vector<std::unique_ptr<PRICE_ALERT_ITEM>> m_listAlerts;   // m_cs
    PRICE_ALERT_LIST m_alertsBeforeLoad;
    // The alerts of each symbol in the order of m_listAlerts (m_cs, kept with it): a quote or trade
    // checks its symbol's alerts without walking every row.
    std::unordered_map<std::string, std::vector<PRICE_ALERT_ITEM*>> m_alertsBySymbol;
    std::vector<PRICE_ALERT_ITEM*> m_listBelowTriggered;           // m_cs
    std::vector<PRICE_ALERT_ITEM*> m_listAboveTriggered;           // m_cs
    int m_nAttachedOrders = 0;                                     // m_cs
    uint64_t m_nNextKey = 1;                                       // m_cs
    bool m_bInputChanged = false;
    bool m_bIgnoreNextClick = false;
    Corvantis::CColorButton m_textColorButton;
    Corvantis::CColorButton m_backColorButton;
    // The sound file's play and browse buttons show pictures.
    CButton m_testSoundButton;
    CButton m_browseSoundButton;
    CBitmap m_testSoundBitmap;
    CBitmap m_browseSoundBitmap;
};
