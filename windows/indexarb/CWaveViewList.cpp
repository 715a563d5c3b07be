/*
 * Shows the wave rows, turns menu commands into selection changes or commands for the parent
 * window, and adds P/L changes to single rows. The rows live in a store set through AttachStore;
 * until then adding fails, lookups give null and the other row calls do nothing.
 */
#include "windows/indexarb/CWaveViewList.h"

#include <mutex>

#include "windows/indexarb/model/IndexArbKeys.h"

CWaveViewList::CWaveViewList() : CBaseIndexArbList(WaveViewColumnTable(), WaveViewColumnOrder())
{
    AddSortColumn(0, "Basket_ID");
    AddSortColumn(1, "Wave_ID");
}

const CMessageMap* CWaveViewList::GetMessageMap() const
{
    static const CMessageMap map = CMessageMap(CQuickList::GetMessageMap())
                                       .OnCommandRange(kCmdSelectAll, kCmdReverseWave, &CWaveViewList::OnCommandId)
                                       .OnCommandRange(kMenuSelectAll, kMenuFlattenBasket, &CWaveViewList::OnCommandId);
    return &map;
}

void CWaveViewList::OnCommandId(UINT id)
{
    // The two id ranges order their last two commands differently: 32905 flattens and 32906
    // reverses, while 32870 reverses and 32871 flattens. An offset into one range therefore cannot
    // stand in for the other.
    switch (id) {
    case kCmdSelectAll:
    case kMenuSelectAll: SelectAll(); break;
    case kCmdSelectBelow:
    case kMenuSelectBelow: SelectBelow(TRUE); break;
    case kCmdUnselectBelow:
    case kMenuUnselectBelow: SelectBelow(FALSE); break;
    case kCmdFlattenBasket:
    case kMenuFlattenBasket: SendToParent(kWindowFlattenBasket); break;
    case kCmdReverseWave:
    case kMenuReverseWave: SendToParent(kWindowReverseWave); break;
    default: break;
    }
}

bool CWaveViewList::UseBuyColor(const void* item, const std::string& column) const
{
    return WaveViewUseBuyColor(*static_cast<const CWaveViewListItem*>(item), column);
}

BOOL CWaveViewList::AddItem(BOOL lock, std::unique_ptr<CWaveViewListItem> item, int selected)
{
    if (!m_pTyped)
        return FALSE;
    // The lock is recursive: taking it again under a caller that holds it is harmless, so it is always
    // taken and the flag changes nothing.
    (void)lock;
    std::lock_guard hold(m_Items.Lock());
    const std::string key = WaveKey(item->m_strBasketId, item->m_strWaveId);
    // Taken before the move empties item. The lock is held to the end, which keeps the row in
    // place until it is selected.
    const CWaveViewListItem* stored = item.get();
    if (!m_pTyped->AddItem(key, std::move(item)))
        return FALSE;
    if (selected)
        SelectRowOf(stored);
    return TRUE;
}

CWaveViewListItem* CWaveViewList::FindItem(const std::string& key) const
{
    return m_pTyped ? m_pTyped->FindItem(key) : nullptr;
}

void CWaveViewList::AddPnL(const std::string& key, double change)
{
    if (!m_pTyped)
        return;
    // The lock spans the lookup and the addition, so the row cannot go away in between.
    std::lock_guard hold(m_pTyped->Lock());
    if (CWaveViewListItem* row = m_pTyped->FindItem(key)) {
        row->m_dPL += change;
        m_pTyped->MarkChanged();
    }
}

void CWaveViewList::RebuildRows()
{
    if (m_pTyped)
        m_pTyped->RebuildRows(false);
}
