#pragma once
// The working-order items: keyed by client order id, and found by server order id (SmID) too.

#include <cstdint>
#include <map>

#include "windows/indexarb/model/CIndexArbItemStore.h"
#include "windows/indexarb/model/CIndexArbListItem.h"

class CPendingItemStore : public CIndexArbItemStore<CIndexArbListItem> {
public:
    using CIndexArbItemStore::CIndexArbItemStore;

    static std::string ClientKey(int32_t clientOrderId) { return std::to_string(clientOrderId); }

    // Stores the item under its client order id and its own SmID (m_nOrderId); its row, when it passes
    // the filters, is added unselected.
    bool AddItem(std::unique_ptr<CIndexArbListItem> item);
    CIndexArbListItem* FindByClientID(int32_t clientOrderId) const;
    CIndexArbListItem* FindByOrderID(int32_t smId) const;
    // The item's SmID changes (the order record brought another one).
    void SetOrderID(CIndexArbListItem& item, int32_t smId);
    bool RemoveByOrderID(int32_t smId);
    bool RemoveItem(CIndexArbListItem& item);
    // Every row and item goes, from both maps.
    void ClearAll() override;

private:
    std::map<int32_t, int32_t> m_bySmId;   // SmID -> client order id (the store's lock)
};
