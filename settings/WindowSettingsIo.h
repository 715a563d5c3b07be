#pragma once

// Window-settings arrays in the profile: one section per record, "<prefix>\Window 01", "\Window 02",
// ... for the saved layout, "<prefix>\Window <id>" for the per-kind defaults. Every section carries
// the same 72 keys, whatever the window's kind.

#include <span>
#include <string_view>

#include "settings/ProfileValue.h"
#include "settings/WindowSettings.h"

class CIniStore;
struct PROFILE_SETTINGS;

// At most this many windows of a layout are opened; every record is read back and written again, so
// the ones past it are kept.
constexpr int kMaxLayoutWindows = 200;

// Writes one section per record: numbered by position when !byId, named by window id when byId
// (two records of one id share a section; the later wins). Always true.
bool SaveWindowSettings(CIniStore& store, std::string_view prefix, const WINDOW_SETTINGS_ARRAY& records, bool byId);

// Replaces the array. The layout ends at the first missing number; the by-id reading tries every id
// of the settings block's "Defaults Win ID" list and skips those without a section. A key that a
// section lacks, or that does not parse, gives that member its default. Always true.
bool LoadWindowSettings(const CIniStore& store, std::string_view prefix, WINDOW_SETTINGS_ARRAY& records,
                        const PROFILE_SETTINGS& settings, bool byId);

// Whether the window sections under `prefix` read as a save wrote them: each holds every key a save
// writes into every section, and (numbered sections) they run from Window 01 without a gap. A file cut
// short at a line end ends inside a window section (the window sections sort last in a saved file) or,
// past 99 windows, leaves a gap; what then reads is fewer windows than were saved. False with why, in
// words. (A cut exactly at a section's end leaves a whole shorter layout: a file holds no count.)
bool HoldsWholeWindowSections(const CIniStore& store, std::string_view prefix, std::string* reason = nullptr);

// The keys of the chart part; the profile's chart defaults use them in "User settings".
std::span<const VALUE_ROW<WINDOW_CHART_SETTINGS>> ChartSettingsRows();
