// The trader keys page's logic: field rules, shortcut capture, the Size and Custom filters, the grid's
// sort and list commands, Save Key with its checks and questions, the information commands and OK.

#include <gtest/gtest.h>

#include "ScriptedPrompt.h"
#include "hotkeys/pages/model/TraderKeysPageState.h"

namespace {

// Drives the trader keys page's handlers on a plain state struct: stored entries are loaded into
// grid rows, a row or a new key is edited in the fields, Save Key checks the fields and writes
// them to the grid, and OK writes a modified grid back to a map. The handlers share one
// TRADER_KEYS_PAGE_STATE, so a test sets a field first and then calls the handler that reacts to
// it. Prompts are answered by ScriptedPrompt, which says Yes once its script is used up. Grid rows
// count from 1 below the header, and the last row is an empty one.
std::vector<std::string> Texts(const CPageList& list)
{
    std::vector<std::string> out;
    for (const auto& item : list.items)
        out.push_back(item.first);
    return out;
}

class TraderKeysPage : public ::testing::Test {
protected:
    // Reads `stored` as it is at the time of the call, so a test fills the map first and calls
    // Init again after adding entries. The prices give the field values the tests expect, such as
    // "0.05" for Big.
    void Init(std::uint32_t maxLot = 1000)
    {
        PAYTHRU_PRICES p;
        p.bigArca = 0.05f;
        p.smallArca = 0.02f;
        InitTraderKeysPage(s, stored, maxLot, p);
    }
    void Destination(const std::string& text)
    {
        s.destination.SetCurSel(s.destination.FindPrefix(text));
        // FindPrefix accepts an entry that merely begins with the text, so the full text is
        // checked before the handler runs.
        ASSERT_EQ(s.destination.Text(), text);
        OnDestinationChanged(s);
    }
    void Pick(CPageList& list, const std::string& text, void (*changed)(TRADER_KEYS_PAGE_STATE&))
    {
        // Setting the selection and reacting to it are separate steps. The handler comes second
        // because it rebuilds the dependent fields from the new selection.
        list.SetCurSel(list.FindPrefix(text));
        ASSERT_EQ(list.Text(), text);
        changed(s);
    }
    // A complete new key in the fields.
    void Compose(const std::string& name, const std::string& shortcut, const std::string& destination = "ARCA")
    {
        // Comes first because it empties the name; called later, it would wipe what the test has
        // filled in.
        OnAddNewKey(s);
        s.name = name;
        Destination(destination);
        s.shortcut = shortcut;
        // The shortcut was put in as text with no key press behind it, so Save Key has to find a
        // clash from the text.
        s.keyCaptured = false;
    }
    // Names in grid order, with "" for the empty last row. It shows both the sorting and which
    // keys exist.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> out;
        for (const auto& r : s.rows)
            out.push_back(r.name);
        return out;
    }

    // Key name to "code,shortcut,description,", the form in which the keys are loaded and stored.
    std::map<std::string, std::string> stored;
    // Tests that expect a clash with a hotkey fill this with SetDefaultKeys(true) themselves.
    CKeyMap keyMap;
    TRADER_KEYS_PAGE_STATE s;
    ScriptedPrompt prompt;
};

