#pragma once
// One row of the basket order entry grid: the quote values the row's prices are computed from and the
// adjustment applied to it. The window keeps one per symbol row under its lock.

#include <cstdint>
#include <string>

class COrderBasketListItem {
public:
    std::string symbol;
    float bid = 0;
    float ask = 0;
    float last = 0;     // last sale; the close while the symbol has no trade
    float close = 0;
    float open = 0;
    float averagePrice = 0;  // the trader's position price, 0 without a position
    int tick = 0;            // 0 none, 1 up, 2 down
    float adjustment = 0;    // price adjustment of the row
    int64_t volume = 0;
};
