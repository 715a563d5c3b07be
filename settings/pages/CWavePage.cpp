/*
 * Edits the wave order sizes for two groups of venues and a list of sweep rows with a separate
 * post-balance row. OnInitDialog loads the members from the profile block, fills the combo boxes
 * and then clears repeated venues. From there each combo change is copied into its member by a
 * handler, which also adjusts the row's other controls; a venue change goes through the later rows
 * as well. OnOK copies the members to the block. Venue, time in force and price are held and
 * stored as positions in the tables below, not as the codes attached to the entries.
 */
#include "settings/pages/CWavePage.h"

#include <cstring>
#include <iterator>

#include "platform/ui/CDataExchange.h"
#include "settings/ProfileSettings.h"
#include "settings/pages/ISettingsHost.h"
#include "settings/pages/PageHelpers.h"

namespace {

// Index r in these four arrays is one row's venue, time in force, price and routable control. The
// post-balance row sits in the same arrays under kPostBalance, so the same handlers serve it.
constexpr int kVenueIds[10] = {1946, 1953, 1956, 1959, 1962, 1965, 1968, 1971, 1974, 1950};
constexpr int kTifIds[10] = {1947, 1954, 1957, 1960, 1963, 1966, 1969, 1972, 1975, 1951};
constexpr int kPriceIds[10] = {1948, 1955, 1958, 1961, 1964, 1967, 1970, 1973, 1976, 1952};
constexpr int kRoutableIds[10] = {1481, 1484, 1485, 1486, 1487, 1488, 1489, 1490, 1491, 1483};

// NYSE: INET, ARCA, BATS, SDOT, SUMO; NASDAQ: INET, ARCA, BATS, SUMO.
constexpr int kNyseLotIds[5] = {1471, 1472, 1473, 1475, 1474};
// The order of venues ties the lot and size arrays to m_nyseSize and m_nyseUseLot, and
// OnInitDialog and OnOK rely on it. The ids themselves are out of sequence: SDOT pairs check 1475
// with box 1366.
constexpr int kNyseSizeIds[5] = {1364, 1359, 1361, 1366, 1363};
constexpr int kNasdaqLotIds[4] = {1477, 1478, 1479, 1480};
constexpr int kNasdaqSizeIds[4] = {1365, 1360, 1362, 1367};

constexpr int kPostBalanceCheck = 1949;
constexpr int kPostBalanceVenueLabel = 1977, kPostBalanceTifLabel = 1978, kPostBalancePriceLabel = 1979;
constexpr int kTifColumnLabel = 1188, kPriceColumnLabel = 1115;

struct Entry {
    const char* text;
    int data;
};
// Profiles store the position in this table: ARCA is saved as 2, although its code is 8. An entry
// inserted in the middle would shift the saved choices. Position 0, the blank entry, means the row
// has no venue.
constexpr Entry kVenues[] = {{"", 0},      {"INET", 31}, {"ARCA", 8}, {"SUMO", 3},  {"BATS", 9},  {"DIRECT+", 14},
                             {"CHI", 27},  {"BOS", 29},  {"PHL", 25}, {"SDOT", 32}, {"EDGA", 76}, {"EDGX", 55}};
constexpr Entry kTifs[] = {{"IOC", 0}, {"DAY", 99999}};
constexpr Entry kRowPrices[] = {{"PAYTHRU", 1},      {"SHOWN", 2},        {"NBBO", 3},
                                {"PRIMARY", 4},      {"PAYTHRU NBBO", 5}, {"PAYTHRU PRIMARY", 6}};
// Without SHOWN the positions differ from kRowPrices: 2 is NBBO in a sweep row but PRIMARY here. A
// stored price can be read only with the table of its own row.
constexpr Entry kPostBalancePrices[] = {
    {"PAYTHRU", 1}, {"NBBO", 3}, {"PRIMARY", 4}, {"PAYTHRU NBBO", 5}, {"PAYTHRU PRIMARY", 6}};

// Positions in kVenues, not codes; they must follow when that table is reordered.
constexpr int kDirectPlus = 5, kSdot = 9;
constexpr const char* kRoutableVenues[] = {"INET", "ARCA", "BATS", "SDOT", "DIRECT+", "EDGA", "EDGX"};

// Attaches each entry's code as item data and selects by table position. A position outside the
// table, such as 12 for the twelve venues, leaves the box without a selection.
template <std::size_t N>
void Fill(CComboBox* combo, const Entry (&entries)[N], int select)
{
    if (!combo)
        return;
    combo->ResetContent();
    for (const Entry& e : entries) {
        const int at = combo->AddString(e.text);
        combo->SetItemData(at, static_cast<std::uintptr_t>(e.data));
    }
    combo->SetCurSel(select >= 0 && select < static_cast<int>(N) ? select : -1);
}

// A missing box, no selection and the blank entry all give an empty string, so RowHasVenue treats
// the three alike.
std::string SelectedText(const CComboBox* combo)
{
    if (!combo)
        return {};
    const int sel = combo->GetCurSel();
    return sel >= 0 ? combo->GetLBText(sel) : std::string();
}

int IndexOf(const int* ids, int count, UINT id)
{
    for (int i = 0; i < count; ++i)
        if (ids[i] == static_cast<int>(id))
            return i;
    return -1;
}

}  // namespace

