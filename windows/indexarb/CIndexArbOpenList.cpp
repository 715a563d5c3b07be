/*
 * Shows merged fills from an item store that the window attaches after construction. Until then
 * adding fails, lookups give null and a rebuild does nothing. Clicks and the new-order command go
 * on to the host window when there is one.
 */
#include "windows/indexarb/CIndexArbOpenList.h"

#include "windows/indexarb/IIndexArbListHost.h"
#include "windows/indexarb/model/IndexArbKeys.h"

CIndexArbOpenList::CIndexArbOpenList() : CBaseIndexArbList(OpenColumnTable(), OpenColumnOrder()) {}

const CMessageMap* CIndexArbOpenList::GetMessageMap() const
{
    static const CMessageMap map =
        CMessageMap(CQuickList::GetMessageMap())
            .OnCommand(kCmdNewOrder, &CIndexArbOpenList::OnNewOrderCommand)
            .OnCommandRange(kCmdSelectAll, kCmdUnselectBelow, &CBaseIndexArbList::OnSelectCommand);
    return &map;
}

bool CIndexArbOpenList::UseBuyColor(const void* item, const std::string& column) const
{
    return OpenUseBuyColor(*static_cast<const CIndexArbListItem*>(item), column);
}

int CIndexArbOpenList::CompareRows(const void* a, const void* b, int mode) const
{
    return CompareOrderRows(*static_cast<const CIndexArbListItem*>(a), *static_cast<const CIndexArbListItem*>(b),
                            m_sortKeys, mode, m_nPriceDecimals);
}

BOOL CIndexArbOpenList::AddItem(std::unique_ptr<CIndexArbListItem> item, int selected)
{
    if (!m_pTyped)
        return FALSE;
    std::lock_guard hold(m_Items.Lock());
    // The key is built before the move below empties the pointer. Fills of one basket, symbol and
    // side share a key, so TECH, XYZ and one side always give the same TECH!XYZ!side.
    const std::string key = DoneKey(item->m_strBasketId, item->m_strSymbol, item->m_nSide);
    // A plain pointer kept for the selection step, since ownership passes to the store.
    const CIndexArbListItem* stored = item.get();
    if (!m_pTyped->AddItem(key, std::move(item)))
        return FALSE;
    if (selected)
        SelectRowOf(stored);
    return TRUE;
}

CIndexArbListItem* CIndexArbOpenList::FindItem(const std::string& key) const
{
    return m_pTyped ? m_pTyped->FindItem(key) : nullptr;
}

void CIndexArbOpenList::RebuildRows()
{
    // False skips the work when the filters are unchanged.
    if (m_pTyped)
        m_pTyped->RebuildRows(false);
}

void CIndexArbOpenList::OnItemClick(void* pData, int nType)
{
    // The base goes first so the totals are summed after it has handled the click.
    CBaseIndexArbList::OnItemClick(pData, nType);
    // A selection change: the window's bottom row sums the selected rows.
    if (IIndexArbListHost* host = Host())
        host->UpdateSelectionSummary();
}

void CIndexArbOpenList::OnNewOrderCommand()
{
    if (IIndexArbListHost* host = Host())
        host->OnNewOrder();
}
