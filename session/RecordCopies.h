#pragma once
// Copies of the records a session map owns, taken under the map's lock, so that a window never walks
// the map while the network thread changes it.

#include <vector>

#include "platform/core/CCriticalSection.h"
#include "platform/core/CSingleLock.h"

template <class Map>
std::vector<typename Map::mapped_type::element_type> CopyRecords(CCriticalSection& mapLock, const Map& map)
{
    CSingleLock lock(mapLock);
    std::vector<typename Map::mapped_type::element_type> out;
    out.reserve(map.size());
    for (const auto& entry : map)
        out.push_back(*entry.second);
    return out;
}
