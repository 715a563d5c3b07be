/*
 * Moves the filter values between the imbalances window's settings record and the dialog's
 * controls. LoadFromSettings copies the record into members, and DoDataExchange carries members to
 * the controls and back. The reset commands change controls and members but not the record, which
 * OnOK alone writes. OK and Cancel both end in DestroyWindow, after which PostNcDestroy detaches
 * the dialog from its window and deletes it.
 */
#include "windows/scanners/CImbalancesFilterDlg.h"

#include "controls/TypedNumberExchange.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalService.h"
#include "windows/scanners/CImbalancesDlg.h"

namespace {
constexpr int kNasdaq = 1472;
constexpr int kNyse = 1471;
constexpr int kPreferred = 2231;
constexpr int kMinPrice = 2015;
constexpr int kMinVolume = 2016;
constexpr int kMaxPrice = 2017;
constexpr int kMinPercent = 2018;
constexpr int kOpening = 2019;
constexpr int kClosing = 2020;
}  // namespace

CImbalancesFilterDlg::CImbalancesFilterDlg(CImbalancesDlg* window) : CDialog(IDD, window), m_pWindow(window) {}

CImbalancesFilterDlg::~CImbalancesFilterDlg() = default;

const CMessageMap* CImbalancesFilterDlg::GetMessageMap() const
{
    static const CMessageMap map = CMessageMap(CDialog::GetMessageMap())
                                       .OnCommand(3, &CImbalancesFilterDlg::OnResetVolume)
                                       .OnCommand(4, &CImbalancesFilterDlg::OnResetPrice)
                                       .OnCommand(5, &CImbalancesFilterDlg::OnResetImbalance);
    return &map;
}

void CImbalancesFilterDlg::LoadFromSettings()
{
    const WINDOW_SETTINGS& s = *m_pWindow->GetSettings();
    // The record has no exchange fields of its own: showCloseAndOpen carries NASDAQ,
    // showInsideBidAsk NYSE and changeColors preferred. OnOK has to use the same mapping.
    m_bShowNasdaq = s.showCloseAndOpen != 0;
    m_bShowNyse = s.showInsideBidAsk != 0;
    m_bShowPreferred = s.changeColors != 0;
    m_fMinPrice = s.sorterFilter.minRange;
    m_fMaxPrice = s.sorterFilter.maxRange;
    m_nMinVolume = s.sorterFilter.minAvgVolume;
    m_fMinPercent = s.sorterFilter.minChange;
    m_nOpeningMinimum = s.sorterFilter.openingImbalance;
    m_nClosingMinimum = s.sorterFilter.closingImbalance;
}

BOOL CImbalancesFilterDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    RECT window{};
    m_pWindow->GetWindowRect(&window);
    RECT own{};
    GetWindowRect(&own);
    const int width = own.right - own.left;
    // Centres the dialog across the owner and lines up the tops. An owner from 100 to 900 and a
    // dialog 300 wide give 100 + 400 - 150 = 350.
    const int left = window.left + (window.right - window.left) / 2 - width / 2;
    SetWindowPos(nullptr, left, window.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // The members must be filled before UpdateData(FALSE) copies them out, or the controls would
    // show the class defaults.
    LoadFromSettings();
    UpdateData(FALSE);
    return TRUE;
}

void CImbalancesFilterDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Check(dx, kNasdaq, m_bShowNasdaq);
    DDX_Check(dx, kNyse, m_bShowNyse);
    DDX_Check(dx, kPreferred, m_bShowPreferred);
    DDX_Number(dx, kMinPrice, m_fMinPrice);
    DDX_Number(dx, kMaxPrice, m_fMaxPrice);
    DDX_Number(dx, kMinVolume, m_nMinVolume);
    DDX_Number(dx, kMinPercent, m_fMinPercent);
    DDX_Number(dx, kOpening, m_nOpeningMinimum);
    DDX_Number(dx, kClosing, m_nClosingMinimum);
}

