#pragma once
// The hotkey order builder of a Level 2 window: turns a trader-key order string, or a hotkey command
// when there is no string, into a complete priced order (side, type, destination, time in force, flags
// and price) from the current book, and says whether it is a box order the window opens instead of
// sending. Runs on the interface thread; every cache read takes the cache's lock for that call only.

#include <string>

#include "platform/core/WinTypes.h"

class CStockCache;
class ILevel2Window;
class IOrderSession;
struct CMsgOrder;
struct ORDER_BUILDER_SETTINGS;

class COrderMap {
public:
    COrderMap(IOrderSession* session, ILevel2Window* window);
    ~COrderMap() = default;

    // On entry resetFlag, boxFlag and spareFlag become 0 and isOrderFlag 1; keepSizeFlag is only ever
    // set to 1. FALSE: the build failed, errorText holds the reason where a step gave one.
    BOOL BuildOrder(CMsgOrder* order, int command, int* resetFlag, int* boxFlag, int* isOrderFlag, int* spareFlag,
                    int* keepSizeFlag, const std::string& orderString);
    // Per-destination wave size and time in force (multi-venue orders call it once per venue).
    BOOL ApplyDestinationDefaults(CMsgOrder* order);

    // Pricing steps; FALSE ends the build.
    BOOL PriceSumoOrder(CMsgOrder& order, int side, int type, BOOL byType, BOOL take);
    BOOL PriceVenueOrder(CMsgOrder& order, int side, int kind, BOOL byType, BOOL take);
    BOOL PriceBoxOrder(CMsgOrder& order, int side, int destination, BOOL c);
    BOOL PriceRoutedOrder(CMsgOrder& order, int side, int type, int destination, BOOL priceIt, BOOL take,
                          int timeInForce);
    BOOL PriceByOrderType(CMsgOrder& order, BOOL take);
    BOOL GetHuntPrice(CMsgOrder& order, BOOL take);
    BOOL GetMarketPrice(CMsgOrder& order, BOOL take);

    std::string errorText;

private:
    BOOL BuildFromOrderString(CMsgOrder& order, int* boxFlag, const std::string& orderString);
    BOOL BuildFromCommand(CMsgOrder& order, int command, int* boxFlag, int* isOrderFlag, int* keepSizeFlag);
    BOOL PriceNearSide(CMsgOrder& order, int side, bool followMarketMakers);
    void SetError(const char* format, const std::string& symbol);

    const ORDER_BUILDER_SETTINGS& Settings() const;
    CStockCache* Cache() const;

    IOrderSession* m_session;
    ILevel2Window* m_window;
};
