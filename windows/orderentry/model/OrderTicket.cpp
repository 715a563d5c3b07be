/*
 * Turns the order entry form into records ready to send: a new order with an optional ladder of
 * scaled prices, or a cancel-replace of a working order. Both builders check their fields in
 * sequence and return at the first failure, which carries the message and, where one applies, the
 * control to focus. ok is set as the last step, so a caller has to test it before using the
 * records. ReadField settles whether a number box gives a value, zero or a refusal, and the
 * builders then reject zero where a number is required.
 */
#include "windows/orderentry/model/OrderTicket.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/PriceText.h"
#include "foundation/TextHelpers.h"
#include "foundation/TypedNumber.h"
#include "marketdata/OrderCodes.h"
#include "protocol/NameTables.h"
#include "windows/orderentry/model/OrderEntryIds.h"

namespace {

using namespace OrderEntryIds;

constexpr const char* kNotWorking = "This order is no longer open; nothing was sent.";
constexpr const char* kNoShares = "Please enter Non-Zero order SHARES";

SUBMIT_FAILURE Fail(const char* message, UINT focus, bool empty = false, bool owned = false)
{
    return SUBMIT_FAILURE{message, focus, empty, owned};
}

// What a number field answered. Taken: `value` holds it. Refused (a text the field cannot take, or a
// key the trader typed that never showed): `failure` is the field's refusal, and the field is emptied
// for the next entry (unless the key was dropped: then it keeps what it reads). An empty box, or one with no number at all, gives the field's own words
// (`blank`) where it has them; an empty box is otherwise 0.
bool ReadField(const FIELD_READING& reading, UINT focus, const char* blank, double& value, SUBMIT_FAILURE& failure)
{
    if (reading.Taken()) {
        value = reading.value;
        return true;
    }
    // Comes before the plain empty case, so a field with its own words never reads as 0. Callers
    // that pass no such words must test for 0 themselves if they need a number.
    if (blank && (reading.Empty() || reading.status == TYPED_STATUS::NotANumber)) {
        failure = Fail(blank, focus, true);
        return false;
    }
    if (reading.Empty()) {
        value = 0;
        return true;
    }
    // A field a typed key was dropped from keeps what it reads, which its refusal names and the next
    // Submit takes.
    failure = Fail(reading.refusal.c_str(), focus, reading.why != TYPED_REFUSAL::KeyDropped);
    return false;
}

std::string OrderLine(const char* format, const CMsgOrder& order)
{
    // The format must take a string, an int, a string, a double and two strings, in that order. A
    // longer line is cut to fit the buffer.
    char line[512];
    std::snprintf(line, sizeof(line), format, GetPositionSideName(order.side, true), static_cast<int>(order.quantity),
                  std::string(order.Symbol()).c_str(), ShownPriceValue(order.price), GetFeedName(order.market),
                  std::string(FieldText(order.account)).c_str());
    return line;
}

}  // namespace

