/*
 * Fills the table with heap copies of the dispersion rows and answers for their total and the
 * selected start, with each list item pointing at its own copy.
 */
#include "windows/baskets/CDispersionList.h"

#include <mutex>

// Must happen here: once the base destructor runs, virtual calls no longer reach this class's
// DeleteItemData.
CDispersionList::~CDispersionList()
{
    DeleteAllItems();
}

void CDispersionList::DeleteItemData(void* pData)
{
    delete static_cast<Dispersion*>(pData);
}

int CDispersionList::CompareItems(void* pA, void* pB, int)
{
    const int32_t a = static_cast<const Dispersion*>(pA)->start;
    const int32_t b = static_cast<const Dispersion*>(pB)->start;
    // Compared rather than subtracted, since a difference of two int32_t values can overflow.
    return a > b ? 1 : a < b ? -1 : 0;
}

double CDispersionList::GetTotalPercentage()
{
    double total = 0;
    std::lock_guard hold(m_Items.Lock());
    for (int i = 0; i < GetItemCount(); ++i)
        if (CQuickItem* item = GetItem(i))
            total += static_cast<const Dispersion*>(item->m_pData)->percentage;
    return total;
}

void CDispersionList::ShowRows(const std::vector<Dispersion>& rows, COLORREF text, COLORREF back)
{
    DeleteAllItems();
    for (const Dispersion& row : rows) {
        auto* copy = new Dispersion(row);
        auto* item = new CQuickItem;
        item->m_pData = copy;
        item->m_nHeight = 18;
        item->m_crText = text;
        item->m_crBack = back;
        item->m_crHighBack = 0xFF0000;
        // The cells point into the copy, not into the caller's vector, which may change or go
        // away.
        item->m_Values.push_back(&copy->start);
        item->m_Values.push_back(&copy->end);
        item->m_Values.push_back(&copy->percentage);
        if (AddItem(item, FALSE, FALSE) < 0) {
            // A refused item has not joined the list, so both allocations are released here.
            delete copy;
            delete item;
        }
    }
    Redraw();
}

bool CDispersionList::FirstSelectedStart(int32_t& start)
{
    std::vector<void*> selected;
    if (!GetSelectedItems(&selected) || selected.empty())
        return false;
    start = static_cast<const Dispersion*>(selected.front())->start;
    return true;
}
