/*
 * Fills a tree of commodity roots, their contracts and the contracts' options, one level at a time
 * as items are selected. RequestRoots starts it and OnSelect asks for the next level. The
 * session's commodity cache is tried first; if it is absent or returns false, a request goes out
 * through the owner window. Cached and network answers both end in OnList, which inserts the items
 * and records their handles in m_book. Tree and book are read and changed under the owner's lock,
 * so the two stay in step.
 */
#include "windows/sorters/CCommodityTree.h"

#include <memory>

#include "marketdata/CCommodityCache.h"
#include "protocol/CMsgCommodityResponse.h"
#include "protocol/CommodityList.h"
#include "protocol/MessagePtr.h"
#include "protocol/ServiceRecords.h"
#include "platform/ui/CDC.h"
#include "session/CBaseDlg.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionOrders.h"

namespace {

// The book keeps tree items as plain handles. These casts change only the type, so a failed lookup
// can be tested as a null HTREEITEM.
CCommodityTreeBook::Handle HandleOf(HTREEITEM item) { return reinterpret_cast<CCommodityTreeBook::Handle>(item); }
HTREEITEM ItemOf(CCommodityTreeBook::Handle handle) { return reinterpret_cast<HTREEITEM>(handle); }

}  // namespace

// Owner and lock are held by reference and must outlive this object. The lock is recursive, so a
// thread already holding it may call in.
CCommodityTree::CCommodityTree(CBaseDlg& owner, std::recursive_mutex& lock) : m_owner(owner), m_lock(lock) {}

void CCommodityTree::SendRequest(CBaseDlg& owner, int kind, const std::string& root, const std::string& contract,
                                 const std::string& option)
{
    // Through the window's own sending: the request goes again after a relogin.
    ISessionOrders* sending = owner.SessionOrders();
    // With no sending interface the request is dropped silently and the tree stays as it was.
    if (!sending)
        return;
    auto* request = new CMsgCommodityRequest;
    request->word60 = kind;
    SetField(request->root, root);
    // An empty contract or option leaves its field as the constructor set it.
    if (!contract.empty())
        request->SetSymbol(contract);
    if (!option.empty())
        SetField(request->text40, option);
    sending->SendMsg(MakeMessagePtr(request), 0);
}

void CCommodityTree::TakeStoreAnswer(const CMsgCommodityResponse& answer)
{
    // The cached answer is serialized and parsed again so that it passes through the same list
    // reader as a network reply.
    const std::unique_ptr<char[]> bytes(answer.Serialize());
    // Only filled items count: 3 items give kHeadSize + 3 * kItemSize. A negative count is taken
    // as 0, as the cast would otherwise make it huge.
    const std::size_t size = static_cast<std::size_t>(CMsgCommodityResponse::kHeadSize) +
                             static_cast<std::size_t>(std::max(0, answer.itemsFilled)) * CMsgCommodityResponse::kItemSize;
    COMMODITY_LIST list;
    if (ReadCommodityList(bytes.get(), size, list))
        OnList(list);
}

void CCommodityTree::RequestRoots()
{
    ISessionMarketData* marketData = m_owner.SessionMarketData();
    CCommodityCache* store = marketData ? marketData->GetCommodityCache() : nullptr;
    CMsgCommodityResponse answer;
    if (store && store->BuildCommodityListRequest(&answer)) {
        // Kind 0 sends the answer to the roots branch of OnList, whatever the cache left in the
        // field.
        answer.subKind = 0;
        TakeStoreAnswer(answer);
        return;
    }
    SendRequest(m_owner, kRequestRoots, std::string(), std::string(), std::string());
}

void CCommodityTree::OnResponse(const CMessage* message)
{
    COMMODITY_LIST list;
    if (ReadCommodityList(message, list))
        OnList(list);
}

void CCommodityTree::OnList(const COMMODITY_LIST& list)
{
    if (!m_enabled)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    switch (list.subKind) {
    case 0:
        // Every window hears every reply: roots another window asked for again are not doubled.
        for (const std::string& text : list.items)
            if (!m_book.IsRoot(text))
                m_book.AddRoot(text, HandleOf(m_tree.InsertItem(text, TVI_ROOT, TVI_SORT)));
        break;
    case 1: {
        const HTREEITEM root = ItemOf(m_book.Find(list.root));
        // Replies for a root not in this tree, or one already loaded, are ignored, so contracts
        // are not inserted twice.
        if (!root || m_book.ContractsLoaded(list.root))
            return;
        std::vector<std::string> contracts;
        for (const std::string& item : list.items) {
            // The converted text is both the item's label and its key in the book; an option reply
            // finds its contract only if its symbol equals this text.
            const std::string text = CommodityContractText(item);
            m_book.Record(text, HandleOf(m_tree.InsertItem(text, root, TVI_SORT)));
            contracts.push_back(text);
        }
        // Expanding has to follow the inserts, since an item without children cannot open.
        m_tree.Expand(root, TVE_EXPAND);
        m_book.SetContracts(list.root, std::move(contracts));
        break;
    }
    case 2: {
        const HTREEITEM contract = ItemOf(m_book.Find(list.symbol));
        if (!contract || m_book.OptionsLoaded(list.symbol))
            return;
        std::vector<std::string> options;
        for (const std::string& text : list.items) {
            m_book.Record(text, HandleOf(m_tree.InsertItem(text, contract, TVI_SORT)));
            options.push_back(text);
        }
        m_tree.Expand(contract, TVE_EXPAND);
        m_book.SetOptions(list.symbol, std::move(options));
        break;
    }
    default:
        break;
    }
}

