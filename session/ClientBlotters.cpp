// Client: copies of the session's positions, executions and locates for the blotters and the trader
// view, and the counts the P&L bar shows, so a window never walks the maps while the
// network thread changes them.

#include "platform/core/CSingleLock.h"
#include "session/Client.h"
#include "session/RecordCopies.h"

std::vector<CMsgPosition> Client::GetPositions()
{
    return CopyRecords(positionsLock, positions);
}

std::vector<CMsgExecution> Client::GetExecutions()
{
    return CopyRecords(executionsLock, executionsById);
}

void Client::GetPositionAndOrderCounts(size_t& positionCount, size_t& orderCount)
{
    {
        CSingleLock lock(positionsLock);
        positionCount = positions.size();
    }
    CSingleLock lock(ordersLock);
    orderCount = openOrders.size();
}

std::vector<CMsgExecution> Client::GetLocates()
{
    CSingleLock lock(objectLock);
    std::vector<CMsgExecution> out;
    out.reserve(executionsByKey.size());
    for (const auto& [symbol, locate] : executionsByKey)
        out.push_back(*locate);
    return out;
}
