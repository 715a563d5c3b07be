// The keyboard page's logic: categories and rows, key capture, description lines, Assign and the
// three resets over the live key map.

#include <gtest/gtest.h>

#include <algorithm>

#include "ScriptedPrompt.h"
#include "hotkeys/CommandType.h"
#include "hotkeys/pages/model/KeyboardPageState.h"

namespace {

// Drives the keyboard page's functions without a window: a typical test selects a command, feeds
// key events into the state, calls Assign or a reset, then checks the state, the live key map and
// the recorded prompts. Order matters, because a row has to be selected before a key is captured,
// and a capture has to precede Assign. Key events come in as virtual keys while the key map is
// asked by scan code, so U is 'U' on the way in and 0x16 on the way out.
constexpr unsigned VK_U = 'U';

class KeyboardPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Several tests lean on the defaults binding Shift+U to CMD_ARCA_MARKET_BUY: it is the
        // ready-made clash they assign against.
        keyMap.SetDefaultKeys(true);
        Show("Order Execution");
    }
    void Show(const std::string& category)
    {
        state.category = category;
        FillCommandList(state, keyMap);
    }
    // Walks the categories until one lists the command and leaves that category showing, so a
    // later KeyTextOf finds the row. Show rebuilds state.rows, which is why the index is taken
    // from the rows just filled.
    void Select(int command)
    {
        for (const auto& category : KeyboardCategories()) {
            Show(category);
            for (std::size_t i = 0; i < state.rows.size(); ++i)
                if (state.rows[i].command == command) {
                    state.selectedRow = static_cast<int>(i);
                    return;
                }
        }
        FAIL() << "command " << command << " not listed";
    }
    // Looks only at the rows now showing, so the command's category must be the current one. The
    // marker text keeps "not listed" apart from "listed without a key", which gives an empty
    // string.
    std::string KeyTextOf(int command) const
    {
        for (const auto& row : state.rows)
            if (row.command == command)
                return row.keyText;
        return "<not shown>";
    }
    // Shift (generic) with U captured on the selected row.
    void CaptureShiftU()
    {
        KEY_MODIFIER_STATE keys;
        // A held left Shift sets both the generic and the side flag; which of the two ends up in
        // the capture depends on state.leftRightKeys.
        keys.shift = keys.leftShift = true;
        ASSERT_TRUE(KeyboardCaptureKeyDown(state, VK_U, KeyLParam(VK_U), keys));
    }

    CKeyMap keyMap;
    // Trader keys by name, each value being the key code, the shortcut and the description,
    // separated by commas.
    std::map<std::string, std::string> traderKeys;
    KEYBOARD_PAGE_STATE state;
    ScriptedPrompt prompt;
};

TEST_F(KeyboardPage, CategoriesAndRowsFollowTheCommandList)
{
    EXPECT_EQ(KeyboardCategories(), (std::vector<std::string>{"Order Execution", "Quick Lot", "Venue Selection",
                                                              "Order Type", "Preferences", "Open Orders"}));
    Show("Quick Lot");
    ASSERT_FALSE(state.rows.empty());
    EXPECT_EQ(state.rows.front().name, "100");
    EXPECT_EQ(state.rows.back().command, CMD_LOT_25000);
    Show("quick lot");  // case counts
    EXPECT_TRUE(state.rows.empty());
    // Commands outside the list never show, in any category.
    for (const auto& category : KeyboardCategories()) {
        Show(category);
        for (const auto& row : state.rows)
            for (int hidden : {146, 148, 256, 257, 508})
                EXPECT_NE(row.command, hidden) << category;
    }
}

TEST_F(KeyboardPage, CaptureTakesSideOrGenericFlagsAndTheKeyName)
{
    // `sides` goes into state.leftRightKeys; `flags` and `text` are the modifier bits and the
    // shortcut text expected from the capture.
    struct Case {
        bool sides;
        KEY_MODIFIER_STATE keys;
        std::uint16_t flags;
        const char* text;
    };
    KEY_MODIFIER_STATE left, right, leftRightAlt, all;
    left.leftShift = left.shift = true;
    right.rightShift = right.shift = true;
    // With sides on, left Shift gives 8 and right Alt 128, so this pair must come out as 136.
    leftRightAlt.leftShift = leftRightAlt.shift = leftRightAlt.rightAlt = leftRightAlt.alt = true;
    all.shift = all.alt = all.ctrl = all.leftShift = all.leftAlt = all.leftCtrl = true;
    const Case cases[] = {
        {false, left, 1, "Shift+U"},
        {false, right, 1, "Shift+U"},
        {true, left, 8, "L Shift+U"},
        {true, leftRightAlt, 136, "L_Shift+R_Alt+U"},
        {false, all, 7, "U"},  // no prefix exists for all three
    };
    Select(CMD_ARCA_BOX_BUY);
    for (const Case& c : cases) {
        state.leftRightKeys = c.sides;
        // The Alt state goes into the lParam too, so that its context bit agrees with the modifier
        // flags passed beside it.
        EXPECT_TRUE(KeyboardCaptureKeyDown(state, VK_U, KeyLParam(VK_U, c.keys.alt), c.keys));
        EXPECT_EQ(state.capturedFlags, c.flags) << c.text;
        EXPECT_EQ(state.shortcutText, c.text);
        EXPECT_EQ(state.capturedKey & 0xFF, 0x16) << c.text;
    }
}

