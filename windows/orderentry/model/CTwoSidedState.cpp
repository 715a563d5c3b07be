/*
 * Turns the two-sided page's commands into plans and keeps both sides in step with order updates.
 * A command reads the boxes it needs, and what it plans is built by MakeOrder, MakeReplace or
 * CancelAll; nothing is sent from here. A nonzero server id means the side has an order to replace
 * or cancel. Prices and shares come back through OnOrderUpdate, so moves start from the last
 * reported values, not from what was just planned.
 */
#include "windows/orderentry/model/CTwoSidedState.h"

#include <cstdio>

#include "foundation/PriceText.h"
#include "marketdata/OrderCodes.h"
#include "windows/orderentry/model/ClickEntryOrders.h"
#include "windows/orderentry/model/ClickSheetRules.h"
#include "windows/orderentry/model/OrderBoxNumber.h"

namespace {

// Cap on parked updates; the oldest goes when a seventeenth arrives, so updates that match no side
// cannot pile up.
constexpr size_t kUnmatchedKept = 16;
constexpr const char* kNoSize = "Please enter Non-Zero order SHARES";
constexpr const char* kOfferNotAboveBid = "The Offer price must be above the Bid price.";

// A price box: fractions accepted, as every typed number is. False, with the plan's message, when it
// holds no price above zero ("Please enter the price") or one the box refuses.
bool ReadBoxPrice(const FIELD_READING& reading, TWO_SIDED_PLAN& plan, float& price)
{
    const ORDER_BOX_NUMBER box = ReadOrderBox(reading, true);
    price = static_cast<float>(box.value);
    if (box.Refused() || price <= 0) {
        plan.message = box.Refused() ? box.refusal : "Please enter the price";
        return false;
    }
    return true;
}

bool ReadIncrement(const TWO_SIDED_BOXES& boxes, TWO_SIDED_PLAN& plan, float& increment)
{
    // A blank increment moves nothing; a text the box refuses moves nothing and says so.
    const ORDER_BOX_NUMBER box = ReadOrderBox(boxes.increment, false);
    if (box.Refused())
        plan.message = box.refusal;
    increment = static_cast<float>(box.value);
    return !box.Refused();
}

// The size of the orders a command sends: a blank box or 0 would send orders of no shares, so the
// command stops and says so, as it does for a size the box refuses.
bool ReadSize(const TWO_SIDED_BOXES& boxes, TWO_SIDED_PLAN& plan, int& size)
{
    const ORDER_BOX_NUMBER box = ReadOrderBox(boxes.size, false);
    size = static_cast<int>(box.value);
    if (box.Refused() || size <= 0) {
        plan.message = box.Refused() ? box.refusal : kNoSize;
        return false;
    }
    return true;
}

}  // namespace

// Takes an update that names this side by client id or server id, and copies its price, shares and
// executed count whatever the status. Status 2 also stores the server id, which opens the side to
// moves and cancels; status 3 sets it back to 0 and raises `done`.
bool CTwoSidedState::Apply(TWO_SIDED_SIDE& side, const CMsgOrder& order, bool& done)
{
    if (order.clientOrderId != side.clientId && order.serverId != side.serverId)
        return false;
    side.price = order.price;
    side.shares = order.quantity;
    side.destination = order.market;
    side.executed = order.executed;
    if (order.status == 2) {
        side.serverId = order.serverId;
        side.markPending = true;
        side.acknowledged = true;
    } else if (order.status == 3) {
        side.markPending = false;
        side.serverId = 0;
        done = true;
    }
    return true;
}

TWO_SIDED_UPDATE CTwoSidedState::OnOrderUpdate(const CMsgOrder& order)
{
    TWO_SIDED_UPDATE update;
    // Both calls run before their results are joined; a single || expression would skip the offer
    // after a match on the bid.
    const bool b = Apply(bid, order, update.bidDone);
    const bool o = Apply(offer, order, update.offerDone);
    update.matched = b || o;
    // The session's answer may arrive before the page has read the client id its send was given.
    if (!update.matched && order.clientOrderId != 0) {
        if (m_unmatched.size() >= kUnmatchedKept)
            m_unmatched.erase(m_unmatched.begin());
        m_unmatched.push_back(order);
    }
    return update;
}

