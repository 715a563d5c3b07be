#pragma once
// The dispersion window's table: "Time From", "Time To" and "Percentage", one row per time slice. It
// shows the window's rows (CDispersionRows keeps their order and limit); each row owns a copy of its
// slice.

#include <vector>

#include "controls/CCVListCtrl.h"
#include "windows/baskets/model/Dispersion.h"

class CDispersionList : public CCVListCtrl {
public:
    ~CDispersionList() override;

    void DeleteItemData(void* pData) override;
    // By start: +1, 0 or -1.
    int CompareItems(void* pA, void* pB, int nMode) override;
    double GetTotalPercentage();

    // Replaces the rows; text and background in the given colours, blue when selected.
    void ShowRows(const std::vector<Dispersion>& rows, COLORREF text, COLORREF back);
    // The start of the first selected row in list order; false when none is selected.
    bool FirstSelectedStart(int32_t& start);
};
