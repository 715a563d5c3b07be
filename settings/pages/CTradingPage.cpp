/*
 * Carries the trading settings from the profile block into the dialog and back. OnInitDialog
 * copies the block into members and fills the combo boxes, the handlers pull the controls into the
 * members with UpdateData(TRUE) before acting on them, and OnOK writes the members and the combo
 * selections to the block. Two edits reach the block earlier: pay-through amounts are stored when
 * another destination is picked, and a browsed sound file is stored as soon as it is chosen. The
 * pay-through boxes are shared by three destinations, and m_payThruField says whose amounts they
 * hold.
 */
#include "settings/pages/CTradingPage.h"

#include "marketdata/ComboFillers.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DesktopServices.h"
#include "settings/ProfileSettings.h"
#include "settings/pages/CComboBoxAdapter.h"
#include "settings/pages/ISettingsHost.h"
#include "settings/pages/PageHelpers.h"

namespace {
constexpr int kTickerView = 1458, kPayThruDestination = 1598, kHuntFeed = 1595;
constexpr int kSmall = 1566, kBig = 1563, kSpreadLimit = 1775, kSpreadWarning = 1478, kSpreadCheck = 1774;
constexpr int kPostBalance = 1472, kCommission = 1567;
// The four sound arrays run in parallel with SoundSetting: row 0 is buy, 1 sell, 2 short and 3
// cover. An id moved in one array must keep its row, and the command ranges in GetMessageMap must
// still cover it.
constexpr int kSoundChecks[4] = {1481, 1482, 1483, 1484};
constexpr int kSoundEdits[4] = {1985, 1988, 1989, 1990};
constexpr int kPlayButtons[4] = {1987, 1991, 1992, 1993};
constexpr int kBrowseButtons[4] = {1986, 1994, 1995, 1996};
// The position in this list is what the profile stores as positionManagerFilter, so "Inside moves"
// is saved as 2. Reordering the names would change the meaning of saved profiles.
constexpr const char* kTickerViews[] = {"None", "Inside changes", "Inside moves", "All ticks"};
constexpr const char* kPayThruNames[] = {"ARCA", "HUNT", "SDOT"};

// Turns a control id into its sound row, for example 1992 among the play buttons into row 2. An id
// outside the array gives -1, which SoundSetting answers with null.
int RowOf(const int (&ids)[4], UINT id)
{
    for (int i = 0; i < 4; ++i)
        if (ids[i] == static_cast<int>(id))
            return i;
    return -1;
}
}  // namespace

void CTradingPage::CommissionEdit::OnChar(UINT ch, UINT repeat, UINT flags)
{
    const bool digit = ch >= '0' && ch <= '9';
    // Tested against the text before this key is applied: with "0.5" in the box a further point is
    // refused. A refused key is dropped because the base handler isn't called for it.
    const bool point = ch == '.' && GetWindowText().find('.') == std::string::npos;
    if (digit || ch == '\b' || point) {
        CEdit::OnChar(ch, repeat, flags);
        return;
    }
    Beep(800, 200);
}

// m_settings refers to the host's own block and is no copy, so the block must outlive the page,
// and what the handlers write there is visible to the host at once.
CTradingPage::CTradingPage(CWnd*, ISettingsHost& host) : CPropertyPage(IDD), m_host(host), m_settings(host.Settings())
{
}

CTradingPage::~CTradingPage() = default;

const CMessageMap* CTradingPage::GetMessageMap() const
{
    // Built once and shared by all instances. The play and browse buttons need two ranges each
    // because the ids between them belong to other controls: 1988 to 1990 are sound file boxes.
    static const CMessageMap map = CMessageMap(CPropertyPage::GetMessageMap())
                                       .OnCommand(kPostBalance, &CTradingPage::OnPostBalance)
                                       .OnControl(CBN_SELCHANGE, kPayThruDestination,
                                                  &CTradingPage::OnPayThruDestinationChanged)
                                       .OnControl(CBN_EDITCHANGE, kPayThruDestination,
                                                  &CTradingPage::OnPayThruDestinationEdited)
                                       .OnCommand(kSpreadCheck, &CTradingPage::OnSpreadLimit)
                                       .OnCommandRange(1481, 1484, &CTradingPage::OnSoundCheck)
                                       .OnCommandRange(1987, 1987, &CTradingPage::OnPlay)
                                       .OnCommandRange(1991, 1993, &CTradingPage::OnPlay)
                                       .OnCommandRange(1986, 1986, &CTradingPage::OnBrowse)
                                       .OnCommandRange(1994, 1996, &CTradingPage::OnBrowse);
    return &map;
}

