#pragma once
// The session's market price of an order: the far side when taking, the near side when joining, from
// the inside price in regular hours, or from the best Level 2 in extended hours or when the box
// follows the market makers' prices. Shared by the session (its best-price rule) and the tests.

#include <string>

#include "platform/core/WinTypes.h"

class CStockCache;
struct CMsgOrder;
struct ORDER_BUILDER_SETTINGS;

// Writes the order's price. On failure returns FALSE and sets logLine to the line the session logs
// ("Can't get market price for %s" or "Can't get best level2 price for %s").
BOOL GetBestPriceFromCache(CStockCache& cache, CMsgOrder& order, BOOL take, bool extendedHours,
                           const ORDER_BUILDER_SETTINGS& settings, std::string& logLine);
