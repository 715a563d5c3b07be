/*
 * Sorts a key press into a numbered handler step and tells which order families a command belongs
 * to. Level2KeyStep starts the search, Level2NextStep resumes it behind a step that did not end
 * the key, and both go through Passes one step at a time, so the numeric order of LEVEL2_KEY_STEP
 * is the priority when a key fits several handlers. The family tests keep no state and may
 * overlap. Many use number ranges, so they depend on how the command codes are numbered.
 */
#include "windows/level2/model/Level2Keys.h"

#include <algorithm>
#include <initializer_list>

#include "hotkeys/CommandType.h"

namespace {

bool In(int value, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), value) != set.end(); }
// Both ends count. A range test takes in whatever code is numbered between its ends, so a command
// inserted there joins that handler or family without being named.
bool Between(int value, int low, int high) { return value >= low && value <= high; }
bool Has(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

bool Passes(int step, int virtualKey, int command, bool traderKey, bool hasOrderBox, bool symbolStartKey)
{
    switch (step) {
    // The arrow steps read the raw key and come first, so a command bound to Up or Down is not
    // tried until the caller goes on past them.
    case L2STEP_ARROW_UP: return virtualKey == kVkUp;
    case L2STEP_ARROW_DOWN: return virtualKey == kVkDown;
    case L2STEP_FOCUS_ORDER_ENTRY: return command == CMD_SWITCH_FOCUS_BETWEEN_MM_AND_OE;
    case L2STEP_TWO_SIDED_UP: return command == CMD_TWO_SIDED_ORDER_UP;
    case L2STEP_TWO_SIDED_DOWN: return command == CMD_TWO_SIDED_ORDER_DOWN;
    case L2STEP_MM_DIALOG: return In(command, {CMD_LOWERCASE_MM, CMD_SELECT_MM_COLOR, CMD_UNDERLINE_MM, CMD_HIDE_MM});
    case L2STEP_NEWS: return In(command, {CMD_NEWS_1, CMD_NEWS_2, CMD_NEWS_3});
    // A trader key is turned away here even when its command is an execution key; step 15 accepts
    // it whatever the command.
    case L2STEP_EXECUTE_BOX: return !traderKey && IsOrderExecutionCommand(command);
    case L2STEP_POSITION_SIZE: return command == CMD_GET_POSITION_SIZE;
    // CMD_DO_NOT_ROUTE also ends the range of L2STEP_ORDER_MODE. This earlier step gets it first,
    // and a search resumed after 10 can find it again at 19.
    case L2STEP_MODE_TOGGLE: return In(command, {CMD_DIRECT_PLUS, CMD_CLO, CMD_OPG, CMD_DO_NOT_ROUTE});
    case L2STEP_NOW_MARK: return IsNowCommand(command);
    case L2STEP_TIER_TOGGLE: return In(command, {CMD_CLOSEOUT_TO_TIER, CMD_DONT_USE_SHORT_MULTIPLIER});
    case L2STEP_LOCATE: return command == CMD_LOCATE_STOCK;
    case L2STEP_SMART_SWEEP:
        return In(command, {CMD_SMART_SWEEP_SMALL_BUY, CMD_SMART_SWEEP_SMALL_SELL, CMD_SMART_SWEEP_BIG_BUY,
                            CMD_SMART_SWEEP_BIG_SELL, CMD_SMART_SWEEP_SMALL_BUY_CLOSEOUT,
                            CMD_SMART_SWEEP_SMALL_SELL_CLOSEOUT, CMD_SMART_SWEEP_BIG_BUY_CLOSEOUT,
                            CMD_SMART_SWEEP_BIG_SELL_CLOSEOUT});
    case L2STEP_ORDER: return traderKey || IsLevel2OrderCommand(command);
    case L2STEP_QUICK_LOT: return Between(command, CMD_LOT_100, CMD_LOT_25000);
    case L2STEP_VENUE: return Between(command, CMD_VENUE_ARCA, CMD_VENUE_SDOT);
    // Earlier steps have had their chance by now, so a letter bound to an order command is
    // reported as an order rather than as the start of a symbol.
    case L2STEP_SYMBOL_TYPING: return !hasOrderBox && symbolStartKey;
    case L2STEP_ORDER_MODE: return Between(command, CMD_ORDER_NONE, CMD_DO_NOT_ROUTE);
    case L2STEP_PREFERENCE: return Between(command, CMD_CANCEL_OLDEST_ORDER, CMD_STOP_ORDER_FROM_POSITIONS);
    case L2STEP_RESIDUAL: return true;
    default: return false;
    }
}

}  // namespace

