#pragma once
// Ageing of a top-movers list by its time span: a row goes once it is as old as the span. Times are
// hour * 100 + minute as the server stamps them; ages are taken in minutes of the day, so 09:58 is two
// minutes before 10:00 (not 42). A stamp later than the clock never expires.

#include <cstdint>

int MinutesOfDay(int32_t hourMinute);
// False for the day span (61) and for spans of 0 or less.
bool IsSorterRowExpired(int32_t clock, int32_t stamp, int32_t timeSpan);
// hour * 100 + minute of a time (seconds since 1970) in local time.
int32_t LocalHourMinute(int64_t seconds);
