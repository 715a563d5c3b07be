/*
 * Looks colours up with find, so a miss adds no entry.
 */
#include "settings/CColorMap.h"

BOOL CColorMap::Lookup(int32_t item, COLORREF& color) const
{
    const auto it = map_.find(item);
    if (it == map_.end())
        return FALSE;
    color = it->second;
    return TRUE;
}
