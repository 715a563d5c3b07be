/*
 * Holds the items, their data and the current selection under StateLock, apart from the widget.
 * Inserts and deletes edit m_items, bump m_version and go into the change journal in one locked
 * step, then ask for a sync once the lock is released. The derived control later compares versions
 * and either replays the journal or rebuilds. Code that changes item texts in another way must
 * bump the version and give up the journal.
 */
#include "platform/ui/CItemListWnd.h"

#include "platform/ui/ItemTexts.h"
#include "platform/ui/RowIndex.h"

#include <mutex>

int CItemListWnd::InsertLocked(int index, const std::string& text)
{
    if (index < 0 || index > static_cast<int>(m_items.size()))
        index = static_cast<int>(m_items.size());
    m_items.insert(m_items.begin() + index, Item{text, 0, false});
    // The selection is an index, so it has to move with its item: with row 2 selected, an insert
    // at 0 makes it 3.
    KeepIndexOnInsert(m_curSel, index);
    ++m_version;
    NoteChangeLocked(index, true, text);
    return index;
}

void CItemListWnd::NoteChangeLocked(int index, bool insert, const std::string& text)
{
    // Once the journal is given up, the next sync reads all the items anyway, so recording more
    // would be wasted.
    if (m_changesLost)
        return;
    // The journal holds 64 changes; the 65th before a sync discards them all in favour of a
    // rebuild.
    if (m_changes.size() >= kChangeLimit) {
        LoseChangesLocked();
        return;
    }
    m_changes.push_back(ITEM_CHANGE{index, insert, insert ? text : std::string()});
}

int CItemListWnd::AddItem(const std::string& text, bool sorted)
{
    int index;
    {
        std::lock_guard lock(StateLock());
        index = static_cast<int>(m_items.size());
        // The position is looked up under the same lock as the insert, so no other thread can
        // shift the items in between.
        if (sorted)
            index = ItemTexts::SortedIndex(m_items, text);
        index = InsertLocked(index, text);
    }
    ScheduleSync();
    return index;
}

int CItemListWnd::InsertString(int index, const std::string& text)
{
    {
        std::lock_guard lock(StateLock());
        // An index past the end is an error, but one equal to the count appends, and a negative
        // one passes through to InsertLocked, which appends too.
        if (index > static_cast<int>(m_items.size()))
            return kItemError;
        index = InsertLocked(index, text);
    }
    ScheduleSync();
    return index;
}

int CItemListWnd::DeleteString(int index)
{
    int count;
    {
        std::lock_guard lock(StateLock());
        if (index < 0 || index >= static_cast<int>(m_items.size()))
            return kItemError;
        m_items.erase(m_items.begin() + index);
        KeepIndexOnErase(m_curSel, index);
        ++m_version;
        NoteChangeLocked(index, false, std::string());
        count = static_cast<int>(m_items.size());
    }
    ScheduleSync();
    return count;
}

void CItemListWnd::ClearItems()
{
    std::lock_guard lock(StateLock());
    m_items.clear();
    m_curSel = -1;
    ++m_version;
    // The journal knows only single inserts and deletes, so emptying the list forces a rebuild.
    LoseChangesLocked();
}

int CItemListWnd::GetCount() const
{
    std::lock_guard lock(StateLock());
    return static_cast<int>(m_items.size());
}

int CItemListWnd::ItemText(int index, std::string& text) const
{
    std::lock_guard lock(StateLock());
    const Item* item = ItemTexts::At(m_items, index);
    if (!item)
        return kItemError;
    text = item->text;
    return static_cast<int>(text.size());
}

std::string CItemListWnd::ItemText(int index) const
{
    std::string text;
    // A bad index leaves the string untouched, so the caller gets an empty one.
    ItemText(index, text);
    return text;
}

int CItemListWnd::SetItemData(int index, std::uintptr_t data)
{
    std::lock_guard lock(StateLock());
    Item* item = ItemTexts::At(m_items, index);
    if (!item)
        return kItemError;
    item->data = data;
    return 0;
}

std::uintptr_t CItemListWnd::GetItemData(int index) const
{
    std::lock_guard lock(StateLock());
    const Item* item = ItemTexts::At(m_items, index);
    return item ? item->data : static_cast<std::uintptr_t>(kItemError);
}

void* CItemListWnd::GetItemDataPtr(int index) const
{
    // The error value is an address with all bits set; turning it into null spares callers from
    // taking it for a real pointer.
    const std::uintptr_t v = GetItemData(index);
    return v == static_cast<std::uintptr_t>(kItemError) ? nullptr : reinterpret_cast<void*>(v);
}

int CItemListWnd::GetCurSel() const
{
    std::lock_guard lock(StateLock());
    return m_curSel;
}

int CItemListWnd::FindString(int startAfter, const std::string& prefix) const
{
    std::lock_guard lock(StateLock());
    const int i = ItemTexts::Find(m_items, startAfter, prefix, false);
    return i < 0 ? kItemError : i;
}

int CItemListWnd::FindStringExact(int startAfter, const std::string& text) const
{
    std::lock_guard lock(StateLock());
    const int i = ItemTexts::Find(m_items, startAfter, text, true);
    return i < 0 ? kItemError : i;
}
