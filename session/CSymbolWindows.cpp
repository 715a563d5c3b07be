#include "session/CSymbolWindows.h"

#include <algorithm>

const std::vector<CBaseDlg*>* CSymbolWindows::Find(std::string_view symbol) const
{
    const auto it = m_symbols.find(symbol);
    return it == m_symbols.end() ? nullptr : &it->second;
}

bool CSymbolWindows::Contains(std::string_view symbol, const CBaseDlg* window) const
{
    const std::vector<CBaseDlg*>* windows = Find(symbol);
    return windows && std::find(windows->begin(), windows->end(), window) != windows->end();
}

bool CSymbolWindows::Add(std::string_view symbol, CBaseDlg* window)
{
    auto it = m_symbols.find(symbol);
    if (it == m_symbols.end())
        it = m_symbols.emplace(std::string(symbol), std::vector<CBaseDlg*>()).first;
    else if (std::find(it->second.begin(), it->second.end(), window) != it->second.end())
        return false;
    it->second.push_back(window);
    return true;
}

int CSymbolWindows::RemoveSymbol(std::string_view symbol)
{
    const auto it = m_symbols.find(symbol);
    if (it == m_symbols.end())
        return 0;
    const int count = static_cast<int>(it->second.size());
    m_symbols.erase(it);
    return count;
}
