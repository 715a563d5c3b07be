// Save Key and the three information commands of the trader keys page.

#include <cstdlib>

#include "hotkeys/CommandType.h"
#include "hotkeys/KeyText.h"
#include "hotkeys/TraderKeyShortcuts.h"
#include "hotkeys/pages/model/TraderKeysPageState.h"

namespace {

constexpr const char* kSaveCaption = "Trader Order Execution Keys: Add/Update Key";
constexpr const char* kInfoCaption = "Trader Order Execution Keys: Info";

std::string F(const std::string& text) { return FormatKeyCombination(text, true); }

std::string CN(int command)
{
    // A command without a name comes back as a null pointer, and building a std::string from null
    // is undefined, so the text falls back to an empty string.
    const char* name = GetCommandName(command);
    return name ? name : "";
}

bool Notice(IPagePrompt& prompt, const std::string& caption, const std::string& text)
{
    return prompt.Ask({PAGE_PROMPT_KIND::Notice, caption, text});
}

bool Question(IPagePrompt& prompt, const std::string& caption, const std::string& text)
{
    // The prompt's result is the trader's answer: callers go on when it is true and leave the
    // saved data alone when it is false.
    return prompt.Ask({PAGE_PROMPT_KIND::Question, caption, text});
}

std::string SystemKeyOnlyText(std::string shortcut)
{
    // A shortcut made of modifiers alone can end in the joining plus sign. One such sign is cut
    // from this by-value copy, so "Ctrl+" is shown as "Ctrl" and the page's own text stays as it
    // was.
    if (!shortcut.empty() && shortcut.back() == '+')
        shortcut.pop_back();
    return "It's not possible to Assign only a System Key: " + F(shortcut) +
           " !\n\nPlease Assign another Shortcut Key for Trader Order Execution Key.";
}

// The held key from a shortcut text, then the command it means in the Level 2 window.
int CommandOfShortcut(TRADER_KEYS_PAGE_STATE& s, const CKeyMap& keyMap, const std::string& shortcut)
{
    // This writes the key code and modifiers into the page state as well as using them for the
    // lookup, so an info command that comes through here also updates the held key.
    KeyValueFromShortcutText(shortcut, s.keyCaptured, s.keyCode, s.modifiers);
    return keyMap.GetCommand(s.keyCode, s.modifiers, KEY_CONTEXT_LEVEL2);
}

std::string ReassignQuestion(const TRADER_KEYS_PAGE_STATE& s, const std::string& shortcut, int other,
                             const std::string& name)
{
    // The other row is described as it stands now, so this text has to be built before that row's
    // shortcut is cleared.
    return "Trader Order Execution Shortcut Key " + BracketText(shortcut) +
           " is already Assigned in Trader Order Execution Keys:" + DescribeTraderKey(s.Row(other)) +
           "\n\nDo you want to Reassign the Shortcut Key " + BracketText(shortcut) + " to Trader Order Execution Key " +
           BracketText(name) + " ?";
}

}  // namespace

