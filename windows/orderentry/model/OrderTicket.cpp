#include "windows/orderentry/model/OrderTicket.h"

#include <algorithm>
#include <cstdio>

#include "marketdata/OrderCodes.h"
#include "platform/core/NumberRead.h"
#include "protocol/NameTables.h"
#include "windows/orderentry/model/OrderEntryIds.h"

namespace {

using namespace OrderEntryIds;

constexpr long kMaxScaleCount = 10;

SUBMIT_FAILURE Fail(const char* message, UINT focus, bool empty = false, bool owned = false)
{
    return SUBMIT_FAILURE{message, focus, empty, owned};
}

std::string Trimmed(const std::string& text)
{
    const size_t a = text.find_first_not_of(' ');
    if (a == std::string::npos)
        return std::string();
    const size_t b = text.find_last_not_of(' ');
    return text.substr(a, b - a + 1);
}

std::string OrderLine(const char* format, const CMsgOrder& order)
{
    char line[512];
    std::snprintf(line, sizeof(line), format, GetPositionSideName(order.side, true), static_cast<int>(order.quantity),
                  std::string(order.Symbol()).c_str(), static_cast<double>(order.price), GetFeedName(order.market),
                  std::string(FieldText(order.account)).c_str());
    return line;
}

}  // namespace

NEW_ORDER_BATCH BuildNewOrders(const ORDER_ENTRY_FORM& form)
{
    NEW_ORDER_BATCH batch;
    CMsgOrder order;

    if (Trimmed(form.symbol).empty()) {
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
    switch (form.orderType) {
    case ORDER_TYPE_MARKET:
    case ORDER_TYPE_HUNT_MARKET:
        break;
    case ORDER_TYPE_LIMIT:
    case ORDER_TYPE_DIRECT_PLUS:
    case ORDER_TYPE_HUNT_LIMIT:
        order.price = ReadFloat(form.limitPrice);
        if (order.price == 0) {
            batch.failure = Fail("Please enter a LIMIT PRICE", kLimitPrice);
            return batch;
        }
        if (form.orderType == ORDER_TYPE_DIRECT_PLUS)
            order.flags |= kOrderFlagDirectPlus;
        break;
    case ORDER_TYPE_STOP_MARKET:
        order.stopPrice = ReadFloat(form.stopPrice);
        if (order.stopPrice == 0) {
            batch.failure = Fail("Please enter a STOP PRICE", kStopPrice);
            return batch;
        }
        break;
    default:
        batch.failure = Fail("Please select an order TYPE", kType);
        return batch;
    }

    if (!form.hasDuration) {
        batch.failure = Fail("Please enter order DURATION", kDuration);
        return batch;
    }
    order.timeInForce = form.orderType == ORDER_TYPE_DIRECT_PLUS ? TIF_DAY : form.timeInForce;

    const int size = ReadInt(form.size);
    if (size == 0) {
        batch.failure = Fail("Please enter Non-Zero order SHARES", kSize, true);
        return batch;
    }
    const int reserve = ReadInt(form.reserve);
    if (reserve >= size) {
        batch.failure = Fail("The RESERVE shares cannot exceed the order SIZE", kReserve, true);
        return batch;
    }
    if (reserve != 0 && static_cast<long long>(size) - reserve < 100) {
        batch.failure = Fail("The differrence between SIZE and RESERVE must be greater then 100", kReserve, true);
        return batch;
    }
    order.quantity = size;
    order.displaySize = size - reserve;
    order.reserveFlag = reserve != 0 ? 1 : 0;

    if (form.destination == DEST_DIRECT_PLUS)
        order.flags |= kOrderFlagDirectPlus;

    if ((order.timeInForce == TIF_OPG || order.timeInForce == TIF_CLO) && form.destination != DEST_SDOT &&
        form.destination != DEST_SUMO) {
        batch.failure = Fail("Invalid Order Duration for this Destination", kDuration, false, true);
        return batch;
    }

    if (form.linkedTraderId != 0) {
        SetFieldTrimmed(order.account, std::string_view(form.linkedAccount).substr(0, 15));
        order.userId = form.linkedTraderId;
    }

    batch.orders.push_back(order);
    batch.logLines.push_back(OrderLine(
        "***** Order Entry -> Submit Button Pressed - Send Order: %s %d of %s at %.4f on %s - account %s *****", order));

    // The count edit holds 0 to 10; a pasted larger number still sends no more than that ladder.
    const long count = std::min(ReadLong(form.scaleCount), kMaxScaleCount);
    const float difference = ReadFloat(form.scaleDifference);
    if (count > 0 && difference != 0) {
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
    CMsgCancelReplace& record = result.record;
    record.cancel.serverId = form.replacedOrderId;
    record.orderType = form.orderType;
    record.userId = form.traderId;

    const float price = ReadFloat(form.limitPrice);
    if (price == 0 && form.updateOrderType == ORDER_TYPE_LIMIT) {
        result.failure = Fail("Please enter the price", 0, false, true);
        return result;
    }
    if (form.updateOrderType == ORDER_TYPE_STOP_MARKET) {
        const float stop = ReadFloat(form.stopPrice);
        if (stop == 0) {
            result.failure = Fail("Please enter the stop price", 0, false, true);
            return result;
        }
        if (stop < 0) {
            result.failure = Fail("Please enter valid stop price", 0, false, true);
            return result;
        }
        record.stopPrice = stop;
    }
    const int shares = ReadInt(form.size);
    if (shares == 0) {
        result.failure = Fail("Please enter Non-Zero order SHARES", kSize, true);
        return result;
    }
    record.price = price;
    record.quantity = shares;

    char line[512];
    std::snprintf(line, sizeof(line),
                  "***** Order Entry -> Submit Button Pressed - Send Cancel Replace Order: %s %d of %s at %.4f on %s *****",
                  GetPositionSideName(record.side, true), shares, std::string(record.Symbol()).c_str(),
                  static_cast<double>(price), GetFeedName(record.market));
    result.logLine = line;
    result.ok = true;
    return result;
}
