/*
 * Picks a new filter id by taking the largest of the stored and open ids and adding one. Gaps are
 * not filled: stored 1 and 5 with 7 open give 8, and with no ids at all the first is 1.
 */
#include "windows/scanners/model/MarketFilterIds.h"

#include <algorithm>

int32_t NextFilterId(const std::vector<CMsgMarketFilter>& stored, const std::vector<int32_t>& open)
{
    int32_t largest = 0;
    for (const CMsgMarketFilter& filter : stored)
        largest = std::max(largest, filter.filterId);
    for (int32_t id : open)
        largest = std::max(largest, id);
    return largest + 1;
}
