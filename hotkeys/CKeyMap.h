#pragma once
// The hotkey map: a key with its modifier flags -> the commands bound to it, one per window context.
// Every tool window asks it on each key press; the keyboard page edits it; the profile stores it in the
// section "Keyboard Map Settings" as "<command>=<key value>" entries.
//
// Key value = (modifier flags << 16) | key code.
//   key code: bits 16-31 of a key message's lParam with bits 27 and 30 cleared: scan code in bits 0-7,
//             0x100 for an extended key, 0x2000 when Alt is held.
//   flags:    KEYFLAG_* below; values of 2000 and more are placeholders that never match a key press.
// Used on the interface thread only: no lock.

#include "hotkeys/CommandType.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// Modifier flags. The side flags come from the six side keys; only when none of them is down are the
// generic flags taken from the generic Shift, Alt and Ctrl states.
constexpr std::uint16_t KEYFLAG_SHIFT = 1;
constexpr std::uint16_t KEYFLAG_ALT = 2;
constexpr std::uint16_t KEYFLAG_CTRL = 4;
constexpr std::uint16_t KEYFLAG_LSHIFT = 8;
constexpr std::uint16_t KEYFLAG_LALT = 16;
constexpr std::uint16_t KEYFLAG_LCTRL = 32;
constexpr std::uint16_t KEYFLAG_RSHIFT = 64;
constexpr std::uint16_t KEYFLAG_RALT = 128;
constexpr std::uint16_t KEYFLAG_RCTRL = 256;
constexpr std::uint16_t KEYFLAG_GENERIC_MASK = 7;

constexpr std::uint16_t KEYCODE_EXTENDED = 0x100;
constexpr std::uint16_t KEYCODE_ALT_CONTEXT = 0x2000;

constexpr std::uint32_t MakeKeyValue(std::uint16_t keyCode, std::uint16_t flags)
{
    return (static_cast<std::uint32_t>(flags) << 16) | keyCode;
}

// Which modifier keys are down at a key press (a key counts as down when the high byte of its key
// state is set).
struct KEY_MODIFIER_STATE {
    bool leftShift = false, leftAlt = false, leftCtrl = false;
    bool rightShift = false, rightAlt = false, rightCtrl = false;
    bool shift = false, alt = false, ctrl = false;  // the generic keys
};

// The flags of a key press: the side flags of the six side keys; only when none of them is down, the
// generic flags.
constexpr std::uint16_t ModifierFlagsFromKeyState(const KEY_MODIFIER_STATE& s)
{
    std::uint16_t f = 0;
    if (s.leftShift) f |= KEYFLAG_LSHIFT;
    if (s.leftAlt) f |= KEYFLAG_LALT;
    if (s.leftCtrl) f |= KEYFLAG_LCTRL;
    if (s.rightShift) f |= KEYFLAG_RSHIFT;
    if (s.rightAlt) f |= KEYFLAG_RALT;
    if (s.rightCtrl) f |= KEYFLAG_RCTRL;
    if (f != 0)
        return f;
    if (s.shift) f |= KEYFLAG_SHIFT;
    if (s.alt) f |= KEYFLAG_ALT;
    if (s.ctrl) f |= KEYFLAG_CTRL;
    return f;
}

// The key code of a key message: bits 16-31 of lParam & 0xB7FFFFFF (repeat bit and bit 27 cleared).
constexpr std::uint16_t KeyCodeFromLParam(std::uint32_t lParam)
{
    return static_cast<std::uint16_t>((lParam & 0xB7FFFFFFu) >> 16);
}

class CKeyMap {
public:
    static constexpr const char* kProfileSection = "Keyboard Map Settings";

    CKeyMap() = default;
    virtual ~CKeyMap() = default;
    CKeyMap(const CKeyMap&) = default;
    CKeyMap& operator=(const CKeyMap&) = default;

    // Binds a command to a key value. True with nothing changed when the command already has a key;
    // false when the key already holds the command, a command of context 0 (or no context entry) or a
    // command of the same context; false for key value 0, which stands for "no key". Otherwise the
    // command joins the end of the key's list and the result is true.
    bool AddKey(int command, std::uint32_t keyValue);

    // Empties the key table.
    void RemoveAll();

    // Moves a command to (flags << 16) | keyCode. When the new key refuses it, the command keeps the key
    // it had (same place in its list) and the result is false.
    bool ReassignKey(std::uint16_t keyCode, std::uint16_t flags, int command);

    // Binds every command's default key through AddKey, so bindings already present win.
    void SetDefaultKeys(bool clearFirst);
    // The profile code's form: table 0 is the default keyboard (the only table).
    void SetDefaultKeys(int table, bool clearFirst);

    // The first command of the key's list whose context is 0 or equals the asked context; 0 when none.
    COMMAND_TYPE FindCommand(std::uint32_t keyValue, unsigned long context) const;

    // The lookup of a key press: the exact flags first; then, when the flags hold side bits only, the
    // generic form of them (left or right Shift -> Shift, and so on). 0 when nothing is bound.
    COMMAND_TYPE GetCommand(std::uint16_t keyCode, std::uint16_t flags, unsigned long context) const;

    // The key value bound to a command; 0 when none.
    std::uint32_t FindKey(int command) const;
    // The two halves of the command's key value; both left untouched when the command has no key.
    void GetCommandKey(int command, std::uint16_t& keyCode, std::uint16_t& flags) const;
    // GetKeyText of the command's key; the text is left untouched when the command has no key.
    void GetCommandKeyText(int command, std::string& text) const;

    // Display text of a key: the modifier prefix ("L Shift+", "L_Shift+R_Alt+", "Shift+Alt+") followed
    // by the layout's key name ("NUM +", "F1"); with key code 0 only the prefix. Uses no map state.
    static void GetKeyText(std::uint16_t keyCode, std::uint16_t flags, std::string& text);
    static std::string GetKeyText(std::uint16_t keyCode, std::uint16_t flags);
    // The prefix alone; empty for flag values without one (0, 7, three side keys, placeholders).
    static const char* GetModifierPrefix(std::uint16_t flags);

    // The commands bound to one key value, in binding order (nullptr when none).
    const std::vector<COMMAND_TYPE>* GetKeyCommands(std::uint32_t keyValue) const;
    std::size_t GetKeyCount() const { return m_mapKeyCommands.size(); }

    // Profile form. Loading empties the map, binds every entry whose name reads as a non-zero integer
    // (command = name, key value = value, read as C's number readers do), in the order given, dropping
    // those that conflict with earlier ones, then gives every command still without a key its default
    // key where that key is free for it.
    void LoadProfileEntries(const std::map<std::string, std::string>& entries);
    void LoadProfileEntries(const std::vector<std::pair<std::string, std::string>>& entries);
    // One entry per binding, "<command>" = "<key value>" in decimal, ordered by command code.
    std::vector<std::pair<std::string, std::string>> GetProfileEntries() const;

private:
    template <typename Range>
    void LoadEntries(const Range& entries);

    std::unordered_map<std::uint32_t, std::vector<COMMAND_TYPE>> m_mapKeyCommands;
};
