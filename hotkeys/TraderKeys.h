#pragma once
// Trader keys: named order definitions fired by one keystroke in the Level 2 window.
//
// Key code: "TRADER_KEY_" then "_"-separated tokens in this order: destination (or "..."), BOX or the
// type word (LIMIT, MARKET, DIRECT+), side (BUY, SELL, SHORT), BID or ASK, duration (DAY, IOC, FOK,
// OPG, CLO), HALF, HIDDEN, BIG or SMALL, the share count, CLOSE, CUST=<offset "%.2f">, DNR. Upper case.
// Readers match whole tokens: "_CLOSE" is not the duration CLO, "BASKET" names no book side, and the
// share count is the whole digit token (a 12000-share key reads 12000).
//
// Record text (the trader-keys map's value, keyed by name, and the profile entry's value):
// "<key code>,<shortcut>,<description>,". Fields are not escaped, so texts that would break the record
// or the profile line are refused by ValidateTraderKeyTexts.

#include <map>
#include <string>
#include <string_view>
#include <vector>

constexpr const char* TRADER_KEY_PREFIX = "TRADER_KEY_";
constexpr const char* TRADER_KEY_PROFILE_SECTION = "Trader Order Execution Keys Map Settings";

enum TRADER_KEY_BID_ASK { TRADER_KEY_BID = 0, TRADER_KEY_ASK = 1, TRADER_KEY_BID_ASK_NONE = 2 };
enum TRADER_KEY_BIG_SMALL { TRADER_KEY_BIG = 0, TRADER_KEY_SMALL = 1, TRADER_KEY_CUSTOM = 2 };

// The editor's field values from which a key code is built.
struct TRADER_KEY_DEFINITION {
    std::string destination;  // "INET" ... "Venue"; empty when none is chosen
    bool box = false;
    std::string type;  // "Limit", "Market", "Direct+", "Hunt Limit", "Hunt Market"
    std::string side;  // "BUY", "SELL", "SHORT"
    int bidAsk = TRADER_KEY_BID_ASK_NONE;
    std::string duration;  // "DAY", "IOC", "FOK", "OPG", "CLO"
    bool half = false;
    bool hidden = false;
    int bigSmall = TRADER_KEY_CUSTOM;
    std::string size = "0";
    bool closeout = false;
    std::string custom = "0";  // price offset text
    bool doNotRoute = false;
};

// Builds the key code. A non-zero custom offset is written "%.2f" and its text in the definition is
// rewritten to that form (".5" becomes "0.50").
std::string BuildKeyCode(TRADER_KEY_DEFINITION& definition);

// "Hunt Limit" for the destination HUNT (case ignored), else "Limit".
std::string DefaultOrderTypeText(std::string_view destination);

// The thirteen field texts read back from a key code (the trader keys grid's columns).
struct TRADER_KEY_FIELDS {
    std::string destination;  // the word, "Venue" for VENUE, empty when none
    std::string box;          // "Yes" / "No"
    std::string type;         // "LIMIT", "MARKET", "DIRECT+", "HUNT LIMIT", "HUNT MARKET" or empty
    std::string side;         // "BUY", "SELL", "SHORT" or empty
    std::string bidAsk;       // "Bid", "Ask", "None"
    std::string duration;     // "DAY", "IOC", "FOK", "OPG", "CLO" or empty
    std::string half;
    std::string hidden;
    std::string bigSmall;  // "Big", "Small", "None"
    std::string size;      // the share count in decimal, "0" when none
    std::string closeout;
    std::string custom;  // "%.2f" of the offset, "0" when none
    std::string doNotRoute;
};
TRADER_KEY_FIELDS DecodeKeyCode(std::string_view keyCode);

