#pragma once
// The base of the four lists of the index arbitrage window: an owner-drawn list whose rows point to the
// items of a store of the window's accounting (windows/indexarb/model). The store decides which items are
// rows (its column filters) and tells the list through IIndexArbRowSink; the list shares the store's lock
// (its row lock), so a row never outlives its item and is never drawn while the item changes. Rows are
// drawn as plain text; the column tables of each list name the columns filters may use.

#include <string>

#include "controls/CQuickList.h"
#include "windows/indexarb/model/CIndexArbItemStore.h"

// A column of a list's table: its name (the filter name) and its text getter.
struct INDEX_ARB_COLUMN {
    const char* name;
    std::string (*text)(const void* item);
};

class CBaseIndexArbList : public CQuickList, public IIndexArbRowSink {
public:
    CBaseIndexArbList() = default;
    ~CBaseIndexArbList() override;

    // Ties the list to the store whose items it shows (before any item arrives).
    void Attach(CIndexArbStoreBase& store);
    CIndexArbStoreBase* Store() const { return m_pStore; }
    // Lets go of the store: every row goes, and the store no longer tells the list anything.
    void Detach();

    // ---- what every derived list supplies ----
    virtual const INDEX_ARB_COLUMN* FindColumn(const std::string& name) const = 0;
    virtual std::string& GetColumnText(std::string& out, const void* item, const INDEX_ARB_COLUMN* column) const;
    // The row's plain text.
    virtual std::string RowText(const void* item) const = 0;

    // ---- filters, sort keys and rows ----
    BOOL GetFilter(const std::string& column, std::string& value) const;
    void SetFilter(const std::string& column, const std::string& value);
    BOOL RemoveFilter(const std::string& column);
    // Exact, case-sensitive texts of every filtered column, joined by AND; a column the list does not
    // have never matches.
    BOOL MatchesFilter(const void* item) const;
    int GetSortColumnCount() const;
    BOOL AddSortColumn(short index, const std::string& name);
    BOOL GetSortColumn(short index, std::string& name) const;
    BOOL RemoveSortColumn(short index);
    BOOL ClearSortColumns();
    // Every row and item goes.
    void ClearAll();
    BOOL Lock() override;
    BOOL Unlock() override;
    // The rows changed (a repaint is due) / the filters changed since the last row rebuild.
    bool IsChanged() const { return m_pStore && m_pStore->IsChanged(); }
    bool TakeChanged() { return m_pStore && m_pStore->TakeChanged(); }

    // IIndexArbRowSink (the store's lock held)
    void AddRow(void* item) override;
    void RemoveRow(void* item) override;
    void ClearRows() override;

    void RecalcColumnWidths(int unused) override;
    void DrawItem(CDC* pDC, CQuickItem* pItem, RECT* pRect) override;
    void DeleteItemData(void* pData) override;
    int CompareItems(void* pA, void* pB, int nMode) override;

protected:
    CIndexArbStoreBase* m_pStore = nullptr;
};
