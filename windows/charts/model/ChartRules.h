#pragma once
// Pure rules of the chart window: the interval and bar-style lists, the date range of a chart request,
// the navigation arithmetic (Reset, the scroll bar's page) and the paging of older history. Times are
// seconds since 1970; dates and times of day are local.

#include <cstdint>
#include <string>

namespace charts {

// ---- interval list (control 1458) ----
constexpr int kIntervalCount = 13;
constexpr int kIntervalOneMinute = 4;  // "1M", selected after filling
constexpr int kIntervalTick = 3;
struct IntervalEntry {
    const char* text;
    int data;  // positions 0-3: a chart kind; 4-12: minutes per bar
};
const IntervalEntry& IntervalAt(int position);  // position clamped into the list
// The chart kind of a position: 0 -> 2 daily, 1 -> 3 weekly, 2 -> 4 monthly, 3 -> 5 ticks, any other
// (no selection included) -> 1 minute bars.
int KindOfPosition(int position);
// The menu command of each position (33051 "Daily" ... 33059 "60M"), and back (-1: none).
int IntervalCommand(int position);
int PositionOfIntervalCommand(int command);

// ---- bar-style list (control 1618) ----
constexpr int kStyleCount = 5;
constexpr int kStyleLine = 502;
constexpr int kStyleHollow = 510;
struct BarStyleEntry {
    const char* text;
    int code;     // the list's item code
    int command;  // its "&BarStyle" menu command
};
const BarStyleEntry& BarStyleAt(int position);
int PositionOfStyleCommand(int command);
// The series drawing type a style code draws with (510 draws as a 501 candle).
int DrawingTypeOfStyle(int code);

// ---- request ranges ----
constexpr int64_t kDefaultSessionStart = 34200;  // 09:30
constexpr int64_t kDefaultSessionEnd = 57600;    // 16:00

struct RangeInput {
    int kind = 2;             // the chart's kind (1 to 5)
    int64_t now = 0;
    int64_t rangeFrom = -1;   // the loaded range; negative: a fresh load
    bool forceReload = false;
    bool pinned = false;
    int64_t sessionStart = kDefaultSessionStart;
    int64_t sessionEnd = kDefaultSessionEnd;
    int selectedInterval = 1;  // the data of the selected interval entry
};
struct RangeResult {
    bool send = true;       // false: daily history before 1995 is never asked for
    int64_t from = 0;
    int64_t to = 0;
    int kind = 2;           // the request's kind: 1 for minute bars and ticks
    int interval = 0;       // minutes per bar kept in the window's request (0 for kinds 2-4)
    int64_t barSpan = 0;
};
RangeResult ComputeRequestRange(const RangeInput& in);
// The interval the server is sent: one-minute bars for every minute request.
int SentInterval(int kind, int interval);

// ---- navigation ----
struct ResetView {
    bool changed = false;
    int first = 0, last = 0;
    int visibleBars = 0;
};
// Reset (button 1011) to the widest zoom, centred on the current view.
ResetView ComputeReset(int firstVisible, int lastVisible, int visibleCount, int recordCount, int maxVisible);
// "-" zooms out while fewer than the widest zoom are shown, "+" in while more than the narrowest.
bool CanZoomOut(int visibleCount, int maxVisible, bool extendingHistory, bool pinned);
bool CanZoomIn(int visibleCount, int minVisible, bool extendingHistory, bool pinned);
// The scroll bar's page: the smaller of count / visible and count / 10, at least 1 (count / 10 when
// nothing is visible).
int ScrollPage(int recordCount, int visibleCount);

// ---- older history ----
int YearOf(int64_t t);
// Whether older history may still be asked for.
bool CanLoadOlderHistory(int64_t rangeFrom, int64_t rangeTo, int kind, int64_t now);
enum class OlderHistory { Nothing, Stop, Ask };
// What a change of the visible range does: Nothing while a reply is awaited, Stop (extending ends)
// at 1995, 25 days back for minute bars or when the view is not at the start, Ask at the first five.
OlderHistory DecideOlderHistory(bool awaitingReply, int64_t rangeFrom, int kind, int64_t now, int firstVisible);

// ---- market time (commands 33061, 33101, 33099, 33100) ----
struct MarketTime {
    int command;
    int mode;
    int64_t start, end;
};
// Null for another command.
const MarketTime* FindMarketTime(int command);

// The 18 index symbols offered for overlay, in byte order.
const char* const* IndexSymbols(int& count);

// Symbols without a volume series: index and special symbols.
bool HasNoVolume(const std::string& symbol);

}  // namespace charts