// Ties a side to its new order, then replays the parked updates with that id in arrival order, so
// the latest decides: a status 2 followed by a status 3 leaves server id 0. Updates with other ids
// stay parked.
void CTwoSidedState::SetClientId(bool offerSide, int clientId)
{
    TWO_SIDED_SIDE& side = offerSide ? offer : bid;
    side.clientId = clientId;
    for (auto it = m_unmatched.begin(); it != m_unmatched.end();) {
        if (it->clientOrderId == clientId) {
            bool done = false;
            Apply(side, *it, done);
            it = m_unmatched.erase(it);
        } else {
            ++it;
        }
    }
}

// The server id names the order to replace, so callers first make sure it is not 0. `shares` is
// the new total quantity, not an addition.
TWO_SIDED_SEND CTwoSidedState::MakeReplace(bool offerSide, float price, int shares, int traderId,
                                           const char* line) const
{
    TWO_SIDED_SEND send;
    send.kind = TWO_SIDED_SEND::Replace;
    send.offer = offerSide;
    send.replace.cancel.serverId = (offerSide ? offer : bid).serverId;
    send.replace.price = price;
    send.replace.quantity = shares;
    send.replace.userId = traderId;
    send.logLine = OrderLogLine(line, send.replace);
    return send;
}

// Builds a limit order for one side; the offer is a plain sell, not a short. Without a chosen
// destination the market code is 31. `line` must hold the five placeholders OrderLogLine fills:
// side, shares, symbol, price and destination.
TWO_SIDED_SEND CTwoSidedState::MakeOrder(const TWO_SIDED_BOXES& boxes, bool offerSide, float price, int shares,
                                         int duration, const std::string& line) const
{
    TWO_SIDED_SEND send;
    send.kind = TWO_SIDED_SEND::NewOrder;
    send.offer = offerSide;
    CMsgOrder& order = send.order;
    order.SetSymbol(boxes.symbol.substr(0, 15));
    if (offerSide)
        order.market = boxes.hasOfferDestination ? boxes.offerDestination : 31;
    else
        order.market = boxes.hasBidDestination ? boxes.bidDestination : 31;
    order.side = offerSide ? SIDE_SELL : SIDE_BUY;
    order.orderType = ORDER_TYPE_LIMIT;
    order.timeInForce = duration;
    order.price = price;
    order.quantity = shares;
    send.logLine = OrderLogLine(line.c_str(), order);
    return send;
}

bool CTwoSidedState::TakeQuote(const TWO_SIDED_BOXES& boxes, TWO_SIDED_PLAN& plan, float& b, float& o, int& size)
{
    if (!ReadBoxPrice(boxes.bid, plan, b) || !ReadBoxPrice(boxes.offer, plan, o))
        return false;
    // A crossed or locked quote is not sent; the trader is told why nothing went.
    if (o <= b) {
        plan.message = kOfferNotAboveBid;
        return false;
    }
    if (!ReadSize(boxes, plan, size))
        return false;
    // Cleared once all the checks have passed, so a refused quote leaves the flags, which BothStep
    // depends on, as they were.
    bid.acknowledged = offer.acknowledged = false;
    return true;
}