// One list serves both directions: UpdateData(TRUE) fills the members from the controls and
// UpdateData(FALSE) does the reverse. The combo boxes are not in it, so OnInitDialog, OnOK and the
// pay-through handlers deal with them directly.
void CTradingPage::DoDataExchange(CDataExchange* dx)
{
    DDX_Check(dx, kSpreadCheck, m_spreadCheck);
    DDX_Number(dx, kSpreadLimit, m_spreadLimit);
    DDX_Check(dx, kSpreadWarning, m_spreadWarning);
    DDX_Number(dx, 1596, m_huntTimeout);
    DDX_Check(dx, kPostBalance, m_huntPostBalance);
    DDX_Check(dx, 1474, m_skipSdot);
    DDX_Number(dx, kSmall, m_small);
    DDX_Number(dx, kBig, m_big);
    for (int i = 0; i < 4; ++i) {
        DDX_Check(dx, kSoundChecks[i], m_useSound[i]);
        DDX_Text(dx, kSoundEdits[i], m_soundFile[i]);
    }
    DDX_Check(dx, 1475, m_neverArca);
    DDX_Check(dx, 1476, m_neverInet);
    DDX_Check(dx, 1486, m_neverBats);
    DDX_Check(dx, 1487, m_neverSdot);
    DDX_Check(dx, 1494, m_neverEdga);
    DDX_Check(dx, 1495, m_neverEdgx);
    DDX_Check(dx, 2047, m_neverPreference);
    DDX_Check(dx, 2048, m_neverAll);
    DDX_Check(dx, 1471, m_switchBuySell);
    DDX_Check(dx, 1485, m_preferenceAsDay);
    DDX_Check(dx, 1479, m_switchStop);
    DDX_Check(dx, 1477, m_smartNx);
    DDX_Check(dx, 1480, m_quickLotStop);
    DDX_Check(dx, 1488, m_savePhantom);
    DDX_Check(dx, 1490, m_trueNickel);
    DDX_Check(dx, 1489, m_allHidden);
    DDX_Check(dx, 1491, m_cancelAlertsOnClose);
    DDX_Check(dx, 1492, m_cancelAllOnExit);
    DDX_Check(dx, 1496, m_dayExtended);
    DDX_Check(dx, 1493, m_cancelAllOnReset);
    DDX_Number(dx, 2026, m_preferenceTimeout);
    // The commission is kept as the text the box shows (its key filter keeps it to digits and one point)
    // and read as a float per share where P&L is figured (CommissionPerShare), so OK takes it as it is.
    DDX_Text(dx, kCommission, m_commissionText);
    DDX_Check(dx, 2232, m_pnlLast);
    DDX_Check(dx, 2233, m_pnlBidAsk);
    DDX_Check(dx, 2234, m_pnlMid);
}

// Returns a pointer into the settings block, so OnBrowse and OnOK can assign through it. A row
// outside 0 to 3 gives null; callers that dereference without a test must have checked the row.
std::string* CTradingPage::SoundSetting(int row)
{
    std::string* files[4] = {&m_settings.soundFileBuy, &m_settings.soundFileSell, &m_settings.soundFileShort,
                             &m_settings.soundFileCover};
    return row >= 0 && row < 4 ? files[row] : nullptr;
}

// A name other than these three leaves m_big and m_small as they are. HUNT's amounts live in the
// Algo fields.
void CTradingPage::LoadPayThru(const std::string& destination)
{
    const SETTINGS_STRINGS& t = m_settings.layout.trading;
    if (destination == "ARCA")
        m_big = t.bigPaythruArca, m_small = t.smallPaythruArca;
    else if (destination == "HUNT")
        m_big = t.bigPaythruAlgo, m_small = t.smallPaythruAlgo;
    else if (destination == "SDOT")
        m_big = t.bigPaythruSdot, m_small = t.smallPaythruSdot;
}

