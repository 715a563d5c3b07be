/*
 * Turns key presses into a shortcut for the selected command and writes it to the live key map. A
 * key-down fills the capture fields and the text shown; Assign checks that text against the trader
 * keys, then hands the captured key and flags to the map, which may refuse them. The rows hold
 * copies of the map's key texts, so a function that changes the map refills them and clears the
 * capture. Reset Key and Reset All Keys park commands on placeholders, which are key 0 with flags
 * from 2000 upwards.
 */
#include "hotkeys/pages/model/KeyboardPageState.h"

#include <strings.h>

#include <cstring>

#include "hotkeys/CommandType.h"
#include "hotkeys/KeyText.h"
#include "hotkeys/TraderKeys.h"
#include "platform/core/KeyNames.h"

namespace {

constexpr const char* kAssignCaption = "Settings->Keyboard->Assign Key";
constexpr std::uint16_t kPlaceholderBase = 2000;

// The Windows virtual-key codes 16, 17 and 18 are Shift, Ctrl and Alt, whichever side was pressed.
bool IsModifierKey(unsigned virtualKey) { return virtualKey >= 16 && virtualKey <= 18; }

// Forgets the captured key but keeps the category, rows and selected row, so the user goes on
// working in the same list.
void ResetKeyCapture(KEYBOARD_PAGE_STATE& state)
{
    state.modifierOnly = false;
    state.shortcutText.clear();
    state.capturedFlags = 0;
    state.capturedKey = 0;
}

bool Confirm(IPagePrompt& prompt, const char* caption, const char* text)
{
    return prompt.Ask({PAGE_PROMPT_KIND::Question, caption, text});
}

}  // namespace

std::vector<std::string> KeyboardCategories()
{
    std::vector<std::string> names;
    for (COMMAND_TYPE c : GetCommandList()) {
        const char* name = GetCommandName(c);
        // The title begins two characters after the colon, past the blank; testing colon[1] first
        // keeps that offset from running past the end of the string.
        if (name && std::strstr(name, "SECTION_START"))
            if (const char* colon = std::strchr(name, ':'); colon && colon[1])
                names.emplace_back(colon + 2);
    }
    return names;
}

// Leaves the rows empty when no section title equals the category. The selected row is not
// adjusted to the new list, so the functions that index the rows with it check its range first.
void FillCommandList(KEYBOARD_PAGE_STATE& state, const CKeyMap& keyMap)
{
    state.rows.clear();
    const auto list = GetCommandList();
    std::size_t i = 0;
    for (; i < list.size(); ++i) {
        const char* name = GetCommandName(list[i]);
        const char* colon = name && std::strstr(name, "SECTION_START") ? std::strchr(name, ':') : nullptr;
        if (colon && colon[1] && state.category == colon + 2)
            break;
    }
    if (i == list.size())
        return;
    // Starts one past the section start, so the heading itself is not listed, and stops at the
    // section end or the end of the command list.
    for (++i; i < list.size(); ++i) {
        const char* name = GetCommandName(list[i]);
        if (name && std::strstr(name, "SECTION_END"))
            break;
        KEYBOARD_PAGE_ROW row;
        row.command = list[i];
        row.name = name ? name : "";
        keyMap.GetCommandKeyText(list[i], row.keyText);
        state.rows.push_back(std::move(row));
    }
}

// A result holds either side flags or generic flags, never a mixture: keys.leftCtrl gives
// KEYFLAG_LCTRL when sides is set, keys.ctrl gives KEYFLAG_CTRL when it is not.
std::uint16_t CaptureFlags(const KEY_MODIFIER_STATE& keys, bool sides)
{
    std::uint16_t f = 0;
    if (sides) {
        if (keys.leftShift) f |= KEYFLAG_LSHIFT;
        if (keys.leftAlt) f |= KEYFLAG_LALT;
        if (keys.leftCtrl) f |= KEYFLAG_LCTRL;
        if (keys.rightShift) f |= KEYFLAG_RSHIFT;
        if (keys.rightAlt) f |= KEYFLAG_RALT;
        if (keys.rightCtrl) f |= KEYFLAG_RCTRL;
    } else {
        if (keys.shift) f |= KEYFLAG_SHIFT;
        if (keys.alt) f |= KEYFLAG_ALT;
        if (keys.ctrl) f |= KEYFLAG_CTRL;
    }
    return f;
}

