/*
 * Works out the pending order's figures and texts from values handed in, storing nothing between
 * calls. Price steps and close-out sizes are plain arithmetic on price, position and share counts.
 * The send functions change the order passed to them, while the title function only reads its
 * order and returns strings, plus a flag asking the caller to reset a special type. In both, a
 * later rule can overwrite an earlier one, so their sequence matters.
 */
#include "windows/level2/model/Level2OrderMath.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/PriceText.h"
#include "hotkeys/CommandType.h"
#include "marketdata/OrderCodes.h"
#include "protocol/NameTables.h"
#include "windows/level2/model/Level2Keys.h"

namespace {

// The price as the window prints it, read back: the step grid works on what the trader sees.
double Printed(double price, bool optionMode)
{
    char text[64];
    std::snprintf(text, sizeof(text), optionMode ? "%.0f" : "%.4f", price);
    return std::strtod(text, nullptr);
}

// strnlen bounds the read, so an array filled to its last byte without a null is still read
// correctly.
std::string Field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

}  // namespace

float StepLevel2Price(float price, bool up, float step, bool trueNickel, bool optionMode)
{
    // A step of 0 would keep the loops below from ever ending.
    if (step == 0.0f)
        step = 0.0625f;
    double p = price;
    double a = Printed(p, optionMode);
    if (trueNickel)
        return static_cast<float>(up ? p + step : p - step);
    // Coarser steps snap to multiples of the step. Up from 10.02 by 0.05, a becomes 10.0249, p
    // drops to 10.00 and the loop lifts it to 10.05; down, a is 10.0151 and p stays at 10.00. The
    // 0.0049 makes a price just short of a grid line count as on it: 10.046 goes up to 10.10.
    if (step > 0.01f && !optionMode) {
        if (up)
            a += 0.0049;
        else if (a != 0.0)
            a -= 0.0049;
        const long long c = static_cast<long long>(a * 10000.0);
        const long long s = static_cast<long long>(static_cast<double>(step) * 10000.0);
        p = s > 0 ? static_cast<double>((c / s) * s) / 10000.0 : a;
    } else {
        p = a;
    }
    // Comparing printed values hides float noise and repeats the step until the visible price
    // changes, which in option mode means a new whole number.
    if (up) {
        while (a >= Printed(p, optionMode))
            p += step;
    } else {
        // The test step < p keeps the result above zero; a p no larger than the step is left as it
        // is.
        while (a <= Printed(p, optionMode) && step < p)
            p -= step;
    }
    return static_cast<float>(p);
}

int Level2CloseoutSize(int side, int position, int orderShares, int windowShares, bool half, bool toTier)
{
    const bool reducing = (side == SIDE_BUY && position < 0) || (side == SIDE_SELL && position > 0)
        || (side == SIDE_SHORT && position > 0);
    // Half is tested before tier, and the division drops the odd share: short 301 gives 150.
    if (reducing) {
        if (half)
            return std::abs(position / 2);
        if (toTier)
            return std::min(orderShares, std::abs(position));
        return std::abs(position);
    }
    // An order that does not reduce the position fills it up to the next multiple of windowShares:
    // buying with 250 held and 100 in the window gives 50. The zero test avoids a modulo by zero.
    const int r = (windowShares != 0 && !toTier) ? std::abs(position % windowShares) : 0;
    return windowShares - r;
}

// Tops up like Level2CloseoutSize, but has no half or tier case.
int Level2CloseoutSweepSize(bool buy, int position, int orderSize)
{
    if ((!buy && position > 0) || (buy && position < 0))
        return std::abs(position);
    const int r = orderSize != 0 ? std::abs(position % orderSize) : 0;
    return orderSize - r;
}

