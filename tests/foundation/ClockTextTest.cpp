// The clock text of the blotters and scanners, in the local time zone.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ctime>
#include <string>

#include "foundation/ClockText.h"

namespace {

class ClockText : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* tz = std::getenv("TZ");
        m_saved = tz ? std::optional<std::string>(tz) : std::nullopt;
    }
    void TearDown() override
    {
        if (m_saved)
            setenv("TZ", m_saved->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    static void Zone(const char* tz)
    {
        setenv("TZ", tz, 1);
        tzset();
    }
    std::optional<std::string> m_saved;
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
