// Client: copies of the session's positions and executions for the blotters, so a window never walks
// the maps while the network thread changes them.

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
