#include "hotkeys/CKeyMap.h"

#include "platform/core/KeyNames.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <unordered_set>

namespace {

struct PrefixEntry {
    std::uint16_t flags;
    const char* prefix;
};

// Single side keys are written with a blank, pairs of side keys with underscores.
constexpr PrefixEntry kPrefixes[] = {
    {1, "Shift+"},
    {2, "Alt+"},
    {3, "Shift+Alt+"},
    {4, "Ctrl+"},
    {5, "Shift+Ctrl+"},
    {6, "Alt+Ctrl+"},
    {8, "L Shift+"},
    {16, "L Alt+"},
    {24, "L_Shift+L_Alt+"},
    {32, "L Ctrl+"},
    {40, "L_Shift+L_Ctrl+"},
    {48, "L_Alt+L_Ctrl+"},
    {64, "R Shift+"},
    {72, "L_Shift+R_Shift+"},
    {80, "L_Alt+R_Shift+"},
    {96, "L_Ctrl+R_Shift+"},
    {128, "R Alt+"},
    {136, "L_Shift+R_Alt+"},
    {144, "L_Alt+R_Alt+"},
    {160, "L_Ctrl+R_Alt+"},
    {192, "R_Shift+R_Alt+"},
    {256, "R Ctrl+"},
    {264, "L_Shift+R_Ctrl+"},
    {272, "L_Alt+R_Ctrl+"},
    {288, "L_Ctrl+R_Ctrl+"},
    {320, "R_Shift+R_Ctrl+"},
    {384, "R_Alt+R_Ctrl+"},
};

bool CommandFits(COMMAND_TYPE command, unsigned long context)
{
    const unsigned long c = GetCommandContext(command);
    return c == 0 || c == context;
}

// C's reading of a stored integer: leading blanks, a sign, digits up to the first other character
// ("12abc" reads 12); nothing readable gives 0. Wider values are cut to 32 bits, so a key value
// written as a negative number reads back as the same bits.
long long ReadStoredInteger(const std::string& text)
{
    errno = 0;
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    return errno == ERANGE ? 0 : v;
}

using KEY_COMMANDS = std::unordered_map<std::uint32_t, std::vector<COMMAND_TYPE>>;

// AddKey's rule for a command not bound yet: a key holds at most one command of each context, and a
// command of no context (or the same command) owns its key alone. Key value 0 is "no key": a command
// bound there would still count as unbound and could then take a second key from the defaults.
bool BindUnbound(KEY_COMMANDS& keys, int command, std::uint32_t keyValue)
{
    if (keyValue == 0)
        return false;
    const COMMAND_TYPE cmd = static_cast<COMMAND_TYPE>(command);
    const unsigned long context = GetCommandContext(command);
    std::vector<COMMAND_TYPE>& list = keys[keyValue];
    for (COMMAND_TYPE e : list) {
        const unsigned long ce = GetCommandContext(e);
        if (ce == 0 || ce == context || e == cmd)
            return false;
    }
    list.push_back(cmd);
    return true;
}

// The commands bound now, so that binding many at once (a profile's lines, the defaults) asks each
// command's key once in a set instead of walking every key each time.
std::unordered_set<int> BoundCommands(const KEY_COMMANDS& keys)
{
    std::unordered_set<int> bound;
    for (const auto& [key, list] : keys)
        for (COMMAND_TYPE c : list)
            bound.insert(static_cast<int>(c));
    return bound;
}

// AddKey for many commands: the same result, line by line, as calling it for each.
void BindAll(KEY_COMMANDS& keys, std::unordered_set<int>& bound, int command, std::uint32_t keyValue)
{
    if (bound.count(command) != 0)
        return;
    if (BindUnbound(keys, command, keyValue))
        bound.insert(command);
}

}  // namespace

bool CKeyMap::AddKey(int command, std::uint32_t keyValue)
{
    if (FindKey(command) != 0)
        return true;
    return BindUnbound(m_mapKeyCommands, command, keyValue);
}

void CKeyMap::RemoveAll()
{
    m_mapKeyCommands.clear();
}

bool CKeyMap::ReassignKey(std::uint16_t keyCode, std::uint16_t flags, int command)
{
    const COMMAND_TYPE cmd = static_cast<COMMAND_TYPE>(command);
    std::uint32_t oldKey = 0;
    std::size_t oldIndex = 0;
    bool hadKey = false;
    for (auto it = m_mapKeyCommands.begin(); it != m_mapKeyCommands.end(); ++it) {
        auto pos = std::find(it->second.begin(), it->second.end(), cmd);
        if (pos == it->second.end())
            continue;
        hadKey = true;
        oldKey = it->first;
        oldIndex = static_cast<std::size_t>(pos - it->second.begin());
        it->second.erase(pos);
        if (it->second.empty())
            m_mapKeyCommands.erase(it);
        break;
    }
    if (AddKey(command, MakeKeyValue(keyCode, flags)))
        return true;
    // Refused: put the command back where it was, so a failed reassignment never unbinds it.
    if (hadKey) {
        std::vector<COMMAND_TYPE>& list = m_mapKeyCommands[oldKey];
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(oldIndex, list.size())), cmd);
    }
    return false;
}

