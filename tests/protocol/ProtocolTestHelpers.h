/*
 * Builds quotes, orders, trades and level 1 records for the symbol MSFT and feeds them into a
 * CMsgSymbolData. An order is a quote with a reference number added. Tests build a message, then
 * hand it to Apply, which runs the record's Update.
 */
#pragma once
// Small builders shared by the protocol tests.

#include "protocol/CMsgSymbolData.h"
#include "protocol/DataRecords.h"

inline CMsgLevel2 MakeQuote(int32_t feed, const char* mmid, float bid, int32_t bidSize, float ask, int32_t askSize) {
    CMsgLevel2 e;
    e.SetSymbol("MSFT");
    e.market = feed;
    e.SetMMID(mmid);
    e.bidPrice = bid;
    e.bidSize = bidSize;
    e.askPrice = ask;
    e.askSize = askSize;
    return e;
}

inline CMsgLevel2 MakeOrder(int32_t feed, uint32_t reference, float bid, int32_t bidSize, float ask, int32_t askSize,
                            const char* mmid = "") {
    CMsgLevel2 e = MakeQuote(feed, mmid, bid, bidSize, ask, askSize);
    e.reference = reference;
    return e;
}

inline CMsgTrade MakeTrade(int32_t feed, float price, int32_t shares, const char* centre = "") {
    CMsgTrade t;
    t.SetSymbol("MSFT");
    t.market = feed;
    t.price = price;
    t.shares = shares;
    SetField(t.marketCenter, centre);
    return t;
}

inline CMsgLevel1 MakeLevel1(float bid, int32_t bidSize, float ask, int32_t askSize) {
    CMsgLevel1 q;
    q.SetSymbol("MSFT");
    q.bidPrice = bid;
    q.bidSize = bidSize;
    q.askPrice = ask;
    q.askSize = askSize;
    return q;
}

// Returns what Update stores through its deleted pointer, or -1 if it stores nothing. The message
// is taken by value, so Update works on a copy.
template <typename M>
inline int Apply(CMsgSymbolData& record, M message) {
    int deleted = -1;
    record.Update(&message, nullptr, nullptr, &deleted, 1);
    return deleted;
}