TEST_F(TraderKeysPage, InitialisationListsAndLoadsTheKeys)
{
    stored["B"] = "TRADER_KEY_ARCA_LIMIT_BUY_ASK_DAY,F2,second,";
    stored["A"] = "TRADER_KEY_INET_LIMIT_SELL_BID_DAY,L CTRL+F1,first,";
    Init();
    EXPECT_EQ(Texts(s.destination), (std::vector<std::string>{"INET", "ARCA", "BATS", "EDGX", "EDGA", "SUMO", "SDOT",
                                                              "HUNT", "NITE", "CSFB", "Venue"}));
    EXPECT_EQ(s.destination.items.back().second, 37);
    // Header, two keys and the empty last row make four.
    EXPECT_EQ(s.GridRowCount(), 4);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", ""}));
    EXPECT_FALSE(s.modified);
    // Row 1 is in the fields.
    EXPECT_EQ(s.name, "A");
    EXPECT_EQ(s.shortcut, "L CTRL+F1");
    // Follows from the loaded shortcut: "L CTRL" names a side, so the left/right option is
    // switched on.
    EXPECT_TRUE(s.leftRight);
    EXPECT_EQ(s.destination.Text(), "INET");
    EXPECT_EQ(s.side.Text(), "SELL");
    EXPECT_EQ(s.type.Text(), "Limit");
    EXPECT_EQ(s.keyCodeText, "INET_LIMIT_SELL_BID_DAY");
    // Row 1 is displayed but not current: nothing is being edited until the trader selects a row
    // or adds a key.
    EXPECT_EQ(s.currentRow, -1);
    EXPECT_FALSE(s.editButtons);

    // A stored code that normalisation changes marks the page modified at once.
    stored["C"] = "TRADER_KEY_ARCA_LIMIT_BUY_DAY,F3,,";
    // Replaces the used state with a new one, so that `modified` can only come from loading C.
    TRADER_KEYS_PAGE_STATE fresh;
    s = fresh;
    Init();
    EXPECT_TRUE(s.modified);
    // Row 0 is the header, so A, B and C are rows 1 to 3. The code for C lacked BID or ASK, and a
    // Limit BUY without Box gets ASK.
    EXPECT_EQ(s.Row(3).keyCode, "TRADER_KEY_ARCA_LIMIT_BUY_ASK_DAY");
    std::map<std::string, std::string> out;
    // The completed code alone counts as a change, so OK writes it back although the trader edited
    // nothing.
    EXPECT_TRUE(StoreTraderKeysOnOk(s, out));
    EXPECT_EQ(out["C"], "TRADER_KEY_ARCA_LIMIT_BUY_ASK_DAY,F3,,");
}

TEST_F(TraderKeysPage, DestinationTypeSideAndBoxRules)
{
    Init();
    OnAddNewKey(s);
    Destination("ARCA");
    EXPECT_EQ(Texts(s.side), (std::vector<std::string>{"BUY", "SELL", "SHORT"}));
    EXPECT_EQ(Texts(s.type), (std::vector<std::string>{"Limit", "Market"}));
    EXPECT_EQ(Texts(s.duration), (std::vector<std::string>{"DAY", "IOC"}));
    EXPECT_EQ(s.bidAsk, TRADER_KEY_ASK) << "Limit BUY without Box takes the other side";
    EXPECT_TRUE(s.bidEnabled && s.askEnabled && !s.noneEnabled);
    EXPECT_EQ(s.bigPrice, "0.05");
    EXPECT_EQ(s.keyCodeText, "ARCA_LIMIT_BUY_ASK_DAY");
    // Adding a key turns the edit buttons on and Add itself off until the edit ends.
    EXPECT_TRUE(s.editButtons);
    EXPECT_FALSE(s.addEnabled);

    // The test sets the check box value itself and then reports the click, since OnFieldButton
    // works from the value already in the state.
    s.box = true;
    OnFieldButton(s, TK_FIELD_BUTTON::Box);
    EXPECT_EQ(s.bidAsk, TRADER_KEY_BID) << "a box key joins its own side";
    EXPECT_FALSE(s.type.enabled);

    // Box has to come off first, because the type list is disabled while it is on.
    s.box = false;
    OnFieldButton(s, TK_FIELD_BUTTON::Box);
    Pick(s.type, "Market", OnTypeChanged);
    // A Market key uses neither side's price, so None is selected and is the one choice left
    // enabled.
    EXPECT_EQ(s.bidAsk, TRADER_KEY_BID_ASK_NONE);
    EXPECT_TRUE(!s.bidEnabled && !s.askEnabled && s.noneEnabled);

    Destination("SDOT");
    EXPECT_EQ(Texts(s.type), (std::vector<std::string>{"Limit", "Market", "Direct+"})) << "no stop types";
    EXPECT_EQ(Texts(s.duration), (std::vector<std::string>{"DAY", "IOC", "FOK", "OPG", "CLO"}));
    // The type narrows the durations: the five offered for SDOT shrink to DAY for Direct+.
    Pick(s.type, "Direct+", OnTypeChanged);
    EXPECT_EQ(Texts(s.duration), (std::vector<std::string>{"DAY"}));

    Destination("HUNT");
    EXPECT_EQ(s.type.Text(), "Hunt Limit");

    Destination("Venue");
    EXPECT_EQ(Texts(s.side), (std::vector<std::string>{"BUY", "SELL"}));
    EXPECT_EQ(Texts(s.type), (std::vector<std::string>{"Limit"}));
    EXPECT_EQ(Texts(s.duration), (std::vector<std::string>{"DAY"}));
    // This destination forces Box on and locks it, together with type and duration, and switches
    // the price choice to Custom.
    EXPECT_TRUE(s.box);
    EXPECT_FALSE(s.boxEnabled);
    EXPECT_FALSE(s.type.enabled);
    EXPECT_FALSE(s.duration.enabled);
    EXPECT_EQ(s.bigSmall, TRADER_KEY_CUSTOM);
    EXPECT_FALSE(s.bigEnabled || s.smallEnabled);
    EXPECT_EQ(s.bigPrice, "");

    // Leaving that destination must undo its locks and bring SHORT back; otherwise the fields
    // would stay disabled for the next key.
    Destination("INET");
    EXPECT_EQ(Texts(s.side), (std::vector<std::string>{"BUY", "SELL", "SHORT"}));
    EXPECT_TRUE(s.boxEnabled);
    EXPECT_TRUE(s.bigEnabled);
}

