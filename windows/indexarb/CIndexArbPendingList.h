#pragma once
// The working orders: one row per order of a basket wave, found by client order id and by SmID, the
// newest order (the larger client order id) first. Its menu cancels and replaces through the host's
// replace panel.

#include <memory>
#include <string>

#include "windows/indexarb/CBaseIndexArbList.h"
#include "windows/indexarb/model/CIndexArbListItem.h"
#include "windows/indexarb/model/CPendingItemStore.h"

class CIndexArbPendingList : public CBaseIndexArbList {
public:
    static constexpr UINT kContextMenu = 196;
    static constexpr UINT kCmdReplaceAll = 32886, kCmdReplaceSelected = 32885, kCmdCancelAll = 32879,
                          kCmdCancelSelected = 32880, kCmdNewOrder = 32884, kCmdSelectAll = 32881,
                          kCmdSelectBelow = 32882, kCmdUnselectBelow = 32883;

    CIndexArbPendingList();

    void AttachStore(CPendingItemStore& store)
    {
        m_pTyped = &store;
        Attach(store);
    }
    CPendingItemStore* TypedStore() const { return m_pTyped; }

    bool UseBuyColor(const void* item, const std::string& column) const override;
    void OnItemClick(void* pData, int nType) override;
    // Under the list lock: stores the item by its client order id and its SmID, a row when it passes the
    // filters (selected only when asked: the windows add their orders unselected).
    BOOL AddItem(std::unique_ptr<CIndexArbListItem> item, int selected);
    CIndexArbListItem* FindByClientID(int32_t clientOrderId) const;
    CIndexArbListItem* FindByOrderID(int32_t smId) const;
    // The order under the SmID goes with its row; nothing for an unknown id.
    BOOL RemoveByOrderID(int32_t smId);
    BOOL RemoveItem(CIndexArbListItem& item);
    // Rebuilt whether or not the filters changed.
    void RebuildRows();

protected:
    const CMessageMap* GetMessageMap() const override;
    int CompareRows(const void* a, const void* b, int mode) const override;
    INDEX_ARB_SELECT_IDS SelectIds() const override { return {kCmdSelectAll, kCmdSelectBelow, kCmdUnselectBelow}; }
    void OnNewOrderCommand();
    void OnReplacePanelCommand(UINT id);

private:
    CPendingItemStore* m_pTyped = nullptr;
};