void CKeyMap::SetDefaultKeys(bool clearFirst)
{
    if (clearFirst)
        RemoveAll();
    std::unordered_set<int> bound = BoundCommands(m_mapKeyCommands);
    for (const DEFAULT_KEY& row : GetDefaultKeys())
        BindAll(m_mapKeyCommands, bound, row.command, MakeKeyValue(row.keyCode, row.flags));
}

void CKeyMap::SetDefaultKeys(int table, bool clearFirst)
{
    if (clearFirst)
        RemoveAll();
    if (table == 0)
        SetDefaultKeys(false);
}

COMMAND_TYPE CKeyMap::FindCommand(std::uint32_t keyValue, unsigned long context) const
{
    const auto it = m_mapKeyCommands.find(keyValue);
    if (it == m_mapKeyCommands.end())
        return CMD_UNASSIGNED;
    for (COMMAND_TYPE e : it->second)
        if (CommandFits(e, context))
            return e;
    return CMD_UNASSIGNED;
}

COMMAND_TYPE CKeyMap::GetCommand(std::uint16_t keyCode, std::uint16_t flags, unsigned long context) const
{
    const COMMAND_TYPE r = FindCommand(MakeKeyValue(keyCode, flags), context);
    if (r != CMD_UNASSIGNED || (flags & KEYFLAG_GENERIC_MASK) != 0)
        return r;
    std::uint16_t g = 0;
    if (flags & (KEYFLAG_LSHIFT | KEYFLAG_RSHIFT))
        g |= KEYFLAG_SHIFT;
    if (flags & (KEYFLAG_LALT | KEYFLAG_RALT))
        g |= KEYFLAG_ALT;
    if (flags & (KEYFLAG_LCTRL | KEYFLAG_RCTRL))
        g |= KEYFLAG_CTRL;
    return FindCommand(MakeKeyValue(keyCode, g), context);
}

std::uint32_t CKeyMap::FindKey(int command) const
{
    const COMMAND_TYPE cmd = static_cast<COMMAND_TYPE>(command);
    for (const auto& [key, list] : m_mapKeyCommands)
        if (std::find(list.begin(), list.end(), cmd) != list.end())
            return key;
    return 0;
}

void CKeyMap::GetCommandKey(int command, std::uint16_t& keyCode, std::uint16_t& flags) const
{
    const std::uint32_t key = FindKey(command);
    if (key == 0)
        return;
    keyCode = static_cast<std::uint16_t>(key & 0xFFFF);
    flags = static_cast<std::uint16_t>(key >> 16);
}

void CKeyMap::GetCommandKeyText(int command, std::string& text) const
{
    const std::uint32_t key = FindKey(command);
    if (key == 0)
        return;
    GetKeyText(static_cast<std::uint16_t>(key & 0xFFFF), static_cast<std::uint16_t>(key >> 16), text);
}

const char* CKeyMap::GetModifierPrefix(std::uint16_t flags)
{
    for (const PrefixEntry& e : kPrefixes)
        if (e.flags == flags)
            return e.prefix;
    return "";
}

void CKeyMap::GetKeyText(std::uint16_t keyCode, std::uint16_t flags, std::string& text)
{
    text = GetModifierPrefix(flags);
    if (keyCode != 0) {
        char name[16];
        const int n = GetKeyNameTextA(static_cast<long>(keyCode) << 16, name, sizeof name);
        text.append(name, static_cast<std::size_t>(n));
    }
}

std::string CKeyMap::GetKeyText(std::uint16_t keyCode, std::uint16_t flags)
{
    std::string text;
    GetKeyText(keyCode, flags, text);
    return text;
}

const std::vector<COMMAND_TYPE>* CKeyMap::GetKeyCommands(std::uint32_t keyValue) const
{
    const auto it = m_mapKeyCommands.find(keyValue);
    return it == m_mapKeyCommands.end() ? nullptr : &it->second;
}

template <typename Range>
void CKeyMap::LoadEntries(const Range& entries)
{
    RemoveAll();
    std::unordered_set<int> bound;
    for (const auto& [name, value] : entries) {
        const long long command = ReadStoredInteger(name);
        if (command == 0 || command < INT32_MIN || command > INT32_MAX)
            continue;
        BindAll(m_mapKeyCommands, bound, static_cast<int>(command), static_cast<std::uint32_t>(ReadStoredInteger(value)));
    }
    SetDefaultKeys(false);
}

void CKeyMap::LoadProfileEntries(const std::map<std::string, std::string>& entries)
{
    LoadEntries(entries);
}

void CKeyMap::LoadProfileEntries(const std::vector<std::pair<std::string, std::string>>& entries)
{
    LoadEntries(entries);
}

std::vector<std::pair<std::string, std::string>> CKeyMap::GetProfileEntries() const
{
    std::vector<std::pair<int, std::uint32_t>> bindings;
    for (const auto& [key, list] : m_mapKeyCommands)
        for (COMMAND_TYPE c : list)
            bindings.emplace_back(static_cast<int>(c), key);
    std::sort(bindings.begin(), bindings.end());
    std::vector<std::pair<std::string, std::string>> entries;
    entries.reserve(bindings.size());
    for (const auto& [command, key] : bindings)
        entries.emplace_back(std::to_string(command), std::to_string(key));
    return entries;
}
