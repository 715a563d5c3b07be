// Reads arbitrary text as everything an order or a key definition is stored as: order strings,
// trader-key codes and records, shortcuts and key texts. The input is split at its first two 0x01
// bytes into a key code, a shortcut and a description.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "hotkeys/KeyText.h"
#include "hotkeys/TraderKeyShortcuts.h"
#include "hotkeys/TraderKeys.h"
#include "marketdata/OrderStrings.h"

// Cuts the input into three parts and runs them through the order, key-code, shortcut and key-text
// functions. No result is checked, so a fault shows as a crash, an escaped exception or a hang. A
// few results feed later calls, such as the record built from the parts, which is split again and
// then matched against.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The parts are views into text, so it must outlive them.
    std::string_view rest = text;
    std::string_view parts[3];
    for (int i = 0; i < 3; ++i) {
        // The third part takes all that is left, further 0x01 bytes included: "A", "B" and
        // "C\x01D" come from A\x01B\x01C\x01D. Without a separator the later parts stay empty.
        const size_t cut = i < 2 ? rest.find('\x01') : std::string_view::npos;
        parts[i] = rest.substr(0, cut);
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    }
    const std::string code(parts[0]);

    GetSideFromOrderString(code);
    OrderTypeFromOrderString(code);
    TimeInForceFromOrderString(code);
    DestinationFromOrderString(code);
    GetQuantityFromOrderString(code);
    GetCustOffsetFromOrderString(code);
    ContainsText(code, "BUY");

    DecodeKeyCode(code);
    ParseTraderKeyOrder(code);
    KeyCodeDestination(code);
    KeyCodeQuantity(code);
    float offset = 0;
    KeyCodeCustomOffset(code, offset);
    IsTraderKeyValue(code);
    const std::string record = MakeTraderKeyRecord(parts[0], parts[1], parts[2]);
    SplitTraderKeyRecord(record);
    // The raw input need not have the form of a built record.
    SplitTraderKeyRecord(text);
    std::string message;
    ValidateTraderKeyTexts(parts[0], parts[1], parts[2], message);
    TRADER_KEY_ROW row = FillKeyRow(parts[0], code, parts[1], parts[2]);
    DescribeTraderKey(row);

    ModifierFlagsFromKeyText(parts[1]);
    KeyFromKeyName(parts[1]);
    // Starting at zero gives KeyPressText defined values whatever the two readings store.
    std::uint16_t keyCode = 0, flags = 0;
    KeyValueFromShortcutText(parts[1], false, keyCode, flags);
    KeyValueFromShortcutText(parts[1], true, keyCode, flags);
    IsSystemKeyOnly(parts[1]);
    KeyPressText(keyCode, flags);
    // If the first part is itself "F1", the map holds one entry, not two.
    const std::map<std::string, std::string> keys = {{std::string(parts[0]), record}, {"F1", "BUY ARCA|F1|"}};
    MatchTraderKey(keys, parts[1]);

    HasSideModifierPrefix(parts[1]);
    FindSideModifierPrefix(parts[1]);
    IsModifierOnlyText(parts[1]);
    FormatKeyCombination(parts[1], true);
    BracketText(parts[1]);
    NormalizeKeyOrderText(code);
    HasKeyCodeToken(code, parts[2]);
    return 0;
}
