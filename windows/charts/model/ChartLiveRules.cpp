/*
 * Works out decisions from plain values and returns them, leaving the caller to apply them to the
 * chart. MinuteStep and DayStep choose between updating the newest bar and opening one;
 * FollowAppendedBar and FollowTick then say whether and where the view moves. Nothing is kept
 * between calls, so the caller must carry values such as lastFollowCount.
 */
#include "windows/charts/model/ChartLiveRules.h"

#include <cmath>

#include "platform/core/CClock.h"

namespace charts {

bool IsChartedTrade(std::string_view exchange, int32_t market, bool showRegionalPrints)
{
    if (exchange.empty())
        return market == 45;
    if (!showRegionalPrints && exchange != "NAS" && exchange != "NYS" && exchange != "AMX")
        return false;
    const bool marketOk = market == 1 || market == 2 || market == 15 || market == 45;
    return marketOk && exchange != "ADF";
}

bool InSession(int64_t t, int64_t sessionStart, int64_t sessionEnd)
{
    const LOCAL_TIME l = CClock::ToLocal(t * 1000);
    const int hm = l.hour * 60 + l.minute;
    // Limits are seconds of the day: 34200 becomes minute 570, 09:30. With an end of 57600, a
    // trade at 16:00:59 is still inside.
    const int startHm = static_cast<int>(sessionStart / 3600) * 60 + static_cast<int>(sessionStart % 3600 / 60);
    const int endHm = static_cast<int>(sessionEnd / 3600) * 60 + static_cast<int>(sessionEnd % 3600 / 60);
    return hm >= startHm && hm <= endHm;
}

float RoundTradePrice(float price)
{
    // The small addition offsets float error before the cut: 10.29 is stored slightly below its
    // value and would otherwise drop to 10.28. Fractions of a cent are cut, so 10.299 gives 10.29.
    const double cents = std::trunc((static_cast<double>(price) + 0.0001) * 100.0);
    return static_cast<float>(cents / 100.0);
}

LiveStep MinuteStep(int64_t tradeTime, int64_t lastBar, int interval)
{
    const LOCAL_TIME l = CClock::ToLocal(tradeTime * 1000);
    const int64_t minute = tradeTime - l.second;
    LiveStep s;
    // With a bar at 10:00 and 5 minutes, 10:04:59 updates it; a trade at 10:07 opens a bar at
    // 10:07, not 10:05.
    s.append = minute >= lastBar + int64_t(interval) * 60;
    s.barTime = s.append ? minute : lastBar;
    return s;
}

int64_t AtHalfPastNoon(int64_t t)
{
    const LOCAL_TIME l = CClock::ToLocal(t * 1000);
    return CClock::FromLocal(l.year, l.month, l.day, 12, 30, 0);
}

LiveStep DayStep(int64_t tradeTime, int64_t lastBar)
{
    const int64_t d = AtHalfPastNoon(tradeTime);
    LiveStep s;
    s.append = lastBar < d;
    s.barTime = s.append ? d : lastBar;
    return s;
}

FollowView FollowAppendedBar(int firstVisible, int inView, int added, int count, int visibleBars)
{
    FollowView v;
    // With first 101, 50 in view and 1 added, the last shown is 151: a count of 156 still follows,
    // 157 does not.
    const int lastShown = firstVisible + inView + added - 1;
    if (count - lastShown > 5) {
        v.countRedraw = true;
        return v;
    }
    v.move = true;
    v.last = count;
    v.first = count - visibleBars < 0 ? 0 : count - visibleBars;
    return v;
}

TickFollow FollowTick(const TickFollowInput& in)
{
    TickFollow f;
    const int lastShown = in.firstVisible + in.inView - 1;
    if (in.followOption) {
        if (in.pinned) {
            f.setLast = true;
            f.last = in.count;
        } else if (in.count - lastShown <= 10) {
            f.setLast = f.setFirst = true;
            f.last = in.count;
            f.first = in.count - in.visibleBars;
        }
        return f;
    }
    // Without the option, ticks gather until the timer is idle or more than 5 redraws are pending.
    if (!in.timerIdle && in.pendingRedraws <= 5)
        return f;
    if (in.pinned) {
        f.setLast = true;
        f.last = in.count;
        f.clearIdle = true;
        return f;
    }
    // The distance only matters if the count has changed since the last follow.
    if (in.count != in.lastFollowCount && in.count - lastShown > in.visibleBars)
        return f;
    f.setFollowCount = true;
    f.setLast = f.setFirst = true;
    f.last = in.count;
    f.first = in.count - in.visibleBars;
    f.clearIdle = true;
    return f;
}

// 30 bars with 50 visible get 21 fillers, 51 records in all.
int FillerCount(int barCount, int visibleBars) { return barCount <= visibleBars ? visibleBars - barCount + 1 : 0; }

bool InDayWindow(int64_t barTime, int64_t sessionStart, int64_t sessionEnd)
{
    const LOCAL_TIME l = CClock::ToLocal(barTime * 1000);
    const int64_t s = int64_t(l.hour) * 3600 + l.minute * 60 + l.second;
    // Seconds count here, unlike in InSession: with an end of 57600, 16:00:01 is outside.
    return s >= sessionStart && s <= sessionEnd;
}

int TodayVolumeMark(const std::vector<int32_t>& volumes, const std::vector<bool>& today)
{
    int mark = -1;
    int64_t m = 0;
    for (size_t i = 0; i < volumes.size() && i < today.size(); ++i) {
        if (!today[i])
            continue;
        // While m is 0 each of today's bars takes the mark: volumes 0, 0, 5, 5 give index 2.
        if (m == 0 || volumes[i] > m) {
            mark = static_cast<int>(i);
            m = volumes[i];
        }
    }
    return mark;
}

}  // namespace charts
