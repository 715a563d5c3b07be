/*
 * Builds the market data and position records that the stock sorter tests feed to a window. Each
 * function fills a fresh record with the given symbol and values and returns it by value, so no
 * state is shared and a caller may change a field, such as the size, before handing it over.
 */
#pragma once
// Records a personal stock sorter is fed, as the server sends them.

#include <string>

#include "protocol/DataRecords.h"
#include "protocol/OrderRecords.h"
#include "protocol/ScannerRecords.h"
#include "protocol/SymbolText.h"

namespace stocksortertest {

// The default sizes are in shares: 1500 and 300 show as "15 x 3".
inline CMsgLevel1 Quote(const std::string& symbol, float bid, float ask, int32_t bidSize = 1500,
                        int32_t askSize = 300)
{
    CMsgLevel1 q;
    q.SetSymbol(symbol);
    q.bidPrice = bid;
    q.askPrice = ask;
    q.bidSize = bidSize;
    q.askSize = askSize;
    return q;
}
inline CMsgTrade Print(const std::string& symbol, float price, int32_t shares, int32_t market = 2,
                       const char* exchange = "NYS")
{
    CMsgTrade t;
    t.SetSymbol(symbol);
    t.market = market;
    t.price = price;
    t.shares = shares;
    SetField(t.marketCenter, std::string_view(exchange));
    return t;
}
// Open and close travel in price1 and price2.
inline CMsgInfo Info(const std::string& symbol, float open, float close, float high, float low)
{
    CMsgInfo i;
    i.SetSymbol(symbol);
    i.price1 = open;
    i.price2 = close;
    i.high = high;
    i.low = low;
    return i;
}
// openPnl goes to profit and closedPnl to profitChange; a short position has negative shares.
inline CMsgPosition Position(const std::string& symbol, int32_t shares, double openPnl, double closedPnl,
                             double amount)
{
    CMsgPosition p;
    p.SetSymbol(symbol);
    p.shares = shares;
    p.profit = openPnl;
    p.profitChange = closedPnl;
    p.amount = amount;
    return p;
}

}  // namespace stocksortertest
