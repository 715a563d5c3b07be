#pragma once
// The stop-limit / price-alert box without a window: its titles, its size step and its Submit with the
// checks in order. Mode 1 sends a stop-market order to SDOT; mode 3 adds a price alert carrying a
// cover-style order. The boxes are number fields: a text a box cannot take (or one whose typed key
// never showed) is refused in the box's title, nothing sent or added.

#include <optional>
#include <string>

#include "foundation/TypedNumber.h"
#include "protocol/OrderRecords.h"

constexpr int kStopMarketMode = 1;
constexpr int kPriceAlertMode = 3;

// What the box knows of its attached order in price-alert mode.
struct STOP_LIMIT_ALERT {
    int destination = 0;
    int orderType = 0;
    float payThru = 0;
};

// "Price Alert " (mode 3) + "Buy"/"Sell" + " " + ("Stop Market SDOT" | "<type> <destination>").
std::string StopLimitBoxTitle(int mode, int side, const STOP_LIMIT_ALERT& alert);
// The title static's text; price is the starting price (or the scrolled price).
std::string StopLimitTitle(int mode, int side, const STOP_LIMIT_ALERT& alert, float price);
// Whether scrolling a price changes the title (mode 3, priced cover orders only).
bool StopLimitTitleFollowsPrice(int mode, const STOP_LIMIT_ALERT& alert);

// The size edit stepped from what its field answered: up not past 100000, down not below 0, nothing
// from 0 or from a text the box refuses. nullopt: unchanged.
std::optional<std::string> StepStopLimitShares(const FIELD_READING& size, int step, bool up);

struct STOP_LIMIT_FORM {
    int mode = kStopMarketMode;
    int side = 1;
    // What the size edit, the stop (above) edit and the limit (below) edit answered.
    FIELD_READING size, stop, limit;
    std::string closePrice;          // the Level 2 window's close-price text
    CMsgOrder current;               // the Level 2 window's current order record
    CMsgOrder attached;              // mode 3: the cover-style order
    STOP_LIMIT_ALERT alert;
};

struct STOP_LIMIT_RESULT {
    bool ok = false;
    std::string message;
    bool appTitle = false;           // titled with the application's name, no icon
    std::string boxTitle;            // else titled with this, error icon
    // mode 1: the order to send; mode 3: the alert to add with its order.
    CMsgOrder order;
    float below = 0, above = 0;
    std::string symbol;
    std::string logLine;
};

STOP_LIMIT_RESULT SubmitStopLimit(const STOP_LIMIT_FORM& form);
