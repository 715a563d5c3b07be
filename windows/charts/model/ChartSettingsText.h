#pragma once
// The periodicity text a chart keeps in its settings ("Basic Settings"): kind, interval, start and end of
// the request range, bar-style position and market-time mode, each followed by ",", then the volume
// panel's top and bottom extents when they are above 0. Read back field by field; an empty or missing
// field is absent, a field that is not a number reads as the C library reads it.

#include <cstdint>
#include <optional>
#include <string>

namespace charts {

constexpr const char* kListSeparator = ",";

struct PeriodicityFields {
    int kind = 2;
    int interval = 0;
    int64_t from = 0;
    int64_t to = 0;
    int stylePosition = 0;
    int marketTimeMode = 0;
    int volumeTop = -1;
    int volumeBottom = -1;
};

// A top extent of 0 or less with a bottom above 0 writes the top's own value in the seventh place, so
// the bottom lands in the eighth where the reader looks for it.
std::string WritePeriodicityText(const PeriodicityFields& f);

struct PeriodicityRead {
    std::optional<int> kind;
    std::optional<int> interval;
    std::optional<int64_t> from;
    std::optional<int64_t> to;
    std::optional<int> stylePosition;
    std::optional<int> marketTimeMode;
    std::optional<int> volumeTop;
    std::optional<int> volumeBottom;
};
PeriodicityRead ReadPeriodicityText(const std::string& text);

// The interval list position a stored kind and interval select: kinds 2 to 5 their own entries, kind 1
// the first minute entry of that length or the entry count (no selection) when none is listed, any
// other kind the first entry.
int IntervalListPosition(int kind, int interval);

// What a stored bar-style field does to the bar-style list: the position to select, or -1 to leave the
// list as it is (a field of 0 or less, or past the list). An empty field selects the first entry.
int StyleListPosition(const std::optional<int>& field, int count);

// The market-time command of a mode (0 Standard, 1 All, 2 Pre Market, 3 Post Market), 0 for another.
int MarketTimeCommand(int mode);

}  // namespace charts
