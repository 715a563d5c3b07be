#pragma once
// Message builders and a small cache with known books, shared by the cache and builder tests.
//
// IBM (listed, 3 letters): Level 1 10.00 x 500 / 10.05 x 300.
//   NASDAQ feed (1) market makers: NYS 9.98 x 1000 / 10.07 x 1000, ARCX 9.99 x 100 / 10.06 x 100.
//   INET order book: order 1 bids 10.00 x 200.  ARCA order book: order 2 offers 10.05 x 100.
//   So the best bid is 10.00 (INET at the top), the best ask 10.05 (ARCA alone at the top).
// MSFT (Nasdaq): Level 1 20.00 / 20.10; INET orders 20.00 x 100 bid and 20.10 x 100 ask; no exchange quote.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "marketdata/CStockCache.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/DataRecords.h"

namespace fixture {

inline void SetRawSymbol(CMessage& m, const char* symbol)
{
    std::memset(m.symbol, 0, sizeof m.symbol);
    std::memcpy(m.symbol, symbol, std::min(std::strlen(symbol), sizeof m.symbol - 1));
}

inline std::unique_ptr<CMsgSymbolData> Snapshot(const char* symbol)
{
    auto s = std::make_unique<CMsgSymbolData>();
    SetRawSymbol(*s, symbol);
    s->type = M_SYMBOL_DATA;
    return s;
}

inline CMsgLevel1 Level1(const char* symbol, float bid, int bidSize, float ask, int askSize)
{
    CMsgLevel1 m;
    SetRawSymbol(m, symbol);
    m.bidPrice = bid;
    m.bidSize = bidSize;
    m.askPrice = ask;
    m.askSize = askSize;
    return m;
}

inline CMsgLevel2 Level2(const char* symbol, int feed, const char* mmid, uint32_t reference, float bid, int bidSize,
                         float ask, int askSize)
{
    CMsgLevel2 m;
    SetRawSymbol(m, symbol);
    m.market = feed;
    m.SetMMID(mmid);
    m.reference = reference;
    m.bidPrice = bid;
    m.bidSize = bidSize;
    m.askPrice = ask;
    m.askSize = askSize;
    return m;
}

inline CMsgTrade Trade(const char* symbol, int feed, float price, int size)
{
    CMsgTrade m;
    SetRawSymbol(m, symbol);
    m.market = feed;
    m.price = price;
    m.shares = size;
    return m;
}

template <typename M>
BOOL Apply(CStockCache& cache, M message, BOOL queueIfMissing = FALSE)
{
    return cache.UpdateFromMessage(&message, queueIfMissing);
}

inline void AddSymbol(CStockCache& cache, const char* symbol)
{
    auto snapshot = Snapshot(symbol);
    cache.UpdateFromMessage(snapshot.get(), FALSE);
}

inline void FillKnownBooks(CStockCache& cache)
{
    AddSymbol(cache, "IBM");
    Apply(cache, Level1("IBM", 10.00f, 500, 10.05f, 300));
    Apply(cache, Level2("IBM", 1, "NYS", 0, 9.98f, 1000, 10.07f, 1000));
    Apply(cache, Level2("IBM", 1, "ARCX", 0, 9.99f, 100, 10.06f, 100));
    Apply(cache, Level2("IBM", 31, "INET", 1, 10.00f, 200, 0.0f, 0));
    Apply(cache, Level2("IBM", 8, "ARCA", 2, 0.0f, 0, 10.05f, 100));

    AddSymbol(cache, "MSFT");
    Apply(cache, Level1("MSFT", 20.00f, 100, 20.10f, 100));
    Apply(cache, Level2("MSFT", 31, "INET", 11, 20.00f, 100, 0.0f, 0));
    Apply(cache, Level2("MSFT", 31, "INET", 12, 0.0f, 0, 20.10f, 100));
}

}  // namespace fixture