// Saves the page's fields as one grid row. All checks and questions come first, and each refusal
// sets the focus and returns before a row is touched. Then the target row is chosen, filled and
// followed through the sort, and last of all the row it replaces is deleted.
void OnSaveKey(TRADER_KEYS_PAGE_STATE& s, const CKeyMap& keyMap, IPagePrompt& prompt)
{
    const std::string S = s.name;
    const std::string U = s.shortcut;

    if (IsSystemKeyOnly(U)) {
        Notice(prompt, kSaveCaption, SystemKeyOnlyText(U));
        s.focus = TK_FOCUS::Shortcut;
        return;
    }

    const char* lines[] = {"\tName\n", "\tDestination\n", "\tSide\n", "\tType\n", "\tDuration\n"};
    // The flags stand in the same order as the captions in lines, because one index walks both
    // arrays. A new required field needs an entry in each of them and a larger loop bound.
    const bool empty[] = {S.empty(), s.destination.Text().empty(), s.side.Text().empty(), s.type.Text().empty(),
                          s.duration.Text().empty()};
    int m = 0;
    std::string list;
    for (int i = 0; i < 5; ++i)
        if (empty[i]) {
            ++m;
            list += lines[i];
        }
    // All empty fields are reported in one notice, with the wording following the count: one gives
    // "Empty field" and "this field", two or more give "Empty fields" and "these fields". Focus
    // goes to Name whichever field is empty.
    if (m > 0) {
        Notice(prompt, kSaveCaption,
               std::string("Empty field") + (m > 1 ? "s" : "") + ":\n\n" + list + "\nPlease modify " +
                   (m == 1 ? "this" : "these") + " field" + (m > 1 ? "s" : "") + ".");
        s.focus = TK_FOCUS::Name;
        return;
    }

    // Texts that would break the stored record or the profile line never reach the grid.
    if (std::string message; !ValidateTraderKeyTexts(S, U, s.description, message)) {
        Notice(prompt, kSaveCaption, message);
        s.focus = TK_FOCUS::Name;
        return;
    }

    // Size and Custom are saved as the trader typed them: a text the field does not take, or one a filter
    // cut short, never reaches the grid.
    const struct {
        // The entry refers to the page's own text rather than copying it, so the check reads
        // exactly what the save below will store.
        const std::string& text;
        bool marked;
        const NUMBER_FIELD& field;
        TK_FOCUS focus;
    } numbers[] = {{s.size, s.sizeMarked, TraderKeySizeField(), TK_FOCUS::Size},
                   {s.custom, s.customMarked, TraderKeyCustomField(), TK_FOCUS::Custom}};
    // Size is checked before Custom and the first refusal ends the save, so the trader sees one
    // message at a time, with the focus on the field it is about.
    for (const auto& n : numbers)
        if (const FIELD_READING read = ReadNumberField(n.text, n.marked, n.field); read.Refused()) {
            Notice(prompt, kSaveCaption, read.refusal);
            s.focus = n.focus;
            return;
        }

    // An empty shortcut is allowed, but only after a yes; the key is then stored with no shortcut
    // and the clash checks below are skipped.
    if (U.empty() &&
        !Question(prompt, kSaveCaption,
                  "Shortcut Key for Key " + BracketText(S) +
                      " is Empty.\n\nDo you want to continue and Assign the Key " + BracketText(S) +
                      " having Empty Shortcut Key ?")) {
        s.focus = TK_FOCUS::Shortcut;
        return;
    }

    // The held key belongs to the last keystroke; after a row was loaded without a new keystroke it is
    // stale, so it is read from the shortcut text. An empty shortcut never fires: nothing to clash.
    if (!U.empty()) {
        if (!s.keyCaptured)
            KeyValueFromShortcutText(U, false, s.keyCode, s.modifiers);
        // A command number of 0 means the combination is free in the Level 2 context. Any other
        // number refuses the save outright, unlike a clash with another trader key, which the
        // trader may resolve by reassigning.
        if (const int k = keyMap.GetCommand(s.keyCode, s.modifiers, KEY_CONTEXT_LEVEL2); k != 0) {
            Notice(prompt, kSaveCaption,
                   "Shortcut Key " + F(U) + " is already Assigned in the Corvantis Keys: \n\tCommand: [" + CN(k) +
                       "]\n\nPlease Assign another Shortcut Key for Trader Order Execution Key !");
            s.focus = TK_FOCUS::Shortcut;
            return;
        }
    }

    const int r = FindRowByName(s, S);
    // An empty shortcut is not looked up, so keys that have none do not count as clashing with
    // each other.
    const int r2 = U.empty() ? -1 : FindRowByShortcut(s, U);
    int t;
    if (r == -1) {
        if (r2 != -1) {
            if (!Question(prompt, kSaveCaption, ReassignQuestion(s, U, r2, S))) {
                s.focus = TK_FOCUS::Shortcut;
                return;
            }
            // The shortcut is taken from its old row before the new row is written, so two rows do
            // not end up sharing it.
            s.Row(r2).shortcut.clear();
        }
        // The last grid row is the blank one kept for new keys. With a GridRowCount of 5, rows 1
        // to 3 hold keys and the new key goes into row 4.
        t = s.GridRowCount() - 1;
    } else {
        // The yes to reassigning is only noted here. A second question follows, and a no to that
        // one must leave the other row with its shortcut.
        bool reassign = false;
        if (r2 != -1) {
            if (!Question(prompt, kSaveCaption, ReassignQuestion(s, U, r2, S))) {
                s.focus = TK_FOCUS::Shortcut;
                return;
            }
            reassign = true;
        }
        if (!Question(prompt, kSaveCaption,
                      "Trader Order Execution Key " + BracketText(S) +
                          " is already Assigned in Trader Order Execution Keys:" + DescribeTraderKey(s.Row(r)) +
                          "\n\nDo you want to Modify the Trader Order Execution Key " + BracketText(S) + " ?")) {
            s.focus = TK_FOCUS::Name;
            return;
        }
        // Both questions have been answered yes by now. If r2 is the same row as r, clearing it
        // loses nothing, because the shortcut is written again below.
        if (reassign)
            s.Row(r2).shortcut.clear();
        t = r;
    }

    // Taken before the grid grows; after the append below, the same row would no longer be the
    // last one.
    const bool wasLast = t == s.GridRowCount() - 1;
    // This reference is used only up to the append further down, since growing the row container
    // may invalidate it.
    TRADER_KEY_ROW& row = s.Row(t);
    row.shortcut = U;
    row.name = S;
    row.description = s.description;
    row.fields.size = s.size;
    // BuildFieldsKeyCode reads the page state, not the row, so the state is refreshed first.
    RefreshKeyCode(s);
    row.keyCode = BuildFieldsKeyCode(s);
    row.fields.destination = s.destination.Text();
    row.fields.side = s.side.Text();
    row.fields.type = s.type.Text();
    row.fields.duration = s.duration.Text();
    // Any choice other than the two named ones is stored as the word "None", so the field is not
    // left blank.
    row.fields.bidAsk = s.bidAsk == TRADER_KEY_BID ? "Bid" : s.bidAsk == TRADER_KEY_ASK ? "Ask" : "None";
    row.fields.bigSmall = s.bigSmall == TRADER_KEY_BIG ? "Big" : s.bigSmall == TRADER_KEY_SMALL ? "Small" : "None";
    // A custom text whose value is zero is stored as a plain "0", and the page field is changed
    // with it so that page and row agree.
    if (CustomFieldValue(s.custom) == 0) {
        row.fields.custom = "0";
        s.custom = "0";
    } else {
        row.fields.custom = s.custom;
    }
    // Refreshed a second time because the custom text may just have been replaced by "0".
    RefreshKeyCode(s);
    row.fields.hidden = s.hidden ? "Yes" : "No";
    row.fields.half = s.half ? "Yes" : "No";
    row.fields.closeout = s.closeout ? "Yes" : "No";
    row.fields.box = s.box ? "Yes" : "No";
    row.fields.doNotRoute = s.doNotRoute ? "Yes" : "No";

    // The key that was current, followed through the sort (an updated key saved under another name
    // replaces it).
    int current = s.currentRow >= 1 && s.currentRow < s.GridRowCount() - 1 ? s.currentRow : -1;
    // Filling the blank row used it up, so another is added. The selection flags grow in the same
    // step because they are indexed by the same rows.
    if (wasLast) {
        s.rows.emplace_back();
        s.selected.push_back(false);
    }
    if (s.sortColumn >= 0) {
        // The result maps each old row index to its new one. If moved[2] is 5, the key from row 2
        // now stands in row 5, so both remembered rows are translated before they are used again.
        const std::vector<int> moved = SortTraderKeyRows(s, s.sortColumn, s.sortAscending);
        if (current >= 1)
            current = moved[static_cast<std::size_t>(current)];
        t = moved[static_cast<std::size_t>(t)];
    }
    EnableEditButtons(s, false);
    EnableListButtons(s, true);
    s.modified = true;
    // Outside add mode the trader was editing the current row. If key A in row 2 was saved under
    // the new name B, B has its own row and the old row 2 is removed. Row numbers must already be
    // the sorted ones here, and addMode may be cleared only after this test.
    if (!s.addMode && current >= 1 && t != current)
        DeleteKeyRow(s, current);
    s.addMode = false;
}

