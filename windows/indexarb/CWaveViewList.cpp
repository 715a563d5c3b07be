#include "windows/indexarb/CWaveViewList.h"

#include <cstdio>
#include <mutex>

namespace {
const CWaveViewListItem& Row(const void* item) { return *static_cast<const CWaveViewListItem*>(item); }
const INDEX_ARB_COLUMN kColumns[] = {
    {"Basket_ID", [](const void* i) { return Row(i).m_strBasketId; }},
    {"Wave_ID", [](const void* i) { bool k; return Row(i).GetColumnText("Wave_ID", k); }},
    {"Order_Side", [](const void* i) { return WaveSideText(Row(i).m_strWaveId); }},
};
}  // namespace

const INDEX_ARB_COLUMN* CWaveViewList::FindColumn(const std::string& name) const
{
    for (const INDEX_ARB_COLUMN& column : kColumns)
        if (name == column.name)
            return &column;
    return nullptr;
}

std::string CWaveViewList::RowText(const void* item) const
{
    const CWaveViewListItem& row = Row(item);
    char text[200];
    std::snprintf(text, sizeof text, "%-10s %-20s %4d %-5s %7d %.1f %.4f", row.m_strBasketId.c_str(),
                  row.m_strWaveId.c_str(), row.m_nBasketQty, WaveSideText(row.m_strWaveId).c_str(), row.m_nExecShares,
                  row.m_dExecDollars, row.m_dDollarsPerBasket);
    return text;
}

CWaveViewListItem* CWaveViewList::FindItem(const std::string& key) const
{
    return m_pTyped ? m_pTyped->FindItem(key) : nullptr;
}

void CWaveViewList::AddPnL(const std::string& key, double change)
{
    if (!m_pTyped)
        return;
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