TEST_F(TraderKeysPage, ShortcutCaptureShowsPrefixWhileHeldAndTheKeyAfter)
{
    Init();
    KEY_MODIFIER_STATE ctrl;
    ctrl.ctrl = ctrl.leftCtrl = true;
    // 17 is the virtual key of Ctrl. Pressed alone it shows a prefix, which goes away again on
    // release.
    EXPECT_TRUE(ShortcutKeyDown(s, 17, KeyLParam(17), ctrl));
    EXPECT_EQ(s.shortcut, "CTRL+");
    EXPECT_TRUE(ShortcutKeyUp(s, 17));
    EXPECT_EQ(s.shortcut, "");
    EXPECT_TRUE(ShortcutKeyDown(s, 116, KeyLParam(116), ctrl));
    EXPECT_EQ(s.shortcut, "CTRL+F5");
    // False means the release changes nothing: once F5 has completed the shortcut, letting go of
    // Ctrl must not erase it.
    EXPECT_FALSE(ShortcutKeyUp(s, 17)) << "a full combination stays";
    s.leftRight = true;
    // The same keys again, now with sides on: the text and the stored modifier both name the left
    // Ctrl.
    EXPECT_TRUE(ShortcutKeyDown(s, 116, KeyLParam(116), ctrl));
    EXPECT_EQ(s.shortcut, "L CTRL+F5");
    EXPECT_EQ(s.modifiers, KEYFLAG_LCTRL);
    EXPECT_TRUE(s.keyCaptured);
    EXPECT_TRUE(s.editButtons);

    // The option changes how a shortcut is written, so the text is cleared and the focus returns
    // to the field for a new key press.
    OnFieldButton(s, TK_FIELD_BUTTON::LeftRight);
    EXPECT_EQ(s.shortcut, "");
    EXPECT_EQ(s.focus, TK_FOCUS::Shortcut);
}

TEST_F(TraderKeysPage, SizeFilterKeepsTheMaximumAndEnterEscapeCommitOrUndo)
{
    Init(50);  // below 100: 1000
    EXPECT_EQ(s.maxSize, 1000);
    struct Case {
        const char* before;
        unsigned key;
        bool refused;
    };
    // The typed digit is joined to the text and compared with the maximum: "250" and 5 make 2505,
    // which is refused, while "100" and 0 make exactly 1000, which passes. The letter passes too,
    // so this filter limits the amount and not the kind of character.
    const Case cases[] = {{"250", '5', true}, {"100", '0', false}, {"99", '9', false}, {"0", '7', false},
                          {"100", 'X', false}};
    for (const Case& c : cases) {
        s.size = c.before;
        EXPECT_EQ(SizeFieldFilter(s, c.key), c.refused) << c.before << " " << char(c.key);
    }
    // While this is set, the next key records the text as it stood before the edit, and that is
    // what Escape restores.
    s.sizeUndoArmed = true;
    s.size = "300";
    SizeFieldFilter(s, '0');  // editing begins at 300
    // Written straight into the field, past the filter, so that Escape has a changed value to
    // undo.
    s.size = "3000";
    EXPECT_TRUE(SizeFieldFilter(s, 27));
    EXPECT_EQ(s.size, "300");
    EXPECT_EQ(s.focus, TK_FOCUS::Name);
    s.size = "700";
    // Enter (13) keeps the typed value and refreshes the key code, which then carries the size as
    // "_700".
    EXPECT_TRUE(SizeFieldFilter(s, 13));
    EXPECT_EQ(s.size, "700");
    EXPECT_NE(s.keyCodeText.find("_700"), std::string::npos) << s.keyCodeText;
}

