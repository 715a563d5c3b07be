// The market filter request (114) and its hit record (303): the bytes a subscribe carries, what copies
// take, stored counts out of range, and the name tables of the criterion codes.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "protocol/MarketFilterCodes.h"
#include "protocol/MessageTypes.h"
#include "protocol/ScannerRecords.h"

namespace {

// Pins the byte layout and copy rules of the filter request and its hit record, and spot-checks
// the name lookups. The tests fill criteria through one helper, then inspect them in two ways:
// reading words at fixed byte offsets, or comparing a whole criterion with a zeroed one. The copy
// tests depend on slots filled beyond the count, since only those show whether a copy stops where
// it must.
MARKET_FILTER_CRITERION Criterion(int32_t first, int32_t action, int32_t second, double value)
{
    MARKET_FILTER_CRITERION c{};
    c.firstIndicator = first;
    c.action = action;
    c.secondIndicator = second;
    c.value = value;
    return c;
}

// Compares raw bytes, so a criterion counts as zero only if every field is. One with value 0 but
// nonzero indicator codes is not zero, which the count test below relies on for its first slot.
bool IsZero(const MARKET_FILTER_CRITERION& c)
{
    static const MARKET_FILTER_CRITERION zero{};
    return std::memcmp(&c, &zero, sizeof c) == 0;
}

// Copies the word out with memcpy, so the offset need not be aligned. The caller must keep offset
// + 4 within the record, as nothing here checks it.
template <class T>
int32_t WordAt(const T& record, size_t offset)
{
    int32_t word = 0;
    std::memcpy(&word, reinterpret_cast<const char*>(&record) + offset, sizeof word);
    return word;
}

TEST(MarketFilterRecord, OneCriterionGivesTheDocumentedBytes)
{
    CMsgMarketFilter sent;
    sent.subscribe = 1;
    sent.filterId = 1;
    sent.count = 1;
    sent.criteria[0] = Criterion(MI_LAST, MA_ABOVE, MI_VALUE, 10.0);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&sent);
    // The size is 536 with one criterion in force here and with two in the copy test, so it does
    // not follow the count.
    EXPECT_EQ(WordAt(sent, 4), 536);
    EXPECT_EQ(WordAt(sent, 8), 114);
    EXPECT_EQ(bytes[32], 1);
    EXPECT_EQ(WordAt(sent, 40), 1);
    EXPECT_EQ(WordAt(sent, 52), 1);
    EXPECT_EQ(WordAt(sent, 56), 4);
    EXPECT_EQ(WordAt(sent, 56 + 16), 2);
    EXPECT_EQ(WordAt(sent, 56 + 20), 21);
    double value = 0;
    // The value starts at byte 56 + 28 = 84, which is no multiple of 8, so it is copied out rather
    // than read through a double pointer.
    std::memcpy(&value, bytes + 56 + 28, sizeof value);
    EXPECT_EQ(value, 10.0);
    for (int i = 1; i < 10; ++i)
        EXPECT_TRUE(IsZero(sent.criteria[i])) << "criterion " << i;
}

TEST(MarketFilterRecord, CopiesTakeOnlyTheCriteriaInForce)
{
    CMsgMarketFilter source;
    source.SetSymbol("HDR");
    source.market = 7;
    source.subscribe = 1;
    source.traderId = 55;
    source.filterId = 3;
    source.nyse = 1;
    source.tickCondition = 2;
    source.count = 2;
    // Five slots are filled while the count is 2, so slots 2 to 4 hold data that a copy must leave
    // behind.
    for (int i = 0; i < 5; ++i)
        source.criteria[i] = Criterion(MI_BID + i, MA_BELOW, MI_VALUE, i + 1.0);

    // The copy constructor: header words of its own, fields 32..55, two criteria, the rest zero.
    const CMsgMarketFilter copy(source);
    EXPECT_EQ(copy.Symbol(), "");
    EXPECT_EQ(copy.market, 0);
    EXPECT_EQ(copy.size, 536);
    EXPECT_EQ(copy.traderId, 55);
    EXPECT_EQ(copy.filterId, 3);
    EXPECT_EQ(copy.nyse, 1);
    EXPECT_EQ(copy.tickCondition, 2);
    EXPECT_EQ(copy.count, 2);
    // The braces make a temporary, so EXPECT_EQ binds its reference to a copy and not to the field
    // inside the record.
    EXPECT_EQ(double{copy.criteria[1].value}, 2.0);
    EXPECT_TRUE(IsZero(copy.criteria[2]));

    // Assignment: a target that held five keeps its third to fifth criteria; its header stays.
    CMsgMarketFilter target;
    target.market = 9;
    target.count = 5;
    for (int i = 0; i < 5; ++i)
        target.criteria[i] = Criterion(MI_VOLUME, MA_EQUALS, MI_VALUE, 100.0 + i);
    // Overwrites slots 0 and 1 only. Slot 4 keeps the target's own 100 + 4 = 104, although the
    // source holds 5 there.
    target = source;
    EXPECT_EQ(target.market, 9);
    EXPECT_EQ(target.count, 2);
    EXPECT_EQ(target.criteria[0].firstIndicator, MI_BID);
    EXPECT_EQ(double{target.criteria[4].value}, 104.0);

    // A record sent after such an assignment is built fresh: nothing beyond the count.
    CMsgMarketFilter fresh;
    // Slot 2 of the target still holds its old criterion, but the count of 2 came over with the
    // assignment, so that slot is not passed on.
    fresh = target;
    EXPECT_TRUE(IsZero(fresh.criteria[2]));
}

