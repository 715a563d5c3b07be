#include "windows/indexarb/CBaseIndexArbList.h"

#include <mutex>

CBaseIndexArbList::~CBaseIndexArbList()
{
    if (m_pStore)
        m_pStore->SetSink(nullptr);
}

void CBaseIndexArbList::Detach()
{
    if (m_pStore) {
        std::lock_guard hold(m_pStore->Lock());
        m_pStore->SetSink(nullptr);
        DeleteAllItems();
    }
    m_pStore = nullptr;
}

void CBaseIndexArbList::Attach(CIndexArbStoreBase& store)
{
    m_pStore = &store;
    store.SetSink(this);
}

std::string& CBaseIndexArbList::GetColumnText(std::string& out, const void* item, const INDEX_ARB_COLUMN* column) const
{
    out = column && column->text ? column->text(item) : std::string();
    return out;
}

BOOL CBaseIndexArbList::GetFilter(const std::string& column, std::string& value) const
{
    return m_pStore && m_pStore->GetFilter(column, value) ? TRUE : FALSE;
}

void CBaseIndexArbList::SetFilter(const std::string& column, const std::string& value)
{
    if (m_pStore)
        m_pStore->SetFilter(column, value);
}

BOOL CBaseIndexArbList::RemoveFilter(const std::string& column)
{
    return m_pStore && m_pStore->RemoveFilter(column) ? TRUE : FALSE;
}

BOOL CBaseIndexArbList::MatchesFilter(const void* item) const
{
    return m_pStore && m_pStore->MatchesItem(item) ? TRUE : FALSE;
}

int CBaseIndexArbList::GetSortColumnCount() const
{
    return m_pStore ? m_pStore->GetSortColumnCount() : 0;
}

BOOL CBaseIndexArbList::AddSortColumn(short index, const std::string& name)
{
    return m_pStore && FindColumn(name) && m_pStore->AddSortColumn(index, name) ? TRUE : FALSE;
}

BOOL CBaseIndexArbList::GetSortColumn(short index, std::string& name) const
{
    return m_pStore && m_pStore->GetSortColumn(index, name) ? TRUE : FALSE;
}

BOOL CBaseIndexArbList::RemoveSortColumn(short index)
{
    return m_pStore && m_pStore->RemoveSortColumn(index) ? TRUE : FALSE;
}

BOOL CBaseIndexArbList::ClearSortColumns()
{
    if (m_pStore)
        m_pStore->ClearSortColumns();
    return TRUE;
}

void CBaseIndexArbList::ClearAll()
{
    if (m_pStore)
        m_pStore->ClearAll();
}

BOOL CBaseIndexArbList::Lock()
{
    m_Items.Lock().lock();
    return TRUE;
}

BOOL CBaseIndexArbList::Unlock()
{
    m_Items.Lock().unlock();
    return TRUE;
}

void CBaseIndexArbList::AddRow(void* item)
{
    auto* row = new CQuickItem;
    row->m_pData = item;
    // Rows are added unselected, in the store's key order.
    AddItem(row, TRUE, FALSE);
}

void CBaseIndexArbList::RemoveRow(void* item)
{
    DeleteItemByKey(item, TRUE, FALSE);
}

void CBaseIndexArbList::ClearRows()
{
    DeleteAllItems();
}

void CBaseIndexArbList::RecalcColumnWidths(int)
{
}

void CBaseIndexArbList::DrawItem(CDC* pDC, CQuickItem* pItem, RECT* pRect)
{
    pDC->FillSolidRect(pRect, m_crBackground);
    CFont* oldFont = pDC->SelectObject(&m_Font);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(pItem->m_bSelected ? RGB(255, 255, 0) : RGB(255, 255, 255));
    pDC->SetTextAlign(TA_LEFT | TA_TOP);
    pDC->TextOut(pRect->left + 2, pRect->top, RowText(pItem->m_pData));
    pDC->SelectObject(oldFont);
}

void CBaseIndexArbList::DeleteItemData(void*)
{
    // The items belong to the store.
}

int CBaseIndexArbList::CompareItems(void* pA, void* pB, int nMode)
{
    if (nMode == 1)
        return pA == pB ? 0 : 1;
    return 0;
}
