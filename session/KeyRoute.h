#pragma once
// Where a key pressed in a window that does not trade by key goes. Hotkeys trade; a trader filling a
// ticket, a settings page or a dialog must never send an order, hop to a Level 2 window or cancel by a
// key that the focused control uses or that moves between the window's fields. Yet a key the window
// binds to a command on its own fields or selected row (a quick lot into Size, a price step, cancel
// the selected order) works wherever the focus is in that window. Pure functions of the focused
// control's kind, the key, its modifier flags and the command the key map finds for the window.

#include "hotkeys/CommandType.h"
#include "platform/ui/CWnd.h"

#include <cstdint>

enum class KeyRoute {
    Control,    // the focused control and the window's own dialog handling; never the key map
    NextField,  // Tab and Shift+Tab: the window's next or previous field
    KeyMap,     // the session's key map and the window's key operation first, as every hotkey
    Window,     // the window's own key operation first (never the session's), then the control
};

// virtualKey: a Windows virtual-key code; modifiers: the KEYFLAG_* bits of the key map.
// - With Ctrl or Alt, and the function keys: KeyMap, wherever the focus is.
// - Tab, Shift+Tab: NextField.
// - A text field keeps the keys that type or edit text (IsTextFieldKey).
// - Characters of the main block (letters, the digit row, punctuation, Space) with or without Shift
//   stay with any control: a button or check box takes Space, a combo box or list selects by letter.
// - Enter on a button, check box or radio button operates it or keeps its dialog meaning.
// - Every other key (Enter and Escape elsewhere, arrows and paging keys outside a text field, the
//   numeric pad outside a text field, Insert, Delete) goes to the key map as before: windows move and
//   link rows by arrow, and the ticket sizes by the numeric pad.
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
    bool sharesFieldRefuses = false;        // the focused edit is the window's Size and never holds the character
};

// The rule of every window but the Level 2 montage, on top of RouteOfKey:
// - Ctrl, Alt, the function keys and Tab go as RouteOfKey says.
// - A command that leaves the window (LeavesTheWindow) never acts from a text field, a greyed field
//   (a click on it gives the keyboard to a text field), a button, a check box, a radio button or a
//   combo box: the control keeps the key.
// - A character of the main block typed into a text field is the field's (Control), whatever it is bound
//   to, except in the window's Size field (an order's shares), which never holds it, where a command of the window's own
//   on that key acts (the size step "," typed into the size the window steps).
// Returns the US layout's character of a main-block key (0 for another key), for the number-field rule.
char MainBlockCharacter(unsigned virtualKey, bool shift);
// - A command of the window's own reaches the window's key operation from every control, the field it
//   works on included (Window); what the operation declines goes on to the control. A key RouteOfKey
//   already gives the key map keeps going there.
// - Everything else goes as RouteOfKey says.
KeyRoute RouteOfWindowKey(const WINDOW_KEY& key);

// True when the key is one the window takes as no command: the key map finds none in the window's key
// context, or the rule above keeps the command from acting (the focused control keeps the key, or Tab
// walks the fields). A Shift, Ctrl, Alt or Windows key pressed alone is half of a key still to come, and
// no key of its own.
bool YieldsNoCommand(const WINDOW_KEY& key);
