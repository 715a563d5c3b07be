#pragma once
// The window-type id of every tool window kind. The id is also the kind's dialog template id and the
// "windowId" stored with each window of a layout, so a number never changes once a layout may hold it.
// The main window (203) is the session's own (CMainDlg::kWindowType). Each id has this one name: the
// kinds, the windows that open or find another kind and the tests all use it.

#include <cstdint>

enum WINDOW_TYPE_ID : uint32_t {
    WT_LEVEL2 = 129,
    WT_EXECUTIONS = 130,
    WT_ORDERS = 131,
    WT_POSITIONS = 132,
    WT_TICKER = 134,
    WT_MARKET_SORTER = 135,
    WT_ECN_BOOK = 137,
    WT_STOCK_SORTER = 138,
    WT_MARKET_FILTER = 139,
    WT_HIGH_LOW = 140,
    WT_CROSSED_LOCKED = 141,
    WT_ECN_EXECUTIONS = 142,
    WT_BASKET_ORDER = 164,
    WT_BASKET_MANAGER = 165,
    WT_INDEX_ARB = 170,
    WT_DUMMY_TRADES = 175,
    WT_GO_FLAT = 176,
    WT_REPLACE = 178,
    WT_MESSAGE_CENTER = 179,
    WT_SINGLE_ORDER_ENTRY = 210,
    WT_DISPERSION = 231,
    WT_ORDER_HISTORY = 237,
    WT_NYSE_OPEN_BOOK = 254,
    WT_ORDER_ENTRY = 271,
    WT_BASKET_ENTRY = 280,
    WT_TRADER_VIEW = 282,
    WT_INSTANT_MESSAGE = 291,
    WT_PRINTS = 292,
    WT_CHART = 297,
    WT_IMBALANCES = 312,
    WT_TIME_SALES = 319,
    WT_PNL_BAR = 323,
    WT_NEWS_TRADE = 452,
    WT_NEWS_STORY = 453,
    WT_OPTION_CHAIN = 474,
    WT_INDICATIONS = 1023,
    WT_INDICES = 1024,
    WT_PERSONAL_TICKER = 1026,
    WT_SECURITY_STATUS = 1029,
    WT_PRICE_ALERTS = 1030,
    WT_TRAILING_STOPS = 1032,
    WT_RISK_MONITOR = 1035,
    WT_BASKET_ORDER_MANAGER = 1038,
    WT_COMMODITY_SORTER = 1039,
};
