/*
 * Runs a settings page over the market part of the host's settings block. OnInitDialog copies the
 * block into fields, DoDataExchange moves the fields to and from the controls, and OnOK copies
 * them back. The display type and group size controls are shared by six entries, with m_shown
 * telling whose values they hold, so the controls must be read before m_shown changes. The two
 * small lookup functions turn that index into the block's own variables and give null where an
 * entry has none. The preference symbols have no field: until OnOK they live in the list box
 * alone.
 */
#include "settings/pages/CMarketPage.h"

#include "marketdata/ComboFillers.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/CSpinButtonCtrl.h"
#include "settings/ProfileSettings.h"
#include "settings/pages/CComboBoxAdapter.h"
#include "settings/pages/ISettingsHost.h"
#include "settings/pages/PageHelpers.h"

namespace {
constexpr int kEcn = 1458, kGroupSize = 1118, kFirstRadio = 1116;
constexpr int kPreferenceBySize = 1316, kPreferenceText = 1327, kAdd = 1132, kRemove = 1072, kList = 1544,
              kSpin = 1547;
constexpr int kLockMM = 1310, kFixedMMAndPrice = 1312;

// The display type and group size of each ECN entry in the block (NAQS has no group size).
int32_t* DisplayType(PROFILE_SETTINGS& s, int entry)
{
    MARKET_SETTINGS& m = s.layout.market;
    // The position is the entry index, which is also the combo's row and the index into
    // m_displayType, so the three orders must change together.
    int32_t* types[6] = {&m.inetDisplayType, &m.arcaDisplayType, &m.batsDisplayType,
                         &m.edgaDisplayType, &m.edgxDisplayType, &m.nyseDisplayType};
    // The combo gives -1 when nothing is selected, and that ends here as null instead of an index
    // outside the table.
    return entry >= 0 && entry < 6 ? types[entry] : nullptr;
}

float* GroupSize(PROFILE_SETTINGS& s, int entry)
{
    MARKET_SETTINGS& m = s.layout.market;
    // Entry 1, which DisplayType treats as ARCA, keeps its size in clickEntryGroupSize. Entry 5
    // has no place here, so asking for it gives null.
    float* sizes[5] = {&m.inetGroupSize, &m.clickEntryGroupSize, &m.batsGroupSize, &m.edgaGroupSize,
                       &m.edgxGroupSize};
    return entry >= 0 && entry < 5 ? sizes[entry] : nullptr;
}
}  // namespace

// The page keeps a reference to the host's block, not a copy, so the settings must outlive the
// page.
CMarketPage::CMarketPage(CWnd*, ISettingsHost& host) : CPropertyPage(IDD), m_settings(host.Settings()) {}

const CMessageMap* CMarketPage::GetMessageMap() const
{
    // Built on the first call and then reused by every page of this class. A double click in the
    // list shares its handler with the remove button.
    static const CMessageMap map = CMessageMap(CPropertyPage::GetMessageMap())
                                       .OnControl(CBN_SELCHANGE, kEcn, &CMarketPage::OnEcnChanged)
                                       .OnCommand(kLockMM, &CMarketPage::OnLockMM)
                                       .OnCommand(kFixedMMAndPrice, &CMarketPage::OnFixedMMAndPrice)
                                       .OnCommand(kPreferenceBySize, &CMarketPage::OnPreferenceBySize)
                                       .OnCommand(kAdd, &CMarketPage::OnAdd)
                                       .OnCommand(kRemove, &CMarketPage::OnRemove)
                                       .OnControl(LBN_DBLCLK, kList, &CMarketPage::OnRemove)
                                       .OnNotify(UDN_DELTAPOS, kSpin, &CMarketPage::OnSpin);
    return &map;
}

void CMarketPage::DoDataExchange(CDataExchange* dx)
{
    DDX_Number(dx, 1113, m_priceGroupSize);
    DDX_Number(dx, 1119, m_groupingBasisPoints);
    DDX_Number(dx, 1114, m_precision);
    // With no valid entry the radios and the group size are left out of the exchange, since
    // m_shown would index outside both arrays.
    if (ShownValid()) {
        DDX_Radio(dx, kFirstRadio, m_displayType[m_shown]);
        if (m_shown == kNyseEntry) {
            m_noGroupSize = 0;
            DDX_Number(dx, kGroupSize, m_noGroupSize);
        } else {
            DDX_Number(dx, kGroupSize, m_groupSize[m_shown]);
        }
    }
    DDX_Check(dx, kPreferenceBySize, m_preferenceBySize);
    DDX_Check(dx, 1472, m_regionalTrades);
    DDX_Check(dx, 1471, m_regionalQuotes);
    DDX_Check(dx, 1478, m_l1AsMMBest);
    DDX_Check(dx, 1479, m_lastPrintPrimary);
    DDX_Check(dx, 1475, m_ecnOnlyBefore);
    DDX_Check(dx, 1476, m_ecnOnlyAfter);
    DDX_Check(dx, 1477, m_ecnPrints);
    DDX_Check(dx, 1313, m_clearBox);
    DDX_Check(dx, 1438, m_clickEntry);
    DDX_Check(dx, 1460, m_rightMouse);
    DDX_Check(dx, 1474, m_openOrders);
    DDX_Check(dx, 1473, m_realtimeBox);
    DDX_Check(dx, kFixedMMAndPrice, m_fixedMMAndPrice);
    DDX_Check(dx, kLockMM, m_lockMM);
    DDX_Check(dx, 1311, m_lockPrice);
    DDX_Check(dx, 1314, m_boxToPreference);
    DDX_Check(dx, 1315, m_boxFollowMM);
    // Done in both directions of the exchange, so the box follows m_shown whenever the controls
    // are read or written.
    EnableItem(*this, kGroupSize, m_shown != kNyseEntry);
}

