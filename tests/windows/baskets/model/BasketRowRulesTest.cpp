// Sides and Submit faces, the reserve rules, size steps, defaults, the multi-row fit and the title.

#include <gtest/gtest.h>

#include "marketdata/OrderCodes.h"
#include "windows/baskets/model/BasketColumns.h"
#include "windows/baskets/model/BasketRowRules.h"

using namespace basket;

// Checks the rules behind the basket grid as plain function calls, with no window and no state
// shared between tests. The side code that CommonSide finds for several rows is what
// SubmitFaceForSide turns into button texts and a colour, so the first test runs the two together.
// The other tests cover when a reserve is allowed, size stepping, default cells, which entry
// values a row can take, and the title and total.
TEST(BasketRowRules, CommonSideAndFaces)
{
    EXPECT_EQ(CommonSide({"BUY", "buy"}), 1);
    EXPECT_EQ(CommonSide({"BUY", "SELL"}), 0);
    // Empty sides are passed over, so one SHORT among blanks still gives its code 3.
    EXPECT_EQ(CommonSide({"", "SHORT", ""}), 3);
    EXPECT_EQ(CommonSide({}), 0);
    EXPECT_EQ(CommonSide({"buy"}), 0) << "the code is the exact text's";
    const SUBMIT_FACE buy = SubmitFaceForSide(CommonSide({"BUY", "buy"}));
    EXPECT_STREQ(buy.submit, "&BUY");
    EXPECT_STREQ(buy.submitAll, "BUY &ALL");
    EXPECT_EQ(buy.color, RGB(0, 255, 0));
    EXPECT_FALSE(buy.buttonFace);
    EXPECT_STREQ(SubmitFaceForSide(2).submit, "&SELL");
    EXPECT_EQ(SubmitFaceForSide(3).color, RGB(128, 0, 255));
    const SUBMIT_FACE none = SubmitFaceForSide(0);
    EXPECT_STREQ(none.submit, "&Submit");
    EXPECT_STREQ(none.submitAll, "Submit &All");
    EXPECT_TRUE(none.buttonFace);
}

TEST(BasketRowRules, ReserveRules)
{
    struct Case {
        const char *side, *destination, *type;
        bool exact, anyCase;
    } cases[] = {
        {"BUY", "ARCA", "Limit", true, true},
        {"SELL", "INET", "Market", true, true},
        {"SHORT", "ARCA", "Limit", false, false},
        {"BUY", "SDOT", "Limit", false, false},
        {"BUY", "SDOT", "Stop Market", false, false},
        {"BUY", "ARCA", "Stop Market", false, false},
        {"buy", "arca", "limit", false, true},
        {"short", "ARCA", "Limit", true, false},  // the grid compares exactly
        {"BUY", "sdot", "Limit", true, false},
    };
    // Each case runs through both checks. They part on letter case: "short" is not the exact text
    // SHORT, so the row check lets it through, while the other check ignores case and refuses it.
    for (const Case& c : cases) {
        EXPECT_EQ(RowAllowsReserve(c.side, c.destination, c.type), c.exact) << c.side << c.destination << c.type;
        EXPECT_EQ(AllowsReserve(c.side, c.destination, c.type), c.anyCase) << c.side << c.destination << c.type;
    }
    EXPECT_TRUE(PanelAllowsReserve("BUY", 1));
    EXPECT_TRUE(PanelAllowsReserve("SELL", 2));
    EXPECT_FALSE(PanelAllowsReserve("SHORT", 2));
    EXPECT_FALSE(PanelAllowsReserve("BUY", 3));
}

TEST(BasketRowRules, SizeStepsAndSpins)
{
    // 50 - 100 would be -50, so the step stops at 0.
    EXPECT_EQ(StepSizeValue(50, 100, false), 0);
    EXPECT_EQ(StepSizeValue(250, 100, true), 350);
    // The step is plain subtraction, 1250 - 1000, without rounding to a multiple of 1000.
    EXPECT_EQ(StepSizeValue(1250, 1000, false), 250);
    EXPECT_FALSE(SpinSize(100, -100).apply) << "below 100 nothing is applied";
    EXPECT_TRUE(SpinSize(100, 100).apply);
    EXPECT_EQ(SpinSize(99950, 100).value, 100000);
    // A reserve may go down to 0, whereas a size spin that would land below 100 is not applied.
    EXPECT_EQ(SpinReserve(50, -100).value, 0);
}

TEST(BasketRowRules, Defaults)
{
    EXPECT_EQ(DefaultRowSize(false, 500, 100), "100");
    EXPECT_EQ(DefaultRowSize(true, 500, 100), "500");
    // With the flag set, a first number of 0 is used as it stands and does not fall back to 100.
    EXPECT_EQ(DefaultRowSize(true, 0, 100), "0");
    EXPECT_EQ(DefaultRowReserve(100, 0), "0");
    EXPECT_EQ(DefaultRowReserve(300, 200), "200");
    // The default reserve is held to the row size: 200 against a size of 100 becomes 100.
    EXPECT_EQ(DefaultRowReserve(100, 200), "100");
}

TEST(BasketRowRules, MultiRowSelectionSkipsWhatARowCannotCarry)
{
    // SDOT for a NASDAQ symbol is skipped; a listed symbol takes it.
    EXPECT_FALSE(EntryValueFitsRow(kColDestination, "MSFT", "INET", DEST_SDOT, 0, 0));
    EXPECT_TRUE(EntryValueFitsRow(kColDestination, "IBM", "ARCA", DEST_SDOT, 0, 0));
    // Types and durations by the row's own destination.
    EXPECT_FALSE(EntryValueFitsRow(kColType, "IBM", "INET", 0, ORDER_TYPE_MARKET, 0));
    EXPECT_TRUE(EntryValueFitsRow(kColType, "IBM", "SDOT", 0, ORDER_TYPE_STOP_MARKET, 0));
    // A size fits whatever the destination argument says, even the SDOT code refused above for the
    // same symbol.
    EXPECT_TRUE(EntryValueFitsRow(kColSize, "MSFT", "INET", DEST_SDOT, 0, 0));
}

TEST(BasketRowRules, TitleAndTotal)
{
    EXPECT_EQ(BasketTitle("IBM", "", true), "Basket Order Entry - IBM");
    EXPECT_EQ(BasketTitle("IBM", "B1", false), "Basket Order Entry - IBM - [B1]*");
    // Only the first row counts: 1,000 x 10.50 = 10500, with the comma read as a thousands mark. A
    // blank size or a zero price adds nothing.
    EXPECT_DOUBLE_EQ(TotalValue({{"1,000", "10.50"}, {"", "99"}, {"200", "0"}}), 10500.0);
}
