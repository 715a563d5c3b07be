#include "session/KeyRoute.h"

#include "hotkeys/CKeyMap.h"
#include "hotkeys/TextFieldKeys.h"
#include "platform/core/VirtualKeys.h"

namespace {

constexpr unsigned U(int vk) { return static_cast<unsigned>(vk); }
constexpr std::uint16_t kShiftOnly = KEYFLAG_SHIFT | KEYFLAG_LSHIFT | KEYFLAG_RSHIFT;

bool IsMainBlockCharacter(unsigned vk)
{
    constexpr unsigned kOem8 = 0xDF;
    return vk == U(VK_SPACE) || (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z') ||
           (vk >= U(VK_OEM_1) && vk <= U(VK_OEM_3)) || (vk >= U(VK_OEM_4) && vk <= kOem8) || vk == U(VK_OEM_102);
}

bool IsModifierKey(unsigned vk)
{
    return vk == U(VK_SHIFT) || vk == U(VK_CONTROL) || vk == U(VK_MENU) || vk == U(VK_LWIN) || vk == U(VK_RWIN) ||
           (vk >= U(VK_LSHIFT) && vk <= U(VK_RMENU));
}

bool IsMapEverywhereKey(unsigned vk, std::uint16_t modifiers)
{
    return (modifiers & ~kShiftOnly) != 0 || (vk >= U(VK_F1) && vk <= U(VK_F24));
}

}  // namespace

KeyRoute RouteOfKey(CWnd::FocusKind focus, unsigned virtualKey, std::uint16_t modifiers)
{
    const unsigned vk = virtualKey;
    if (IsMapEverywhereKey(vk, modifiers))
        return KeyRoute::KeyMap;
    if (vk == U(VK_TAB))
        return KeyRoute::NextField;
    if (focus == CWnd::FocusKind::Edit && IsTextFieldKey(vk, modifiers))
        return KeyRoute::Control;
    if (IsMainBlockCharacter(vk))
        return KeyRoute::Control;
    const bool pressable = focus == CWnd::FocusKind::Button || focus == CWnd::FocusKind::CheckBox ||
                           focus == CWnd::FocusKind::Radio;
    if (vk == U(VK_RETURN) && pressable)
        return KeyRoute::Control;
    return KeyRoute::KeyMap;
}

bool LeavesTheWindow(COMMAND_TYPE command)
{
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

char MainBlockCharacter(unsigned vk, bool shift)
{
    if (vk >= 'A' && vk <= 'Z')
        return static_cast<char>(shift ? vk : vk - 'A' + 'a');
    if (vk >= '0' && vk <= '9')
        return shift ? ")!@#$%^&*("[vk - '0'] : static_cast<char>(vk);
    struct OEM {
        unsigned vk;
        char plain, shifted;
    };
    static constexpr OEM kOem[] = {{U(VK_SPACE), ' ', ' '},      {U(VK_OEM_1), ';', ':'},      {U(VK_OEM_PLUS), '=', '+'},
                                   {U(VK_OEM_COMMA), ',', '<'},  {U(VK_OEM_MINUS), '-', '_'},  {U(VK_OEM_PERIOD), '.', '>'},
                                   {U(VK_OEM_2), '/', '?'},      {U(VK_OEM_3), '`', '~'},      {U(VK_OEM_4), '[', '{'},
                                   {U(VK_OEM_5), '\\', '|'},     {U(VK_OEM_6), ']', '}'},      {U(VK_OEM_7), '\'', '"'}};
    for (const OEM& o : kOem)
        if (o.vk == vk)
            return shift ? o.shifted : o.plain;
    return 0;
}

KeyRoute RouteOfWindowKey(const WINDOW_KEY& key)
{
    const KeyRoute route = RouteOfKey(key.focus, key.virtualKey, key.modifiers);
    if (IsMapEverywhereKey(key.virtualKey, key.modifiers) || route == KeyRoute::NextField)
        return route;
    using F = CWnd::FocusKind;
    const bool typingOrPressing = key.focus == F::Edit || key.focus == F::Button || key.focus == F::CheckBox ||
                                  key.focus == F::Radio || key.focus == F::Combo;
    if (typingOrPressing && LeavesTheWindow(key.command))
        return KeyRoute::Control;
    // A character typed into a text field is the field's, taken or refused there with its mark, even
    // where the window binds the key to a command of its own ("," a size step over the size being typed).
    const bool ownCommand = key.command != CMD_UNASSIGNED && key.windowsOwn;
    if (key.focus == F::Edit && IsMainBlockCharacter(key.virtualKey) && !(ownCommand && key.sharesFieldRefuses))
        return KeyRoute::Control;
    if (key.command != CMD_UNASSIGNED && key.windowsOwn)
        return route == KeyRoute::KeyMap ? KeyRoute::KeyMap : KeyRoute::Window;
    return route;
}

bool YieldsNoCommand(const WINDOW_KEY& key)
{
    if (IsModifierKey(key.virtualKey))
        return false;
    if (key.command == CMD_UNASSIGNED)
        return true;
    const KeyRoute route = RouteOfWindowKey(key);
    return route == KeyRoute::Control || route == KeyRoute::NextField;
}