int ApplyLevel2SendRules(CMsgOrder& order, const LEVEL2_SEND_STATE& state)
{
    // Comes before the fixed-100 rule, which overrides either size.
    if (!state.orderSizeGiven)
        order.quantity = state.windowShares;
    if (IsFixed100Command(state.lastCommand))
        order.quantity = 100;
    if (state.forceDay)
        order.timeInForce = TIF_DAY;
    if (state.hidden)
        order.reserveFlag = 1;
    if (state.directPlus && order.market == DEST_SDOT && order.orderType == ORDER_TYPE_LIMIT) {
        order.flags |= kOrderFlagDirectPlus;
        order.timeInForce = TIF_DAY;
    }
    // Taken before the route timer sets SDOT, so CLO or OPG to another venue is refused even while
    // the timer runs. By then the size and flags may already have changed, so a refused order is
    // not in its original state.
    const bool closingVenue = order.market == DEST_SDOT || order.market == DEST_SUMO;
    if (state.closeOrder) {
        if (!closingVenue)
            return L2SEND_BAD_DURATION;
        order.timeInForce = TIF_CLO;
    }
    if (state.opgOrder) {
        if (!closingVenue)
            return L2SEND_BAD_DURATION;
        order.timeInForce = TIF_OPG;
    }
    // Last of the duration rules: DAY replaces a CLO or OPG set just above.
    if (state.routeTimer) {
        order.market = DEST_SDOT;
        order.timeInForce = TIF_DAY;
    }
    if ((order.side == SIDE_SELL || order.side == SIDE_SHORT) && state.noShortMultiplier)
        order.flags |= 0x80;
    return L2SEND_OK;
}

void ResolveLevel2SendDestination(CMsgOrder& order, const std::string& routeText, bool optionMode)
{
    int destination = GetEcnFeedId(routeText.c_str());
    if (destination == 0)
        destination = (!routeText.empty() && GetEcnIndex(routeText.c_str()) != -1) ? DEST_SUMO : order.market;
    order.market = destination;
    // Option mode below changes only the market, so text cleared here stays cleared.
    if (destination == DEST_SUMO)
        order.destination[0] = '\0';
    if (optionMode)
        order.market = 15;
}