// Translates a stored position into its name, and VenueCode into its code: 9 gives "SDOT" and 32.
// A position out of range yields the same results as the blank entry.
const char* CWavePage::VenueName(int position)
{
    return position >= 0 && position < static_cast<int>(std::size(kVenues)) ? kVenues[position].text : "";
}

int CWavePage::VenueCode(int position)
{
    return position >= 0 && position < static_cast<int>(std::size(kVenues)) ? kVenues[position].data : 0;
}

CWavePage::CWavePage(CWnd*, ISettingsHost& host) : CPropertyPage(IDD), m_settings(host.Settings()) {}

const CMessageMap* CWavePage::GetMessageMap() const
{
    // Built on the first call and shared by later pages; it keeps member function pointers and no
    // state of the page that built it. Each control is registered as a range of one id so that its
    // handler receives the id and can look up the row.
    static const CMessageMap map = [this] {
        CMessageMap m(CPropertyPage::GetMessageMap());
        for (int r = 0; r < 10; ++r) {
            m.OnControlRange(CBN_SELCHANGE, kVenueIds[r], kVenueIds[r], &CWavePage::OnVenueChanged);
            m.OnControlRange(CBN_SELCHANGE, kTifIds[r], kTifIds[r], &CWavePage::OnTifChanged);
            m.OnControlRange(CBN_SELCHANGE, kPriceIds[r], kPriceIds[r], &CWavePage::OnPriceChanged);
            m.OnCommandRange(kRoutableIds[r], kRoutableIds[r], &CWavePage::OnRoutable);
        }
        // The gap between the two ranges is 1476, the day-order check of the first group, which
        // needs no handler.
        m.OnCommandRange(1471, 1475, &CWavePage::OnUseLotSize);
        m.OnCommandRange(1477, 1480, &CWavePage::OnUseLotSize);
        m.OnCommand(kPostBalanceCheck, &CWavePage::OnPostBalance);
        return m;
    }();
    return &map;
}

