#pragma once

// Type codes of the wire messages and the feed / venue / destination codes carried in the header's
// market word. Both travel as 32-bit integers; the enumerations only name them.

#include <cstdint>

enum MESSAGE_TYPE : int32_t {
    M_SUBSCRIBE = 101,
    M_SYMBOL_DATA = 102,
    M_INFO = 103,
    M_LEVEL1 = 104,
    M_LEVEL2 = 105,
    M_LEVEL1_SUMMARY = 107,
    M_TRADE = 108,
    M_IMBALANCE = 110,
    M_INDICATION = 111,
    M_SECURITY_STATUS = 113,
    M_MARKET_FILTER = 114,
    M_RECOVERY_REQUEST = 116,
    M_SORTER_REQUEST = 117,
    M_COMPRESSION = 118,
    M_RECOVERED_LEVEL1 = 119,
    M_RECOVERED_LEVEL2 = 120,
    M_RECOVERED_INFO = 121,
    M_SETTINGS = 122,
    M_BRANCH_SUBSCRIBE_REPLY = 123,
    M_GROUP_INFO_REQUEST = 124,
    M_BRANCH_INIT = 125,
    M_NEWS_REQUEST = 126,
    M_NEWS_STORY_REQUEST = 127,
    M_COMMODITY_REQUEST = 128,
    M_COMMODITY_RESPONSE = 129,
    M_COMMODITY_DATA = 130,
    M_OPTION_REQUEST = 132,
    M_OPTION_RESPONSE = 133,
    M_IMBALANCE_DETAIL = 136,
    M_LOGIN = 201,
    M_ORDER = 202,
    M_CANCEL = 203,
    M_REJECT = 204,
    M_EXECUTION = 205,
    M_POSITION = 206,
    M_REQUEST = 207,
    M_ACCOUNT = 208,
    M_RISK = 209,
    M_TEXT = 210,
    M_ORDER_STATUS = 222,
    M_CANCEL_REPLACE = 223,
    M_CUSTOM_ORDER = 225,
    M_CONVERSION_ORDER = 228,
    M_LINK_TRADER = 230,
    M_RECORD_LIST = 231,
    M_PNL_EXPOSURE = 232,
    M_RISK_PNL_EXPOSURE = 233,
    M_RISK_PNL = 234,
    M_MARKET_SORTER = 301,
    M_NEW_HIGH_LOW = 302,
    M_MARKET_FILTER_ENTRY = 303,
    M_CROSSED = 304,
    M_IMBALANCE_REC = 306,
    M_INDICATION_REC = 312,
    M_SECURITY_STATUS_REC = 313,
    M_SORTER_ENTRY = 314,
    M_NEWS_HEADLINE = 315,
    M_NEWS_STORY = 316,
    M_IMBALANCE_DETAIL_REC = 317,
    M_PING = 402,
    M_TIME = 404,
    M_CHART_NOTICE = 500,
    M_CHART_REQUEST = 501,
    M_TIME_SALES_HISTORY = 506,   // a day's trades and quotes (request and compressed reply)
    M_CHART_CACHE_LAST = 508,     // chart data: the last of the replies the chart data cache takes (506 to 508)
    M_CHART_RELOAD = 509,         // a chart request whose answer may not come from a cache
    M_CHART_DATA_FIRST = 502,
    M_CHART_DATA_LAST = 510,
};

// First and last type code of the data side: sent on the data connection whatever the caller names.
constexpr int32_t kFirstDataSideType = M_SUBSCRIBE;
constexpr int32_t kLastDataSideType = 198;

// First and last type code of the order side (routed to the order connection, stamped with the trader id).
constexpr int32_t kFirstOrderSideType = 201;
constexpr int32_t kLastOrderSideType = 298;

// First and last type code of the service side (ping, server time): nothing is sent for them but the ping.
constexpr int32_t kFirstServiceType = 401;
constexpr int32_t kLastServiceType = 498;

// Every type code of the wire has three digits, its hundreds the side (1 data, 2 order, 3 scanners and
// news, 4 service, 5 chart); a newer server's types are numbered alike. A type word outside them is no
// record's head: it is other bytes read out of step (a price, a symbol), however sound its size word looks.
constexpr int32_t kFirstWireType = 100;
constexpr int32_t kLastWireType = 999;

