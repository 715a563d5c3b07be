/*
 * Converts a chart's periodicity settings to separated text and back, and maps the stored values
 * to list positions and menu commands. Writing and reading share one field order, with a separator
 * after each field. Reading keeps an absent field distinct from a stored 0, which matters to the
 * style selection. The interval lookup relies on the interval list of ChartRules.
 */
#include "windows/charts/model/ChartSettingsText.h"

#include <climits>

#include "foundation/CParser.h"
#include "platform/core/NumberRead.h"
#include "windows/charts/model/ChartRules.h"

namespace charts {

namespace {

std::optional<int64_t> Number(CParser& parser)
{
    const char* f = parser.NextToken(kListSeparator);
    if (!f || *f == '\0')
        return std::nullopt;
    return ReadInt64(f);
}

std::optional<int> Small(CParser& parser)
{
    const std::optional<int64_t> n = Number(parser);
    if (!n)
        return std::nullopt;
    // Limits the value instead of letting the cast wrap: 3000000000 becomes INT_MAX, not a
    // negative number.
    if (*n > INT_MAX)
        return INT_MAX;
    if (*n < INT_MIN)
        return INT_MIN;
    return static_cast<int>(*n);
}

}  // namespace

std::string WritePeriodicityText(const PeriodicityFields& f)
{
    const std::string s = kListSeparator;
    std::string text = std::to_string(f.kind) + s + std::to_string(f.interval) + s + std::to_string(f.from) + s +
                       std::to_string(f.to) + s + std::to_string(f.stylePosition) + s +
                       std::to_string(f.marketTimeMode) + s;
    // The top is written whenever the bottom is, to hold its place: extents 0 and 30 add "0,30,",
    // 20 and 0 add "20,", and two values of 0 or less add nothing.
    if (f.volumeTop > 0 || f.volumeBottom > 0)
        text += std::to_string(f.volumeTop) + s;
    if (f.volumeBottom > 0)
        text += std::to_string(f.volumeBottom) + s;
    return text;
}

PeriodicityRead ReadPeriodicityText(const std::string& text)
{
    PeriodicityRead r;
    CParser parser(text.c_str(), 1);
    // Each call consumes the next token, so these lines must stay in the order the writer uses.
    r.kind = Small(parser);
    r.interval = Small(parser);
    r.from = Number(parser);
    r.to = Number(parser);
    r.stylePosition = Small(parser);
    r.marketTimeMode = Small(parser);
    r.volumeTop = Small(parser);
    r.volumeBottom = Small(parser);
    return r;
}

int IntervalListPosition(int kind, int interval)
{
    switch (kind) {
    case 1:
        // Starts at the minute entries because "Tick" also holds 5; a search from 0 would select
        // it for five-minute bars instead of position 6.
        for (int p = kIntervalOneMinute; p < kIntervalCount; ++p)
            if (IntervalAt(p).data == interval)
                return p;
        return kIntervalCount;
    case 2: return 0;
    case 3: return 1;
    case 4: return 2;
    case 5: return 3;
    default: return 0;
    }
}

int StyleListPosition(const std::optional<int>& field, int count)
{
    if (!field)
        return 0;
    // A position past the list (a damaged record) leaves it too, rather than clearing the selection.
    if (*field <= 0 || *field >= count)
        return -1;
    return *field;
}

int MarketTimeCommand(int mode)
{
    // These pairs repeat the mode and command columns of the market-time table in ChartRules.cpp,
    // so a change to one belongs in both.
    switch (mode) {
    case 0: return 33061;
    case 1: return 33101;
    case 2: return 33099;
    case 3: return 33100;
    default: return 0;
    }
}

}  // namespace charts
