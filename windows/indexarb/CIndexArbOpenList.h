#pragma once
// The executed legs (the window's Done view): the fills of each basket leg and side merged into one row
// (key basket!symbol!side), ordered by basket, symbol and side text; SELL and SHORT rows in the sell
// colour. A click has the window total the selected rows again.

#include <memory>
#include <string>

#include "windows/indexarb/CBaseIndexArbList.h"
#include "windows/indexarb/model/CIndexArbListItem.h"

class CIndexArbOpenList : public CBaseIndexArbList {
public:
    static constexpr UINT kContextMenu = 195;
    static constexpr UINT kCmdNewOrder = 32877, kCmdSelectAll = 32874, kCmdSelectBelow = 32875,
                          kCmdUnselectBelow = 32876;

    CIndexArbOpenList();

    void AttachStore(CIndexArbItemStore<CIndexArbListItem>& store)
    {
        m_pTyped = &store;
        Attach(store);
    }
    CIndexArbItemStore<CIndexArbListItem>* TypedStore() const { return m_pTyped; }

    bool UseBuyColor(const void* item, const std::string& column) const override;
    void OnItemClick(void* pData, int nType) override;
    // The widths stay the base's.
    void RecalcColumnWidths(int) override {}
    // Under the list lock: stores the item under its key, a row when it passes the filters (selected
    // when asked).
    BOOL AddItem(std::unique_ptr<CIndexArbListItem> item, int selected);
    CIndexArbListItem* FindItem(const std::string& key) const;
    // Only when the filters changed.
    void RebuildRows();

protected:
    const CMessageMap* GetMessageMap() const override;
    int CompareRows(const void* a, const void* b, int mode) const override;
    INDEX_ARB_SELECT_IDS SelectIds() const override { return {kCmdSelectAll, kCmdSelectBelow, kCmdUnselectBelow}; }
    void OnNewOrderCommand();

private:
    CIndexArbItemStore<CIndexArbListItem>* m_pTyped = nullptr;
};