TEST_F(TraderKeysPage, CustomFilterAllowsTwoDecimalsUpTo999)
{
    Init();
    struct Case {
        const char* before;
        // The filter judges the text as it would read with the key inserted at this position, so
        // the same 9 is fine at the end of "9.9" and refused at its start.
        int caret;
        unsigned key;
        bool refused;
    };
    const Case cases[] = {
        {"9.9", 3, '9', false},  // 9.99
        {"9.9", 0, '9', true},   // 99.9
        {"1", 1, '0', true},     // 10
        {"1.5", 3, '.', true},   // second point
        {"1", 1, '.', false},
        {"0", 1, '5', true},     // nothing after a lone 0 but a point
        {"0", 1, '.', false},
        {"1.25", 4, '5', true},  // five characters
        {"1", 1, 'A', true},
        {"1", 1, '-', true},
        {"1", 1, 8, false},      // Backspace
    };
    for (const Case& c : cases) {
        s.custom = c.before;
        EXPECT_EQ(CustomFieldFilter(s, c.key, c.caret), c.refused) << c.before << " " << c.key;
    }
    // The value the field holds: what it takes as typed, 0 for anything else.
    const std::pair<const char*, double> values[] = {{"9.99", 9.99f}, {".5", 0.5}, {"", 0}, {"10", 0}, {"1e39", 0},
                                                     {"inf", 0}, {"0.001", 0}};
    // 9.99 is expected as a float widened to double, which differs from the double 9.99, so the
    // comparison fixes the field's precision as well. "1e39" is beyond the float range, "10" above
    // the limit, and "0.001" has too many decimals.
    for (const auto& [text, value] : values)
        EXPECT_EQ(CustomFieldValue(text), value) << text;
    // Works like the Size undo, except that Escape writes the old value back as a number with two
    // decimals: "0.5" returns as "0.50".
    s.customUndoArmed = true;
    s.custom = "0.5";
    CustomFieldFilter(s, '1', 3);
    s.custom = "0.51";
    EXPECT_TRUE(CustomFieldFilter(s, 27, 1));
    EXPECT_EQ(s.custom, "0.50");
}

TEST_F(TraderKeysPage, SaveKeyRefusalsInTheirOrder)
{
    keyMap.SetDefaultKeys(true);
    Init();
    OnAddNewKey(s);
    // The name and the lists are empty at this point too, yet the message is about the lone
    // modifier: that check comes before the one for empty fields.
    s.shortcut = "CTRL+";
    OnSaveKey(s, keyMap, prompt);
    EXPECT_EQ(prompt.Last(), "It's not possible to Assign only a System Key: <CTRL> !\n\nPlease Assign another "
                             "Shortcut Key for Trader Order Execution Key.");
    EXPECT_EQ(prompt.asked.back().caption, "Trader Order Execution Keys: Add/Update Key");

    s.shortcut = "F7";
    OnSaveKey(s, keyMap, prompt);
    EXPECT_EQ(prompt.Last(), "Empty fields:\n\n\tName\n\tDestination\n\tSide\n\tType\n\tDuration\n\nPlease modify these "
                             "fields.");
    Compose("Mine", "F7");
    // Clears the type after Compose has filled everything, leaving one empty field and so the
    // singular wording of the message.
    s.type.SetCurSel(-1);
    OnSaveKey(s, keyMap, prompt);
    EXPECT_EQ(prompt.Last(), "Empty field:\n\n\tType\n\nPlease modify this field.");

    Compose("Mine", "F7");
    // A comma separates the parts of a stored entry, so one inside the description would break the
    // entry when it is read back.
    s.description = "with, comma";
    OnSaveKey(s, keyMap, prompt);
    EXPECT_NE(prompt.Last().find("Description"), std::string::npos) << prompt.Last();

    // Taken by a default hotkey. The shortcut was set as text, so the clash is found without a
    // captured key.
    Compose("Mine", "SHIFT+U");
    OnSaveKey(s, keyMap, prompt);
    EXPECT_EQ(prompt.Last(), "Shortcut Key <SHIFT>+<U> is already Assigned in the Corvantis Keys: \n\tCommand: [ARCA "
                             "Market Buy]\n\nPlease Assign another Shortcut Key for Trader Order Execution Key !");
    // Header and empty row only.
    EXPECT_EQ(s.GridRowCount(), 2) << "every refusal leaves the grid";

    Compose("Mine", "");
    // An empty shortcut is a question and not a refusal. The scripted No keeps the key out; the
    // second save finds the script empty and gets Yes.
    prompt.answers = {false};
    OnSaveKey(s, keyMap, prompt);
    EXPECT_EQ(prompt.Last(), "Shortcut Key for Key [Mine] is Empty.\n\nDo you want to continue and Assign the Key "
                             "[Mine] having Empty Shortcut Key ?");
    EXPECT_EQ(s.GridRowCount(), 2);
    OnSaveKey(s, keyMap, prompt);  // Yes: stored without a shortcut
    EXPECT_EQ(Names(), (std::vector<std::string>{"Mine", ""}));
    EXPECT_TRUE(s.modified);
    EXPECT_FALSE(s.editButtons);
}

