#pragma once
// The top-movers list of the market sorter (kinds 6 to 10): rows of type 314 records by absolute change,
// percent change or range, largest first; the value in green or red, "0.00" for zero. A row may be
// selected (yellow). The list keeps one brush per colour for its lifetime.

#include <map>
#include <memory>
#include <string>

#include "platform/ui/CBrush.h"
#include "protocol/ScannerRecords.h"
#include "windows/sorters/CSorterListBase.h"

class CMarketSorterCustomList : public CSorterListBase {
public:
    CMarketSorterCustomList(int kind, CMarketSorterDlg* owner);
    ~CMarketSorterCustomList() override;

    void DrawItem(CDC* pDC, CQuickItem* pItem, RECT* pRect) override;
    void DeleteItemData(void* pData) override;

    // The value text of a record in this list's kind.
    std::string ValueText(const CMsgTopMover& record) const;

protected:
    int CompareRecords(void* pAdded, void* pOther) override;

private:
    CBrush* BrushOf(COLORREF color);

    std::map<COLORREF, std::unique_ptr<CBrush>> m_brushes;   // painting only (interface thread)
    std::string m_text;
};
