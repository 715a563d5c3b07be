#pragma once
// The working-order list: one row per order of a basket wave, found by client order id and by SmID.

#include <memory>
#include <string>

#include "windows/indexarb/CBaseIndexArbList.h"
#include "windows/indexarb/model/CIndexArbListItem.h"
#include "windows/indexarb/model/CPendingItemStore.h"

class CIndexArbPendingList : public CBaseIndexArbList {
public:
    static constexpr UINT kContextMenu = 196;

    void AttachStore(CPendingItemStore& store)
    {
        m_pTyped = &store;
        Attach(store);
    }
    CPendingItemStore* TypedStore() const { return m_pTyped; }

    const INDEX_ARB_COLUMN* FindColumn(const std::string& name) const override;
    std::string RowText(const void* item) const override;
    void OnItemClick(void* pData, int nType) override;
    CIndexArbListItem* FindByClientID(int32_t clientOrderId) const;
    CIndexArbListItem* FindByOrderID(int32_t smId) const;
    BOOL RemoveByOrderID(int32_t smId);
    // Rebuilt whether or not the filters changed.
    void RebuildRows();

private:
    CPendingItemStore* m_pTyped = nullptr;
};
