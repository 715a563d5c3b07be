#pragma once

// What the chart data cache needs of the session, so the cache can live (and be tested) without it.
// Every call may come with the cache's lock held, except NotifyChartWindows: implementations must not
// take a lock that a network thread holds while it feeds the cache (the session's object lock).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "protocol/MessagePtr.h"

class CStockCache;
struct CMsgChartReply;

class IChartCacheHost {
public:
    virtual ~IChartCacheHost() = default;

    // Sends a chart request on the chart connection (kind 9); takes ownership.
    virtual void SendChartMessage(MessagePtr message) = 0;
    // Asks for the symbol's Level 1 data on the cache's behalf (no window is registered for it).
    virtual void SubscribeLevel1(const std::string& symbol) = 0;
    virtual void WriteLog(const std::string& text) = 0;
    // Null while there is none.
    virtual std::shared_ptr<CStockCache> GetStockCache() = 0;
    // True when the exchange code is in the profile's list of codes hidden from time and sales.
    virtual bool IsTosExcluded(std::string_view exchange) = 0;
    virtual bool IsPreMarket() = 0;
    virtual bool IsAfterClose() = 0;
    virtual int32_t GetTraderId() = 0;
    // Server time when known, else the local clock (seconds since 1970).
    virtual int64_t Now() = 0;
    // A chart reply was handled: every chart window gets a copy of its head. Called without the
    // cache's lock; must not wait for the interface thread.
    virtual void NotifyChartWindows(const CMsgChartReply& head) = 0;
};
