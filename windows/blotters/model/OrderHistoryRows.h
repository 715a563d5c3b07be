#pragma once
// The order history window's rows (one per acknowledged order, largest SmID on top, with its first
// size, executed shares and average price), their texts and colours, and the window's layout.

#include <array>
#include <string>

#include "platform/core/WinTypes.h"
#include "protocol/OrderRecords.h"

struct ORDER_HISTORY_ITEM {
    CMsgExecution record;        // the order's header part; then the latest execution with Left kept
    double executedValue = 0;
    int32_t executedShares = 0;
};

// A new row's item from an acknowledged order (OrdID != 0); its time is the order's own (now when the
// order carries none).
ORDER_HISTORY_ITEM MakeOrderHistoryItem(const CMsgOrder& order, int32_t now);
// Takes an execution of the row's order: the record replaced, Left kept, shares and value added.
void AddOrderHistoryExecution(ORDER_HISTORY_ITEM& item, const CMsgExecution& execution);

constexpr int kOrderHistoryColumns = 6;
extern const char* const kOrderHistoryHeaders[kOrderHistoryColumns];
// Time, Symbol, Side, Orig. Size, Executed, Avg. Price.
std::array<std::string, kOrderHistoryColumns> OrderHistoryCells(const ORDER_HISTORY_ITEM& item);
std::array<int, kOrderHistoryColumns> OrderHistoryColumnWidths(int listWidth);

struct ORDER_HISTORY_SIDE_FILL {
    bool hasText;
    COLORREF fill, outline;
};
ORDER_HISTORY_SIDE_FILL OrderHistorySideFill(int32_t side);

struct ORDER_HISTORY_LAYOUT {
    int headerTop, headerHeight, listTop;
    RECT list;
    int listFontHeight, rowHeight, headerFontHeight;
};
ORDER_HISTORY_LAYOUT LayoutOrderHistory(int cx, int cy, bool captionShown);
