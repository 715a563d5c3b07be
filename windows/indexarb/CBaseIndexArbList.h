#pragma once
// The base of the four lists of the index arbitrage window: an owner-drawn list whose rows point to the
// items of a store of the window's accounting (windows/indexarb/model). The store decides which items are
// rows (its column filters) and tells the list through IIndexArbRowSink; the list shares the store's lock
// (its row lock), so a row never outlives its item and is never drawn while the item changes.
//
// Each list draws its rows through its column table (model/IndexArbColumns): one cell per shown column,
// the Symbol and Order_Side cells filled in the row's buy or sell colour. The lists draw no header: the
// parent's static texts named by the table are placed above the columns of the list that is shown.

#include <atomic>
#include <string>
#include <vector>

#include "controls/CQuickList.h"
#include "platform/ui/CPen.h"
#include "windows/indexarb/model/CIndexArbItemStore.h"
#include "windows/indexarb/model/IndexArbColumns.h"
#include "windows/indexarb/model/IndexArbRowOrder.h"

class IIndexArbListHost;

// The ids of a list's three selection commands.
struct INDEX_ARB_SELECT_IDS {
    UINT selectAll, selectBelow, unselectBelow;
};

class CBaseIndexArbList : public CQuickList, public IIndexArbRowSink {
public:
    static constexpr int kRowHeight = 15;
    static constexpr int kMaxSortColumns = 4;
    static constexpr COLORREF kSelectedBack = 0xFF0000;   // blue
    static constexpr COLORREF kGridColor = 0x7F7F7F;

    CBaseIndexArbList(IndexArbTable table, IndexArbNames order);
    ~CBaseIndexArbList() override;

    // Ties the list to the store whose items it shows (before any item arrives).
    void Attach(CIndexArbStoreBase& store);
    CIndexArbStoreBase* Store() const { return m_pStore; }
    // Lets go of the store: every row goes, and the store no longer tells the list anything.
    void Detach();

    // ---- columns ----
    const INDEX_ARB_COLUMN* FindColumn(const std::string& name) const { return FindColumnIn(m_table, name); }
    std::string& GetColumnText(std::string& out, const void* item, const INDEX_ARB_COLUMN* column) const;
    // The cell texts of the row at index in display order (empty when there is no such row).
    std::vector<std::string> GetRowTexts(int index);
    IndexArbTable Table() const { return m_table; }
    const std::vector<const INDEX_ARB_COLUMN*>& ColumnOrder() const { return m_order; }
    // Which of a coloured cell's colours the row takes (true: buy).
    virtual bool UseBuyColor(const void* item, const std::string& column) const = 0;
    // The trader's price decimals for the price columns.
    void SetPriceDecimals(int decimals) { m_nPriceDecimals = decimals; }

    // ---- filters, sort keys and rows ----
    BOOL GetFilter(const std::string& column, std::string& value) const;
    void SetFilter(const std::string& column, const std::string& value);
    BOOL RemoveFilter(const std::string& column);
    // Exact, case-sensitive texts of every filtered column, joined by AND; a column the list does not
    // have never matches.
    BOOL MatchesFilter(const void* item) const;
    // Sort keys, under the list lock: at most four, added in order, each naming a column of the table.
    int GetSortColumnCount();
    BOOL AddSortColumn(short index, const std::string& name);
    BOOL GetSortColumn(short index, std::string& name);
    BOOL RemoveSortColumn(short index);
    BOOL ClearSortColumns();
    // Every row and item goes.
    void ClearAll();
    BOOL Lock() override;
    BOOL Unlock() override;
    // The rows changed (a repaint is due) / the filters changed since the last row rebuild.
    bool IsChanged() const { return m_pStore && m_pStore->IsChanged(); }
    bool TakeChanged() { return m_pStore && m_pStore->TakeChanged(); }

    // ---- selection ----
    // The row clicked last (-1: none since the last Select Below or Unselect Below).
    int GetLastClicked() const { return m_nLastClicked; }
    void SelectAll();
    // From the row clicked last to the end; nothing when no row was clicked since the last use.
    void SelectBelow(BOOL select);
    // A selection command of the list's menu.
    void OnSelectCommand(UINT id);
    // Hides every header label of the table, then places and shows those of the shown columns above
    // the list when it is shown.
    void PlaceHeaderLabels(BOOL show);

    // IIndexArbRowSink (the store's lock held)
    void AddRow(void* item) override;
    void RemoveRow(void* item) override;
    void ClearRows() override;

    void RecalcColumnWidths(int unused) override;
    void DrawItem(CDC* pDC, CQuickItem* pItem, RECT* pRect) override;
    void DeleteItemData(void* pData) override;
    int CompareItems(void* pA, void* pB, int nMode) override;
    void OnItemClick(void* pData, int nType) override;

protected:
    void OnShowWindow(BOOL show, UINT status) override;
    // The order of two row objects in sorting mode (the list's sort keys, then any fallback).
    virtual int CompareRows(const void* a, const void* b, int mode) const;
    // The selection commands' ids and whether the rows repaint at once (else on the repaint tick).
    virtual INDEX_ARB_SELECT_IDS SelectIds() const = 0;
    virtual bool RepaintSelectionAtOnce() const { return false; }
    void RepaintSelection();
    // The parent as the lists' host, or null.
    IIndexArbListHost* Host() const;
    // Selects the row of an item just stored (the add operations' selected flag).
    void SelectRowOf(const void* item);
    // Sends a command to the parent window.
    void SendToParent(UINT command);

    CIndexArbStoreBase* m_pStore = nullptr;
    IndexArbTable m_table;
    std::vector<const INDEX_ARB_COLUMN*> m_order;
    std::vector<INDEX_ARB_SORT_KEY> m_sortKeys;   // the list lock
    int m_nLastClicked = -1;                     // the list lock
    std::atomic<int> m_nPriceDecimals{2};   // set on the interface thread, read by sorts on any
    CPen m_GridPen;
};
