/*
 * Keeps the net exposure rows in step with a typed item store: the list supplies the sort order,
 * colours and menu, and the store holds the items under a key built from basket and symbol.
 * AttachStore has to come first; until then lookups find nothing, adds fail and rebuilds do
 * nothing.
 */
#include "windows/indexarb/CNetExposureList.h"

#include "windows/indexarb/model/IndexArbKeys.h"

CNetExposureList::CNetExposureList() : CBaseIndexArbList(NetExposureColumnTable(), NetExposureColumnOrder())
{
    AddSortColumn(0, "Basket_ID");
    AddSortColumn(1, "Symbol");
}

const CMessageMap* CNetExposureList::GetMessageMap() const
{
    static const CMessageMap map =
        CMessageMap(CQuickList::GetMessageMap())
            .OnCommand(kCmdFlattenBasket, &CNetExposureList::OnFlattenBasket)
            .OnCommand(kCmdReverseWave, &CNetExposureList::OnReverseWave)
            .OnCommandRange(kCmdSelectAll, kCmdUnselectBelow, &CBaseIndexArbList::OnSelectCommand);
    return &map;
}

bool CNetExposureList::UseBuyColor(const void* item, const std::string& column) const
{
    return NetExposureUseBuyColor(*static_cast<const CNetExposureListItem*>(item), column);
}

CNetExposureListItem* CNetExposureList::FindItem(const std::string& key) const
{
    return m_pTyped ? m_pTyped->FindItem(key) : nullptr;
}

BOOL CNetExposureList::AddItem(std::unique_ptr<CNetExposureListItem> item, int selected)
{
    if (!m_pTyped)
        return FALSE;
    // Held across both the add and the selection, so no other holder of the lock can change the
    // rows between them.
    std::lock_guard hold(m_Items.Lock());
    const std::string key = NetExposureKey(item->m_strBasketId, item->m_strSymbol);
    // The address is taken now because the move below empties item, and SelectRowOf needs it
    // afterwards.
    const CNetExposureListItem* stored = item.get();
    if (!m_pTyped->AddItem(key, std::move(item)))
        return FALSE;
    if (selected)
        SelectRowOf(stored);
    return TRUE;
}

void CNetExposureList::RebuildRows()
{
    if (m_pTyped)
        m_pTyped->RebuildRows(false);
}

void CNetExposureList::ResetPnL()
{
    if (!m_pTyped)
        return;
    m_pTyped->ForEach([](const std::string&, CNetExposureListItem& item) {
        item.m_dRealizedPL = 0;
        item.m_dUnrealizedPL = 0;
    });
    m_pTyped->MarkChanged();
}
