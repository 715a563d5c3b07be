/*
 * Builds the order and cancel records behind the click entry commands, together with the log lines
 * for most of them. The functions work from the values passed in and send nothing; the caller gets
 * a record, or a refusal, a message or an empty optional in its place. Symbols are cut to 15
 * characters on the way into a record, and the log line is made last, so that it shows the
 * finished fields.
 */
#include "windows/orderentry/model/ClickEntryOrders.h"

#include <cstdio>

#include "foundation/PriceText.h"
#include "marketdata/OrderCodes.h"
#include "protocol/NameTables.h"
#include "protocol/SymbolText.h"
#include "windows/orderentry/model/ClickSheetRules.h"
#include "windows/orderentry/model/OrderBoxNumber.h"

namespace {

// The format must take side, shares, symbol, price and destination in this order and with these
// types, since the compiler cannot check a format passed in as a variable. Text beyond the buffer
// is cut.
std::string Fill(const char* format, const char* side, int shares, const std::string& symbol, double price,
                 const char* destination)
{
    char line[512];
    std::snprintf(line, sizeof(line), format, side, shares, symbol.c_str(), ShownPriceValue(static_cast<float>(price)),
                  destination);
    return line;
}

// As above, with one more text in front for the button's name.
std::string Fill(const char* format, const std::string& first, const char* side, int shares,
                 const std::string& symbol, double price, const char* destination)
{
    char line[600];
    std::snprintf(line, sizeof(line), format, first.c_str(), side, shares, symbol.c_str(),
                  ShownPriceValue(static_cast<float>(price)), destination);
    return line;
}

std::string Symbol15(const std::string& symbol) { return symbol.substr(0, 15); }

}  // namespace

std::string OrderLogLine(const char* format, const CMsgOrder& order)
{
    return Fill(format, GetPositionSideName(order.side, true), order.quantity, std::string(order.Symbol()),
                order.price, GetFeedName(order.market));
}

