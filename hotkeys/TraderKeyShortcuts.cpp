/*
 * Turns shortcut texts into key codes and flags, and finds the trader key whose stored shortcut
 * equals a key press text. Reading a text back combines its longest modifier prefix with the first
 * key name found in a fixed table. MatchTraderKey hands a map walk to MatchTraderKeyWith, which
 * holds the matching rules and may call the lookup a second time without side letters. A match
 * points into the caller's map, so it holds only while those entries stay unchanged.
 */
#include "hotkeys/TraderKeyShortcuts.h"

#include "foundation/TextHelpers.h"
#include "hotkeys/CKeyMap.h"
#include "hotkeys/KeyText.h"
#include "platform/core/KeyNames.h"

#include <algorithm>
#include <cctype>
#include <strings.h>

namespace {

bool StartsWithUpper(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// In each table row exactly one of the two codes is nonzero; KeyValueFromShortcutText converts a
// virtual key but takes a scan code as it stands.
struct NamedKey {
    std::string_view name;
    int virtualKey;
    int scanCode;
};

// Searched in this order; a name that holds another stands before it.
constexpr NamedKey kNamedKeys[] = {
    {"F10", 121, 0}, {"F11", 122, 0}, {"F12", 123, 0},
    {"F1", 112, 0}, {"F2", 113, 0}, {"F3", 114, 0}, {"F4", 115, 0}, {"F5", 116, 0},
    {"F6", 117, 0}, {"F7", 118, 0}, {"F8", 119, 0}, {"F9", 120, 0},
    {"NUM ENTER", 0, 284}, {"ENTER", 13, 0}, {"LEFT WINDOWS", 0, 347}, {"APPLICATION", 0, 349},
    {"HOME", 0, 327}, {"END", 0, 335}, {"PAGE UP", 0, 329}, {"PAGE DOWN", 0, 337},
    {"LEFT", 0, 331}, {"RIGHT", 0, 333}, {"UP", 0, 328}, {"DOWN", 0, 336},
    {"NUM 0", 96, 0}, {"NUM 1", 97, 0}, {"NUM 2", 98, 0}, {"NUM 3", 99, 0}, {"NUM 4", 100, 0},
    {"NUM 5", 101, 0}, {"NUM 6", 102, 0}, {"NUM 7", 103, 0}, {"NUM 8", 104, 0}, {"NUM 9", 105, 0},
    {"ESC", 27, 0}, {"INSERT", 0, 338}, {"DELETE", 0, 339}, {"NUM DEL", 0, 83},
    {"BACKSPACE", 8, 0}, {"TAB", 9, 0}, {"NUM LOCK", 0, 325},
    {"NUM +", 107, 0}, {"NUM -", 109, 0}, {"NUM *", 106, 0}, {"NUM /", 0, 309},
    {"SPACE", 32, 0}, {"SCROLL LOCK", 145, 0}, {"CAPS LOCK", 0, 58},
};

// Every flags value that has a prefix.
constexpr std::uint16_t kPrefixFlags[] = {1,  2,  3,  4,   5,   6,   8,   16,  24,  32,  40,  48,  64, 72,
                                          80, 96, 128, 136, 144, 160, 192, 256, 264, 272, 288, 320, 384};

// Compares in place, without splitting the record. For "TRADER_KEY_ARCA_BUY,CTRL+F1,x," and
// "CTRL+F1", c1 is 19 and end is 27, where the second comma stands; "CTRL+F" would end on the "1"
// and is passed over. keyCode is set only on a match.
const std::string* FindShortcut(const std::map<std::string, std::string>& traderKeys, std::string_view keyText,
                                std::string_view& keyCode)
{
    // A stored shortcut ends at the record's second comma, so it never holds a comma or is empty.
    if (keyText.empty() || keyText.find(',') != std::string_view::npos)
        return nullptr;
    for (const auto& [name, record] : traderKeys) {
        const std::size_t c1 = record.find(',');
        if (c1 == std::string::npos)
            continue;
        // The shortcut must fill exactly the span up to the next comma.
        const std::size_t end = c1 + 1 + keyText.size();
        if (end >= record.size() || record[end] != ',')
            continue;
        if (strncasecmp(record.data() + c1 + 1, keyText.data(), keyText.size()) == 0) {
            keyCode = std::string_view(record.data(), c1);
            return &name;
        }
    }
    return nullptr;
}

}  // namespace

std::uint16_t ModifierFlagsFromKeyText(std::string_view text)
{
    std::uint16_t best = 0;
    std::size_t bestLength = 0;
    for (std::uint16_t flags : kPrefixFlags) {
        const std::string_view prefix = CKeyMap::GetModifierPrefix(flags);
        // A prefix must be strictly longer to replace the best one, so an empty prefix never
        // counts and the earlier flags win a tie.
        if (prefix.size() > bestLength && StartsWithUpper(text, prefix)) {
            best = flags;
            bestLength = prefix.size();
        }
    }
    return best;
}

KEY_FROM_NAME KeyFromKeyName(std::string_view text)
{
    // The search is case-sensitive, and the table order decides, not the position in the text.
    for (const NamedKey& k : kNamedKeys)
        if (text.find(k.name) != std::string_view::npos)
            return {k.virtualKey, k.scanCode};
    return {};
}

void KeyValueFromShortcutText(std::string_view text, bool keepKeyCode, std::uint16_t& keyCode,
                              std::uint16_t& flags)
{
    flags = ModifierFlagsFromKeyText(text);
    const KEY_FROM_NAME key = KeyFromKeyName(text);
    if (key.virtualKey != 0) {
        keyCode = static_cast<std::uint16_t>(ScanCodeFromVirtualKey(static_cast<unsigned>(key.virtualKey)) & 0xFF);
    } else if (key.scanCode != 0) {
        keyCode = static_cast<std::uint16_t>(key.scanCode);
    } else if (!keepKeyCode) {
        // back() needs a character, so an empty text takes the -1 path and ends with key code 0.
        const int vk = text.empty() ? -1 : VirtualKeyFromChar(text.back());
        keyCode = vk < 0 ? 0 : static_cast<std::uint16_t>(ScanCodeFromVirtualKey(static_cast<unsigned>(vk)) & 0xFF);
    }
    if (text.find("ALT+") != std::string_view::npos)
        keyCode = static_cast<std::uint16_t>(keyCode | KEYCODE_ALT_CONTEXT);
}

bool IsSystemKeyOnly(std::string_view text)
{
    if (text.empty() || text.back() != '+')
        return false;
    // Shorter texts such as "ALT+" cannot end in "NUM +", and size() - 5 would wrap around for
    // them.
    if (text.size() < 5)
        return true;
    // For "SHIFT+NUM +" this is "NUM", so a key is named; for "SHIFT+" it is "HIF", so none is.
    const std::string_view three = text.substr(text.size() - 5, 3);
    return !EqualsNoCase(three, "NUM");
}

std::string KeyPressText(std::uint16_t keyCode, std::uint16_t flags)
{
    // The case-sensitive searches in KeyFromKeyName and FindSideModifierPrefix rely on upper case.
    return UpperCase(CKeyMap::GetKeyText(keyCode, flags));
}

TRADER_KEY_MATCH MatchTraderKey(const std::map<std::string, std::string>& traderKeys, std::string_view keyText)
{
    return MatchTraderKeyWith(keyText, [&traderKeys](std::string_view text, std::string_view& keyCode) {
        return FindShortcut(traderKeys, text, keyCode);
    });
}

TRADER_KEY_MATCH MatchTraderKeyWith(std::string_view keyText, const TraderKeyFinder& find)
{
    TRADER_KEY_MATCH match;
    if (IsModifierOnlyText(keyText))
        return match;
    match.name = find(keyText, match.keyCode);
    if (match.name || !HasSideModifierPrefix(keyText))
        return match;

    // Second walk without the side letters: "L_SHIFT+R_ALT+F1" -> "SHIFT+ALT+F1". The second marker is
    // taken out only where it begins a modifier (after a "+"), never from inside a key name such as
    // "SCROLL LOCK".
    char buffer[64];
    std::string_view rest = keyText.substr(2);
    if (rest.size() >= sizeof buffer)
        return match;
    std::size_t n = rest.size();
    std::copy(rest.begin(), rest.end(), buffer);
    const int pos = FindSideModifierPrefix(rest);
    if (pos > 0 && rest[static_cast<std::size_t>(pos) - 1] == '+') {
        // Closes the two-character gap: in "SHIFT+R_ALT+F1" pos is 6, characters 8 to 13 move to
        // 6, and n falls from 14 to 12. std::copy allows this overlap because the target starts
        // before the source.
        std::copy(buffer + pos + 2, buffer + n, buffer + pos);
        n -= 2;
    }
    // This text lies in the local buffer, so the finder must not keep a view of it or point
    // keyCode into it.
    match.name = find(std::string_view(buffer, n), match.keyCode);
    match.sideMarkersRemoved = match.name != nullptr;
    return match;
}
