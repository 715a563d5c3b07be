#pragma once
// "Stock Sorter Colors" (template 270): the eleven colour pairs of a sorter's colour scheme on the
// shared colour-pair dialog, with "All Text" (1570), "All Background" (1571) and "Restore System
// Defaults" (1471), which shows the window's construction colours. OK hands the 22 values to the
// window's ApplyColorSettings; Cancel changes nothing. Modeless, one per window; frees itself when
// its window goes.

#include <string>

#include "windows/common/CColorPairsDlg.h"

class IColorSchemeOwner;

class CStockSorterColors : public CColorPairsDlg {
public:
    static constexpr UINT IDD = 270;
    static constexpr int kItems = 11;

    // window: the sorter's window (placement); sorter: the same window as the scheme's owner.
    CStockSorterColors(const std::string& colours, CWnd* window, IColorSchemeOwner* sorter);

    void PostNcDestroy() override;

protected:
    void Apply(const std::string& colours) override;
    COLOR_PAIR DefaultPair(int item) const override;

private:
    IColorSchemeOwner* m_pSorter;
};
