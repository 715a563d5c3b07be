/*
 * Turns calendar dates into day numbers, so that basket rules can subtract them, and formats them
 * for file names and file text. Date builds a value and marks days that do not exist as invalid;
 * Serial and Format check that mark. WholeDaysBetween works on two serials, usually with the start
 * time, which is fixed at its first use.
 */
#include "marketdata/BasketTime.h"

#include <cmath>
#include <cstdio>

#include "platform/core/CClock.h"

namespace {

bool IsLeap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

// Days from 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int m, int d)
{
    // January and February count as months of the previous year, which puts the leap day at the
    // very end of the counted year.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Months are numbered from March as 0. April is 1, and (153 * 1 + 2) / 5 gives 31, the days of
    // March before it.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

constexpr int64_t kOleEpochFrom1970 = -25569;  // 30 December 1899

}  // namespace

BASKET_TIME BASKET_TIME::Date(int year, int month, int day)
{
    BASKET_TIME t;
    t.year = year;
    t.month = month;
    t.day = day;
    // The month range is tested before DaysInMonth, which uses the month as an array index.
    t.valid = year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
    return t;
}

double BASKET_TIME::Serial() const
{
    // An invalid time yields the same 0 as 30 December 1899.
    if (!valid)
        return 0;
    const int64_t days = DaysFromCivil(year, month, day) - kOleEpochFrom1970;
    return static_cast<double>(days) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

BASKET_TIME BASKET_TIME::DateOnly() const
{
    BASKET_TIME t = *this;
    t.hour = t.minute = t.second = 0;
    return t;
}

std::string BASKET_TIME::Format(const char* pattern) const
{
    if (!valid)
        return std::string();
    std::string out;
    char buffer[16];
    for (const char* p = pattern; *p; ++p) {
        if (*p != '%' || !p[1]) {
            out += *p;
            continue;
        }
        ++p;
        switch (*p) {
        case 'm': std::snprintf(buffer, sizeof(buffer), "%02d", month); out += buffer; break;
        case 'd': std::snprintf(buffer, sizeof(buffer), "%02d", day); out += buffer; break;
        case 'Y': std::snprintf(buffer, sizeof(buffer), "%04d", year); out += buffer; break;
        default: out += *p; break;
        }
    }
    return out;
}

const BASKET_TIME& GetBasketStartTime()
{
    static const BASKET_TIME start = [] {
        const LOCAL_TIME now = CClock::LocalTime();
        BASKET_TIME t = BASKET_TIME::Date(now.year, now.month, now.day);
        t.hour = now.hour;
        t.minute = now.minute;
        t.second = now.second;
        return t;
    }();
    return start;
}

int WholeDaysBetween(const BASKET_TIME& from, const BASKET_TIME& to)
{
    double span = to.Serial() - from.Serial();
    const double half = 0.5 / 86400.0;
    // From 15:00 to the next midnight is 0.375 days and gives 0.
    span += span < 0 ? -half : half;
    return static_cast<int>(std::trunc(span));
}
