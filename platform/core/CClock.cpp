/*
 * Supplies the time, either the system's or a pinned one, converts between instants and local
 * time, and estimates the server's time. The conversions take their instant or date as arguments
 * and do not look at the pin. All state is in three atomics, and server time is NowMs plus a
 * stored offset, so pinning or advancing the clock moves it as well.
 */
#include "platform/core/CClock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <limits>

namespace {

// The smallest 64-bit value means "not pinned" and therefore cannot itself be pinned.
constexpr int64_t kNotPinned = std::numeric_limits<int64_t>::min();
std::atomic<int64_t> g_pinnedMs{kNotPinned};
// Server time is kept as its offset from the local clock so it keeps running between reports.
std::atomic<int64_t> g_serverOffsetMs{0};
std::atomic<bool> g_hasServerTime{false};

int64_t SystemNowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

int64_t CClock::NowMs()
{
    int64_t pinned = g_pinnedMs.load(std::memory_order_relaxed);
    return pinned != kNotPinned ? pinned : SystemNowMs();
}

LOCAL_TIME CClock::ToLocal(int64_t msSinceEpoch)
{
    LOCAL_TIME out;
    // Rounds down, not towards zero, so the milliseconds stay in 0..999 before 1970 too: -1 ms
    // becomes second -1 and millisecond 999.
    int64_t seconds = FloorDiv(msSinceEpoch, 1000);
    out.epochSeconds = seconds;
    out.millisecond = static_cast<int>(msSinceEpoch - seconds * 1000);
    time_t t = static_cast<time_t>(seconds);
    struct tm tm {};
    // On failure the caller gets the default date with the real epochSeconds and millisecond.
    if (!localtime_r(&t, &tm))
        return out;
    out.year = tm.tm_year + 1900;
    out.month = tm.tm_mon + 1;
    out.day = tm.tm_mday;
    out.hour = tm.tm_hour;
    out.minute = tm.tm_min;
    out.second = tm.tm_sec;
    out.dayOfWeek = tm.tm_wday;
    out.dayOfYear = tm.tm_yday;
    out.dst = tm.tm_isdst > 0;
    // tm_gmtoff includes daylight saving; the record wants the standard-time offset.
    long standardOffset = tm.tm_gmtoff - (out.dst ? 3600 : 0);
    // New York in summer: -14400 less 3600 is -18000 seconds, hence 300 minutes west, the same as
    // in winter.
    out.minutesWest = static_cast<int>(-standardOffset / 60);
    return out;
}

int64_t CClock::LocalMidnight(int64_t secondsSinceEpoch)
{
    time_t t = static_cast<time_t>(secondsSinceEpoch);
    struct tm tm {};
    localtime_r(&t, &tm);
    tm.tm_hour = 0;
    tm.tm_min = 0;
    tm.tm_sec = 0;
    // The flag copied from the given instant may be wrong for midnight on a day when the clocks
    // change, so mktime works it out again.
    tm.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&tm));
}

int64_t CClock::FromLocal(int year, int month, int day, int hour, int minute, int second)
{
    // mktime normalises fields beyond their range: 32 January becomes 1 February.
    struct tm tm {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&tm));
}

void CClock::Pin(int64_t msSinceEpoch) { g_pinnedMs.store(msSinceEpoch); }

void CClock::Advance(int64_t ms)
{
    int64_t current = g_pinnedMs.load();
    // A failed exchange reloads current, so a concurrent Pin or Advance is not lost, and an Unpin
    // ends the loop. An unpinned clock is left alone.
    while (current != kNotPinned && !g_pinnedMs.compare_exchange_weak(current, current + ms)) {
    }
}

void CClock::Unpin() { g_pinnedMs.store(kNotPinned); }

bool CClock::IsPinned() { return g_pinnedMs.load() != kNotPinned; }

void CClock::SetServerTime(int64_t secondsSinceEpoch)
{
    g_serverOffsetMs.store(secondsSinceEpoch * 1000 - NowMs());
    // Set after the offset, so a thread that sees the flag also finds the offset in place.
    g_hasServerTime.store(true);
}

void CClock::ClearServerTime()
{
    g_hasServerTime.store(false);
    g_serverOffsetMs.store(0);
}

bool CClock::HasServerTime() { return g_hasServerTime.load(); }

int64_t CClock::ServerTime()
{
    int64_t ms = NowMs();
    if (g_hasServerTime.load())
        ms += g_serverOffsetMs.load();
    return FloorDiv(ms, 1000);
}
