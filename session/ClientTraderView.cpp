// What the trader view reads from the session: copies taken under each map's lock (the flat positions
// of its Positions page among them), the P&L baselines and the reset flags its menu sets.

#include "platform/core/CSingleLock.h"
#include "session/Client.h"
#include "session/RecordCopies.h"

std::vector<CMsgCancel> Client::GetCancels()
{
    return CopyRecords(cancelsLock, cancelsById);
}

void Client::GetOrderHistory(int32_t smartId, std::vector<CMsgOrder>& orders, std::vector<CMsgExecution>& executions,
                             std::vector<CMsgCancel>& cancels)
{
    orders.clear();
    executions.clear();
    cancels.clear();
    {
        // A done order keeps its price and type: the row of a filled limit is no market order.
        CSingleLock lock(ordersLock);
        if (auto it = dayOrders.find(smartId); it != dayOrders.end())
            orders.push_back(it->second);
    }
    {
        CSingleLock lock(executionsLock);
        for (auto it = executionsBySmId.lower_bound({smartId, INT32_MIN});
             it != executionsBySmId.end() && it->first == smartId; ++it)
            if (auto e = executionsById.find(it->second); e != executionsById.end())
                executions.push_back(*e->second);
    }
    CSingleLock lock(cancelsLock);
    if (auto it = cancelsById.find(smartId); it != cancelsById.end())
        cancels.push_back(*it->second);
}

bool Client::IsOrderMapEmpty()
{
    CSingleLock lock(ordersLock);
    return openOrders.empty();
}

void Client::GetPnLBaselines(double& open, double& closed)
{
    CSingleLock lock(objectLock);
    open = openPnlBase;
    closed = closedPnlBase;
}

void Client::SetPnLResetFlags(bool open, bool closed)
{
    CSingleLock lock(objectLock);
    resetOpenPnl = open;
    resetClosedPnl = closed;
}

void Client::GetPnLResetFlags(bool& open, bool& closed)
{
    CSingleLock lock(objectLock);
    open = resetOpenPnl;
    closed = resetClosedPnl;
}

std::vector<CMsgPosition> Client::GetFlatPositions()
{
    return CopyRecords(flatPositionsLock, flatPositions);
}

void Client::SetOpenPnlBase(double value)
{
    CSingleLock lock(objectLock);
    openPnlBase = static_cast<float>(value);
}