BOOL CMarketPage::OnInitDialog()
{
    const MARKET_SETTINGS& m = m_settings.layout.market;
    m_priceGroupSize = m.priceGroupSize;
    m_groupingBasisPoints = m.level2GroupingBasisPoints;
    m_precision = m.pricePrecision;
    m_regionalTrades = m.displayRegionalTrades;
    m_regionalQuotes = m.displayRegionalQuotes;
    m_l1AsMMBest = m.displayL1AsMMBest;
    m_lastPrintPrimary = m.lastPrintPrimaryOnly;
    m_ecnOnlyBefore = m.showEcnOnlyBefore;
    m_ecnOnlyAfter = m.showEcnOnlyAfter;
    m_ecnPrints = m.showEcnPrints;
    m_clearBox = m.clearBoxOnCancel;
    m_clickEntry = m.showClickEntryOnStart;
    m_rightMouse = m.rightMouseFastOrders;
    m_openOrders = m.showOpenOrders;
    m_realtimeBox = m.realtimeBox;
    m_fixedMMAndPrice = m.lockMMAndPrice;
    m_lockMM = m.lockSelectedMMInBox;
    m_lockPrice = m.lockPrice;
    m_boxToPreference = m.switchBoxToPreference;
    m_boxFollowMM = m.boxFollowMMPrice;
    // Despite its name, encDisplayType holds the index of the entry shown, not a display type.
    // OnOK writes m_shown back to it.
    m_shown = m.encDisplayType;

    if (CComboBox* ecn = PageCombo(*this, kEcn)) {
        CComboBoxAdapter adapter(*ecn);
        FillEcnCombo(adapter, 0);
        const int at = ecn->AddString("NAQS");
        ecn->SetItemData(at, 2);
        ecn->SetCurSel(ShownValid() ? m_shown : -1);
    }
    // The pointers are used without a null check, which holds because these loops stay within 0 to
    // 5 and 0 to 4.
    for (int i = 0; i < 6; ++i)
        m_displayType[i] = *DisplayType(m_settings, i);
    for (int i = 0; i < 5; ++i)
        m_groupSize[i] = *GroupSize(m_settings, i);

    if (CListBox* list = PageList(*this, kList)) {
        list->ResetContent();
        for (const std::string& symbol : m.pricePreferenceSymbols)
            list->AddString(symbol);
    }
    m_preferenceBySize = m.preferenceBySize;
    CPropertyPage::OnInitDialog();
    // selectTopMM rules out both locks. The boxes are unticked along with the fields, because a
    // box left ticked would set its field again at the next UpdateData(TRUE).
    if (m.selectTopMM) {
        m_lockMM = 0;
        m_fixedMMAndPrice = 0;
        CheckDlgButton(kLockMM, BST_UNCHECKED);
        CheckDlgButton(kFixedMMAndPrice, BST_UNCHECKED);
    }
    EnablePreferenceControls();
    return TRUE;
}

void CMarketPage::EnablePreferenceControls()
{
    // The symbol list can be edited only while preference by size is off. Its rows stay in place
    // when it is disabled, and OnOK still saves them.
    const bool on = m_preferenceBySize == 0;
    for (int id : {kPreferenceText, kList, kAdd, kRemove, kSpin})
        EnableItem(*this, id, on);
}

// Refreshes the page's copy of the shown entry from the block. For index 5 only the display type
// is copied, and for -1 nothing is.
void CMarketPage::LoadShownEntry()
{
    if (int32_t* type = DisplayType(m_settings, m_shown))
        m_displayType[m_shown] = *type;
    if (float* size = GroupSize(m_settings, m_shown))
        m_groupSize[m_shown] = *size;
}

void CMarketPage::StoreShownEntry()
{
    if (int32_t* type = DisplayType(m_settings, m_shown))
        *type = m_displayType[m_shown];
    if (float* size = GroupSize(m_settings, m_shown))
        *size = m_groupSize[m_shown];
}