// The counterpart of LoadPayThru: the names and fields must match there, and an unknown name
// stores nothing.
void CTradingPage::StorePayThru(const std::string& destination)
{
    SETTINGS_STRINGS& t = m_settings.layout.trading;
    if (destination == "ARCA")
        t.bigPaythruArca = m_big, t.smallPaythruArca = m_small;
    else if (destination == "HUNT")
        t.bigPaythruAlgo = m_big, t.smallPaythruAlgo = m_small;
    else if (destination == "SDOT")
        t.bigPaythruSdot = m_big, t.smallPaythruSdot = m_small;
}

BOOL CTradingPage::OnInitDialog()
{
    for (int i = 0; i < 4; ++i) {
        // The first button to need the image loads it and the others reuse the handle. The bitmaps
        // are members because the buttons go on using them after this method returns.
        if (auto* play = dynamic_cast<CButton*>(GetDlgItem(kPlayButtons[i])); play && (m_playImage.GetSafeHandle() || m_playImage.LoadBitmap(427)))
            play->SetBitmap(&m_playImage);
        if (auto* browse = dynamic_cast<CButton*>(GetDlgItem(kBrowseButtons[i])); browse && (m_browseImage.GetSafeHandle() || m_browseImage.LoadBitmap(426)))
            browse->SetBitmap(&m_browseImage);
    }
    m_commission.SubclassDlgItem(kCommission, this);

    const SETTINGS_STRINGS& t = m_settings.layout.trading;
    m_neverArca = t.neverRouteArcaOutside;
    m_neverInet = t.neverRouteInetOutside;
    m_neverBats = t.neverRouteBatsOutside;
    m_neverSdot = t.neverRouteSdotOutside;
    m_neverPreference = t.neverRoutePreference;
    m_neverAll = t.neverRouteAll;
    m_neverEdga = t.neverRouteEdgaOutside;
    m_neverEdgx = t.neverRouteEdgxOutside;
    m_preferenceAsDay = t.sendPreferenceAsDay;
    m_smartNx = t.checkNxOrder;
    m_spreadCheck = t.basketCheckSpread;
    m_spreadLimit = t.basketSpreadLimit;
    m_spreadWarning = t.basketSpreadShowWarning;
    m_preferenceTimeout = static_cast<int>(t.preferenceOrderTimeout);
    m_savePhantom = t.savePhantomPositions;
    m_allHidden = t.sendAllOrdersHidden;
    m_trueNickel = t.trueNickelIncrement;
    m_commissionText = t.commission;
    m_cancelAllOnExit = t.cancelAllOnExit;
    m_cancelAlertsOnClose = t.cancelAlertOrdersOnClose;
    m_cancelAllOnReset = t.cancelAllOnResetKey;
    m_dayExtended = t.sendDayOrdersExtended;

    // Exactly one of the three buttons ends up set. A stored value outside 0 to 2, say 7, shows as
    // last price, and OnOK then saves it as 0.
    m_pnlLast = t.pnlCalculation == 0 || (t.pnlCalculation != 1 && t.pnlCalculation != 2);
    m_pnlBidAsk = t.pnlCalculation == 1;
    m_pnlMid = t.pnlCalculation == 2;

    if (CComboBox* ticker = PageCombo(*this, kTickerView)) {
        ticker->ResetContent();
        for (const char* name : kTickerViews)
            ticker->AddString(name);
        ticker->SetCurSel(t.positionManagerFilter);
    }
    if (CComboBox* dest = PageCombo(*this, kPayThruDestination)) {
        dest->ResetContent();
        for (const char* name : kPayThruNames)
            dest->AddString(name);
        dest->SetCurSel(0);
    }
    // Must name the entry selected just above, because the first change of destination stores the
    // shown amounts under this name.
    m_payThruField = "ARCA";
    LoadPayThru(m_payThruField);

    m_skipSdot = t.skipSdotFromHunt;
    m_huntTimeout = static_cast<int>(t.huntTimeout);
    m_huntPostBalance = t.huntPostBalance;
    if (CComboBox* feed = PageCombo(*this, kHuntFeed)) {
        CComboBoxAdapter adapter(*feed);
        FillEcnCombo(adapter, t.huntPostToFeed);
        // A code none of the entries carries shows no selection, so OK leaves it as stored.
        if (GetComboSelData(adapter) != t.huntPostToFeed)
            feed->SetCurSel(-1);
    }
    m_switchBuySell = t.switchBuySellButtons;
    m_switchStop = t.switchStopPriceSize;
    m_quickLotStop = t.useQuickLotKeysForStop;
    m_useSound[0] = t.useSoundFileBuy;
    m_useSound[1] = t.useSoundFileSell;
    m_useSound[2] = t.useSoundFileShort;
    m_useSound[3] = t.useSoundFileCover;
    for (int i = 0; i < 4; ++i)
        m_soundFile[i] = *SoundSetting(i);

    // The members are put on screen by this base call, so they have to be loaded before it; there
    // is no UpdateData(FALSE) of its own here.
    CPropertyPage::OnInitDialog();
    UpdateEnabling();
    return TRUE;
}

