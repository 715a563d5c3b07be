#pragma once
// The order vocabulary every order path speaks: order types, sides, times in force, destinations,
// price types. Plain 32-bit codes, as they travel in the order record.

#include "protocol/MessageTypes.h"

// Order type. 101 to 103 are hotkey pricing kinds rather than types the server knows.
enum ORDER_TYPE : int {
    ORDER_TYPE_NONE = 0,
    ORDER_TYPE_MARKET = 1,
    ORDER_TYPE_LIMIT = 2,
    ORDER_TYPE_STOP_MARKET = 3,
    ORDER_TYPE_STOP_LIMIT = 4,
    ORDER_TYPE_MARKET_ON_CLOSE = 6,
    ORDER_TYPE_MARKET_ON_OPEN = 7,
    ORDER_TYPE_LIMIT_ON_OPEN = 8,
    ORDER_TYPE_DIRECT_PLUS = 14,
    ORDER_TYPE_SHAVE = 101,
    ORDER_TYPE_HALF = 102,
    ORDER_TYPE_HIDDEN = 103,
    ORDER_TYPE_HUNT_MARKET = 104,
    ORDER_TYPE_HUNT_LIMIT = 105,
    ORDER_TYPE_GO_FOR_IT_MARKET = 106,
    ORDER_TYPE_GO_FOR_IT_LIMIT = 107,
    ORDER_TYPE_HUNT_LIST_ONLY = 307,
};

// Sides are ORDER_SIDE of the wire records (SIDE_BUY 1, SIDE_SELL 2, SIDE_SHORT 3, SIDE_COVER 4).

// Carried in the order's timeout field; any other value is a timeout in seconds.
enum TIME_IN_FORCE : int {
    TIF_IOC = 0,
    TIF_GTC = 99993,
    TIF_GTX = 99994,
    TIF_OPG = 99995,
    TIF_OC = 99996,
    TIF_FOK = 99997,
    TIF_CLO = 99998,
    TIF_DAY = 99999,
};

// Destinations are FEED_ID codes; these are the ones the order paths name.
enum ORDER_DESTINATION : int {
    DEST_NONE = 0,
    DEST_SUMO = 3,
    DEST_ARCA = 8,
    DEST_BATS = 9,
    DEST_DIRECT_PLUS = 14,
    DEST_PHL = 25,
    DEST_CHI = 27,
    DEST_BOS = 29,
    DEST_INET = 31,
    DEST_SDOT = 32,
    DEST_HUNT = 36,
    DEST_VENUE = 37,
    DEST_EDGX = 55,
    DEST_NITE = 67,
    DEST_CSFB = 68,
    DEST_EDGA = 76,
    DEST_TSE = 77,
    DEST_AMEX = 78,
    DEST_CBOE = 79,
    DEST_PCX = 80,
    DEST_BOX = 81,
    DEST_ISE = 82,
    DEST_PHLX = 83,
    DEST_VSE = 85,
};

// Index into the price-type text table.
enum PRICE_TYPE : int {
    PRICE_TYPE_BID = 0,
    PRICE_TYPE_ASK = 1,
    PRICE_TYPE_LAST = 2,
    PRICE_TYPE_MIDPOINT = 3,
    PRICE_TYPE_SHAVE_BID = 4,
    PRICE_TYPE_SHAVE_ASK = 5,
    PRICE_TYPE_HUNT_MKT = 6,
    PRICE_TYPE_GO_FOR_IT_MKT = 7,
    PRICE_TYPE_MOC = 8,
    PRICE_TYPE_MOO = 9,
    PRICE_TYPE_LIMIT = 10,
    PRICE_TYPE_AS_PER_BASKET = 11,
    PRICE_TYPE_UNSPECIFIED = 12,
    PRICE_TYPE_NONE = 13,
    PRICE_TYPE_MARKET = 14,
    PRICE_TYPE_COUNT = 15,
};
