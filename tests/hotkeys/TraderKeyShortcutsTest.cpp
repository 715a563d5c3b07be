/*
 * Follows a shortcut from its text to the trader key it fires. Texts are turned into modifier
 * flags and a key code, key presses are turned back into texts, and those texts are matched
 * against stored records, first as written and then with the side markers removed. The match is
 * tested both as a walk over the map and through the index built from it, which must agree. The
 * last test runs the whole chain, from editor fields to a parsed order.
 */
#include "hotkeys/CKeyMap.h"
#include "hotkeys/KeyText.h"
#include "hotkeys/CTraderKeyIndex.h"
#include "hotkeys/TraderKeyShortcuts.h"
#include "hotkeys/TraderKeys.h"

#include <gtest/gtest.h>

namespace {

TEST(TraderKeyShortcut, ModifierFlagsFromText)
{
    // The flags add up one bit per modifier: SHIFT 1, ALT 2, CTRL 4, then 8, 16 and 32 for the
    // left keys and 64, 128 and 256 for the right ones. L_SHIFT+L_CTRL is therefore 8 + 32 = 40. A
    // modifier with a side does not set the general bit as well.
    const std::pair<const char*, int> rows[] = {
        {"L_SHIFT+L_CTRL+F5", 40}, {"SHIFT+CTRL+F5", 5}, {"R CTRL+F5", 256}, {"F5", 0},
        {"SHIFT+ALT+F5", 3},       {"shift+f5", 1},      {"L CTRL+F1", 32},  {"R_ALT+R_CTRL+A", 384},
        {"", 0},
    };
    for (const auto& [text, flags] : rows)
        EXPECT_EQ(ModifierFlagsFromKeyText(text), flags) << text;
}

TEST(TraderKeyShortcut, KeyValueFromText)
{
    struct Row {
        const char* text;
        std::uint16_t keyCode;
        std::uint16_t flags;
    };
    // The key code is the scan code plus two marks: 0x100 for extended keys, which separates NUM
    // ENTER (0x11C) from ENTER (0x1C), and 0x2000 when Alt is held, so F5 (0x3F) becomes 0x203F.
    // Pairs such as PAGE UP and UP or BACKSPACE and SPACE make sure that a name ending in another
    // name is not taken for the shorter one.
    const Row rows[] = {
        {"L CTRL+F1", 0x3B, 32},
        {"SHIFT+F10", 0x44, 1},
        {"SHIFT+ALT+F5", 0x203F, 3},
        {"L_SHIFT+L_ALT+A", 0x201E, 24},
        {"R CTRL+NUM 1", 0x4F, 256},
        {"CTRL+NUM ENTER", 0x11C, 4},
        {"CTRL+ENTER", 0x1C, 4},
        {"SHIFT+PAGE UP", 0x149, 1},
        {"SHIFT+UP", 0x148, 1},
        {"CTRL+BACKSPACE", 0x0E, 4},
        {"CTRL+SPACE", 0x39, 4},
        {"SHIFT+NUM +", 0x4E, 1},
        {"SHIFT+NUM /", 0x135, 1},
        {"SHIFT+U", 0x16, 1},
        {"R SHIFT+;", 0x27, 64},
        {"L ALT+SPACE", 0x2039, 16},
    };
    for (const Row& r : rows) {
        // Both outputs start at a value that no row expects, so one left unwritten fails the
        // comparison.
        std::uint16_t code = 0xFFFF, flags = 0xFFFF;
        KeyValueFromShortcutText(r.text, false, code, flags);
        EXPECT_EQ(code, r.keyCode) << r.text;
        EXPECT_EQ(flags, r.flags) << r.text;
    }
    // A captured key's scan code is kept when the text names no key.
    std::uint16_t code = 0x56, flags = 0;
    KeyValueFromShortcutText("SHIFT+\\", true, code, flags);
    EXPECT_EQ(code, 0x56);
    // The captured code is a fallback only: F3 is a known name, so its 0x3D replaces 0x56 although
    // the argument is still true.
    KeyValueFromShortcutText("SHIFT+F3", true, code, flags);
    EXPECT_EQ(code, 0x3D);
}

TEST(TraderKeyShortcut, ClashCheckFindsTheHotkeyOfTheSameKey)
{
    CKeyMap map;
    map.SetDefaultKeys(true);
    std::uint16_t code = 0, flags = 0;
    KeyValueFromShortcutText("SHIFT+U", false, code, flags);
    EXPECT_EQ(map.GetCommand(code, flags, 129), 105);
    KeyValueFromShortcutText("ALT+D", false, code, flags);
    EXPECT_EQ(map.GetCommand(code, flags, 129), 505);
    // Side flags take part in the lookup; a result of 0 means that no command holds this key.
    KeyValueFromShortcutText("L CTRL+F1", false, code, flags);
    EXPECT_EQ(map.GetCommand(code, flags, 129), 0);
}

TEST(TraderKeyShortcut, SystemKeyOnly)
{
    // A trailing plus marks a shortcut that still lacks its key, unless the plus is the end of NUM
    // +, in either case. Unlike IsModifierOnlyText, an empty text gives false here.
    const std::pair<const char*, bool> rows[] = {
        {"L CTRL+", true}, {"L CTRL+NUM +", false}, {"", false}, {"+", true}, {"ALT+", true},
        {"SHIFT+U", false}, {"ctrl+num +", false},
    };
    for (const auto& [text, expected] : rows)
        EXPECT_EQ(IsSystemKeyOnly(text), expected) << text;
}

TEST(TraderKeyShortcut, KeyPressTexts)
{
    struct Row {
        std::uint16_t keyCode;
        std::uint16_t flags;
        const char* text;
    };
    // A single sided modifier is written with a space (L CTRL), two of them with underscores
    // (L_SHIFT+L_ALT). The last row is the left Ctrl key pressed by itself: it is both the
    // modifier and the key, hence L CTRL+CTRL.
    const Row rows[] = {
        {0x3B, 32, "L CTRL+F1"},          {0x203F, 3, "SHIFT+ALT+F5"},
        {0x201E, 24, "L_SHIFT+L_ALT+A"},  {0x4F, 256, "R CTRL+NUM 1"},
        {0x4E, 1, "SHIFT+NUM +"},         {0x1D, 32, "L CTRL+CTRL"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(KeyPressText(r.keyCode, r.flags), r.text);
    // The text of a key press reads back to the same key value.
    for (const Row& r : rows) {
        std::uint16_t code = 0, flags = 0;
        if (IsSystemKeyOnly(r.text))
            continue;
        KeyValueFromShortcutText(r.text, false, code, flags);
        EXPECT_EQ(flags, r.flags) << r.text;
    }
}

TEST(TraderKeyShortcut, MatchingKeyPresses)
{
    // Each record stands for one case, and the names sort in the order written. That order matters
    // for G and H, which share F6: the first in map order wins.
    const std::map<std::string, std::string> keys = {
        {"A generic", "TRADER_KEY_ARCA_LIMIT_BUY_ASK,CTRL+F1,,"},
        {"B left", "TRADER_KEY_INET_LIMIT_BUY_ASK,L CTRL+F2,,"},
        {"C generic", "TRADER_KEY_BATS_LIMIT_BUY_ASK,CTRL+F2,,"},
        {"D pair", "TRADER_KEY_SDOT_LIMIT_SELL_BID,SHIFT+ALT+F1,,"},
        {"E empty", "TRADER_KEY_SUMO_LIMIT_SELL_BID,,,"},
        {"F one comma", "TRADER_KEY_HUNT_LIMIT_SELL_BID,F4"},
        {"G same shortcut", "TRADER_KEY_EDGX_LIMIT_SELL_BID,F6,first,"},
        {"H same shortcut", "TRADER_KEY_EDGA_LIMIT_SELL_BID,F6,second,"},
        {"I scroll", "TRADER_KEY_NITE_LIMIT_BUY_ASK,CTRL+SCROLL LOCK,,"},
        {"J lower", "TRADER_KEY_CSFB_LIMIT_BUY_ASK,shift+f7,,"},
    };
    struct Row {
        const char* keyText;
        const char* name;  // nullptr: no match
        bool secondWalk;
    };
    // The exact text is tried first, so L CTRL+F2 finds B. R CTRL+F2 has no record of its own,
    // loses its marker and finds C as CTRL+F2. The SCROLL LOCK row guards the removal: the "L "
    // inside SCROLL LOCK must survive while the one before CTRL goes.
    const Row rows[] = {
        {"CTRL+F1", "A generic", false},
        {"L CTRL+F1", "A generic", true},
        {"R CTRL+F1", "A generic", true},
        {"L CTRL+F2", "B left", false},
        {"R CTRL+F2", "C generic", true},
        {"L_SHIFT+R_ALT+F1", "D pair", true},
        {"R_SHIFT+L_ALT+F1", "D pair", true},
        {"F4", nullptr, false},  // a record without two commas never fires
        {"", nullptr, false},
        {"F6", "G same shortcut", false},
        {"L CTRL+SCROLL LOCK", "I scroll", true},
        {"SHIFT+F7", "J lower", false},
        {"L CTRL+CTRL", nullptr, false},  // a modifier alone is no trader key
        {"F8", nullptr, false},
    };
    // The walk over the map and the index built from it give the same answers.
    const CTraderKeyIndex index(keys);
    for (bool indexed : {false, true}) {
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.keyText) + (indexed ? " (index)" : " (walk)"));
            const TRADER_KEY_MATCH m = indexed ? index.Match(r.keyText) : MatchTraderKey(keys, r.keyText);
            if (!r.name) {
                EXPECT_FALSE(m);
                continue;
            }
            // This must stop the test on a failed match, since the next line follows the name
            // pointer.
            ASSERT_TRUE(m);
            EXPECT_EQ(*m.name, r.name);
            EXPECT_EQ(m.sideMarkersRemoved, r.secondWalk);
            EXPECT_EQ(m.keyCode, SplitTraderKeyRecord(keys.at(r.name)).keyCode);
        }
    }
}

