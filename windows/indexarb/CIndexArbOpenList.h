#pragma once
// The Done list: the fills of each basket leg and side merged into one row (key basket!symbol!side).

#include <memory>
#include <string>

#include "windows/indexarb/CBaseIndexArbList.h"
#include "windows/indexarb/model/CIndexArbListItem.h"


class CIndexArbOpenList : public CBaseIndexArbList {
public:
    static constexpr UINT kContextMenu = 195;

    void AttachStore(CIndexArbItemStore<CIndexArbListItem>& store)
    {
        m_pTyped = &store;
        Attach(store);
    }
    CIndexArbItemStore<CIndexArbListItem>* TypedStore() const { return m_pTyped; }

    const INDEX_ARB_COLUMN* FindColumn(const std::string& name) const override;
    std::string RowText(const void* item) const override;
    void OnItemClick(void* pData, int nType) override;
    // Under the list lock: stores the item under its key, a row when it passes the filters.
    BOOL AddItem(std::unique_ptr<CIndexArbListItem> item, int unused);
    CIndexArbListItem* FindItem(const std::string& key) const;
    void RebuildRows();

private:
    CIndexArbItemStore<CIndexArbListItem>* m_pTyped = nullptr;
};
