/*
 * Shows the working orders from an item store attached by the window, and turns its menu commands
 * into calls on the host window or its replace panel. Orders are found by client order id or by
 * server-side order id, and removed by the latter or by the item itself. Without a store, adding
 * and removing return FALSE and lookups return null.
 */
#include "windows/indexarb/CIndexArbPendingList.h"

#include "windows/indexarb/IIndexArbListHost.h"

CIndexArbPendingList::CIndexArbPendingList() : CBaseIndexArbList(PendingColumnTable(), PendingColumnOrder()) {}

const CMessageMap* CIndexArbPendingList::GetMessageMap() const
{
    // Built once, on the first call, and shared by every instance. The cancel and replace ranges
    // lead to one handler, which tells the commands apart by id.
    static const CMessageMap map =
        CMessageMap(CQuickList::GetMessageMap())
            .OnCommandRange(kCmdCancelAll, kCmdCancelSelected, &CIndexArbPendingList::OnReplacePanelCommand)
            .OnCommandRange(kCmdReplaceSelected, kCmdReplaceAll, &CIndexArbPendingList::OnReplacePanelCommand)
            .OnCommand(kCmdNewOrder, &CIndexArbPendingList::OnNewOrderCommand)
            .OnCommandRange(kCmdSelectAll, kCmdUnselectBelow, &CBaseIndexArbList::OnSelectCommand);
    return &map;
}

bool CIndexArbPendingList::UseBuyColor(const void* item, const std::string& column) const
{
    return PendingUseBuyColor(*static_cast<const CIndexArbListItem*>(item), column);
}

int CIndexArbPendingList::CompareRows(const void* a, const void* b, int mode) const
{
    return CompareOrderRows(*static_cast<const CIndexArbListItem*>(a), *static_cast<const CIndexArbListItem*>(b),
                            m_sortKeys, mode, m_nPriceDecimals);
}

BOOL CIndexArbPendingList::AddItem(std::unique_ptr<CIndexArbListItem> item, int selected)
{
    if (!m_pTyped)
        return FALSE;
    // Held until the row is selected, so the list cannot change between storing the item and
    // selecting it by its pointer.
    std::lock_guard hold(m_Items.Lock());
    const CIndexArbListItem* stored = item.get();
    if (!m_pTyped->AddItem(std::move(item)))
        return FALSE;
    if (selected)
        SelectRowOf(stored);
    return TRUE;
}

CIndexArbListItem* CIndexArbPendingList::FindByClientID(int32_t clientOrderId) const
{
    return m_pTyped ? m_pTyped->FindByClientID(clientOrderId) : nullptr;
}

CIndexArbListItem* CIndexArbPendingList::FindByOrderID(int32_t smId) const
{
    return m_pTyped ? m_pTyped->FindByOrderID(smId) : nullptr;
}

BOOL CIndexArbPendingList::RemoveByOrderID(int32_t smId)
{
    // A missing store and a failed removal both give FALSE, so the caller cannot tell them apart.
    return m_pTyped && m_pTyped->RemoveByOrderID(smId) ? TRUE : FALSE;
}

BOOL CIndexArbPendingList::RemoveItem(CIndexArbListItem& item)
{
    return m_pTyped && m_pTyped->RemoveItem(item) ? TRUE : FALSE;
}

void CIndexArbPendingList::RebuildRows()
{
    // Passes true where the executed list passes false, so this rebuild does not depend on changed
    // filters.
    if (m_pTyped)
        m_pTyped->RebuildRows(true);
}

void CIndexArbPendingList::OnItemClick(void* pData, int nType)
{
    CBaseIndexArbList::OnItemClick(pData, nType);
    // The replace panel follows the selection on the window's next half-second tick.
    if (IIndexArbListHost* host = Host()) {
        // This only sets a flag for the tick, while the summary below is recalculated at once
        // within the click.
        host->RequestReplaceControlsRefresh();
        host->UpdateSelectionSummary();
    }
}

void CIndexArbPendingList::OnNewOrderCommand()
{
    if (IIndexArbListHost* host = Host())
        host->OnNewOrder();
}

void CIndexArbPendingList::OnReplacePanelCommand(UINT id)
{
    IIndexArbListHost* host = Host();
    // Looked up anew for each command and never kept, because the host or its panel may be absent;
    // the command is then dropped.
    IIndexArbReplacePanel* panel = host ? host->GetReplacePanel() : nullptr;
    if (!panel)
        return;
    switch (id) {
    case kCmdReplaceAll: panel->OnButtonReplaceAll(); break;
    case kCmdReplaceSelected: panel->OnButtonReplace(); break;
    case kCmdCancelAll: panel->OnButtonCancelAll(); break;
    case kCmdCancelSelected: panel->OnButtonCancel(); break;
    default: break;
    }
}
