#pragma once
// One symbol row's record in the personal stock sorter: the values the cell updaters were last given,
// so that a refresh of all rows (after a scroll) writes every cell again. Label rows have none.
// Lives under the window's lock.

#include <cstdint>
#include <string>

class CStockSorterListItem {
public:
    CStockSorterListItem() = default;
    CStockSorterListItem(std::string symbol, int row) : symbol(std::move(symbol)), row(row) {}

    // Adds a print's size in 64 bits and holds the volume within 0 and the 32-bit unsigned limit (the
    // range of the day volume the symbol snapshot carries) instead of letting it wrap.
    void AddVolume(int64_t shares);

    std::string symbol;
    int row = 0;               // the grid row it shows in (renumbered after moves)
    float bid = 0;
    float ask = 0;
    float last = 0;
    float previousLast = 0;
    float close = 0;
    float open = 0;
    float high = 0;
    float low = 0;
    float net = 0;
    float gap = 0;
    float vwap = 0;
    float printPrice = 0;      // the last print's own price (0 before any)
    float percentChange = 0;
    int32_t bidSize = 0;
    int32_t askSize = 0;
    int32_t lastSize = 0;
    int32_t tick = 0;
    int64_t volume = 0;
    // The position figures last shown, which the totals row sums.
    double openPnl = 0;
    double closePnl = 0;
    int32_t openQuantity = 0;
    double amount = 0;
    bool hasPosition = false;
};