void CTradingPage::UpdateEnabling()
{
    EnableItem(*this, kHuntFeed, m_huntPostBalance != 0);
    EnableItem(*this, kSpreadLimit, m_spreadCheck != 0);
    EnableItem(*this, kSpreadWarning, m_spreadCheck != 0);
}

void CTradingPage::OnPostBalance()
{
    // The click has changed the check box but not yet the member, so the page is read first; the
    // enabling below would otherwise follow the old state.
    UpdateData(TRUE);
    EnableItem(*this, kHuntFeed, m_huntPostBalance != 0);
}

void CTradingPage::OnSpreadLimit()
{
    UpdateData(TRUE);
    EnableItem(*this, kSpreadLimit, m_spreadCheck != 0);
    EnableItem(*this, kSpreadWarning, m_spreadCheck != 0);
}

void CTradingPage::OnSoundCheck(UINT) { UpdateData(TRUE); }

// Swaps the amounts in the shared boxes. With ARCA shown and 500 typed as the big amount, picking
// HUNT stores 500 in bigPaythruArca, then loads and shows the two Algo amounts.
void CTradingPage::OnPayThruDestinationChanged()
{
    CComboBox* dest = PageCombo(*this, kPayThruDestination);
    if (!dest)
        return;
    // Nothing has been stored or loaded yet, so a failed read can be undone by putting the earlier
    // name back.
    if (!UpdateData(TRUE)) {
        // The amounts shown stay those of the earlier name, and so does the field.
        const int shown = dest->FindStringExact(-1, m_payThruField);
        dest->SetCurSel(shown);
        if (shown < 0)
            dest->SetWindowText(m_payThruField);
        return;
    }
    // The amounts shown belong to the name the field showed before this change: stored at once.
    StorePayThru(m_payThruField);
    // Without a list selection the name and the amounts stay as they were.
    const int sel = dest->GetCurSel();
    if (sel >= 0) {
        m_payThruField = dest->GetLBText(sel);
        LoadPayThru(m_payThruField);
    }
    // Rewrites the controls of the whole page. Pending edits elsewhere survive because the
    // UpdateData(TRUE) above has already taken them into the members.
    UpdateData(FALSE);
}

// Typing moves the name along but loads no amounts: the ones on screen then count as those of the
// typed name, and are stored if it is one of the three known ones.
void CTradingPage::OnPayThruDestinationEdited()
{
    if (CComboBox* dest = PageCombo(*this, kPayThruDestination))
        m_payThruField = dest->GetWindowText();
}

// Plays the path held in the settings block rather than the text in the box. OnBrowse writes the
// block at once, so a file just picked can be heard before OK. SND_ASYNC lets the call return
// while the sound plays.
void CTradingPage::OnPlay(UINT id)
{
    const int row = RowOf(kPlayButtons, id);
    if (const std::string* file = SoundSetting(row); file && !file->empty())
        PlaySound(*file, SND_ASYNC | SND_FILENAME);
}