// The scan starts one past `after`, so a caller that feeds each result back in moves forward: a
// key that stopped at 11 resumes at 12. With after = 21 the loop does not run and 21 comes back
// again, so such a caller must itself stop on the residual step.
int Level2NextStep(int after, int virtualKey, int command, bool traderKey, bool hasOrderBox, bool symbolStartKey)
{
    for (int step = after + 1; step <= L2STEP_RESIDUAL; ++step)
        if (Passes(step, virtualKey, command, traderKey, hasOrderBox, symbolStartKey))
            return step;
    return L2STEP_RESIDUAL;
}

int Level2KeyStep(int virtualKey, int command, bool traderKey, bool hasOrderBox, bool symbolStartKey)
{
    return Level2NextStep(0, virtualKey, command, traderKey, hasOrderBox, symbolStartKey);
}

bool Level2StepRefreshesTitle(int step) { return step != L2STEP_RESIDUAL; }

// By the header's numbers the NOW keys 829..832 fall inside 801..838, so they pass this test as
// well as step 11. A search resumed after 11 can therefore still deliver them to the order step.
bool IsLevel2OrderCommand(int command)
{
    return Between(command, CMD_ARCA_BOX_BUY, CMD_ARCA_BOX_HALF_SELL_BID) ||
           Between(command, CMD_SDOT_DIRECT_PLUS_BOX_HALF_BUY_ASK, CMD_SMART_ORDER_SELL);
}

bool IsFixed100Command(int command)
{
    return In(command, {CMD_SDOT_MARKET_BUY_100, CMD_SDOT_MARKET_SELL_100, CMD_SDOT_DIRECT_PLUS_LIMIT_BUY_100,
                        CMD_SDOT_DIRECT_PLUS_LIMIT_SELL_100}) ||
           Between(command, CMD_ARCA_LIMIT_BUY_100, CMD_VENUE_LIMIT_SELL_100);
}

bool IsPreferenceBoxCommand(int command)
{
    return In(command, {CMD_PREFERENCE_BOX_BUY, CMD_PREFERENCE_BOX_SELL, CMD_PREFERENCE_BOX_BUY_CLOSEOUT,
                        CMD_PREFERENCE_BOX_SELL_CLOSEOUT});
}

bool IsSmartOrderCommand(int command) { return command == CMD_SMART_ORDER_BUY || command == CMD_SMART_ORDER_SELL; }

bool IsSweepBoxCommand(int command)
{
    return In(command, {CMD_SWEEP_BOX_BUY, CMD_SWEEP_BOX_SELL, CMD_SWEEP_BOX_BUY_ASK, CMD_SWEEP_BOX_SELL_BID,
                        CMD_SWEEP_BOX_BUY_ASK_CLOSEOUT, CMD_SWEEP_BOX_SELL_BID_CLOSEOUT});
}

// Overlaps IsCloseoutOrderCommand: CMD_SDOT_DIRECT_PLUS_HALF_LIMIT_SMALL_SELL_CLOSEOUT ends the
// last range here and is listed there too, so the order of the two tests matters to a caller that
// handles the families differently.
bool IsHalfCloseoutCommand(int command)
{
    return In(command, {CMD_VENUE_BOX_HALF_BUY, CMD_VENUE_BOX_HALF_SELL, CMD_ARCA_BOX_HALF_BUY_ASK,
                        CMD_ARCA_BOX_HALF_SELL_BID, CMD_SDOT_BOX_HALF_BUY_ASK, CMD_SDOT_BOX_HALF_SELL_BID}) ||
           Between(command, CMD_INET_HALF_BUY, CMD_HUNT_HALF_SELL) ||
           Between(command, CMD_SDOT_DIRECT_PLUS_BOX_HALF_BUY_ASK, CMD_SDOT_DIRECT_PLUS_HALF_LIMIT_SMALL_SELL_CLOSEOUT);
}

