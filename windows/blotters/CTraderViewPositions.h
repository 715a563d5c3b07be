#pragma once
// The trader view's Positions page: one row per symbol (Long, Short or Closed) with its P&L and the
// day's buy and sell totals and, on request, one row per open order, as a flat list or as a tree of
// two levels. The commands (flatten, cover, add, stop, cancels, order update, order status, keys) and
// the view options live in CTraderViewPositionsCommands.cpp.
//
// Threads: records arrive on the network thread, commands and options on the interface thread. Each
// record's row work holds the page lock; whatever the session must be asked (its orders for the
// market-on-close shares) is read before the lock is taken, and whatever the session must be told
// (the Level 2 refresh, the open-P&L baseline) after it is released.

#include <mutex>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ui/grid/CTreeColumn.h"
#include "windows/blotters/CTraderViewBase.h"
#include "windows/blotters/model/PositionPageText.h"

class CTraderViewPositions : public CTraderViewBase {
public:
    enum Column {
        kSymbol, kSide, kSize, kPrice, kPriceDelta, kOpenPnL, kClosedPnL, kUsed, kTotalShares, kTotalPnL,
        kAverageBuy, kAverageSell, kTotalBuy, kTotalSell, kOccReq, kColumns
    };
    // Command ids of the page's menu.
    enum : UINT {
        kFlatten = 32921, kFlattenAll = 32922,
        kCover25 = 32995, kCover50 = 32996, kCover75 = 32997, kCover100 = 32998, kCoverCustom = 33242,
        kAdd25 = 33257, kAdd50 = 33258, kAdd75 = 33259, kAdd100 = 33260, kAddCustom = 33261,
        kOrderUpdate = 32908, kOrderUpdateToMarket = 33320, kOrderStatus = 32909, kCancelSelected = 33255,
        kCancelForStock = 33247, kCancelBuyForStock = 33248, kCancelSellForStock = 33249,
        kCancelShortForStock = 33250, kCancelAll = 33251, kCancelAllBuy = 33252, kCancelAllSell = 33253,
        kCancelAllShort = 33254, kSelectAll = 33290,
        kShowClosed = 33012, kShowMoc = 33375, kShowOpenOrders = 33440, kShowTree = 33443, kShow4Decimals = 33214,
    };

    explicit CTraderViewPositions(CTraderView* owner);

    // ---- records (network thread, or the page's own loads) ----
    // Records the sheet routes here (open orders only while they are shown; locate fills never come).
    void OnSheetOrder(const CMsgOrder& order) override { OnOrder(order, true); }
    void OnSheetExecution(const CMsgExecution& execution) override { OnExecution(execution, true); }
    void OnSheetPosition(const CMsgPosition& position) override { UpdatePosition(&position, true, false, true); }
    void OnSheetCancel(const CMsgCancel& cancel) override
    {
        if (ShowsOpenOrders())
            RemoveOrder(cancel.orderId);
    }
    void UpdatePosition(const CMsgPosition* record, bool sortTrigger, bool orderRow, bool parentKnown);
    void OnOrder(const CMsgOrder& order, bool sortTrigger);
    void OnExecution(const CMsgExecution& execution, bool sortTrigger);
    void RemoveOrder(int32_t orderId);

    // ---- loads and helpers (interface thread) ----
    void LoadAll(bool withClosed, bool withExecutions, bool withOpenOrders);
    void LoadOpenOrders();
    bool RemoveOrderRows();
    void RebuildMocMap();
    int32_t GetMocShares(const std::string& symbol);
    void SetupTree();
    float GetAveragePrice(const std::string& symbol, bool buySide);
    void FindColumns();
    // Sets up the header cells; returns the default layout text.
    std::string InitColumns();
    int ColumnOf(Column id) const { return m_col[id]; }

    // ---- view options ----
    void OnShowClosedPositions();
    void OnShowMoc();
    void OnShowOpenOrders();
    void OnShowTree();
    void ApplyClosedRowVisibility();
    void ApplyMocShares();
    void ApplyMocToRow(const std::string& symbol, int32_t shares);
    void ReformatAveragePrices();

    // ---- commands ----
    void OnFlatten();
    void OnFlattenAll();
    void CoverOrAdd(int amount, bool cover);
    void OnStopOrderFromPositions();
    void OnGridDblClick(int row);
    void OnOrderUpdate();
    void OpenOrderUpdate(const std::string& key);
    void OnOrderUpdateToMarket();
    void OnOrderStatus();
    void OnCancelSelectedOrder();
    void OnCancelAllForStock();
    void OnCancelAllOrders();
    void CancelSideForSymbols(int kind, bool selectedRows);
    void OnSelectAll();
    void MoveSelection(bool down);
    void OnArrowKey(bool down);

    int OnKey(BYTE key, UINT keyData, WORD modifiers) override;
    void RecolorBuyRows(COLORREF oldText, COLORREF oldBack, COLORREF newText, COLORREF newBack, bool positions) override;
    void RecolorSellRows(COLORREF oldText, COLORREF oldBack, COLORREF newText, COLORREF newBack, bool positions) override;
    void RecolorPosShortOrderRows(COLORREF oldText, COLORREF oldBack, COLORREF newText, COLORREF newBack,
                                  bool positions) override;
    void RecolorFlatRows(COLORREF oldText, COLORREF oldBack, COLORREF newText, COLORREF newBack) override;
    void RecolorLongRows(COLORREF oldText, COLORREF oldBack, COLORREF newText, COLORREF newBack) override;
    void RecolorShortRows(COLORREF oldText, COLORREF oldBack, COLORREF newText, COLORREF newBack) override;
    std::string GetRowSymbol(int row) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Reads of the grid for callers on other threads (under the page lock).
    std::string CellText(int row, Column id);
    int FindRow(const std::string& key);
    int RowCount();
    bool ShowsOpenOrders();

