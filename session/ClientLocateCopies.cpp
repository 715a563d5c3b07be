// Client: copies of the kept locate records for the windows that show them.

#include "platform/core/CSingleLock.h"
#include "session/Client.h"

std::vector<CMsgExecution> Client::GetLocates()
{
    CSingleLock lock(objectLock);
    std::vector<CMsgExecution> out;
    out.reserve(executionsByKey.size());
    for (const auto& [symbol, locate] : executionsByKey)
        out.push_back(*locate);
    return out;
}
