#pragma once
// One row of the Price Alerts window: the alert (symbol, levels, watched price, comment), the two
// trigger latches and the order attached to it. The window owns one per row.

#include <cstdint>
#include <string>

#include "protocol/OrderRecords.h"

// Watched prices.
enum : int32_t { kAlertLast = 0, kAlertBid = 1, kAlertAsk = 2 };

struct PRICE_ALERT_ITEM {
    std::string strSymbol;
    float fBelowPrice = 0;         // fires at or below; 0: no below level
    float fAbovePrice = 0;         // fires at or above; 0: no above level
    int32_t nTriggerPrice = 0;     // kAlertLast, kAlertBid, kAlertAsk
    bool bBelowTriggered = false;  // latched until the price moves back strictly above the level
    bool bAboveTriggered = false;  // latched until the price moves back strictly below the level
    bool bOrderAttached = false;   // the order is armed; cleared when it is sent or removed
    CMsgOrder order;               // blank when none is attached
    std::string strComment;
    bool bCoverOrder = false;      // the order came with the alert (stop-limit box, rebuilt cover order)
    bool bOrderSent = false;
    int32_t nCoverShares = 0;      // the size of the order that came with the alert
    uint64_t nRowKey = 0;          // the row's key in the grid (a symbol may have several rows)
};
