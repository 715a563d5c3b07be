#pragma once

// Profile sections whose key names are data: the hotkey map ("<command>=<key value>"), the trader
// order-execution keys ("<key text>=<text>") and the colour map ("<item>=<COLORREF>").

#include <map>
#include <string>
#include <string_view>

class CColorMap;
class CIniStore;
class CKeyMap;

using TRADER_KEY_MAP = std::map<std::string, std::string>;

bool SaveKeyMap(CIniStore& store, std::string_view section, const CKeyMap& keyMap);
// Rebuilds the map from the section, then gives every command the file left without a key its
// default key where that key is free: a missing section yields the full default table.
bool LoadKeyMap(const CIniStore& store, std::string_view section, CKeyMap& keyMap);

bool SaveTraderKeys(CIniStore& store, std::string_view section, const TRADER_KEY_MAP& keys);
// Keeps only entries whose text contains "TRADER_KEY_".
bool LoadTraderKeys(const CIniStore& store, std::string_view section, TRADER_KEY_MAP& keys);

bool SaveColorMap(CIniStore& store, std::string_view section, const CColorMap& colors);
// An empty or missing section leaves the map as it is; otherwise the map becomes the section's
// numbered items (keys that are not numbers are skipped).
bool LoadColorMap(const CIniStore& store, std::string_view section, CColorMap& colors);
