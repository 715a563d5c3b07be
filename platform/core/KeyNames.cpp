/*
 * Translates between scan codes, virtual keys, key names and characters. Two hand-written lists,
 * one for plain and one for E0-prefixed keys, are the source for names and virtual keys.
 * BuildTables turns them at compile time into arrays indexed by scan code and by virtual key, so
 * these lookups are a range check and one array read. Characters take a separate route through a
 * switch. Nothing here changes at run time, so calls need no order or lock.
 */
#include "platform/core/KeyNames.h"

#include "platform/core/VirtualKeys.h"

#include <array>
#include <cstring>

namespace {

// One physical key. The scan code indexes 256-entry arrays, so it must stay below 0x100; a larger
// one stops the build, because the tables are computed at compile time.
struct KeyEntry {
    unsigned scan;
    const char* name;
    unsigned vk;
};

// Keys without the E0 prefix.
constexpr KeyEntry kPlainKeys[] = {
    {0x01, "ESC", VK_ESCAPE},
    {0x02, "1", '1'}, {0x03, "2", '2'}, {0x04, "3", '3'}, {0x05, "4", '4'}, {0x06, "5", '5'},
    {0x07, "6", '6'}, {0x08, "7", '7'}, {0x09, "8", '8'}, {0x0A, "9", '9'}, {0x0B, "0", '0'},
    {0x0C, "-", VK_OEM_MINUS}, {0x0D, "=", VK_OEM_PLUS},
    {0x0E, "BACKSPACE", VK_BACK},
    {0x0F, "TAB", VK_TAB},
    {0x10, "Q", 'Q'}, {0x11, "W", 'W'}, {0x12, "E", 'E'}, {0x13, "R", 'R'}, {0x14, "T", 'T'},
    {0x15, "Y", 'Y'}, {0x16, "U", 'U'}, {0x17, "I", 'I'}, {0x18, "O", 'O'}, {0x19, "P", 'P'},
    {0x1A, "[", VK_OEM_4}, {0x1B, "]", VK_OEM_6},
    {0x1C, "ENTER", VK_RETURN},
    {0x1D, "CTRL", VK_CONTROL},
    {0x1E, "A", 'A'}, {0x1F, "S", 'S'}, {0x20, "D", 'D'}, {0x21, "F", 'F'}, {0x22, "G", 'G'},
    {0x23, "H", 'H'}, {0x24, "J", 'J'}, {0x25, "K", 'K'}, {0x26, "L", 'L'},
    {0x27, ";", VK_OEM_1}, {0x28, "'", VK_OEM_7}, {0x29, "`", VK_OEM_3},
    {0x2A, "SHIFT", VK_SHIFT},
    {0x2B, "\\", VK_OEM_5},
    {0x2C, "Z", 'Z'}, {0x2D, "X", 'X'}, {0x2E, "C", 'C'}, {0x2F, "V", 'V'}, {0x30, "B", 'B'},
    {0x31, "N", 'N'}, {0x32, "M", 'M'},
    {0x33, ",", VK_OEM_COMMA}, {0x34, ".", VK_OEM_PERIOD}, {0x35, "/", VK_OEM_2},
    {0x36, "RIGHT SHIFT", VK_SHIFT},
    {0x37, "NUM *", VK_MULTIPLY},
    {0x38, "ALT", VK_MENU},
    {0x39, "SPACE", VK_SPACE},
    {0x3A, "CAPS LOCK", VK_CAPITAL},
    {0x3B, "F1", VK_F1}, {0x3C, "F2", VK_F2}, {0x3D, "F3", VK_F3}, {0x3E, "F4", VK_F4},
    {0x3F, "F5", VK_F5}, {0x40, "F6", VK_F6}, {0x41, "F7", VK_F7}, {0x42, "F8", VK_F8},
    {0x43, "F9", VK_F9}, {0x44, "F10", VK_F10},
    {0x45, "PAUSE", VK_PAUSE},
    {0x46, "SCROLL LOCK", VK_SCROLL},
    {0x47, "NUM 7", VK_HOME}, {0x48, "NUM 8", VK_UP}, {0x49, "NUM 9", VK_PRIOR},
    {0x4A, "NUM -", VK_SUBTRACT},
    {0x4B, "NUM 4", VK_LEFT}, {0x4C, "NUM 5", VK_CLEAR}, {0x4D, "NUM 6", VK_RIGHT},
    {0x4E, "NUM +", VK_ADD},
    {0x4F, "NUM 1", VK_END}, {0x50, "NUM 2", VK_DOWN}, {0x51, "NUM 3", VK_NEXT},
    {0x52, "NUM 0", VK_INSERT}, {0x53, "NUM DEL", VK_DELETE},
    {0x54, "SYS REQ", VK_SNAPSHOT},
    {0x56, "\\", VK_OEM_102},
    {0x57, "F11", VK_F11}, {0x58, "F12", VK_F12},
    {0x64, "F13", VK_F13}, {0x65, "F14", VK_F14}, {0x66, "F15", VK_F15}, {0x67, "F16", VK_F16},
    {0x68, "F17", VK_F17}, {0x69, "F18", VK_F18}, {0x6A, "F19", VK_F19}, {0x6B, "F20", VK_F20},
    {0x6C, "F21", VK_F21}, {0x6D, "F22", VK_F22}, {0x6E, "F23", VK_F23}, {0x76, "F24", VK_F24},
};

// Keys with the E0 prefix.
constexpr KeyEntry kExtendedKeys[] = {
    {0x1C, "NUM ENTER", VK_RETURN},
    {0x1D, "RIGHT CTRL", VK_CONTROL},
    {0x35, "NUM /", VK_DIVIDE},
    {0x37, "PRNT SCRN", VK_SNAPSHOT},
    {0x38, "RIGHT ALT", VK_MENU},
    {0x45, "NUM LOCK", VK_NUMLOCK},
    {0x46, "BREAK", VK_CANCEL},
    {0x47, "HOME", VK_HOME},
    {0x48, "UP", VK_UP},
    {0x49, "PAGE UP", VK_PRIOR},
    {0x4B, "LEFT", VK_LEFT},
    {0x4D, "RIGHT", VK_RIGHT},
    {0x4F, "END", VK_END},
    {0x50, "DOWN", VK_DOWN},
    {0x51, "PAGE DOWN", VK_NEXT},
    {0x52, "INSERT", VK_INSERT},
    {0x53, "DELETE", VK_DELETE},
    {0x54, "<00>", 0},
    {0x56, "HELP", VK_HELP},
    {0x5B, "LEFT WINDOWS", VK_LWIN},
    {0x5C, "RIGHT WINDOWS", VK_RWIN},
    {0x5D, "APPLICATION", VK_APPS},
};

// The first two arrays point into the key lists, with null for a code that has no key. In
// scanOfVk, 0 means both "no key" and, while building, "not filled yet", which works because no
// entry uses scan code 0.
struct Tables {
    std::array<const KeyEntry*, 256> plain{};
    std::array<const KeyEntry*, 256> extended{};
    std::array<unsigned char, 256> scanOfVk{};
};

constexpr Tables BuildTables()
{
    Tables t;
    // Within one list a repeated scan code would silently replace the earlier entry.
    for (const KeyEntry& e : kPlainKeys)
        t.plain[e.scan] = &e;
    for (const KeyEntry& e : kExtendedKeys)
        t.extended[e.scan] = &e;
    // Plain keys first, then extended ones only where a plain key does not already give the number.
    for (const KeyEntry& e : kPlainKeys)
        if (e.vk != 0 && t.scanOfVk[e.vk] == 0)
            t.scanOfVk[e.vk] = static_cast<unsigned char>(e.scan);
    // The first entry to claim a virtual key keeps it. VK_SHIFT stays at 0x2A although 0x36 gives
    // it too, and VK_SNAPSHOT stays at the plain 0x54, not the extended 0x37. VK_DIVIDE is only in
    // the extended list and so gets 0x35.
    for (const KeyEntry& e : kExtendedKeys)
        if (e.vk != 0 && t.scanOfVk[e.vk] == 0)
            t.scanOfVk[e.vk] = static_cast<unsigned char>(e.scan);
    // Keys that share a scan code with a navigation key or have side variants.
    for (unsigned d = 0; d < 10; ++d) {
        // Indexed by digit: pad[7] is 0x47, the key named "NUM 7". The way back differs, since
        // plain 0x47 gives VK_HOME, so a pad digit does not survive a round trip.
        constexpr unsigned char pad[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
        t.scanOfVk[VK_NUMPAD0 + d] = pad[d];
    }
    t.scanOfVk[VK_DECIMAL] = 0x53;
    t.scanOfVk[VK_LSHIFT] = 0x2A;
    t.scanOfVk[VK_RSHIFT] = 0x36;
    t.scanOfVk[VK_LCONTROL] = 0x1D;
    // Right Ctrl and right Alt have the same code as the left key and differ only in the E0
    // prefix, which this table does not carry. Right Shift has a code of its own.
    t.scanOfVk[VK_RCONTROL] = 0x1D;
    t.scanOfVk[VK_LMENU] = 0x38;
    t.scanOfVk[VK_RMENU] = 0x38;
    return t;
}

constexpr Tables kTables = BuildTables();

}  // namespace

// The view refers to a string literal, so it stays valid for the whole run. An unknown key gives a
// view with a null data pointer, which callers must not hand to functions that need real text.
std::string_view KeyNameFromScanCode(unsigned scanCode, bool extended)
{
    if (scanCode > 0xFF)
        return {};
    const KeyEntry* e = extended ? kTables.extended[scanCode] : kTables.plain[scanCode];
    return e ? std::string_view(e->name) : std::string_view();
}

// Unpacks the scan code and flags from lParam, looks the name up with KeyNameFromScanCode and cuts
// it to fit. For example 0x01380000 is scan code 0x38 with the extended bit and gives "RIGHT ALT";
// with bit 25 added, 0x03380000 gives "ALT".
int GetKeyNameTextA(long lParam, char* buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return 0;
    const unsigned long bits = static_cast<unsigned long>(lParam);
    unsigned scan = (bits >> 16) & 0xFF;
    bool extended = ((bits >> 24) & 1) != 0;
    if ((bits >> 25) & 1) {
        // "Do not care": one name for the left and the right key of a pair.
        if (!extended && scan == 0x36)
            scan = 0x2A;
        if (extended && (scan == 0x1D || scan == 0x38))
            extended = false;
    }
    const std::string_view name = KeyNameFromScanCode(scan, extended);
    // One place is kept for the terminator: with size 4, "PAGE UP" becomes "PAG" and 3 is
    // returned. The subtraction cannot go below zero because sizes of 0 or less have already
    // returned.
    const std::size_t n = name.size() < static_cast<std::size_t>(size - 1) ? name.size() : static_cast<std::size_t>(size - 1);
    if (n > 0)   // a key without a name has no text to copy (and no data pointer)
        std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

std::string GetKeyNameText(long lParam, int limit)
{
    // The longest name in the lists, "RIGHT WINDOWS", has 13 characters, so neither this buffer
    // nor the default limit of 16 cuts a name. A longer name added later could be cut by the
    // default.
    char buffer[64];
    if (limit > static_cast<int>(sizeof buffer))
        limit = static_cast<int>(sizeof buffer);
    // With a limit of 0 or less the buffer is never written, but n is then 0 and none of it is
    // read.
    const int n = GetKeyNameTextA(lParam, buffer, limit);
    return std::string(buffer, static_cast<std::size_t>(n));
}

unsigned ScanCodeFromVirtualKey(unsigned virtualKey)
{
    return virtualKey > 0xFF ? 0 : kTables.scanOfVk[virtualKey];
}

unsigned VirtualKeyFromScanCode(unsigned scanCode, bool extended)
{
    if (scanCode > 0xFF)
        return 0;
    const KeyEntry* e = extended ? kTables.extended[scanCode] : kTables.plain[scanCode];
    // The extended 0x54 entry has a name but virtual key 0, so here it looks the same as a missing
    // key.
    return e ? e->vk : 0;
}

// Letters and digits have their upper-case ASCII code as virtual key; the rest goes through the
// switch. Both characters of a key give the same result, so a caller that needs the Shift state
// must work it out from the character itself.
int VirtualKeyFromChar(char ch)
{
    // Where char is signed, bytes above 0x7F would be negative; as unsigned values they reach the
    // default and give -1.
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 'A';
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return c;
    switch (c) {
    case ')': return '0';
    case '!': return '1';
    case '@': return '2';
    case '#': return '3';
    case '$': return '4';
    case '%': return '5';
    case '^': return '6';
    case '&': return '7';
    case '*': return '8';
    case '(': return '9';
    case '-': case '_': return VK_OEM_MINUS;
    case '=': case '+': return VK_OEM_PLUS;
    case '[': case '{': return VK_OEM_4;
    case ']': case '}': return VK_OEM_6;
    case ';': case ':': return VK_OEM_1;
    case '\'': case '"': return VK_OEM_7;
    case '`': case '~': return VK_OEM_3;
    case '\\': case '|': return VK_OEM_5;
    case ',': case '<': return VK_OEM_COMMA;
    case '.': case '>': return VK_OEM_PERIOD;
    case '/': case '?': return VK_OEM_2;
    case ' ': return VK_SPACE;
    case '\t': return VK_TAB;
    case '\r': return VK_RETURN;
    case '\b': return VK_BACK;
    case 0x1B: return VK_ESCAPE;
    default: return -1;
    }
}
