#pragma once
// The trader view's Executions page: one row per fill, newest on top, with the fill's realised P&L,
// the page's running total and the position after the fill from the page's own average-cost book.
//
// Threads: fills arrive on the network thread; each one's row and book work runs under the page lock.

#include <array>
#include <functional>

#include "windows/blotters/CTraderViewBase.h"

class CTraderViewExecutions : public CTraderViewBase {
public:
    enum Column {
        kTime, kSymbol, kSide, kSize, kPrice, kContra, kOrderTime, kOrderId, kTradePnL, kTotalPnL, kPosSize, kColumns
    };

    explicit CTraderViewExecutions(CTraderView* owner);

    std::string InitColumns();
    void FindColumns();
    int ColumnOf(Column key) const { return m_columns[key]; }
    // The session's executions, oldest first.
    void LoadExecutions();
    void AddExecution(const CMsgExecution& execution, bool resort);
    void MoveSelection(bool down);
    // Rows, book and running total: the session replays its fills after it erased its data.
    void ClearPage() override;

    int OnKey(BYTE key, UINT keyData, WORD modifiers) override;
    void RecolorBuyRows(COLORREF oldText, COLORREF oldBack, COLORREF newText, COLORREF newBack, bool positions) override;
    void RecolorSellRows(COLORREF oldText, COLORREF oldBack, COLORREF newText, COLORREF newBack, bool positions) override;
    void RecolorPosShortOrderRows(COLORREF oldText, COLORREF oldBack, COLORREF newText, COLORREF newBack,
                                  bool positions) override;
    void RecolorFlatRows(COLORREF oldText, COLORREF oldBack, COLORREF newText, COLORREF newBack) override;
    void RecolorShortRows(COLORREF oldText, COLORREF oldBack, COLORREF newText, COLORREF newBack) override;

    void OnSheetExecution(const CMsgExecution& execution) override { AddExecution(execution, true); }

    std::function<int64_t()> m_clock;

protected:
    BOOL OnInitDialog() override;
    void OnShow4Decimals() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void RecolorSymbolAndSide(COLORREF oldText, COLORREF oldBack, COLORREF newText, COLORREF newBack, bool filter,
                              char side);
    std::array<int, kColumns> m_columns{};
    int64_t m_tLastUpdate = 0;
};
