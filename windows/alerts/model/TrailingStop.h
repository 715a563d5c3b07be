#pragma once
// One row of the Trailing Stops window: the trail, the prices it follows and is triggered by, what it
// knows of the position, and the order armed on it. The window owns one per symbol.

#include <cstdint>

#include "protocol/OrderRecords.h"

// Price sources of a row (followed and trigger): 0 Last, 1 Bid, 2 Ask.
enum : int32_t { kTrailLast = 0, kTrailBid = 1, kTrailAsk = 2 };

struct TRAILING_STOP {
    float fMaxPrice = 0;           // best followed price in the position's favour; 0: none yet
    float fPriceDiff = 0;          // the trail, in price units (compared by its absolute value)
    float fBasePrice = 0;          // the position's average price; 0: fetched at the next check
    bool bAutoReset = false;       // back at or beyond the base price, the max returns to the base price
    int32_t nTriggerPrice = kTrailLast;
    int32_t nFollowPrice = kTrailLast;
    bool bOrderAttached = false;   // armed; cleared when the order goes out or is removed
    bool bUseTriggerPrice = false; // the order's price follows the trigger price plus the offset
    float fTriggerOffset = 0;
    bool bLong = true;             // taken from the position's sign when the base price is fetched
    CMsgOrder order;               // blank when none is attached
    uint64_t nAdded = 0;           // when the row was added, counted by the window: its list file keeps that order
};