// A new closeout command must be added by hand unless its code falls in the final range.
bool IsCloseoutOrderCommand(int command)
{
    return In(command, {CMD_ARCA_BOX_BUY_CLOSEOUT, CMD_ARCA_LIMIT_BUY_CLOSEOUT, CMD_ARCA_MARKET_BUY_CLOSEOUT,
                        CMD_ARCA_BOX_SELL_CLOSEOUT, CMD_ARCA_LIMIT_SELL_CLOSEOUT, CMD_ARCA_MARKET_SELL_CLOSEOUT,
                        CMD_BATS_BOX_BUY_CLOSEOUT, CMD_BATS_LIMIT_BUY_CLOSEOUT, CMD_BATS_MARKET_BUY_CLOSEOUT,
                        CMD_BATS_BOX_SELL_CLOSEOUT, CMD_BATS_LIMIT_SELL_CLOSEOUT, CMD_BATS_MARKET_SELL_CLOSEOUT,
                        CMD_INET_BOX_BUY_CLOSEOUT, CMD_INET_LIMIT_BUY_CLOSEOUT, CMD_INET_BOX_SELL_CLOSEOUT,
                        CMD_INET_LIMIT_SELL_CLOSEOUT, CMD_SDOT_BOX_BUY_CLOSEOUT, CMD_SDOT_LIMIT_BUY_CLOSEOUT,
                        CMD_SDOT_MARKET_BUY_CLOSEOUT, CMD_SDOT_BOX_SELL_CLOSEOUT, CMD_SDOT_LIMIT_SELL_CLOSEOUT,
                        CMD_SDOT_MARKET_SELL_CLOSEOUT, CMD_SDOT_DIRECT_PLUS_BUY_CLOSEOUT,
                        CMD_SDOT_DIRECT_PLUS_BOX_BUY_CLOSEOUT, CMD_SDOT_DIRECT_PLUS_SELL_CLOSEOUT,
                        CMD_SDOT_DIRECT_PLUS_BOX_SELL_CLOSEOUT, CMD_SUMO_LIMIT_BUY_CLOSEOUT,
                        CMD_SUMO_MARKET_BUY_CLOSEOUT, CMD_SUMO_LIMIT_SELL_CLOSEOUT, CMD_SUMO_MARKET_SELL_CLOSEOUT,
                        CMD_VENUE_BOX_BUY_CLOSEOUT, CMD_VENUE_SHAVE_BUY_CLOSEOUT, CMD_VENUE_BOX_HIDDEN_BUY_CLOSEOUT,
                        CMD_VENUE_BOX_SELL_CLOSEOUT, CMD_VENUE_SHAVE_SELL_CLOSEOUT, CMD_VENUE_BOX_HIDDEN_SELL_CLOSEOUT,
                        CMD_HUNT_BOX_BUY_CLOSEOUT, CMD_HUNT_LIMIT_BUY_CLOSEOUT, CMD_HUNT_MARKET_BUY_CLOSEOUT,
                        CMD_HUNT_BOX_SELL_CLOSEOUT, CMD_HUNT_LIMIT_SELL_CLOSEOUT, CMD_HUNT_MARKET_SELL_CLOSEOUT,
                        CMD_HUNT_LIMIT_BIG_BUY_CLOSEOUT, CMD_HUNT_LIMIT_BIG_SELL_CLOSEOUT,
                        CMD_HUNT_LIMIT_SMALL_BUY_CLOSEOUT, CMD_HUNT_LIMIT_SMALL_SELL_CLOSEOUT,
                        CMD_SDOT_LIMIT_BIG_BUY_CLOSEOUT, CMD_SDOT_LIMIT_BIG_SELL_CLOSEOUT,
                        CMD_SDOT_LIMIT_SMALL_BUY_CLOSEOUT, CMD_SDOT_LIMIT_SMALL_SELL_CLOSEOUT,
                        CMD_ARCA_LIMIT_BIG_BUY_CLOSEOUT, CMD_ARCA_LIMIT_BIG_SELL_CLOSEOUT,
                        CMD_ARCA_LIMIT_SMALL_BUY_CLOSEOUT, CMD_ARCA_LIMIT_SMALL_SELL_CLOSEOUT,
                        CMD_SDOT_DIRECT_PLUS_LIMIT_BIG_BUY_CLOSEOUT, CMD_SDOT_DIRECT_PLUS_LIMIT_SMALL_BUY_CLOSEOUT,
                        CMD_SDOT_DIRECT_PLUS_LIMIT_BIG_SELL_CLOSEOUT, CMD_SDOT_DIRECT_PLUS_LIMIT_SMALL_SELL_CLOSEOUT,
                        CMD_SDOT_DIRECT_PLUS_HALF_LIMIT_BIG_BUY_CLOSEOUT,
                        CMD_SDOT_DIRECT_PLUS_HALF_LIMIT_BIG_SELL_CLOSEOUT,
                        CMD_SDOT_DIRECT_PLUS_HALF_LIMIT_SMALL_BUY_CLOSEOUT,
                        CMD_SDOT_DIRECT_PLUS_HALF_LIMIT_SMALL_SELL_CLOSEOUT})
        || Between(command, CMD_PREFERENCE_BOX_BUY_CLOSEOUT, CMD_SWEEP_BOX_SELL_BID_CLOSEOUT);
}

