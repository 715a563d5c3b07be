/*
 * Picks the bid or ask for an order from the stock cache and writes it into the order. If the
 * cache has no price, the order's price is not set from the result and the log line names the
 * symbol.
 */
#include "marketdata/BestPrice.h"

#include <string>

#include "marketdata/CStockCache.h"
#include "marketdata/OrderBuilderSettings.h"
#include "protocol/OrderRecords.h"

BOOL GetBestPriceFromCache(CStockCache& cache, CMsgOrder& order, BOOL take, bool extendedHours,
                           const ORDER_BUILDER_SETTINGS& s, std::string& logLine)
{
    const std::string symbol(order.Symbol());
    const bool buySide = order.side == 1 || order.side == 4;
    // Sides 1 and 4 count as buys: a buy that takes uses the ask, one that joins the bid; sells
    // are the reverse.
    const bool bidSide = buySide ? !take : take;
    if (!extendedHours && !s.boxFollowMMPrice) {
        if (!cache.GetInsidePrice(symbol.c_str(), bidSide, &order.price)) {
            logLine = "Can't get market price for " + symbol;
            return FALSE;
        }
        return TRUE;
    }
    float bid = 0.0f;
    float ask = 0.0f;
    if (!cache.GetBestLevel2(symbol.c_str(), &bid, &ask, extendedHours, s.arcaDisplayType != 2,
                             s.batsDisplayType != 2, s.inetDisplayType != 2, s.edgaDisplayType != 2,
                             s.edgxDisplayType != 2)) {
        logLine = "Can't get best level2 price for " + symbol;
        return FALSE;
    }
    order.price = bidSide ? bid : ask;
    return TRUE;
}
