/*
 * Holds the fixed lists behind the chart's interval, bar-style and market-time choices and the
 * arithmetic for requesting and navigating history. List positions are the common key: a position
 * leads to an entry, a chart kind or a menu command, and a command leads back to its position. The
 * kind and the loaded range then decide which dates are requested next, while the paging rules
 * decide whether to request at all. Everything is computed from the arguments and constant tables,
 * so no call depends on an earlier one.
 */
#include "windows/charts/model/ChartRules.h"

#include <algorithm>

#include "marketdata/ChartCache.h"
#include "platform/core/CClock.h"

namespace charts {

namespace {

const IntervalEntry kIntervals[kIntervalCount] = {
    {"Daily", 2}, {"Weekly", 3}, {"Monthly", 4}, {"Tick", 5}, {"1M", 1},   {"3M", 3},  {"5M", 5},
    {"10M", 10},  {"13M", 13},   {"15M", 15},    {"30M", 30}, {"45M", 45}, {"60M", 60},
};
// Parallel to kIntervals: element i is the command of entry i, so both lists must be reordered
// together. The ids are not consecutive, which is why the way back is a search.
const int kIntervalCommands[kIntervalCount] = {33051, 33052, 33053, 33194, 33054, 33196, 33055,
                                               33056, 33197, 33057, 33058, 33068, 33059};

const BarStyleEntry kStyles[kStyleCount] = {
    {"SolidCandle", 501, 33063}, {"LineChart", 502, 33091}, {"HollowCandle", 510, 33062},
    {"StockBar", 500, 33070},    {"StockBarHLC", 506, 33071},
};

// Start and end are seconds after local midnight: 21600 is 06:00, 34200 is 09:30, 57600 is 16:00
// and 72000 is 20:00.
const MarketTime kMarketTimes[] = {
    {33061, 0, 34200, 57600},
    {33101, 1, 21600, 72000},
    {33099, 2, 21600, 57600},
    {33100, 3, 34200, 72000},
};

const char* const kIndexSymbols[] = {"$BKX", "$BTK", "$COMPQ", "$DTX", "$FVX", "$HGX", "$HMO", "$INDU", "$IRH",
                                     "$NDX", "$OIX", "$OSX",  "$SOX",   "$SPX", "$STQ", "$TNX", "$XBD",  "$XNG"};

// Times here are in seconds while ToLocal is given milliseconds, hence the factor.
LOCAL_TIME Local(int64_t t) { return CClock::ToLocal(t * 1000); }

}  // namespace

const IntervalEntry& IntervalAt(int position)
{
    return kIntervals[std::clamp(position, 0, kIntervalCount - 1)];
}

// The kind comes from the position because the entry's data is ambiguous: "Tick" and "5M" both
// hold 5, yet the first gives kind 5 and the second kind 1.
int KindOfPosition(int position)
{
    switch (position) {
    case 0: return 2;
    case 1: return 3;
    case 2: return 4;
    case 3: return 5;
    default: return 1;
    }
}

int IntervalCommand(int position)
{
    // Unlike IntervalAt, an outside position is not clamped here, so no selection gives no command
    // instead of that of "Daily".
    return position >= 0 && position < kIntervalCount ? kIntervalCommands[position] : -1;
}

int PositionOfIntervalCommand(int command)
{
    for (int i = 0; i < kIntervalCount; ++i)
        if (kIntervalCommands[i] == command)
            return i;
    return -1;
}

const BarStyleEntry& BarStyleAt(int position) { return kStyles[std::clamp(position, 0, kStyleCount - 1)]; }

int PositionOfStyleCommand(int command)
{
    for (int i = 0; i < kStyleCount; ++i)
        if (kStyles[i].command == command)
            return i;
    return -1;
}

int DrawingTypeOfStyle(int code) { return code == kStyleHollow ? 501 : code; }

// A 15-minute chart therefore asks for 1, while the interval of other kinds passes through
// unchanged.
int SentInterval(int kind, int interval) { return kind == CHART_INTRADAY && interval > 1 ? 1 : interval; }

// A fresh load counts back from today. Otherwise the range is placed relative to the start of what
// is already loaded, which is how older history gets paged in.
RangeResult ComputeRequestRange(const RangeInput& in)
{
    RangeResult r;
    const LOCAL_TIME today = Local(in.now);
    const int64_t midnight = CClock::LocalMidnight(in.now);
    const bool fresh = in.rangeFrom < 0;
    // A fresh load has no loaded start, so the current time stands in and the negative marker is
    // never converted to a date.
    const LOCAL_TIME loaded = Local(fresh ? in.now : in.rangeFrom);
    const int64_t loadedMidnight = fresh ? midnight : CClock::LocalMidnight(in.rangeFrom);
    const int y = loaded.year;
    auto january = [&](int year) { return CClock::FromLocal(year, 1, 1, 0, 0, 0); };
    switch (in.kind) {
    case 2:
        r.barSpan = 86400;
        if (fresh || in.forceReload) {
            r.from = CClock::FromLocal(today.year - 2, today.month, today.day, 12, 0, 0);
            r.to = CClock::FromLocal(today.year, today.month, today.day, 12, 0, 0);
        } else if (y - 1995 <= 0) {
            // Only send is meaningful as a refusal here; from and to stay 0, so the caller must
            // test send first.
            r.send = false;
        } else {
            // Goes back two years at most and not before 1995: a loaded start in 2005 gives
            // January 2003, one in 1996 gives January 1995.
            const int back = std::min(y - 1995, 2);
            r.from = january(y - back) + in.sessionStart;
            r.to = loadedMidnight + in.sessionEnd;
        }
        break;
    case 3:
        r.barSpan = 604800;
        if (fresh) {
            // A pinned chart gets two more years on its first load, here and for monthly bars.
            r.from = CClock::FromLocal(today.year - (in.pinned ? 6 : 4), today.month, today.day, 12, 0, 0);
            r.to = CClock::FromLocal(today.year, today.month, today.day, 12, 0, 0);
        } else {
            r.from = january(y - 4) + in.sessionStart;
            r.to = loadedMidnight + in.sessionEnd;
        }
        break;
    case 4:
        r.barSpan = 2592000;
        if (fresh) {
            r.from = CClock::FromLocal(today.year - (in.pinned ? 10 : 8), today.month, today.day, 0, 0, 0) +
                     in.sessionStart;
            r.to = midnight + in.sessionEnd;
        } else {
            r.from = january(y - 7) + in.sessionStart;
            r.to = CClock::FromLocal(y - 1, loaded.month, loaded.day, 0, 0, 0) + in.sessionEnd;
        }
        break;
    default: {
        r.barSpan = 0;
        int64_t a, b;
        // With D as the reference day, a fresh or forced load covers 06:00 on D-4 to 20:00 on D.
        // An older page covers 06:00 on D-5 to 20:00 on D-1, ending before the loaded day.
        if (fresh || in.forceReload) {
            a = midnight + 6 * 3600 - 4 * 86400;
            b = midnight + 20 * 3600;
        } else {
            a = loadedMidnight + 6 * 3600 - 5 * 86400;
            b = loadedMidnight + 20 * 3600 - 86400;
        }
        r.from = std::min(a, b);
        r.to = std::max(a, b);
        break;
    }
    }
    // Ticks fall in the other branch and are requested as kind 1, like minute bars.
    if (in.kind >= CHART_DAILY && in.kind <= CHART_MONTHLY) {
        r.kind = in.kind;
        r.interval = 0;
    } else {
        r.kind = 1;
        r.interval = in.selectedInterval;
    }
    return r;
}

ResetView ComputeReset(int firstVisible, int lastVisible, int visibleCount, int recordCount, int maxVisible)
{
    ResetView v;
    if (visibleCount == maxVisible)
        return v;
    // Negative when the view has to widen. With 100 bars shown from 80 to 180 and a maximum of
    // 200, half is -50 and the view becomes 30 to 230.
    const int half = (visibleCount - maxVisible) / 2;
    int first = firstVisible + half;
    int last = lastVisible - half;
    // What sticks out before the first record is moved to the other end to keep the width: -30 to
    // 170 becomes 0 to 200.
    if (first < 0) {
        last -= first;
        first = 0;
    }
    // Cutting at the last record does not move first, so fewer than maxVisible bars may result;
    // visibleBars is therefore taken from the final ends.
    if (last > recordCount)
        last = recordCount;
    v.changed = true;
    v.first = first;
    v.last = last;
    v.visibleBars = last - first;
    return v;
}

bool CanZoomOut(int visibleCount, int maxVisible, bool extendingHistory, bool pinned)
{
    return !pinned && !extendingHistory && visibleCount < maxVisible;
}

bool CanZoomIn(int visibleCount, int minVisible, bool extendingHistory, bool pinned)
{
    return !pinned && !extendingHistory && visibleCount > minVisible;
}

int ScrollPage(int recordCount, int visibleCount)
{
    // With 1000 records and 50 visible the candidates are 100 and 20, so the page is 20.
    int page = recordCount / 10;
    if (visibleCount > 0)
        page = std::min(page, recordCount / visibleCount);
    return std::max(page, 1);
}

int YearOf(int64_t t) { return Local(t).year; }

namespace {
// Counts completed spans of 86400 seconds, not calendar dates, so 24 days and 23 hours give 24.
int64_t DaysBack(int64_t now, int64_t from) { return (now - from) / 86400; }
}  // namespace

bool CanLoadOlderHistory(int64_t rangeFrom, int64_t rangeTo, int kind, int64_t now)
{
    // An end of -1 means no range is loaded yet, so no limit applies; this must precede the year
    // test, which would read -1 as a date.
    if (rangeFrom == -1 || rangeTo == -1)
        return true;
    if (YearOf(rangeFrom) < 1996)
        return false;
    if (kind != CHART_INTRADAY)
        return true;
    return DaysBack(now, rangeFrom) < 25;
}

OlderHistory DecideOlderHistory(bool awaitingReply, int64_t rangeFrom, int kind, int64_t now, int firstVisible)
{
    // Tested first so that a pending request neither ends the extending nor triggers a second
    // request.
    if (awaitingReply)
        return OlderHistory::Nothing;
    if (YearOf(rangeFrom) <= 1995)
        return OlderHistory::Stop;
    if (kind == CHART_INTRADAY && DaysBack(now, rangeFrom) >= 25)
        return OlderHistory::Stop;
    return firstVisible <= 5 ? OlderHistory::Ask : OlderHistory::Stop;
}

const MarketTime* FindMarketTime(int command)
{
    for (const MarketTime& m : kMarketTimes)
        if (m.command == command)
            return &m;
    return nullptr;
}

const char* const* IndexSymbols(int& count)
{
    count = static_cast<int>(sizeof(kIndexSymbols) / sizeof(kIndexSymbols[0]));
    return kIndexSymbols;
}

// The characters count at any place in the symbol, not just at its start.
bool HasNoVolume(const std::string& symbol) { return symbol.find_first_of("$#/") != std::string::npos; }

}  // namespace charts
