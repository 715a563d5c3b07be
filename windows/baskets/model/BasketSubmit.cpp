/*
 * Builds an order from one row's cells and the panel's context, stopping at the first check that
 * fails. Type and price come first, then the spread question, the time in force, the reserve and
 * the duration's fit with the destination. `send` turns true only after the last check, so a
 * caller must test it before using the order, which is partly filled after a refusal.
 */
#include "windows/baskets/model/BasketSubmit.h"

#include <cmath>
#include <cstdio>

#include "foundation/PriceText.h"
#include "marketdata/OrderCodes.h"
#include "marketdata/OrderVocabulary.h"
#include "windows/baskets/model/BasketCellText.h"
#include "windows/baskets/model/BasketRowRules.h"

namespace basket {

namespace {
// Side names for the log line, the reverse of SideCodeOf; its 0 reads "NONE".
const char* SideName(int side)
{
    switch (side) {
    case 1: return "BUY";
    case 2: return "SELL";
    case 3: return "SHORT";
    default: return "NONE";
    }
}
}  // namespace

SUBMIT_RESULT CheckBasketRow(const SUBMIT_ROW& row, const SUBMIT_CONTEXT& context, bool allButton,
                             const SpreadQuestion& onSpread)
{
    // Starts with `send` false and no refusal text, so a plain return of it below is a silent
    // stop.
    SUBMIT_RESULT result;
    if (row.symbol.empty())
        return result;
    CMsgOrder& order = result.order;
    order.SetSymbol(row.symbol);
    order.side = SideCodeOf(row.side);
    order.market = DestinationFromName(row.destination);
    order.orderType = OrderTypeFromName(row.type);

    switch (order.orderType) {
    case ORDER_TYPE_MARKET:
    case ORDER_TYPE_HUNT_MARKET:
        break;
    case ORDER_TYPE_LIMIT:
    case ORDER_TYPE_DIRECT_PLUS:
    case ORDER_TYPE_HUNT_LIMIT:
        order.price = static_cast<float>(ReadPrice(row.limit));
        // Tested after the narrowing to float, on the very value the order would carry.
        if (order.price == 0) {
            result.refusal = "Please enter a LIMIT PRICE";
            return result;
        }
        if (order.orderType == ORDER_TYPE_DIRECT_PLUS)
            order.flags |= kOrderFlagDirectPlus;
        break;
    case ORDER_TYPE_STOP_MARKET:
        order.stopPrice = static_cast<float>(ReadPrice(row.stop));
        if (order.stopPrice == 0) {
            result.refusal = "Please enter a STOP PRICE";
            return result;
        }
        break;
    case ORDER_TYPE_STOP_LIMIT:
        return result;
    default:
        result.refusal = "Please select an order TYPE";
        result.focus = SubmitFocus::OrderType;
        return result;
    }

    // A limit of 0 switches the check off, and so does a missing quote, which would leave no real
    // bid and ask to compare.
    if (context.checkSpread && context.spreadLimit != 0 && context.haveQuote) {
        const float spread = std::fabs(context.ask - context.bid);
        const float limit = std::fabs(context.spreadLimit);
        // Reaching the limit is enough: bid 10.00 and ask 10.25 with a limit of 0.25 raise the
        // question. The absolute value lets a limit of -0.25 work the same way.
        if (spread >= limit) {
            char line[256];
            std::snprintf(line, sizeof(line),
                          "Basket Order for Symbol %s Exceeds Spread Limit - bid %.2f, ask %.2f, spread %.2f, "
                          "spread limit %.2f",
                          std::string(order.Symbol()).c_str(), static_cast<double>(context.bid),
                          static_cast<double>(context.ask), static_cast<double>(spread), static_cast<double>(limit));
            // Without a callback the row stops here. A yes only passes this check; the reserve and
            // duration checks below can still refuse the row.
            if (!onSpread || !onSpread(line))
                return result;
        }
    }

    // Direct+ is a day order whatever duration the row shows, so this case must come before the
    // listed duration.
    if (order.orderType == ORDER_TYPE_DIRECT_PLUS)
        order.timeInForce = TIF_DAY;
    else if (context.listedDuration >= 0)
        order.timeInForce = context.listedDuration;
    else
        // The panel's list (filled for its own destination) lacks the row's duration: the code its
        // name gives.
        order.timeInForce = TimeInForceFromName(row.duration);

    const int64_t size = ReadCount(row.size);
    const int64_t reserve = context.panelReserve;
    // With no reserve this also stops a size of 0, since 0 >= 0.
    if (reserve >= size) {
        result.refusal = "The RESERVE shares cannot exceed the order SIZE";
        result.focus = SubmitFocus::Reserve;
        result.clearReserve = true;
        return result;
    }
    // At least 100 shares must remain on display: size 500 with reserve 450 leaves 50 and is
    // refused, while reserve 400 leaves exactly 100 and passes.
    if (reserve != 0 && size - reserve < 100) {
        result.refusal = "The differrence between SIZE and RESERVE must be greater then 100";
        result.focus = SubmitFocus::Reserve;
        result.clearReserve = true;
        return result;
    }
    order.quantity = static_cast<int32_t>(size);
    // `quantity` stays the whole size and only the shown part shrinks: size 500 with reserve 200
    // displays 300 and sets the flag.
    order.displaySize = static_cast<int32_t>(size - reserve);
    order.reserveFlag = reserve != 0 ? 1 : 0;

    // Has to follow the time in force choice above, because it tests the code the order will
    // really carry, not the row's text.
    if ((order.timeInForce == TIF_OPG || order.timeInForce == TIF_CLO) && order.market != DEST_SDOT &&
        order.market != DEST_SUMO) {
        result.refusal = "Invalid Order Duration for this Destination";
        return result;
    }

    char line[300];
    // Written from the finished order rather than the cells, so the log shows the values to be
    // sent; snprintf cuts a line too long for the buffer.
    std::snprintf(line, sizeof(line),
                  "***** Basket Order Entry -> Submit %sButton Pressed - Send Order: %s %d of %s at %.4f on %s *****",
                  allButton ? "All " : "", SideName(order.side), static_cast<int>(order.quantity),
                  std::string(order.Symbol()).c_str(), ShownPriceValue(order.price),
                  GetDestinationName(order.market).c_str());
    result.logLine = line;
    result.send = true;
    return result;
}

}  // namespace basket
