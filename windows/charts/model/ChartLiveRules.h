#pragma once
// Pure rules of the chart window's live side and of its bar loading: which trades are charted, which
// fall inside the shown trading day, whether a trade updates the newest bar or opens one, how the view
// follows, and how a bar history is laid out (empty records in front, the intraday day window, today's
// volume mark). Times are seconds since 1970; times of day are local.

#include <cstdint>
#include <string_view>
#include <vector>

namespace charts {

// The message filter's test of a trade (type 108): an empty exchange only with market 45; otherwise
// "NAS", "NYS" or "AMX" unless regional prints are shown, market 1, 2, 15 or 45, and never "ADF".
bool IsChartedTrade(std::string_view exchange, int32_t market, bool showRegionalPrints);

// The shown trading day: hour and minute of t between those of start and end (seconds not compared).
bool InSession(int64_t t, int64_t sessionStart, int64_t sessionEnd);

// Rounding of a live price: the integer part of (price + 0.0001) x 100, divided by 100.
float RoundTradePrice(float price);

// What a trade does to a bar chart whose newest record starts at lastBar.
struct LiveStep {
    bool append = false;   // opens a new record at barTime; otherwise updates the newest
    int64_t barTime = 0;
};
// Minute bars (interval minutes per bar): the trade's minute opens a bar from lastBar + interval.
LiveStep MinuteStep(int64_t tradeTime, int64_t lastBar, int interval);
// Daily, weekly and monthly bars: the trade's date at 12:30 opens a bar when later than lastBar.
LiveStep DayStep(int64_t tradeTime, int64_t lastBar);
// The date of t at 12:30:00.
int64_t AtHalfPastNoon(int64_t t);

// The view after an appended bar.
struct FollowView {
    bool move = false;         // set last = count, first = first
    int first = 0;
    int last = 0;
    bool countRedraw = false;  // the user scrolled back: only count a pending redraw
};
// A bar chart (not pinned, not extending): follow unless the newest record is more than 5 out of view.
FollowView FollowAppendedBar(int firstVisible, int inView, int added, int count, int visibleBars);

// The tick chart's live follow.
struct TickFollowInput {
    bool followOption = false;   // WINDOW_SETTINGS::showSmallTicket
    bool pinned = false;
    bool timerIdle = false;
    int pendingRedraws = 0;      // after this tick was counted
    int firstVisible = 0;
    int inView = 0;
    int count = 0;
    int visibleBars = 0;
    int lastFollowCount = 0;
};
struct TickFollow {
    bool setLast = false;
    bool setFirst = false;
    int first = 0;
    int last = 0;
    bool clearIdle = false;
    bool setFollowCount = false;
};
TickFollow FollowTick(const TickFollowInput& in);

// ---- bar loading ----
// Empty records put in front of n bars so that visibleBars + 1 records exist (none when n exceeds it).
int FillerCount(int barCount, int visibleBars);
// The intraday rule's day window: both limits inside.
bool InDayWindow(int64_t barTime, int64_t sessionStart, int64_t sessionEnd);
// Index in 'volumes' of today's largest intraday volume (the first of equal ones; a zero volume marks
// until a larger one comes), or -1 when no entry is today's. today[i]: bar i is of today's month/day.
int TodayVolumeMark(const std::vector<int32_t>& volumes, const std::vector<bool>& today);

}  // namespace charts
