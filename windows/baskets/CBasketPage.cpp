/*
 * Moves the basket settings between the profile and the dialog in two hops: ReadFrom and WriteTo
 * copy between SETTINGS_FLAGS and the members, and DoDataExchange copies between the members and
 * the controls. On opening, ReadFrom comes before the exchange; on OK, the exchange comes before
 * WriteTo. In between, clicks refresh the check members through ReadChecks and enable or disable
 * the fields that depend on them, while the two spin bars edit the price difference text.
 */
#include "windows/baskets/CBasketPage.h"

#include "controls/DrawHelpers.h"
#include "controls/TypedNumberExchange.h"
#include "platform/ui/CDataExchange.h"
#include "settings/ProfileSettings.h"
#include "settings/pages/ISettingsHost.h"
#include "settings/pages/PageHelpers.h"

namespace {
constexpr int kCheckSpread = 1686, kSpreadLimit = 1685, kRealTime = 1471, kPercent = 1472;
constexpr int kPriceDiff = 1591, kSpin = 1110, kSpinBig = 1111;
constexpr int kUseDefaultSize = 1688, kDefaultSize = 1687, kPassive = 1689;
constexpr int kBidAsk = 1923, kLast = 1922, kClose = 1592, kOpen = 1593, kAverage = 1594;
constexpr int kSources[5] = {kBidAsk, kLast, kClose, kOpen, kAverage};
// The position here is the index into m_bPreferences, and ReadFrom and WriteTo tie each index to a
// setting: 1983 sits at index 2, which is keepOrderType. Reordering the ids would swap settings
// without any error.
constexpr int kPreferences[4] = {1981, 1982, 1983, 1984};
}  // namespace

// Keeps the address of the host's settings, not a copy, so that object must outlive the page.
CBasketPage::CBasketPage(CWnd* owner, ISettingsHost& host)
    : CPropertyPage(IDD), m_pSettings(&host.Settings()), m_pOwner(owner)
{
}

const CMessageMap* CBasketPage::GetMessageMap() const
{
    // Built on the first call and shared by all instances of the page, so the returned address
    // stays valid.
    static const CMessageMap map = CMessageMap(CPropertyPage::GetMessageMap())
                                       .OnCommand(kCheckSpread, &CBasketPage::OnSpreadLimitCheck)
                                       .OnCommand(kRealTime, &CBasketPage::OnRealTimeCheck)
                                       .OnCommand(kUseDefaultSize, &CBasketPage::OnDefaultSizeCheck)
                                       .OnCommand(kBidAsk, &CBasketPage::OnPriceSource)
                                       .OnCommand(kLast, &CBasketPage::OnPriceSource)
                                       .OnCommand(kClose, &CBasketPage::OnPriceSource)
                                       .OnCommand(kOpen, &CBasketPage::OnPriceSource)
                                       .OnCommand(kAverage, &CBasketPage::OnPriceSource);
    return &map;
}

// Serves both directions: members to controls on opening, controls to members under
// UpdateData(TRUE). The price difference is exchanged twice, as a control so that OnVScroll can
// edit its text and as a number for m_fPriceDiff.
void CBasketPage::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    DDX_Check(dx, kCheckSpread, m_bCheckSpread);
    DDX_Number(dx, kSpreadLimit, m_fSpreadLimit);
    DDX_Control(dx, kPriceDiff, m_editPriceDiff);
    DDX_Check(dx, kRealTime, m_bRealTimePrices);
    DDX_Check(dx, kPercent, m_bPercentChange);
    DDX_Check(dx, kBidAsk, m_bUseBidAsk);
    DDX_Check(dx, kLast, m_bUseLast);
    DDX_Check(dx, kClose, m_bUseClose);
    DDX_Check(dx, kOpen, m_bUseOpen);
    DDX_Check(dx, kAverage, m_bUseAverage);
    DDX_Check(dx, kUseDefaultSize, m_bUseDefaultSize);
    DDX_Check(dx, kPassive, m_bPassiveStyle);
    DDX_Number(dx, kPriceDiff, m_fPriceDiff);
    DDX_Number(dx, kDefaultSize, m_nDefaultSize);
    DDX_Control(dx, kSpin, m_sbPriceDiff);
    DDX_Control(dx, kSpinBig, m_sbPriceDiffBig);
    for (int i = 0; i < 4; ++i)
        DDX_Check(dx, kPreferences[i], m_bPreferences[i]);
}

void CBasketPage::ReadFrom(const SETTINGS_FLAGS& f)
{
    m_bCheckSpread = f.checkSpread;
    m_fSpreadLimit = f.spreadLimit;
    m_bRealTimePrices = f.useRealTimePrices;
    m_bUseBidAsk = f.useBidAsk;
    m_bUseLast = f.useLast;
    m_bUseClose = f.useClose;
    m_bUseOpen = f.useOpen;
    m_bUseAverage = f.useAverage;
    m_bPercentChange = f.usePercentChange;
    m_fPriceDiff = f.realTimePriceDiff;
    m_bUseDefaultSize = f.useDefaultSize;
    m_nDefaultSize = f.defaultSize;
    m_bPassiveStyle = f.passiveStyle;
    m_bPreferences[0] = f.clearBox;
    m_bPreferences[1] = f.showWarningMessages;
    m_bPreferences[2] = f.keepOrderType;
    m_bPreferences[3] = f.keepOrderDuration;
}

