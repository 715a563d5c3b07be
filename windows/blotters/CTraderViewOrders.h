#pragma once
// The trader view's Orders page: one row per open order, newest on top, keyed by the order's SmID.
// Rows go when the order is done or rejected; a cancel on its way paints them light yellow. The
// page's commands change, cancel and ask the status of the selected orders.
//
// Threads: records arrive on the network thread (cancels built here on the interface thread); each
// one's row work runs under the page lock, which the interface thread's sorts, clicks, keys and
// command reads take too. Widget work a record asks for (scrolling to the selection, refilling the
// summary pane) is left to the page timer on the interface thread.

#include <array>
#include <functional>
#include <vector>

#include "windows/blotters/CTraderViewBase.h"

class CTraderViewOrders : public CTraderViewBase {
public:
    enum Column {
        kTime, kSymbol, kSide, kSize, kExecuted, kPrice, kContra, kTif, kOrderId, kOrderRef, kStopPrice,
        kSizeRemaining, kColumns
    };
    static constexpr COLORREF kCancelPendingBack = 0xAFFFFF;

    explicit CTraderViewOrders(CTraderView* owner);

    // Header cells with their ids; returns the default layout text.
    std::string InitColumns();
    void FindColumns();
    int ColumnOf(Column key) const { return m_columns[key]; }
    void LoadOrders();

    void UpdateOrder(const CMsgOrder& order, bool resort);
    void OnExecution(const CMsgExecution& execution);
    void MarkCancelPending(const CMsgCancel& cancel);
    void OnReject(const CMsgReject& reject);
    void MoveSelection(bool down, bool automatic);
    // Copies of the session's open orders of the selected rows (the first only unless `all`).
    std::vector<CMsgOrder> GetSelectedOrders(bool all, bool onePerSymbol);
    // The first selected row, -1 when none.
    int SelectedRow() const;

    // ---- commands ----
    void OnOrderUpdate();
    void OnOrderUpdateToMarket();
    void OnOrderStatus();
    void ChangeSizeToNext100(bool up);
    void OnCancelSelectedOrder();
    void OnCancelAllForStock();
    void OnCancelAllOrders();
    void CancelSideForSymbols(int kind, bool selectedOnly);

    int OnKey(BYTE key, UINT keyData, WORD modifiers) override;
    void RecolorBuyRows(COLORREF oldText, COLORREF oldBack, COLORREF newText, COLORREF newBack, bool positions) override;
    void RecolorSellRows(COLORREF oldText, COLORREF oldBack, COLORREF newText, COLORREF newBack, bool positions) override;
    void RecolorPosShortOrderRows(COLORREF oldText, COLORREF oldBack, COLORREF newText, COLORREF newBack,
                                  bool positions) override;

    void OnSheetOrder(const CMsgOrder& order) override { UpdateOrder(order, true); }
    void OnSheetExecution(const CMsgExecution& execution) override { OnExecution(execution); }
    void OnSheetCancel(const CMsgCancel& cancel) override { MarkCancelPending(cancel); }
    void OnSheetReject(const CMsgReject& reject) override { OnReject(reject); }

    // What a record left for the interface thread: runs it (the page timer calls it).
    void ApplyDeferred();
    // Right button on a row (-1: outside the rows).
    void OnRightClick(int row);

    // The clock the page stamps its changes with (seconds); tests replace it.
    std::function<int64_t()> m_clock;

protected:
    BOOL OnInitDialog() override;
    void OnShow4Decimals() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnTimer(UINT_PTR id) override;

private:
    // With the page lock held.
    void RemoveRowLocked(int row);
    void SelectRowLocked(int row);
    void MoveSelectionLocked(bool down, bool automatic);
    void PaintRowLocked(int row);
    void SideColors(int32_t side, COLORREF& text, COLORREF& back) const;
    void SendCancel(std::unique_ptr<CMsgCancel> cancel, const std::string& line);

    std::array<int, kColumns> m_columns{};
    int64_t m_tLastUpdate = 0;
    // Left for the interface thread (under the page lock).
    int m_nScrollRow = -1;
    int m_nSummaryWanted = -1;  // SmID to show, 0 to empty the pane
    bool m_bHideSummaryWanted = false;
};
