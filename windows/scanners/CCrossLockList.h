#pragma once
// The crossed/locked markets list: five columns (Time, Symbol, Bid, Ask, Cross), one row per symbol whose
// data is the window's own copy of the symbol's last crossed or locked record, ordered from the most
// crossed down. Rows are found by symbol (exact) and replaced whole; they change under the window's lock
// first, then the list's.

#include <string>
#include <vector>

#include "controls/CFixedColumnList.h"

class CCrossLockList : public CFixedColumnList {
public:
    // The owner shows its menu for a right click on the list.
    explicit CCrossLockList(CWnd* owner);
    ~CCrossLockList() override;

    // Any thread: the sorted insert under the row limit, a repaint asked for; -1 when the row was not
    // kept (it sorted below the last row of a full list; the caller still owns it).
    int AddRow(CQuickItem* item);
    // Symbols from top to bottom (tests).
    std::vector<std::string> Symbols() const;

    void RecalcColumnWidths(int unused) override;
    void DrawItem(CDC* pDC, CQuickItem* pItem, RECT* pRect) override;
    void DeleteItemData(void* pData) override;
    int CompareItems(void* pA, void* pB, int nMode) override;

protected:
    void OnContextMenu(CWnd* wnd, POINT point) override;

private:
    CWnd* m_pOwner;
};
