// The clock text of the blotters and scanners, in the local time zone.

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "foundation/ClockText.h"
#include "tests/foundation/TimeZoneGuard.h"

namespace {

class ClockText : public ::testing::Test {
protected:
    static void Zone(const char* tz) { TimeZoneGuard::Set(tz); }
    TimeZoneGuard m_zone;
};

TEST_F(ClockText, LocalHoursMinutesSeconds)
{
    const int32_t t = 1230730200;  // 2008-12-31 13:30:00 UTC
    Zone("UTC");
    EXPECT_EQ(TraderClockText(t), "13:30:00");
    Zone("EST5EDT");
    EXPECT_EQ(TraderClockText(t), "08:30:00");
    EXPECT_EQ(TraderClockText(t + 59), "08:30:59");
}

// Consecutive seconds (the minute is remembered between them) read as a fresh conversion reads each,
// across minute and hour changes, daylight changes on and off the hour and zones whose offsets are not whole hours or minutes.
TEST_F(ClockText, RunsOfSecondsReadAsEachAlone)
{
    struct RUN {
        const char* zone;
        int32_t from;
    };
    const RUN runs[] = {
        {"UTC", 1230730170},
        {"EST5EDT,M3.2.0,M11.1.0", 1205045880},  // 2008-03-09 07:00 UTC: clocks go from 02:00 to 03:00
        {"EST5EDT,M3.2.0,M11.1.0", 1225602000},  // 2008-11-02 05:00 UTC: clocks go back
        {"<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", 1223134050},  // half an hour forward at 15:30 UTC
        {"<+0530>-5:30", 1230730170},
        {"<LMT>-0:19:32", 1230730170},
        {"UTC", -100},
    };
    for (const RUN& run : runs) {
        Zone(run.zone);
        for (int32_t t = run.from; t < run.from + 3700; t += 7) {
            const std::time_t tt = t;
            std::tm local{};
            ASSERT_NE(localtime_r(&tt, &local), nullptr);
            char expected[16] = {};
            std::strftime(expected, sizeof expected, "%H:%M:%S", &local);
            ASSERT_EQ(TraderClockText(t), expected) << run.zone << " at " << t;
            ASSERT_EQ(LocalClockText(t), expected) << run.zone << " at " << t;
        }
    }
}

}  // namespace
