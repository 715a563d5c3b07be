#pragma once
// The executions window's list: one row per execution, the highest execution id on top, nine fixed
// columns. Each row holds the window's own copy of the execution.

#include <vector>

#include "controls/CFixedColumnList.h"
#include "protocol/OrderRecords.h"
#include "windows/blotters/model/ExecutionRows.h"

class CExecutionList : public CFixedColumnList {
public:
    CExecutionList();
    ~CExecutionList() override;

    void RecalcColumnWidths(int unused) override;
    void DrawItem(CDC* pDC, CQuickItem* pItem, RECT* pRect) override;
    void DeleteItemData(void* pData) override;
    int CompareItems(void* pA, void* pB, int nMode) override;

    // Copies of the rows from top to bottom, taken under the list's lock.
    std::vector<CMsgExecution> CopyRows() const;
    // Any thread: places the row by its execution id (the limit drops the lowest); -1 when the row was
    // not kept (the caller still owns it). Unlike AddItem it posts nothing to the interface thread: the
    // scroll bar follows on the next repaint tick.
    int AddRow(CQuickItem* item, bool repaint);
};
