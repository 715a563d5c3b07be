#pragma once
// The trader view's Locates page: one row per symbol with the located shares and their average
// price, new symbols at the bottom. The totals are kept as numbers; the cells only show them.
//
// Threads: locate fills arrive on the network thread; each one's work runs under the page lock.

#include <array>

#include "windows/blotters/CTraderViewBase.h"
#include "windows/blotters/model/CLocateTotals.h"

class CTraderViewLocates : public CTraderViewBase {
public:
    enum Column { kSymbol, kSize, kPrice, kColumns };

    explicit CTraderViewLocates(CTraderView* owner);

    std::string InitColumns();
    void FindColumns();
    int ColumnOf(Column key) const { return m_columns[key]; }
    // The session's locate records (copied under its lock).
    void LoadLocates();
    // Ignores anything but a locate fill (market 44).
    void AddLocate(const CMsgExecution& execution, int unused = 0);
    void UpdateLocate(const std::string& symbol, int32_t shares, double price);
    void MoveSelection(bool down);
    // Every data row and total goes; the header stays.
    void ClearPage() override;

    int OnKey(BYTE key, UINT keyData, WORD modifiers) override;
    void OnSheetExecution(const CMsgExecution& execution) override { AddLocate(execution); }

    const CLocateTotals& Totals() const { return m_totals; }

protected:
    BOOL OnInitDialog() override;
    void OnShow4Decimals() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int FindRowBySymbol(const std::string& symbol) const;
    void SetCellById(int row, Column key, const std::string& symbol, const std::string& text);
    std::string PriceText(double price) const;

    std::array<int, kColumns> m_columns{};
    CLocateTotals m_totals;
};
