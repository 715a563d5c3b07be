/*
 * Moves a sorter window's filter into dialog fields and back. OnInitDialog copies the criteria
 * into the members and shows them; the time span buttons then write straight to m_timeSpan, while
 * the other fields stay in their controls until OnOK reads them through DoDataExchange. OnOK hands
 * the merged criteria to the sorter and destroys the window, which ends in PostNcDestroy and the
 * object's deletion.
 */
#include "windows/sorters/CMarketSorterSettings.h"

#include "controls/DrawHelpers.h"
#include "controls/TypedNumberExchange.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/CScrollBar.h"
#include "windows/sorters/CMarketSorterDlg.h"

namespace {

// Indexed by button: entry i belongs to control kFirstSpan + i, so the order and the count of ten
// must match the ids 2003 to 2012.
constexpr int32_t kSpans[] = {2, 3, 5, 10, 15, 20, 30, 45, 60, 61};
// Single bits of the criteria's exchange field, so that they combine: Nasdaq with NYSE is 3.
constexpr int32_t kMaskNasdaq = 1;
constexpr int32_t kMaskNyse = 2;
constexpr int32_t kMaskAmex = 4;
constexpr int32_t kMaskOtc = 8;

}  // namespace

CMarketSorterSettings::CMarketSorterSettings(CMarketSorterDlg* sorter) : CDialog(kTemplateId, sorter), m_pSorter(sorter)
{
}

const CMessageMap* CMarketSorterSettings::GetMessageMap() const
{
    static const CMessageMap map =
        CMessageMap(CDialog::GetMessageMap()).OnCommandRange(kFirstSpan, kLastSpan, &CMarketSorterSettings::OnTimeSpan);
    return &map;
}

BOOL CMarketSorterSettings::OnInitDialog()
{
    CDialog::OnInitDialog();
    RECT sorter{}, self{};
    m_pSorter->GetWindowRect(&sorter);
    GetWindowRect(&self);
    const int width = self.right - self.left;
    // Centres the dialog on the sorter, tops level: a sorter from 200 to 800 and a dialog 300 wide
    // give 200 + 300 - 150 = 350.
    const int x = sorter.left + (sorter.right - sorter.left) / 2 - width / 2;
    MoveWindow(x, sorter.top, width, self.bottom - self.top, FALSE);

    const WINDOW_SORTER_FILTER c = m_pSorter->Criteria();
    m_stockCount = static_cast<int>(c.stockCount);
    m_minPrice = c.minPrice;
    m_maxPrice = c.maxPrice;
    m_minAvgVolume = c.minAvgVolume;
    m_maxAvgVolume = c.maxAvgVolume;
    m_minVolumeRate = c.minVolumeRate;
    m_maxVolumeRate = c.maxVolumeRate;
    m_minRange = c.minRange;
    m_maxRange = c.maxRange;
    m_minChange = c.minChange;
    m_maxChange = c.maxChange;
    m_nyse = (c.exchange & kMaskNyse) ? 1 : 0;
    m_nasdaq = (c.exchange & kMaskNasdaq) ? 1 : 0;
    m_amex = (c.exchange & kMaskAmex) ? 1 : 0;
    m_otc = (c.exchange & kMaskOtc) ? 1 : 0;
    m_timeSpan = c.timeSpan;
    // A span that is not in the table leaves every button unchecked, yet m_timeSpan keeps it and
    // OK stores it again.
    for (UINT i = 0; i < std::size(kSpans); ++i)
        CheckDlgButton(static_cast<int>(kFirstSpan + i), kSpans[i] == m_timeSpan ? BST_CHECKED : BST_UNCHECKED);
    UpdateData(FALSE);
    return TRUE;
}

void CMarketSorterSettings::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Number(dx, kStockCount, m_stockCount);
    DDX_Number(dx, 2013, m_minPrice);
    DDX_Number(dx, 2014, m_maxPrice);
    DDX_Number(dx, 2018, m_minAvgVolume);
    DDX_Number(dx, 2019, m_maxAvgVolume);
    DDX_Number(dx, 2020, m_minVolumeRate);
    DDX_Number(dx, 2021, m_maxVolumeRate);
    DDX_Number(dx, 2015, m_minRange);
    DDX_Number(dx, 2017, m_maxRange);
    DDX_Number(dx, 2022, m_minChange);
    DDX_Number(dx, 2023, m_maxChange);
    DDX_Check(dx, 1471, m_nyse);
    DDX_Check(dx, 1472, m_nasdaq);
    DDX_Check(dx, 1473, m_amex);
    DDX_Check(dx, 1474, m_otc);
}

void CMarketSorterSettings::OnTimeSpan(UINT id)
{
    // The message map's command range keeps the index within 0 to 9; id 2006 gives entry 3, a span
    // of 10.
    m_timeSpan = kSpans[id - kFirstSpan];
}

void CMarketSorterSettings::OnVScroll(UINT code, UINT pos, CScrollBar* bar)
{
    if (bar && bar->GetDlgCtrlID() == static_cast<int>(kStockSpin))
        SpinIntEdit(code, GetDlgItem(kStockCount), 10, 10, 100, FALSE);
    CDialog::OnVScroll(code, pos, bar);
}

void CMarketSorterSettings::OnOK()
{
    // A field that is not a number: the user was told; nothing is stored or sent and the dialog stays.
    if (!UpdateData(TRUE))
        return;
    // Starts from the sorter's present criteria so that whatever the dialog does not show keeps
    // its value.
    WINDOW_SORTER_FILTER c = m_pSorter->Criteria();
    c.timeSpan = m_timeSpan;
    c.stockCount = static_cast<uint32_t>(m_stockCount);
    c.minPrice = m_minPrice;
    c.maxPrice = m_maxPrice;
    c.minAvgVolume = m_minAvgVolume;
    c.maxAvgVolume = m_maxAvgVolume;
    c.minVolumeRate = m_minVolumeRate;
    c.maxVolumeRate = m_maxVolumeRate;
    c.minRange = m_minRange;
    c.maxRange = m_maxRange;
    c.minChange = m_minChange;
    c.maxChange = m_maxChange;
    // Changes one exchange bit and leaves the rest: 5 with AMEX off becomes 5 & ~4 = 1.
    auto bit = [&](int32_t mask, int on) { c.exchange = on ? (c.exchange | mask) : (c.exchange & ~mask); };
    bit(kMaskNyse, m_nyse);
    bit(kMaskNasdaq, m_nasdaq);
    bit(kMaskAmex, m_amex);
    bit(kMaskOtc, m_otc);
    m_pSorter->ApplyCriteria(c);
    m_pSorter->SendSorterRequest();
    // Must stay last: destroying the window leads to PostNcDestroy, which deletes this object.
    DestroyWindow();
}

void CMarketSorterSettings::OnCancel()
{
    ShowWindow(SW_HIDE);
}

void CMarketSorterSettings::PostNcDestroy()
{
    if (m_pSorter)
        m_pSorter->OnSettingsDialogGone();
    // The dialog must have been made with new, and no member may be touched from here on.
    delete this;
}
