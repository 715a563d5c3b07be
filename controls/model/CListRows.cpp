/*
 * Keeps the row pointers in one vector and inserts, limits, finds and frees them, leaving
 * comparison and data release to the owner's hooks. Add and Insert place the row first and apply
 * the limit afterwards, so the new row can itself be the one dropped. Delete takes a row out
 * through Detach and frees it through FreeRow. The hooks run while the lock is held, and Delete
 * and DeleteByKey call other locking methods inside their own lock, so the lock has to be
 * recursive.
 */
#include "controls/model/CListRows.h"

#include <mutex>

CListRows::CListRows(CListRowHooks& hooks) : m_hooks(hooks)
{
    m_items.reserve(16);
}

CListRows::~CListRows()
{
    // Owners empty the rows while their DeleteItemData is still callable; what is left here has no
    // owner to free its data any more, so only the rows go.
    for (CListItem* item : m_items)
        delete item;
}

// The first row the new one sorts before (on a tie: before the equal rows), found by halving: the rows
// are in order, so "sorts before" turns from false to true once.
int CListRows::Sorted(void* data, bool ascending) const
{
    // With numeric data 10, 20, 20, 30 ascending and a new 20, high falls from 4 to 2 to 1, then
    // low rises to 1: the new row goes before both equal ones. The caller must hold the lock.
    int low = 0;
    int high = static_cast<int>(m_items.size());
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const int c = m_hooks.CompareRows(data, m_items[middle]->m_pData, 0);
        if (ascending ? c <= 0 : c >= 0)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

int CListRows::Add(CListItem* item, const ListInsertRule& rule)
{
    std::lock_guard guard(m_lock);
    int index;
    try {
        if (rule.sorted)
            index = Sorted(item->m_pData, rule.ascending);
        else
            index = rule.atHead ? 0 : static_cast<int>(m_items.size());
        m_items.insert(m_items.begin() + index, item);
    } catch (const std::bad_alloc&) {
        // The row never entered the list, so it stays the caller's to free.
        return -1;
    }
    if (rule.maxItems > 0 && static_cast<int>(m_items.size()) > rule.maxItems) {
        const bool tail = rule.drop == DropEnd::Tail;
        const int dropIndex = tail ? static_cast<int>(m_items.size()) - 1 : 0;
        CListItem* dropped = m_items[dropIndex];
        m_items.erase(m_items.begin() + dropIndex);
        if (dropped == item)
            return -1;
        FreeRow(dropped, true);
        // Dropping the head shifts the rest down: appending to three rows with a limit of 3 gives
        // index 3, then 2 once the oldest row is gone.
        if (!tail)
            --index;
    }
    return index;
}

int CListRows::Insert(int index, CListItem* item, int maxItems)
{
    std::lock_guard guard(m_lock);
    const int count = static_cast<int>(m_items.size());
    if (index < 0)
        index = 0;
    if (index > count)
        index = count;
    m_items.insert(m_items.begin() + index, item);
    if (maxItems > 0 && static_cast<int>(m_items.size()) > maxItems) {
        CListItem* dropped = m_items.back();
        m_items.pop_back();
        FreeRow(dropped, true);
        if (dropped == item)
            return -1;
    }
    return index;
}

CListItem* CListRows::Detach(int index)
{
    std::lock_guard guard(m_lock);
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return nullptr;
    CListItem* item = m_items[index];
    m_items.erase(m_items.begin() + index);
    return item;
}

bool CListRows::Delete(int index, bool deleteData)
{
    std::lock_guard guard(m_lock);
    CListItem* item = Detach(index);
    if (!item)
        return false;
    FreeRow(item, deleteData);
    return true;
}

int CListRows::DeleteByKey(void* key, bool deleteData)
{
    std::lock_guard guard(m_lock);
    // Holding the lock across both calls keeps the index valid, as another thread could otherwise
    // shift the rows between them.
    const int index = Find(key);
    if (index >= 0)
        Delete(index, deleteData);
    return index;
}

void CListRows::DeleteAll()
{
    std::lock_guard guard(m_lock);
    for (CListItem* item : m_items)
        FreeRow(item, true);
    // The vector holds freed pointers until this point, so the lock must cover the loop and the
    // clear together.
    m_items.clear();
}

int CListRows::Find(void* key) const
{
    std::lock_guard guard(m_lock);
    const int count = static_cast<int>(m_items.size());
    // A plain walk, because a key match (mode 1) need not follow the sort order that Sorted halves
    // by.
    for (int i = 0; i < count; ++i)
        if (m_hooks.CompareRows(m_items[i]->m_pData, key, 1) == 0)
            return i;
    return -1;
}

int CListRows::Count() const
{
    std::lock_guard guard(m_lock);
    return static_cast<int>(m_items.size());
}

CListItem* CListRows::At(int index) const
{
    std::lock_guard guard(m_lock);
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return nullptr;
    return m_items[index];
}

void CListRows::FreeRow(CListItem* item, bool deleteData)
{
    // Without deleteData the data object outlives its row, and whoever asked for that must still
    // hold it.
    if (deleteData && item->m_pData) {
        m_hooks.DeleteRowData(item->m_pData);
        item->m_pData = nullptr;
    }
    delete item;
}