// Opens a quote with two new orders, bid first. While either side has a server id the plan comes
// back empty, without a message, so a second pair cannot be laid over a live order.
TWO_SIDED_PLAN CTwoSidedState::Submit(const TWO_SIDED_BOXES& boxes)
{
    TWO_SIDED_PLAN plan;
    if (bid.serverId != 0 || offer.serverId != 0)
        return plan;
    float b = 0, o = 0;
    int size = 0;
    if (!TakeQuote(boxes, plan, b, o, size))
        return plan;
    plan.destinationsEnabled = false;
    plan.sends.push_back(MakeOrder(boxes, false, b, size, 99999,
                                   "***** Market Maker -> Two Sided Trading -> Submit Button Pressed (OnTwotoolSubmit(): "
                                   "Bid) - Send Order: %s %d of %s at %.4f on %s *****"));
    plan.sends.push_back(MakeOrder(boxes, true, o, size, 99999,
                                   "***** Market Maker -> Two Sided Trading -> Submit Button Pressed (OnTwotoolSubmit(): "
                                   "Offer) - Send Order: %s %d of %s at %.4f on %s *****"));
    return plan;
}

namespace {
constexpr const char* kBidUp = "***** Market Maker -> Two Sided Trading -> Bid Up Button Pressed (BidUp()) - Send Cancel "
                               "Replace Order: %s %d of %s at %.4f on %s *****";
constexpr const char* kBidDown = "***** Market Maker -> Two Sided Trading -> Bid Down Button Pressed (OnTwotoolBiddown()) "
                                 "- Send Cancel Replace Order: %s %d of %s at %.4f on %s *****";
constexpr const char* kOfferUp = "***** Market Maker -> Two Sided Trading -> Offer Up Button Pressed (OnTwotoolOfferUp()) "
                                 "- Send Cancel Replace Order: %s %d of %s at %.4f on %s *****";
constexpr const char* kOfferDown = "***** Market Maker -> Two Sided Trading -> Offer Down Button Pressed (OfferDown()) - "
                                   "Send Cancel Replace Order: %s %d of %s at %.4f on %s *****";

// The log line of a one-step move, by side and direction.
const char* MoveLine(bool offerSide, bool up)
{
    return offerSide ? (up ? kOfferUp : kOfferDown) : (up ? kBidUp : kBidDown);
}
}  // namespace

// Plans a cancel/replace one step from the side's last reported price. The side's own price waits
// for an update, so a second press before that plans the same price again. With `check`, meeting
// the other side counts as crossing: bid 10.00, offer 10.25 and step 0.25 send nothing.
void CTwoSidedState::Move(TWO_SIDED_PLAN& plan, const TWO_SIDED_BOXES& boxes, float d, bool offerSide, bool up,
                          bool check)
{
    const TWO_SIDED_SIDE& side = offerSide ? offer : bid;
    if (side.serverId == 0)
        return;
    const float price = up ? side.price + d : side.price - d;
    if (check) {
        if (!offerSide && !(offer.price > price))
            return;
        if (offerSide && !(bid.price < price))
            return;
    }
    plan.sends.push_back(MakeReplace(offerSide, price, side.shares, boxes.traderId, MoveLine(offerSide, up)));
    (offerSide ? plan.offerBox : plan.bidBox) = PriceText4(price);
}

TWO_SIDED_PLAN CTwoSidedState::OneStep(const TWO_SIDED_BOXES& boxes, bool offerSide, bool up, bool check)
{
    TWO_SIDED_PLAN plan;
    float d = 0;
    if (ReadIncrement(boxes, plan, d))
        Move(plan, boxes, d, offerSide, up, check);
    return plan;
}

TWO_SIDED_PLAN CTwoSidedState::BidUp(const TWO_SIDED_BOXES& boxes, bool check)
{
    return OneStep(boxes, false, true, check);
}

TWO_SIDED_PLAN CTwoSidedState::BidDown(const TWO_SIDED_BOXES& boxes)
{
    return OneStep(boxes, false, false, false);
}

TWO_SIDED_PLAN CTwoSidedState::OfferUp(const TWO_SIDED_BOXES& boxes)
{
    return OneStep(boxes, true, true, false);
}

TWO_SIDED_PLAN CTwoSidedState::OfferDown(const TWO_SIDED_BOXES& boxes, bool check)
{
    return OneStep(boxes, true, false, check);
}