void CWavePage::DoDataExchange(CDataExchange* dx)
{
    for (int i = 0; i < 5; ++i) {
        DDX_Number(dx, kNyseSizeIds[i], m_nyseSize[i]);
        DDX_Check(dx, kNyseLotIds[i], m_nyseUseLot[i]);
    }
    for (int i = 0; i < 4; ++i) {
        DDX_Number(dx, kNasdaqSizeIds[i], m_nasdaqSize[i]);
        DDX_Check(dx, kNasdaqLotIds[i], m_nasdaqUseLot[i]);
    }
    DDX_Check(dx, 1476, m_nyseDay);
    DDX_Check(dx, 1482, m_nasdaqDay);
    DDX_Number(dx, 1199, m_nyseSlippage);
    DDX_Number(dx, 1200, m_nasdaqSlippage);
    for (int r = 0; r < 10; ++r)
        DDX_Check(dx, kRoutableIds[r], m_routable[r]);
    DDX_Check(dx, kPostBalanceCheck, m_usePostBalance);
    DDX_Number(dx, 1566, m_payThruSmall);
    DDX_Number(dx, 1563, m_payThruBig);
    DDX_Number(dx, 2016, m_timeout);
}

BOOL CWavePage::OnInitDialog()
{
    const SETTINGS_TABLE& w = m_settings.layout.wave;
    const uint32_t nyseSizes[5] = {w.inetSize, w.arcaSize, w.batsSize, w.sdotSize, w.sumoSize};
    const int32_t nyseLots[5] = {w.useWaveInetLot, w.useWaveArcaLot, w.useWaveBatsLot, w.useWaveSdotLot,
                                 w.useWaveSumoLot};
    const uint32_t nasdaqSizes[4] = {w.inetOtcLotSize, w.arcaOtcLotSize, w.batsOtcLotSize, w.soesOtcLotSize};
    // Here otcInetSize and its three siblings are the use-lot flags, while the sizes come from the
    // OtcLotSize fields. OnOK writes them back with the same pairing.
    const int32_t nasdaqLots[4] = {w.otcInetSize, w.otcArcaSize, w.otcBatsSize, w.otcSoesSize};
    for (int i = 0; i < 5; ++i)
        m_nyseSize[i] = nyseSizes[i], m_nyseUseLot[i] = nyseLots[i];
    for (int i = 0; i < 4; ++i)
        m_nasdaqSize[i] = nasdaqSizes[i], m_nasdaqUseLot[i] = nasdaqLots[i];
    m_nyseSlippage = w.slippage;
    m_nasdaqSlippage = w.otcSlippage;
    m_nyseDay = w.useWaveDayOrder;
    m_nasdaqDay = w.otcDay;

    for (int r = 0; r < kRows; ++r)
        m_venue[r] = w.sweepVenue[r], m_tif[r] = w.sweepTif[r], m_price[r] = w.sweepPrice[r];
    m_venue[kPostBalance] = w.sweepVenuePostBalance;
    m_tif[kPostBalance] = w.sweepTifPostBalance;
    m_price[kPostBalance] = w.sweepPricePostBalance;
    for (int r = 0; r < 10; ++r)
        Fill(PageCombo(*this, kVenueIds[r]), kVenues, m_venue[r]);
    for (int r = 0; r < 10; ++r)
        Fill(PageCombo(*this, kTifIds[r]), kTifs, m_tif[r]);
    for (int r = 0; r < kRows; ++r)
        Fill(PageCombo(*this, kPriceIds[r]), kRowPrices, m_price[r]);
    Fill(PageCombo(*this, kPriceIds[kPostBalance]), kPostBalancePrices, m_price[kPostBalance]);

    // The buttons are attached before the rows are refreshed because RefreshRow may uncheck them
    // through SetRoutable.
    for (int r = 0; r < 10; ++r)
        m_routableButtons[r].Init(static_cast<UINT>(kRoutableIds[r]), this);
    for (int r = 0; r < kRows; ++r)
        m_routable[r] = w.sweepRoutable[r];
    m_routable[kPostBalance] = w.sweepRoutablePostBalance;
    m_usePostBalance = w.sweepUsePostBalance;
    m_payThruSmall = w.sweepPayThruSmall;
    m_payThruBig = w.sweepPayThruBig;
    m_timeout = static_cast<int>(w.sweepTimeout);

    // Shows the loaded members; the enabling and the duplicate check come after it so that they
    // act on a filled page.
    CPropertyPage::OnInitDialog();
    for (int i = 0; i < 5; ++i)
        EnableItem(*this, kNyseSizeIds[i], m_nyseUseLot[i] == 0);
    for (int i = 0; i < 4; ++i)
        EnableItem(*this, kNasdaqSizeIds[i], m_nasdaqUseLot[i] == 0);

    // Works downwards, so each row is compared with earlier rows that are already cleaned: stored
    // venues 1, 4, 1 become 1, 4, 0. Passing false keeps the saved time in force and price.
    for (int r = 0; r < kRows; ++r) {
        if (IsDuplicateVenue(r))
            ClearVenue(r);
        RefreshRow(r, false);
    }
    UpdateColumnLabels();
    // False keeps the stored on/off state and just applies it to the controls.
    UpdatePostBalance(false);
    return TRUE;
}

