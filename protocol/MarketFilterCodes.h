#pragma once
// The codes of a market filter criterion and the texts the filter settings show for them. The entries
// "..._START" and "..._STOP" only bound the groups; they are never shown or stored.

#include <cstdint>

enum MARKET_INDICATOR : int32_t {
    INDICATOR_NONE = 0,
    PRICE_INDICATOR_START = 1,
    MI_BID = 2,
    MI_ASK = 3,
    MI_LAST = 4,
    MI_OPEN = 5,
    MI_CLOSE = 6,
    MI_HIGH = 7,
    MI_LOW = 8,
    MI_SMA = 9,
    PRICE_INDICATOR_STOP = 10,
    SIZE_INDICATOR_START = 11,
    MI_BID_SIZE = 12,
    MI_ASK_SIZE = 13,
    MI_LAST_SIZE = 14,
    SIZE_INDICATOR_STOP = 15,
    VOLUME_INDICATOR_START = 16,
    MI_VOLUME = 17,
    MI_AVG_VOLUME = 18,
    VOLUME_INDICATOR_STOP = 19,
    MI_STOCK_TICK = 20,
    MI_VALUE = 21,
};

enum MARKET_ACTION : int32_t {
    ACTION_NONE = 0,
    MARKET_ACTION_START = 1,
    MA_ABOVE = 2,
    MA_BELOW = 3,
    MA_BETWEEN = 4,
    MA_EQUALS = 5,
    MARKET_ACTION_STOP = 6,
};

enum MATH_OPERATOR : int32_t {
    OPERATOR_NONE = 0,
    MATH_OPERATOR_START = 1,
    MO_PLUS = 2,
    MO_MINUS = 3,
    MO_MULTIPLY = 4,
    MO_DIVIDE = 5,
    MO_PERCENT = 6,
    MATH_OPERATOR_STOP = 7,
};

// The name-table texts ("Bid", "Above", "Multiply by" ...); "" for a code outside the table.
const char* GetMarketIndicatorName(int32_t code);
const char* GetMarketActionName(int32_t code);
const char* GetMathOperatorName(int32_t code);