TEST(MarketFilterRecord, StoredCountsOutOfRangeBoundEveryCopy)
{
    CMsgMarketFilter stored;
    for (int i = 0; i < 10; ++i)
        stored.criteria[i] = Criterion(MI_ASK, MA_ABOVE, MI_VALUE, i);
    // The count is clamped to 0..10: 200 gives 10, -5 gives 0, and 3 stays 3.
    struct Case {
        int32_t count;
        int inForce;
    } cases[] = {{200, 10}, {10, 10}, {-5, 0}, {0, 0}, {3, 3}};
    for (const Case& c : cases) {
        stored.count = c.count;
        EXPECT_EQ(stored.CriteriaInForce(), c.inForce) << c.count;
        const CMsgMarketFilter copy(stored);
        CMsgMarketFilter assigned;
        assigned = stored;
        for (int i = 0; i < 10; ++i) {
            // Slots below the clamped count must be filled and the others zero. For a count of 3,
            // slots 0 to 2 are filled and 3 to 9 are zero.
            EXPECT_EQ(IsZero(copy.criteria[i]), i >= c.inForce) << c.count << " criterion " << i;
            EXPECT_EQ(IsZero(assigned.criteria[i]), i >= c.inForce) << c.count << " criterion " << i;
        }
    }
}

TEST(MarketFilterRecord, HitRecordLayout)
{
    CMsgMarketFilterHit hit;
    EXPECT_EQ(hit.size, 92);
    EXPECT_EQ(hit.type, M_MARKET_FILTER_ENTRY);
    hit.filterId = 7;
    hit.sma = 1.5f;
    hit.volume = 1234;
    EXPECT_EQ(WordAt(hit, 40), 7);
    // The volume is the last word of the record: 88 + 4 = 92, the size checked above.
    EXPECT_EQ(WordAt(hit, 88), 1234);
    float sma = 0;
    std::memcpy(&sma, reinterpret_cast<const char*>(&hit) + 72, sizeof sma);
    EXPECT_EQ(sma, 1.5f);
}

TEST(MarketFilterRecord, NameTables)
{
    // Each row pairs a lookup function with a code. Unknown codes such as 22 and -1 must give an
    // empty string, not null, because EXPECT_STREQ tells the two apart.
    struct Case {
        const char* (*table)(int32_t);
        int32_t code;
        const char* name;
    } cases[] = {
        {GetMarketIndicatorName, MI_BID, "Bid"},        {GetMarketIndicatorName, MI_AVG_VOLUME, "Avg. Volume"},
        {GetMarketIndicatorName, MI_VALUE, "Value"},    {GetMarketIndicatorName, SIZE_INDICATOR_START, "SIZE_INDICATOR_START"},
        {GetMarketIndicatorName, 22, ""},               {GetMarketActionName, MA_BETWEEN, "Between"},
        {GetMarketActionName, -1, ""},                  {GetMathOperatorName, MO_MULTIPLY, "Multiply by"},
        {GetMathOperatorName, MO_PERCENT, "Percent"},   {GetMathOperatorName, MATH_OPERATOR_STOP, "MATH_OPERATOR_STOP"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.table(c.code), c.name) << c.code;
}

}  // namespace
