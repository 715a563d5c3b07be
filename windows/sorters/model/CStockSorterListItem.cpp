/*
 * Adds shares to a row's volume, clamping the addend first so the 64-bit sum can't overflow.
 */
#include "windows/sorters/model/CStockSorterListItem.h"

#include <algorithm>
#include <limits>

void CStockSorterListItem::AddVolume(int64_t shares)
{
    constexpr int64_t kLimit = std::numeric_limits<uint32_t>::max();
    volume = std::clamp<int64_t>(volume + std::clamp<int64_t>(shares, -kLimit, kLimit), 0, kLimit);
}
