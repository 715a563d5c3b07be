/*
 * Decides, without keeping state, who gets a key press: the focused control, field navigation, the
 * key map or the window's own key operation. Both routing functions reduce the key and its
 * modifier flags to a class and ask the key table for the owner, unless the window declared one.
 * RouteOfWindowKey then lets the bound command change the outcome, and YieldsNoCommand turns that
 * route into a yes or no.
 */
#include "session/KeyRoute.h"

#include "hotkeys/CKeyMap.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/CKeyboard.h"

namespace {

constexpr unsigned U(int vk) { return static_cast<unsigned>(vk); }
constexpr std::uint16_t kShiftOnly = KEYFLAG_SHIFT | KEYFLAG_LSHIFT | KEYFLAG_RSHIFT;

bool IsModifierKey(unsigned vk)
{
    // The range takes in the six sided codes, left and right Shift, Ctrl and Alt.
    return vk == U(VK_SHIFT) || vk == U(VK_CONTROL) || vk == U(VK_MENU) || vk == U(VK_LWIN) || vk == U(VK_RWIN) ||
           (vk >= U(VK_LSHIFT) && vk <= U(VK_RMENU));
}

KeyClass ClassOf(unsigned vk, std::uint16_t modifiers)
{
    return KeyClassOf(vk, (modifiers & kShiftOnly) != 0, (modifiers & (KEYFLAG_CTRL | KEYFLAG_LCTRL | KEYFLAG_RCTRL)) != 0,
                      (modifiers & (KEYFLAG_ALT | KEYFLAG_LALT | KEYFLAG_RALT)) != 0);
}

KeyRoute RouteOfOwner(KeyOwner owner)
{
    switch (owner) {
    case KeyOwner::Field:
    case KeyOwner::FieldUnlessBound: return KeyRoute::Control;
    case KeyOwner::NextField: return KeyRoute::NextField;
    case KeyOwner::Window:
    case KeyOwner::Everywhere: break;
    }
    return KeyRoute::KeyMap;
}

}  // namespace

KeyRoute RouteOfKey(CWnd::FocusKind focus, unsigned virtualKey, std::uint16_t modifiers)
{
    return RouteOfOwner(KeyOwnerOf(CKeyboard::ControlOf(focus), ClassOf(virtualKey, modifiers)));
}

bool LeavesTheWindow(COMMAND_TYPE command)
{
    // A number inside the ranges that is no defined command gives false at once, without reaching
    // the switch.
    const int c = static_cast<int>(command);
    // The order keys of the Order Execution section (its markers are 100 and 839), locates and alerts
    // among them.
    if ((c > CMD_SECTION_START_ORDER_EXECUTION && c < CMD_SECTION_START_QUICK_LOT) || (c >= 801 && c <= 838))
        return IsDefinedCommand(c);
    switch (command) {
    case CMD_CANCEL_OLDEST_ORDER:
    case CMD_CANCEL_LAST_ORDER:
    case CMD_CANCEL_SYMBOL_ORDERS:
    case CMD_CANCEL_ALL_ORDERS:
    case CMD_CANCEL_ALL_BUY_ORDERS:
    case CMD_CANCEL_ALL_SELL_ORDERS:
    case CMD_CANCEL_SYMBOL_BUY_ORDERS:
    case CMD_CANCEL_SYMBOL_SELL_ORDERS:
    case CMD_COVER_25_PCT: case CMD_COVER_50_PCT: case CMD_COVER_75_PCT: case CMD_COVER_100_PCT:
    case CMD_COVER_CUSTOM:
    case CMD_ADD_25_PCT: case CMD_ADD_50_PCT: case CMD_ADD_75_PCT: case CMD_ADD_100_PCT:
    case CMD_ADD_CUSTOM:
    case CMD_ORDER_EXECUTION_NO_1:
    case CMD_ORDER_EXECUTION_NO_2:
    case CMD_HIDDEN_ORDER_EXECUTION_NO_1:
    case CMD_HIDDEN_ORDER_EXECUTION_NO_2:
    case CMD_SHAVE_ORDER_EXECUTION_NO_1:
    case CMD_SHAVE_ORDER_EXECUTION_NO_2:
    case CMD_TWO_SIDED_ORDER_UP:
    case CMD_TWO_SIDED_ORDER_DOWN:
    case CMD_STOP_ORDER_FROM_POSITIONS:
    case CMD_NEXT_MM_DIALOG:
    case CMD_PREVIOUS_MM_DIALOG:
    case CMD_SWITCH_FOCUS_BETWEEN_MM_AND_OE:
    case CMD_MAIN_DIALOG:
    case CMD_SET_PERSONAL_STOCK_SORTER_FOCUS:
    case CMD_RESET_PERSONAL_STOCK_SORTER_FOCUS:
    case CMD_SET_TRADER_VIEW_FOCUS:
    case CMD_NEWS_1:
    case CMD_NEWS_2:
    case CMD_NEWS_3:
        return true;
    default:
        return false;
    }
}

KeyRoute RouteOfWindowKey(const WINDOW_KEY& key)
{
    const KeyOwner owner = key.declared.value_or(
        KeyOwnerOf(CKeyboard::ControlOf(key.focus), ClassOf(key.virtualKey, key.modifiers)));
    // These owners return before the command is looked at: with Everywhere, a key bound to an
    // order reaches the KeyMap even from an Edit.
    if (owner == KeyOwner::Everywhere || owner == KeyOwner::NextField)
        return RouteOfOwner(owner);
    using F = CWnd::FocusKind;
    const bool typingOrPressing = key.focus == F::Edit || key.focus == F::Button || key.focus == F::CheckBox ||
                                  key.focus == F::Radio || key.focus == F::Combo;
    // Has to precede the windowsOwn test: CMD_CANCEL_ALL_ORDERS bound in the window's own context
    // on a FieldUnlessBound key would otherwise give Window and act from a focused button.
    if (typingOrPressing && LeavesTheWindow(key.command))
        return KeyRoute::Control;
    const bool ownCommand = key.command != CMD_UNASSIGNED && key.windowsOwn;
    if (owner == KeyOwner::FieldUnlessBound && ownCommand)
        return KeyRoute::Window;
    // Field ends as Control here even when windowsOwn is set; Window ends as KeyMap.
    return RouteOfOwner(owner);
}

bool YieldsNoCommand(const WINDOW_KEY& key)
{
    // Tested first because a modifier pressed alone normally has no command and would otherwise
    // count as a finished key that yields none.
    if (IsModifierKey(key.virtualKey))
        return false;
    if (key.command == CMD_UNASSIGNED)
        return true;
    const KeyRoute route = RouteOfWindowKey(key);
    return route == KeyRoute::Control || route == KeyRoute::NextField;
}
