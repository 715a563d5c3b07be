#pragma once
// What the hotkey order builder needs of the session: its market-data cache, the builder's settings,
// the extended-hours state, the message log and the session's best-price rule.

#include <string>

#include "platform/core/WinTypes.h"

class CStockCache;
struct CMsgOrder;
struct ORDER_BUILDER_SETTINGS;

class IOrderSession {
public:
    virtual ~IOrderSession() = default;

    // Null while the session has no cache (not connected).
    virtual CStockCache* GetStockCache() = 0;
    virtual const ORDER_BUILDER_SETTINGS& GetOrderBuilderSettings() = 0;
    // True before 09:30 and after 16:00 (the pre-market or post-market state).
    virtual bool IsExtendedHours() = 0;
    virtual void WriteLog(const std::string& text) = 0;
    // The session's market price of an order (see GetBestPriceFromCache); writes its failures to the log.
    virtual BOOL GetBestPrice(CMsgOrder& order, BOOL take) = 0;
};