// Shifts both sides and keeps the spread: 10.00 / 10.50 up by 0.25 plans 10.25, then 10.75. Both
// acknowledged flags are needed and then cleared, so the next shift waits for new status 2
// updates. The increment is read last, and a refused one leaves the flags set.
TWO_SIDED_PLAN CTwoSidedState::BothStep(const TWO_SIDED_BOXES& boxes, bool up)
{
    TWO_SIDED_PLAN plan;
    float d = 0;
    if (!bid.acknowledged || !offer.acknowledged || !ReadIncrement(boxes, plan, d))
        return plan;
    bid.acknowledged = offer.acknowledged = false;
    // The side stepping towards the other goes first: the bid going up, the offer going down.
    Move(plan, boxes, d, !up, up, false);
    Move(plan, boxes, d, up, up, false);
    return plan;
}

TWO_SIDED_PLAN CTwoSidedState::BothUp(const TWO_SIDED_BOXES& boxes)
{
    return BothStep(boxes, true);
}

TWO_SIDED_PLAN CTwoSidedState::BothDown(const TWO_SIDED_BOXES& boxes)
{
    return BothStep(boxes, false);
}

// Widens the quote, offer first: 10.00 / 10.50 with 0.25 becomes 9.75 / 10.75. Sides moving away
// from each other need no crossing check.
TWO_SIDED_PLAN CTwoSidedState::Apart(const TWO_SIDED_BOXES& boxes)
{
    TWO_SIDED_PLAN plan;
    float d = 0;
    if (!ReadIncrement(boxes, plan, d))
        return plan;
    Move(plan, boxes, d, true, true, false);
    Move(plan, boxes, d, false, false, false);
    return plan;
}

TWO_SIDED_PLAN CTwoSidedState::Together(const TWO_SIDED_BOXES& boxes)
{
    TWO_SIDED_PLAN plan;
    float d = 0;
    // Tests the two final prices together, because Move compares a new price with the other side's
    // old one. With 10.00 / 10.50 and 0.25 each step alone would pass, yet both would end at
    // 10.25, so nothing is sent.
    if (!ReadIncrement(boxes, plan, d) || !(offer.price - d > bid.price + d))
        return plan;
    Move(plan, boxes, d, false, true, true);
    Move(plan, boxes, d, true, false, true);
    return plan;
}

// Adds shares to a live order, or opens the side when it has none. A box size of 300 on a live
// order of 500 asks for 800 at the order's own price, and the price box is rewritten to match it.
void CTwoSidedState::AddSizeInto(TWO_SIDED_PLAN& plan, const TWO_SIDED_BOXES& boxes, bool offerSide)
{
    TWO_SIDED_SIDE& side = offerSide ? offer : bid;
    int size = 0;
    if (!ReadSize(boxes, plan, size))
        return;
    const std::string action = m_refreshMode ? "Refresh" : (offerSide ? "Add Offer" : "Add Bid");
    const std::string prefix = m_refreshMode ? "OnTwotoolRefresh() -> " : "";
    const std::string fn = offerSide ? "OnTwotoolAddoffer()" : "OnTwotoolAddbid()";
    const std::string head = "***** Market Maker -> Two Sided Trading -> " + action + " Button Pressed (" + prefix + fn + ") - ";
    if (side.serverId != 0) {
        if (!(offer.price > bid.price))
            return;
        (offerSide ? plan.offerBox : plan.bidBox) = PriceText4(side.price);
        const std::string line = head + "Send Cancel Replace Order: %s %d of %s at %.4f on %s *****";
        plan.sends.push_back(
            MakeReplace(offerSide, side.price, size + side.shares, boxes.traderId, line.c_str()));
        return;
    }
    float price = 0;
    if (!ReadBoxPrice(offerSide ? boxes.offer : boxes.bid, plan, price))
        return;
    // The new order must stay clear of the other side's last reported price; an equal price is
    // dropped without a message.
    if (offerSide ? !(price > bid.price) : !(price < offer.price))
        return;
    plan.sends.push_back(MakeOrder(boxes, offerSide, price, size, 180,
                                   head + "Send Order: %s %d of %s at %.4f on %s *****"));
}

