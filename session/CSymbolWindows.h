#pragma once
// The windows subscribed to each symbol, in the order they subscribed. Looked up on every market-data
// message of a watched symbol while the session's lock is held, so the key is the symbol's 16 bytes
// as two words (no string hashing, no string compares).
// Not locked: the session guards it with its object lock and its subscription lock.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

class CBaseDlg;

class CSymbolWindows {
public:
    // Symbols are at most this long (a record's symbol field); longer texts have no windows.
    static constexpr std::size_t kMaxSymbol = 16;

    // The windows of one symbol; nullptr when it has none. Valid until the next change.
    const std::vector<CBaseDlg*>* Find(std::string_view symbol) const;
    // Changes with every change to the windows of any symbol: what was found before is still right
    // while it stays the same.
    uint64_t Version() const { return m_version; }
    bool Contains(std::string_view symbol, const CBaseDlg* window) const;
    // False when the window was there already (or the symbol is too long to be one).
    bool Add(std::string_view symbol, CBaseDlg* window);
    // Drops every window of the symbol; returns how many there were.
    int RemoveSymbol(std::string_view symbol);
    // Drops the window from every symbol; calls removed(symbol) once per entry dropped.
    template <class Removed>
    void RemoveWindow(const CBaseDlg* window, Removed&& removed)
    {
        for (auto it = m_symbols.begin(); it != m_symbols.end();) {
            std::vector<CBaseDlg*>& windows = it->second;
            for (auto w = windows.begin(); w != windows.end();) {
                if (*w == window) {
                    ++m_version;
                    removed(it->first.Text());
                    w = windows.erase(w);
                } else {
                    ++w;
                }
            }
            it = windows.empty() ? m_symbols.erase(it) : std::next(it);
        }
    }
    // Calls visit(symbol, windows) for every symbol that has windows.
    template <class Visit>
    void ForEach(Visit&& visit) const
    {
        for (const auto& [key, windows] : m_symbols)
            visit(key.Text(), windows);
    }
    void Clear()
    {
        ++m_version;
        m_symbols.clear();
    }
    std::size_t SymbolCount() const { return m_symbols.size(); }

private:
    // The text's bytes, zero-padded to 16.
    struct Key {
        uint64_t words[2] = {};
        std::string_view Text() const;
        bool operator==(const Key& other) const { return words[0] == other.words[0] && words[1] == other.words[1]; }
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const noexcept
        {
            const uint64_t h = key.words[0] * 0x9E3779B97F4A7C15ull ^ key.words[1] * 0xC2B2AE3D27D4EB4Full;
            return static_cast<std::size_t>(h ^ h >> 29);
        }
    };
    static bool MakeKey(std::string_view symbol, Key& key);

    std::unordered_map<Key, std::vector<CBaseDlg*>, KeyHash> m_symbols;
    uint64_t m_version = 0;
};