int CWavePage::RowOfControl(UINT id) const
{
    for (const int* ids : {kVenueIds, kTifIds, kPriceIds, kRoutableIds})
        if (const int r = IndexOf(ids, 10, id); r >= 0)
            return r;
    return -1;
}

bool CWavePage::RowHasVenue(int row) const { return !SelectedText(PageCombo(*this, kVenueIds[row])).empty(); }

// True for a venue in kRoutableVenues unless the time in force is IOC: ARCA with DAY passes, while
// ARCA with IOC and CHI with DAY do not. An empty time in force counts as not IOC.
bool CWavePage::RoutableAllowed(int row) const
{
    const std::string venue = SelectedText(PageCombo(*this, kVenueIds[row]));
    bool routable = false;
    for (const char* name : kRoutableVenues)
        routable = routable || venue == name;
    return routable && SelectedText(PageCombo(*this, kTifIds[row])) != "IOC";
}

// Looks at earlier rows only, so of two equal venues the upper one stays. Blank or missing
// selections don't count as repeats, and a row index from kRows on is not checked.
bool CWavePage::IsDuplicateVenue(int row) const
{
    if (row < 1 || row >= kRows || m_venue[row] < 1)
        return false;
    for (int earlier = 0; earlier < row; ++earlier) {
        if (m_venue[earlier] == m_venue[row])
            return true;
        // DIRECT+ and SDOT reach the same venue.
        if ((m_venue[row] == kDirectPlus && m_venue[earlier] == kSdot) ||
            (m_venue[row] == kSdot && m_venue[earlier] == kDirectPlus))
            return true;
    }
    return false;
}

// Sets member and box together, since later checks read m_venue in one place and the box in
// another. A selection set by code sends no CBN_SELCHANGE, so this doesn't call OnVenueChanged
// again.
void CWavePage::ClearVenue(int row)
{
    m_venue[row] = 0;
    if (CComboBox* venue = PageCombo(*this, kVenueIds[row]))
        venue->SetCurSel(0);
}

// Updates both sides, as a later UpdateData(TRUE) would otherwise bring the old check mark back
// into the member.
void CWavePage::SetRoutable(int row, bool checked)
{
    m_routable[row] = checked ? 1 : 0;
    m_routableButtons[row].SetCheck(checked ? BST_CHECKED : BST_UNCHECKED);
}

