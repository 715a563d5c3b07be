#pragma once
// The windows subscribed to each symbol, in the order they subscribed. Looked up by hash on every
// market-data message of a watched symbol (an ordered map spent a dozen string compares per message).
// Not locked: the session guards it with its object lock and its subscription lock.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CBaseDlg;

class CSymbolWindows {
public:
    // The windows of one symbol; nullptr when it has none. Valid until the next change.
    const std::vector<CBaseDlg*>* Find(std::string_view symbol) const;
    bool Contains(std::string_view symbol, const CBaseDlg* window) const;
    // False when the window was there already.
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
                    removed(std::string_view(it->first));
                    w = windows.erase(w);
                } else {
                    ++w;
                }
            }
            it = windows.empty() ? m_symbols.erase(it) : std::next(it);
        }
    }
    void Clear() { m_symbols.clear(); }
    std::size_t SymbolCount() const { return m_symbols.size(); }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::vector<CBaseDlg*>, Hash, std::equal_to<>> m_symbols;
};
