/*
 * Works out a basket row's price in steps: a source is picked from the options, the side rule
 * chooses bid or ask where no source applies, and the adjustment is added last. The functions keep
 * no state, and the type tests at the end tell which order types use a limit or a stop.
 */
#include "windows/baskets/model/BasketPricing.h"

#include <cstdio>
#include <cstdlib>

namespace basket {

PriceSource RowPriceSource(const PRICE_OPTIONS& options)
{
    if (options.realTime) {
        if (options.last)
            return PriceSource::Last;
        if (options.close)
            return PriceSource::Close;
        if (options.open)
            return PriceSource::Open;
        if (options.average)
            return PriceSource::Average;
    }
    return PriceSource::SideRule;
}

float SideRulePrice(const std::string& side, float bid, float ask, bool passiveStyle)
{
    const bool buy = side == "BUY";
    return buy == passiveStyle ? bid : ask;
}

const std::string& SideRuleText(const std::string& side, const std::string& bid, const std::string& ask,
                                bool passiveStyle)
{
    // The result refers to one of the two arguments, so both strings must outlive its use.
    const bool buy = side == "BUY";
    return buy == passiveStyle ? bid : ask;
}

float ApplyAdjustment(float price, float adjustment, bool percent)
{
    // Leaving here keeps a percent adjustment of 0 from rounding 10.0333 up to 10.04.
    if (adjustment == 0)
        return price;
    if (percent)
        price = RoundUpToCent(price + adjustment * price / 100.0f);
    else
        price = price + adjustment;
    return price < 0 ? 0 : price;
}

float RoundUpToCent(float price)
{
    // Just under half a cent, so whole cents stay put: 10.00 becomes 10.0049 and prints 10.00,
    // while 20.2202 becomes 20.2251 and prints 20.23.
    const float nudged = price + 0.0049f;
    char text[64];
    std::snprintf(text, sizeof(text), "%.2f", static_cast<double>(nudged));
    return static_cast<float>(std::atof(text));
}

bool IsLimitType(const std::string& type) { return type == "Limit" || type == "Hunt Limit" || type == "Direct+"; }

bool IsStopType(const std::string& type) { return type == "Stop Market"; }

bool CodeTakesLimit(int orderType) { return orderType == 2 || orderType == 14 || orderType == 105; }

bool CodeTakesStop(int orderType) { return orderType == 3; }

}  // namespace basket
