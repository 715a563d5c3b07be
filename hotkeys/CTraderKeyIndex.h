#pragma once
// The trader keys looked up by shortcut text, so a key press costs the same with ten keys or a
// thousand. Built from the definitions map and rebuilt by its owner whenever the definitions change;
// it keeps its own copies, so a match stays valid until the next Rebuild even if the map changes.
// Matches exactly as MatchTraderKey does over the map it was built from.

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "hotkeys/TraderKeyShortcuts.h"

class CTraderKeyIndex {
public:
    CTraderKeyIndex() = default;
    explicit CTraderKeyIndex(const std::map<std::string, std::string>& traderKeys) { Rebuild(traderKeys); }

    void Rebuild(const std::map<std::string, std::string>& traderKeys);
    TRADER_KEY_MATCH Match(std::string_view keyText) const;
    std::size_t Size() const { return byShortcut.size(); }

private:
    struct Entry {
        std::string name;
        std::string keyCode;
    };
    const std::string* Find(std::string_view text, std::string_view& keyCode) const;

    // Shortcut folded to lower case (as the walk compares) to the first record in map order with it.
    std::unordered_map<std::string, Entry> byShortcut;
};
