/*
 * Moves three maps to and from profile sections in which the key names are themselves data. The
 * saves put one line per entry and remove none from the store. The loads fetch the section's keys
 * and values as views and copy what they keep into the caller's map; they differ in what an empty
 * section does to that map.
 */
#include "settings/KeyedSections.h"

#include <utility>
#include <vector>

#include "hotkeys/CKeyMap.h"
#include "platform/core/NumberRead.h"
#include "settings/CColorMap.h"
#include "settings/CIniStore.h"

bool SaveKeyMap(CIniStore& store, std::string_view section, const CKeyMap& keyMap)
{
    for (const auto& [command, keyValue] : keyMap.GetProfileEntries())
        store.PutString(section, command, keyValue);
    return true;
}

bool LoadKeyMap(const CIniStore& store, std::string_view section, CKeyMap& keyMap)
{
    CIniStore::KEY_VIEWS keys;
    store.GetSection(section, keys);
    // Visited in byte order of the key texts ("101" before "2"): of two clashing lines the one with
    // the smaller text wins.
    std::vector<std::pair<std::string, std::string>> entries;
    entries.reserve(keys.size());
    for (const auto& [key, value] : keys)
        entries.emplace_back(key, value);
    // Called even with no entries, since filling in the default keys is part of this step.
    keyMap.LoadProfileEntries(entries);
    return true;
}

bool SaveTraderKeys(CIniStore& store, std::string_view section, const TRADER_KEY_MAP& keys)
{
    for (const auto& [key, text] : keys)
        store.PutString(section, key, text);
    return true;
}

bool LoadTraderKeys(const CIniStore& store, std::string_view section, TRADER_KEY_MAP& keys)
{
    CIniStore::KEY_VIEWS entries;
    store.GetSection(section, entries);
    // Cleared before any entry is looked at, so an empty section empties this map, unlike the
    // colour map.
    keys.clear();
    for (const auto& [key, text] : entries)
        if (text.find("TRADER_KEY_") != std::string_view::npos)
            keys.emplace(key, text);
    return true;
}

bool SaveColorMap(CIniStore& store, std::string_view section, const CColorMap& colors)
{
    for (const auto& [item, color] : colors)
        store.PutULong(section, std::to_string(item), color);
    return true;
}

bool LoadColorMap(const CIniStore& store, std::string_view section, CColorMap& colors)
{
    CIniStore::KEY_VIEWS entries;
    store.GetSection(section, entries);
    // Leaving before RemoveAll keeps the colours the caller already had.
    if (entries.empty())
        return true;
    colors.RemoveAll();
    for (const auto& [key, value] : entries) {
        const std::string name(key);
        const int32_t item = ReadInt(name);
        // A key that is no number reads as 0, so item 0 is accepted only from the exact text "0";
        // otherwise a stray key would overwrite its colour.
        if (item != 0 || name == "0")
            colors.SetAt(item, static_cast<COLORREF>(ReadLong(std::string(value))));
    }
    return true;
}
