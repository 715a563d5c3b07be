#pragma once
// The one clock of the program: local time with milliseconds, the time-zone offset and the daylight
// saving flag, and the server's time once the session has received it. Tests pin the time with
// Pin/Advance and choose the zone with the TZ variable (setenv + tzset).

#include <cstdint>

// A broken-down local time. minutesWest and dst are the C run time's time-of-day record: minutes
// west of UTC of the zone's standard time (New York: 300 all year) and whether daylight saving is on.
struct LOCAL_TIME {
    int64_t epochSeconds = 0;  // seconds since 1970 UTC
    int year = 1970;           // e.g. 2026
    int month = 1;             // 1..12
    int day = 1;               // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;       // 0..999
    int dayOfWeek = 4;         // 0 Sunday .. 6 Saturday
    int dayOfYear = 0;         // 0..365
    int minutesWest = 0;
    bool dst = false;
};

class CClock {
public:
    // Milliseconds since 1970 UTC (the pinned time while pinned).
    static int64_t NowMs();
    // Seconds since 1970 UTC.
    static int64_t Now() { return FloorDiv(NowMs(), 1000); }
    static LOCAL_TIME LocalTime() { return ToLocal(NowMs()); }
    static LOCAL_TIME ToLocal(int64_t msSinceEpoch);
    // Seconds since 1970 of local midnight at the start of the day that holds the given instant.
    static int64_t LocalMidnight(int64_t secondsSinceEpoch);
    // Seconds since 1970 of a local date and time (the library decides daylight saving).
    static int64_t FromLocal(int year, int month, int day, int hour, int minute, int second);

    // Test hooks: freeze the clock at a time, move it, let it run again.
    static void Pin(int64_t msSinceEpoch);
    static void Advance(int64_t ms);
    static void Unpin();
    static bool IsPinned();

    // The server's time (seconds since 1970) as last reported; it runs on with the local clock.
    static void SetServerTime(int64_t secondsSinceEpoch);
    static void ClearServerTime();
    static bool HasServerTime();
    // The server's time when one was set, else the local clock.
    static int64_t ServerTime();

private:
    static int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
};
