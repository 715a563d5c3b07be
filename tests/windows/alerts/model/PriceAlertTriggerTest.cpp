// The trigger state machine of a price alert row, the print filter and the send line.

#include <gtest/gtest.h>

#include <vector>

#include "windows/alerts/model/PriceAlertTrigger.h"

namespace {

// Runs price sequences through CheckAlertLevels and checks the returned event bits, the row's
// latches and the order copied out for sending. Armed builds the row, and Feed pushes each Step
// through that same row, so a later step depends on the state the earlier ones left. The last two
// tests call AlertPrintCounts and FormatAlertSendLine directly, without a sequence.
PRICE_ALERT_ITEM Armed(float below, float above, bool cover = false)
{
    PRICE_ALERT_ITEM item;
    item.strSymbol = "IBM";
    item.fBelowPrice = below;
    item.fAbovePrice = above;
    item.bOrderAttached = true;
    item.bCoverOrder = cover;
    item.order.SetSymbol("IBM");
    item.order.side = 1;
    item.order.quantity = 300;
    item.order.orderType = 2;
    item.order.price = 9.9f;
    return item;
}

struct Step {
    float price;
    unsigned events;
};

// Adds to sends without clearing it, so one counter can run across several rows. The 300 shares
// and IBM are what Armed sets; a row with another order would fail here.
void Feed(PRICE_ALERT_ITEM& item, const std::vector<Step>& steps, int& sends)
{
    for (const Step& s : steps) {
        CMsgOrder sent;
        const unsigned events = CheckAlertLevels(item, s.price, &sent);
        EXPECT_EQ(events, s.events) << "at " << s.price;
        if (events & kAlertOrderSent) {
            ++sends;
            EXPECT_EQ(sent.quantity, 300);
            EXPECT_EQ(sent.Symbol(), "IBM");
        }
    }
}

// The level itself fires. At 9.50 the latch keeps the row quiet, 10.01 clears it, and the second
// 10.00 fires without the send bit because the first send detached the order.
TEST(PriceAlertTrigger, BelowFiresOnceLatchesAndRearmsStrictlyAbove)
{
    PRICE_ALERT_ITEM item = Armed(10.00f, 0);
    int sends = 0;
    Feed(item,
        {{10.00f, kAlertBelowFired | kAlertOrderSent},
         {9.50f, 0},
         {10.01f, kAlertBelowRearmed},
         {10.00f, kAlertBelowFired}},
        sends);
    EXPECT_EQ(sends, 1);
    EXPECT_TRUE(item.bOrderSent);
    EXPECT_FALSE(item.bOrderAttached);
    // Feed saw 300 in the copy while the row now reads 0, so the copy must be taken before the
    // row's order is blanked.
    EXPECT_EQ(item.order.quantity, 0) << "a panel order is blanked once sent";
}

// At 25.00 the row fires again but does not send, although the cover order still holds its 300
// shares: a quantity left in the row does not arm it.
TEST(PriceAlertTrigger, AboveFiresAtTheLevelAndRearmsBelowIt)
{
    PRICE_ALERT_ITEM item = Armed(0, 20.00f, true);
    int sends = 0;
    Feed(item, {{20.00f, kAlertAboveFired | kAlertOrderSent}, {19.99f, kAlertAboveRearmed}, {25.0f, kAlertAboveFired}},
        sends);
    EXPECT_EQ(sends, 1);
    EXPECT_EQ(item.order.quantity, 300) << "a cover order stays in its row";
    EXPECT_TRUE(item.bOrderSent);
}

TEST(PriceAlertTrigger, BothLevelsFiringInOneCheckSendOnce)
{
    // The levels overlap on purpose: 10.50 is under 11.00 and over 10.00, so both conditions hold
    // in one check.
    PRICE_ALERT_ITEM item = Armed(11.00f, 10.00f);
    int sends = 0;
    Feed(item, {{10.50f, kAlertBelowFired | kAlertAboveFired | kAlertOrderSent}}, sends);
    EXPECT_EQ(sends, 1);
    EXPECT_TRUE(item.bBelowTriggered);
    EXPECT_TRUE(item.bAboveTriggered);
}

// A price of 0 lies under the 10.00 level, and 5.00 lies over an above level of 0, so either would
// fire if zero were not treated as unset.
TEST(PriceAlertTrigger, ZeroPriceAndZeroLevelsCheckNothing)
{
    PRICE_ALERT_ITEM item = Armed(10.00f, 0);
    int sends = 0;
    Feed(item, {{0.0f, 0}}, sends);
    EXPECT_EQ(sends, 0);
    EXPECT_TRUE(item.bOrderAttached);
    PRICE_ALERT_ITEM none = Armed(0, 0);
    Feed(none, {{5.0f, 0}, {50.0f, 0}}, sends);
    EXPECT_EQ(sends, 0);
}

TEST(PriceAlertTrigger, UnarmedRowFiresWithoutSending)
{
    PRICE_ALERT_ITEM item = Armed(10.00f, 0);
    item.bOrderAttached = false;
    int sends = 0;
    Feed(item, {{9.0f, kAlertBelowFired}}, sends);
    EXPECT_EQ(sends, 0);
    EXPECT_FALSE(item.bOrderSent);
}

// Spaces around the exchange are ignored. ADF is dropped even with primaryOnly off, while BOS then
// counts; with it on, BOS counts for IBM only on feed 45 or outside regular hours.
TEST(PriceAlertPrintFilter, PrimaryExchangesAndHours)
{
    struct Case {
        const char* symbol;
        const char* exchange;
        int feed;
        bool primaryOnly;
        bool outside;
        bool counts;
    } cases[] = {
        {"MSFT", "ADF", 0, true, false, false}, {"MSFT", "NYS", 0, true, false, true},
        {"MSFT", " NAS ", 0, true, false, true}, {"MSFT", "BOS", 45, true, false, false},
        {"IBM", "BOS", 0, true, false, false},  {"IBM", "BOS", 45, true, false, true},
        {"IBM", "BOS", 0, true, true, true},    {"IBM", "AMX", 0, true, false, true},
        {"IBM", "NAS", 0, true, false, false},  {"IBM", "ADF", 0, false, false, false},
        {"MSFT", "BOS", 0, false, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AlertPrintCounts(c.symbol, c.exchange, c.feed, c.primaryOnly, c.outside), c.counts)
            << c.symbol << " " << c.exchange << " feed " << c.feed;
}

// The codes come out as words: side 1 as BUY, market 3 as SUMO, order type 2 as Limit. Prices take
// four decimals.
TEST(PriceAlertSendLine, NamesSourceCoverAndPrices)
{
    PRICE_ALERT_ITEM item = Armed(10.0f, 12.5f, true);
    item.order.market = 3;
    const std::string line = FormatAlertSendLine("OnTradeMsg(Last)", item, item.order, 9.95f);
    EXPECT_EQ(line,
              "***** Price Alerts -> OnTradeMsg(Last) -> CheckAlert(): Send Cover Order - Symbol=IBM, Side=BUY, "
              "Size=300, Limit Price=9.9000, Stop Price=0.0000, Feed=SUMO, Type=Limit - Trigger Above=12.5000, "
              "Current Price=9.9500 *****");
}

}  // namespace
