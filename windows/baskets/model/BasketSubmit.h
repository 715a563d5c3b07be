#pragma once
// One basket row turned into an order, or refused: the checks in the order the trader meets them,
// with their message texts, the order record's fields and the log line. The window shows the
// messages (only with "Basket Show Warning Messages"), asks about the spread and sends.

#include <cstdint>
#include <functional>
#include <string>

#include "protocol/OrderRecords.h"

namespace basket {

// The row's cells by column.
struct SUBMIT_ROW {
    std::string symbol;
    std::string side;
    std::string destination;
    std::string type;
    std::string duration;
    std::string size;
    std::string limit;
    std::string stop;
};

struct SUBMIT_CONTEXT {
    int64_t panelReserve = 0;  // the panel's Reserve box (its field's number; 0 for an empty box)
    int listedDuration = -1;   // item data of the panel's Duration entry with the row's text; -1 none
    bool checkSpread = false;  // "Basket Check Spread"
    float spreadLimit = 0;     // "Basket Spread Limit"
    bool haveQuote = false;    // the cache holds the symbol's Level 1
    float bid = 0;
    float ask = 0;
};

enum class SubmitFocus { None, OrderType, Reserve };

struct SUBMIT_RESULT {
    bool send = false;
    std::string refusal;      // empty: refused silently
    SubmitFocus focus = SubmitFocus::None;
    bool clearReserve = false;  // the Reserve box shows "0" after the refusal
    CMsgOrder order;
    std::string logLine;      // "***** Basket Order Entry -> Submit ..." for a row to send
};

// Called when the spread reaches the limit, with the log line; true sends the row all the same.
using SpreadQuestion = std::function<bool(const std::string& spreadLine)>;

SUBMIT_RESULT CheckBasketRow(const SUBMIT_ROW& row, const SUBMIT_CONTEXT& context, bool allButton,
                             const SpreadQuestion& onSpread);

}  // namespace basket
