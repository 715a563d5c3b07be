/*
 * Works out the titles, the share stepping and the Submit result of a box that either sends a
 * stop-market order or adds a price alert. SubmitStopLimit checks the size first, then the symbol
 * kind for a stop order, then the one price box that applies, and only afterwards fills the order
 * and the log line. Titles and Submit both test the mode against kPriceAlertMode, so any other
 * mode is handled as a stop-market order. Nothing is kept between calls and nothing is sent here;
 * the caller acts on the returned result.
 */
#include "windows/orderentry/model/StopLimitRules.h"

#include <cstdio>

#include "foundation/PriceText.h"
#include "marketdata/OrderCodes.h"
#include "marketdata/OrderVocabulary.h"
#include "protocol/NameTables.h"
#include "protocol/SymbolText.h"
#include "windows/orderentry/model/ClickSheetRules.h"
#include "windows/orderentry/model/OrderBoxNumber.h"

namespace {

const char* SideText(int side) { return side == 1 ? "Buy" : "Sell"; }

// Types without a price of their own. The title shows "@ MKT" for them, and scrolling a price
// leaves that title as it is.
bool Unpriced(int type) { return type == ORDER_TYPE_MARKET || type == ORDER_TYPE_HUNT_MARKET; }

// The bound checks of one price; empty when it passes.
std::string BoundMessage(float value, double close, const char* label)
{
    // Both limits are exclusive. With a close of 20.00, a price of 40.00 passes and 41.00 fails;
    // with no close (0), 100.00 passes and 101.00 fails. A blank box read as 0 passes when the
    // close is 0 or more.
    if (close == 0 && value > 100.00f)
        return std::string("Price out of bounds: ") + label + " PRICE is bigger than $100.00 (CLOSE PRICE is 0)!";
    if (close != 0 && value > 2 * close)
        return std::string("Price out of bounds: ") + label + " PRICE is more than 2 times the CLOSE PRICE!";
    return std::string();
}

}  // namespace

std::string StopLimitBoxTitle(int mode, int side, const STOP_LIMIT_ALERT& alert)
{
    std::string title = mode == kPriceAlertMode ? "Price Alert " : "";
    title += SideText(side);
    title += " ";
    if (mode == kPriceAlertMode)
        title += GetOrderTypeComboText(alert.orderType) + " " + GetFeedName(alert.destination);
    else
        title += "Stop Market SDOT";
    return title;
}

std::string StopLimitTitle(int mode, int side, const STOP_LIMIT_ALERT& alert, float price)
{
    std::string modeText;
    if (mode != kPriceAlertMode) {
        modeText = "Stop Market SDOT";
    } else {
        char text[200];
        const std::string type = GetOrderTypeComboText(alert.orderType);
        // The shown price includes the pay-through, added for a buy and subtracted for a sell.
        // From 10.00 with payThru 0.25 the title reads 10.25 for side 1 and 9.75 otherwise, the
        // same sum SubmitStopLimit uses for the attached order.
        if (Unpriced(alert.orderType))
            std::snprintf(text, sizeof(text), "%s %s @ MKT", type.c_str(), GetFeedName(alert.destination));
        else
            std::snprintf(text, sizeof(text), "%s %s @ %.2f", type.c_str(), GetFeedName(alert.destination),
                          static_cast<double>(side == 1 ? price + alert.payThru : price - alert.payThru));
        modeText = text;
    }
    return std::string(mode == kPriceAlertMode ? "Price Alert " : "") + SideText(side) + " " + modeText;
}

bool StopLimitTitleFollowsPrice(int mode, const STOP_LIMIT_ALERT& alert)
{
    return mode == kPriceAlertMode && !Unpriced(alert.orderType);
}

std::optional<std::string> StepStopLimitShares(const FIELD_READING& size, int step, bool up)
{
    // Only a share count the box takes is stepped.
    const ORDER_BOX_NUMBER shares = ReadOrderBox(size, false);
    if (shares.Refused())
        return std::nullopt;
    int v = static_cast<int>(shares.value);
    // The two directions treat their limit differently. Going up, a step that would pass the limit
    // is dropped whole: 99950 + 100 gives nullopt, not 100000. Going down, the result is clamped:
    // 50 - 100 gives "0", and only a count already at 0 is left unchanged.
    if (up) {
        if (v + step > 100000)
            return std::nullopt;
        v += step;
    } else {
        if (v == 0)
            return std::nullopt;
        v -= step;
        if (v < 0)
            v = 0;
    }
    return std::to_string(v);
}

