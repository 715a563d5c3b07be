/*
 * Decides which pages the sheet carries and which of them receive a record, without touching a
 * window. TraderRecordRoute hands out views of constant arrays that live as long as the program,
 * so a route needs no allocation and stays valid after the call.
 */
#include "windows/blotters/model/TraderSheetRouting.h"

#include "protocol/CMessage.h"
#include "protocol/MessageTypes.h"

std::vector<int> TraderSheetTabs(bool linked)
{
    if (linked)
        return {kSlotPositions};
    return {kSlotOrders, kSlotExecutions, kSlotCancels, kSlotPositions, kSlotAll, kSlotLocates};
}

int TraderSheetStartTab(int stored, int tabCount)
{
    // An index stored with six tabs may reopen a linked view with one: 3 of 1 becomes 0.
    return stored >= 0 && stored < tabCount ? stored : 0;
}

std::span<const int> TraderRecordRoute(int32_t type, int32_t market, bool positionsShowOrders)
{
    // Fixed tables: the sheet asks for a route on every record of the network thread.
    static constexpr int kOrder[] = {kSlotOrders, kSlotAll};
    static constexpr int kOrderShown[] = {kSlotOrders, kSlotPositions, kSlotAll};
    static constexpr int kLocate[] = {kSlotLocates};
    // Executions reach Positions whether or not it shows open orders, so there is no second table.
    static constexpr int kExecution[] = {kSlotExecutions, kSlotOrders, kSlotPositions, kSlotAll};
    static constexpr int kCancel[] = {kSlotCancels, kSlotAll, kSlotOrders};
    static constexpr int kCancelShown[] = {kSlotCancels, kSlotAll, kSlotOrders, kSlotPositions};
    static constexpr int kReject[] = {kSlotOrders, kSlotAll};
    static constexpr int kPosition[] = {kSlotPositions};
    switch (type) {
    case M_ORDER: return positionsShowOrders ? std::span<const int>(kOrderShown) : std::span<const int>(kOrder);
    case M_EXECUTION:
        return market == kLocateMarket ? std::span<const int>(kLocate) : std::span<const int>(kExecution);
    case M_CANCEL: return positionsShowOrders ? std::span<const int>(kCancelShown) : std::span<const int>(kCancel);
    case M_REJECT: return kReject;
    case M_POSITION: return kPosition;
    // An empty route: the record reaches no page.
    default: return {};
    }
}
