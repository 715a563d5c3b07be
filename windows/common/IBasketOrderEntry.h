#pragma once
// What other windows ask of a basket order entry window (window type 280) when they fill it with
// symbols ("Buy to Basket...", "Sell to Basket..."). The basket window implements it; the senders
// find it through the session's registry and call, in this order: SetSyncEntryPanel(false), for each
// symbol AddSymbol, ApplyOrderDefaults (and SetSymbolQuantity where they have a quantity),
// SetSyncEntryPanel(true), and when at least one symbol was added: RecalcPrices (only when the
// profile's real-time price difference is not 0), RefreshImbalances, ResortGrid, UpdateTotals(true),
// LoadRowIntoEntry(1), UpdateSubmitAllButton, UpdateButtonStates. Interface thread.

#include <string>

class IBasketOrderEntry {
public:
    virtual ~IBasketOrderEntry() = default;
    // While on (after set-up), each added symbol is also loaded into the entry panel and the list
    // refreshed; batch senders switch it off while adding.
    virtual void SetSyncEntryPanel(bool on) = 0;
    // Adds a row for the symbol unless the basket has it, filled from the market data; subscribes it.
    virtual void AddSymbol(const std::string& symbol, int reserved1, int reserved2) = 0;
    // Side ("BUY" or "SELL"), route by the symbol's market, time in force and default quantity.
    virtual void ApplyOrderDefaults(const std::string& symbol, const std::string& side, int reserved) = 0;
    virtual void SetSymbolQuantity(const std::string& symbol, const std::string& quantity) = 0;
    virtual void RecalcPrices(float step, bool allRows, bool force, bool fromCell) = 0;
    virtual void RefreshImbalances() = 0;
    virtual void ResortGrid() = 0;
    virtual void UpdateTotals(bool withCount) = 0;
    virtual void LoadRowIntoEntry(int row) = 0;
    virtual void UpdateSubmitAllButton() = 0;
    virtual void UpdateButtonStates() = 0;
    // The trader view's pages price their rows this way instead of RecalcPrices: the profile's price
    // difference written into every row, then added on top of each row's prices.
    virtual void SetAdjustmentForAllRows(float /*value*/) {}
    virtual void ReapplyPriceAdjustments() {}
};