bool KeyboardCaptureKeyDown(KEYBOARD_PAGE_STATE& state, unsigned virtualKey, std::uint32_t lParam,
                            const KEY_MODIFIER_STATE& keys)
{
    if (state.selectedRow < 0)
        return false;
    const std::uint16_t flags = CaptureFlags(keys, state.leftRightKeys);
    // A modifier alone changes only the text; capturedFlags and capturedKey keep the last full
    // key, and modifierOnly stops Assign from using them.
    if (IsModifierKey(virtualKey)) {
        state.modifierOnly = true;
    } else {
        state.modifierOnly = false;
        state.capturedFlags = flags;
        state.capturedKey = KeyCodeFromLParam(lParam);
    }
    std::string text = CKeyMap::GetKeyText(0, flags);
    if (!state.modifierOnly)
        text += GetKeyNameText(static_cast<long>(lParam), 16);
    state.shortcutText = text;
    return true;
}

bool KeyboardCaptureKeyUp(KEYBOARD_PAGE_STATE& state, unsigned virtualKey)
{
    // Releasing Ctrl after Ctrl+K keeps the text, because the key-down of K has set modifierOnly
    // back to false.
    if (!IsModifierKey(virtualKey) || !state.modifierOnly)
        return false;
    state.modifierOnly = false;
    state.shortcutText.clear();
    return true;
}

void SplitDescription(const std::string& description, std::string& first, std::string& second)
{
    // A text of 51 characters or fewer, or one with no blank from index 51 on, goes whole into the
    // second line. With the first such blank at index 55, the first line gets characters 0 to 54
    // and the second starts at 56; the blank is dropped.
    const std::size_t p = description.size() > 51 ? description.find(' ', 51) : std::string::npos;
    if (p == std::string::npos) {
        first.clear();
        second = description;
        return;
    }
    first = description.substr(0, p);
    second = description.substr(p + 1);
}

// A row out of range leaves the old lines standing; a command without a description empties both.
void ShowSelectedDescription(KEYBOARD_PAGE_STATE& state)
{
    if (state.selectedRow < 0 || state.selectedRow >= static_cast<int>(state.rows.size()))
        return;
    const char* d = GetCommandDescription(state.rows[static_cast<std::size_t>(state.selectedRow)].command);
    SplitDescription(d ? d : "", state.description1, state.description2);
}

bool FindTraderKeyByShortcut(const std::map<std::string, std::string>& traderKeys, const std::string& keyText,
                             std::string& name, std::string& description, std::string& keyCode)
{
    // Without a match the three output strings stay as they were, so they mean something only
    // after true.
    for (const auto& [keyName, record] : traderKeys) {
        const TRADER_KEY_RECORD r = SplitTraderKeyRecord(record);
        if (strcasecmp(r.shortcut.c_str(), keyText.c_str()) != 0)
            continue;
        name = keyName;
        description = r.description;
        keyCode = NormalizeKeyOrderText(r.keyCode);
        return true;
    }
    return false;
}

