#pragma once
// The wave view list: one row per basket wave (key basket!wave), in basket and then wave order; buy and
// cover waves in the buy colour. It answers the net exposure list's menu, which the window gives it, as
// well as its own command ids.

#include <memory>
#include <string>

#include "windows/indexarb/CBaseIndexArbList.h"
#include "windows/indexarb/model/CWaveViewListItem.h"

class CWaveViewList : public CBaseIndexArbList {
public:
    static constexpr UINT kContextMenu = 194;
    static constexpr UINT kCmdSelectAll = 32902, kCmdSelectBelow = 32903, kCmdUnselectBelow = 32904,
                          kCmdFlattenBasket = 32905, kCmdReverseWave = 32906;
    // The ids of menu 194 (the net exposure list's), answered alike.
    static constexpr UINT kMenuSelectAll = 32867, kMenuSelectBelow = 32868, kMenuUnselectBelow = 32869,
                          kMenuReverseWave = 32870, kMenuFlattenBasket = 32871;
    static constexpr UINT kWindowReverseWave = 32855, kWindowFlattenBasket = 32856;

    CWaveViewList();

    void AttachStore(CIndexArbItemStore<CWaveViewListItem>& store)
    {
        m_pTyped = &store;
        Attach(store);
    }
    CIndexArbItemStore<CWaveViewListItem>* TypedStore() const { return m_pTyped; }

    bool UseBuyColor(const void* item, const std::string& column) const override;
    // Takes the list lock only when lock is set (the caller may hold it already).
    BOOL AddItem(BOOL lock, std::unique_ptr<CWaveViewListItem> item, int selected);
    CWaveViewListItem* FindItem(const std::string& key) const;
    // Adds change to the P/L of the row under the key; nothing for a missing key.
    void AddPnL(const std::string& key, double change);
    // Only when the filters changed.
    void RebuildRows();

protected:
    const CMessageMap* GetMessageMap() const override;
    INDEX_ARB_SELECT_IDS SelectIds() const override { return {kCmdSelectAll, kCmdSelectBelow, kCmdUnselectBelow}; }
    bool RepaintSelectionAtOnce() const override { return true; }
    void OnCommandId(UINT id);

private:
    CIndexArbItemStore<CWaveViewListItem>* m_pTyped = nullptr;
};
