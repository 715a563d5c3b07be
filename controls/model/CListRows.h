#pragma once
// The rows of an owner-drawn list and the list's lock, free of any user-interface code so that
// network threads can fill it and the interface thread can walk it while painting. Every operation
// takes the lock; a caller that needs several steps to be seen as one holds Lock() around them (the
// lock is recursive, so the row operations may be called while it is held).
//
// Row limits: a list with a limit of N keeps N rows. When an insertion takes the count past N one row
// is dropped from the end the insertion rule names; when that row is the new one, it is handed back
// unfreed (the caller still owns it and its data).

#include "controls/model/CListItem.h"
#include "platform/core/CCriticalSection.h"

#include <vector>

// What the rows need of the list that owns them.
class CListRowHooks {
public:
    virtual ~CListRowHooks() = default;
    // Mode 0 (sorting): negative, 0, positive as a sorts before, with, after b. Mode 1 (lookup, a is a
    // row's data, b a key): 0 means the row matches the key.
    virtual int CompareRows(void* a, void* b, int mode) = 0;
    virtual void DeleteRowData(void* data) = 0;
};

enum class DropEnd { Head, Tail };

struct ListInsertRule {
    bool sorted = false;
    bool ascending = true;
    bool atHead = false;  // unsorted lists only
    int maxItems = 0;     // 0: no limit
    DropEnd drop = DropEnd::Tail;
};

class CListRows {
public:
    explicit CListRows(CListRowHooks& hooks);
    ~CListRows();  // frees the rows still held (their data only through the hooks, see DeleteAll)
    CListRows(const CListRows&) = delete;
    CListRows& operator=(const CListRows&) = delete;

    CCriticalSection& Lock() const { return m_lock; }

    // Places the row by the rule; returns its index, or -1 when it was not kept (not freed).
    int Add(CListItem* item, const ListInsertRule& rule);
    // Before the row at index (at the tail when past the end, the head when negative); always keeps
    // the row unless the limit drops it, in which case it is freed with its data. Returns the index,
    // or -1 when the new row was the one dropped.
    int Insert(int index, CListItem* item, int maxItems);
    // Takes the row out without freeing it; null when out of range.
    CListItem* Detach(int index);
    // Frees the row (and its data when asked); false when out of range.
    bool Delete(int index, bool deleteData);
    // Finds the first row whose data matches the key and deletes it, under one lock; returns the
    // index it had, or -1.
    int DeleteByKey(void* key, bool deleteData);
    // Frees every row and its data.
    void DeleteAll();
    int Find(void* key) const;

    int Count() const;
    // The row at index, or null. The pointer stays valid only while the caller holds Lock().
    CListItem* At(int index) const;
    // Direct access for walks under Lock().
    const std::vector<CListItem*>& Items() const { return m_items; }
    std::vector<CListItem*>& Items() { return m_items; }

    // Moves rows up while compare(row, row above) > 0 (rows only rise); every row passed and the
    // moved row are marked dirty. Returns the number of rows moved.
    template <class Compare>
    int Resort(Compare compare);

private:
    void FreeRow(CListItem* item, bool deleteData);
    int Sorted(void* data, bool ascending) const;

    CListRowHooks& m_hooks;
    mutable CCriticalSection m_lock;
    std::vector<CListItem*> m_items;
};

template <class Compare>
int CListRows::Resort(Compare compare)
{
    std::lock_guard guard(m_lock);
    int moved = 0;
    for (size_t i = 1; i < m_items.size(); ++i) {
        CListItem* row = m_items[i];
        size_t target = i;
        while (target > 0 && compare(row->m_pData, m_items[target - 1]->m_pData) > 0) {
            m_items[target - 1]->m_bDirty = 1;
            --target;
        }
        if (target != i) {
            row->m_bDirty = 1;
            m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i));
            m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(target), row);
            ++moved;
        }
    }
    return moved;
}
