#pragma once

// The per-kind default window records of the profile (PROFILE_LAYOUT::defaultWindows), at most one per
// window id, and the list of ids that have one (defaultsWinIds, decimal texts in the order the records
// were first stored). The "Save/Load Default Settings" commands of every window kind go through here.

#include <cstdint>

#include "settings/WindowSettings.h"

struct PROFILE_LAYOUT;

// The default record of a window id, or null.
const WINDOW_SETTINGS* FindDefaultWindowSettings(const PROFILE_LAYOUT& layout, uint32_t windowId);
// Stores a copy of the record as the default of its window id: replaces the one kept, or appends it
// and its id to the list of ids.
void StoreDefaultWindowSettings(PROFILE_LAYOUT& layout, const WINDOW_SETTINGS& record);
