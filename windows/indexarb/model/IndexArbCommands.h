#pragma once
// The rules behind the index arbitrage window's commands, free of controls and locks: the side and view
// button groups, which controls each view shows, share rounding to a lot, the orders that reverse a
// wave and the orders (with their log lines) that flatten a basket, and the index arbitrage market
// order with its log line. The window gathers the inputs, calls these and carries the results out.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "protocol/OrderRecords.h"

// ---- side buttons: All, Buy, Sell, Short, Cover (in this order) ----

constexpr size_t kSideButtonCount = 5;
using SideChecks = std::array<int, kSideButtonCount>;

// The button ids, in the order above.
const std::array<unsigned, kSideButtonCount>& SideButtonIds();
// The "Order_Side" filter text of a button: null for All, "BUY", "SELL", "SHORT", "COVER".
const char* SideFilterText(size_t index);

struct SIDE_CLICK {
    SideChecks checks{};   // the check states after the click
    bool apply = false;    // the side filter changes to the clicked button's side
};
// A click inverts the button; a button now checked unchecks the four others and applies its side, a
// button the click unchecked is checked again and nothing else happens.
SIDE_CLICK ClickSideButton(const SideChecks& before, size_t index);

// ---- views ----

enum class IndexArbView { None, Open, Done, Custom };

// The checked view (Open tested first, then Done, then Custom).
IndexArbView CheckedView(bool open, bool done, bool custom);

// The list a change of the side filter rebuilds: Done the Done list, Open the working list, others none.
enum class SideFilterRebuild { None, DoneList, WorkingList };
SideFilterRebuild RebuildForSideFilter(IndexArbView view);

struct VIEW_CONTROL {
    unsigned id;
    bool shown;
    const char* text;   // a label's new text; null leaves it
};
struct VIEW_CONTROLS {
    bool changed = false;         // false when no view is checked: nothing changes
    bool replacePanel = false;
    bool dollarsButton = false;
    std::vector<VIEW_CONTROL> controls;   // the bottom row and the futures row
};
VIEW_CONTROLS ViewControlsFor(IndexArbView view);

// ---- orders ----

// Shares rounded to the nearest multiple of lot, a remainder of at least lot / 2 (integer division)
// rounding up; lot 1 returns shares. A lot of 0 or less counts as 1 (it would divide by zero).
int RoundToLot(int shares, int lot);

struct INDEX_ARB_ORDER {
    std::string symbol;
    int32_t shares = 0;
    int32_t side = 0;   // 1 BUY, 2 SELL
    std::string wave;
};

// The orders that undo a wave: per symbol (symbol order) the signed sum of the executed shares of the
// executions with exactly this basket and wave id (sides 2, 3 and 5 count negative); a SELL of a
// positive sum, a BUY of a negative one, nothing for a sum of 0. Each carries the wave id.
std::vector<INDEX_ARB_ORDER> ReverseWaveOrders(const std::vector<CMsgExecution>& executions, const std::string& basket,
                                               const std::string& wave);

// One row of the net exposure list as GO FLAT reads it.
struct GO_FLAT_LEG {
    std::string symbol;
    std::string basket;
    bool indexRow = false;
    int32_t traded = 0;        // the traded position
    int32_t netExposure = 0;
};

// One step of a GO FLAT run, in order: a log line, and with it either an order to send or (rounded to
// zero) the same text for the message center.
struct GO_FLAT_STEP {
    std::string log;
    bool send = false;
    INDEX_ARB_ORDER order;
    bool status = false;
};

// "Long" 0, "Short" 1, "All" 2, "Undefined" otherwise.
const char* GoFlatTypeText(int type);

// The steps of flattening a basket over the legs given (the list's rows, in row order). makeWave gives
// the run's wave id from the side of the first order that needs one; every later order reuses it.
std::vector<GO_FLAT_STEP> GoFlatSteps(const std::vector<GO_FLAT_LEG>& legs, const std::string& basket, int type,
                                      bool vsNet, int roundLot, const std::function<std::string(int side)>& makeWave);

// The hunt-market order (type 104, price 0) of a basket and wave.
std::unique_ptr<CMsgOrder> MakeIndexArbOrder(const INDEX_ARB_ORDER& order, const std::string& basket);
// "***** Index Arbitrage -> <action> (<action without blanks>() -> SendOrder()) - Send Order: ..."
std::string IndexArbSendOrderLog(const std::string& action, const CMsgOrder& order);
