#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/core/CClock.h"

namespace {

// Pins the clock and the zone for one test and puts both back afterwards.
class ClockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* tz = std::getenv("TZ");
        m_hadTz = tz != nullptr;
        if (tz)
            m_oldTz = tz;
        // New York rules written out, so the test needs no zone database.
        setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
        tzset();
    }
    void TearDown() override
    {
        CClock::Unpin();
        CClock::ClearServerTime();
        if (m_hadTz)
            setenv("TZ", m_oldTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    bool m_hadTz = false;
    std::string m_oldTz;
};

}  // namespace

TEST_F(ClockTest, LocalTimeOfAPinnedInstant)
{
    struct Case {
        int64_t ms;
        int year, month, day, hour, minute, second, millisecond, dayOfWeek, minutesWest;
        bool dst;
    } cases[] = {
        // 2026-12-10 14:30:05.123 UTC is 09:30:05.123 EST, a Thursday.
        {1796913005123LL, 2026, 12, 10, 9, 30, 5, 123, 4, 300, false},
        // 2026-07-01 12:00:00.999 UTC is 08:00:00.999 EDT: daylight saving on, zone still 300 west.
        {1782907200999LL, 2026, 7, 1, 8, 0, 0, 999, 3, 300, true},
        // Before 1970 the milliseconds still count forward from the second.
        {-1LL, 1969, 12, 31, 18, 59, 59, 999, 3, 300, false},
    };
    for (const Case& c : cases) {
        CClock::Pin(c.ms);
        LOCAL_TIME t = CClock::LocalTime();
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(t.year, c.year);
        EXPECT_EQ(t.month, c.month);
        EXPECT_EQ(t.day, c.day);
        EXPECT_EQ(t.hour, c.hour);
        EXPECT_EQ(t.minute, c.minute);
        EXPECT_EQ(t.second, c.second);
        EXPECT_EQ(t.millisecond, c.millisecond);
        EXPECT_EQ(t.dayOfWeek, c.dayOfWeek);
        EXPECT_EQ(t.minutesWest, c.minutesWest);
        EXPECT_EQ(t.dst, c.dst);
    }
}

TEST_F(ClockTest, PinAdvanceAndRunAgain)
{
    CClock::Pin(1000000);
    EXPECT_TRUE(CClock::IsPinned());
    CClock::Advance(1500);
    EXPECT_EQ(CClock::NowMs(), 1001500);
    EXPECT_EQ(CClock::Now(), 1001);
    CClock::Unpin();
    EXPECT_FALSE(CClock::IsPinned());
    int64_t now = CClock::Now();
    EXPECT_LE(std::abs(now - static_cast<int64_t>(std::time(nullptr))), 2);
    CClock::Advance(1000);  // not pinned: nothing to move
    EXPECT_FALSE(CClock::IsPinned());
}

TEST_F(ClockTest, LocalMidnightAndLocalDates)
{
    int64_t at = CClock::FromLocal(2026, 12, 10, 9, 30, 5);
    EXPECT_EQ(CClock::LocalMidnight(at), CClock::FromLocal(2026, 12, 10, 0, 0, 0));
    EXPECT_EQ(at - CClock::LocalMidnight(at), 9 * 3600 + 30 * 60 + 5);
    // The day daylight saving starts has 23 hours; midnight is still the local one.
    int64_t march = CClock::FromLocal(2026, 3, 8, 12, 0, 0);
    EXPECT_EQ(march - CClock::LocalMidnight(march), 11 * 3600);
}

TEST_F(ClockTest, ServerTimeRunsOnWithTheLocalClock)
{
    CClock::Pin(5000000);
    EXPECT_FALSE(CClock::HasServerTime());
    EXPECT_EQ(CClock::ServerTime(), 5000) << "the local clock until the server reports";
    CClock::SetServerTime(7000);
    CClock::Advance(2000);
    EXPECT_TRUE(CClock::HasServerTime());
    EXPECT_EQ(CClock::ServerTime(), 7002);
    CClock::ClearServerTime();
    EXPECT_EQ(CClock::ServerTime(), 5002);
}
