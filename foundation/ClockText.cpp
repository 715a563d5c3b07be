#include "foundation/ClockText.h"

#include <cstddef>
#include <ctime>

namespace {

constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 86400;

// Per thread, a few hours of the clock: the local second of the day at each hour's first second, kept
// when its last second reads exactly 3,599 seconds on (no zone change inside it). Blotters format
// streams of times from a few hours, and localtime_r takes the zone lock and walks the zone's rules
// every time.
struct HOUR_ENTRY {
    int64_t hour = 0;
    bool valid = false;
    int firstSecond = 0;  // of the local day
    long zone = 0;        // the zone globals the entry was made under: a changed TZ starts afresh
    const char* standardName = nullptr;
    const char* daylightName = nullptr;
};
constexpr std::size_t kHourEntries = 16;

bool LocalParts(int64_t seconds, std::tm& local)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    return localtime_r(&t, &local) != nullptr;
}

int SecondOfDay(const std::tm& local)
{
    return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

bool SameZone(const HOUR_ENTRY& entry)
{
    return entry.zone == timezone && entry.standardName == tzname[0] && entry.daylightName == tzname[1];
}

std::string SecondText(int64_t second)
{
    const int hh = static_cast<int>(second / 3600), mm = static_cast<int>(second / 60 % 60),
              ss = static_cast<int>(second % 60);
    const char text[8] = {static_cast<char>('0' + hh / 10), static_cast<char>('0' + hh % 10), ':',
                          static_cast<char>('0' + mm / 10), static_cast<char>('0' + mm % 10), ':',
                          static_cast<char>('0' + ss / 10), static_cast<char>('0' + ss % 10)};
    return std::string(text, sizeof text);
}

}  // namespace

std::string LocalClockText(int64_t seconds)
{
    thread_local HOUR_ENTRY entries[kHourEntries];
    const int64_t intoHour = ((seconds % kHour) + kHour) % kHour;
    const int64_t hour = seconds - intoHour;
    HOUR_ENTRY& entry = entries[static_cast<uint64_t>(hour / kHour) % kHourEntries];
    if (entry.valid && entry.hour == hour && SameZone(entry))
        return SecondText((entry.firstSecond + intoHour) % kDay);

    std::tm local{};
    if (!LocalParts(seconds, local))
        return {};
    std::tm first{}, last{};
    entry.valid = false;
    if (LocalParts(hour, first) && LocalParts(hour + kHour - 1, last) &&
        SecondOfDay(last) == (SecondOfDay(first) + kHour - 1) % kDay) {
        entry.hour = hour;
        entry.firstSecond = SecondOfDay(first);
        entry.zone = timezone;
        entry.standardName = tzname[0];
        entry.daylightName = tzname[1];
        entry.valid = true;
    }
    char text[16] = {};
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

std::string TraderClockText(int32_t seconds)
{
    return LocalClockText(seconds);
}
