#include "hotkeys/CTraderKeyIndex.h"

#include <cctype>

namespace {

// The walk compares with strncasecmp, which folds through tolower: the index folds the same way.
std::string Folded(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

void CTraderKeyIndex::Rebuild(const std::map<std::string, std::string>& traderKeys)
{
    byShortcut.clear();
    byShortcut.reserve(traderKeys.size());
    for (const auto& [name, record] : traderKeys) {
        // Only a record with two commas can fire; its shortcut is the text between them.
        const std::size_t c1 = record.find(',');
        if (c1 == std::string::npos)
            continue;
        const std::size_t c2 = record.find(',', c1 + 1);
        if (c2 == std::string::npos || c2 == c1 + 1)
            continue;
        // The first record in map order keeps a shortcut that several share.
        byShortcut.try_emplace(Folded(std::string_view(record).substr(c1 + 1, c2 - c1 - 1)),
                               Entry{name, record.substr(0, c1)});
    }
}

const std::string* CTraderKeyIndex::Find(std::string_view text, std::string_view& keyCode) const
{
    if (text.empty() || text.find(',') != std::string_view::npos)
        return nullptr;
    const auto it = byShortcut.find(Folded(text));
    if (it == byShortcut.end())
        return nullptr;
    keyCode = it->second.keyCode;
    return &it->second.name;
}

TRADER_KEY_MATCH CTraderKeyIndex::Match(std::string_view keyText) const
{
    return MatchTraderKeyWith(keyText, [this](std::string_view text, std::string_view& keyCode) {
        return Find(text, keyCode);
    });
}
