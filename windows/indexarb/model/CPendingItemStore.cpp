/*
 * Keeps an index from SmID to client order id beside the base store's items, so a lookup by SmID
 * takes two steps. Changes to the two maps run under one hold of the store's recursive lock, which
 * the base methods take again inside it.
 */
#include "windows/indexarb/model/CPendingItemStore.h"

bool CPendingItemStore::AddItem(std::unique_ptr<CIndexArbListItem> item)
{
    std::lock_guard hold(Lock());
    // Both ids are read before the move, after which item is null.
    const int32_t client = item->m_nClientOrderId;
    const int32_t smId = item->m_nOrderId;
    if (!CIndexArbItemStore::AddItem(ClientKey(client), std::move(item)))
        return false;
    // Reached only when the key was free, so a refused duplicate leaves the index alone.
    m_bySmId[smId] = client;
    return true;
}

CIndexArbListItem* CPendingItemStore::FindByClientID(int32_t clientOrderId) const
{
    return FindItem(ClientKey(clientOrderId));
}

CIndexArbListItem* CPendingItemStore::FindByOrderID(int32_t smId) const
{
    std::lock_guard hold(Lock());
    auto it = m_bySmId.find(smId);
    return it == m_bySmId.end() ? nullptr : FindItem(ClientKey(it->second));
}

void CPendingItemStore::SetOrderID(CIndexArbListItem& item, int32_t smId)
{
    std::lock_guard hold(Lock());
    // The order's old SmIDs go first: when order 7 moves from 900 to 901, only 901 finds it
    // afterwards.
    for (auto it = m_bySmId.begin(); it != m_bySmId.end();)
        it = it->second == item.m_nClientOrderId ? m_bySmId.erase(it) : std::next(it);
    m_bySmId[smId] = item.m_nClientOrderId;
    item.m_nOrderId = smId;
}

bool CPendingItemStore::RemoveByOrderID(int32_t smId)
{
    std::lock_guard hold(Lock());
    auto it = m_bySmId.find(smId);
    if (it == m_bySmId.end())
        return false;
    const int32_t client = it->second;
    m_bySmId.erase(it);
    return CIndexArbItemStore::RemoveItem(ClientKey(client));
}

bool CPendingItemStore::RemoveItem(CIndexArbListItem& item)
{
    std::lock_guard hold(Lock());
    // Copied first, since the base RemoveItem destroys the object that the reference names.
    const int32_t client = item.m_nClientOrderId;
    for (auto it = m_bySmId.begin(); it != m_bySmId.end();)
        it = it->second == client ? m_bySmId.erase(it) : std::next(it);
    return CIndexArbItemStore::RemoveItem(ClientKey(client));
}

void CPendingItemStore::ClearAll()
{
    std::lock_guard hold(Lock());
    m_bySmId.clear();
    CIndexArbItemStore::ClearAll();
}