// Size and Custom reach the grid only as the trader typed them: a text the field does not take, or one
// whose typed key a filter kept out (the page passes the edit's mark), is refused with the field's words,
// the focus goes to the field and the grid is left as it was.
TEST_F(TraderKeysPage, SaveKeyRefusesASizeOrCustomNobodyTyped)
{
    Init();
    const std::string kSize = "Size must be a whole number from 0 to 100,000,000.";
    const std::string kCustom = "Custom must be a number from 0 to 9.99 with at most 2 decimals.";
    struct Case {
        std::string size, custom;
        // Set when a filter kept out a typed key. The text may then be valid and still not be what
        // the trader meant.
        bool sizeMarked, customMarked;
        std::string refusal;  // empty: saved
        TK_FOCUS focus;
    };
    // "250" passes unmarked and is refused when marked, so the mark alone is enough to stop a
    // save. An empty Size is accepted. "1e39" and "-5" fail because Size takes a whole number
    // within its range, and "0.0000001" fails on its decimals.
    const Case cases[] = {
        {"250", "0.05", false, false, "", TK_FOCUS::Unchanged},
        {"", "0", false, false, "", TK_FOCUS::Unchanged},
        {"250", "0", true, false,
         "A character typed into Size was not taken: the field now reads \"250\". Check it; the same again takes "
         "\"250\" as it reads.",
         TK_FOCUS::Size},
        {"100", "0.99", false, true,
         "A character typed into Custom was not taken: the field now reads \"0.99\". Check it; the same again "
         "takes \"0.99\" as it reads.",
         TK_FOCUS::Custom},
        {"1e39", "0", false, false, kSize, TK_FOCUS::Size},
        {"-5", "0", false, false, kSize, TK_FOCUS::Size},
        {"99999999999", "0", false, false, kSize, TK_FOCUS::Size},
        {"abc", "0", false, false, kSize, TK_FOCUS::Size},
        {"Buy 100 at 12.50 please", "0", false, false, kSize, TK_FOCUS::Size},
        {"100", "inf", false, false, kCustom, TK_FOCUS::Custom},
        {"100", "0.0000001", false, false, kCustom, TK_FOCUS::Custom},
        {"100", "10", false, false, kCustom, TK_FOCUS::Custom},
        {"100", "-5", false, false, kCustom, TK_FOCUS::Custom},
    };
    for (const Case& k : cases) {
        // The name differs from case to case, so a save adds a row instead of changing an existing
        // one. F7 is shared on purpose: once a case has been saved, the shortcut belongs to
        // another key.
        Compose("Mine " + k.size + " " + k.custom, "F7");
        s.size = k.size;
        s.custom = k.custom;
        s.sizeMarked = k.sizeMarked;
        s.customMarked = k.customMarked;
        // Reset before each save, so that a focus left by the previous case cannot pass for this
        // one.
        s.focus = TK_FOCUS::Unchanged;
        const int rows = s.GridRowCount();
        // The prompts are compared as a whole list below, so those of earlier cases must go first.
        prompt.asked.clear();
        OnSaveKey(s, keyMap, prompt);
        if (k.refusal.empty()) {
            EXPECT_EQ(s.GridRowCount(), rows + 1) << k.size << " / " << k.custom;
            continue;
        }
        // Exactly one prompt: a bad Size or Custom is reported without the question about F7,
        // which a saved case already holds.
        EXPECT_EQ(prompt.Texts(), std::vector<std::string>{k.refusal}) << k.size << " / " << k.custom;
        EXPECT_EQ(s.GridRowCount(), rows) << k.size << " / " << k.custom;
        EXPECT_EQ(s.focus, k.focus) << k.size << " / " << k.custom;
    }
}

