/*
 * Works out what the order panel offers for the current choices and turns the filled form into an
 * order or the first failed check. The destination decides the type list, and destination and type
 * together decide the durations, so a changed destination affects both lists. AlertTypePrices ties
 * the two halves together: BuildAlertOrder asks it which price boxes to read and whether the type
 * is taken. Nothing is kept between calls; each result comes from the arguments and the shared
 * order tables.
 */
#include "windows/alerts/model/AlertOrderPanel.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "foundation/PriceText.h"
#include "foundation/TypedNumber.h"
#include "marketdata/OrderCodes.h"
#include "marketdata/OrderVocabulary.h"

namespace {

bool Contains(const std::vector<int>& list, int value) { return std::find(list.begin(), list.end(), value) != list.end(); }

// The result keeps the order of list, not of known, so the first type offered is the first one the
// destination's table names.
std::vector<int> KeepKnown(const std::vector<int>& list, const std::vector<int>& known)
{
    std::vector<int> out;
    for (int v : list)
        if (Contains(known, v))
            out.push_back(v);
    return out;
}

const char* Message(ALERT_PANEL panel, const char* priceAlerts, const char* trailingStops)
{
    return panel == ALERT_PANEL::PriceAlerts ? priceAlerts : trailingStops;
}

ALERT_ORDER_CHECK Fail(const std::string& message, int focus, ALERT_FIELD_RESET reset = ALERT_FIELD_RESET::None)
{
    ALERT_ORDER_CHECK check;
    check.ok = false;
    check.message = message;
    check.focusId = focus;
    check.reset = reset;
    return check;
}

// A panel number as its field answered: an empty box reads 0; a refusal (the field's own words, naming
// it and its range) ends the checks with the text kept for the trader to retype.
bool ReadPanelNumber(int id, const FIELD_READING& reading, double& value, ALERT_ORDER_CHECK& failure)
{
    // An empty box is neither refused nor taken and becomes 0, which lets each caller decide
    // whether 0 is an error (size, prices) or simply means none (reserve). On a refusal value
    // stays untouched and failure is ready to return.
    if (!reading.Refused()) {
        value = reading.Taken() ? reading.value : 0;
        return true;
    }
    failure = Fail(reading.refusal, id, ALERT_FIELD_RESET::Select);
    return false;
}

}  // namespace

std::vector<int> AlertDestinations(bool nasdaqSymbol)
{
    std::vector<int> out{DEST_INET, DEST_ARCA, DEST_BATS, DEST_EDGX, DEST_EDGA, DEST_SUMO, DEST_SDOT, DEST_HUNT,
                         DEST_NITE, DEST_CSFB};
    // Erasing the found position is valid because SDOT is in the list above; without it, find
    // would give end(), which must not be erased.
    if (nasdaqSymbol)
        out.erase(std::find(out.begin(), out.end(), DEST_SDOT));
    return out;
}

// HUNT is replaced only as the preselection; AlertDestinations still lists it, so it can be chosen
// by hand.
int AlertDefaultDestination(int sessionDefault) { return sessionDefault == DEST_HUNT ? DEST_SUMO : sessionDefault; }

std::vector<int> AlertOrderTypes(ALERT_PANEL panel, int destination)
{
    const bool noStop = panel == ALERT_PANEL::PriceAlerts;
    return KeepKnown(GetAllowedOrderTypes(destination, false, noStop), {1, 2, 3, 14, 104, 105});
}

std::vector<int> AlertDurations(int destination, int orderType)
{
    // BuildAlertOrder forces the same duration for type 14, so the two must change together.
    if (orderType == 14)
        return {TIF_DAY};
    return KeepKnown(GetAllowedTimeInForces(destination), {TIF_DAY, TIF_IOC, TIF_FOK, TIF_OPG, TIF_CLO});
}

int PickAlertOrderType(const std::vector<int>& types, int defaultType)
{
    if (Contains(types, defaultType))
        return defaultType;
    // The 0 for an empty list is a type AlertTypePrices does not take, so BuildAlertOrder then
    // stops at its type check.
    return types.empty() ? 0 : types.front();
}

ALERT_TYPE_PRICES AlertTypePrices(ALERT_PANEL panel, int orderType)
{
    const bool ts = panel == ALERT_PANEL::TrailingStops;
    ALERT_TYPE_PRICES p;
    // Type 105 shows the difference between the windows: for Trailing Stops it gives limit and
    // taken, for Price Alerts neither, and the order is refused.
    p.limit = orderType == 2 || orderType == 14 || (ts && orderType == 105);
    p.stop = orderType == 3;
    p.taken = orderType == 1 || p.limit || p.stop || (ts && orderType == 104);
    return p;
}

bool AlertReserveEnabled(const std::string& sideText, int orderType)
{
    return sideText != "SHORT" && (orderType == 1 || orderType == 2);
}

std::string AlertReserveText(ALERT_PANEL panel, bool enabled, const FIELD_READING& size, int reserveSize)
{
    if (!enabled || reserveSize == 0)
        return "0";
    // "1,000" is a thousand, and "1e39" or "12abc" no size at all (not the 1 or 12 they start with).
    const double shares = size.Taken() ? size.value : 0;
    // With a reserve of 500, a size of 600 gives "0" and 601 gives "500". Trailing Stops skips
    // this test and leaves the comparison with the size to BuildAlertOrder. The 100.0 makes the
    // sum a double, so a large reserve cannot overflow int.
    if (panel == ALERT_PANEL::PriceAlerts && shares <= reserveSize + 100.0)
        return "0";
    return std::to_string(reserveSize);
}

