/*
 * Keeps what has been loaded into the commodity tree, and decides from it which data a selection
 * still needs and which option an add may take. Storing a list, even an empty one, marks its root
 * or contract as loaded; OnSelect uses that mark to avoid asking twice, and AddTarget needs it to
 * accept an option. Items of all levels share one map by text, so a later item with the same text
 * replaces the earlier handle.
 */
#include "windows/sorters/model/CCommodityTreeBook.h"

#include <algorithm>

void CCommodityTreeBook::AddRoot(const std::string& text, Handle item)
{
    m_items[text] = item;
    m_roots.push_back(text);
}

CCommodityTreeBook::Handle CCommodityTreeBook::Find(const std::string& text) const
{
    const auto it = m_items.find(text);
    return it == m_items.end() ? 0 : it->second;
}

bool CCommodityTreeBook::IsRoot(const std::string& text) const
{
    return std::find(m_roots.begin(), m_roots.end(), text) != m_roots.end();
}

void CCommodityTreeBook::SetContracts(const std::string& root, std::vector<std::string> contracts)
{
    m_contracts[root] = std::move(contracts);
}

void CCommodityTreeBook::SetOptions(const std::string& contract, std::vector<std::string> options)
{
    m_options[contract] = std::move(options);
}

// An empty result can mean either not loaded or loaded with nothing; ContractsLoaded tells the two
// apart.
std::vector<std::string> CCommodityTreeBook::Contracts(const std::string& root) const
{
    const auto it = m_contracts.find(root);
    return it == m_contracts.end() ? std::vector<std::string>{} : it->second;
}

std::vector<std::string> CCommodityTreeBook::Options(const std::string& contract) const
{
    const auto it = m_options.find(contract);
    return it == m_options.end() ? std::vector<std::string>{} : it->second;
}

CCommodityTreeBook::FETCH CCommodityTreeBook::OnSelect(const std::string& text, bool hasChildren,
                                                       const std::string* parent) const
{
    FETCH fetch;
    if (hasChildren)
        return fetch;
    if (IsRoot(text)) {
        if (!ContractsLoaded(text)) {
            fetch.kind = FETCH::Contracts;
            fetch.root = text;
        }
        return fetch;
    }
    // An option stops here because its parent is a contract, and m_contracts is keyed by roots.
    if (!parent || !ContractsLoaded(*parent) || OptionsLoaded(text))
        return fetch;
    fetch.kind = FETCH::Options;
    fetch.root = *parent;
    fetch.contract = text;
    return fetch;
}

CCommodityTreeBook::TARGET CCommodityTreeBook::AddTarget(const std::string* selected, bool hasChildren,
                                                         const std::string* parent,
                                                         const std::string* grandParent) const
{
    TARGET target;
    // The null tests must come before the dereferences they guard.
    if (!selected || hasChildren || !parent || !OptionsLoaded(*parent) || !grandParent || !IsRoot(*grandParent))
        return target;
    target.ok = true;
    target.option = *selected;
    target.contract = *parent;
    target.root = *grandParent;
    return target;
}