NEW_ORDER_BATCH BuildNewOrders(const ORDER_ENTRY_FORM& form)
{
    NEW_ORDER_BATCH batch;
    CMsgOrder order;

    if (TrimmedSpaces(form.symbol).empty()) {
        batch.failure = Fail("Please enter TICKER", kSymbol);
        return batch;
    }
    order.SetSymbol(form.symbol);

    if (form.side == "BUY")
        order.side = SIDE_BUY;
    else if (form.side == "SELL")
        order.side = SIDE_SELL;
    else if (form.side == "SHORT")
        order.side = SIDE_SHORT;
    else {
        batch.failure = Fail("Please enter order SIDE", kSide);
        return batch;
    }

    if (!form.hasDestination) {
        batch.failure = Fail("Please select a DESTINATION", kDestination);
        return batch;
    }
    order.market = form.destination;

    order.orderType = form.orderType;
    // Only the price the type uses is read, so a bad text left in the other price box does not
    // stop the order.
    switch (form.orderType) {
    case ORDER_TYPE_MARKET:
    case ORDER_TYPE_HUNT_MARKET:
        break;
    case ORDER_TYPE_LIMIT:
    case ORDER_TYPE_DIRECT_PLUS:
    case ORDER_TYPE_HUNT_LIMIT: {
        double limit = 0;
        if (!ReadField(form.limitPrice, kLimitPrice, nullptr, limit, batch.failure))
            return batch;
        order.price = static_cast<float>(limit);
        // Tested after the narrowing to float, so a blank box, a typed 0 and a value too small for
        // a float are all refused.
        if (order.price == 0) {
            batch.failure = Fail("Please enter a LIMIT PRICE", kLimitPrice);
            return batch;
        }
        if (form.orderType == ORDER_TYPE_DIRECT_PLUS)
            order.flags |= kOrderFlagDirectPlus;
        break;
    }
    case ORDER_TYPE_STOP_MARKET: {
        double stop = 0;
        if (!ReadField(form.stopPrice, kStopPrice, nullptr, stop, batch.failure))
            return batch;
        order.stopPrice = static_cast<float>(stop);
        if (order.stopPrice == 0) {
            batch.failure = Fail("Please enter a STOP PRICE", kStopPrice);
            return batch;
        }
        break;
    }
    default:
        batch.failure = Fail("Please select an order TYPE", kType);
        return batch;
    }

    if (!form.hasDuration) {
        batch.failure = Fail("Please enter order DURATION", kDuration);
        return batch;
    }
    // Direct+ is sent as a day order whatever duration was picked, though the check above still
    // demands one.
    order.timeInForce = form.orderType == ORDER_TYPE_DIRECT_PLUS ? TIF_DAY : form.timeInForce;

    double sizeValue = 0, reserveValue = 0;
    if (!ReadField(form.size, kSize, kNoShares, sizeValue, batch.failure))
        return batch;
    const int size = static_cast<int>(sizeValue);
    // A typed 0 gets the same words as a blank box.
    if (size == 0) {
        batch.failure = Fail(kNoShares, kSize, true);
        return batch;
    }
    if (!ReadField(form.reserve, kReserve, nullptr, reserveValue, batch.failure))
        return batch;
    const int reserve = static_cast<int>(reserveValue);
    // A reserve equal to the size is refused too, since it would leave nothing to display.
    if (reserve >= size) {
        batch.failure = Fail("The RESERVE shares cannot exceed the order SIZE", kReserve, true);
        return batch;
    }
    // At least 100 shares must stay visible: a size of 500 takes a reserve of 400 but not 450. A
    // reserve of 0 skips the rule, so small orders without one still pass.
    if (reserve != 0 && static_cast<long long>(size) - reserve < 100) {
        batch.failure = Fail("The differrence between SIZE and RESERVE must be greater then 100", kReserve, true);
        return batch;
    }
    // The quantity stays the full size and only the displayed part shrinks: 500 with a reserve of
    // 400 goes out as quantity 500, display 100.
    order.quantity = size;
    order.displaySize = size - reserve;
    order.reserveFlag = reserve != 0 ? 1 : 0;

    // The destination alone also marks the order as Direct+, whatever its type; setting the flag
    // twice does no harm.
    if (form.destination == DEST_DIRECT_PLUS)
        order.flags |= kOrderFlagDirectPlus;

    // These two durations are accepted only on SDOT and SUMO. The test reads the record's
    // duration, so it sees the day order forced on Direct+ and not the form's choice.
    if ((order.timeInForce == TIF_OPG || order.timeInForce == TIF_CLO) && form.destination != DEST_SDOT &&
        form.destination != DEST_SUMO) {
        batch.failure = Fail("Invalid Order Duration for this Destination", kDuration, false, true);
        return batch;
    }

    // With no linked trader the account and user of the record stay as they were. The account is
    // cut to 15 characters before it is stored.
    if (form.linkedTraderId != 0) {
        SetFieldTrimmed(order.account, std::string_view(form.linkedAccount).substr(0, 15));
        order.userId = form.linkedTraderId;
    }

    // The base order goes in before the ladder is checked, so each failure from here on must empty
    // both lists. Orders and log lines are added in pairs and share an index.
    batch.orders.push_back(order);
    batch.logLines.push_back(OrderLine(
        "***** Order Entry -> Submit Button Pressed - Send Order: %s %d of %s at %.4f on %s - account %s *****", order));

    // The count edit holds 0 to 10; a count it shows with a key dropped, or pasted beyond its range, is
    // refused whole rather than sending a ladder nobody typed.
    double countValue = 0;
    if (!ReadField(form.scaleCount, kScaleCount, nullptr, countValue, batch.failure)) {
        batch.orders.clear();
        batch.logLines.clear();
        return batch;
    }
    const long count = static_cast<long>(countValue);
    double differenceValue = 0;
    // The difference is read only when there is a count, so a bad text in that box cannot block a
    // plain order.
    if (count > 0 && !ReadField(form.scaleDifference, kScaleDifference, nullptr, differenceValue, batch.failure)) {
        batch.orders.clear();
        batch.logLines.clear();
        return batch;
    }
    const float difference = static_cast<float>(differenceValue);
    // The whole ladder is checked before its first order goes: a step that takes a price above the largest
    // a record holds as typed would send the ladder's start alone.
    if (count > 0 && difference != 0 && static_cast<double>(order.price) + count * differenceValue > kLargestFloatPrice) {
        std::string number;
        FormatNumber(static_cast<double>(order.price) + count * differenceValue, number, true, true, false, 2, true);
        batch.failure = Fail(("Order Rejected: Price = " + number + " ( > 16,777,216 ) !!!").c_str(), kScaleDifference);
        batch.orders.clear();
        batch.logLines.clear();
        return batch;
    }
    if (count > 0 && difference != 0) {
        // The same record is reused with its price moved on, so the rungs differ in nothing else.
        // A start of 10.00, a count of 3 and a difference of 0.05 give four orders: 10.00, 10.05,
        // 10.10 and 10.15.
        for (long i = 1; i <= count; ++i) {
            order.price += difference;
            batch.orders.push_back(order);
            batch.logLines.push_back(OrderLine("***** Order Entry -> Submit Button Pressed -> Scale Price Difference - "
                                               "Send Order: %s %d of %s at %.4f on %s - account %s *****",
                                               order));
        }
    }
    batch.ok = true;
    return batch;
}

