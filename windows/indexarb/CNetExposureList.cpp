#include "windows/indexarb/CNetExposureList.h"

#include <cstdio>

#include "windows/indexarb/model/IndexArbKeys.h"

namespace {
const CNetExposureListItem& Row(const void* item) { return *static_cast<const CNetExposureListItem*>(item); }
const INDEX_ARB_COLUMN kColumns[] = {
    {"Basket_ID", [](const void* i) { return Row(i).m_strBasketId; }},
    {"Symbol", [](const void* i) { return Row(i).m_strSymbol; }},
};
}  // namespace

const INDEX_ARB_COLUMN* CNetExposureList::FindColumn(const std::string& name) const
{
    for (const INDEX_ARB_COLUMN& column : kColumns)
        if (name == column.name)
            return &column;
    return nullptr;
}

std::string CNetExposureList::RowText(const void* item) const
{
    const CNetExposureListItem& row = Row(item);
    char text[160];
    std::snprintf(text, sizeof text, "%-8s %7d %7d %7d  %.2f  %s", row.m_strSymbol.c_str(), row.m_nIndexPosition,
                  row.m_nStockPosition, row.m_nNetExposure, row.m_dRealizedPL + row.m_dUnrealizedPL,
                  row.m_strBasketId.c_str());
    return text;
}

CNetExposureListItem* CNetExposureList::FindItem(const std::string& key) const
{
    return m_pTyped ? m_pTyped->FindItem(key) : nullptr;
}

BOOL CNetExposureList::AddItem(std::unique_ptr<CNetExposureListItem> item)
{
    const std::string key = NetExposureKey(item->m_strBasketId, item->m_strSymbol);
    return m_pTyped && m_pTyped->AddItem(key, std::move(item)) ? TRUE : FALSE;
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
}
