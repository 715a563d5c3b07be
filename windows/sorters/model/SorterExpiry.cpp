/*
 * Ages sorter rows by comparing hour-and-minute stamps as minutes of the day.
 */
#include "windows/sorters/model/SorterExpiry.h"

#include <ctime>

#include "windows/sorters/model/SorterKinds.h"

int MinutesOfDay(int32_t hourMinute)
{
    return hourMinute / 100 * 60 + hourMinute % 100;
}

bool IsSorterRowExpired(int32_t clock, int32_t stamp, int32_t timeSpan)
{
    if (timeSpan <= 0 || timeSpan == kSorterDaySpan)
        return false;
    // Clock 1405 and stamp 1350 give 845 - 830 = 15, so the row goes at a span of 15 but stays at
    // 16.
    const int age = MinutesOfDay(clock) - MinutesOfDay(stamp);
    return age >= 0 && age >= timeSpan;
}

int32_t LocalHourMinute(int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_hour * 100 + local.tm_min;
}