REPLACE_RESULT BuildCancelReplace(const ORDER_UPDATE_FORM& form)
{
    REPLACE_RESULT result;
    // Must stay ahead of the dereference below: without a working order there is nothing to copy
    // from.
    if (!form.working) {
        result.failure = Fail(kNotWorking, 0, false, true);
        return result;
    }
    CMsgCancelReplace& record = result.record;
    // Everything of the order that the replace does not change goes out as the order has it.
    const CMsgOrder& working = *form.working;
    record.SetSymbol(std::string(working.Symbol()));
    record.side = working.side;
    record.market = working.market;
    std::memcpy(record.destination, working.destination, sizeof(record.destination));
    record.timeInForce = working.timeInForce;
    // Ties the replacement to the order it replaces; this id comes from the form, not from the
    // working order.
    record.cancel.serverId = form.replacedOrderId;
    record.orderType = form.orderType;
    record.userId = form.traderId;

    double price = 0;
    // The limit box is read for every type, so a refused text there stops a stop order's replace
    // as well.
    if (!ReadField(form.limitPrice, kLimitPrice, nullptr, price, result.failure))
        return result;
    // A price of 0 is refused only for a limit update; other types send it on. The checks go by
    // updateOrderType, while the record carries orderType.
    if (price == 0 && form.updateOrderType == ORDER_TYPE_LIMIT) {
        result.failure = Fail("Please enter the price", 0, false, true);
        return result;
    }
    if (form.updateOrderType == ORDER_TYPE_STOP_MARKET) {
        double stop = 0;
        if (!ReadField(form.stopPrice, kStopPrice, nullptr, stop, result.failure))
            return result;
        if (stop == 0) {
            result.failure = Fail("Please enter the stop price", 0, false, true);
            return result;
        }
        record.stopPrice = static_cast<float>(stop);
    }
    double sharesValue = 0;
    if (!ReadField(form.size, kSize, kNoShares, sharesValue, result.failure))
        return result;
    const int shares = static_cast<int>(sharesValue);
    if (shares == 0) {
        result.failure = Fail(kNoShares, kSize, true);
        return result;
    }
    // Written only after every check has passed; a failed result can hold a partly filled record.
    record.price = static_cast<float>(price);
    record.quantity = shares;

    char line[512];
    std::snprintf(line, sizeof(line),
                  "***** Order Entry -> Submit Button Pressed - Send Cancel Replace Order: %s %d of %s at %.4f on %s *****",
                  GetPositionSideName(record.side, true), shares, std::string(record.Symbol()).c_str(),
                  ShownPriceValue(record.price), GetFeedName(record.market));
    result.logLine = line;
    result.ok = true;
    return result;
}
