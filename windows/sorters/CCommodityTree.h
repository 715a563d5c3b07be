#pragma once
// The commodity tree of the commodity sorter and of the personal stock sorter (control 2202): three
// levels, roots, their contracts and the contracts' options, inserted alphabetically and fetched a level
// at a time when a parent is first selected: from the session's commodity store when it has them, else
// from the server (128, answered by 129). A contract shows its text up to the first "|".
//
// Threads: replies (129) arrive on the network thread, selections and Add on the interface thread. The
// book (what the tree holds) changes and is read under the owning window's lock, which is taken before
// the tree control's own; the store and the server are asked with no lock held.

#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/CFont.h"
#include "platform/ui/CTreeCtrl.h"
#include "windows/sorters/model/CCommodityTreeBook.h"

class CBaseDlg;
class CMessage;
class CMsgCommodityResponse;
struct COMMODITY_LIST;
struct LOGFONT;

class CCommodityTree {
public:
    static constexpr int kRequestRoots = 0;
    static constexpr int kRequestContracts = 1;
    static constexpr int kRequestOptions = 2;
    static constexpr int kRequestQuotes = 3;

    CCommodityTree(CBaseDlg& owner, std::recursive_mutex& lock);

    CTreeCtrl& Ctrl() { return m_tree; }
    // A disabled tree (a stock sorter without the entitlement) still asks for the roots but fills nothing.
    void SetEnabled(bool enabled) { m_enabled = enabled; }

    // Set-up: the store's roots at once when it has some, else a request of kind 0.
    void RequestRoots();
    // A received 129 (network thread): roots, contracts or options by its sub-kind; others ignored.
    void OnResponse(const CMessage* message);
    void OnList(const COMMODITY_LIST& list);
    // TVN_SELCHANGING: the children of a newly selected item without children. Never refuses.
    void OnSelChanging(NMHDR* header, LRESULT* result);
    void OnSelect(HTREEITEM item);
    // The (contract, option, root) of the selected option, or false ("Add Commodity" does nothing).
    bool GetAddTarget(std::string& contract, std::string& option, std::string& root);
    // The items drawn in the window's font (a height of 0: the tree's own).
    void SetItemFont(const LOGFONT& font);
    void OnCustomDraw(NMHDR* header, LRESULT* result);

    // A commodity request of a kind through the session (root at most 7 characters, the contract in
    // the header's symbol, the option at most 15).
    static void SendRequest(CBaseDlg& owner, int kind, const std::string& root, const std::string& contract,
                            const std::string& option);

    // State for tests.
    std::vector<std::string> Roots();
    std::vector<std::string> Children(const std::string& text);
    HTREEITEM Find(const std::string& text);

private:
    // A store's answer, serialised and read back as a received list would be.
    void TakeStoreAnswer(const CMsgCommodityResponse& answer);

    CBaseDlg& m_owner;
    std::recursive_mutex& m_lock;
    CTreeCtrl m_tree;
    CCommodityTreeBook m_book;
    CFont m_font;
    bool m_hasFont = false;
    bool m_enabled = true;
};