void CTradingPage::OnBrowse(UINT id)
{
    const int row = RowOf(kBrowseButtons, id);
    if (row < 0)
        return;
    CFileDialog dialog(TRUE, "wav", "*.wav", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                       "Wav Files (*.wav)|*.wav|All Files (*.*)|*.*||", this);
    if (dialog.DoModal() != IDOK)
        return;
    *SoundSetting(row) = dialog.GetPathName();
    // The member is set along with the block because OnOK copies the members over the block.
    m_soundFile[row] = dialog.GetPathName();
    // Updates this one box; a full UpdateData(FALSE) would overwrite edits in other fields that
    // haven't been read yet.
    SetDlgItemText(kSoundEdits[row], m_soundFile[row]);
}

void CTradingPage::OnOK()
{
    // Brings checks, numbers and texts up to date before they are copied; the combo boxes are read
    // from their controls further down.
    UpdateData(TRUE);
    SETTINGS_STRINGS& t = m_settings.layout.trading;
    t.neverRouteArcaOutside = m_neverArca;
    t.neverRouteInetOutside = m_neverInet;
    t.neverRouteBatsOutside = m_neverBats;
    t.neverRouteSdotOutside = m_neverSdot;
    t.neverRoutePreference = m_neverPreference;
    t.neverRouteAll = m_neverAll;
    t.neverRouteEdgaOutside = m_neverEdga;
    t.neverRouteEdgxOutside = m_neverEdgx;
    t.sendPreferenceAsDay = m_preferenceAsDay;
    t.checkNxOrder = m_smartNx;
    t.basketCheckSpread = m_spreadCheck;
    t.basketSpreadLimit = m_spreadLimit;
    t.basketSpreadShowWarning = m_spreadWarning;
    t.preferenceOrderTimeout = static_cast<uint32_t>(m_preferenceTimeout);
    t.savePhantomPositions = m_savePhantom;
    t.sendAllOrdersHidden = m_allHidden;
    t.trueNickelIncrement = m_trueNickel;
    t.commission = m_commissionText;
    t.cancelAllOnExit = m_cancelAllOnExit;
    t.cancelAlertOrdersOnClose = m_cancelAlertsOnClose;
    t.cancelAllOnResetKey = m_cancelAllOnReset;
    t.sendDayOrdersExtended = m_dayExtended;

    // The amounts go to the name in the box at this moment, so the last destination shown is saved
    // too; the earlier ones were stored when the selection changed.
    if (CComboBox* dest = PageCombo(*this, kPayThruDestination))
        StorePayThru(dest->GetWindowText());

    t.skipSdotFromHunt = m_skipSdot;
    if (CComboBox* ticker = PageCombo(*this, kTickerView)) {
        // The index of the entry the field shows; -1 for typed text that is no entry.
        const std::string shown = ticker->GetWindowText();
        int index = -1;
        for (int i = 0; i < ticker->GetCount(); ++i)
            if (ticker->GetLBText(i) == shown)
                index = i;
        t.positionManagerFilter = index;
    }
    t.switchBuySellButtons = m_switchBuySell;
    t.switchStopPriceSize = m_switchStop;
    t.useQuickLotKeysForStop = m_quickLotStop;
    t.huntTimeout = static_cast<uint32_t>(m_huntTimeout);
    t.huntPostBalance = m_huntPostBalance;
    t.useSoundFileBuy = m_useSound[0];
    t.useSoundFileSell = m_useSound[1];
    t.useSoundFileShort = m_useSound[2];
    t.useSoundFileCover = m_useSound[3];
    for (int i = 0; i < 4; ++i)
        *SoundSetting(i) = m_soundFile[i];

    if (CComboBox* feed = PageCombo(*this, kHuntFeed)) {
        CComboBoxAdapter adapter(*feed);
        if (feed->GetCurSel() >= 0)
            t.huntPostToFeed = GetComboSelData(adapter);
    }
    // Last price wins over bid/ask and bid/ask over mid; if none is set, the stored basis is kept.
    t.pnlCalculation = m_pnlLast ? 0 : m_pnlBidAsk ? 1 : m_pnlMid ? 2 : t.pnlCalculation;
}
