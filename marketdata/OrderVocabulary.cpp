/*
 * Translates order codes to display names and back, and holds the rules on which order types,
 * times in force and symbols each destination accepts. The list functions offer choices for a
 * destination, while the predicates test a choice already made; their tables are separate and
 * differ in places, so a change to a destination's rules has to be considered in each of them.
 * Further functions derive a destination from a market maker id, classify box commands and pick a
 * destination's display flag. Everything is computed from the arguments and fixed tables, so no
 * order of calls is needed.
 */
#include "marketdata/OrderVocabulary.h"

#include <strings.h>

#include <cstring>
#include <initializer_list>
#include <utility>

#include "protocol/SymbolText.h"
#include "protocol/OrderRecords.h"

namespace {

// Ignores case, so "day" and "DAY" are the same name to the lookups built on it.
bool SameText(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

bool OneOf(int value, std::initializer_list<int> set)
{
    for (int v : set)
        if (v == value)
            return true;
    return false;
}

// Scans in table order and returns the first match. An unknown or empty text gives 0, so a table
// entry whose own code is 0 yields the same result as a miss.
template <std::size_t N>
int CodeFromName(const std::string& text, const std::pair<const char*, int> (&table)[N])
{
    for (const auto& [name, code] : table)
        if (SameText(text, name))
            return code;
    return 0;
}

}  // namespace

std::string GetOrderTypeComboText(int orderType)
{
    switch (orderType) {
    case ORDER_TYPE_NONE: return "";
    case ORDER_TYPE_MARKET: return "Market";
    case ORDER_TYPE_LIMIT: return "Limit";
    case ORDER_TYPE_STOP_MARKET: return "Stop Market";
    case ORDER_TYPE_DIRECT_PLUS: return "Direct+";
    case ORDER_TYPE_HUNT_MARKET: return "Hunt Market";
    case ORDER_TYPE_HUNT_LIMIT: return "Hunt Limit";
    default: return "???";
    }
}

int OrderTypeFromName(const std::string& text)
{
    static const std::pair<const char*, int> table[] = {
        {"Market", 1}, {"Limit", 2}, {"Stop Market", 3}, {"Stop Limit", 4},
        {"Direct+", 14}, {"Hunt Market", 104}, {"Hunt Limit", 105},
    };
    return CodeFromName(text, table);
}

// Unlike OrderTypeFromName, this table has no "Stop Limit", which therefore reads as 0 here and as
// 4 there.
int ParseOrderTypeName(const std::string& text)
{
    static const std::pair<const char*, int> table[] = {
        {"Limit", 2}, {"Market", 1}, {"Stop Market", 3}, {"Direct+", 14}, {"Hunt Limit", 105}, {"Hunt Market", 104},
    };
    return CodeFromName(text, table);
}

int DefaultOrderTypeForDestination(int destination)
{
    // A hunt destination accepts only the hunt types in the checks below, so a plain limit would
    // be refused there.
    return destination == DEST_HUNT ? ORDER_TYPE_HUNT_LIMIT : ORDER_TYPE_LIMIT;
}

std::string GetDestinationName(int destination)
{
    switch (destination) {
    case 0: return "";
    case DEST_SUMO: return "SUMO";
    case DEST_ARCA: return "ARCA";
    case DEST_BATS: return "BATS";
    case DEST_INET: return "INET";
    case DEST_SDOT: return "SDOT";
    case DEST_HUNT: return "HUNT";
    case DEST_EDGX: return "EDGX";
    case DEST_NITE: return "NITE";
    case DEST_CSFB: return "CSFB";
    case DEST_EDGA: return "EDGA";
    default: return "???";
    }
}

int DestinationFromName(const std::string& text)
{
    // "Direct+" and "SDOT" both give 32, and GetDestinationName turns 32 back into "SDOT" only.
    static const std::pair<const char*, int> table[] = {
        {"INET", 31}, {"ARCA", 8}, {"BATS", 9}, {"EDGX", 55}, {"EDGA", 76}, {"NITE", 67},
        {"CSFB", 68}, {"SUMO", 3}, {"SDOT", 32}, {"Direct+", 32}, {"HUNT", 36},
    };
    return CodeFromName(text, table);
}

std::string GetTimeInForceName(int timeInForce)
{
    switch (timeInForce) {
    case TIF_DAY: return "DAY";
    case TIF_IOC: return "IOC";
    case TIF_FOK: return "FOK";
    case TIF_OPG: return "OPG";
    case TIF_CLO: return "CLO";
    default: return "???";
    }
}

// TIF_IOC is 0, the same value as a failed lookup, so a 0 result alone does not tell "IOC" from an
// unknown name.
int TimeInForceFromName(const std::string& text)
{
    static const std::pair<const char*, int> table[] = {
        {"DAY", TIF_DAY}, {"IOC", TIF_IOC}, {"FOK", TIF_FOK}, {"OPG", TIF_OPG}, {"CLO", TIF_CLO},
    };
    return CodeFromName(text, table);
}

std::string GetPriceTypeName(int priceType)
{
    // Indexed directly by PRICE_TYPE, so the texts must stay in the order of that enum; the range
    // check below keeps other values away from the array.
    static const char* const names[PRICE_TYPE_COUNT] = {
        "Bid", "Ask", "Last", "Midpoint", "Shave Bid", "Shave Ask", "Hunt Mkt", "Go For It Mkt",
        "MOC", "MOO", "Limit", "As Per Basket", "Unspecified", "None", "Market",
    };
    if (priceType < 0 || priceType >= PRICE_TYPE_COUNT)
        return "";
    return names[priceType];
}

std::string GetCoverPriceTypeName(int coverPriceType)
{
    switch (coverPriceType) {
    case 1: return "Paythru";
    case 2: return "Shown";
    case 3: return "NBBO";
    case 4: return "Primary";
    case 5: return "Paythru NBBO";
    case 6: return "Paythru Primary";
    default: return "";
    }
}

std::string GetSideShortName(int side)
{
    switch (side) {
    case 1: return "BUY";
    case 2: return "SELL";
    case 3: return "SHT";
    case 4: return "CVR";
    default: return "";
    }
}

std::string GetSideShortName(const CMsgExecution& execution)
{
    return GetSideShortName(execution.side);
}

// Gives the direction of a position change: 300 shares of side 3 count as -300. Any side other
// than 2, 3 and 5, including 0, counts as positive.
int SideSign(int side)
{
    return OneOf(side, {2, 3, 5}) ? -1 : 1;
}

// The order of each list matters, because the combo fillers keep it. alternateSet affects only
// INET, where it adds market orders, and HUNT, where it leaves nothing to offer; noStopMarket
// removes type 3 for SDOT and NITE, the only lists that have it.
std::vector<int> GetAllowedOrderTypes(int destination, bool alternateSet, bool noStopMarket)
{
    switch (destination) {
    case DEST_INET:
        return alternateSet ? std::vector<int>{2, 1} : std::vector<int>{2};
    case DEST_SDOT:
        return noStopMarket ? std::vector<int>{2, 1, 14} : std::vector<int>{2, 1, 3, 14};
    case DEST_HUNT:
        return alternateSet ? std::vector<int>{} : std::vector<int>{105, 104, 106, 107, 307};
    case DEST_NITE:
        return noStopMarket ? std::vector<int>{2, 1} : std::vector<int>{2, 1, 3};
    default:
        return {2, 1};
    }
}

std::vector<int> GetAllowedTimeInForces(int destination)
{
    switch (destination) {
    case DEST_SUMO:
        return {TIF_DAY, TIF_IOC, TIF_OPG, TIF_CLO};
    case DEST_ARCA: case DEST_BATS: case DEST_INET: case DEST_EDGX: case DEST_NITE: case DEST_CSFB: case DEST_EDGA:
        return {TIF_DAY, TIF_IOC};
    case DEST_HUNT:
        return {TIF_DAY};
    // SDOT lands here, but so does an unknown destination or 0, which is offered all five values
    // although IsTimeInForceAllowedForDestination refuses it.
    default:
        return {TIF_DAY, TIF_IOC, TIF_FOK, TIF_OPG, TIF_CLO};
    }
}

bool IsDestinationAllowedForSymbol(const char* symbol, int destination)
{
    // The symbol matters for SDOT alone; every other destination code passes, even an unknown one.
    return !(destination == DEST_SDOT && IsNasdaqSymbol(symbol));
}

// Takes the destination first, while IsOrderTypeValidForDestination takes the order type first.
// Both are plain ints, so the compiler does not notice swapped arguments.
bool IsOrderTypeAllowedForDestination(int destination, int orderType)
{
    switch (destination) {
    case DEST_SUMO: case DEST_ARCA: case DEST_BATS: case DEST_EDGX: case DEST_CSFB: case DEST_EDGA:
        return OneOf(orderType, {1, 2});
    case DEST_INET: return orderType == 2;
    case DEST_SDOT: return OneOf(orderType, {1, 2, 3, 4, 14});
    case DEST_HUNT: return OneOf(orderType, {104, 105});
    case DEST_NITE: return OneOf(orderType, {1, 2, 3});
    default: return false;
    }
}

bool IsOrderTypeValidForDestination(int orderType, int destination)
{
    // Narrower than the general rule for SDOT: stop limit (4) is refused here but accepted by
    // IsOrderTypeAllowedForDestination.
    if (destination == DEST_SDOT)
        return OneOf(orderType, {1, 2, 3, 14});
    return IsOrderTypeAllowedForDestination(destination, orderType);
}

// INET accepts market orders (1) here, unlike in IsOrderTypeAllowedForDestination, and SDOT
// refuses every type for a Nasdaq symbol.
bool CanSendOrderType(bool isNasdaqSymbol, int orderType, int destination)
{
    switch (destination) {
    case DEST_SUMO: case DEST_ARCA: case DEST_BATS: case DEST_INET: case DEST_EDGX: case DEST_CSFB: case DEST_EDGA:
        return OneOf(orderType, {1, 2});
    case DEST_SDOT: return !isNasdaqSymbol && OneOf(orderType, {1, 2, 3, 14});
    case DEST_HUNT: return OneOf(orderType, {104, 105});
    case DEST_NITE: return OneOf(orderType, {1, 2, 3});
    default: return false;
    }
}

bool IsTimeInForceAllowedForDestination(int destination, int timeInForce)
{
    switch (destination) {
    case DEST_SUMO: return OneOf(timeInForce, {TIF_DAY, TIF_IOC, TIF_OPG, TIF_CLO});
    case DEST_ARCA: case DEST_BATS: case DEST_INET: case DEST_EDGX: case DEST_NITE: case DEST_CSFB: case DEST_EDGA:
        return OneOf(timeInForce, {TIF_DAY, TIF_IOC});
    case DEST_SDOT: return OneOf(timeInForce, {TIF_DAY, TIF_IOC, TIF_FOK, TIF_OPG, TIF_CLO});
    case DEST_HUNT: return timeInForce == TIF_DAY;
    default: return false;
    }
}

// Checks the two values as a pair, since a time in force that a destination accepts may still be
// wrong for the order type.
bool IsTimeInForceValidForOrder(int timeInForce, int destination, int orderType)
{
    const bool dayIoc = OneOf(timeInForce, {TIF_DAY, TIF_IOC});
    switch (destination) {
    case DEST_INET: return orderType == 2 && dayIoc;
    case DEST_ARCA: case DEST_BATS: case DEST_EDGX: case DEST_CSFB: case DEST_EDGA:
        return OneOf(orderType, {1, 2}) && dayIoc;
    case DEST_NITE: return OneOf(orderType, {1, 2, 3}) && dayIoc;
    case DEST_SUMO: return OneOf(orderType, {1, 2}) && OneOf(timeInForce, {TIF_DAY, TIF_IOC, TIF_OPG, TIF_CLO});
    case DEST_SDOT:
        if (OneOf(orderType, {1, 2, 3}))
            return OneOf(timeInForce, {TIF_DAY, TIF_IOC, TIF_FOK, TIF_OPG, TIF_CLO});
        // Type 14 is a day order only: SDOT with type 14 and IOC fails, while SDOT with a limit
        // and IOC passes.
        return orderType == 14 && timeInForce == TIF_DAY;
    case DEST_HUNT: return OneOf(orderType, {104, 105}) && timeInForce == TIF_DAY;
    default: return false;
    }
}

// Side 4 is refused here, although GetSideShortName has a text for it.
bool IsValidSide(int side)
{
    return OneOf(side, {1, 2, 3});
}

bool IsValidDestination(int destination)
{
    // The same ten codes that GetDestinationName has names for; a new destination needs an entry
    // in both.
    return OneOf(destination, {3, 8, 9, 31, 32, 36, 55, 67, 68, 76});
}

bool IsValidOrderType(int orderType)
{
    return OneOf(orderType, {1, 2, 3, 14, 104, 105});
}

bool IsValidTimeInForce(int timeInForce)
{
    // GTC, GTX and OC exist as codes but are refused, and GetTimeInForceName has no text for them
    // either.
    return OneOf(timeInForce, {TIF_IOC, TIF_OPG, TIF_FOK, TIF_CLO, TIF_DAY});
}

// Each symbol kind has its own table. One shared table filled per call would let an option
// exchange id answer for a stock after an option was looked up; the codes per kind are the same.
int GetDestinationForMarketMaker(const char* marketMakerId, const char* symbol)
{
    // Null pointers become empty texts first, because strcmp, strstr and strlen below must not be
    // given null.
    const char* id = marketMakerId ? marketMakerId : "";
    const char* sym = symbol ? symbol : "";
    // The match is exact and case-sensitive, unlike the name lookups above: "arca" does not find
    // "ARCA".
    auto find = [id](std::initializer_list<std::pair<const char*, int>> table, int fallback) {
        for (const auto& [name, code] : table)
            if (std::strcmp(id, name) == 0)
                return code;
        return fallback;
    };
    // Option symbols are settled before anything else, and an id outside the six exchanges goes to
    // AMEX.
    if (IsOptionSymbol(sym))
        return find({{"AMEX", 78}, {"CBOE", 79}, {"PCX", 80}, {"BOX", 81}, {"ISE", 82}, {"PHLX", 83}}, DEST_AMEX);
    if (IsWhenIssuedSymbol(sym)) {
        // With "-V" in the symbol the answer is 85 whatever the id, as table and fallback agree.
        // Without it only the id "TSE" gives 77, and any other id gives 85.
        if (std::strstr(sym, "-V"))
            return find({{"VSE", 85}}, DEST_VSE);
        return find({{"TSE", 77}}, DEST_VSE);
    }
    // Several ids share a destination: BATX goes to BATS, PSE to ARCA, CIN and NSDQ to INET, NYS
    // and NYLRP to SDOT. No entry has code 0, so 0 can mean that the id was not found.
    const int code = find({{"ARCA", 8}, {"BATS", 9}, {"BATX", 9}, {"INET", 31}, {"EDGX", 55}, {"EDGA", 76},
                           {"NITE", 67}, {"CSFB", 68}, {"PSE", 8}, {"BOS", 29}, {"CHI", 27}, {"PHL", 25},
                           {"CIN", 31}, {"NSDQ", 31}, {"NYS", 32}, {"NYLRP", 32}},
                          0);
    if (code)
        return code;
    // An id the table lacks is judged by its length: for a symbol that is not Nasdaq, "XYZ" gives
    // SDOT (32) and "ABCD" gives SUMO (3). For a Nasdaq symbol both give SUMO.
    if (!IsNasdaqSymbol(sym) && std::strlen(id) <= 3)
        return DEST_SDOT;
    return DEST_SUMO;
}

bool IsBoxOrderCommand(int c)
{
    // The ranges include both ends; the codes that stand outside them are listed one by one below.
    if ((c >= 171 && c <= 175) || (c >= 180 && c <= 184) || (c >= 232 && c <= 235) || (c >= 290 && c <= 293) ||
        (c >= 815 && c <= 828))
        return true;
    return OneOf(c, {101, 102, 107, 108, 113, 114, 119, 120, 125, 126, 129, 130, 133, 134, 139, 140, 151, 152,
                     155, 156, 165, 166, 189, 190, 196, 198, 209, 210, 270, 271, 276, 277, 282, 283, 801, 802});
}

bool IsCrossSideBoxCommand(int c, bool buy)
{
    // Only 232 and 233 depend on the side: 232 crosses for a buy and 233 for a sell. The codes
    // listed below cross for both, and each of them also passes IsBoxOrderCommand, so a code added
    // here belongs there too.
    if (c == 232)
        return buy;
    if (c == 233)
        return !buy;
    return OneOf(c, {234, 270, 276, 282, 290, 292, 801, 817, 819, 821, 823, 825, 827,
                     235, 271, 277, 283, 291, 293, 802, 818, 820, 822, 824, 826, 828});
}

int DisplayRouteFlag(int destination)
{
    switch (destination) {
    case DEST_ARCA: return kOrderRouteDisplayArca;
    case DEST_INET: return kOrderRouteDisplayInet;
    case DEST_BATS: return kOrderRouteDisplayBats;
    case DEST_SDOT: return kOrderRouteDisplaySdot;
    case DEST_EDGA: return kOrderFlagEdgaDisplay;
    case DEST_EDGX: return kOrderFlagEdgxDisplay;
    // No flag for the remaining destinations, such as HUNT or NITE; OR-ing this 0 into a flag word
    // changes nothing.
    default: return 0;
    }
}