// A new venue buy needs a place both here and in IsBuyingVenueCommand, which does not use the
// range.
bool IsVenueCommand(int command)
{
    return Between(command, CMD_VENUE_BOX_BUY, CMD_VENUE_BOX_HIDDEN_SELL_CLOSEOUT) ||
           In(command, {CMD_VENUE_LIMIT_BUY_100, CMD_VENUE_LIMIT_SELL_100, CMD_VENUE_BOX_BUY_ASK,
                        CMD_VENUE_BOX_SELL_BID, CMD_VENUE_BOX_BUY_ASK_CLOSEOUT, CMD_VENUE_BOX_SELL_BID_CLOSEOUT});
}

bool IsVenueOrSweepCommand(int command) { return IsVenueCommand(command) || IsSweepBoxCommand(command); }

// False means a sell or no venue command at all, so the answer tells the side only once
// IsVenueCommand has said yes.
bool IsBuyingVenueCommand(int command)
{
    return In(command, {CMD_VENUE_BOX_BUY, CMD_VENUE_BOX_BUY_CLOSEOUT, CMD_VENUE_LIMIT_BUY, CMD_VENUE_MARKET_BUY,
                        CMD_VENUE_SHAVE_BUY, CMD_VENUE_SHAVE_BUY_CLOSEOUT, CMD_VENUE_BOX_HALF_BUY,
                        CMD_VENUE_BOX_HIDDEN_BUY, CMD_VENUE_BOX_HIDDEN_BUY_CLOSEOUT, CMD_VENUE_LIMIT_BUY_100,
                        CMD_VENUE_BOX_BUY_ASK, CMD_VENUE_BOX_BUY_ASK_CLOSEOUT});
}

// One of three signs is enough: the hidden flag, the command, or the key's text. The text is
// matched case-sensitively and anywhere within it, so "MY_BUY_ASK_2" inverts by its text and
// "buy_ask" does not.
bool InvertsBoxSide(int command, bool hidden, const std::string& keyText)
{
    return hidden
        || In(command, {CMD_PREFERENCE_BOX_BUY, CMD_PREFERENCE_BOX_SELL, CMD_PREFERENCE_BOX_BUY_CLOSEOUT,
                        CMD_PREFERENCE_BOX_SELL_CLOSEOUT, CMD_SDOT_BOX_BUY_ASK, CMD_SDOT_BOX_SELL_BID,
                        CMD_HUNT_BOX_BUY_ASK, CMD_HUNT_BOX_SELL_BID, CMD_VENUE_BOX_BUY_ASK, CMD_VENUE_BOX_SELL_BID,
                        CMD_SDOT_DIRECT_PLUS_BOX_BUY_ASK, CMD_SDOT_DIRECT_PLUS_BOX_SELL_BID, CMD_SWEEP_BOX_BUY_ASK,
                        CMD_SWEEP_BOX_SELL_BID, CMD_ARCA_BOX_BUY_ASK, CMD_ARCA_BOX_SELL_BID,
                        CMD_SDOT_DIRECT_PLUS_BOX_HALF_BUY_ASK, CMD_SDOT_DIRECT_PLUS_BOX_HALF_SELL_BID})
        || Between(command, CMD_VENUE_BOX_BUY_ASK_CLOSEOUT, CMD_SWEEP_BOX_SELL_BID_CLOSEOUT)
        || Has(keyText, "BUY_ASK") || Has(keyText, "SELL_BID") || Has(keyText, "SHORT_BID");
}