void CCommodityTree::OnSelChanging(NMHDR* header, LRESULT* result)
{
    // Zero lets the selection change go ahead; a nonzero result would block it.
    if (result)
        *result = 0;
    const auto* tree = reinterpret_cast<const NMTREEVIEW*>(header);
    // The new item is passed on because the control's current selection is still the old one
    // during this notification.
    if (tree)
        OnSelect(tree->itemNew.hItem);
}

void CCommodityTree::OnSelect(HTREEITEM item)
{
    if (!item || !m_enabled)
        return;
    CCommodityTreeBook::FETCH fetch;
    {
        // The lock covers only reading the texts and asking the book. The fetch is a local value,
        // so the cache call and the sending below run without this lock.
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        const std::string text = m_tree.GetItemText(item);
        const HTREEITEM parentItem = m_tree.GetParentItem(item);
        const std::string parent = parentItem ? m_tree.GetItemText(parentItem) : std::string();
        // A null parent marks a top-level item.
        fetch = m_book.OnSelect(text, m_tree.ItemHasChildren(item) != FALSE, parentItem ? &parent : nullptr);
    }
    if (fetch.kind == CCommodityTreeBook::FETCH::None)
        return;
    ISessionMarketData* marketData = m_owner.SessionMarketData();
    CCommodityCache* store = marketData ? marketData->GetCommodityCache() : nullptr;
    CMsgCommodityResponse answer;
    if (fetch.kind == CCommodityTreeBook::FETCH::Contracts) {
        if (store && store->BuildContractListRequest(fetch.root, &answer))
            TakeStoreAnswer(answer);
        else
            SendRequest(m_owner, kRequestContracts, fetch.root, std::string(), std::string());
    } else {
        if (store && store->BuildOptionListRequest(fetch.root, fetch.contract, &answer))
            TakeStoreAnswer(answer);
        else
            SendRequest(m_owner, kRequestOptions, fetch.root, fetch.contract, std::string());
    }
}

bool CCommodityTree::GetAddTarget(std::string& contract, std::string& option, std::string& root)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const HTREEITEM item = m_tree.GetSelectedItem();
    const HTREEITEM parentItem = item ? m_tree.GetParentItem(item) : nullptr;
    const HTREEITEM grandItem = parentItem ? m_tree.GetParentItem(parentItem) : nullptr;
    const std::string selected = item ? m_tree.GetItemText(item) : std::string();
    const std::string parent = parentItem ? m_tree.GetItemText(parentItem) : std::string();
    const std::string grand = grandItem ? m_tree.GetItemText(grandItem) : std::string();
    // Null pointers stand for missing levels: a selected option passes its contract as parent and
    // its root as grandparent, while a selected root passes neither.
    const CCommodityTreeBook::TARGET target =
        m_book.AddTarget(item ? &selected : nullptr, item && m_tree.ItemHasChildren(item),
                         parentItem ? &parent : nullptr, grandItem ? &grand : nullptr);
    // On failure the three output strings are left untouched.
    if (!target.ok)
        return false;
    contract = target.contract;
    option = target.option;
    root = target.root;
    return true;
}

void CCommodityTree::SetItemFont(const LOGFONT& font)
{
    // A zero height or a failed creation leaves the flag false, and items are then drawn in the
    // control's own font.
    m_hasFont = font.lfHeight != 0 && m_font.CreateFontIndirect(&font);
}

void CCommodityTree::OnCustomDraw(NMHDR* header, LRESULT* result)
{
    auto* draw = reinterpret_cast<NMTVCUSTOMDRAW*>(header);
    LRESULT reply = CDRF_DODEFAULT;
    if (draw && draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
        // Without this reply the control would not send the per-item stage handled below.
        reply = CDRF_NOTIFYITEMDRAW;
    } else if (draw && draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && m_hasFont && draw->nmcd.dc) {
        draw->nmcd.dc->SelectObject(&m_font);
        // Tells the control that the font in the device context was changed, so it measures and
        // draws the item's text with it.
        reply = CDRF_NEWFONT;
    }
    if (result)
        *result = reply;
}

std::vector<std::string> CCommodityTree::Roots()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_book.Roots();
}

std::vector<std::string> CCommodityTree::Children(const std::string& text)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    std::vector<std::string> out;
    const HTREEITEM item = ItemOf(m_book.Find(text));
    // Walks direct children only, in the tree's order; an unknown text gives an empty list.
    for (HTREEITEM child = item ? m_tree.GetChildItem(item) : nullptr; child; child = m_tree.GetNextSiblingItem(child))
        out.push_back(m_tree.GetItemText(child));
    return out;
}

HTREEITEM CCommodityTree::Find(const std::string& text)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Null when the text is not recorded. The lock covers the lookup, not the caller's later use
    // of the handle.
    return ItemOf(m_book.Find(text));
}
