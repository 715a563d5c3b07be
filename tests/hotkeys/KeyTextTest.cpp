/*
 * Checks the text functions for hotkeys with tables of inputs and expected results. The first
 * tests take shortcut texts such as L_SHIFT+U: they look for left or right markers, tell bare
 * modifiers from a full shortcut, and put the parts in brackets. The last takes order key codes,
 * in which a BID or ASK token is added, kept or removed. The tests share no state, so they can run
 * in any order.
 */
#include "hotkeys/KeyText.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(KeyText, SideModifierMarkers)
{
    // The two answers can differ, so a row holds both: in SHIFT+R ALT+U the search finds a marker
    // at index 6, yet the prefix test says no because the text starts with a plain modifier. A
    // position of -1 means no marker was found.
    struct Row {
        const char* text;
        bool has;
        int position;
    };
    const Row rows[] = {
        {"L_SHIFT+U", true, 0},
        {"l_shift+u", true, -1},  // the test ignores case, the search does not
        {"R CTRL+F1", true, 0},
        {"R_ALT+L_SHIFT+U", true, 6},  // "L_" is searched first even though "R_" stands earlier
        {"SHIFT+R ALT+U", false, 6},
        {"L", false, -1},
        {"", false, -1},
        {"LX+U", false, -1},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(HasSideModifierPrefix(r.text), r.has) << r.text;
        EXPECT_EQ(FindSideModifierPrefix(r.text), r.position) << r.text;
    }
}

TEST(KeyText, ModifierOnlyTexts)
{
    // One or two modifiers pass, three do not, even with no key after them. The plus in "Num +"
    // belongs to a key name and does not make the text a bare modifier.
    const std::pair<const char*, bool> rows[] = {
        {"Shift+", true},          {"L_Shift+R_Alt+", true}, {"R ALT+", true},     {"", true},
        {"L CTRL+CTRL", true},     {"Shift+Alt+Ctrl+", false}, {"Shift+A", false}, {"Num +", false},
        {"ALT", true},
    };
    for (const auto& [text, expected] : rows)
        EXPECT_EQ(IsModifierOnlyText(text), expected) << text;
}

TEST(KeyText, FormatKeyCombination)
{
    struct Row {
        const char* text;
        bool withPlus;
        const char* expected;
    };
    // The text is cut at no more than two pluses, so a third modifier stays joined to the key, as
    // in <Ctrl+U>. withPlus changes what stands between the brackets, not where the cuts fall.
    const Row rows[] = {
        {"Shift+U", true, "<Shift>+<U>"},
        {"Shift+U", false, "<Shift><U>"},
        {"L_Shift+R_Alt+F5", true, "<L_Shift>+<R_Alt>+<F5>"},
        {"SHIFT+NUM +", true, "<SHIFT>+<NUM +>"},
        {"NUM +", true, "<NUM +>"},
        {"U", true, "<U>"},
        {"", true, "<>"},
        {"Shift+Alt+Ctrl+U", true, "<Shift>+<Alt>+<Ctrl+U>"},
        {"Ctrl+Num +", true, "<Ctrl>+<Num >+<>"},  // "NUM" is looked for in capitals only
        {"CTRL+NUM +", true, "<CTRL>+<NUM +>"},
        {"CTRL+ALT+NUM +", false, "<CTRL><ALT><NUM +>"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(FormatKeyCombination(r.text, r.withPlus), r.expected) << r.text;
    EXPECT_EQ(BracketText("x y"), "[x y]");
}

TEST(KeyText, NormalizeKeyOrderText)
{
    // A limit or box key without a book side gets one right after its action word. Limit crosses
    // the spread (BUY gets ASK, SELL and SHORT get BID), box is the reverse. A side already
    // present is kept. A market key loses a side instead, BID before ASK, and a key without an
    // action word stays as it is.
    const std::pair<const char*, const char*> rows[] = {
        {"", ""},
        {"TRADER_KEY_ARCA_BOX_BUY", "TRADER_KEY_ARCA_BOX_BUY_BID"},
        {"TRADER_KEY_INET_LIMIT_SELL", "TRADER_KEY_INET_LIMIT_SELL_BID"},
        {"TRADER_KEY_SDOT_BOX_SHORT", "TRADER_KEY_SDOT_BOX_SHORT_ASK"},
        {"TRADER_KEY_ARCA_LIMIT_BUY_DAY_500", "TRADER_KEY_ARCA_LIMIT_BUY_ASK_DAY_500"},
        {"TRADER_KEY_ARCA_BOX_SELL_DAY", "TRADER_KEY_ARCA_BOX_SELL_ASK_DAY"},
        {"TRADER_KEY_SUMO_LIMIT_SHORT_IOC", "TRADER_KEY_SUMO_LIMIT_SHORT_BID_IOC"},
        {"TRADER_KEY_ARCA_MARKET_BUY_ASK", "TRADER_KEY_ARCA_MARKET_BUY"},
        {"TRADER_KEY_ARCA_MARKET_BUY_ASK_DAY", "TRADER_KEY_ARCA_MARKET_BUY_DAY"},
        {"TRADER_KEY_ARCA_MARKET_SELL_BID_ASK_DAY", "TRADER_KEY_ARCA_MARKET_SELL_ASK_DAY"},
        {"TRADER_KEY_ARCA_BOX_BUY_ASK", "TRADER_KEY_ARCA_BOX_BUY_ASK"},
        {"TRADER_KEY_ARCA_LIMIT_DAY", "TRADER_KEY_ARCA_LIMIT_DAY"},
        // Whole tokens only: a word that merely contains ASK or BID names no book side.
        {"TRADER_KEY_BASKET_LIMIT_BUY", "TRADER_KEY_BASKET_LIMIT_BUY_ASK"},
        {"TRADER_KEY_BIDX_BOX_SELL", "TRADER_KEY_BIDX_BOX_SELL_ASK"},
        {"TRADER_KEY_ARCA_MARKET_BUY_ASKED", "TRADER_KEY_ARCA_MARKET_BUY_ASKED"},
        {"TRADER_KEY_ARCA_LIMIT_BUYER", "TRADER_KEY_ARCA_LIMIT_BUYER"},
    };
    for (const auto& [in, out] : rows)
        EXPECT_EQ(NormalizeKeyOrderText(in), out) << in;
    // Normalising a limit or box key twice changes nothing more (a market key holding both sides
    // loses one per pass, as stored profiles have always seen it).
    for (const auto& [in, out] : rows)
        if (std::string_view(out).find("MARKET") == std::string_view::npos) {
            EXPECT_EQ(NormalizeKeyOrderText(out), out) << out;
        }
}

}  // namespace
