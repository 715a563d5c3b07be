// The periodicity text: what is written, the mended seventh place, reading back, and the list
// positions a stored record selects.

#include <gtest/gtest.h>

#include <cstdint>

#include "windows/charts/model/ChartRules.h"
#include "windows/charts/model/ChartSettingsText.h"

namespace {

using charts::PeriodicityFields;

PeriodicityFields Fields(int top, int bottom)
{
    PeriodicityFields f;
    f.kind = 1;
    f.interval = 5;
    f.from = 1205150000;
    f.to = 1205160000;
    f.stylePosition = 0;
    f.marketTimeMode = 0;
    f.volumeTop = top;
    f.volumeBottom = bottom;
    return f;
}

TEST(PeriodicityText, WritesSixNumbersAndTheExtentsOnlyAboveZero)
{
    struct Row {
        int top, bottom;
        const char* text;
    } rows[] = {
        {-1, -1, "1,5,1205150000,1205160000,0,0,"},
        {0, 0, "1,5,1205150000,1205160000,0,0,"},
        {120, 300, "1,5,1205150000,1205160000,0,0,120,300,"},
        {120, -1, "1,5,1205150000,1205160000,0,0,120,"},
        // The bottom alone: the top keeps its own place, so the bottom is read as the bottom.
        {-1, 300, "1,5,1205150000,1205160000,0,0,-1,300,"},
        {0, 300, "1,5,1205150000,1205160000,0,0,0,300,"},
    };
    for (const Row& r : rows) {
        const std::string text = charts::WritePeriodicityText(Fields(r.top, r.bottom));
        EXPECT_EQ(text, r.text) << r.top << "," << r.bottom;
        const charts::PeriodicityRead back = charts::ReadPeriodicityText(text);
        const int top = back.volumeTop.value_or(-1), bottom = back.volumeBottom.value_or(-1);
        EXPECT_EQ(top > 0 ? top : -1, r.top > 0 ? r.top : -1) << text;
        EXPECT_EQ(bottom > 0 ? bottom : -1, r.bottom > 0 ? r.bottom : -1) << text;
    }
}

TEST(PeriodicityText, ReadsEveryFieldAndKeepsOldRecordsAsTheyWereRead)
{
    const charts::PeriodicityRead r = charts::ReadPeriodicityText("1,5,1205150000,1205160000,3,2,120,300,");
    EXPECT_EQ(r.kind, 1);
    EXPECT_EQ(r.interval, 5);
    EXPECT_EQ(r.from, 1205150000);
    EXPECT_EQ(r.to, 1205160000);
    EXPECT_EQ(r.stylePosition, 3);
    EXPECT_EQ(r.marketTimeMode, 2);
    EXPECT_EQ(r.volumeTop, 120);
    EXPECT_EQ(r.volumeBottom, 300);

    // A record of the old writer with the bottom alone in the seventh place reads it as the top.
    const charts::PeriodicityRead old = charts::ReadPeriodicityText("1,5,1,2,0,0,300,");
    EXPECT_EQ(old.volumeTop, 300);
    EXPECT_FALSE(old.volumeBottom.has_value());

    // Empty fields are absent, a last field without its separator is read, junk reads as the C library.
    const charts::PeriodicityRead gaps = charts::ReadPeriodicityText("3,,,,,1");
    EXPECT_EQ(gaps.kind, 3);
    EXPECT_FALSE(gaps.interval.has_value());
    EXPECT_FALSE(gaps.stylePosition.has_value());
    EXPECT_EQ(gaps.marketTimeMode, 1);
    EXPECT_FALSE(gaps.volumeTop.has_value());
    EXPECT_EQ(charts::ReadPeriodicityText("12abc,x,").kind, 12);
    EXPECT_EQ(charts::ReadPeriodicityText("12abc,x,").interval, 0);
    EXPECT_EQ(charts::ReadPeriodicityText("99999999999,").kind, INT32_MAX);
    EXPECT_FALSE(charts::ReadPeriodicityText("").kind.has_value());
}

TEST(PeriodicityText, IntervalAndStylePositions)
{
    struct Row {
        int kind, interval, position;
    } rows[] = {
        {1, 5, 6},    // "5M"
        {1, 1, 4},    // "1M"
        {1, 60, 12},  // "60M"
        {1, 7, charts::kIntervalCount},  // not listed: no selection
        {1, 2, charts::kIntervalCount},  // 2 is Monthly's code, not a minute entry
        {2, 5, 0},    {3, 45, 1}, {4, 0, 2}, {5, 1, 3}, {0, 5, 0}, {9, 5, 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(charts::IntervalListPosition(r.kind, r.interval), r.position) << r.kind << "," << r.interval;
    EXPECT_EQ(charts::IntervalAt(charts::IntervalListPosition(1, 5)).text, std::string("5M"));
    EXPECT_EQ(charts::IntervalAt(charts::IntervalListPosition(3, 5)).text, std::string("Weekly"));

    EXPECT_EQ(charts::StyleListPosition(std::nullopt, 5), 0);
    EXPECT_EQ(charts::StyleListPosition(0, 5), -1);
    EXPECT_EQ(charts::StyleListPosition(-4, 5), -1);
    EXPECT_EQ(charts::StyleListPosition(3, 5), 3);
    EXPECT_EQ(charts::BarStyleAt(3).text, std::string("StockBar"));
    EXPECT_EQ(charts::StyleListPosition(5, 5), -1);

    EXPECT_EQ(charts::MarketTimeCommand(0), 33061);
    EXPECT_EQ(charts::MarketTimeCommand(1), 33101);
    EXPECT_EQ(charts::MarketTimeCommand(2), 33099);
    EXPECT_EQ(charts::MarketTimeCommand(3), 33100);
    EXPECT_EQ(charts::MarketTimeCommand(4), 0);
}

}  // namespace
