#include "windows/indexarb/CIndexArbPendingList.h"

#include <cstdio>

#include "windows/indexarb/CIndexArbDlg.h"

namespace {
const CIndexArbListItem& Row(const void* item) { return *static_cast<const CIndexArbListItem*>(item); }
const INDEX_ARB_COLUMN kColumns[] = {
    {"Basket_ID", [](const void* i) { return Row(i).m_strBasketId; }},
    {"Wave_ID", [](const void* i) { bool k; return Row(i).GetColumnText("Wave_ID", k); }},
    {"Order_Side", [](const void* i) { return OrderSideText(Row(i).m_nSide); }},
    {"Symbol", [](const void* i) { return Row(i).m_strSymbol; }},
};
}  // namespace

const INDEX_ARB_COLUMN* CIndexArbPendingList::FindColumn(const std::string& name) const
{
    for (const INDEX_ARB_COLUMN& column : kColumns)
        if (name == column.name)
            return &column;
    return nullptr;
}

std::string CIndexArbPendingList::RowText(const void* item) const
{
    const CIndexArbListItem& row = Row(item);
    char text[160];
    std::snprintf(text, sizeof text, "%-6s %-8s %6d of %6d @ %.4f  %s", OrderSideText(row.m_nSide).c_str(),
                  row.m_strSymbol.c_str(), row.m_nRemaining, row.m_nShares, static_cast<double>(row.m_fOrderPrice),
                  row.m_strBasketId.c_str());
    return text;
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
    return m_pTyped && m_pTyped->RemoveByOrderID(smId) ? TRUE : FALSE;
}

void CIndexArbPendingList::RebuildRows()
{
    if (m_pTyped)
        m_pTyped->RebuildRows(true);
}

void CIndexArbPendingList::OnItemClick(void*, int)
{
    // A row click: the replace panel follows the selection on the window's next half-second tick.
    if (auto* window = dynamic_cast<CIndexArbDlg*>(GetParent()))
        window->RequestReplaceControlsRefresh();
}