BOOL CImbalancesFilterDlg::PreTranslateMessage(MSG* msg)
{
    // Only the character filter: the dialog's own key handling is not wanted here.
    return msg && msg->message == WM_CHAR && FilterDecimalInput(*msg) ? TRUE : FALSE;
}

bool CImbalancesFilterDlg::FilterDecimalInput(const MSG& msg)
{
    if (msg.message != WM_CHAR)
        return false;
    int edit = 0;
    // The volume and imbalance edits are not in this list, so their characters pass unfiltered.
    for (int id : {kMinPrice, kMaxPrice, kMinPercent}) {
        const CWnd* control = GetDlgItem(id);
        if (control && control->GetSafeHwnd() == msg.hwnd)
            edit = id;
    }
    if (edit == 0)
        return false;
    const UINT ch = static_cast<UINT>(msg.wParam);
    if ((ch >= '0' && ch <= '9') || ch == 8)
        return false;
    // With "1.5" in the edit a further point is swallowed; with "15" it passes.
    if (ch == '.')
        return GetDlgItemText(edit).find('.') != std::string::npos;
    // This also swallows the minus sign, so a negative price or percentage cannot be typed.
    return true;
}

void CImbalancesFilterDlg::OnResetVolume()
{
    SetDlgItemText(kMinVolume, "0");
    SetDlgItemText(kMinPercent, "0");
    // Reads every control back, so the members agree with what is shown; the record waits for OK.
    UpdateData(TRUE);
}

void CImbalancesFilterDlg::OnResetPrice()
{
    SetDlgItemText(kMinPrice, "0.00");
    SetDlgItemText(kMaxPrice, "0.00");
    UpdateData(TRUE);
}

void CImbalancesFilterDlg::OnResetImbalance()
{
    SetDlgItemText(kOpening, "0");
    SetDlgItemText(kClosing, "0");
    UpdateData(TRUE);
}

void CImbalancesFilterDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    WINDOW_SETTINGS& s = *m_pWindow->GetSettings();
    // Equal prices pass, so 0 and 0 after a price reset is accepted. A maximum of 0 is no
    // exception to the test: minimum 20 with maximum 0 is refused.
    if (m_fMaxPrice < m_fMinPrice) {
        AfxMessageBox(kRangeMessage, MB_OK);
        m_fMinPrice = s.sorterFilter.minRange;
        m_fMaxPrice = s.sorterFilter.maxRange;
        // A local exchange in the outward direction rewrites just the two price edits, and the
        // other edits keep what was typed.
        CDataExchange put(this, FALSE);
        DDX_Number(&put, kMinPrice, m_fMinPrice);
        DDX_Number(&put, kMaxPrice, m_fMaxPrice);
        return;
    }
    bool changed = false;
    // The single flag gathers the result of all the calls below, so several changes lead to one
    // ApplyFilterSettings.
    auto store = [&](auto& field, auto value) {
        if (field != value) {
            field = value;
            changed = true;
        }
    };
    store(s.sorterFilter.minRange, m_fMinPrice);
    store(s.sorterFilter.maxRange, m_fMaxPrice);
    store(s.sorterFilter.minAvgVolume, static_cast<uint32_t>(m_nMinVolume));
    store(s.sorterFilter.minChange, m_fMinPercent);
    store(s.sorterFilter.openingImbalance, static_cast<uint32_t>(m_nOpeningMinimum));
    store(s.sorterFilter.closingImbalance, static_cast<uint32_t>(m_nClosingMinimum));
    store(s.showCloseAndOpen, static_cast<int32_t>(m_bShowNasdaq != 0));
    store(s.showInsideBidAsk, static_cast<int32_t>(m_bShowNyse != 0));
    store(s.changeColors, static_cast<int32_t>(m_bShowPreferred != 0));
    if (changed)
        m_pWindow->ApplyFilterSettings();
    // Comes last because the object deletes itself once the window is gone; no member may be used
    // afterwards.
    DestroyWindow();
}

void CImbalancesFilterDlg::OnCancel() { DestroyWindow(); }

void CImbalancesFilterDlg::PostNcDestroy()
{
    m_pWindow->ForgetFilterDialog();
    delete this;
}
