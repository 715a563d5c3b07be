#pragma once
// The Price Alerts window (type 1030) as the session calls it: the stop-limit box's alert with its
// order, the removal of every armed order at the market close, and the re-arming and subscribing after
// a new login. Interface thread; found through the session's registry with dynamic_cast.

#include <string>

struct CMsgOrder;

class IPriceAlertsWindow {
public:
    virtual ~IPriceAlertsWindow() = default;
    virtual void AddPriceAlert(const std::string& symbol, float below, float above, int triggerPrice,
                               const std::string& comment, const CMsgOrder& order) = 0;
    virtual void RemoveAllAttachedOrders() = 0;
    virtual void ResubscribeSymbols() = 0;
};