// Checks the form in a fixed order: account, destination, the prices of the order type, size,
// reserve, duration. The first failure returns with its message, and for some fields the box to
// focus, while the order is still half filled. `ok` is set at the very end, so the order counts
// only when it is true.
CLICK_ENTRY_RESULT BuildClickEntryOrder(const CLICK_ENTRY_FORM& form)
{
    CLICK_ENTRY_RESULT result;
    CMsgOrder& order = result.order;
    order.orderType = form.orderType;
    const char* sideWord = "Buy ";
    if (form.kind == 0) {
        order.side = SIDE_BUY;
    } else if (form.kind == 1) {
        order.side = form.sellShort ? SIDE_SHORT : SIDE_SELL;
        sideWord = "Sell ";
    } else {
        order.side = SIDE_SHORT;
        sideWord = "Short ";
    }
    const std::string sideText = sideWord + form.symbol;
    order.SetSymbol(Symbol15(form.symbol));

    if (form.account.empty()) {
        result.message = "Select Account";
        return result;
    }
    SetFieldTrimmed(order.account, form.account.substr(0, 15));

    order.market = form.hasDestination ? form.destination : 31;
    if (order.market == 36)
        order.market = 3;

    switch (form.orderType) {
    case ORDER_TYPE_LIMIT:
    case ORDER_TYPE_DIRECT_PLUS:
    case ORDER_TYPE_HUNT_LIMIT: {
        const ORDER_BOX_NUMBER price = ReadOrderBox(form.price, true);
        if (price.Refused()) {
            result.message = price.refusal;
            return result;
        }
        order.price = static_cast<float>(price.value);
        if (order.price <= 0) {
            result.message = "Please enter the price";
            return result;
        }
        // This type goes to market 32 whatever destination was chosen above.
        if (form.orderType == ORDER_TYPE_DIRECT_PLUS) {
            order.timeInForce = 99999;
            order.market = 32;
        }
        break;
    }
    case ORDER_TYPE_STOP_MARKET: {
        const ORDER_BOX_NUMBER stop = ReadOrderBox(form.stopPrice, true);
        if (stop.Refused()) {
            result.message = stop.refusal;
            return result;
        }
        order.stopPrice = static_cast<float>(stop.value);
        if (order.stopPrice <= 0) {
            result.message = "Please enter valid Stop Price";
            return result;
        }
        // The stop is bounded by the close. With a close of 30.00 a stop of 60.00 passes and 60.01
        // is refused; with a close of 0 the limit is 100.00 itself.
        const double close = ReadShownPriceText(form.closePrice);
        const char* bound = nullptr;
        if (close != 0 && order.stopPrice > 2 * close)
            bound = "Price out of bounds: Stop Price is more than 2 times the Close Price.";
        else if (close == 0 && order.stopPrice > 100)
            bound = "Price out of bounds: Stop Price is bigger than $100.00 (Close Price is 0)";
        if (bound) {
            result.message = bound;
            result.caption = sideText;
            result.errorIcon = true;
            return result;
        }
        order.timeInForce = 99999;
        break;
    }
    // A stop-limit order is not built here: `silent` tells the caller that no order came back and
    // that there is no message to show.
    case ORDER_TYPE_STOP_LIMIT:
        result.silent = true;
        return result;
    default:
        break;
    }

    const ORDER_BOX_NUMBER size = ReadOrderBox(form.size, false);
    if (size.Refused()) {
        result.message = size.refusal;
        return result;
    }
    const ORDER_BOX_NUMBER reserveBox = ReadOrderBox(form.reserve, false);
    if (reserveBox.Refused()) {
        result.message = reserveBox.refusal;
        result.focus = ClickEntryField::Reserve;
        result.emptyFocus = true;
        return result;
    }
    order.quantity = static_cast<int32_t>(size.value);
    const int reserve = static_cast<int>(reserveBox.value);
    // This also stops a size of 0, because a reserve of 0 is not below it.
    if (reserve >= order.quantity) {
        result.message = "The RESERVE shares cannot exceed the order SIZE";
        result.focus = ClickEntryField::Reserve;
        result.emptyFocus = true;
        return result;
    }
    // With a reserve, at least 100 shares must stay displayed: size 500 takes a reserve of 400,
    // while 401 would leave 99 and is refused.
    if (reserve > 0 && order.quantity - reserve < 100) {
        result.message = "The differrence between SIZE and RESERVE must be greater then 100";
        result.focus = ClickEntryField::Reserve;
        result.emptyFocus = true;
        return result;
    }
    order.displaySize = order.quantity - reserve;
    order.reserveFlag = reserve > 0 ? 1 : 0;

    if (!form.hasDuration) {
        result.message = "Please enter order DURATION";
        result.focus = ClickEntryField::Duration;
        return result;
    }
    // Set again for this type, because the form's duration would otherwise replace the value given
    // in the switch.
    order.timeInForce = form.orderType == ORDER_TYPE_DIRECT_PLUS ? 99999 : form.duration;
    // Comes after the reserve split so that it overrides it: a hidden order displays 0 shares
    // whatever the reserve box held.
    if (form.hidden) {
        order.reserveFlag = 1;
        order.displaySize = 0;
    }
    result.logLine = Fill("***** Market Maker -> Click Entry -> <%s> Button Pressed - Send Order: %s %d of %s at %.4f on %s *****",
                          sideText, GetPositionSideName(order.side, true), order.quantity, std::string(order.Symbol()),
                          order.price, GetFeedName(order.market));
    result.ok = true;
    return result;
}

// Buttons 0 and 1 are hunt limits, a sell and a buy, priced from the box; 2 and 3 are hunt market
// orders, a buy and a sell, for which the price box is not read. The log lines are indexed by the
// same number, so their order must follow the buttons. A number outside 0 to 3 is treated as 0.
BUILT_ORDER BuildQuickOrder(const QUICK_ORDER_FORM& form)
{
    static const char* const kLines[4] = {
        "***** Market Maker -> Click Entry -> Quick Order Ask Button Pressed - Send Order: %s %d of %s at %.4f on %s *****",
        "***** Market Maker -> Click Entry -> Quick Order Bid Button Pressed - Send Order: %s %d of %s at %.4f on %s *****",
        "***** Market Maker -> Click Entry -> Quick Order Buy Mkt Button Pressed - Send Order: %s %d of %s at %.4f on %s *****",
        "***** Market Maker -> Click Entry -> Quick Order Sell Mkt Button Pressed - Send Order: %s %d of %s at %.4f on %s *****",
    };
    BUILT_ORDER built;
    CMsgOrder& order = built.order;
    const int button = form.button < 0 || form.button > 3 ? 0 : form.button;
    order.SetSymbol(Symbol15(form.symbol));
    order.quantity = form.shares;
    order.timeInForce = 99999;
    const bool nasdaq = IsNasdaqSymbol(form.symbol.c_str());
    if (button <= 1) {
        order.side = button == 0 ? SIDE_SELL : SIDE_BUY;
        order.orderType = ORDER_TYPE_HUNT_LIMIT;
        // A blank box sends the hunt at 0, as it always has; a number the box cannot take sends nothing.
        const ORDER_BOX_NUMBER price = ReadOrderBox(form.price, false);
        if (price.Refused()) {
            built.refusal = price.refusal;
            return built;
        }
        order.price = static_cast<float>(price.value);
        // The limit buttons ignore the chosen destination: the route follows from the kind of
        // symbol and, outside Nasdaq, from the side. Market code and destination text are set as a
        // pair and must be changed together.
        if (nasdaq) {
            order.market = 31;
            SetFieldTrimmed(order.destination, "INET");
        } else {
            order.market = button == 0 ? 8 : 32;
            SetFieldTrimmed(order.destination, button == 0 ? "ARCA" : "SDOT");
        }
    } else {
        order.side = button == 2 ? SIDE_BUY : SIDE_SELL;
        order.orderType = ORDER_TYPE_HUNT_MARKET;
        order.market = form.hasDestination ? form.destination : 31;
        SetFieldTrimmed(order.destination, form.destinationText.substr(0, 15));
    }
    built.logLine = OrderLogLine(kLines[button], order);
    return built;
}