void CBasketPage::WriteTo(SETTINGS_FLAGS& f) const
{
    f.checkSpread = m_bCheckSpread;
    f.spreadLimit = m_fSpreadLimit;
    f.useRealTimePrices = m_bRealTimePrices;
    f.useBidAsk = m_bUseBidAsk;
    f.useLast = m_bUseLast;
    f.useClose = m_bUseClose;
    f.useOpen = m_bUseOpen;
    f.useAverage = m_bUseAverage;
    f.usePercentChange = m_bPercentChange;
    f.realTimePriceDiff = m_fPriceDiff;
    f.useDefaultSize = m_bUseDefaultSize;
    f.defaultSize = m_nDefaultSize;
    f.passiveStyle = m_bPassiveStyle;
    f.clearBox = m_bPreferences[0];
    f.showWarningMessages = m_bPreferences[1];
    f.keepOrderType = m_bPreferences[2];
    f.keepOrderDuration = m_bPreferences[3];
}

// The order matters. ReadFrom must fill the members before the base class shows them, and the two
// handlers must come after it, because they read the check boxes back into the members and would
// otherwise take the state of controls not yet filled.
BOOL CBasketPage::OnInitDialog()
{
    ReadFrom(m_pSettings->basket);
    CPropertyPage::OnInitDialog();
    EnableItem(*this, kSpreadLimit, m_pSettings->basket.checkSpread != 0);
    OnRealTimeCheck();
    OnDefaultSizeCheck();
    return TRUE;
}

// The check boxes and radio buttons into their members. A click moves only these: the number fields
// are asked for their numbers when the page is left or saved, so a click never answers for a number
// being typed (nor leaves the checks behind when one is refused).
void CBasketPage::ReadChecks()
{
    // Reduces the button state to 1 or 0; a state other than BST_CHECKED counts as 0.
    const auto checked = [this](int id) { return IsDlgButtonChecked(id) == BST_CHECKED ? 1 : 0; };
    m_bCheckSpread = checked(kCheckSpread);
    m_bRealTimePrices = checked(kRealTime);
    m_bPercentChange = checked(kPercent);
    m_bUseBidAsk = checked(kBidAsk);
    m_bUseLast = checked(kLast);
    m_bUseClose = checked(kClose);
    m_bUseOpen = checked(kOpen);
    m_bUseAverage = checked(kAverage);
    m_bUseDefaultSize = checked(kUseDefaultSize);
    m_bPassiveStyle = checked(kPassive);
    for (int i = 0; i < 4; ++i)
        m_bPreferences[i] = checked(kPreferences[i]);
}

void CBasketPage::OnSpreadLimitCheck()
{
    ReadChecks();
    EnableItem(*this, kSpreadLimit, m_bCheckSpread != 0);
}

void CBasketPage::OnRealTimeCheck()
{
    ReadChecks();
    for (int id : kSources)
        EnableItem(*this, id, m_bRealTimePrices != 0);
    // Five more controls follow the same switch. They are addressed by consecutive ids, so
    // renumbering them in the template means changing this loop.
    for (int id = 2206; id <= 2210; ++id)
        EnableItem(*this, id, m_bRealTimePrices != 0);
}

// Clearing the box also overwrites the size with 0. As OnInitDialog calls this too, a profile
// holding size 500 with the flag off shows 0, and OK then stores 0.
void CBasketPage::OnDefaultSizeCheck()
{
    ReadChecks();
    EnableItem(*this, kDefaultSize, m_bUseDefaultSize != 0);
    if (!m_bUseDefaultSize)
        SetDlgItemText(kDefaultSize, "0");
}

// Shared by the five sources: choosing one radio button can clear another, so all the checks are
// read again and not just the clicked one.
void CBasketPage::OnPriceSource()
{
    ReadChecks();
}

// Both bars work on the same edit and differ in the step taken from the order defaults. A null bar
// gives id 0, which matches neither and goes straight to the base class. m_fPriceDiff is not
// changed here; it picks up the new text at the next exchange.
void CBasketPage::OnVScroll(UINT code, UINT pos, CScrollBar* bar)
{
    const int id = bar ? bar->GetDlgCtrlID() : 0;
    const int decimals = m_pSettings->layout.market.pricePrecision;
    if (id == kSpin)
        SpinPriceEdit(code, &m_editPriceDiff, m_pSettings->orderDefaults.priceScroll, TRUE, decimals);
    else if (id == kSpinBig)
        SpinPriceEdit(code, &m_editPriceDiff, m_pSettings->orderDefaults.priceScrollBig, TRUE, decimals);
    CPropertyPage::OnVScroll(code, pos, bar);
}

void CBasketPage::OnOK()
{
    // A value the page refused (on screen) is never stored: the settings keep what they held.
    if (!UpdateData(TRUE))
        return;
    WriteTo(m_pSettings->basket);
    CPropertyPage::OnOK();
}
