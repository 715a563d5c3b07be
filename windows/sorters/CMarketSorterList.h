#pragma once
// The moves list of the market sorter (kinds 1 to 5): rows of type 301 records, largest count (or volume)
// first and kept in that order on every repaint as the window ages the moves; the value cell shows the
// down and up ages as fading bars (kinds 1 to 3), the print ages (kind 4) or the volume (kind 5).

#include "windows/sorters/CSorterListBase.h"

class CMarketSorterList : public CSorterListBase {
public:
    CMarketSorterList(int kind, CMarketSorterDlg* owner);
    ~CMarketSorterList() override;

    void DrawItem(CDC* pDC, CQuickItem* pItem, RECT* pRect) override;
    void DeleteItemData(void* pData) override;
    int CompareForResort(void* pA, void* pB) override;
    BOOL IsResortNeeded() override { return TRUE; }

protected:
    int CompareRecords(void* pAdded, void* pOther) override;
};
