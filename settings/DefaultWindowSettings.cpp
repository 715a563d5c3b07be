/*
 * Finds and stores default window records by a linear search on windowId. Storing overwrites a
 * match in place, which keeps ids unique and the id list unchanged; a new id appends the record.
 */
#include "settings/DefaultWindowSettings.h"

#include <algorithm>
#include <string>

#include "settings/ProfileSettings.h"

const WINDOW_SETTINGS* FindDefaultWindowSettings(const PROFILE_LAYOUT& layout, uint32_t windowId)
{
    const auto& kept = layout.defaultWindows;
    const auto found =
        std::find_if(kept.begin(), kept.end(), [&](const WINDOW_SETTINGS& w) { return w.windowId == windowId; });
    // Points at the layout's own record, not a copy: a later store for the same id changes it.
    return found == kept.end() ? nullptr : &*found;
}

void StoreDefaultWindowSettings(PROFILE_LAYOUT& layout, const WINDOW_SETTINGS& record)
{
    for (WINDOW_SETTINGS& kept : layout.defaultWindows) {
        if (kept.windowId == record.windowId) {
            kept = record;
            return;
        }
    }
    layout.defaultWindows.push_back(record);
    const std::string id = std::to_string(record.windowId);
    // An id listed already (a record the profile could not read back) is not listed twice.
    if (std::find(layout.defaultsWinIds.begin(), layout.defaultsWinIds.end(), id) == layout.defaultsWinIds.end())
        layout.defaultsWinIds.push_back(id);
}