// Takes the price from the caller instead of a box, so there is nothing to refuse and the result
// always holds an order.
BUILT_ORDER BuildHuntLimitOrder(bool sell, float price, const std::string& symbol, int shares, bool hasDestination,
                                int destination, const std::string& destinationText)
{
    BUILT_ORDER built;
    CMsgOrder& order = built.order;
    order.SetSymbol(Symbol15(symbol));
    order.side = sell ? SIDE_SELL : SIDE_BUY;
    order.orderType = ORDER_TYPE_HUNT_LIMIT;
    order.price = price;
    order.quantity = shares;
    order.timeInForce = 99999;
    order.market = hasDestination ? destination : 31;
    SetFieldTrimmed(order.destination, destinationText.substr(0, 15));
    built.logLine = OrderLogLine(
        sell ? "***** Market Maker -> Click Entry -> Right Mouse Click on Agg Bid List & Show Aggregation View & Settings: "
               "Right Mouse Fast Orders -> HuntLimitSell() - Send Order: %s %d of %s at %.4f on %s *****"
             : "***** Market Maker -> Click Entry -> Right Mouse Click on Agg Ask List & Show Aggregation View & Settings: "
               "Right Mouse Fast Orders -> HuntLimitBuy() - Send Order: %s %d of %s at %.4f on %s *****",
        order);
    return built;
}

// Trades against the clicked list: an ask row gives a buy, a bid row a sell. The row price is
// turned into text with the given precision and read back, so the order carries the price of that
// text, not the raw float. A price that reads as 0 gives no order.
std::optional<CMsgOrder> BuildLevel2FastOrder(bool askList, float rowPrice, int pricePrecision,
                                              const std::string& symbol, int shares, const std::string& routeName)
{
    const double price = ReadShownPriceText(PlainPriceText(rowPrice, pricePrecision));
    if (price == 0)
        return std::nullopt;
    CMsgOrder order;
    order.price = static_cast<float>(price);
    order.side = askList ? SIDE_BUY : SIDE_SELL;
    order.orderType = ORDER_TYPE_LIMIT;
    order.timeInForce = 99999;
    order.SetSymbol(Symbol15(symbol));
    order.quantity = shares;
    SetFieldTrimmed(order.destination, routeName.substr(0, 15));
    // Looked up from the destination as stored, already cut and trimmed, so the field must be
    // filled first.
    order.market = FastOrderFeedCode(std::string(FieldText(order.destination)));
    return order;
}

// The cancel is filled with a symbol and no order id, so an empty symbol would leave it naming
// nothing; it gives no cancel at all.
std::optional<BUILT_CANCEL> BuildSymbolCancel(const std::string& symbol)
{
    if (symbol.empty())
        return std::nullopt;
    BUILT_CANCEL built;
    built.cancel.status = 0;
    built.cancel.SetSymbol(Symbol15(symbol));
    built.logLine = Fill("***** Market Maker -> Click Entry -> Cancel Button Pressed (OnCancelAllOpenOrders()) - "
                         "Cancel Order: %s %d of %s at %.4f on %s *****",
                         GetPositionSideName(built.cancel.side, true), built.cancel.quantity,
                         std::string(built.cancel.Symbol()), built.cancel.price, GetFeedName(built.cancel.market));
    return built;
}
