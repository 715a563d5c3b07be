// The counts the P&L bar shows, read under the maps' own locks.

#include "session/Client.h"

void Client::GetPositionAndOrderCounts(size_t& positionCount, size_t& orderCount)
{
    {
        CSingleLock lock(positionsLock);
        positionCount = positions.size();
    }
    CSingleLock lock(ordersLock);
    orderCount = openOrders.size();
}
