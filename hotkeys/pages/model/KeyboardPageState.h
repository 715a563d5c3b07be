#pragma once
// What the "Keyboard" settings page shows and does, without a window: the categories and rows of the
// command list, the key capture, the description lines and the Assign / Reset commands over the live
// key map. The page copies controls into this state, calls one function and shows the result.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "hotkeys/CKeyMap.h"
#include "hotkeys/pages/model/PagePrompt.h"

struct KEYBOARD_PAGE_ROW {
    int command = 0;
    std::string name;
    std::string keyText;
};

struct KEYBOARD_PAGE_STATE {
    std::string category;        // the combo's text
    bool leftRightKeys = false;  // "Left/Right System Keys"
    bool modifierOnly = false;   // the last captured key-down was Shift, Ctrl or Alt alone
    std::uint16_t capturedFlags = 0;
    std::uint16_t capturedKey = 0;
    std::string shortcutText;  // the edit
    int selectedRow = -1;      // list row, -1 none
    std::vector<KEYBOARD_PAGE_ROW> rows;
    std::string description1, description2;
};

// The six categories, in command-list order.
std::vector<std::string> KeyboardCategories();

// Rows of the category: the entries after its section start up to the section end, with their keys.
void FillCommandList(KEYBOARD_PAGE_STATE& state, const CKeyMap& keyMap);

// Modifier flags of a captured key: the six side flags when 'sides', else the three generic ones.
std::uint16_t CaptureFlags(const KEY_MODIFIER_STATE& keys, bool sides);

// A key-down reaching the page. False (not consumed) when no row is selected.
bool KeyboardCaptureKeyDown(KEYBOARD_PAGE_STATE& state, unsigned virtualKey, std::uint32_t lParam,
                            const KEY_MODIFIER_STATE& keys);
// A key-up reaching the page: releasing a modifier pressed alone empties the edit (consumed).
bool KeyboardCaptureKeyUp(KEYBOARD_PAGE_STATE& state, unsigned virtualKey);

// The two description lines: split at the first blank at or after character 51.
void SplitDescription(const std::string& description, std::string& first, std::string& second);
// The selected row's description into the two lines.
void ShowSelectedDescription(KEYBOARD_PAGE_STATE& state);

// The trader key whose shortcut equals the text (case ignored), in the map's name order.
bool FindTraderKeyByShortcut(const std::map<std::string, std::string>& traderKeys, const std::string& keyText,
                             std::string& name, std::string& description, std::string& keyCode);

// The buttons. Each changes the key map at once and refills the rows. Assign is true when it ended
// with the capture cleared (the page then selects the row again); false when nothing was selected or a
// message refused the key.
bool KeyboardAssignKey(KEYBOARD_PAGE_STATE& state, CKeyMap& keyMap,
                       const std::map<std::string, std::string>& traderKeys, IPagePrompt& prompt);
void KeyboardResetKey(KEYBOARD_PAGE_STATE& state, CKeyMap& keyMap, IPagePrompt& prompt);
void KeyboardResetAllKeys(KEYBOARD_PAGE_STATE& state, CKeyMap& keyMap, IPagePrompt& prompt);
void KeyboardResetAllKeysToDefault(KEYBOARD_PAGE_STATE& state, CKeyMap& keyMap, IPagePrompt& prompt);

// The first placeholder flags value (2000 + command onwards) whose key no other command holds.
std::uint16_t FreePlaceholderFlags(const CKeyMap& keyMap, int command);
