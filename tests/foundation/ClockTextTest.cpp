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

}  // namespace
