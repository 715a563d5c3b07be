#pragma once
// What the list box and the combo box have in common: a list of text items with item data and a
// current selection. The items live in the control's own list under its lock, so any thread may
// fill, read and search it; the derived control's SyncToWidget shows them on the interface thread.
// A bad index answers kItemError, the value of both LB_ERR and CB_ERR.

#include "platform/ui/CWnd.h"

#include <cstdint>
#include <string>
#include <vector>

class CItemListWnd : public CWnd {
public:
    static constexpr int kItemError = -1;

    // --- any thread ---
    int InsertString(int index, const std::string& text);  // -1 appends
    int DeleteString(int index);                           // the remaining count
    int GetCount() const;
    int SetItemData(int index, std::uintptr_t data);
    std::uintptr_t GetItemData(int index) const;  // kItemError (as unsigned) for a bad index
    int SetItemDataPtr(int index, void* data) { return SetItemData(index, reinterpret_cast<std::uintptr_t>(data)); }
    void* GetItemDataPtr(int index) const;
    int GetCurSel() const;
    // First item after 'startAfter' (-1: from the top) whose text begins with / equals the text, not
    // minding case; the search wraps around.
    int FindString(int startAfter, const std::string& prefix) const;
    int FindStringExact(int startAfter, const std::string& text) const;

protected:
    struct Item {
        std::string text;
        std::uintptr_t data = 0;
        bool selected = false;  // list boxes with multiple selection
    };
    // Sorted lists insert in order (case-insensitive), others append; returns the new item's index.
    int AddItem(const std::string& text, bool sorted);
    // Drops every item and the selection; the caller schedules the sync.
    void ClearItems();
    // The item's text and its length, kItemError for a bad index.
    int ItemText(int index, std::string& text) const;
    std::string ItemText(int index) const;

    std::vector<Item> m_items;
    int m_curSel = -1;
    unsigned m_version = 1;       // bumped on every change of the items
    unsigned m_shownVersion = 0;  // the version the widget shows

    // The inserts and deletes since the widget was last brought up to date, in order, so a control
    // that shows a long list can apply a line or two instead of building the whole list again. Past
    // kChangeLimit, or after a change of another kind, the journal is given up (m_changesLost) and
    // the widget is built anew from the items.
    struct ITEM_CHANGE {
        int index;
        bool insert;
        std::string text;
    };
    static constexpr std::size_t kChangeLimit = 64;
    std::vector<ITEM_CHANGE> m_changes;
    bool m_changesLost = true;  // true until the widget was built once
    // Under the lock: a change the journal cannot tell.
    void LoseChangesLocked()
    {
        m_changes.clear();
        m_changesLost = true;
    }

private:
    // Under the lock: inserts before index (appending for an index outside the items) and keeps the
    // current selection on its item.
    int InsertLocked(int index, const std::string& text);
    void NoteChangeLocked(int index, bool insert, const std::string& text);
};