// The key code carries the Custom field's number: a taken offset is written back at two decimals, a text
// the field refuses (or one a filter cut short) adds no offset and is left as it is.
TEST_F(TraderKeysPage, KeyCodeCarriesOnlyACustomOffsetTheFieldTakes)
{
    Init();
    Compose("Mine", "F7");
    struct Case {
        const char* text;
        bool marked;
        const char* shown;  // the field afterwards
        bool offset;        // the key code carries "_CUST=<shown>"
    };
    // "9.9" is taken and rewritten as "9.90", which appears in the code as "_CUST=9.90". With the
    // mark set, the same text stays "9.9" and adds nothing. "0" is a valid entry but means no
    // offset.
    const Case cases[] = {{"9.9", false, "9.90", true}, {"9.9", true, "9.9", false}, {"1e39", false, "1e39", false},
                          {"inf", false, "inf", false}, {"0", false, "0", false}};
    for (const Case& k : cases) {
        s.custom = k.text;
        s.customMarked = k.marked;
        RefreshKeyCode(s);
        EXPECT_EQ(s.custom, k.shown) << k.text;
        // The search also matches a longer number: "_CUST=9.9" would be found in "_CUST=9.90", so
        // an offset written for the marked case would still be noticed.
        EXPECT_EQ(s.keyCodeText.find("_CUST=" + std::string(k.shown)) != std::string::npos, k.offset)
            << k.text << ": " << s.keyCodeText;
    }
}

TEST_F(TraderKeysPage, SaveKeyChecksALoadedShortcutAgainstTheKeyMap)
{
    // Stored before the key map gave Shift+U to a hotkey: loading and saving again must still see the
    // clash, though no key was pressed since the row was loaded.
    stored["Old"] = "TRADER_KEY_ARCA_LIMIT_BUY_ASK_DAY,SHIFT+U,,";
    keyMap.SetDefaultKeys(true);
    Init();
    // Removes whatever key the state still holds, so the clash can be found only through the text
    // loaded from the row.
    s.modifiers = s.keyCode = 0;
    OnGridSelChanged(s, 1);
    OnUpdateKey(s);
    // The script covers two questions on the way, and later ones would get Yes as well, so a
    // question cannot stop the save before the hotkey check.
    prompt.answers = {true, true};
    OnSaveKey(s, keyMap, prompt);
    EXPECT_NE(prompt.Last().find("Command: [ARCA Market Buy]"), std::string::npos) << prompt.Last();
}

TEST_F(TraderKeysPage, RenameReplacesTheKeyUnlessAdding)
{
    stored["A"] = "TRADER_KEY_ARCA_LIMIT_BUY_ASK_DAY,F2,,";
    Init();
    // Selecting the row loads it into the fields and OnUpdateKey then starts the edit. Saving
    // under another name therefore replaces A instead of adding B beside it.
    OnGridSelChanged(s, 1);
    OnUpdateKey(s);
    s.name = "B";
    OnSaveKey(s, keyMap, prompt);  // its own shortcut: the Reassign question, Yes
    EXPECT_EQ(Names(), (std::vector<std::string>{"B", ""}));
    EXPECT_EQ(s.Row(1).shortcut, "F2");

    OnGridSelChanged(s, 1);
    // The same row is selected as before, but Add breaks the link to it: B stays and C becomes a
    // new row.
    OnAddNewKey(s);
    s.name = "C";
    Destination("INET");
    s.shortcut = "F3";
    OnSaveKey(s, keyMap, prompt);
    EXPECT_EQ(Names(), (std::vector<std::string>{"B", "C", ""}));
    EXPECT_FALSE(s.addMode);
}

