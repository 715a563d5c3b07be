#pragma once
// Which key presses belong to a text field rather than to the key map. Hotkeys trade; a trader typing
// a comment, a message or a ticket's fields must never send an order by a letter, a digit, a Space or
// a Tab. Pure function of the key and its modifier flags; any thread.

#include <cstdint>

// TRUE for a key that types or edits text, or moves between a window's fields, when it is pressed with
// no modifier or with Shift only: letters, digits, punctuation, the numeric pad's characters, Space,
// Backspace, Delete, Home, End, the four arrows and Tab. FALSE for any key pressed with Ctrl or Alt,
// the function keys, Enter and Escape (they keep their dialog meanings) and every other key.
// virtualKey: a Windows virtual-key code; modifiers: KEYFLAG_* bits of the key map.
bool IsTextFieldKey(unsigned virtualKey, std::uint16_t modifiers);