bool IsNowCommand(int command) { return Between(command, CMD_ARCA_NOW_BUY, CMD_SDOT_NOW_SELL); }

bool IsOrderExecutionCommand(int command)
{
    return In(command, {CMD_ORDER_EXECUTION_NO_1, CMD_ORDER_EXECUTION_NO_2, CMD_HIDDEN_ORDER_EXECUTION_NO_1,
                        CMD_HIDDEN_ORDER_EXECUTION_NO_2, CMD_SHAVE_ORDER_EXECUTION_NO_1,
                        CMD_SHAVE_ORDER_EXECUTION_NO_2});
}

// Shave keys count as hidden here, although OrderExecutionKeyText labels them apart.
bool IsHiddenExecutionCommand(int command)
{
    return In(command, {CMD_HIDDEN_ORDER_EXECUTION_NO_1, CMD_HIDDEN_ORDER_EXECUTION_NO_2,
                        CMD_SHAVE_ORDER_EXECUTION_NO_1, CMD_SHAVE_ORDER_EXECUTION_NO_2});
}

// The braces fill buy, closeout and big in the struct's declared order, so swapping fields there
// would silently change the cases here. A command that is no sweep key leaves key as the caller
// passed it.
bool GetSmartSweepKey(int command, SMART_SWEEP_KEY& key)
{
    switch (command) {
    case CMD_SMART_SWEEP_SMALL_BUY: key = {true, false, false}; return true;
    case CMD_SMART_SWEEP_SMALL_SELL: key = {false, false, false}; return true;
    case CMD_SMART_SWEEP_BIG_BUY: key = {true, false, true}; return true;
    case CMD_SMART_SWEEP_BIG_SELL: key = {false, false, true}; return true;
    case CMD_SMART_SWEEP_SMALL_BUY_CLOSEOUT: key = {true, true, false}; return true;
    case CMD_SMART_SWEEP_SMALL_SELL_CLOSEOUT: key = {false, true, false}; return true;
    case CMD_SMART_SWEEP_BIG_BUY_CLOSEOUT: key = {true, true, true}; return true;
    case CMD_SMART_SWEEP_BIG_SELL_CLOSEOUT: key = {false, true, true}; return true;
    default: return false;
    }
}

// Neither output is written when the result is false. By the header's numbers the first code is
// 658, so 664 gives offset 6 % 5 = 1, selector 2 and cover false, while 662 gives offset 4,
// selector 0 and cover true. This holds only while the cover and add blocks keep the same order of
// five.
bool GetPositionKey(int command, int& selector, bool& cover)
{
    if (!Between(command, CMD_COVER_25_PCT, CMD_ADD_CUSTOM))
        return false;
    const int offset = (command - CMD_COVER_25_PCT) % 5;  // 25%, 50%, 75%, 100%, CUSTOM
    selector = offset == 4 ? 0 : offset + 1;
    cover = command <= CMD_COVER_CUSTOM;
    return true;
}

// Returns string literals, never null, so the pointer stays valid. The leading arrow is part of
// the text, and appending the result for another command adds nothing.
const char* OrderExecutionKeyText(int command)
{
    switch (command) {
    case CMD_ORDER_EXECUTION_NO_1: return " -> <Order Execution #1>";
    case CMD_ORDER_EXECUTION_NO_2: return " -> <Order Execution #2>";
    case CMD_HIDDEN_ORDER_EXECUTION_NO_1: return " -> <Hidden Order Execution #1>";
    case CMD_HIDDEN_ORDER_EXECUTION_NO_2: return " -> <Hidden Order Execution #2>";
    case CMD_SHAVE_ORDER_EXECUTION_NO_1: return " -> <Shave Order Execution #1>";
    case CMD_SHAVE_ORDER_EXECUTION_NO_2: return " -> <Shave Order Execution #2>";
    default: return "";
    }
}