// Brings a row's controls in line with its venue. With reset, the time in force returns to IOC and
// the price to PAYTHRU before RoutableAllowed is asked, so a newly chosen venue starts with
// routable unchecked and disabled until DAY is picked.
void CWavePage::RefreshRow(int row, bool reset, bool venueHasFocus)
{
    CComboBox* tif = PageCombo(*this, kTifIds[row]);
    CComboBox* price = PageCombo(*this, kPriceIds[row]);
    if (reset) {
        if (tif) {
            tif->SetCurSel(tif->FindString(-1, "IOC"));
            m_tif[row] = tif->GetCurSel();
        }
        if (price) {
            // The exact search matters because "PAYTHRU" is also the beginning of "PAYTHRU NBBO"
            // and "PAYTHRU PRIMARY".
            price->SetCurSel(price->FindStringExact(-1, "PAYTHRU"));
            m_price[row] = price->GetCurSel();
        }
    }
    const bool hasVenue = RowHasVenue(row);
    EnableItem(*this, kTifIds[row], hasVenue);
    EnableItem(*this, kPriceIds[row], hasVenue);
    const bool allowed = RoutableAllowed(row);
    if (!allowed)
        SetRoutable(row, false);
    EnableItem(*this, kRoutableIds[row], allowed);
    if (row == kPostBalance && venueHasFocus) {
        EnableItem(*this, kPostBalanceTifLabel, hasVenue);
        EnableItem(*this, kPostBalancePriceLabel, hasVenue);
    }
}

// The column headings are enabled while at least one sweep row has a venue. The post-balance row
// has labels of its own and is not counted.
void CWavePage::UpdateColumnLabels()
{
    bool any = false;
    for (int r = 0; r < kRows; ++r)
        any = any || RowHasVenue(r);
    EnableItem(*this, kTifColumnLabel, any);
    EnableItem(*this, kPriceColumnLabel, any);
}

void CWavePage::UpdatePostBalance(bool toggle)
{
    // The click is followed by flipping the member instead of reading the box, so it must run
    // exactly once per click. Before the first call has set m_postBalanceInitialised, a toggle is
    // ignored.
    if (toggle && m_postBalanceInitialised)
        m_usePostBalance = m_usePostBalance ? 0 : 1;
    m_postBalanceInitialised = true;
    const bool on = m_usePostBalance != 0;
    const bool withVenue = on && RowHasVenue(kPostBalance);
    EnableItem(*this, kPostBalanceVenueLabel, on);
    EnableItem(*this, kVenueIds[kPostBalance], on);
    EnableItem(*this, kPostBalanceTifLabel, withVenue);
    EnableItem(*this, kPostBalancePriceLabel, withVenue);
    EnableItem(*this, kTifIds[kPostBalance], withVenue);
    EnableItem(*this, kPriceIds[kPostBalance], withVenue);
    const bool allowed = RoutableAllowed(kPostBalance);
    // Switching the row off drops its routable mark but keeps the venue, time in force and price
    // for when it is switched on again.
    if (!on || !allowed)
        SetRoutable(kPostBalance, false);
    EnableItem(*this, kRoutableIds[kPostBalance], on && allowed);
}

// Applies a new venue and settles conflicts in both directions. Choosing SDOT below a row with
// DIRECT+ blanks the new choice; choosing BATS in row 1 while row 3 has BATS blanks row 3.
void CWavePage::OnVenueChanged(UINT id)
{
    const int row = RowOfControl(id);
    CComboBox* venue = row >= 0 ? PageCombo(*this, kVenueIds[row]) : nullptr;
    if (!venue)
        return;
    m_venue[row] = venue->GetCurSel();
    if (IsDuplicateVenue(row))
        ClearVenue(row);
    // The row's own time in force and price are reset even when the choice was blanked.
    RefreshRow(row, true, true);
    for (int later = row + 1; later < kRows; ++later) {
        const bool duplicate = IsDuplicateVenue(later);
        if (duplicate)
            ClearVenue(later);
        // Later rows are reset only if they lost their venue; the others keep their time in force
        // and price.
        RefreshRow(later, duplicate);
    }
    UpdateColumnLabels();
}

void CWavePage::OnTifChanged(UINT id)
{
    const int row = RowOfControl(id);
    CComboBox* tif = row >= 0 ? PageCombo(*this, kTifIds[row]) : nullptr;
    if (!tif)
        return;
    m_tif[row] = tif->GetCurSel();
    // Changing from DAY to IOC unchecks routable and disables it. Changing back enables the box
    // but doesn't restore the mark.
    const bool allowed = RoutableAllowed(row);
    if (!allowed)
        SetRoutable(row, false);
    EnableItem(*this, kRoutableIds[row], allowed);
}

