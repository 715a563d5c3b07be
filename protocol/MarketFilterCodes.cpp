/*
 * Turns a market filter's indicator, action and operator codes into texts by indexing one table
 * per code family. A text's position is its code in the header's enums, so the group bounds keep
 * their places too: MI_BID_SIZE is 12, and entry 12 is "Bid Size".
 */
#include "protocol/MarketFilterCodes.h"

#include <iterator>

namespace {

const char* const kIndicators[] = {
    "INDICATOR_NONE", "PRICE_INDICATOR_START", "Bid", "Ask", "Last", "Open", "Close", "High", "Low", "SMA",
    "PRICE_INDICATOR_STOP", "SIZE_INDICATOR_START", "Bid Size", "Ask Size", "Last Size", "SIZE_INDICATOR_STOP",
    "VOLUME_INDICATOR_START", "Volume", "Avg. Volume", "VOLUME_INDICATOR_STOP", "Stock Tick", "Value"};
const char* const kActions[] = {"ACTION_NONE", "MARKET_ACTION_START", "Above", "Below", "Between", "Equals",
                                "MARKET_ACTION_STOP"};
const char* const kOperators[] = {"OPERATOR_NONE", "MATH_OPERATOR_START", "Plus", "Minus", "Multiply by",
                                  "Divide by", "Percent", "MATH_OPERATOR_STOP"};

template <size_t N>
const char* Name(const char* const (&table)[N], int32_t code)
{
    // The sign is tested before the cast, since -1 as a size_t would be huge.
    return code >= 0 && static_cast<size_t>(code) < N ? table[code] : "";
}

}  // namespace

const char* GetMarketIndicatorName(int32_t code) { return Name(kIndicators, code); }
const char* GetMarketActionName(int32_t code) { return Name(kActions, code); }
const char* GetMathOperatorName(int32_t code) { return Name(kOperators, code); }
