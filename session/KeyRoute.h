#pragma once
// Where a key pressed in a window that does not trade by key goes. Hotkeys trade; a trader filling a
// ticket, a settings page or a dialog must never send an order, hop to a Level 2 window or cancel by a
// key that the focused control uses or that moves between the window's fields. Yet a key the window
// binds to a command on its own fields or selected row (a quick lot into Size, a price step, cancel
// the selected order) works wherever the focus is in that window. Pure functions of the focused
// control's kind, the key, its modifier flags and the command the key map finds for the window.

#include "hotkeys/CommandType.h"
#include "platform/core/KeyTable.h"
#include "platform/ui/CWnd.h"

#include <cstdint>
#include <optional>

enum class KeyRoute {
    Control,    // the focused control and the window's own dialog handling; never the key map
    NextField,  // Tab and Shift+Tab: the window's next or previous field
    KeyMap,     // the session's key map and the window's key operation first, as every hotkey
    Window,     // the window's own key operation first (never the session's), then the control
};

// virtualKey: a Windows virtual-key code; modifiers: the KEYFLAG_* bits of the key map. The key table
// (platform/core/KeyTable.h) for the kind of control the key meets: a key the control has first
// (KeyOwner::Field, FieldUnlessBound) is the Control's, Tab the NextField's, every other key goes to the
// KeyMap (then to the control when nothing takes it).
KeyRoute RouteOfKey(CWnd::FocusKind focus, unsigned virtualKey, std::uint16_t modifiers);

// True for a command that sends an order, cancels more than a window's selected row, or moves the
// keyboard to another window: the order keys, the cancels of a symbol or of all orders, cover and add,
// the Level 2 hops, the focus keys of the main window, the sorter and the trader view, news.
bool LeavesTheWindow(COMMAND_TYPE command);

// A key pressed in a window, with what the window's key context makes of it.
struct WINDOW_KEY {
    CWnd::FocusKind focus = CWnd::FocusKind::Window;
    unsigned virtualKey = 0;
    std::uint16_t modifiers = 0;
    COMMAND_TYPE command = CMD_UNASSIGNED;  // what the key map finds in the window's key context
    bool windowsOwn = false;                // the command is bound in that context, not the session's
    std::optional<KeyOwner> declared;       // where the window's exception row on the focused control sends it
};

// The rule of every window but the Level 2 montage: the key table's owner of the key for the focused
// control, or the owner the window's exception row declares there (`declared`):
// - Everywhere (Ctrl, Alt, the function keys): the KeyMap. NextField (Tab): NextField.
// - A command that leaves the window (LeavesTheWindow) never acts from a text field, a greyed field (a click
//   on it gives the keyboard to a text field), a button, a check box, a radio button or a combo box: the
//   control keeps the key.
// - Field: the Control, whatever the key is bound to (a character typed into a text field).
// - FieldUnlessBound: a command of the window's own on the key reaches the window's key operation first
//   (Window: the field it works on included), what it declines goes on to the control; otherwise Control.
// - Window: the KeyMap.
KeyRoute RouteOfWindowKey(const WINDOW_KEY& key);

// True when the key is one the window takes as no command: the key map finds none in the window's key
// context, or the rule above keeps the command from acting (the focused control keeps the key, or Tab
// walks the fields). A Shift, Ctrl, Alt or Windows key pressed alone is half of a key still to come, and
// no key of its own.
bool YieldsNoCommand(const WINDOW_KEY& key);
