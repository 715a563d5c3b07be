#pragma once
// The net exposure list: one row per basket leg (key basket!symbol).

#include <memory>
#include <string>

#include "windows/indexarb/CBaseIndexArbList.h"
#include "windows/indexarb/model/CNetExposureListItem.h"


class CNetExposureList : public CBaseIndexArbList {
public:
    static constexpr UINT kContextMenu = 194;

    void AttachStore(CIndexArbItemStore<CNetExposureListItem>& store)
    {
        m_pTyped = &store;
        Attach(store);
    }
    CIndexArbItemStore<CNetExposureListItem>* TypedStore() const { return m_pTyped; }

    const INDEX_ARB_COLUMN* FindColumn(const std::string& name) const override;
    std::string RowText(const void* item) const override;
    CNetExposureListItem* FindItem(const std::string& key) const;
    BOOL AddItem(std::unique_ptr<CNetExposureListItem> item);
    void RebuildRows();
    // Under the list lock: both P/L values of every item to 0.
    void ResetPnL();

private:
    CIndexArbItemStore<CNetExposureListItem>* m_pTyped = nullptr;
};
