#pragma once
// The order history window's list: one row per acknowledged order, the largest SmID on top; each row
// holds the order's record and its executed totals.

#include <array>
#include <vector>

#include "controls/CFixedColumnList.h"
#include "windows/blotters/model/OrderHistoryRows.h"

struct ORDER_HISTORY_COLORS {
    COLORREF text = 0xffffff, buy = 0, sell = 0;
};

class COrderHistoryList : public CFixedColumnList {
public:
    COrderHistoryList();
    ~COrderHistoryList() override;

    void RecalcColumnWidths(int unused) override;
    void DrawItem(CDC* pDC, CQuickItem* pItem, RECT* pRect) override;
    void DeleteItemData(void* pData) override;
    int CompareItems(void* pA, void* pB, int nMode) override;

    // Network thread. A row for an acknowledged order not yet listed; later order messages change nothing.
    void OnOrder(const CMsgOrder& order, const ORDER_HISTORY_COLORS& colors, int32_t now);
    // Network thread. Adds an execution to its order's row (none: ignored).
    void OnExecution(const CMsgExecution& execution);

    std::vector<ORDER_HISTORY_ITEM> CopyRows() const;

private:
    // Rows' lock held: the index of the first row whose SmID is not larger (the row count when none).
    int FirstRowNotAbove(int32_t smartId) const;
};