enum FEED_ID : int32_t {
    FEED_NONE = 0,
    FEED_NASDAQ = 1,
    FEED_HYPERFEED = 2,
    FEED_SUMO = 3,
    FEED_ARCA = 8,
    FEED_BATS = 9,
    FEED_NYOB = 11,
    FEED_CLNT = 13,
    FEED_DIRECT_PLUS = 14,
    FEED_CME = 15,
    FEED_OUTSIDE_ROUTE = 16,
    FEED_LH = 19,
    FEED_SP = 24,
    FEED_PHL = 25,
    FEED_CHI = 27,
    FEED_BOS = 29,
    FEED_SUMO2 = 30,
    FEED_INET = 31,
    FEED_SDOT = 32,
    FEED_CQS = 33,
    FEED_CTS = 34,
    FEED_OPENBOOK = 35,
    FEED_LEHMAN = 37,
    FEED_MDX = 38,
    FEED_LEK = 39,
    FEED_MC1 = 40,
    FEED_MC2 = 41,
    FEED_MC3 = 42,
    FEED_MC4 = 43,
    FEED_LOCATE = 44,
    FEED_ESIGNAL = 45,
    FEED_UQDF = 46,
    FEED_NQDS = 47,
    FEED_UTDF = 48,
    FEED_NBB = 49,
    FEED_NOIS = 50,
    FEED_MCORDER = 51,
    FEED_FILTER = 52,
    FEED_EDGX = 55,
    FEED_NYSE_BEST_QUOTE = 56,
    FEED_NEWS = 57,
    FEED_HYBRID_STOCKS = 58,
    FEED_NEW_YORK_STOCK_EXCHANGE = 59,
    FEED_AMERICAN_EXCHANGE = 60,
    FEED_NATIONAL_BULLETIN_BOARD = 61,
    FEED_BULLETIN_BOARD = 62,
    FEED_NASDAQ_NATIONAL_MARKET = 63,
    FEED_SMALL_CAPITAL_MARKET = 64,
    FEED_GLOBAL_CROSSING = 65,
    FEED_SOS = 66,
    FEED_NITE = 67,
    FEED_CSFB = 68,
    FEED_CBOT = 69,
    FEED_IPE = 70,
    FEED_ME = 71,
    FEED_NYBOT = 72,
    FEED_USFE = 73,
    FEED_XEUREX = 74,
    FEED_RISK = 75,
    FEED_EDGA = 76,
    FEED_TSE = 77,
    FEED_AMEX = 78,
    FEED_CBOE = 79,
    FEED_PCX = 80,
    FEED_BOX = 81,
    FEED_ISE = 82,
    FEED_PHLX = 83,
    FEED_CMECBT = 84,
    FEED_VSE = 85,
    FEED_PENSON = 86,
};

// Side codes of orders, cancels, rejects and executions.
enum ORDER_SIDE : int32_t {
    SIDE_NONE = 0,
    SIDE_BUY = 1,
    SIDE_SELL = 2,
    SIDE_SHORT = 3,
    SIDE_COVER = 4,
    SIDE_SHORT_EXEMPT = 5,
};

// Status codes ("Sts").
enum ORDER_STATUS : int32_t {
    STATUS_NONE = 0,
    STATUS_SERVER = 1,
    STATUS_MARKET = 2,
    STATUS_DONE = 3,
    STATUS_BUSTED = 4,
    STATUS_CORRECTION = 5,
    STATUS_REJECTED = 6,
};

// Connection kinds named by GetConnectionKindName; the program's own are order, data and chart.
enum CONNECTION_KIND : int32_t {
    CONNECTION_NONE = 0,
    CONNECTION_ORDER = 1,
    CONNECTION_DATA = 2,
    CONNECTION_CHART = 9,
    CONNECTION_MULTICAST = 11,
};

// Level 2 reference numbers that are commands to the cache rather than orders.
constexpr int32_t kLevel2ClearFeed = -2;
constexpr int32_t kLevel2RemoveMarketMaker = -3;
constexpr int32_t kLevel2RemovePrice = -4;