TEST_F(KeyboardPage, ModifierAloneShowsItsPrefixUntilReleased)
{
    // -1 means no row is selected. The capture then returns false and leaves the key to the edit.
    state.selectedRow = -1;
    KEY_MODIFIER_STATE alt;
    alt.alt = alt.leftAlt = true;
    EXPECT_FALSE(KeyboardCaptureKeyDown(state, 18, KeyLParam(18, true), alt)) << "no row: the edit types";

    Select(CMD_ARCA_BOX_BUY);
    CaptureShiftU();
    // Alt replaces the shown text but not the key captured before it: Shift+U is still held in
    // capturedFlags, as the check after the release proves.
    EXPECT_TRUE(KeyboardCaptureKeyDown(state, 18, KeyLParam(18, true), alt));
    EXPECT_EQ(state.shortcutText, "Alt+");
    EXPECT_TRUE(state.modifierOnly);
    EXPECT_TRUE(KeyboardCaptureKeyUp(state, 18));
    EXPECT_EQ(state.shortcutText, "");
    EXPECT_EQ(state.capturedFlags, 1) << "the captured key stays";
    // The prefix went with the first release, so a second one has nothing to clear and is not
    // taken.
    EXPECT_FALSE(KeyboardCaptureKeyUp(state, 18));

    // Assign after Alt alone: nothing bound, the capture is cleared.
    KeyboardCaptureKeyDown(state, 18, KeyLParam(18, true), alt);
    // Read before Assign, so the comparison shows that the old binding survives a capture that
    // ends in a modifier alone.
    const std::uint32_t before = keyMap.FindKey(CMD_ARCA_BOX_BUY);
    KeyboardAssignKey(state, keyMap, traderKeys, prompt);
    EXPECT_EQ(keyMap.FindKey(CMD_ARCA_BOX_BUY), before);
    EXPECT_TRUE(prompt.asked.empty());
    EXPECT_EQ(state.capturedFlags, 0);
    EXPECT_EQ(state.shortcutText, "");
}

TEST_F(KeyboardPage, DescriptionSplitsAtTheFirstBlankFromCharacter51)
{
    std::string first, second;
    // This text has 47 characters, so there is no blank to split at: the whole of it goes to the
    // second line and the first stays empty.
    SplitDescription(GetCommandDescription(101), first, second);
    EXPECT_EQ(first, "");
    EXPECT_EQ(second, "ARCA Box Buy order that populates the Bid price");
    // The first part is exactly 51 characters long, so the blank right after it is the earliest
    // one allowed. It is dropped, and the rest starts with "EDGA".
    SplitDescription(GetCommandDescription(837), first, second);
    EXPECT_EQ(first, "Buy Smart Order IOC that is placed at the offer for");
    EXPECT_EQ(second, "EDGA then SDOT then BATS");
    // Long enough to split but without a blank: the text is kept whole instead of being cut inside
    // a word.
    SplitDescription(std::string(60, 'x'), first, second);
    EXPECT_EQ(first, "");
    EXPECT_EQ(second, std::string(60, 'x'));
}

TEST_F(KeyboardPage, AssignRefusesKeysTakenInTheSameContextAndTraderKeyShortcuts)
{
    // Makes sure the clash exists before it is tested; otherwise a changed default would make the
    // refusal below fail for an unclear reason.
    ASSERT_EQ(keyMap.GetCommand(0x16, 1, 129), CMD_ARCA_MARKET_BUY);
    Select(CMD_ARCA_LIMIT_SELL);
    const std::string before = KeyTextOf(CMD_ARCA_LIMIT_SELL);
    CaptureShiftU();
    KeyboardAssignKey(state, keyMap, traderKeys, prompt);
    EXPECT_EQ(prompt.Last(), "Shortcut Key <Shift>+<U> is already Assigned in the Corvantis Keys !\n\nPlease Assign "
                             "another Shortcut Key for the Corvantis Command: [ARCA Limit Sell].");
    EXPECT_EQ(prompt.asked.back().caption, "Settings->Keyboard->Assign Key");
    EXPECT_EQ(state.shortcutText, "Shift+U") << "the capture stays after a refusal";
    EXPECT_EQ(KeyTextOf(CMD_ARCA_LIMIT_SELL), before);
    EXPECT_EQ(keyMap.GetCommand(0x16, 1, 129), CMD_ARCA_MARKET_BUY);

    // Clearing the text alone is enough for Assign to report an empty shortcut.
    state.shortcutText.clear();
    KeyboardAssignKey(state, keyMap, traderKeys, prompt);
    EXPECT_EQ(prompt.Last(), "Shortcut Key is Empty !");

    // The stored code names neither BID nor ASK, yet the message below shows it with ASK: it is
    // completed before it is shown. Shift+U is still taken in the key map as well, and the trader
    // key is what the last message reports.
    traderKeys["Buy It"] = "TRADER_KEY_ARCA_LIMIT_BUY_DAY,SHIFT+U,my buy,";
    traderKeys["Another"] = "TRADER_KEY_INET_LIMIT_SELL_DAY,F9,,";
    CaptureShiftU();
    KeyboardAssignKey(state, keyMap, traderKeys, prompt);
    EXPECT_EQ(prompt.Last(), "Shortcut Key <Shift>+<U> is already Assigned in the Trader Order Execution Keys:"
                             "\n\tName: [Buy It]\n\tDescription: [my buy]\n\tCode: [TRADER_KEY_ARCA_LIMIT_BUY_ASK_DAY]"
                             "\n\nPlease Assign another Shortcut Key for the Corvantis Key.");
}