// A key code read into order terms, as the Level 2 window and the order builder use them.
struct TRADER_KEY_ORDER {
    std::string destination;  // "INET" ... "HUNT", "VENUE"; empty when none
    int side = 0;             // 1 BUY, 2 SELL, 3 SHORT, 0 none
    int orderType = 0;        // 2 Limit, 105 Hunt Limit, 1 Market, 104 Hunt Market, 14 Direct+, 0 none
    int timeInForce = 0;      // 99999 DAY, 0 IOC, 99997 FOK, 99995 OPG, 99998 CLO; 0 also when none
    bool hasTimeInForce = false;
    int quantity = 0;  // 0: no size token (the window keeps its own size)
    int bidAsk = TRADER_KEY_BID_ASK_NONE;
    bool box = false;
    bool half = false;
    bool hidden = false;
    bool closeout = false;
    bool doNotRoute = false;
    bool big = false;
    bool small = false;
    bool hasCustomOffset = false;
    float customOffset = 0.0f;
    // True when the order joins its own side of the book (BUY with BID, SELL or SHORT with ASK);
    // ASK counts when present, BID only without ASK.
    bool joins = false;
};
TRADER_KEY_ORDER ParseTraderKeyOrder(std::string_view keyCode);

// Token readers shared by the two parsers above.
std::string_view KeyCodeDestination(std::string_view keyCode);  // "VENUE" as written
int KeyCodeQuantity(std::string_view keyCode);                  // the whole digit token; 0 when none
bool KeyCodeCustomOffset(std::string_view keyCode, float& offset);

// The record text and its fields.
std::string MakeTraderKeyRecord(std::string_view keyCode, std::string_view shortcut, std::string_view description);
struct TRADER_KEY_RECORD {
    std::string keyCode;
    std::string shortcut;
    std::string description;
    int commas = 0;  // commas found in the record text (a record with fewer than two never fires)
};
TRADER_KEY_RECORD SplitTraderKeyRecord(std::string_view record);

// Whether a profile value is a trader key (not empty and holds "TRADER_KEY_").
bool IsTraderKeyValue(std::string_view value);

// Refuses texts that would corrupt the stored record or the profile line: a comma or line break in the
// shortcut or description, "=" or a line break in the name. On refusal 'message' explains which field
// holds which character.
bool ValidateTraderKeyTexts(std::string_view name, std::string_view shortcut, std::string_view description,
                            std::string& message);

// One row of the trader keys grid: the four texts and the thirteen decoded fields.
struct TRADER_KEY_ROW {
    std::string name;
    std::string keyCode;
    std::string shortcut;
    std::string description;
    TRADER_KEY_FIELDS fields;
};
TRADER_KEY_ROW FillKeyRow(std::string_view name, std::string_view keyCode, std::string_view shortcut,
                          std::string_view description);

// Empties the map, then stores one record per row (a later row with the same name wins).
void StoreTraderKeys(const std::vector<TRADER_KEY_ROW>& rows, std::map<std::string, std::string>& traderKeys);

// "\n\tName: [..]\n\tDescription: [..]..." with every cell of the row, for the page's messages.
std::string DescribeTraderKey(const TRADER_KEY_ROW& row);

// The six pay-through offsets of the settings block ("Big Paythru Price ARCA" ...).
struct PAYTHRU_PRICES {
    float bigArca = 0.0f;
    float smallArca = 0.0f;
    float bigSdot = 0.0f;
    float smallSdot = 0.0f;
    float bigAlgo = 0.0f;
    float smallAlgo = 0.0f;
};
struct PAYTHRU_DISPLAY {
    std::string big;
    std::string small;
    bool bigSmallEnabled = true;
    bool forceCustom = false;  // Venue: Big/Small is set to Custom and cannot be chosen
};
// Offsets shown for a destination: ARCA, SDOT and HUNT (the ALGO values) "%.2f"; "0" and "0" for the
// others; empty texts, disabled and forced to Custom for "Venue".
PAYTHRU_DISPLAY ShowPaythruPrices(std::string_view destination, const PAYTHRU_PRICES& prices);
