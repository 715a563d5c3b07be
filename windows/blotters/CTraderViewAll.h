#pragma once
// The trader view's All page: one row per order, rebuilt from everything the session knows about it
// (the order, its executions, its cancel) on every message, coloured by the order's state, with its
// P&L and the symbol's position; and the order, cancel and size commands on the selected rows.

#include <array>
#include <functional>
#include <unordered_map>

#include "windows/blotters/CTraderViewBase.h"
#include "windows/blotters/model/TraderAllRows.h"

class CTraderViewAll : public CTraderViewBase {
public:
    explicit CTraderViewAll(CTraderView* owner);

    // Network thread (redraw 1) or the page's own fill at open (redraw 0).
    // Records the sheet routes here.
    void OnSheetOrder(const CMsgOrder& order) override { OnOrder(&order, 1); }
    void OnSheetExecution(const CMsgExecution& execution) override { OnExecution(&execution, 1); }
    void OnSheetCancel(const CMsgCancel& cancel) override { OnCancel(&cancel, 1); }
    void OnSheetReject(const CMsgReject& reject) override { OnReject(&reject); }
    void OnOrder(const CMsgOrder* order, int redraw);
    void OnExecution(const CMsgExecution* execution, int redraw);
    void OnCancel(const CMsgCancel* cancel, int redraw);
    void OnReject(const CMsgReject* reject);
    void LoadExisting();
    void MapColumns();
    void MoveSelection(bool down);
    // The grid column that carries a column key.
    int ColumnOf(ALL_COLUMN_KEY key) const { return m_columns[key]; }
    void ClearPage() override
    {
        ForgetBuiltRows();
        ClearRows();
    }
    // Sets up the header cells and their keys; returns the default layout text.
    std::string InitColumns();

    // ---- commands (interface thread) ----
    std::vector<CMsgOrder> GetSelectedOrders(bool wholeRange, bool onePerSymbol);
    void OnOrderUpdate();
    void OnOrderUpdateToMarket();
    void OnOrderStatus();
    void OnCancelSelectedOrder();
    void OnCancelAllOrdersForStock();
    void OnCancelAllOrders();
    void CancelSideOrders(int group, bool forStock);
    void StepOrderSize(bool up);

    int OnKey(BYTE key, UINT keyData, WORD modifiers) override;
    void RecolorBuyRows(COLORREF oldText, COLORREF oldBack, COLORREF newText, COLORREF newBack, bool positions) override;
    void RecolorSellRows(COLORREF oldText, COLORREF oldBack, COLORREF newText, COLORREF newBack, bool positions) override;
    void RecolorPosShortOrderRows(COLORREF oldText, COLORREF oldBack, COLORREF newText, COLORREF newBack,
                                  bool positions) override;
    void RecolorFlatRows(COLORREF oldText, COLORREF oldBack, COLORREF newText, COLORREF newBack) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnShow4Decimals() override;

    // The clock the page stamps its changes with (seconds); tests replace it.
    std::function<int64_t()> m_clock;

protected:
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ApplyOrder(const CMsgOrder& order, int redraw, const std::vector<ORDER_SUMMARY_EVENT>& events);
    void ApplyExecution(const CMsgExecution& execution, int redraw, const std::vector<ORDER_SUMMARY_EVENT>& events);
    // The data row of a smart id, -1 when none.
    int FindOrderRow(int smartId) const;
    // `interactive`: the keys' move, which also scrolls and links the symbol (interface thread only).
    void MoveRows(bool down, bool interactive);
    // Rebuilds the row of an order from its history and returns where it is now; the page lock held.
    // A row rebuilt before gets only the cells its history changed since (AllRowRewrites).
    // `skipUnchanged`: an existing row whose history reads as it did at its last rebuild keeps its cells
    // (the order's own update, which follows each fill with the same history).
    int UpdateOrderRow(int smartId, int32_t flags, int redraw, const std::vector<ORDER_SUMMARY_EVENT>& events,
                       bool skipUnchanged = false);
    // Forgets what the rows were last built from: after anything but a rebuild rewrote cells.
    void ForgetBuiltRows();
    void SendReplace(std::unique_ptr<CMsgCancelReplace> replace, const std::string& label);
    void RecolorSymbolAndSide(COLORREF oldText, COLORREF oldBack, COLORREF newText, COLORREF newBack);
    std::array<int, kAllColumnKeys> m_columns{};
    // What each order's row was last rebuilt from, by smart id (the page lock held): the history and
    // the walk's switches, so that the same history is not walked again, and the row it gave.
    struct BUILT_ROW {
        std::vector<ORDER_SUMMARY_EVENT> events;
        bool directPlus = false;
        bool fourDecimals = false;
        ALL_ROW row;
    };
    std::unordered_map<int, BUILT_ROW> m_built;
};
