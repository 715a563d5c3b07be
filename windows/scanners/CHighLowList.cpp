/*
 * Holds the rows of a highs and lows list: frees their data, copies symbols and prices out under
 * the item lock, and passes context-menu requests to the owning window.
 */
#include "windows/scanners/CHighLowList.h"

#include <mutex>

#include "windows/scanners/CHighLowDlg.h"

CHighLowList::CHighLowList(CHighLowDlg* owner) : m_pOwner(owner)
{
}

CHighLowList::~CHighLowList()
{
    // Done here because a virtual call from the base destructor would no longer reach this class's
    // DeleteItemData.
    DeleteAllItems();
}

void CHighLowList::DeleteItemData(void* pData)
{
    delete static_cast<HIGH_LOW_ROW*>(pData);
}

std::vector<std::string> CHighLowList::Symbols() const
{
    std::lock_guard hold(m_Items.Lock());
    std::vector<std::string> out;
    for (const CListItem* item : m_Items.Items())
        out.emplace_back(static_cast<const HIGH_LOW_ROW*>(item->m_pData)->symbol);
    return out;
}

std::vector<float> CHighLowList::Prices() const
{
    std::lock_guard hold(m_Items.Lock());
    std::vector<float> out;
    for (const CListItem* item : m_Items.Items())
        out.push_back(static_cast<const HIGH_LOW_ROW*>(item->m_pData)->price);
    return out;
}

void CHighLowList::OnContextMenu(CWnd*, POINT point)
{
    if (m_pOwner)
        m_pOwner->OnContextMenu(this, point);
}