// The order is filled while the checks run, so after a failure it holds the fields set so far and
// must not be sent. It has to come in blank: flags are only added, and the reserve flag and the
// prices are written only when they apply.
ALERT_ORDER_CHECK BuildAlertOrder(ALERT_PANEL panel, const ALERT_ORDER_FORM& form, CMsgOrder& order)
{
    const bool pa = panel == ALERT_PANEL::PriceAlerts;
    // 1: the symbol.
    if (form.symbol.empty())
        return Fail(Message(panel, "Please select SYMBOL!", "Please select SYMBOL."), kPanelSymbol);
    order.SetSymbol(form.symbol);
    // 2: the side.
    if (form.side == "BUY")
        order.side = 1;
    else if (form.side == "SELL")
        order.side = 2;
    else if (form.side == "SHORT")
        order.side = 3;
    else
        return Fail(Message(panel, "Please enter Order SIDE!", "Please enter order SIDE."), kPanelSide);
    // 3: the destination.
    if (form.destinationText.empty() || form.destination < 0)
        return Fail(Message(panel, "Please select DESTINATION!", "Please select a DESTINATION."), kPanelDestination);
    order.market = form.destination;
    // 4: the type and its prices.
    const int type = form.orderType;
    order.orderType = type;
    // Here 14 is an order type; near the end the same number is compared with the destination
    // code. Either match sets the flag, and setting it twice changes nothing.
    if (type == 14)
        order.flags |= kOrderFlagDirectPlus;
    const ALERT_TYPE_PRICES prices = AlertTypePrices(panel, type);
    const bool needsLimit = prices.limit, needsStop = prices.stop;
    if (!prices.taken)
        return Fail(Message(panel, "Please select Order TYPE!", "Please select an order TYPE."), kPanelType);
    if (needsLimit) {
        double limit = 0;
        ALERT_ORDER_CHECK refused;
        if (!ReadPanelNumber(kPanelLimit, form.limit, limit, refused))
            return refused;
        order.price = static_cast<float>(limit);
        // Tested after narrowing to float, so an empty box and a number too small for a float both
        // count as no price.
        if (order.price == 0)
            return Fail(Message(panel, "Please enter LIMIT PRICE!", "Please enter a LIMIT PRICE."), kPanelLimit);
    }
    if (needsStop) {
        double stop = 0;
        ALERT_ORDER_CHECK refused;
        if (!ReadPanelNumber(kPanelStop, form.stop, stop, refused))
            return refused;
        order.stopPrice = static_cast<float>(stop);
        if (order.stopPrice == 0)
            return Fail(Message(panel, "Please enter STOP PRICE!", "Please enter a STOP PRICE."), kPanelStop);
    }
    // 5: the duration.
    if (!form.hasDuration)
        return Fail(Message(panel, "Please enter Order DURATION!", "Please enter order DURATION."), kPanelDuration);
    // The last check reads this field and not form.duration, so a type 14 order with OPG left in
    // the form goes out as DAY and is not refused for its destination.
    order.timeInForce = type == 14 ? TIF_DAY : form.duration;
    // 6: size and reserve (both read with "," removed: "1,000" is a thousand shares).
    double sizeValue = 0, reserveValue = 0;
    ALERT_ORDER_CHECK refused;
    if (!ReadPanelNumber(kPanelSize, form.size, sizeValue, refused))
        return refused;
    // The cast drops any fraction, so a reading of 0.5 becomes 0 and is refused as no size.
    const int size = static_cast<int>(sizeValue);
    if (size == 0)
        return Fail(Message(panel, "Please enter Non-Zero Order SHARES!", "Please enter Non-Zero order SHARES."),
                    kPanelSize, ALERT_FIELD_RESET::Empty);
    if (!ReadPanelNumber(kPanelReserve, form.reserve, reserveValue, refused))
        return refused;
    const int reserve = static_cast<int>(reserveValue);
    const ALERT_FIELD_RESET reserveReset = pa ? ALERT_FIELD_RESET::Zero : ALERT_FIELD_RESET::Empty;
    order.quantity = size;
    // Without a reserve the whole size is shown; the reserve branch below lowers this.
    order.displaySize = size;
    if (reserve != 0) {
        // A reserve equal to the size is refused too, since nothing would be left to display.
        if (reserve >= size)
            return Fail(Message(panel, "The RESERVE Shares cannot exceed the Order SIZE!",
                                "The RESERVE shares cannot exceed the order SIZE."),
                        kPanelReserve, reserveReset);
        // At least 100 shares must stay visible: size 1000 with reserve 950 leaves 50 and fails,
        // while reserve 900 leaves 100 and passes.
        if (size - reserve < 100)
            return Fail(Message(panel, "The differrence between SIZE and RESERVE must be greater then 100!",
                                "The differrence between SIZE and RESERVE must be greater then 100."),
                        kPanelReserve, reserveReset);
        // Quantity stays the full size: 1000 with a reserve of 300 displays 700.
        order.displaySize = size - reserve;
        order.reserveFlag = 1;
    }
    if (form.destination == 14)
        order.flags |= kOrderFlagDirectPlus;
    // 7: opening and closing orders go only to SDOT or SUMO.
    if ((order.timeInForce == TIF_OPG || order.timeInForce == TIF_CLO) && form.destination != DEST_SDOT &&
        form.destination != DEST_SUMO)
        return Fail(Message(panel, "Invalid Order DURATION for this DESTINATION!",
                            "Invalid Order Duration for this Destination"),
                    kPanelDuration);
    return ALERT_ORDER_CHECK{};
}
