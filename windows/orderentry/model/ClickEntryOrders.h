#pragma once
// What the click sheet sends, without a window: the big Buy/Sell/Short order built from the click
// entry's boxes with its checks in order, the four quick orders, the hunt-limit and Level 2 fast orders
// of right clicks, and the symbol cancel. Each gives the record and its log line; the page shows the
// failure or hands the record to the session.

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/TypedNumber.h"
#include "platform/core/WinTypes.h"
#include "protocol/OrderRecords.h"

// The click entry's boxes when a big button is pressed.
struct CLICK_ENTRY_FORM {
    int kind = 0;               // 0 buy, 1 sell, 2 short
    std::string symbol;         // the Level 2 window's symbol
    int orderType = 0;          // the order-type box's item data, 0 when none
    bool sellShort = false;
    std::string account;        // what the session gives for the account box
    bool hasDestination = false;
    int destination = 0;        // the destination box's item data
    FIELD_READING price, stopPrice, size, reserve;   // what the number fields answered
    bool hasDuration = false;
    int duration = 0;           // the duration box's item data
    bool hidden = false;
    std::string closePrice;     // the Level 2 window's close-price text
};

enum class ClickEntryField { None, Reserve, Duration };

struct CLICK_ENTRY_RESULT {
    bool ok = false;
    bool silent = false;          // refused without a message (Stop Limit)
    std::string message;
    std::string caption;          // empty: the application's title
    bool errorIcon = false;
    ClickEntryField focus = ClickEntryField::None;
    bool emptyFocus = false;      // the focused box is emptied
    CMsgOrder order;
    std::string logLine;
};

CLICK_ENTRY_RESULT BuildClickEntryOrder(const CLICK_ENTRY_FORM& form);

// The quick-order buttons: 0 Ask, 1 Bid, 2 Buy Mkt, 3 Sell Mkt.
struct QUICK_ORDER_FORM {
    int button = 0;
    std::string symbol;
    int shares = 0;             // the Level 2 window's order size
    FIELD_READING price;        // the price box's answer
    bool hasDestination = false;
    int destination = 0;
    std::string destinationText;
};
struct BUILT_ORDER {
    CMsgOrder order;
    std::string logLine;        // empty: no line is written
    std::string refusal;        // not empty: a box refused its text; shown, and nothing is sent
};
BUILT_ORDER BuildQuickOrder(const QUICK_ORDER_FORM& form);

// Right click on the aggregated bid list (sell) or ask list (buy): a hunt limit at the clicked price.
BUILT_ORDER BuildHuntLimitOrder(bool sell, float price, const std::string& symbol, int shares, bool hasDestination,
                                int destination, const std::string& destinationText);

// Right click on a Level 2 row: a limit against the row (a buy at its ask from the ask list, a sell at
// its bid from the bid list) to the row's route. nullopt when the price reads 0.
std::optional<CMsgOrder> BuildLevel2FastOrder(bool askList, float rowPrice, int pricePrecision,
                                              const std::string& symbol, int shares, const std::string& routeName);

// The Cancel button: every open order of the symbol. nullopt without a symbol.
struct BUILT_CANCEL {
    CMsgCancel cancel;
    std::string logLine;
};
std::optional<BUILT_CANCEL> BuildSymbolCancel(const std::string& symbol);

// "%s %d of %s at %.4f on %s" of a record: side name, shares, symbol, price, destination name.
std::string OrderLogLine(const char* format, const CMsgOrder& order);
