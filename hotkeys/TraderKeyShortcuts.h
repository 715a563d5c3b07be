#pragma once
// The keystroke side of trader keys: the shortcut text of a key press ("L CTRL+F1", "SHIFT+NUM +"),
// reading a shortcut text back into the key map's key value (for clash checks against hotkey commands),
// and finding the trader key a key press fires.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

// The flags of the longest modifier prefix the text begins with (prefixes compared upper-cased, so
// "SHIFT+ALT+F5" gives 3, not 1); 0 when it begins with none.
std::uint16_t ModifierFlagsFromKeyText(std::string_view text);

// The key a shortcut names, by the first key name that occurs in the text ("F10" before "F1",
// "NUM ENTER" before "ENTER"): a virtual key, or a scan code given directly (256 added for extended
// keys), or neither (both 0).
struct KEY_FROM_NAME {
    int virtualKey = 0;
    int scanCode = 0;
};
KEY_FROM_NAME KeyFromKeyName(std::string_view text);

// The key map's key code and flags of a shortcut text. The key code is the scan code of the named key;
// when the text names none, the scan code of the key that types its last character, unless
// 'keepKeyCode' is set (the caller already holds the scan code of the key it captured), in which case
// keyCode keeps its value. 0x2000 is added when the text contains "ALT+".
void KeyValueFromShortcutText(std::string_view text, bool keepKeyCode, std::uint16_t& keyCode,
                              std::uint16_t& flags);

// True when the text names modifiers but no key: it ends with "+" that is not the key of "NUM +".
bool IsSystemKeyOnly(std::string_view text);

// The shortcut text of a key press: the modifier prefix of the flags and the layout's key name, upper
// case; exactly what the trader keys page stores for the same keystroke.
std::string KeyPressText(std::uint16_t keyCode, std::uint16_t flags);

// The trader key a key press text fires: the first record (in map order) whose shortcut is not empty
// and equals the text, case ignored; when none does and the text begins with a side marker, the walk is
// repeated once with the side letters removed ("L CTRL+F1" finds "CTRL+F1", "L_SHIFT+R_ALT+F1" finds
// "SHIFT+ALT+F1"). A modifier-only text, and a record without two commas, never match.
struct TRADER_KEY_MATCH {
    const std::string* name = nullptr;  // nullptr: no match
    std::string_view keyCode;           // into the map's record text
    bool sideMarkersRemoved = false;
    explicit operator bool() const { return name != nullptr; }
};
TRADER_KEY_MATCH MatchTraderKey(const std::map<std::string, std::string>& traderKeys, std::string_view keyText);

// The same rules over any lookup: find(text, keyCode) gives the name of the first record whose shortcut
// is the text (case ignored) and sets keyCode, or nullptr. MatchTraderKey walks the map with it; the
// trader key index looks the text up.
using TraderKeyFinder = std::function<const std::string*(std::string_view text, std::string_view& keyCode)>;
TRADER_KEY_MATCH MatchTraderKeyWith(std::string_view keyText, const TraderKeyFinder& find);
