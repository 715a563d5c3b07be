#pragma once
// The calendar of the basket code: a local date and time that may be invalid (a file can name a day
// that does not exist), the program's start time that every basket rule uses as "now", and the whole
// days between two times. Day spans are taken on the local wall-clock values, so a daylight-saving
// change does not move them.

#include <cstdint>
#include <string>

struct BASKET_TIME {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool valid = true;

    // A date at midnight; invalid when the day does not exist (month 1..12, day within the month,
    // year 100..9999, as the date type of the basket files allows).
    static BASKET_TIME Date(int year, int month, int day);
    // Days since 30 December 1899 with the time of day as the fraction.
    double Serial() const;
    // The date part at midnight.
    BASKET_TIME DateOnly() const;
    // strftime-style "%m", "%d", "%Y" (and "%%"); other characters as they are. Empty when invalid.
    std::string Format(const char* pattern) const;
    bool operator==(const BASKET_TIME& other) const = default;
};

// The local date and time at which the program started: read from the clock once, at the first call
// (the session calls it during its start-up; tests pin the clock before their first call).
const BASKET_TIME& GetBasketStartTime();

// The whole days from `from` to `to`: the span moved half a second away from zero, then truncated
// toward zero (an expiration on the start day gives 0, one the day before -1).
int WholeDaysBetween(const BASKET_TIME& from, const BASKET_TIME& to);
