#pragma once
// The net exposure list: one row per basket leg (key basket!symbol), in basket and then symbol order;
// short legs in the sell colour. Its menu sends Flatten Basket and Reverse Wave to the window.

#include <memory>
#include <string>

#include "windows/indexarb/CBaseIndexArbList.h"
#include "windows/indexarb/model/CNetExposureListItem.h"

class CNetExposureList : public CBaseIndexArbList {
public:
    static constexpr UINT kContextMenu = 194;
    static constexpr UINT kCmdFlattenBasket = 32871, kCmdReverseWave = 32870, kCmdSelectAll = 32867,
                          kCmdSelectBelow = 32868, kCmdUnselectBelow = 32869;
    // The window's own commands the menu sends on.
    static constexpr UINT kWindowReverseWave = 32855, kWindowFlattenBasket = 32856;

    CNetExposureList();

    void AttachStore(CIndexArbItemStore<CNetExposureListItem>& store)
    {
        m_pTyped = &store;
        Attach(store);
    }
    CIndexArbItemStore<CNetExposureListItem>* TypedStore() const { return m_pTyped; }

    bool UseBuyColor(const void* item, const std::string& column) const override;
    CNetExposureListItem* FindItem(const std::string& key) const;
    BOOL AddItem(std::unique_ptr<CNetExposureListItem> item, int selected = 0);
    // Only when the filters changed.
    void RebuildRows();
    // Under the list lock: both P/L values of every item to 0.
    void ResetPnL();

protected:
    const CMessageMap* GetMessageMap() const override;
    INDEX_ARB_SELECT_IDS SelectIds() const override { return {kCmdSelectAll, kCmdSelectBelow, kCmdUnselectBelow}; }
    bool RepaintSelectionAtOnce() const override { return true; }
    void OnFlattenBasket() { SendToParent(kWindowFlattenBasket); }
    void OnReverseWave() { SendToParent(kWindowReverseWave); }

private:
    CIndexArbItemStore<CNetExposureListItem>* m_pTyped = nullptr;
};
