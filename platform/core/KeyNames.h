#pragma once
// Key names and key-number mappings of the US English keyboard layout, as the Windows key-name and
// key-mapping calls report them. Profiles store these names (trader-key shortcuts such as "L CTRL+F1",
// "SHIFT+NUM +") and these numbers (scan codes in key-map values), so the texts must match exactly.
// Scan codes are set-1 make codes; "extended" is the E0-prefix bit (bit 24 of a key message's lParam,
// bit 8 of a key-map key code).

#include <string>
#include <string_view>

// The layout's name of a key: "ESC", "NUM +", "PAGE UP", "NUM ENTER", "LEFT WINDOWS", "F1", "A", ";".
// Empty when the layout has no name for the key.
std::string_view KeyNameFromScanCode(unsigned scanCode, bool extended);

// The platform call's form: lParam bits 16-23 scan code, bit 24 extended, bit 25 "do not care" (left
// and right keys share one name). Writes at most size - 1 characters and a terminator; returns the
// number of characters written (0 for an unnamed key or no room).
int GetKeyNameTextA(long lParam, char* buffer, int size);

// Same, into a string; 'limit' is the buffer size the caller would pass (the text keeps limit - 1).
std::string GetKeyNameText(long lParam, int limit = 16);

// Scan code (low 8 bits, no extended bit) of a virtual key; 0 when the layout has none.
unsigned ScanCodeFromVirtualKey(unsigned virtualKey);

// Virtual key of a scan code; left and right modifiers give the generic key (VK_SHIFT, VK_CONTROL,
// VK_MENU). The numeric keypad's keys give their navigation keys, as with Num Lock off. 0 when none.
unsigned VirtualKeyFromScanCode(unsigned scanCode, bool extended);

// Virtual key that types the character on this layout (shifted characters give their key: '!' gives
// '1'); -1 when no key types it.
int VirtualKeyFromChar(char ch);
