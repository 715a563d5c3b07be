/*
 * Fills and paints a one-column list whose rows carry heap copies of filter criteria. Adding and
 * inserting share NewRow, which makes the copy; DrawItem turns it into text, Criteria hands out
 * fresh copies and DeleteItemData frees it.
 */
#include "windows/scanners/CMarketFilterSettingsList.h"

#include "platform/ui/CDC.h"
#include "windows/scanners/model/MarketFilterCriterion.h"

CMarketFilterSettingsList::CMarketFilterSettingsList() = default;

CMarketFilterSettingsList::~CMarketFilterSettingsList()
{
    // The rows go while this is still the derived object: once the base destructor runs, a virtual
    // call no longer reaches this class's DeleteItemData.
    DeleteAllItems();
}

CQuickList::CQuickItem* CMarketFilterSettingsList::NewRow(const MARKET_FILTER_CRITERION& criterion) const
{
    auto* item = new CQuickItem;
    // The item holds an untyped pointer, so Criteria, DrawItem and DeleteItemData must cast it
    // back to this same type.
    item->m_pData = new MARKET_FILTER_CRITERION(criterion);
    item->m_nHeight = 14;
    item->m_crText = 0x000000;
    item->m_crBack = 0xFFFFFF;
    return item;
}

void CMarketFilterSettingsList::AddCriterion(const MARKET_FILTER_CRITERION& criterion)
{
    AddItem(NewRow(criterion), TRUE, FALSE);
}

void CMarketFilterSettingsList::InsertCriterion(int index, const MARKET_FILTER_CRITERION& criterion)
{
    // With 3 rows, index 3 and index -1 both append.
    if (index < 0 || index >= GetItemCount())
        AddCriterion(criterion);
    else
        InsertItem(index, NewRow(criterion), TRUE);
}

std::vector<MARKET_FILTER_CRITERION> CMarketFilterSettingsList::Criteria()
{
    std::vector<MARKET_FILTER_CRITERION> out;
    // Count and rows are read under one lock, and the caller's copies outlive the rows.
    Lock();
    for (int i = 0; i < GetItemCount(); ++i)
        if (CQuickItem* item = GetItem(i))
            out.push_back(*static_cast<const MARKET_FILTER_CRITERION*>(item->m_pData));
    Unlock();
    return out;
}

std::string CMarketFilterSettingsList::GetCriterionText(const MARKET_FILTER_CRITERION& criterion)
{
    return CriterionText(criterion);
}

void CMarketFilterSettingsList::RecalcColumnWidths(int)
{
    RECT client{};
    GetClientRect(&client);
    // The list frees its width array.
    if (!m_pColWidths)
        m_pColWidths = new int[1];
    m_pColWidths[0] = client.right - client.left;
    m_nColumns = 1;
}

void CMarketFilterSettingsList::DrawItem(CDC* pDC, CQuickItem* pItem, RECT* pRect)
{
    const RECT row = *pRect;
    pDC->FillRect(&row, pItem->m_bSelected ? &m_selectedBrush : &m_whiteBrush);
    CFont* oldFont = pDC->SelectObject(&m_Font);
    pDC->SetBkMode(TRANSPARENT);
    if (pItem->m_bSelected)
        pDC->SetTextColor(0xFFFFFF);
    else
        pDC->SetTextColor(pItem->m_crText);
    pDC->TextOut(row.left + 1, row.top, GetCriterionText(*static_cast<const MARKET_FILTER_CRITERION*>(pItem->m_pData)));
    // The DC is the caller's, so its own font goes back in before returning.
    pDC->SelectObject(oldFont);
}

void CMarketFilterSettingsList::DeleteItemData(void* pData)
{
    delete static_cast<MARKET_FILTER_CRITERION*>(pData);
}

int CMarketFilterSettingsList::CompareItems(void* pA, void* pB, int)
{
    // Compares identity, not content: two rows with equal criteria still differ, and the result
    // gives no ordering.
    return pA == pB ? 0 : 1;
}

void CMarketFilterSettingsList::OnItemClick(void* pData, int nType)
{
    // SendMessage waits for the parent, which receives the row's own criterion, not a copy.
    if (nType == 0)
        if (CWnd* parent = GetParent())
            parent->SendMessage(kMsgRowClicked, reinterpret_cast<WPARAM>(pData), 0);
}
