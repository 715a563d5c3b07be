#pragma once
// The wave view list: one row per basket wave (key basket!wave).

#include <memory>
#include <string>

#include "windows/indexarb/CBaseIndexArbList.h"
#include "windows/indexarb/model/CWaveViewListItem.h"


class CWaveViewList : public CBaseIndexArbList {
public:
    static constexpr UINT kContextMenu = 194;

    void AttachStore(CIndexArbItemStore<CWaveViewListItem>& store)
    {
        m_pTyped = &store;
        Attach(store);
    }
    CIndexArbItemStore<CWaveViewListItem>* TypedStore() const { return m_pTyped; }

    const INDEX_ARB_COLUMN* FindColumn(const std::string& name) const override;
    std::string RowText(const void* item) const override;
    CWaveViewListItem* FindItem(const std::string& key) const;
    // Adds change to the P/L of the row under the key; nothing for a missing key.
    void AddPnL(const std::string& key, double change);
    void RebuildRows();

private:
    CIndexArbItemStore<CWaveViewListItem>* m_pTyped = nullptr;
};
