#pragma once
// The Level 2 window's key vocabulary: which handler a command reaches, in the order the key handler
// tests them, and the command sets the order path and the send path consult. Pure and Qt-free so the
// window and its tests share one table.

#include <string>

// True when `word` occurs in `text` (a trader key's text, a symbol).
inline bool TextHas(const std::string& text, const char* word)
{
    return text.find(word) != std::string::npos;
}

// The handler steps of the key handler, in test order. The first step that returns ends the key.
enum LEVEL2_KEY_STEP : int {
    L2STEP_ARROW_UP = 1,
    L2STEP_ARROW_DOWN = 2,
    L2STEP_FOCUS_ORDER_ENTRY = 3,
    L2STEP_TWO_SIDED_UP = 4,
    L2STEP_TWO_SIDED_DOWN = 5,
    L2STEP_MM_DIALOG = 6,
    L2STEP_NEWS = 7,
    L2STEP_EXECUTE_BOX = 8,
    L2STEP_POSITION_SIZE = 9,
    L2STEP_MODE_TOGGLE = 10,
    L2STEP_NOW_MARK = 11,
    L2STEP_TIER_TOGGLE = 12,
    L2STEP_LOCATE = 13,
    L2STEP_SMART_SWEEP = 14,
    L2STEP_ORDER = 15,
    L2STEP_QUICK_LOT = 16,
    L2STEP_VENUE = 17,
    L2STEP_SYMBOL_TYPING = 18,
    L2STEP_ORDER_MODE = 19,
    L2STEP_PREFERENCE = 20,
    L2STEP_RESIDUAL = 21,
};

constexpr int kVkUp = 0x26;
constexpr int kVkDown = 0x28;

// The first step whose test the key passes. symbolStartKey: the key would start typing a symbol.
// Steps that only "go on" (5, 6, 8, 11) are reported as found; the caller continues after them with
// Level2NextStep.
int Level2KeyStep(int virtualKey, int command, bool traderKey, bool hasOrderBox, bool symbolStartKey);
// The first step after `after` whose test the key passes (0 when none but the residual step).
int Level2NextStep(int after, int virtualKey, int command, bool traderKey, bool hasOrderBox, bool symbolStartKey);
// Steps 19, 20 and the steps that go on end with a title refresh; step 21 returns without one.
bool Level2StepRefreshesTitle(int step);

// Hotkey orders: 101..293 and 801..838.
bool IsLevel2OrderCommand(int command);
bool IsFixed100Command(int command);
bool IsPreferenceBoxCommand(int command);
bool IsSmartOrderCommand(int command);
bool IsSweepBoxCommand(int command);
bool IsHalfCloseoutCommand(int command);
// The "- Closeout" order commands other than the smart sweep ones (74 codes).
bool IsCloseoutOrderCommand(int command);
// Venue orders: 165..182, 246, 247, 270, 271, 817, 818.
bool IsVenueCommand(int command);
// Venue orders and the sweep box commands 196, 198, 282, 283, 825, 826.
bool IsVenueOrSweepCommand(int command);
bool IsBuyingVenueCommand(int command);
// The new order box lies over the ask list instead of the side's own list.
bool InvertsBoxSide(int command, bool hidden, const std::string& keyText);
// 829..832: the NOW keys; 649/651/669/670/674/675: the order execution keys.
bool IsNowCommand(int command);
bool IsOrderExecutionCommand(int command);
bool IsHiddenExecutionCommand(int command);

struct SMART_SWEEP_KEY {
    bool buy = false;
    bool closeout = false;
    bool big = false;  // "Smart Sweep Pay Thru Amount Big" instead of "Small"
};
// False for a command that is no smart sweep key.
bool GetSmartSweepKey(int command, SMART_SWEEP_KEY& key);

// Cover/Add keys 658..667: selector 0 CUSTOM, 1..4 for 25%..100%; false for other commands.
bool GetPositionKey(int command, int& selector, bool& cover);

// The text of the log line's key part for the order execution keys ("" for other commands).
const char* OrderExecutionKeyText(int command);
