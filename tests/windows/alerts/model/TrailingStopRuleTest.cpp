// The trailing rule of a Trailing Stops row (following, auto reset, the directed firing test, Use
// Trigger Price), what a position message does to a row, and the typed-trail guard.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "windows/alerts/model/PriceAlertTrigger.h"
#include "windows/alerts/model/TrailingStopRule.h"

namespace trailingstopruletest {

// Runs the trailing stop rule over sequences of prices and checks the followed maximum, the
// distance back from it and the order sent. CheckTrailingStop takes the base price and side from
// the position while the base is 0, moves fMaxPrice with the followed price, then measures the
// trigger price against it. Feed keeps one row through all its steps, so their order matters.
// ApplyTrailingPosition changes the same row from a position message, and a closed position
// returns it to the waiting state. The smaller helpers are tested by direct calls.
TRAILING_STOP Armed(float trail, int32_t follow = kTrailLast, int32_t trigger = kTrailLast)
{
    TRAILING_STOP stop;
    stop.fPriceDiff = trail;
    stop.nFollowPrice = follow;
    stop.nTriggerPrice = trigger;
    stop.bOrderAttached = true;
    stop.order.SetSymbol("XYZ");
    stop.order.side = 2;
    stop.order.market = 8;
    stop.order.orderType = 2;
    stop.order.price = 19.5f;
    stop.order.quantity = 100;
    stop.order.displaySize = 100;
    return stop;
}

// The sign of shares gives the side: 100 makes a long row, -100 a short one. Zero price and shares
// leave the row waiting, as a default TRAILING_POSITION does.
TRAILING_POSITION Held(float price, int32_t shares) { return TRAILING_POSITION{true, price, shares}; }

// A price of 0 means that it did not come with this message, so a step with only last is a trade
// and one with bid and ask is a quote.
struct Step {
    float last, bid, ask;
    float max;          // after the check
    float currentDiff;  // when a trigger price came (NAN: none)
    bool fired;
};

// After a send the row must be detached and blank while r.sent still holds 100 shares, so the
// result needs its own copy of the order. The sends counter is added to, and callers clear it
// between rows.
void Feed(TRAILING_STOP& stop, const TRAILING_POSITION& position, const std::vector<Step>& steps, int& sends)
{
    for (const Step& s : steps) {
        const TRAILING_CHECK r = CheckTrailingStop(stop, s.last, s.bid, s.ask, position, "OnTradeMsg()");
        EXPECT_NEAR(stop.fMaxPrice, s.max, 1e-4) << "at " << s.last << "/" << s.bid << "/" << s.ask;
        // NAN compares unequal even to itself, so the "no trigger price" steps need isnan and not
        // a comparison.
        if (std::isnan(s.currentDiff)) {
            EXPECT_FALSE(r.triggered);
        } else {
            EXPECT_TRUE(r.triggered);
            EXPECT_NEAR(r.currentDiff, s.currentDiff, 1e-4) << "at " << s.last;
        }
        EXPECT_EQ(r.fired, s.fired) << "at " << s.last << "/" << s.bid << "/" << s.ask;
        if (r.fired) {
            ++sends;
            EXPECT_EQ(r.sent.quantity, 100);
            EXPECT_FALSE(stop.bOrderAttached);
            EXPECT_EQ(stop.order.quantity, 0) << "the row's order is blanked";
        }
    }
}

const float kNone = NAN;

TEST(TrailingStopRule, FollowsInThePositionsFavourAndSendsOnceWhenTheTriggerFallsBackByTheTrail)
{
    // Long base 20.00, trail 0.50 on Last; the send happens at exactly the trail (>=).
    TRAILING_STOP stop = Armed(0.5f);
    int sends = 0;
    // The difference is max minus trigger: 20.60 - 20.20 = 0.40 stays short of the 0.50 trail, and
    // 20.60 - 20.10 = 0.50 reaches it. The last step is 1.60 away but sends nothing, as the order
    // has gone.
    Feed(stop, Held(20.0f, 100),
        {{20.10f, 0, 0, 20.10f, 0.0f, false},
         {20.60f, 0, 0, 20.60f, 0.0f, false},
         {20.20f, 0, 0, 20.60f, 0.40f, false},
         {20.10f, 0, 0, 20.60f, 0.50f, true},
         {19.00f, 0, 0, 20.60f, 1.60f, false}},
        sends);
    EXPECT_EQ(sends, 1);
    EXPECT_FLOAT_EQ(stop.fBasePrice, 20.0f);
    EXPECT_TRUE(stop.bLong);

    // The short mirror: the max follows the lowest price; a rise by the trail sends.
    TRAILING_STOP shortStop = Armed(0.5f);
    sends = 0;
    // A short row keeps the same subtraction, so a rise counts as negative: 19.40 - 19.90 = -0.50
    // fires.
    Feed(shortStop, Held(20.0f, -100),
        {{19.90f, 0, 0, 19.90f, 0.0f, false},
         {19.40f, 0, 0, 19.40f, 0.0f, false},
         {19.80f, 0, 0, 19.40f, -0.40f, false},
         {19.90f, 0, 0, 19.40f, -0.50f, true},
         {21.00f, 0, 0, 19.40f, -1.60f, false}},
        sends);
    EXPECT_EQ(sends, 1);
    EXPECT_FALSE(shortStop.bLong);
}

// The side is read together with a base price that is still 0. The later 300 shares move the base
// from 20.00 to 21.00 and leave bLong false; a close, which puts the base back to 0, lets the next
// position set the side anew.
TEST(TrailingStopRule, WaitsForAPositionAndTakesTheSideOnlyWithTheBasePrice)
{
    TRAILING_STOP stop = Armed(0.5f);
    for (const TRAILING_POSITION& none : {TRAILING_POSITION{}, Held(0, 0)}) {
        const TRAILING_CHECK r = CheckTrailingStop(stop, 10.0f, 0, 0, none, "OnTradeMsg()");
        EXPECT_TRUE(r.waiting);
        EXPECT_FALSE(r.triggered);
        EXPECT_EQ(stop.fMaxPrice, 0.0f);
    }
    // A short that turns long without passing zero: the base price moves, the side stays short.
    const TRAILING_CHECK first = CheckTrailingStop(stop, 20.0f, 0, 0, Held(20.0f, -100), "OnTradeMsg()");
    EXPECT_TRUE(first.baseChanged);
    std::string line;
    // False means that the position was not closed; a closed one returns true.
    EXPECT_FALSE(ApplyTrailingPosition(stop, 21.0f, 300, line));
    EXPECT_FLOAT_EQ(stop.fBasePrice, 21.0f);
    EXPECT_FALSE(stop.bLong);
    const TRAILING_CHECK later = CheckTrailingStop(stop, 20.0f, 0, 0, Held(21.0f, 300), "OnTradeMsg()");
    EXPECT_FALSE(later.baseChanged) << "the position is read only while the base price is 0";
}

// The difference is measured after the reset: 20.00 - 19.90 = 0.10, where the old max would have
// given 0.40. The row has no order attached, so the reset does not depend on one.
TEST(TrailingStopRule, AutoResetPutsTheMaxBackToTheBasePrice)
{
    TRAILING_STOP stop;
    stop.fPriceDiff = 0.5f;
    stop.bAutoReset = true;
    stop.fBasePrice = 20.0f;
    stop.fMaxPrice = 20.30f;
    // The empty position does not make the row wait, because its base price is already set.
    const TRAILING_CHECK r = CheckTrailingStop(stop, 19.90f, 0, 0, TRAILING_POSITION{}, "OnTradeMsg()");
    EXPECT_TRUE(r.maxChanged);
    EXPECT_FLOAT_EQ(stop.fMaxPrice, 20.0f);
    EXPECT_NEAR(r.currentDiff, 0.10f, 1e-4);
}

TEST(TrailingStopRule, TheFiringTestLooksAtTheDirectionAndNeverFiresWithoutAMax)
{
    int sends = 0;
    // Follow Bid, trigger Ask on a long row: a wide or rising ask is no fall-back and sends nothing.
    TRAILING_STOP spread = Armed(0.5f, kTrailBid, kTrailAsk);
    // The first ask is 1.00 away from the max, twice the trail, but on the wrong side of it, so a
    // test of the size alone would send. The last one fires with 20.2 - 19.7 = 0.5.
    Feed(spread, Held(20.0f, 100),
        {{0, 20.0f, 21.0f, 20.0f, -1.0f, false},
         {0, 20.2f, 20.3f, 20.2f, -0.1f, false},
         {0, 19.8f, 19.7f, 20.2f, 0.5f, true}},
        sends);
    EXPECT_EQ(sends, 1);

    // Max still 0 (the followed Bid has not come): a trade beyond the trail sends nothing.
    TRAILING_STOP noMax = Armed(0.5f, kTrailBid, kTrailLast);
    sends = 0;
    Feed(noMax, Held(20.0f, 100), {{19.0f, 0, 0, 0.0f, -19.0f, false}, {25.0f, 0, 0, 0.0f, -25.0f, false}}, sends);
    EXPECT_EQ(sends, 0);

    // A price source outside 0-2 from the saved rows gives no price: nothing is followed or triggered.
    TRAILING_STOP odd = Armed(0.5f, 7, -1);
    sends = 0;
    Feed(odd, Held(20.0f, 100), {{20.0f, 19.0f, 21.0f, 0.0f, kNone, false}}, sends);
    // An unknown source returns 0, the same value as a price that did not come, so the row treats
    // both alike.
    EXPECT_EQ(TrailingSourcePrice(3, 1, 2, 3), 0.0f);
    EXPECT_EQ(TrailingSourcePrice(-1, 1, 2, 3), 0.0f);
}

TEST(TrailingStopRule, UseTriggerPriceSendsAtTriggerPlusOffsetAndNeverBelowZero)
{
    TRAILING_STOP stop = Armed(0.5f, kTrailBid, kTrailBid);
    stop.bUseTriggerPrice = true;
    stop.fTriggerOffset = -0.05f;
    // Base and max are set by hand so that one bid is enough: 30.50 - 30.00 reaches the 0.50
    // trail, and the order goes out at 30.00 - 0.05 = 29.95 instead of its own 19.50.
    stop.fBasePrice = 30.0f;
    stop.fMaxPrice = 30.5f;
    const TRAILING_CHECK r = CheckTrailingStop(stop, 0, 30.0f, 30.02f, TRAILING_POSITION{}, "OnLevel1Msg()");
    // Fatal on purpose, since the price and line below describe a send that must have happened.
    ASSERT_TRUE(r.fired);
    EXPECT_NEAR(r.sent.price, 29.95f, 1e-4);
    EXPECT_EQ(r.line,
              "***** Trailing Stops -> OnLevel1Msg() -> CheckTrailingStop(): Send Order - Symbol=XYZ, Side=SELL, "
              "Size=100, Price=29.9500, Feed=ARCA - Trigger Bid=30.0000, Max Price=30.5000, Price Diff=0.5000 *****");
    // 0.03 - 0.05 would be -0.02, so the result is held at 0.
    EXPECT_EQ(TriggerOrderPrice(0.03f, -0.05f), 0.0f);
    EXPECT_NEAR(TriggerOrderPrice(30.0f, 0.1f), 30.1f, 1e-4);

    // Unarmed, the order price is left alone.
    TRAILING_STOP unarmed = stop;
    unarmed.order.price = 12.0f;
    CheckTrailingStop(unarmed, 0, 30.0f, 30.02f, TRAILING_POSITION{}, "OnLevel1Msg()");
    EXPECT_FLOAT_EQ(unarmed.order.price, 12.0f);
}

TEST(TrailingStopRule, AClosedPositionDisarmsTheRowAndLogsEvenWithoutAnOrder)
{
    TRAILING_STOP stop = Armed(0.5f);
    stop.fBasePrice = 20.0f;
    stop.fMaxPrice = 20.6f;
    std::string line;
    // True reports the close. The line still carries the size and price the order had, and the
    // zeroed base and max make the row wait for its next position.
    EXPECT_TRUE(ApplyTrailingPosition(stop, 0, 0, line));
    EXPECT_EQ(line, "Trailing Stop: Remove Order for Closed Position - Symbol=XYZ, Side=SELL, Size=100, Price=19.50");
    EXPECT_FALSE(stop.bOrderAttached);
    EXPECT_EQ(stop.fMaxPrice, 0.0f);
    EXPECT_EQ(stop.fBasePrice, 0.0f);

    TRAILING_STOP plain;
    EXPECT_TRUE(ApplyTrailingPosition(plain, 0, 0, line));
    // The search at position 0 is a prefix match. It stops after "Side=", which leaves the side
    // text of an empty order open.
    EXPECT_EQ(line.rfind("Trailing Stop: Remove Order for Closed Position - Symbol=, Side=", 0), 0u) << line;
    EXPECT_NE(line.find("Size=0, Price=0.00"), std::string::npos) << line;
}

// The rule fires when the difference reaches the trail, and a price at the max has a difference of
// 0, so an armed row with a trail of 0 would send at once. An unarmed row may hold 0.
TEST(TrailingStopRule, ATypedTrailOfZeroNeverReachesAnArmedRow)
{
    TRAILING_STOP armed = Armed(0.5f);
    TRAILING_STOP unarmed;
    EXPECT_FALSE(TrailApplies(armed, 0));
    EXPECT_TRUE(TrailApplies(unarmed, 0));
    EXPECT_TRUE(TrailApplies(armed, 0.5f));
}

TEST(TrailingStopRule, PrintFilterOfTheTrailingStopsWindow)
{
    struct Case {
        const char* symbol;
        const char* exchange;
        int32_t feed;
        bool primaryOnly, outside, counts;
    } cases[] = {
        {"MSFT", "ADF", 0, true, false, false}, {"MSFT", "NYS", 0, true, false, true},
        {"MSFT", "NAS ", 0, true, true, true},  {"IBM", "AMX", 2, true, false, true},
        {"IBM", "BOS", 2, true, true, false},   // a primary feed: dropped, even outside regular hours
        {"IBM", "BOS", 45, true, true, false},  {"IBM", "BOS", 8, true, false, false},
        {"IBM", "BOS", 8, true, true, true},    {"IBM", "ADF", 0, false, false, false},
        {"IBM", "BOS", 2, false, false, true},
    };
    // The last argument selects this window's rules: IBM on BOS from feed 45 counts in the price
    // alert filter but not here, while feed 8 counts outside regular hours.
    for (const Case& c : cases)
        EXPECT_EQ(AlertPrintCounts(c.symbol, c.exchange, c.feed, c.primaryOnly, c.outside, ALERT_PANEL::TrailingStops),
                  c.counts)
            << c.symbol << " " << c.exchange << " " << c.feed;
}

}  // namespace
