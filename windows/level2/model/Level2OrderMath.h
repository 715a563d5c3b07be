#pragma once
// The arithmetic and the texts of the Level 2 window's pending order: price steps, close-out sizes,
// the send path's checks on the copy that goes out, and the window title and order-box description.

#include <string>

#include "protocol/OrderRecords.h"

// One price step up or down from price (the caller checks that a box order is pending).
float StepLevel2Price(float price, bool up, float step, bool trueNickel, bool optionMode);

// Shares of a close-out order of `side` against the signed position (negative short). half: a half
// close-out command or "HALF" in the trader key.
int Level2CloseoutSize(int side, int position, int orderShares, int windowShares, bool half, bool toTier);
// Shares of a close-out smart sweep.
int Level2CloseoutSweepSize(bool buy, int position, int orderSize);

// What the send path reads of the window besides the pending order.
struct LEVEL2_SEND_STATE {
    bool orderSizeGiven = false;
    int windowShares = 0;
    int lastCommand = 0;
    bool forceDay = false;
    bool hidden = false;
    bool directPlus = false;
    bool closeOrder = false;
    bool opgOrder = false;
    bool routeTimer = false;  // the route timer runs and the pending order is its stop order
    bool noShortMultiplier = false;
    bool optionMode = false;
};

enum LEVEL2_SEND_CHECK : int { L2SEND_OK = 0, L2SEND_BAD_DURATION = 1 };

// Applies the size, time-in-force, hidden, Direct+, CLO/OPG, route-timer and short-multiplier rules to
// the copy about to go out. L2SEND_BAD_DURATION: CLO/OPG to a destination other than SDOT or SUMO.
int ApplyLevel2SendRules(CMsgOrder& order, const LEVEL2_SEND_STATE& state);
// The destination from the route text: a venue name wins; a known market maker goes to SUMO with an empty
// route text; anything else keeps the order's destination. Option mode sends to 15.
void ResolveLevel2SendDestination(CMsgOrder& order, const std::string& routeText, bool optionMode);

// What the title and the box description read of the window.
struct LEVEL2_TITLE_STATE {
    std::string symbol;
    std::string traderKeyText;
    int orderCommand = 0;
    int lastCommand = 0;
    bool routeTimer = false;
    bool forceDay = false;
    bool closeOrder = false;
    bool opgOrder = false;
    bool hidden = false;
    bool directPlus = false;
    bool closeoutMode = false;
    bool closeoutToTier = false;
    bool closeoutCommand = false;  // the pending command or trader key is a close-out one
    bool doNotRoute = false;
    bool boxOpen = false;
    bool priceKept = false;
    bool optionMode = false;
};

struct LEVEL2_TITLE {
    std::string title;
    std::string boxDescription;  // only while the box is open
    std::string priceText;
    bool resetSpecialType = false;  // no side and a special type: the order drops to type 0 at INET
};

LEVEL2_TITLE FormatLevel2Title(const CMsgOrder& order, const LEVEL2_TITLE_STATE& state);