void OnNameInfo(TRADER_KEYS_PAGE_STATE& s, IPagePrompt& prompt)
{
    const std::string S = s.name;
    // Set before any of the returns, so the focus lands on Name whatever the outcome.
    s.focus = TK_FOCUS::Name;
    if (S.empty()) {
        Notice(prompt, kInfoCaption, "Name is Empty.");
        return;
    }
    const int r = FindRowByName(s, S);
    if (r == -1) {
        prompt.Ask({PAGE_PROMPT_KIND::Information, kInfoCaption,
                    "Trader Order Execution Key " + BracketText(S) +
                        " is Not Assigned in the Trader Order Execution Keys."});
        return;
    }
    // The fields are overwritten only on a yes; a no keeps what the trader has typed.
    if (Question(prompt, kInfoCaption,
                 "Trader Order Execution Key " + BracketText(S) + " is Assigned in the Trader Order Execution Keys:" +
                     DescribeTraderKey(s.Row(r)) + "\n\nDo you want to Load the Trader Order Execution Key " +
                     BracketText(S) + " info ?"))
        LoadRowIntoFields(s, r);
}

void OnShortcutInfo(TRADER_KEYS_PAGE_STATE& s, const CKeyMap& keyMap, IPagePrompt& prompt)
{
    const std::string U = s.shortcut;
    s.focus = TK_FOCUS::Shortcut;
    if (U.empty()) {
        Notice(prompt, kInfoCaption, "Shortcut Key is Empty.");
        return;
    }
    if (IsSystemKeyOnly(U)) {
        Notice(prompt, kInfoCaption, SystemKeyOnlyText(U));
        return;
    }
    // The two lookups are independent: a shortcut may be taken by a command, by a trader key, by
    // both or by neither, and the text reports each on its own line.
    const int k = CommandOfShortcut(s, keyMap, U);
    const int r2 = FindRowByShortcut(s, U);
    // The mark and the blank filler are both four characters wide, so the two statements line up.
    std::string text = k != 0 ? "(*) " : "    ";
    text += "Shortcut Key " + F(U) + " is " + (k == 0 ? "Not " : "") + "Assigned in the Corvantis Keys";
    text += k != 0 ? ": \n\tCommand: [" + CN(k) + "]" : ".";
    text += "\n\n";
    text += r2 == -1 ? "    " : "(*) ";
    text += "Shortcut Key " + F(U) + " is " + (r2 == -1 ? "Not " : "") + "Assigned in the Trader Order Execution Keys";
    text += r2 == -1 ? "." : ":" + DescribeTraderKey(s.Row(r2));
    // One hit in either place is enough to raise the prompt from Information to Notice.
    prompt.Ask({k != 0 || r2 != -1 ? PAGE_PROMPT_KIND::Notice : PAGE_PROMPT_KIND::Information, kInfoCaption, text});
}