TEST_F(TraderKeysPage, ReassignMovesTheShortcutAndNamesMatchIgnoringCase)
{
    stored["ARCA Buy"] = "TRADER_KEY_ARCA_LIMIT_BUY_ASK_DAY,F2,,";
    Init();
    Compose("Other", "F2", "INET");
    // No to the Reassign question ends the save, so F2 stays with its first owner and "Other" is
    // not added.
    prompt.answers = {false};
    OnSaveKey(s, keyMap, prompt);
    // rfind with position 0 matches only at the start of the text, so a result of 0 means the
    // message begins with these words.
    EXPECT_EQ(prompt.Last().rfind("Trader Order Execution Shortcut Key [F2] is already Assigned in Trader Order "
                                  "Execution Keys:\n\tName: [ARCA Buy]",
                                  0),
              0u)
        << prompt.Last();
    EXPECT_NE(prompt.Last().find("\n\nDo you want to Reassign the Shortcut Key [F2] to Trader Order Execution Key "
                                 "[Other] ?"),
              std::string::npos);
    EXPECT_EQ(s.Row(1).shortcut, "F2") << "No leaves the other key";
    // The fields still hold the refused key, and this time the answer is Yes. The old owner keeps
    // its row and loses its shortcut, so F2 belongs to one key.
    OnSaveKey(s, keyMap, prompt);
    EXPECT_EQ(Names(), (std::vector<std::string>{"ARCA Buy", "Other", ""}));
    EXPECT_EQ(s.Row(1).shortcut, "");
    EXPECT_EQ(s.Row(2).shortcut, "F2");

    Compose("arca buy", "F4");
    prompt.asked.clear();
    OnSaveKey(s, keyMap, prompt);
    // F4 is free, so the question about modifying the existing name is the only one asked.
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_NE(prompt.Last().find("Do you want to Modify the Trader Order Execution Key [arca buy] ?"),
              std::string::npos);
    // The grid is in byte order, where capitals come before small letters: "Other" now precedes
    // "arca buy", and the changed key has moved to row 2.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Other", "arca buy", ""})) << "the row takes the new case";
    EXPECT_EQ(s.Row(2).fields.type, "Limit");
}

TEST_F(TraderKeysPage, DeleteAndClearShortcutAskAndAnswerWhenNothingIsSelected)
{
    Init();
    // An empty grid has its own message, different from the one for keys that exist but are not
    // selected.
    OnDeleteKeys(s, prompt);
    EXPECT_EQ(prompt.Last(), "No Trader Order Execution Keys.");
    OnSelectAllKeys(s);
    EXPECT_FALSE(s.IsSelected(1)) << "no key rows: nothing to select";

    stored["A"] = "TRADER_KEY_ARCA_LIMIT_BUY_ASK_DAY,F2,,";
    stored["B"] = "TRADER_KEY_INET_LIMIT_BUY_ASK_DAY,F3,,";
    stored["C"] = "TRADER_KEY_BATS_LIMIT_BUY_ASK_DAY,F4,,";
    Init();
    OnDeleteKeys(s, prompt);
    EXPECT_EQ(prompt.Last(), "No Selected Trader Order execution Keys.");
    OnClearShortcutKeys(s, prompt);
    EXPECT_EQ(prompt.Last(), "No Selected Trader Order Execution Keys.");

    // Index 0 stands for grid row 1, as the header has no entry. This marks A and C out of A, B, C
    // and the empty row.
    s.selected = {true, false, true, false};
    prompt.answers = {false};
    OnDeleteKeys(s, prompt);
    EXPECT_EQ(prompt.Last(), "This operation will Delete the Selected Trader Order Execution Keys.\n\n\tAre you sure "
                             "you want to Delete ?");
    EXPECT_EQ(s.GridRowCount(), 5);
    // A refused delete must leave the page unmodified, or OK would rewrite the stored keys without
    // a change.
    EXPECT_FALSE(s.modified);
    OnDeleteKeys(s, prompt);
    EXPECT_EQ(Names(), (std::vector<std::string>{"B", ""}));
    EXPECT_TRUE(s.modified);

    OnSelectAllKeys(s);
    EXPECT_TRUE(s.IsSelected(1));
    // With every key selected, the command has nothing left to do and is disabled.
    EXPECT_FALSE(s.selectAllEnabled);
    OnClearShortcutKeys(s, prompt);
    EXPECT_EQ(s.Row(1).shortcut, "");
    // Clearing a shortcut leaves the key itself in place with its code.
    EXPECT_EQ(s.Row(1).keyCode, "TRADER_KEY_INET_LIMIT_BUY_ASK_DAY");
}

