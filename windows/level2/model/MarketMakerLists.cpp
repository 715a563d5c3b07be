/*
 * Judges whether a name may join a list and leaves the list unchanged; a full list answers Full
 * even for an empty or repeated name.
 */
#include "windows/level2/model/MarketMakerLists.h"

#include <strings.h>

MM_ADD CheckMarketMakerName(const std::vector<std::string>& names, const std::string& name, bool exactCase)
{
    if (names.size() >= kMarketMakerListMost)
        return MM_ADD::Full;
    if (name.empty())
        return MM_ADD::Empty;
    for (const std::string& n : names)
        if (exactCase ? n == name : (n.size() == name.size() && strcasecmp(n.c_str(), name.c_str()) == 0))
            return MM_ADD::Duplicate;
    return MM_ADD::Added;
}