TWO_SIDED_PLAN CTwoSidedState::AddSize(const TWO_SIDED_BOXES& boxes, bool offerSide)
{
    TWO_SIDED_PLAN plan;
    AddSizeInto(plan, boxes, offerSide);
    return plan;
}

// Moves the live orders to the boxes' quote and opens a missing side if the other is live; with
// neither live nothing is sent. Executed shares are added because a replace carries the total:
// size 500 with 200 executed asks for 700, leaving 500 open.
TWO_SIDED_PLAN CTwoSidedState::Refresh(const TWO_SIDED_BOXES& boxes)
{
    TWO_SIDED_PLAN plan;
    float b = 0, o = 0;
    int size = 0;
    if (!TakeQuote(boxes, plan, b, o, size))
        return plan;
    // A side without a live order gets no cancel/replace: there is no order to name.
    m_refreshMode = true;
    if (bid.serverId != 0)
        plan.sends.push_back(MakeReplace(false, b, size + bid.executed, boxes.traderId,
                                         "***** Market Maker -> Two Sided Trading -> Refresh Button Pressed "
                                         "(OnTwotoolRefresh(Bid)) - Send Cancel Replace Order: %s %d of %s at %.4f on %s *****"));
    else if (offer.serverId != 0)
        AddSizeInto(plan, boxes, false);
    if (offer.serverId != 0)
        plan.sends.push_back(MakeReplace(true, o, size + offer.executed, boxes.traderId,
                                         "***** Market Maker -> Two Sided Trading -> Refresh Button Pressed "
                                         "(OnTwotoolRefresh(Offer)) - Send Cancel Replace Order: %s %d of %s at %.4f on %s *****"));
    else if (bid.serverId != 0)
        AddSizeInto(plan, boxes, true);
    // Reset before returning, or the next Add Bid or Add Offer would log itself as a Refresh.
    m_refreshMode = false;
    return plan;
}

// Plans a cancel for each side with a server id, bid first. Both ids are dropped at once, without
// waiting for updates, so Submit is possible again straight away. The destination boxes are
// enabled even when there was nothing to cancel.
TWO_SIDED_PLAN CTwoSidedState::CancelAll()
{
    TWO_SIDED_PLAN plan;
    for (bool offerSide : {false, true}) {
        const TWO_SIDED_SIDE& side = offerSide ? offer : bid;
        if (side.serverId == 0)
            continue;
        TWO_SIDED_SEND send;
        send.kind = TWO_SIDED_SEND::Cancel;
        send.offer = offerSide;
        send.cancel.status = 0;
        send.cancel.serverId = side.serverId;
        send.cancel.orderId = side.serverId;
        // Filled in two passes: this one puts in Bid or Offer, and the doubled percent signs come
        // out single for OrderLogLine.
        char line[300];
        std::snprintf(line, sizeof(line),
                      "***** Market Maker -> Two Sided Trading -> Cancel All Button Pressed (OnTwotoolCancelall(%s)) - "
                      "Cancel Order: %%s %%d of %%s at %%.4f on %%s *****",
                      offerSide ? "Offer" : "Bid");
        CMsgOrder fields;   // the cancel's own fields: side NONE, 0 shares, no symbol, price 0
        fields.side = send.cancel.side;
        fields.quantity = send.cancel.quantity;
        fields.price = send.cancel.price;
        fields.market = send.cancel.market;
        send.logLine = OrderLogLine(line, fields);
        plan.sends.push_back(send);
    }
    bid.serverId = offer.serverId = 0;
    plan.destinationsEnabled = true;
    return plan;
}
