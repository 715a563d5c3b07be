#pragma once
// "Market Sorter Settings" (template 1037): the time span, row count, bounds and exchanges of one
// top-movers window. Modeless, at most one per window. OK stores the values in the window, sets its row
// limit and makes it ask the server again, then the dialog goes (and frees itself); a field that does not
// read as a number stops OK with the dialog kept and nothing stored or sent. Cancel only hides it, so the
// next "&Settings..." shows what was last typed.

#include <cstdint>

#include "platform/ui/CDialog.h"

class CMarketSorterDlg;

class CMarketSorterSettings : public CDialog {
public:
    static constexpr UINT kTemplateId = 1037;
    static constexpr UINT kFirstSpan = 2003;
    static constexpr UINT kLastSpan = 2012;
    static constexpr UINT kStockCount = 2024;
    static constexpr UINT kStockSpin = 2025;

    explicit CMarketSorterSettings(CMarketSorterDlg* sorter);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void PostNcDestroy() override;

    int32_t TimeSpan() const { return m_timeSpan; }

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    void OnTimeSpan(UINT id);

    CMarketSorterDlg* m_pSorter;
    int32_t m_timeSpan = 61;
    int m_stockCount = 30;
    float m_minPrice = 0, m_maxPrice = 0;
    UINT m_minAvgVolume = 0, m_maxAvgVolume = 0;
    UINT m_minVolumeRate = 0, m_maxVolumeRate = 0;
    float m_minRange = 0, m_maxRange = 0;
    float m_minChange = 0, m_maxChange = 0;
    int m_nyse = 0, m_nasdaq = 0, m_amex = 0, m_otc = 0;
};
