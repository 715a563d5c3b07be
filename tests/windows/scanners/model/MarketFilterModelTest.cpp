// The market filter's rules without a window: the criterion sentences, which criteria are refused,
// the second-indicator lists, the age bands of the colours, the colour text and new filter ids.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/MarketFilterCodes.h"
#include "windows/scanners/model/MarketFilterColors.h"
#include "windows/scanners/model/MarketFilterCriterion.h"
#include "windows/scanners/model/MarketFilterIds.h"

namespace {

// Checks the filter rules as plain function calls on values. C packs its arguments into a zeroed
// criterion, and the two criterion tables pass such records to CriterionText and
// IsCriterionAllowed; the later tests call the list, colour and id functions directly. In C the
// lower bound valueFrom comes before value, so a criterion with a single number passes 0 first, as
// "Last above 10" does with 0, 10. The tests share no state, and the table loops use EXPECT, so a
// failing row does not hide the rows after it.
MARKET_FILTER_CRITERION C(int32_t first, int32_t firstDays, int32_t action, int32_t second, int32_t secondDays,
                          double valueFrom = 0, double value = 0, int32_t math = 0, double operand = 0)
{
    MARKET_FILTER_CRITERION c{};
    c.firstIndicator = first;
    c.firstDays = firstDays;
    c.action = action;
    c.secondIndicator = second;
    c.secondDays = secondDays;
    c.valueFrom = valueFrom;
    c.value = value;
    c.mathOperation = math;
    c.mathOperand = operand;
    return c;
}

TEST(MarketFilterCriterion, Sentences)
{
    // The days field reads in two ways: for SMA and average volume it is the period, as in
    // SMA(20), and for the other indicators an age, as in "2 day(s) ago", which is left out at 0.
    // Numbers are printed with six decimals. A percent operand stands before its words, while the
    // operands of the other operations follow theirs.
    struct Case {
        MARKET_FILTER_CRITERION criterion;
        const char* text;
    } cases[] = {
        {C(MI_LAST, 0, MA_BETWEEN, MI_VALUE, 0, 5, 6), "Last between 5.000000 and 6.000000"},
        {C(MI_OPEN, 1, MA_ABOVE, MI_OPEN, 0), "Open 1 day(s) ago above Open"},
        {C(MI_OPEN, 2, MA_ABOVE, MI_SMA, 20), "Open 2 day(s) ago above SMA(20)"},
        {C(MI_SMA, 2, MA_BELOW, MI_LAST, 0, 0, 0, MO_PLUS, 0.5), "SMA(2) below Last plus 0.500000"},
        {C(MI_LAST, 0, MA_ABOVE, MI_VALUE, 0, 0, 10), "Last above 10.000000"},
        {C(MI_BID_SIZE, 0, MA_EQUALS, MI_ASK_SIZE, 0, 0, 0, MO_PERCENT, 50), "Bid size equals Ask size 50.000000 percent(s) of"},
        {C(MI_VOLUME, 3, MA_ABOVE, MI_AVG_VOLUME, 10, 0, 0, MO_MULTIPLY, 2), "Volume 3 day(s) ago above Average Volume(10) multiply by 2.000000"},
        {C(MI_HIGH, 0, MA_BELOW, MI_LOW, 1, 0, 0, MO_DIVIDE, 4), "High below Low 1 day(s) ago divide by 4.000000"},
        {C(MI_ASK, 0, MA_ABOVE, MI_BID, 0, 0, 0, MO_MINUS, 0.25), "Ask above Bid minus 0.250000"},
        // An operand of 0 hides the math part, whatever the operation.
        {C(MI_ASK, 0, MA_ABOVE, MI_BID, 0, 0, 0, MO_PLUS, 0), "Ask above Bid"},
        {C(INDICATOR_NONE, 0, ACTION_NONE, INDICATOR_NONE, 0), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CriterionText(c.criterion), c.text);
}

TEST(MarketFilterCriterion, RefusedAndAllowed)
{
    // The rows come close to the limits of each rule. Between needs a lower bound strictly below
    // the upper one, so 5 to 6 passes and 5 to 5 does not. An average needs at least 2 days,
    // whichever side it stands on. An indicator may be compared with itself only when the days
    // differ, as Open 1 day ago against Open today. A 0 code for either indicator or for the
    // action is refused.
    struct Case {
        MARKET_FILTER_CRITERION criterion;
        bool allowed;
        const char* what;
    } cases[] = {
        {C(MI_LAST, 0, MA_BETWEEN, MI_VALUE, 0, 5, 5), false, "Between 5 and 5"},
        {C(MI_LAST, 0, MA_BETWEEN, MI_VALUE, 0, 6, 5), false, "Between 6 and 5"},
        {C(MI_LAST, 0, MA_BETWEEN, MI_VALUE, 0, 5, 6), true, "Between 5 and 6"},
        {C(MI_SMA, 1, MA_ABOVE, MI_LAST, 0), false, "SMA with 1 day"},
        {C(MI_SMA, 2, MA_ABOVE, MI_LAST, 0), true, "SMA with 2 days"},
        {C(MI_LAST, 0, MA_ABOVE, MI_SMA, 1), false, "second SMA with 1 day"},
        {C(MI_AVG_VOLUME, 1, MA_ABOVE, MI_VOLUME, 0), false, "Avg. Volume with 1 day"},
        {C(MI_VOLUME, 0, MA_ABOVE, MI_AVG_VOLUME, 2), true, "second Avg. Volume with 2 days"},
        {C(MI_OPEN, 0, MA_ABOVE, MI_OPEN, 0), false, "Open today against Open today"},
        {C(MI_OPEN, 1, MA_ABOVE, MI_OPEN, 0), true, "Open a day ago against Open today"},
        {C(0, 0, MA_ABOVE, MI_VALUE, 0), false, "no first indicator"},
        {C(MI_LAST, 0, 0, MI_VALUE, 0), false, "no action"},
        {C(MI_LAST, 0, MA_ABOVE, 0, 0), false, "no second indicator"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsCriterionAllowed(c.criterion), c.allowed) << c.what;
}

TEST(MarketFilterCriterion, SecondIndicatorLists)
{
    using V = std::vector<int32_t>;
    // Vector equality checks the order as well as the content. Bid is absent from its own list,
    // but Open appears in its own, since the opens of two different days can be compared.
    EXPECT_EQ(SecondIndicatorCodes(MI_BID), (V{MI_ASK, MI_LAST, MI_OPEN, MI_CLOSE, MI_HIGH, MI_LOW, MI_SMA, MI_VALUE}));
    EXPECT_EQ(SecondIndicatorCodes(MI_OPEN),
              (V{MI_BID, MI_ASK, MI_LAST, MI_OPEN, MI_CLOSE, MI_HIGH, MI_LOW, MI_SMA, MI_VALUE}));
    // Sizes are offered only against other sizes or a typed value, and volumes only against
    // volumes or a value, so prices never mix with quantities.
    EXPECT_EQ(SecondIndicatorCodes(MI_BID_SIZE), (V{MI_ASK_SIZE, MI_LAST_SIZE, MI_VALUE}));
    EXPECT_EQ(SecondIndicatorCodes(MI_VOLUME), (V{MI_VOLUME, MI_AVG_VOLUME, MI_VALUE}));
    EXPECT_TRUE(SecondIndicatorCodes(INDICATOR_NONE).empty());
}

TEST(MarketFilterColors, AgeBands)
{
    // Both ends of each band are tried: 1 to 10 gives item 2, 11 to 30 item 3, 31 to 60 item 4, 61
    // to 90 item 5, and from 91 on item 6. Ages of 0 or below give -1, which is no item.
    struct Case {
        long long age;
        int item;
    } cases[] = {{-3, -1}, {0, -1}, {1, 2}, {10, 2}, {11, 3}, {30, 3}, {31, 4}, {60, 4}, {61, 5}, {90, 5}, {91, 6}, {5000, 6}};
    for (const Case& c : cases)
        EXPECT_EQ(AgeColorItem(c.age), c.item) << c.age;
}

TEST(MarketFilterColors, ColourText)
{
    // The text holds seven text and background pairs as decimal numbers, text first. The 0x800000
    // passed here therefore shows as 8388608 in third place, which is text[1].
    const MARKET_FILTER_COLORS defaults = DefaultMarketFilterColors(0x800000, 0xFFFFFF);
    EXPECT_EQ(FormatMarketFilterColors(defaults),
              "0,16777215,8388608,16777215,32768,53456,0,37072,0,8421631,0,16711935,0,16744640");

    // Thirteen values: the fourteenth keeps its default.
    MARKET_FILTER_COLORS colors = defaults;
    // The parser overwrites only the colours it finds values for and returns how many it read, so
    // the caller must fill the struct with defaults first. Field 4 lands in back[1] and field 13
    // in text[6]; back[6] has no field and stays 0xFF80C0.
    EXPECT_EQ(ParseMarketFilterColors("1,2,3,4,5,6,7,8,9,10,11,12,13", colors), 13);
    EXPECT_EQ(colors.text[0], 1u);
    EXPECT_EQ(colors.back[1], 4u);
    EXPECT_EQ(colors.text[6], 13u);
    EXPECT_EQ(colors.back[6], 0xFF80C0u);

    MARKET_FILTER_COLORS none = defaults;
    EXPECT_EQ(ParseMarketFilterColors("", none), 0);
    EXPECT_EQ(FormatMarketFilterColors(none), FormatMarketFilterColors(defaults));
}

TEST(MarketFilterIds, OneAboveEveryIdInUse)
{
    // Builds a stored list in which only the ids are set, as the id rule needs nothing else.
    auto stored = [](std::vector<int32_t> ids) {
        std::vector<CMsgMarketFilter> list;
        for (int32_t id : ids) {
            CMsgMarketFilter f;
            f.filterId = id;
            list.push_back(f);
        }
        return list;
    };
    EXPECT_EQ(NextFilterId({}, {}), 1);
    EXPECT_EQ(NextFilterId({}, {1}), 2) << "a second new window beside the first";
    // Gaps are not filled: with 2 in use the next id is 3, although 1 is free.
    EXPECT_EQ(NextFilterId(stored({2}), {}), 3) << "a list holding 2 but not 1";
    // The highest id is taken over both arguments: 1 in the stored list and 4 in the other give 5.
    EXPECT_EQ(NextFilterId(stored({0, 1}), {4, 0}), 5);
}

}  // namespace