LEVEL2_TITLE FormatLevel2Title(const CMsgOrder& order, const LEVEL2_TITLE_STATE& state)
{
    LEVEL2_TITLE out;
    const std::string routeText = Field(order.destination, sizeof(order.destination));
    const std::string ref = Field(order.reference, sizeof(order.reference));
    const char* feedName = GetFeedName(order.market);
    const bool special = order.orderType >= 101 && order.orderType <= 198;

    const std::string timerText =
        state.routeTimer ? (order.orderType == ORDER_TYPE_STOP_MARKET ? " Stop Market" : " Stop Limit") : "";
    const std::string timeText = state.forceDay ? " Day Order" : state.closeOrder ? " CLO" : state.opgOrder ? " OPG" : "";
    const std::string hiddenText = state.hidden ? " Hidden" : state.directPlus ? " Direct+" : "";
    if (order.price == 0.0f)
        out.priceText = "0";
    else
        FormatNumber(order.price, out.priceText, true, true, false, state.optionMode ? 0 : 4, true);

    char buffer[512];
    if (order.side == 0) {
        if (special) {
            std::snprintf(buffer, sizeof(buffer), "%s - %s", state.symbol.c_str(), GetOrderTypeName(order.orderType, false));
            out.resetSpecialType = true;
        } else {
            const std::string closeText = state.closeoutToTier ? " Close to Tier" : state.closeoutMode ? " Close" : "";
            std::snprintf(buffer, sizeof(buffer), "%s - %s%s%s%s%s%s", state.symbol.c_str(), feedName,
                          hiddenText.c_str(), timerText.c_str(), timeText.c_str(), closeText.c_str(),
                          state.doNotRoute ? " DnR" : "");
        }
        out.title = buffer;
    } else {
        // Right after the do-not-route command the flag alone decides; otherwise DNR in the trader
        // key adds the mark while the box is open.
        const bool dnr = state.doNotRoute
            || (state.lastCommand != CMD_DO_NOT_ROUTE && state.boxOpen && TextHas(state.traderKeyText, "DNR"));
        const std::string dnrText = dnr ? " DnR" : "";
        std::string closeText;
        // With a side set, closeoutToTier only chooses the wording; without a close-out command or
        // mode nothing is shown.
        if (state.closeoutCommand || state.closeoutMode)
            closeText = state.closeoutToTier ? " Close to Tier" : " Close";
        const bool sweepBox = IsSweepBoxCommand(state.orderCommand);
        const bool venueBoxKey = TextHas(state.traderKeyText, "VENUE") && TextHas(state.traderKeyText, "BOX");
        if (special) {
            std::snprintf(buffer, sizeof(buffer), "%s - %s", state.symbol.c_str(), GetOrderTypeName(order.orderType, true));
        } else {
            std::string venue, on, refText;
            // While the timer runs all three stay empty and timerText takes the venue's place.
            if (timerText.empty()) {
                if (sweepBox) {
                    venue = routeText == "VENUE" ? "VENUE on SWEEP"
                        : venueBoxKey            ? "SWEEP"
                        : !routeText.empty()     ? routeText
                                                 : "SWEEP";
                } else {
                    venue = routeText == "VENUE" ? std::string("VENUE") : std::string(feedName);
                    on = routeText == "VENUE" ? " on" : "";
                    refText = !ref.empty() ? ref : routeText == "VENUE" ? std::string(feedName) : std::string();
                }
            }
            std::snprintf(buffer, sizeof(buffer), "%s - %s%s %s%s%s%s%s%s", state.symbol.c_str(), venue.c_str(),
                          on.c_str(), refText.c_str(), hiddenText.c_str(), timerText.c_str(), timeText.c_str(),
                          closeText.c_str(), dnrText.c_str());
        }
        out.title = buffer;

        if (state.boxOpen) {
            const char* sideName = GetPositionSideName(order.side, true);
            const char* fromTo = order.side == SIDE_BUY ? "from" : "to";
            // The timer is tested before option mode; for any type but a stop market order,
            // priceKept picks the prompt.
            if (state.routeTimer) {
                if (order.orderType == ORDER_TYPE_STOP_MARKET)
                    std::snprintf(buffer, sizeof(buffer), "%s %s NYSE - Stop Market", sideName, fromTo);
                else
                    std::snprintf(buffer, sizeof(buffer), state.priceKept ? "%s: Set Limit Price" : "%s: Set Stop Price",
                                  sideName);
            } else if (state.optionMode) {
                std::snprintf(buffer, sizeof(buffer), "%s %s %s", sideName, fromTo, "CME");
            } else {
                std::string word;
                const bool directPlusMark = (order.flags & kOrderFlagDirectPlus) != 0;
                // The first match wins: hunt types, then sweep boxes, then plain orders. Direct+
                // is read from the order's own flag, not from state.directPlus as in the title.
                if (order.orderType == ORDER_TYPE_HUNT_MARKET || order.orderType == ORDER_TYPE_HUNT_LIMIT)
                    word = "HUNT";
                else if (sweepBox)
                    word = (venueBoxKey || routeText.empty()) ? "SWEEP"
                        : directPlusMark                     ? "Direct+"
                        : !ref.empty()                       ? ref
                                                             : routeText;
                else
                    word = routeText == "VENUE" ? std::string(feedName)
                        : directPlusMark        ? std::string("Direct+")
                        : !ref.empty()          ? ref
                                                : std::string(feedName);
                std::snprintf(buffer, sizeof(buffer), "%s %s %s %s%s%s%s", sideName, fromTo, word.c_str(),
                              state.hidden ? " Hidden" : "", closeText.c_str(), timeText.c_str(), dnrText.c_str());
            }
            out.boxDescription = buffer;
        }
    }
    // Replaces only the title; the box description keeps what was built above.
    if (state.optionMode) {
        std::snprintf(buffer, sizeof(buffer), "%s - %s", state.symbol.c_str(), "CME");
        out.title = buffer;
    }
    return out;
}
