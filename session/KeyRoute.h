#pragma once
// Where a key pressed in a window that does not trade by key goes. Hotkeys trade; a trader filling a
// ticket, a settings page or a dialog must never send an order, hop to a Level 2 window or cancel by a
// key that the focused control uses or that moves between the window's fields. Pure function of the
// focused control's kind, the key and its modifier flags.

#include "platform/ui/CWnd.h"

#include <cstdint>

enum class KeyRoute {
    Control,    // the focused control and the window's own dialog handling; never the key map
    NextField,  // Tab and Shift+Tab: the window's next or previous field
    KeyMap,     // the session's key map and the window's key operation first, as every hotkey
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
