#include "windows/indexarb/CIndexArbOpenList.h"

#include <cstdio>

#include "windows/indexarb/CIndexArbDlg.h"

#include "windows/indexarb/model/IndexArbKeys.h"

namespace {
const CIndexArbListItem& Row(const void* item) { return *static_cast<const CIndexArbListItem*>(item); }
const INDEX_ARB_COLUMN kColumns[] = {
    {"Basket_ID", [](const void* i) { return Row(i).m_strBasketId; }},
    {"Wave_ID", [](const void* i) { bool k; return Row(i).GetColumnText("Wave_ID", k); }},
    {"Order_Side", [](const void* i) { return OrderSideText(Row(i).m_nSide); }},
    {"Symbol", [](const void* i) { return Row(i).m_strSymbol; }},
};
}  // namespace

const INDEX_ARB_COLUMN* CIndexArbOpenList::FindColumn(const std::string& name) const
{
    for (const INDEX_ARB_COLUMN& column : kColumns)
        if (name == column.name)
            return &column;
    return nullptr;
}

std::string CIndexArbOpenList::RowText(const void* item) const
{
    const CIndexArbListItem& row = Row(item);
    char text[160];
    std::snprintf(text, sizeof text, "%-6s %-8s %6d @ %.4f  %s", OrderSideText(row.m_nSide).c_str(),
                  row.m_strSymbol.c_str(), row.m_nExecuted, static_cast<double>(row.m_fExecPrice),
                  row.m_strBasketId.c_str());
    return text;
}

BOOL CIndexArbOpenList::AddItem(std::unique_ptr<CIndexArbListItem> item, int)
{
    const std::string key = DoneKey(item->m_strBasketId, item->m_strSymbol, item->m_nSide);
    return m_pTyped && m_pTyped->AddItem(key, std::move(item)) ? TRUE : FALSE;
}

CIndexArbListItem* CIndexArbOpenList::FindItem(const std::string& key) const
{
    return m_pTyped ? m_pTyped->FindItem(key) : nullptr;
}

void CIndexArbOpenList::RebuildRows()
{
    if (m_pTyped)
        m_pTyped->RebuildRows(false);
}

void CIndexArbOpenList::OnItemClick(void*, int)
{
    // A selection change: the window's bottom row sums the selected rows.
    if (auto* window = dynamic_cast<CIndexArbDlg*>(GetParent()))
        window->UpdateSelectionSummary();
}
