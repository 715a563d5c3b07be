#include "windows/blotters/model/TraderSheetRouting.h"

#include "protocol/MessageTypes.h"

std::vector<int> TraderSheetTabs(bool linked)
{
    if (linked)
        return {kSlotPositions};
    return {kSlotOrders, kSlotExecutions, kSlotCancels, kSlotPositions, kSlotAll, kSlotLocates};
}

int TraderSheetStartTab(int stored, int tabCount)
{
    return stored >= 0 && stored < tabCount ? stored : 0;
}

std::vector<int> TraderRecordRoute(int32_t type, int32_t market, bool positionsShowOrders)
{
    constexpr int32_t kLocateMarket = 44;
    switch (type) {
    case M_ORDER:
        if (positionsShowOrders)
            return {kSlotOrders, kSlotPositions, kSlotAll};
        return {kSlotOrders, kSlotAll};
    case M_EXECUTION:
        if (market == kLocateMarket)
            return {kSlotLocates};
        return {kSlotExecutions, kSlotOrders, kSlotPositions, kSlotAll};
    case M_CANCEL:
        if (positionsShowOrders)
            return {kSlotCancels, kSlotAll, kSlotOrders, kSlotPositions};
        return {kSlotCancels, kSlotAll, kSlotOrders};
    case M_REJECT: return {kSlotOrders, kSlotAll};
    case M_POSITION: return {kSlotPositions};
    default: return {};
    }
}
