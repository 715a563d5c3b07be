// Client: copies of the session's positions, executions and locates for the blotters and the trader
// view, and the counts the P&L bar shows, so a window never walks the maps while the
// network thread changes them.

#include "platform/core/CSingleLock.h"
#include "session/Client.h"

std::vector<CMsgPosition> Client::GetPositions()
{
    CSingleLock lock(positionsLock);
    std::vector<CMsgPosition> out;
    out.reserve(positions.size());
    for (const auto& [symbol, position] : positions)
        out.push_back(*position);
    return out;
}

std::vector<CMsgExecution> Client::GetExecutions()
{
    CSingleLock lock(executionsLock);
    std::vector<CMsgExecution> out;
    out.reserve(executionsById.size());
    for (const auto& [id, execution] : executionsById)
        out.push_back(*execution);
    return out;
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
