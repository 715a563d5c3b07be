/*
 * Follows a position's best price and fires the armed order once the trigger price has retreated
 * from it by the trail. Each check first takes a base price and direction from the position if the
 * row has none, then updates the best price, then tests the trigger, so a new best counts in the
 * same check. ApplyTrailingPosition refreshes the base or, for a closed position, clears the row's
 * state so that the next check starts over.
 */
#include "windows/alerts/model/TrailingStopRule.h"

#include <cmath>
#include <cstdio>

#include "foundation/PriceText.h"
#include "protocol/NameTables.h"
#include "windows/alerts/model/PriceAlertText.h"

namespace {

// Prices are floats: a difference shown as 0.50 may be held as 0.4999999; the formatter's own nudge.
constexpr float kNudge = 0.00001f;

const char* SourceName(int32_t source)
{
    switch (source) {
    case kTrailBid: return "Bid";
    case kTrailAsk: return "Ask";
    default: return "Last";
    }
}

}  // namespace

// An unknown source gives 0, which the check treats as no price.
float TrailingSourcePrice(int32_t source, float last, float bid, float ask)
{
    switch (source) {
    case kTrailLast: return last;
    case kTrailBid: return bid;
    case kTrailAsk: return ask;
    default: return 0;
    }
}

float TriggerOrderPrice(float trigger, float offset)
{
    // The offset may be negative: trigger 21.50 with offset -0.05 gives 21.45. A sum below zero
    // becomes 0.
    const float price = trigger + offset;
    return price < 0 ? 0.0f : price;
}

TRAILING_CHECK CheckTrailingStop(TRAILING_STOP& stop, float last, float bid, float ask,
                                 const TRAILING_POSITION& position, const std::string& caller)
{
    TRAILING_CHECK r;
    if (stop.fBasePrice == 0) {
        // Without a position there is no base price or direction to trail from, so the row is left
        // unchanged and the caller is told it is waiting.
        if (!position.held || position.shares == 0) {
            r.waiting = true;
            return r;
        }
        stop.fBasePrice = position.price;
        stop.bLong = position.shares >= 0;
        r.baseChanged = true;
    }
    const float followed = TrailingSourcePrice(stop.nFollowPrice, last, bid, ask);
    if (followed != 0) {
        // For a long row with base 20 and max 22, a followed price of 19.90 brings the max back to
        // 20. The test below then leaves it there, as 19.90 is no better than 20.
        if (stop.bAutoReset && ((stop.bLong && followed <= stop.fBasePrice) || (!stop.bLong && followed >= stop.fBasePrice))) {
            if (stop.fMaxPrice != stop.fBasePrice) {
                stop.fMaxPrice = stop.fBasePrice;
                r.maxChanged = true;
            }
        }
        // Better means higher for a long position and lower for a short one; a max of 0 takes the
        // first price seen.
        if (stop.fMaxPrice == 0 || (stop.bLong && followed > stop.fMaxPrice) || (!stop.bLong && followed < stop.fMaxPrice)) {
            stop.fMaxPrice = followed;
            r.maxChanged = true;
        }
    }
    const float trigger = TrailingSourcePrice(stop.nTriggerPrice, last, bid, ask);
    // A max moved above is kept and reported even when there is no trigger price.
    if (trigger == 0)
        return r;
    r.triggered = true;
    r.trigger = trigger;
    r.currentDiff = stop.fMaxPrice - trigger;
    // Done before the firing test, so an order that goes out in this check carries a price based
    // on the current trigger.
    if (stop.bOrderAttached && stop.bUseTriggerPrice)
        stop.order.price = TriggerOrderPrice(trigger, stop.fTriggerOffset);
    if (!stop.bOrderAttached || stop.fMaxPrice == 0)
        return r;
    // Positive when the price has moved against the position: long with max 22.00 and trigger
    // 21.50 gives 0.50, and so does short with max 18.00 and trigger 18.50.
    const float retreat = stop.bLong ? stop.fMaxPrice - trigger : trigger - stop.fMaxPrice;
    // The nudge lets a retreat held as 0.499999 meet a trail of 0.50.
    if (retreat + kNudge < std::fabs(stop.fPriceDiff))
        return r;
    r.fired = true;
    // Copied before the row's order is blanked; the log line below reads this copy. Once disarmed,
    // the row cannot fire again until an order is attached.
    r.sent = stop.order;
    char line[512];
    std::snprintf(line, sizeof line,
                  "***** Trailing Stops -> %s -> CheckTrailingStop(): Send Order - Symbol=%s, Side=%s, Size=%d, "
                  "Price=%.4f, Feed=%s - Trigger %s=%.4f, Max Price=%.4f, Price Diff=%.4f *****",
                  caller.c_str(), std::string(r.sent.Symbol()).c_str(), GetPositionSideName(r.sent.side, true),
                  r.sent.quantity, ShownPriceValue(r.sent.price), GetFeedName(r.sent.market), SourceName(stop.nTriggerPrice),
                  ShownPriceValue(trigger), ShownPriceValue(stop.fMaxPrice), ShownPriceValue(stop.fPriceDiff));
    r.line = line;
    stop.order = CMsgOrder();
    stop.bOrderAttached = false;
    return r;
}

bool ApplyTrailingPosition(TRAILING_STOP& stop, float averagePrice, int32_t shares, std::string& line)
{
    // An open position only refreshes the base price; line is left untouched and the order stays
    // armed.
    if (shares != 0) {
        stop.fBasePrice = averagePrice;
        return false;
    }
    char text[300];
    // The text is built while the order still holds its symbol, side and size, as the reset below
    // erases them.
    std::snprintf(text, sizeof text, "Trailing Stop: Remove Order for Closed Position - Symbol=%s, Side=%s, Size=%d, Price=%.2f",
                  std::string(stop.order.Symbol()).c_str(), GetPositionSideName(stop.order.side, true),
                  stop.order.quantity, stop.order.price);
    line = text;
    stop.order = CMsgOrder();
    stop.bOrderAttached = false;
    stop.fMaxPrice = 0;
    // A base of 0 makes the next CheckTrailingStop wait for a position and take its price and
    // direction afresh.
    stop.fBasePrice = 0;
    return true;
}

// An armed row needs a trail above 0, because with a trail of 0 it would fire as soon as the
// trigger price equals the max.
bool TrailApplies(const TRAILING_STOP& stop, float trail) { return !stop.bOrderAttached || trail > 0; }
