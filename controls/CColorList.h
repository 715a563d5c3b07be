#pragma once
// The colour list of the settings sheet: one row per colour item of a scheme with its name and a
// swatch of its colour; the seven price-level rows show a sample text in their text colour, and a
// white venue-foreground item shows "No Clr".

#include "controls/CQuickList.h"

#include <string>

class CColorMap;

class CColorList : public CQuickList {
public:
    explicit CColorList(int unused = 0);
    ~CColorList() override;

    void LoadColors(const CColorMap& colors);
    void SelectItemAt(POINT pt);
    // The colour item code of a row's data.
    static int CodeOf(const void* data) { return *static_cast<const int*>(data); }

    void RecalcColumnWidths(int unused) override;
    void DrawItem(CDC* pDC, CQuickItem* pItem, RECT* pRect) override;
    void DeleteItemData(void* pData) override;
    int CompareItems(void* pA, void* pB, int nMode) override;

    CFont m_ListFont;
    std::string m_strSample;
};
