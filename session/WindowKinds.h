#pragma once
// The window factory's table: every kind of tool window by its window-type id (which is also its
// dialog template id), with the Windows-menu item it checks and its special handling. The window
// classes live in windows/<kind>/ and register a maker here at start-up; a kind without a maker is
// reported as not available.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/WinTypes.h"

class CBaseDlg;
class Client;
struct WINDOW_SETTINGS;

// Window-type ids used by the session itself.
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
    WT_BASKET_MANAGER = 165,
    WT_INDEX_ARB = 170,
    WT_GO_FLAT = 176,
    WT_REPLACE = 178,
    WT_MESSAGE_CENTER = 179,
    WT_MAIN = 203,
    WT_DISPERSION = 231,
    WT_ORDER_HISTORY = 237,
    WT_NYSE_OPEN_BOOK = 254,
    WT_TRADER_VIEW = 282,
    WT_CHART = 297,
    WT_TIME_SALES = 319,
    WT_PNL_BAR = 323,
    WT_NEWS_STORY = 453,
    WT_OPTION_CHAIN = 474,
    WT_INDICES = 1024,
    WT_PERSONAL_TICKER = 1026,
    WT_PRICE_ALERTS = 1030,
    WT_TRAILING_STOPS = 1032,
    WT_RISK_MONITOR = 1035,
};

struct WINDOW_KIND {
    uint32_t type;
    const char* className;
    int arg;              // the extra constructor argument (0 when the class takes none)
    UINT menuId;          // Windows-menu item checked while the window is open (0: none)
    bool singleInstance;  // a second one activates the first instead
    int entitlement;      // index of the entitlement flag the kind needs, -1 none
    bool ownTaskbarButton;  // created without owner
};

// The table entry of a window type, or null for an id the factory does not know.
const WINDOW_KIND* FindWindowKind(uint32_t type);
// The Windows-menu item of a window: by the market sorter's sub-type for 135; 32798 and 32976 for
// the types 147 and 239 that the factory does not make.
UINT WindowMenuId(uint32_t type, int32_t subType);

// Makes the window object (not yet created on screen) for a settings record.
using WindowMaker = std::function<CBaseDlg*(Client* client, const WINDOW_SETTINGS& settings, int arg)>;
// Registers the class of a window type (replacing an earlier one); null removes it. Interface thread,
// at start-up (the program's main and the tests).
void RegisterWindowMaker(uint32_t type, WindowMaker maker);
WindowMaker FindWindowMaker(uint32_t type);