void CWavePage::OnPriceChanged(UINT id)
{
    const int row = RowOfControl(id);
    if (CComboBox* price = row >= 0 ? PageCombo(*this, kPriceIds[row]) : nullptr)
        m_price[row] = price->GetCurSel();
}

void CWavePage::OnRoutable(UINT) { UpdateData(TRUE); }

// Finds the size box that belongs to the clicked check: 1475 is index 3 of the first group, giving
// box 1366. The size can be typed only while the lot check is off, and it is set to 0 on checking
// and unchecking alike.
void CWavePage::OnUseLotSize(UINT id)
{
    UpdateData(TRUE);
    int box = IndexOf(kNyseLotIds, 5, id);
    int sizeId = box >= 0 ? kNyseSizeIds[box] : 0;
    bool off = box >= 0 && m_nyseUseLot[box] == 0;
    // Not in the first group, so the second is tried; an id in neither leaves the page alone.
    if (box < 0) {
        box = IndexOf(kNasdaqLotIds, 4, id);
        if (box < 0)
            return;
        sizeId = kNasdaqSizeIds[box];
        off = m_nasdaqUseLot[box] == 0;
    }
    EnableItem(*this, sizeId, off);
    SetDlgItemText(sizeId, "0");
}

void CWavePage::OnPostBalance() { UpdatePostBalance(true); }

// Mirrors OnInitDialog field by field, so a change to the order of an array has to be made in
// both. Rows emptied as duplicates are saved with venue position 0.
void CWavePage::OnOK()
{
    SETTINGS_TABLE& w = m_settings.layout.wave;
    w.inetSize = m_nyseSize[0];
    w.arcaSize = m_nyseSize[1];
    w.batsSize = m_nyseSize[2];
    w.sdotSize = m_nyseSize[3];
    w.sumoSize = m_nyseSize[4];
    w.slippage = m_nyseSlippage;
    w.useWaveInetLot = m_nyseUseLot[0];
    w.useWaveArcaLot = m_nyseUseLot[1];
    w.useWaveBatsLot = m_nyseUseLot[2];
    w.useWaveSdotLot = m_nyseUseLot[3];
    w.useWaveSumoLot = m_nyseUseLot[4];
    w.useWaveDayOrder = m_nyseDay;
    w.inetOtcLotSize = m_nasdaqSize[0];
    w.arcaOtcLotSize = m_nasdaqSize[1];
    w.batsOtcLotSize = m_nasdaqSize[2];
    w.soesOtcLotSize = m_nasdaqSize[3];
    w.otcSlippage = m_nasdaqSlippage;
    w.otcInetSize = m_nasdaqUseLot[0];
    w.otcArcaSize = m_nasdaqUseLot[1];
    w.otcBatsSize = m_nasdaqUseLot[2];
    w.otcSoesSize = m_nasdaqUseLot[3];
    w.otcDay = m_nasdaqDay;
    for (int r = 0; r < kRows; ++r) {
        w.sweepVenue[r] = m_venue[r];
        w.sweepTif[r] = m_tif[r];
        w.sweepPrice[r] = m_price[r];
        w.sweepRoutable[r] = m_routable[r];
    }
    w.sweepVenuePostBalance = m_venue[kPostBalance];
    w.sweepTifPostBalance = m_tif[kPostBalance];
    w.sweepPricePostBalance = m_price[kPostBalance];
    w.sweepRoutablePostBalance = m_routable[kPostBalance];
    w.sweepUsePostBalance = m_usePostBalance;
    w.sweepPayThruSmall = m_payThruSmall;
    w.sweepPayThruBig = m_payThruBig;
    w.sweepTimeout = static_cast<uint32_t>(m_timeout);
}
