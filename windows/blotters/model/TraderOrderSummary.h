#pragma once
// The trader view's order summary: the history of one order (the order, its executions, its cancels)
// as events, and each event as coloured pieces of one line.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"
#include "protocol/OrderRecords.h"

struct ORDER_SUMMARY_EVENT {
    int kind = 0;  // 0 order, 1 execution, 2 cancel
    int64_t time = 0;
    std::string symbol;
    int side = 0;
    int size = 0;
    float price = 0;
    float stopPrice = 0;
    int destination = 0;
    int timeInForce = 99999;

    bool operator==(const ORDER_SUMMARY_EVENT&) const = default;
};

// The order's events from copies of the session's maps: the order event always comes first (filled
// from the executions and cancels when the order itself is unknown), then the executions, then the
// cancels, each kind oldest first.
std::vector<ORDER_SUMMARY_EVENT> BuildOrderEvents(int32_t smartId, const std::vector<CMsgOrder>& orders,
                                                  const std::vector<CMsgExecution>& executions,
                                                  const std::vector<CMsgCancel>& cancels);

struct SUMMARY_PIECE {
    std::string text;
    COLORREF color = 0;
};
struct SUMMARY_SIDE_COLORS {
    COLORREF buy = 0;
    COLORREF sell = 0;
    COLORREF shortSell = 0;
};
// One event's line (all bold): the local time, the side word in its colour, then size, symbol, price
// and destination in black, ending in "\r\n".
std::vector<SUMMARY_PIECE> SummaryLine(const ORDER_SUMMARY_EVENT& event, const SUMMARY_SIDE_COLORS& colors);