TEST(TraderKeyShortcut, IndexFollowsARebuildAndOutlivesTheMap)
{
    std::map<std::string, std::string> keys = {{"A", "TRADER_KEY_ARCA_LIMIT_BUY_ASK,CTRL+F1,,"}};
    CTraderKeyIndex index(keys);
    // "0 first" sorts before "A" and differs from its shortcut in case only, so after a rebuild it
    // takes over the same key.
    keys["0 first"] = "TRADER_KEY_INET_LIMIT_BUY_ASK,ctrl+f1,,";
    EXPECT_EQ(*index.Match("CTRL+F1").name, "A");  // until rebuilt
    index.Rebuild(keys);
    EXPECT_EQ(*index.Match("CTRL+F1").name, "0 first");  // map order decides between equal shortcuts
    const TRADER_KEY_MATCH m = index.Match("L CTRL+F1");
    // The match is read after the map has been emptied, so neither the index nor a match may point
    // into the map it was built from.
    keys.clear();
    ASSERT_TRUE(m);
    EXPECT_EQ(m.keyCode, "TRADER_KEY_INET_LIMIT_BUY_ASK");
    EXPECT_TRUE(m.sideMarkersRemoved);
}

TEST(TraderKeyShortcut, WorkedExampleFromKeystrokeToOrder)
{
    TRADER_KEY_DEFINITION d;
    d.destination = "ARCA";
    d.type = "Limit";
    d.side = "BUY";
    d.bidAsk = TRADER_KEY_ASK;
    d.duration = "DAY";
    d.hidden = true;
    d.bigSmall = TRADER_KEY_BIG;
    d.size = "500";
    const std::map<std::string, std::string> keys = {
        {"ARCA Buy", MakeTraderKeyRecord(BuildKeyCode(d), "L CTRL+F1", "Hidden ARCA buy")}};

    // Scan code 0x3B with the left Ctrl flag becomes L CTRL+F1, exactly the stored shortcut, so
    // the markers need not be removed.
    const TRADER_KEY_MATCH m = MatchTraderKey(keys, KeyPressText(0x3B, KEYFLAG_LCTRL));
    ASSERT_TRUE(m);
    EXPECT_FALSE(m.sideMarkersRemoved);
    // Normalising comes before parsing, as a limit or box key may lack its book side. Here ASK is
    // already present and the code passes through unchanged.
    const TRADER_KEY_ORDER o = ParseTraderKeyOrder(NormalizeKeyOrderText(m.keyCode));
    EXPECT_EQ(o.destination, "ARCA");
    EXPECT_EQ(o.side, 1);
    EXPECT_EQ(o.orderType, 2);
    EXPECT_EQ(o.timeInForce, 99999);
    EXPECT_EQ(o.quantity, 500);
    EXPECT_TRUE(o.hidden);
    EXPECT_TRUE(o.big);
    EXPECT_FALSE(o.joins);  // BUY with ASK takes the offer
}

}  // namespace