void OnKeyInfo(TRADER_KEYS_PAGE_STATE& s, const CKeyMap& keyMap, IPagePrompt& prompt)
{
    int first = -1;
    // Row 0 is skipped because keys start at row 1, and the scan stops at the first selected row,
    // so further selected rows are ignored.
    for (int r = 1; r < s.GridRowCount() && first < 0; ++r)
        if (s.IsSelected(r))
            first = r;
    // The order of the tests matters: the row is read only once first is known to be a real row.
    // Selecting the blank last row ends in the empty-name message.
    if (s.GridRowCount() <= 1)
        prompt.Ask({PAGE_PROMPT_KIND::Plain, "", "Grid is Empty."});
    else if (first < 0)
        prompt.Ask({PAGE_PROMPT_KIND::Plain, "", "Please select a Key."});
    else if (s.Row(first).name.empty())
        prompt.Ask({PAGE_PROMPT_KIND::Plain, "", "Key Name is Empty."});
    else
        ShowKeyInfo(s, keyMap, prompt, first);
}

void ShowKeyInfo(TRADER_KEYS_PAGE_STATE& s, const CKeyMap& keyMap, IPagePrompt& prompt, int row)
{
    // Valid rows run from 1 to GridRowCount() - 1; any other number is ignored without a prompt.
    if (row < 1 || row >= s.GridRowCount())
        return;
    const std::string N = s.Row(row).name;
    const std::string U = s.Row(row).shortcut;
    std::string text = "Info for Trader Order Execution Key " + BracketText(N) + ":" + DescribeTraderKey(s.Row(row)) +
                       "\n\n";
    // Stays 0 when the shortcut is empty, so that case is shown as Information without a command
    // lookup.
    int k = 0;
    if (U.empty()) {
        text += "Shortcut Key is Empty.";
    } else {
        k = CommandOfShortcut(s, keyMap, U);
        text += k != 0 ? "(*) " : "";
        text += "Shortcut Key " + F(U) + " is " + (k == 0 ? "Not " : "") + "Assigned in the Corvantis Keys";
        text += k != 0 ? ": \n\tCommand: [" + CN(k) + "]" : ".";
    }
    prompt.Ask({k != 0 ? PAGE_PROMPT_KIND::Notice : PAGE_PROMPT_KIND::Information,
                "Trader Order Execution Keys: Info for Key " + BracketText(N), text});
}
