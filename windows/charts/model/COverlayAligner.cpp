/*
 * Lays bars on a grid by moving a bucket time, cur, forward as it reads them oldest first. Align
 * picks the starting bucket, has FillIntradayGap or FillDailyGap store copies for buckets before
 * the bar, then stores the bar itself and advances cur. The counter next starts at 1 and grows
 * with each Store, so it is both the number of the coming entry and the base chart record that
 * entry must match. After the bars, intraday charts get a tail of copies of the last entry.
 */
#include "windows/charts/model/COverlayAligner.h"

#include "marketdata/ChartCache.h"
#include "platform/core/CClock.h"

namespace {

constexpr int kClose = 16 * 3600;
constexpr int kOpen = 9 * 3600 + 30 * 60;
constexpr int kEarly = 6 * 3600;
constexpr int64_t kHalfPastNoon = 12 * 3600 + 30 * 60;

LOCAL_TIME Local(int64_t t) { return CClock::ToLocal(t * 1000); }

int64_t Midnight(int64_t t) { return CClock::LocalMidnight(t); }

int64_t WithoutSeconds(int64_t t) { return t - Local(t).second; }

int MinuteOfDay(int64_t t)
{
    const LOCAL_TIME l = Local(t);
    return l.hour * 60 + l.minute;
}

bool IsWeekend(int64_t t)
{
    const int d = Local(t).dayOfWeek;
    return d == 0 || d == 6;
}

// a's (year, month) is before b's, or the same month on an earlier day.
bool EarlierDay(int64_t a, int64_t b)
{
    const LOCAL_TIME x = Local(a), y = Local(b);
    if (x.year != y.year || x.month != y.month)
        return x.year * 12 + x.month < y.year * 12 + y.month;
    return x.day < y.day;
}

// Same month as b and on an earlier day of it.
bool EarlierDayOfMonth(int64_t a, int64_t b)
{
    const LOCAL_TIME x = Local(a), y = Local(b);
    return x.year == y.year && x.month == y.month && x.day < y.day;
}

}  // namespace

bool COverlayAligner::PastClose(int64_t t)
{
    const LOCAL_TIME l = Local(t);
    return l.hour > 16 || (l.hour == 16 && l.minute > 0);
}

int64_t COverlayAligner::NextDayAt(int64_t t, int timeOfDay)
{
    const LOCAL_TIME l = Local(t);
    // Built from calendar fields, not by adding 86400 seconds, so the wall-clock time holds across
    // a daylight saving change. On the 31st this passes day 32, so FromLocal has to carry into the
    // next month.
    return CClock::FromLocal(l.year, l.month, l.day + 1, timeOfDay / 3600, timeOfDay % 3600 / 60, 0);
}

double COverlayAligner::TimeValue(int64_t t) { return static_cast<double>(WithoutSeconds(t)); }

void COverlayAligner::Store(const DBAR& bar, int64_t time, int& next)
{
    DBAR copy = bar;
    copy.time = static_cast<int32_t>(time);
    overlayBars.push_back(copy);
    ++next;
}

bool COverlayAligner::IsMain(const std::string& symbol) const { return symbol == m_mainSymbol; }

