/*
 * Works out what a basket or ticker order should contain and whether the form may be sent, without
 * sending anything itself. One group of functions maps a pricing method or wave to order type,
 * route, side and price source; another turns a basket count into shares. CheckOrderForm validates
 * the entries in a fixed order and returns either a refusal or the resolved values with the
 * confirmation texts. The remaining functions word the status and log lines.
 */
#include "windows/baskets/model/BasketOrderSend.h"

#include <strings.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "foundation/PriceText.h"
#include "marketdata/FormHelpers.h"
#include "marketdata/OrderCodes.h"
#include "protocol/MessageTypes.h"
#include "protocol/NameTables.h"

namespace basket {

namespace {

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool Same(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// Output beyond 511 characters is cut. Arguments go straight to snprintf, so strings must be
// passed as c_str() and types must match the format.
template <class... Args>
std::string Format(const char* format, Args... args)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

}  // namespace

// Bid, Ask and Last share one limit setup and differ only in price. The shave, hunt and go-for-it
// methods set just the order type, leaving the other fields at their defaults, and an unknown
// method returns the default order unchanged.
METHOD_ORDER PriceByMethod(int method, bool nasdaq, float bid, float ask, float last)
{
    METHOD_ORDER o;
    const int listedRoute = nasdaq ? DEST_ARCA : DEST_SDOT;
    switch (method) {
    case kMethodBid:
    case kMethodAsk:
    case kMethodLast:
        o = {ORDER_TYPE_LIMIT, true, listedRoute, TIF_DAY, 0};
        // For a listed symbol, a last of 20.129 becomes 2012 whole cents and so 20.12; a Nasdaq
        // last is passed through unchanged.
        if (method == kMethodBid)
            o.price = bid;
        else if (method == kMethodAsk)
            o.price = ask;
        else  // a listed limit is cut (not rounded) to whole cents
            o.price = nasdaq ? last : static_cast<float>(static_cast<int>(static_cast<double>(last) * 100) / 100.0);
        break;
    // Both kinds of symbol go to DEST_ARCA here, and the result is not rounded: 10.00 and 10.05
    // give about 10.025.
    case kMethodMidpoint:
        o = {ORDER_TYPE_LIMIT, true, DEST_ARCA, TIF_DAY, (bid + ask) / 2};
        break;
    case kMethodShaveBid:
    case kMethodShaveAsk:
        o.orderType = ORDER_TYPE_SHAVE;
        break;
    case kMethodHuntMkt:
        o.orderType = ORDER_TYPE_HUNT_MARKET;
        break;
    case kMethodGoForItMkt:
        o.orderType = ORDER_TYPE_GO_FOR_IT_MARKET;
        break;
    case kMethodMoc:
        o = {ORDER_TYPE_MARKET_ON_CLOSE, true, nasdaq ? DEST_SUMO : DEST_SDOT, TIF_DAY, 0};
        break;
    case kMethodMoo:
        o = {ORDER_TYPE_MARKET, true, nasdaq ? DEST_SUMO : DEST_SDOT, TIF_OPG, 0};
        break;
    default:
        break;
    }
    return o;
}

bool MethodRefusesNasdaq(int method) { return method == kMethodMoc || method == kMethodMoo; }

METHOD_CONTROLS ControlsForMethod(bool selected, const std::string& methodText)
{
    METHOD_CONTROLS c;
    // With nothing selected, keepAdjust is the only field set and the rest stay at their defaults.
    if (!selected) {
        c.keepAdjust = true;
        return c;
    }
    c.priceAdjust = !(Same(methodText, "Go For It Mkt") || Same(methodText, "Hunt Mkt") ||
                      Same(methodText, "Shave Ask") || Same(methodText, "Shave Bid"));
    c.directPlus = Same(methodText, "Bid") || Same(methodText, "Ask") || Same(methodText, "Last");
    return c;
}

int SideFromWaveId(std::string_view waveId)
{
    // The side letter is the tenth character, so a shorter id has none and gives 0, as does any
    // letter not listed, lower case included.
    if (waveId.size() < 10)
        return 0;
    switch (waveId[9]) {
    case 'B': return SIDE_BUY;
    case 'S': return SIDE_SELL;
    case 'H': return SIDE_SHORT;
    case 'C': return SIDE_COVER;
    default: return 0;
    }
}

// The result is the source number ReferencePrice takes: 0 bid, 1 ask, 2 last. Any text other than
// BID or ASK, even an empty one, means last.
int WavePriceSource(int side, const std::string& plCalcBuy, const std::string& plCalcSell)
{
    const std::string& text = side == SIDE_BUY || side == SIDE_COVER ? plCalcBuy : plCalcSell;
    if (Same(text, "BID"))
        return 0;
    if (Same(text, "ASK"))
        return 1;
    return 2;
}

double ReferencePrice(int source, float bid, float ask, float last)
{
    switch (source) {
    case 0: return bid;
    case 1: return ask;
    case 2: return last;
    default: return 0;
    }
}

// Three baskets of 52.5 make 157.5, cut to 157 when `drm` is off. With a lot of 100 the rest of 57
// is at least 50, so the result is 200, while beforeLot keeps 157.
BASKET_SHARES_RESULT BasketShares(int baskets, double perBasket, bool drm, int lot)
{
    BASKET_SHARES_RESULT r;
    const double x = baskets * perBasket;
    int shares = drm ? static_cast<int>(RoundToPowerOf10(x, 0)) : static_cast<int>(std::floor(x));
    r.beforeLot = shares;
    // A lot of 1 or less leaves the count unrounded and the flag unset.
    if (lot > 1) {
        const int rest = shares % lot;
        if (rest >= lot / 2) {
            shares += lot - rest;
        } else {
            shares -= rest;
            // 30 shares with a lot of 100 end up here as 0. A count that was already 0 sets the
            // flag too.
            r.roundedToZero = shares == 0;
        }
    }
    r.shares = shares;
    return r;
}

// The first failed check ends the function, so a form with several errors reports only one. Fields
// resolved before that point stay filled in the returned result.
FORM_CHECK CheckOrderForm(const ORDER_FORM& form, const TickerInBasket& tickerInBasket)
{
    FORM_CHECK c;
    // Writes into `c` by reference and also returns a copy, so callers can either return the
    // result at once or go on editing `c`.
    auto refuse = [&c](const char* log, std::string message) {
        c.stop = FormStop::Refused;
        c.logLine = log;
        c.message = std::move(message);
        return c;
    };
    if (form.defaultAccount.empty()) {
        c.stop = FormStop::NoAccount;
        c.message = "Select Account";
        return c;
    }
    if (form.basketChecked) {
        if (!form.basketSelected || form.basketText.empty())
            return refuse("User error; Basket checked but no basket selected.",
                          "Please select a basket or un-check Basket checkbox.");
        c.basket = form.basketText;
    }
    if (form.tickerChecked) {
        if (form.tickerText.empty())
            return refuse("User error; Ticker checked but no Ticker symbol entered.",
                          "Please enter a ticker symbol or un-check Ticker checkbox.");
        // When both boxes are checked the ticker must belong to the basket; an unset callback
        // counts as not found.
        if (form.basketChecked && !(tickerInBasket && tickerInBasket(c.basket, form.tickerText)))
            return refuse("User error; Ticker entered not in basket selected.",
                          "Please enter a ticker symbol that exists in selected basket.");
        c.ticker = form.tickerText;
    }
    if (form.asWaveChecked) {
        if (!form.waveSelected || form.waveText.empty())
            return refuse("User error; Wave checked but no wave selected.",
                          "Please select a wave or un-check Wave checkbox.");
        c.waveId = form.waveText;
    }
    // A wave brings its own side, so the side selection is consulted only for orders not sent as a
    // wave.
    if (!form.asWaveChecked) {
        if (!form.sideSelected)
            return refuse("User error; attempted to place order without selecting Side.", "Please select order Side.");
        c.side = form.sideData;
    } else {
        if (form.waveSide < SIDE_BUY || form.waveSide > SIDE_COVER)
            return refuse("Error; attempted to place order with invalid Side.", "Select a valid previous wave, please.");
        c.side = form.waveSide;
    }
    c.sideText = Upper(GetPositionSideName(c.side, true));
    if (!form.methodSelected)
        return refuse("User error; attempted to place order without selecting Method.", "Please select order Method.");
    c.methodText = Upper(form.methodText);
    // Ticker is tested first, so with both boxes checked this is a ticker order and the basket
    // limit below does not apply.
    if (form.tickerChecked)
        c.basketOrder = 0;
    else if (form.basketChecked)
        c.basketOrder = 1;
    else
        return refuse("User error; attempted to place order without selecting Basket/Ticker.",
                      "Please select order type, Ticker or Basket");
    c.quantity = static_cast<int>(form.quantity);
    // Compared as unsigned: a negative basket count is stopped here.
    const auto entered = static_cast<uint32_t>(c.quantity);
    // An entry of -1 turns into 4294967295 in this comparison.
    if (c.basketOrder && entered > form.maxBaskets) {
        // The returned copy is dropped on purpose: `c` already holds the refusal, and the empty
        // log line is replaced with one that includes the number.
        refuse("", Format("Quantity cannot exceed %lu for basket trades", form.maxBaskets));
        c.logLine = Format("Order attempted exceeding maximum basket limit; number specified was %lu baskets.",
                           static_cast<unsigned long>(entered));
        return c;
    }
    // Catches zero for both kinds of order, and negative quantities for ticker orders, which skip
    // the limit above.
    if (c.quantity <= 0)
        return refuse("Apparent user error: quantity < 0 specified in order.", "Please enter valid quantity");
    // Nothing is asked here; the question and the line to log on a refusal are prepared together
    // for the caller.
    if (form.orderConfirms != 0) {
        const std::string& what = c.basketOrder ? c.basket : c.ticker;
        c.confirm = true;
        c.question = Format("You are about to %s %d of %s using %s.\n\nDo you wish to continue?", c.sideText.c_str(),
                            c.quantity, what.c_str(), c.methodText.c_str());
        c.cancelLine = Format("Order to %s %d of %s using %s cancelled by user at confirm prompt.", c.sideText.c_str(),
                              c.quantity, what.c_str(), c.methodText.c_str());
    }
    return c;
}

std::string SentBasketOrderText(const std::string& sideText, int shares, const std::string& symbol,
                                const std::string& basket)
{
    return Format("Sent Order: %s %d of %s (Basket %s)", sideText.c_str(), shares, symbol.c_str(), basket.c_str());
}

std::string FailedBasketOrderText(const std::string& sideText, const std::string& symbol, const std::string& basket)
{
    return Format("Failed Order: %s %s (Basket %s)", sideText.c_str(), symbol.c_str(), basket.c_str());
}

std::string BasketOrderLogLine(bool basketSend, const std::string& sideName, int shares, const std::string& symbol,
                               double price, const std::string& feedName)
{
    // Both formats take the same arguments in the same order, so a change to one must be made in
    // the other.
    return Format(basketSend ? "***** New Order -> Send Order Button Pressed (Basket Checked: SendBasketOrder()) - "
                               "Send Order: %s %d of %s at %.4f on %s *****"
                             : "***** New Order -> Send Order Button Pressed (Ticker Checked: SendTickerOrder()) - "
                               "Send Order: %s %d of %s at %.4f on %s *****",
                  sideName.c_str(), shares, symbol.c_str(), ShownPriceValue(static_cast<float>(price)), feedName.c_str());
}

}  // namespace basket