bool KeyboardAssignKey(KEYBOARD_PAGE_STATE& state, CKeyMap& keyMap,
                       const std::map<std::string, std::string>& traderKeys, IPagePrompt& prompt)
{
    if (state.selectedRow < 0 || state.selectedRow >= static_cast<int>(state.rows.size()))
        return false;
    // With a modifier alone there is no key to assign: the map is left as it is, the capture is
    // cleared and the result is still true.
    if (!state.modifierOnly) {
        if (state.shortcutText.empty()) {
            prompt.Ask({PAGE_PROMPT_KIND::Notice, kAssignCaption, "Shortcut Key is Empty !"});
            return false;
        }
        std::string name, description, keyCode;
        // Trader keys are compared by text before the map is touched. A clash leaves map and
        // capture alone, so the refused shortcut stays in view.
        if (FindTraderKeyByShortcut(traderKeys, state.shortcutText, name, description, keyCode)) {
            prompt.Ask({PAGE_PROMPT_KIND::Notice, kAssignCaption,
                        "Shortcut Key " + FormatKeyCombination(state.shortcutText, true) +
                            " is already Assigned in the Trader Order Execution Keys:" + "\n\tName: [" + name +
                            "]\n\tDescription: [" + description + "]\n\tCode: [" + keyCode +
                            "]\n\nPlease Assign another Shortcut Key for the Corvantis Key."});
            return false;
        }
        const int command = state.rows[static_cast<std::size_t>(state.selectedRow)].command;
        if (!keyMap.ReassignKey(state.capturedKey, state.capturedFlags, command)) {
            const char* commandName = GetCommandName(command);
            prompt.Ask({PAGE_PROMPT_KIND::Notice, kAssignCaption,
                        "Shortcut Key " + FormatKeyCombination(state.shortcutText, true) +
                            " is already Assigned in the Corvantis Keys !\n\nPlease Assign another Shortcut Key for "
                            "the Corvantis Command: [" +
                            (commandName ? commandName : "") + "]."});
            return false;
        }
        FillCommandList(state, keyMap);
    }
    ResetKeyCapture(state);
    return true;
}

// A value held by the command itself counts as free. For command 150 the search starts at 2150 and
// goes on to 2151 if another command holds 2150; with nothing free up to 65535 it falls back to
// 2150.
std::uint16_t FreePlaceholderFlags(const CKeyMap& keyMap, int command)
{
    // 2000 + code may already be held by another command (after "Reset All Keys" the placeholders are
    // numbered by list position); a refused placeholder would leave the command on its usable key.
    for (std::uint32_t f = kPlaceholderBase + static_cast<std::uint32_t>(command); f <= 0xFFFF; ++f) {
        const auto* list = keyMap.GetKeyCommands(MakeKeyValue(0, static_cast<std::uint16_t>(f)));
        bool free = true;
        if (list)
            for (COMMAND_TYPE c : *list)
                free = free && c == command;
        if (free)
            return static_cast<std::uint16_t>(f);
    }
    return static_cast<std::uint16_t>(kPlaceholderBase + command);
}

void KeyboardResetKey(KEYBOARD_PAGE_STATE& state, CKeyMap& keyMap, IPagePrompt& prompt)
{
    if (!Confirm(prompt, "Settings->Keyboard->Reset Key",
                 "This operation will change your key.\n\nAre you sure you want to Reset Key ?"))
        return;
    if (state.selectedRow < 0 || state.selectedRow >= static_cast<int>(state.rows.size()))
        return;
    const int command = state.rows[static_cast<std::size_t>(state.selectedRow)].command;
    keyMap.ReassignKey(0, FreePlaceholderFlags(keyMap, command), command);
    FillCommandList(state, keyMap);
    ResetKeyCapture(state);
}

void KeyboardResetAllKeys(KEYBOARD_PAGE_STATE& state, CKeyMap& keyMap, IPagePrompt& prompt)
{
    if (!Confirm(prompt, "Settings->Keyboard->Reset All Keys",
                 "This operation will change all your keys.\n\nAre you sure you want to Reset All Keys ?"))
        return;
    // With the map emptied first, no earlier binding can stand in the way of a placeholder. The
    // first command in the list gets 2000, the second 2001, and so on.
    keyMap.RemoveAll();
    std::uint16_t n = 0;
    for (COMMAND_TYPE c : GetCommandList())
        keyMap.ReassignKey(0, static_cast<std::uint16_t>(kPlaceholderBase + n++), c);
    FillCommandList(state, keyMap);
    ResetKeyCapture(state);
}

void KeyboardResetAllKeysToDefault(KEYBOARD_PAGE_STATE& state, CKeyMap& keyMap, IPagePrompt& prompt)
{
    if (!Confirm(prompt, "Settings->Keyboard->Reset All Keys to Default",
                 "This operation will change all your keys.\n\nAre you sure you want to Reset All Keys to Default ?"))
        return;
    keyMap.SetDefaultKeys(true);
    FillCommandList(state, keyMap);
    ResetKeyCapture(state);
}