    // The clock the page stamps its changes with (seconds); tests replace it.
    std::function<int64_t()> m_clock;

protected:
    BOOL OnInitDialog() override;
    void OnShow4Decimals() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    // What a row change leaves for the session once the page lock is released.
    struct AFTER_ROWS {
        std::vector<std::string> refresh;   // Level 2 windows to redraw their position line
        bool checkPnlBase = false;          // the open-P&L baseline goes to 0 while nothing is open
    };
    struct MOC_READ {
        bool wanted = false;
        std::vector<CMsgOrder> orders;      // the session's open orders, read before the lock
    };
    MOC_READ ReadMocOrders();
    void Finish(const AFTER_ROWS& after);
    // One record's row change: the session's orders read first, the change under the page lock, then
    // what it left for after the lock.
    template <class Change>
    void ChangeRows(const Change& change)
    {
        const MOC_READ moc = ReadMocOrders();
        AFTER_ROWS after;
        {
            CSingleLock hold(m_Lock);
            // The grid's lock for the whole record: its cells' accessors then re-enter it.
            std::lock_guard<CCriticalSection> cells(m_Grid.GetLock());
            change(moc, after);
        }
        Finish(after);
    }
    void UpdatePositionLocked(const CMsgPosition& record, bool sortTrigger, bool orderRow, bool parentKnown,
                              const MOC_READ& moc, AFTER_ROWS& after);
    void OnOrderLocked(const CMsgOrder& order, bool sortTrigger, const MOC_READ& moc, AFTER_ROWS& after);
    void OnExecutionLocked(const CMsgExecution& execution, bool sortTrigger, const MOC_READ& moc, AFTER_ROWS& after);
    void RemoveOrderLocked(int32_t orderId);
    void DeleteGridRow(int row, bool withDeeper);
    bool Write(int row, Column id, const std::string& text, PositionColor color, bool& sortChanged);
    // The same for a row whose key (Symbol text) the caller holds; `stamped`: every cell of the row
    // already carries that key (a row the page made and wrote whole), so it is not compared again.
    bool Write(int row, const std::string& key, bool stamped, Column id, const std::string& text,
               PositionColor color, bool& sortChanged);
    std::pair<COLORREF, COLORREF> Colors(PositionColor color) const;
    std::string Text(int row, Column id) const
    {
        const CGridCellBase* cell = CellAt(row, m_col[id]);
        return cell ? cell->GetText() : std::string();
    }
    int Find(const std::string& key) const;

    // The keys of the rows whose Symbol cell is selected, from the top; empty keys left out.
    std::vector<std::string> SelectedKeys();
    bool HasSelection();
    // Whether a command on the selected rows has rows to act on; without a selection the trader is told
    // (prompt).
    bool SelectionOrMessage(const char* prompt);
    // The session's open order whose OrdID is the order row's number (with its own SmID and symbol).
    bool FindOrderOfRow(const std::string& key, CMsgOrder& out);
    std::vector<CMsgOrder> CollectSelectedOrders();
    int Message(const std::string& text, const std::string& caption = "Trader View Positions");
    class COrderEntry* OpenOrderEntry();
    void SetTreeMode(bool on);

    std::array<int, kColumns> m_col{};
    struct AVERAGES {
        float buy = 0;
        float sell = 0;
    };
    // A symbol's averages with its name, one cache line each, so that a record reads the averages
    // and checks whose they are in one line.
    struct alignas(64) AVERAGE_SLOT {
        AVERAGES averages;
        std::string symbol;
    };
    // By number, in the order the symbols came; a slot never goes, so a number stays good. A position
    // row's Symbol cell keeps its symbol's number (+1) as its data, and a record reaches the averages
    // from the row it found instead of hashing the symbol again; a number that is out of range or
    // names another symbol (a cell copied in) is looked up by the symbol instead.
    std::vector<AVERAGE_SLOT> m_averageSlots;
    std::unordered_map<std::string, std::size_t> m_averageNumbers;  // symbol -> number in m_averageSlots
    const AVERAGES* FindAverages(const std::string& symbol) const;
    AVERAGES& AveragesOf(int row, const std::string& symbol);
    // Bits by a hash of every key a row was made for: a clear bit means no row ever had the key, so a
    // lookup that mostly misses (an execution's order row) is skipped. Never cleared: a set bit only
    // costs the lookup.
    std::vector<uint64_t> m_madeKeys = std::vector<uint64_t>(1024);
    void NoteRowKey(std::string_view key);
    bool MayHaveRow(std::string_view key) const;
    bool HasRow(const std::string& key) const { return MayHaveRow(key) && Find(key) > 0; }
    std::map<std::string, int32_t, std::less<>> m_moc;
    bool m_bMocBuilt = false;
    std::vector<std::string> m_closedKeys;
    CTreeColumn m_tree;
    int64_t m_tLastInsert = 0;
    bool m_bInserting = false;
    bool m_bSorting = false;
};