TEST_F(KeyboardPage, AssignInAnotherContextSharesTheKey)
{
    Select(CMD_ADD_STOCK_SORTER_SYMBOL);
    CaptureShiftU();
    KeyboardAssignKey(state, keyMap, traderKeys, prompt);
    EXPECT_TRUE(prompt.asked.empty());
    EXPECT_EQ(KeyTextOf(CMD_ADD_STOCK_SORTER_SYMBOL), "Shift+U");
    EXPECT_EQ(keyMap.GetCommand(0x16, 1, 129), CMD_ARCA_MARKET_BUY);
    // The third argument picks the context. Key 0x16 with flag 1 leads to one command in 129 and
    // to another in 138, so neither assignment disturbs the other.
    EXPECT_EQ(keyMap.GetCommand(0x16, 1, 138), CMD_ADD_STOCK_SORTER_SYMBOL);
    EXPECT_EQ(state.shortcutText, "");
    EXPECT_EQ(state.capturedKey, 0);
}

TEST_F(KeyboardPage, ResetAllThenResetKeyLeavesNoUsableKeyAcrossSaveAndReload)
{
    // One scripted No for the first reset. After that the script is empty and ScriptedPrompt
    // answers Yes, so the second reset goes through.
    prompt.answers = {false};
    KeyboardResetAllKeys(state, keyMap, prompt);
    EXPECT_EQ(keyMap.GetCommand(0x16, 1, 129), CMD_ARCA_MARKET_BUY) << "No keeps the keys";

    KeyboardResetAllKeys(state, keyMap, prompt);
    // 105's placeholder 2105 now belongs to list entry 105 (276): Reset Key must still take 105 off
    // the key it was given since.
    Select(CMD_ARCA_MARKET_BUY);
    CaptureShiftU();
    KeyboardAssignKey(state, keyMap, traderKeys, prompt);
    ASSERT_EQ(KeyTextOf(CMD_ARCA_MARKET_BUY), "Shift+U");
    for (int command : {CMD_ARCA_BOX_BUY, CMD_ARCA_MARKET_BUY}) {
        Select(command);
        KeyboardResetKey(state, keyMap, prompt);
        EXPECT_EQ(KeyTextOf(command), "");
    }
    CKeyMap reloaded;
    // Passing the profile entries to a second map shows that the cleared keys stay cleared after
    // saving, not just in the live map.
    reloaded.LoadProfileEntries(keyMap.GetProfileEntries());
    for (COMMAND_TYPE c : GetCommandList()) {
        if (c != 0) {  // the list's first entry is no command
            // The key sits above the low 16 bits. Values from 2000 up are placeholders such as
            // 2105 for command 105, far above a real scan code like 0x16.
            EXPECT_GE(reloaded.FindKey(c) >> 16, 2000u) << c;
        }
    }
    EXPECT_EQ(reloaded.GetCommand(0x16, 1, 129), 0);
    EXPECT_EQ(prompt.asked.back().text,
              "This operation will change your key.\n\nAre you sure you want to Reset Key ?");
}

TEST_F(KeyboardPage, ResetAllToDefaultShowsTheDefaultKeys)
{
    // Clears the defaults from SetUp first, so that the keys counted below can only come from the
    // reset to default.
    KeyboardResetAllKeys(state, keyMap, prompt);
    KeyboardResetAllKeysToDefault(state, keyMap, prompt);
    int shown = 0;
    for (const auto& category : KeyboardCategories()) {
        Show(category);
        shown += static_cast<int>(std::count_if(state.rows.begin(), state.rows.end(),
                                                [](const KEYBOARD_PAGE_ROW& r) { return !r.keyText.empty(); }));
    }
    // Counts the rows with a key text over all categories. Adding or removing a default key for a
    // listed command changes this number.
    EXPECT_EQ(shown, 92);
    EXPECT_EQ(keyMap.GetCommand(0x16, 1, 129), CMD_ARCA_MARKET_BUY);
}

}  // namespace