// The order matters: the controls are read and stored while m_shown still names the old entry, and
// only then does it change. Going from row 0 to row 5 writes the old type and size to the INET
// variables, then loads the NAQS type and shows a disabled size of 0.
void CMarketPage::OnEcnChanged()
{
    if (!UpdateData(TRUE)) {
        // The fields still belong to the entry shown until now: the combo goes back to it.
        if (CComboBox* ecn = PageCombo(*this, kEcn))
            ecn->SetCurSel(ShownValid() ? m_shown : -1);
        return;
    }
    StoreShownEntry();
    if (CComboBox* ecn = PageCombo(*this, kEcn))
        m_shown = ecn->GetCurSel();
    LoadShownEntry();
    UpdateData(FALSE);
}

// This lock and the one in OnFixedMMAndPrice exclude each other: ticking one clears the other,
// while unticking leaves the other alone, so both may be off.
void CMarketPage::OnLockMM()
{
    if (!UpdateData(TRUE))
        return;
    if (m_lockMM)
        m_fixedMMAndPrice = 0;
    UpdateData(FALSE);
}

void CMarketPage::OnFixedMMAndPrice()
{
    if (!UpdateData(TRUE))
        return;
    if (m_fixedMMAndPrice)
        m_lockMM = 0;
    UpdateData(FALSE);
}

void CMarketPage::OnPreferenceBySize()
{
    // The field is flipped to follow the click rather than read from the box, so it has to agree
    // with the box beforehand.
    m_preferenceBySize = m_preferenceBySize ? 0 : 1;
    EnablePreferenceControls();
}

void CMarketPage::OnAdd()
{
    CListBox* list = PageList(*this, kList);
    // At 20 rows the request is ignored and the typed text stays in the box.
    if (!list || list->GetCount() >= kMaxPreferences)
        return;
    // The box is an upper-case edit: what it holds is already upper case.
    const std::string text = GetDlgItemText(kPreferenceText);
    if (text.empty()) {
        SetDlgItemText(kPreferenceText, "");
        return;
    }
    // A symbol already in the list is not added twice. The search from -1 covers the whole list.
    if (list->FindStringExact(-1, text) != LB_ERR)
        return;
    // Index -1 appends at the end, so a new symbol starts with the lowest place in the order.
    list->InsertString(-1, text);
    SetDlgItemText(kPreferenceText, "");
}

void CMarketPage::OnRemove()
{
    CListBox* list = PageList(*this, kList);
    // Without a selection GetCurSel is negative and nothing is removed.
    if (list && list->GetCurSel() >= 0)
        list->DeleteString(list->GetCurSel());
}

void CMarketPage::OnSpin(NMHDR* header, LRESULT* result)
{
    *result = 0;
    // This changes the list box only. The block receives the new order when OnOK reads the rows.
    MoveSelectedRow(PageList(*this, kList), header);
}

// Copies the fields as the last exchange left them. The list is the one control read here
// directly.
void CMarketPage::OnOK()
{
    // The basket-order switch ("Enter a basket order") is not this page's: it stays as it is.
    MARKET_SETTINGS& m = m_settings.layout.market;
    m.priceGroupSize = m_priceGroupSize;
    m.level2GroupingBasisPoints = m_groupingBasisPoints;
    m.pricePrecision = m_precision;
    m.displayRegionalTrades = m_regionalTrades;
    m.displayRegionalQuotes = m_regionalQuotes;
    m.displayL1AsMMBest = m_l1AsMMBest;
    m.lastPrintPrimaryOnly = m_lastPrintPrimary;
    m.showEcnOnlyBefore = m_ecnOnlyBefore;
    m.showEcnOnlyAfter = m_ecnOnlyAfter;
    m.showEcnPrints = m_ecnPrints;
    m.clearBoxOnCancel = m_clearBox;
    m.showClickEntryOnStart = m_clickEntry;
    m.rightMouseFastOrders = m_rightMouse;
    m.showOpenOrders = m_openOrders;
    m.realtimeBox = m_realtimeBox;
    m.lockMMAndPrice = m_fixedMMAndPrice;
    m.lockSelectedMMInBox = m_lockMM;
    m.lockPrice = m_lockPrice;
    m.switchBoxToPreference = m_boxToPreference;
    m.boxFollowMMPrice = m_boxFollowMM;
    m.encDisplayType = m_shown;
    // Only the shown entry is still outstanding, because OnEcnChanged stored the others as the
    // user left them.
    StoreShownEntry();
    // Rebuilt from the top row down, so the order of the rows becomes the order of the saved
    // symbols.
    m.pricePreferenceSymbols.clear();
    if (CListBox* list = PageList(*this, kList))
        for (int i = 0; i < list->GetCount(); ++i)
            m.pricePreferenceSymbols.push_back(list->GetText(i));
    m.preferenceBySize = m_preferenceBySize;
}