void COverlayAligner::Align(const std::vector<DBAR>& bars, const std::string& symbol, const OverlayAlignInput& in)
{
    // Cleared before the empty check, so a call without bars leaves no entries from the call
    // before.
    overlayBars.clear();
    overlayLastTime = 0;
    if (bars.empty())
        return;
    m_isBase = in.isBase;
    m_mainSymbol = in.mainSymbol;
    m_listEmpty = in.mainSymbol.empty();
    const bool daily = in.kind >= CHART_DAILY && in.kind <= CHART_MONTHLY;
    // A bucket walk must advance: an interval of 0 minutes is taken as one.
    m_interval = daily ? in.interval : (in.interval > 0 ? in.interval : 1);
    const int64_t step = int64_t(m_interval) * 60;
    m_chart.SetPeriodCode(in.kind == CHART_DAILY     ? 100
                          : in.kind == CHART_WEEKLY  ? 101
                          : in.kind == CHART_MONTHLY ? 102
                                                     : 1);

    int dayStart = kOpen;
    int64_t cur = 0;
    const bool haveFirst = in.firstTime > 0;
    if (haveFirst) {
        const int64_t b = static_cast<int64_t>(in.firstTime);
        if (daily) {
            cur = Midnight(b);
        } else {
            cur = WithoutSeconds(b);
            // Later days start at the first record's time of day: a first record at 08:00 gives
            // 28800.
            dayStart = MinuteOfDay(cur) * 60;
        }
    }
    const LOCAL_TIME now = Local(in.today);
    const int64_t dayClose = CClock::FromLocal(now.year, now.month, now.day, 16, 0, 0);
    int next = 1;
    m_baseSeries = m_chart.BaseSymbol() + ".close";
    m_baseCount = m_isBase ? 0 : m_chart.RecordCount(m_baseSeries);

    for (size_t i = 0; i < bars.size(); ++i) {
        const DBAR& bar = bars[i];
        const int64_t t = bar.time;
        if (i == 0 && !haveFirst) {
            if (daily) {
                cur = Midnight(t);
            } else {
                // Steps from 06:00 so that buckets keep the interval's rhythm: 30 minutes starts
                // the day at 09:30, while 60 minutes passes 09:00 and starts at 10:00.
                cur = Midnight(t) + kEarly;
                while (MinuteOfDay(cur) < kOpen / 60)
                    cur += step;
                dayStart = MinuteOfDay(cur) * 60;
            }
        }
        if (!daily) {
            if (cur > t)
                continue;
            // The first bar has no predecessor, so it serves as its own fill.
            FillIntradayGap(cur, t, symbol, i == 0 ? bar : bars[i - 1], next, dayStart, kClose);
            // A bar between two buckets is not stored under its own time. With 5-minute buckets
            // and cur at 10:05, a bar of 10:07 first gets 10:05 filled from the bar before, which
            // moves cur to 10:10, and is then passed over. It becomes the fill for 10:10 when the
            // next bar comes.
            if (cur > t)
                continue;
            const LOCAL_TIME c = Local(cur);
            if (c.hour <= 16) {
                if (!m_isBase && m_baseCount < next) {
                    overlayLastTime = cur;
                    break;
                }
                if (c.hour < 16 || (c.minute == 0 && c.second == 0))
                    Store(bar, cur, next);
            }
            overlayLastTime = cur;
        } else {
            if (cur > Midnight(t))
                continue;
            if (!m_isBase) {
                FillDailyGap(cur, t, symbol, bar, next);
                if (m_baseCount < next)
                    break;  // the base chart's dates ran out before this bar's date
            }
            // 12:30 is also the time of day that DayStep in ChartLiveRules.cpp gives to daily
            // records.
            Store(bar, t + kHalfPastNoon, next);
            overlayLastTime = t + kHalfPastNoon;
        }
        cur += step;
        if (!m_isBase) {
            if (m_baseCount < next)
                break;
            // Replaces the step just added: the next date comes from the base chart's own record,
            // so dates it lacks are not visited.
            if (daily)
                cur = Midnight(static_cast<int64_t>(m_chart.RecordTime(m_baseSeries, next)));
        }
        if (PastClose(cur)) {
            cur = NextDayAt(cur, dayStart);
            if (!m_isBase) {
                // The check above guarantees that record next exists. After a Friday close with
                // the base chart resuming on Monday at 09:30, cur passes Saturday and Sunday and
                // stops on Monday.
                const int64_t d = static_cast<int64_t>(m_chart.RecordTime(m_baseSeries, next));
                while (cur < d)
                    cur = NextDayAt(cur, dayStart);
            }
        }
    }

    if (daily)
        return;
    // For intervals above one minute the bound lets in the first bucket after the present minute:
    // at 10:07 with 5 minutes it is 10:12, so 10:10 is still filled. It is then capped at today's
    // 16:00.
    int64_t bound = WithoutSeconds(in.today);
    if (m_interval > 1)
        bound += step;
    if (dayClose < bound)
        bound = dayClose;
    if (overlayBars.size() < 2)
        return;
    // A copy, because push_back below may move the vector's storage and leave a reference
    // dangling.
    const DBAR last = overlayBars.back();
    // The tail does not update overlayLastTime, which stays at the last bucket reached from the
    // bars.
    int64_t t = overlayLastTime + step;
    while (t <= bound) {
        if (PastClose(t)) {
            t = NextDayAt(t, kOpen);
            continue;
        }
        DBAR copy = last;
        copy.time = static_cast<int32_t>(t);
        overlayBars.push_back(copy);
        t += step;
        if (m_listEmpty)
            continue;
        if (IsMain(symbol)) {
            while (EarlierDayOfMonth(t, bound))
                t = NextDayAt(t, kOpen);
        } else {
            // For a symbol other than the main one, a day is skipped only while RecordAt gives a
            // negative result for that time.
            while (m_chart.RecordAt(TimeValue(t)) < 0 && EarlierDayOfMonth(t, bound))
                t = NextDayAt(t, kOpen);
        }
    }
}

int64_t COverlayAligner::FillIntradayGap(int64_t& cur, int64_t t, const std::string& symbol, const DBAR& fill,
                                         int& next, int dayStart, int closeTime)
{
    (void)closeTime;  // the close is fixed at 16:00 by PastClose
    for (;;) {
        if (cur >= t)
            return cur;
        if (!IsWeekend(cur))
            break;
        cur = NextDayAt(cur, dayStart);
    }
    if (!m_listEmpty) {
        if (IsMain(symbol)) {
            // A day without any bar is skipped whole; a day that has bars is filled to its close.
            while (EarlierDay(cur, t)) {
                // Standing at the day's start means none of its buckets has been stored yet, so
                // the day can be dropped; any later time means it was begun and must be filled.
                if (PastClose(cur) || MinuteOfDay(cur) == dayStart / 60)
                    cur = NextDayAt(cur, dayStart);
                else
                    break;
            }
        } else {
            while (m_chart.RecordAt(TimeValue(cur)) < 0 && EarlierDayOfMonth(cur, t))
                cur = NextDayAt(cur, dayStart);
        }
    }
    const int64_t step = int64_t(m_interval) * 60;
    while (cur < t) {
        // Stops past the close even when t is on a later day. Align then moves cur to a following
        // day, where the next bar's gap is filled from the bar that was being placed.
        if (PastClose(cur))
            return cur;
        Store(fill, cur, next);
        cur += step;
    }
    return cur;
}

void COverlayAligner::FillDailyGap(int64_t& cur, int64_t t, const std::string&, const DBAR& fill, int& next)
{
    int64_t d = Midnight(cur);
    const int64_t e = Midnight(t);
    while (d < e) {
        Store(fill, d + kHalfPastNoon, next);
        // Past the base chart's last record there is no date to fill.
        if (next > m_baseCount)
            return;
        // Moves by base records, not by calendar days: with base dates Monday, Tuesday and
        // Wednesday, going from Monday to a Wednesday bar stores two copies.
        cur = static_cast<int64_t>(m_chart.RecordTime(m_baseSeries, next));
        d = Midnight(cur);
    }
}