STOP_LIMIT_RESULT SubmitStopLimit(const STOP_LIMIT_FORM& form)
{
    STOP_LIMIT_RESULT result;
    const std::string boxTitle = StopLimitBoxTitle(form.mode, form.side, form.alert);
    const ORDER_BOX_NUMBER sizeBox = ReadOrderBox(form.size, true);
    if (sizeBox.Refused()) {
        result.message = sizeBox.refusal;
        result.boxTitle = boxTitle;
        return result;
    }
    const int size = static_cast<int>(sizeBox.value);
    if (size == 0) {
        result.message = "Please enter valid SIZE!";
        result.boxTitle = boxTitle;
        return result;
    }
    CMsgOrder order;
    // The Level 2 window's order is the starting point, so fields not overwritten below keep what
    // it held. Only stop-market mode returns this record; alert mode builds its result from
    // form.attached.
    order.CopyFrom(form.current);
    const double close = ReadShownPriceText(form.closePrice);
    const bool stopMarket = form.mode != kPriceAlertMode;
    if (stopMarket) {
        // The symbol kind matters only to the stop-market order; a price alert skips this check.
        // The message goes under the application's title, so boxTitle stays empty.
        if (IsNasdaqSymbol(std::string(order.Symbol()).c_str())) {
            result.message = "Invalid Order Type for NASDAQ stocks!";
            result.appTitle = true;
            return result;
        }
        order.side = form.side;
        order.timeInForce = 99999;
        order.market = 32;
        SetFieldTrimmed(order.destination, "SDOT");
        order.orderType = ORDER_TYPE_STOP_MARKET;
        order.quantity = size;
    }
    float above = 0, below = 0;
    // One price box is read per submit. Stop-market mode reads the stop box for either side, an
    // alert on side 1 reads it as the "above" price, and any other alert reads the limit box as
    // "below". The price not read stays 0, and a refusal in the unused box does not block the
    // submit.
    if (stopMarket || form.side == 1) {
        // A blank box is no stop (a market order); a text the box cannot take sends nothing.
        const ORDER_BOX_NUMBER stop = ReadOrderBox(form.stop, false);
        if (stop.Refused()) {
            result.message = stop.refusal;
            result.boxTitle = boxTitle;
            return result;
        }
        above = static_cast<float>(stop.value);
        const std::string bound = BoundMessage(above, close, stopMarket ? "STOP" : "ABOVE");
        if (!bound.empty()) {
            result.message = bound;
            result.boxTitle = boxTitle;
            return result;
        }
        // The order was set up as a stop order above; with a stop of 0 there is nothing to trigger
        // on, so its type is changed to a plain market order.
        if (stopMarket) {
            order.stopPrice = above;
            if (above == 0)
                order.orderType = ORDER_TYPE_MARKET;
        }
    } else {
        const ORDER_BOX_NUMBER limit = ReadOrderBox(form.limit, false);
        if (limit.Refused()) {
            result.message = limit.refusal;
            result.boxTitle = boxTitle;
            return result;
        }
        below = static_cast<float>(limit.value);
        const std::string bound = BoundMessage(below, close, "BELOW");
        if (!bound.empty()) {
            result.message = bound;
            result.boxTitle = boxTitle;
            return result;
        }
    }
    char prices[120];
    char line[600];
    if (stopMarket) {
        std::snprintf(prices, sizeof(prices), "StopPrice=%.4f", ShownPriceValue(order.stopPrice));
        std::snprintf(line, sizeof(line),
                      "***** Market Maker -> %s Box -> <Submit> Button Pressed - %s: %s %d of %s at %s on %s *****",
                      "Stop Market", "Send Order", GetPositionSideName(order.side, true), size,
                      std::string(order.Symbol()).c_str(), prices, "SDOT");
        result.order = order;
        result.symbol = std::string(order.Symbol());
    } else {
        CMsgOrder attached;
        attached.CopyFrom(form.attached);
        // The size comes from the box, and both prices are cleared first so that no old price
        // survives in the attached order. The type then decides which one is filled; types not
        // named below keep both at 0.
        attached.quantity = size;
        attached.price = 0;
        attached.stopPrice = 0;
        // The attached order is priced past the alert level by payThru: a buy alert at 25.00 with
        // 0.25 gives 25.25, a sell alert at 24.00 gives 23.75. The result's below and above keep
        // the level itself, without payThru.
        const float trigger = form.side == 1 ? above + form.alert.payThru : below - form.alert.payThru;
        const int type = form.alert.orderType;
        if (type == ORDER_TYPE_LIMIT || type == ORDER_TYPE_DIRECT_PLUS || type == ORDER_TYPE_HUNT_LIMIT)
            attached.price = trigger;
        else if (type == ORDER_TYPE_STOP_MARKET)
            attached.stopPrice = trigger;
        // The log shows the levels as entered, not the trigger with payThru; the side that was not
        // read appears as 0.
        std::snprintf(prices, sizeof(prices), "BelowPrice=%.4f & AbovePrice=%.4f", ShownPriceValue(below),
                      ShownPriceValue(above));
        const std::string name = "Price Alert " + GetOrderTypeComboText(type) + " " + GetFeedName(form.alert.destination);
        std::snprintf(line, sizeof(line),
                      "***** Market Maker -> %s Box -> <Submit> Button Pressed - %s: %s %d of %s at %s on %s *****",
                      name.c_str(), "Add Order to 'Price Alerts'", GetPositionSideName(form.side, true), size,
                      std::string(attached.Symbol()).c_str(), prices, GetFeedName(form.alert.destination));
        result.order = attached;
        result.symbol = std::string(attached.Symbol());
        result.below = below;
        result.above = above;
    }
    result.logLine = line;
    // Set only after the last check, so each early return above leaves ok false.
    result.ok = true;
    return result;
}
