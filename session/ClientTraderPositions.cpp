// What the trader view's Positions page reads from and sets in the session.

#include "platform/core/CSingleLock.h"
#include "session/Client.h"

std::vector<CMsgPosition> Client::GetFlatPositions()
{
    CSingleLock lock(flatPositionsLock);
    std::vector<CMsgPosition> out;
    out.reserve(flatPositions.size());
    for (const auto& [symbol, position] : flatPositions)
        out.push_back(*position);
    return out;
}

void Client::SetOpenPnlBase(double value)
{
    CSingleLock lock(objectLock);
    openPnlBase = static_cast<float>(value);
}
