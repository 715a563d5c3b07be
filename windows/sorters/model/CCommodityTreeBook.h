#pragma once
// What the commodity tree holds, and what a selection or "Add Commodity" makes of it: every item by its
// text (of any level), the roots in arrival order, and the contracts and options loaded so far. The
// tree control holds the items themselves; this book is what the window decides by. Not locked: the
// window that owns it guards it with its own lock (replies change it on the network thread while the
// interface thread reads it for selections and adds).

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CCommodityTreeBook {
public:
    using Handle = std::uintptr_t;  // the tree control's item, 0 for none

    void Record(const std::string& text, Handle item) { m_items[text] = item; }
    void AddRoot(const std::string& text, Handle item);
    Handle Find(const std::string& text) const;
    bool IsRoot(const std::string& text) const;
    bool ContractsLoaded(const std::string& root) const { return m_contracts.count(root) != 0; }
    bool OptionsLoaded(const std::string& contract) const { return m_options.count(contract) != 0; }
    void SetContracts(const std::string& root, std::vector<std::string> contracts);
    void SetOptions(const std::string& contract, std::vector<std::string> options);
    const std::vector<std::string>& Roots() const { return m_roots; }
    std::vector<std::string> Contracts(const std::string& root) const;
    std::vector<std::string> Options(const std::string& contract) const;

    // What selecting an item without children asks for: nothing, a root's contracts (root set) or a
    // contract's options (root and contract set). `parent` is null for an item without a parent.
    struct FETCH {
        enum Kind { None, Contracts, Options } kind = None;
        std::string root;
        std::string contract;
    };
    FETCH OnSelect(const std::string& text, bool hasChildren, const std::string* parent) const;

    // The commodity "Add Commodity" takes from the selected item (the option): it has no children, its
    // parent is a contract whose options are loaded, and that contract's parent is one of the roots.
    // Null pointers stand for a missing item or parent.
    struct TARGET {
        bool ok = false;
        std::string contract;
        std::string option;
        std::string root;
    };
    TARGET AddTarget(const std::string* selected, bool hasChildren, const std::string* parent,
                     const std::string* grandParent) const;

private:
    std::map<std::string, Handle> m_items;
    std::vector<std::string> m_roots;
    std::map<std::string, std::vector<std::string>> m_contracts;
    std::map<std::string, std::vector<std::string>> m_options;
};
