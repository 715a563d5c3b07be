/*
 * Maps each symbol to the windows subscribed to it, under a fixed-size key. Add, Find and
 * RemoveSymbol first pack the text with MakeKey, and a text that does not pack is answered as a
 * symbol without windows. Add and RemoveSymbol raise the version only when a list changes.
 */
#include "session/CSymbolWindows.h"

#include <algorithm>
#include <cstring>

#include "protocol/SymbolText.h"

static_assert(sizeof(uint64_t[2]) == CSymbolWindows::kMaxSymbol);

bool CSymbolWindows::MakeKey(std::string_view symbol, Key& key)
{
    return PackSymbolKey(symbol, key.words);
}

std::string_view CSymbolWindows::Key::Text() const
{
    const char* bytes = reinterpret_cast<const char*>(words);
    // A 16-character symbol fills both words and leaves no closing zero, so the length is capped.
    // The view points into this key and must not outlive it.
    return std::string_view(bytes, strnlen(bytes, kMaxSymbol));
}

const std::vector<CBaseDlg*>* CSymbolWindows::Find(std::string_view symbol) const
{
    Key key;
    if (!MakeKey(symbol, key))
        return nullptr;
    const auto it = m_symbols.find(key);
    return it == m_symbols.end() ? nullptr : &it->second;
}

bool CSymbolWindows::Contains(std::string_view symbol, const CBaseDlg* window) const
{
    const std::vector<CBaseDlg*>* windows = Find(symbol);
    return windows && std::find(windows->begin(), windows->end(), window) != windows->end();
}

bool CSymbolWindows::Add(std::string_view symbol, CBaseDlg* window)
{
    Key key;
    if (!MakeKey(symbol, key))
        return false;
    // A new symbol gets an empty list here, which the push below fills; a duplicate is only met in
    // a list that already had entries.
    std::vector<CBaseDlg*>& windows = m_symbols[key];
    if (std::find(windows.begin(), windows.end(), window) != windows.end())
        return false;
    ++m_version;
    windows.push_back(window);
    return true;
}

int CSymbolWindows::RemoveSymbol(std::string_view symbol)
{
    Key key;
    if (!MakeKey(symbol, key))
        return 0;
    const auto it = m_symbols.find(key);
    if (it == m_symbols.end())
        return 0;
    const int count = static_cast<int>(it->second.size());
    ++m_version;
    m_symbols.erase(it);
    return count;
}
