#pragma once
// The criteria list of "Filter Settings": one column, one criterion per row, each row owning a copy of
// its criterion and showing it as one sentence; a left click tells the dialog (message 1025 with the
// row's criterion).

#include "controls/CQuickList.h"
#include "platform/ui/CBrush.h"
#include "protocol/ScannerRecords.h"

class CMarketFilterSettingsList : public CQuickList {
public:
    static constexpr UINT kMsgRowClicked = 1025;

    CMarketFilterSettingsList();
    ~CMarketFilterSettingsList() override;

    // Adds a row owning a copy of the criterion, at the end.
    void AddCriterion(const MARKET_FILTER_CRITERION& criterion);
    // Inserts a row owning a copy of the criterion before `index` (at the end when past it).
    void InsertCriterion(int index, const MARKET_FILTER_CRITERION& criterion);
    // The criteria in row order.
    std::vector<MARKET_FILTER_CRITERION> Criteria();
    // The row text of a criterion.
    static std::string GetCriterionText(const MARKET_FILTER_CRITERION& criterion);

    void RecalcColumnWidths(int unused) override;
    void DrawItem(CDC* pDC, CQuickItem* pItem, RECT* pRect) override;
    void DeleteItemData(void* pData) override;
    int CompareItems(void* pA, void* pB, int nMode) override;
    void OnItemClick(void* pData, int nType) override;

private:
    CQuickItem* NewRow(const MARKET_FILTER_CRITERION& criterion) const;

    CBrush m_selectedBrush{0x7F0000};
    CBrush m_whiteBrush{0xFFFFFF};
};
