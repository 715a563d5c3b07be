/*
 * Checks the helpers that make order tags and that read side, type, time in force, destination,
 * size and offset out of order strings. The tag, basket id and list-trimming tests depend on the
 * time of day, so they pin the clock first and release it afterwards. The others are tables, where
 * each reader is run on the same string and must pick out its own words. The time zone is
 * process-wide, so a test that prints or pins local time sets it itself.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <list>
#include <map>
#include <string>

#include "marketdata/OrderStrings.h"
#include "platform/core/CClock.h"

namespace {

// Fixes the time zone before each test and unpins the clock after it. The pinned time belongs to
// the class CClock, not to the fixture, so without the unpin it would carry over into later tests.
class PinnedClock : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("TZ", "America/New_York", 1);
        tzset();
    }
    void TearDown() override { CClock::Unpin(); }
    static void PinAt(int y, int mo, int d, int h, int mi, int s, int ms)
    {
        // FromLocal's seconds are scaled to milliseconds before ms is added.
        CClock::Pin(CClock::FromLocal(y, mo, d, h, mi, s) * 1000 + ms);
    }
};

}  // namespace

TEST_F(PinnedClock, OrderTagAndBasketIdFromOneClockReading)
{
    PinAt(2009, 3, 2, 9, 30, 5, 7);
    // Nine digits of hour, minute, second and millisecond, then a letter for the side, then the
    // address as passed: 9:30:05.007 gives 093005007.
    EXPECT_EQ(MakeOrderTag("0A01A8C0", 2), "093005007S0A01A8C0");
    EXPECT_EQ(MakeOrderTag("0A01A8C0", 5), "093005007N0A01A8C0");
    EXPECT_EQ(MakeOrderTag("", 1), "093005007B");  // before the session has its address
    // Nine digits and the side letter make ten, so the letter is at index 9.
    EXPECT_EQ(MakeOrderTag("", 3).size(), 10u);
    EXPECT_EQ(MakeOrderTag("", 3)[9], 'H');
    EXPECT_EQ(MakeOrderTag("", 4)[9], 'C');

    PinAt(2009, 3, 2, 14, 5, 9, 45);
    // Here the date precedes the same nine-digit time, and milliseconds are padded: 45 becomes
    // 045.
    EXPECT_EQ(MakeBasketOrderId(), "B20090302140509045");
}

TEST_F(PinnedClock, TrimTimeStampedListKeepsTheLastNonDecreasingTail)
{
    PinAt(2020, 6, 1, 12, 0, 0, 0);
    struct Row { std::list<std::string> in; std::list<std::string> out; bool removed; };
    // Now is 120000000. In the fourth row 090000000 is less than the 110000000 before it, so the
    // first entry goes; the two equal stamps at the end do not count as a step back and stay.
    const Row rows[] = {
        {{"093000000x", "100000000y", "080000000z"}, {"080000000z"}, true},
        {{"100000000a", "110000000b"}, {"100000000a", "110000000b"}, false},
        {{"100000000a", "130000000b"}, {}, true},                       // last entry later than now
        {{"110000000a", "090000000b", "100000000c", "100000000d"}, {"090000000b", "100000000c", "100000000d"}, true},
        {{}, {}, false},
        {{"080000000z"}, {"080000000z"}, false},
    };
    for (const auto& r : rows) {
        // Trimmed in place, so a copy is used and the table's row stays as it was.
        auto list = r.in;
        EXPECT_EQ(TrimTimeStampedList(list), r.removed);
        EXPECT_EQ(list, r.out);
    }
}

TEST(OrderStrings, TokenReaders)
{
    struct Row {
        const char* s;
        int side;
        int type;
        int tif;
        const char* dest;
    };
    // In each row, 0 or an empty text means that the reader found none of its words. IOC is also
    // code 0, so a string with IOC and one without a time in force give the same result.
    const Row rows[] = {
        {"SELL_SHORT", 2, 0, 0, ""},                 // SELL is tested before SHORT
        {"ARCA_BUY_ASK_LIMIT", 1, 2, 0, "ARCA"},
        {"HUNT_BOX_BUY_BID", 1, 105, 0, "HUNT"},
        {"HUNT_MARKET_SELL", 2, 104, 0, "HUNT"},
        {"SDOT_DIRECT+_BUY", 1, 14, 0, "SDOT"},
        {"DIRECT+_LIMIT", 0, 2, 0, ""},
        {"HUNT_BUY", 1, 0, 0, "HUNT"},
        {"ARCA_INET_BUY_DAY", 1, 0, 99999, "INET"},  // the list's order decides, not the position
        {"VENUE_BUY_FOK", 1, 0, 99997, "VENUE"},
        {"arca_buy", 0, 0, 0, ""},                   // case-sensitive
        {"SDOT_SHORT_OPG", 3, 0, 99995, "SDOT"},
        {"SUMO_SELL_CLO", 2, 0, 99998, "SUMO"},
        {"ARCA_BUY_IOC", 1, 0, 0, "ARCA"},
        {"SUMO_SELL_LIMIT_CLOSE", 2, 2, 0, "SUMO"},  // a closeout word, not the time in force CLO
        {"SUMO_SELL_LIMIT_CLOSE_CLO", 2, 2, 99998, "SUMO"},
        {"ARCAX_BUYER_LIMITED_DAYS", 0, 0, 0, ""},    // words inside longer words count for nothing
        {"", 0, 0, 0, ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.s);
        EXPECT_EQ(GetSideFromOrderString(r.s), r.side);
        EXPECT_EQ(OrderTypeFromOrderString(r.s), r.type);
        EXPECT_EQ(TimeInForceFromOrderString(r.s), r.tif);
        EXPECT_EQ(DestinationFromOrderString(r.s), r.dest);
    }
    EXPECT_TRUE(ContainsText("HUNT_MARKET", "MARKET"));
    EXPECT_FALSE(ContainsText("", "A"));
    // An empty search text counts as not contained, unlike std::string::find, which would find it
    // at position 0.
    EXPECT_FALSE(ContainsText("ABC", ""));
}

TEST(OrderStrings, QuantityAndCustomOffset)
{
    struct Row { const char* s; int qty; float cust; };
    // Size and offset are read independently from one string. In the row with 2.50 and 700, the
    // offset stops after its four characters and 700 is a word of its own, so neither disturbs the
    // other.
    const Row rows[] = {
        {"ARCA_BUY_ASK_200", 200, 0.0f},
        {"ARCA_BUY_ASK_12345", 12345, 0.0f},        // the whole size word, not its first four digits
        {"ARCA_BUY_ASK_12000", 12000, 0.0f},        // a 12000-share key must not send 1200
        {"TRADER_KEY_SDOT_LIMIT_SELL_BID_DAY_100000_CUST=0.05", 100000, 0.05f},
        {"ARCA_BUY_ASK_300_CUST=0.05", 300, 0.05f},
        {"ARCA_BUY_CUST=0.05", 0, 0.05f},
        {"BUY_0500", 0, 0.0f},                      // a leading zero is no size, as the trader keys page reads it
        {"ARCA_BUY_CUST=0.125", 0, 0.12f},          // the offset's digits are no size; four characters are read
        {"ARCA_BUY_CUST=1.00", 0, 1.0f},
        {"ARCA_BUY_CUST=2.50_DNR_700", 700, 2.5f},
        {"ARCA_BUY_X500_5X", 0, 0.0f},              // digits inside a word are no size
        {"ARCA_BUY", 0, 0.0f},
        {"ARCA_BUY_CUST=", 0, 0.0f},
        {"ARCA_SELL_CUST=-0.1", 0, -0.1f},
        {"", 0, 0.0f},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.s);
        EXPECT_EQ(GetQuantityFromOrderString(r.s), r.qty);
        EXPECT_FLOAT_EQ(GetCustOffsetFromOrderString(r.s), r.cust);
    }
}

TEST(OrderStrings, MapTextsAndLots)
{
    const std::map<std::string, int> empty;
    const std::map<std::string, int> two = {{"IBM", 2}, {"MSFT", 1}};
    EXPECT_EQ(FormatSymbolCountMap(empty, true, true, true), "{ }");
    EXPECT_EQ(FormatSymbolCountMap(empty, false, false, false), "{}");
    // The first flag adds the counts. The other two, switched together here, change round brackets
    // to angle ones and add the spaces.
    EXPECT_EQ(FormatSymbolCountMap(two, true, true, true), "{ <IBM,2>, <MSFT,1> }");
    EXPECT_EQ(FormatSymbolCountMap(two, false, false, false), "{IBM,MSFT}");
    EXPECT_EQ(FormatSymbolCountMap(two, true, false, false), "{(IBM,2),(MSFT,1)}");
    EXPECT_EQ(FormatSymbolTimeMap({}), "{ }");

    // The times are printed as local time, so UTC makes the result plain arithmetic: 9 hours and
    // 65 seconds give 09:01:05.
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(FormatSymbolTimeMap({{"IBM", 3600 * 9 + 65}, {"MSFT", 0}}), "{ <IBM,09:01:05>, <MSFT,00:00:00> }");

    struct Row { int shares; bool up; int lot; };
    // Rounding moves to the next lot even from an exact one: 200 gives 100 down and 300 up, and 0
    // up gives 100. A negative count gives 0.
    const Row rows[] = {{250, false, 200}, {200, false, 100}, {50, false, 0},  {0, false, 0},
                        {250, true, 300},  {200, true, 300},  {0, true, 100},  {-5, true, 0}};
    for (const auto& r : rows)
        EXPECT_EQ(RoundToLot(r.shares, r.up), r.lot) << r.shares << " up=" << r.up;
}
