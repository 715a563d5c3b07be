#pragma once
// The row records of the Level 2 lists. A book row owns its entry and, for one of the trader's own
// orders, a copy of the order; an aggregated row sums the quotes of one price bucket.

#include "protocol/DataRecords.h"
#include "protocol/OrderRecords.h"

#include <cstdint>
#include <memory>

struct LEVEL2_ROW {
    std::unique_ptr<CMsgLevel2> entry;
    int lineKind = 0;     // 0 none, 1 line along the top edge, 2 along the bottom edge
    int recountMark = 0;  // 0, 1 or 2: its removal makes the owner ask for a recount
    int bucket = 0;
    std::unique_ptr<CMsgOrder> ownOrder;
    // Identity that outlives the record: an address can be reused by the next row, a serial is not.
    uint64_t serial = 0;

    bool IsOwnOrder() const { return ownOrder && ownOrder->serverId != 0; }
    float SidePrice(bool bid) const { return entry ? (bid ? entry->bidPrice : entry->askPrice) : 0.0f; }
    int32_t SideSize(bool bid) const { return entry ? (bid ? entry->bidSize : entry->askSize) : 0; }
};

struct LEVEL2_AGG_ROW {
    int count = 0;
    int total = 0;
    float price = 0;
    int bucket = 0;
};