TEST_F(TraderKeysPage, SortKeepsTheEmptyRowLast)
{
    stored["b"] = "TRADER_KEY_ARCA_LIMIT_BUY_ASK_DAY,F2,,";
    stored["A"] = "TRADER_KEY_INET_LIMIT_BUY_ASK_DAY,,,";
    stored["C"] = "TRADER_KEY_BATS_LIMIT_BUY_ASK_DAY,F1,,";
    Init();
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "C", "b", ""})) << "byte order";
    // The grid starts in ascending name order, so the first click on that header reverses it.
    OnHeaderClick(s, TKC_NAME);
    EXPECT_EQ(Names(), (std::vector<std::string>{"b", "C", "A", ""}));
    // Another column starts ascending: F1 for C, then F2 for b. A has no shortcut and goes below
    // them.
    OnHeaderClick(s, TKC_SHORTCUT);
    EXPECT_EQ(Names(), (std::vector<std::string>{"C", "b", "A", ""})) << "empty cells last";
    // The direction turns round only for the filled cells. Plainly reversing the list would bring
    // A to the top.
    OnHeaderClick(s, TKC_SHORTCUT);
    EXPECT_EQ(Names(), (std::vector<std::string>{"b", "C", "A", ""})) << "empty cells last descending too";
}

TEST_F(TraderKeysPage, InformationCommands)
{
    stored["A"] = "TRADER_KEY_ARCA_LIMIT_BUY_ASK_DAY,CTRL+F12,,";
    keyMap.SetDefaultKeys(true);
    Init();
    // Empties the name that loading row 1 had put in the field, which the first message depends
    // on.
    OnAddNewKey(s);
    OnNameInfo(s, prompt);
    EXPECT_EQ(prompt.Last(), "Name is Empty.");
    s.name = "Z";
    OnNameInfo(s, prompt);
    EXPECT_EQ(prompt.Last(), "Trader Order Execution Key [Z] is Not Assigned in the Trader Order Execution Keys.");
    EXPECT_EQ(prompt.asked.back().kind, PAGE_PROMPT_KIND::Information);
    // Names match without regard to case, and loading the key puts its stored spelling "A" into
    // the field.
    s.name = "a";
    OnNameInfo(s, prompt);  // Yes loads without making it current
    EXPECT_EQ(s.name, "A");
    // Looking a key up copies it into the fields and leaves the edit as it was: no row becomes
    // current and the add goes on.
    EXPECT_EQ(s.currentRow, -1);
    EXPECT_TRUE(s.addMode);

    s.shortcut = "SHIFT+U";
    OnShortcutInfo(s, keyMap, prompt);
    // The report covers both sets of keys, and "(*)" marks the one where the shortcut is in use.
    EXPECT_EQ(prompt.Last(), "(*) Shortcut Key <SHIFT>+<U> is Assigned in the Corvantis Keys: \n\tCommand: [ARCA Market "
                             "Buy]\n\n    Shortcut Key <SHIFT>+<U> is Not Assigned in the Trader Order Execution Keys.");
    EXPECT_EQ(prompt.asked.back().kind, PAGE_PROMPT_KIND::Notice);

    // Works on the grid selection and not on the fields, so it asks for a key although "A" is in
    // the name field.
    OnKeyInfo(s, keyMap, prompt);
    EXPECT_EQ(prompt.Last(), "Please select a Key.");
    s.selected = {true, false};
    OnKeyInfo(s, keyMap, prompt);
    EXPECT_EQ(prompt.asked.back().caption, "Trader Order Execution Keys: Info for Key [A]");
    EXPECT_NE(prompt.Last().find("\n\nShortcut Key <CTRL>+<F12> is Not Assigned in the Corvantis Keys."), std::string::npos)
        << prompt.Last();
}

TEST_F(TraderKeysPage, OkStoresOnlyAModifiedGrid)
{
    stored["A"] = "TRADER_KEY_ARCA_LIMIT_BUY_ASK_DAY,F2,,";
    Init();
    // The entry already in the map shows whether OK touches it: an unmodified page returns false
    // and leaves it there.
    std::map<std::string, std::string> out{{"untouched", "x"}};
    EXPECT_FALSE(StoreTraderKeysOnOk(s, out));
    EXPECT_EQ(out.size(), 1u);
    Compose("New", "F9");
    OnSaveKey(s, keyMap, prompt);
    EXPECT_TRUE(StoreTraderKeysOnOk(s, out));
    // A and New make two, so "untouched" is gone: a modified grid replaces the map's contents and
    // is not merged into them. The size is checked before out["New"] is read, because operator[]
    // would insert a missing entry.
    EXPECT_EQ(out.size(), 2u);
    EXPECT_EQ(out["New"], "TRADER_KEY_ARCA_LIMIT_BUY_ASK_DAY,F9,,");
}

}  // namespace
