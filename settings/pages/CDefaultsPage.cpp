/*
 * Edits the order defaults: sizes and scroll steps, the destination, order type and duration
 * combos, the cover settings for the listed and Nasdaq sides, and the ordered venue list. Plain
 * fields travel through members and DoDataExchange, while combos and lists are filled in
 * OnInitDialog and read directly in OnOK. The two cover sides share one set of methods, driven by
 * a CoverSide table of control ids. A change of cover destination or order type refills the combos
 * that depend on it, then applies PriceRule and RoutingRule in that order. The settings are
 * written only in OnOK.
 */
#include "settings/pages/CDefaultsPage.h"

#include <algorithm>
#include <vector>

#include "marketdata/ComboFillers.h"
#include "marketdata/OrderCodes.h"
#include "marketdata/OrderVocabulary.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/CSpinButtonCtrl.h"
#include "settings/ProfileSettings.h"
#include "settings/pages/CComboBoxAdapter.h"
#include "settings/pages/ISettingsHost.h"
#include "settings/pages/PageHelpers.h"

namespace {
constexpr int kDuration = 1459, kListedFeed = 1567, kListedOrder = 1568, kNasdaqFeed = 1415, kNasdaqOrder = 1414;
constexpr int kAvailable = 1543, kSelected = 1544, kSelect = 1132, kUnselect = 1072, kSpin = 1547;
// Destination codes, as the destination combos carry them in their item data.
constexpr int kArca = 8, kBats = 9, kInet = 31, kSdot = 32, kHunt = 36;
// Order type codes. kHuntMarket and kHuntLimit stand in for the plain types when the destination
// is kHunt.
constexpr int kMarket = 1, kLimit = 2, kStopMarket = 3, kDirectPlus = 14, kHuntMarket = 104, kHuntLimit = 105;
// Two durations and one price rule. kIoc is 0, which is also what Code returns for a combo without
// a selection, so RoutingRule treats an empty duration like IOC. kPayThru must match the "PAYTHRU"
// entry in kPriceRules.
constexpr int kIoc = 0, kDay = 99999, kPayThru = 1;

// A combo line and the code stored for it. The code, not the position in the list, goes into the
// settings.
struct Entry {
    const char* text;
    int data;
};
constexpr Entry kPriceRules[] = {{"PAYTHRU", 1},      {"SHOWN", 2},        {"NBBO", 3},
                                 {"PRIMARY", 4},      {"PAYTHRU NBBO", 5}, {"PAYTHRU PRIMARY", 6}};

// Code's 0 for "nothing selected" is not among these types, so an empty order type combo counts as
// priced.
bool WithoutPrice(int orderType) { return orderType == kMarket || orderType == kStopMarket || orderType == kHuntMarket; }
}  // namespace

// The control ids of one cover side. The shared methods take this instead of branching on the
// side; listed picks the matching members and switches on the rules that hold for the listed side
// only.
struct CDefaultsPage::CoverSide {
    int destination, orderType, duration, price, payThru, routable, priceLabel, payThruLabel;
    bool listed;
};
// The values are matched by position to the fields above: destination 1569, order type 1570,
// duration 1572, price 1574, pay-through 1575, routable 2190, then the two labels. A field
// inserted in the struct shifts both tables.
const CDefaultsPage::CoverSide CDefaultsPage::kListed{1569, 1570, 1572, 1574, 1575, 2190, 2193, 2194, true};
const CDefaultsPage::CoverSide CDefaultsPage::kNasdaq{1416, 1573, 1417, 1577, 1578, 2191, 2195, 2196, false};

CDefaultsPage::CDefaultsPage(CWnd*, ISettingsHost& host) : CPropertyPage(IDD), m_settings(host.Settings()) {}

const CMessageMap* CDefaultsPage::GetMessageMap() const
{
    // Built on the first call and shared by all instances. The listed price combo has an entry and
    // the Nasdaq one has none, because RoutingRule looks at the price on the listed side only.
    // Each venue list's double click does the same as its button.
    static const CMessageMap map =
        CMessageMap(CPropertyPage::GetMessageMap())
            .OnControl(CBN_SELCHANGE, kListedFeed, &CDefaultsPage::OnListedDestination)
            .OnControl(CBN_SELCHANGE, kNasdaqFeed, &CDefaultsPage::OnNasdaqDestination)
            .OnControl(CBN_SELCHANGE, kListed.destination, &CDefaultsPage::OnListedCoverDestination)
            .OnControl(CBN_SELCHANGE, kNasdaq.destination, &CDefaultsPage::OnNasdaqCoverDestination)
            .OnControl(CBN_SELCHANGE, kListed.orderType, &CDefaultsPage::OnListedCoverOrderType)
            .OnControl(CBN_SELCHANGE, kNasdaq.orderType, &CDefaultsPage::OnNasdaqCoverOrderType)
            .OnControl(CBN_SELCHANGE, kListed.duration, &CDefaultsPage::OnListedCoverRouting)
            .OnControl(CBN_SELCHANGE, kListed.price, &CDefaultsPage::OnListedCoverRouting)
            .OnControl(CBN_SELCHANGE, kNasdaq.duration, &CDefaultsPage::OnNasdaqCoverRouting)
            .OnCommand(kListed.routable, &CDefaultsPage::OnRoutable)
            .OnCommand(kNasdaq.routable, &CDefaultsPage::OnRoutable)
            .OnCommand(kSelect, &CDefaultsPage::OnSelectVenue)
            .OnControl(LBN_DBLCLK, kAvailable, &CDefaultsPage::OnSelectVenue)
            .OnCommand(kUnselect, &CDefaultsPage::OnUnselectVenue)
            .OnControl(LBN_DBLCLK, kSelected, &CDefaultsPage::OnUnselectVenue)
            .OnNotify(UDN_DELTAPOS, kSpin, &CDefaultsPage::OnSpin);
    return &map;
}

// Combos and venue lists are left out on purpose: OnInitDialog fills them and OnOK reads them by
// control id.
void CDefaultsPage::DoDataExchange(CDataExchange* dx)
{
    DDX_Number(dx, 1562, m_lotSize);
    DDX_Number(dx, 1571, m_maxLotSize);
    DDX_Number(dx, 1411, m_reserveSize);
    DDX_Number(dx, 1413, m_customStep);
    DDX_Number(dx, 1566, m_sizeScroll);
    DDX_Number(dx, 1563, m_sizeScrollBig);
    DDX_Number(dx, 1564, m_priceScroll);
    DDX_Number(dx, 1565, m_priceScrollBig);
    DDX_Check(dx, 1473, m_useDuration);
    DDX_Check(dx, 1472, m_useListedFeed);
    DDX_Check(dx, 1471, m_useListedOrder);
    DDX_Check(dx, 1475, m_useNasdaqFeed);
    DDX_Check(dx, 1474, m_useNasdaqOrder);
    DDX_Number(dx, kListed.payThru, m_listedPayThru);
    DDX_Check(dx, kListed.routable, m_listedRoutable);
    DDX_Number(dx, kNasdaq.payThru, m_nasdaqPayThru);
    DDX_Check(dx, kNasdaq.routable, m_nasdaqRoutable);
    DDX_Number(dx, 1412, m_customCoverSize);
    DDX_Check(dx, 1476, m_keepLotSize);
    DDX_Check(dx, 1477, m_keepLotSizeOnNewSymbol);
    DDX_Check(dx, 1983, m_passiveStyle);
    DDX_Check(dx, 1982, m_clearBox);
}

// Gives the code of the selected item, or 0 when the combo is missing or has no selection. As 0 is
// also a real duration, a caller that must tell the two apart has to test GetCurSel, as OnOK does.
int CDefaultsPage::Code(int comboId) const
{
    CComboBox* combo = PageCombo(*this, comboId);
    if (!combo)
        return 0;
    CComboBoxAdapter adapter(*combo);
    return combo->GetCurSel() >= 0 ? GetComboSelData(adapter) : 0;
}

// Refills an order type combo with what the destination allows and asks for the type in select.
// Opening the page passes keepUnoffered as true to protect stored values; the handlers for a new
// destination pass false and accept the selection the fill makes.
void CDefaultsPage::FillOrderTypes(int comboId, int destination, bool coverList, int select, bool keepUnoffered)
{
    CComboBox* combo = PageCombo(*this, comboId);
    if (!combo)
        return;
    CComboBoxAdapter adapter(*combo);
    FillOrderTypeCombo(GetAllowedOrderTypes(destination, false, coverList), adapter, select);
    // A stored type the destination does not offer shows no selection, so OK leaves it as stored
    // instead of writing whichever type happens to come first.
    if (keepUnoffered && GetComboSelData(adapter) != select)
        combo->SetCurSel(-1);
}

BOOL CDefaultsPage::OnInitDialog()
{
    const ORDER_DEFAULTS& d = m_settings.orderDefaults;
    m_lotSize = d.defaultLotSize;
    m_maxLotSize = d.maxLotSize;
    m_reserveSize = d.reserveSize;
    m_customStep = d.customSizeStep;
    m_sizeScroll = d.sizeScroll;
    m_sizeScrollBig = d.sizeScrollBig;
    m_priceScroll = d.priceScroll;
    m_priceScrollBig = d.priceScrollBig;
    m_useDuration = d.useDefaultDuration;
    m_useListedFeed = d.useDefaultListedFeed;
    m_useListedOrder = d.useDefaultListedOrder;
    m_useNasdaqFeed = d.useDefaultNasdaqFeed;
    m_useNasdaqOrder = d.useDefaultNasdaqOrder;
    m_listedPayThru = d.defaultListedPayThruCover;
    m_listedRoutable = d.defaultListedRoutableCover;
    m_nasdaqPayThru = d.defaultNasdaqPayThruCover;
    m_nasdaqRoutable = d.defaultNasdaqRoutableCover;
    m_customCoverSize = d.defaultCustomCoverSize;
    m_keepLotSize = d.keepLotSize;
    m_keepLotSizeOnNewSymbol = d.keepLotSizeOnNewSymbol;
    m_passiveStyle = d.orderEntryPassiveStyle;
    m_clearBox = d.orderEntryClearBox;
    // Both buttons are set up before the rules further down can call SetCheck on them.
    m_listedRoutableButton.Init(static_cast<UINT>(kListed.routable), this);
    m_nasdaqRoutableButton.Init(static_cast<UINT>(kNasdaq.routable), this);
    // The members have to be loaded before this call, and the combos are filled after it.
    CPropertyPage::OnInitDialog();

    const std::pair<int, int> destinations[] = {{kListedFeed, d.defaultListedFeed},
                                                {kListed.destination, d.defaultListedFeedCover},
                                                {kNasdaqFeed, d.defaultNasdaqFeed},
                                                {kNasdaq.destination, d.defaultNasdaqFeedCover}};
    for (const auto& [id, code] : destinations)
        if (CComboBox* combo = PageCombo(*this, id)) {
            CComboBoxAdapter adapter(*combo);
            // Tells the filler which of the two markets the combo belongs to; cover and ordinary
            // combos are treated alike.
            const bool nasdaq = id == kNasdaqFeed || id == kNasdaq.destination;
            FillDestinationCombo(adapter, nasdaq, code, false);
        }

    // Each type list is built from the stored destination, not from the destination combo's
    // current selection.
    FillOrderTypes(kListedOrder, d.defaultListedFeed, false, d.defaultListedOrder, true);
    FillOrderTypes(kNasdaqOrder, d.defaultNasdaqFeed, false, d.defaultNasdaqOrder, true);
    FillOrderTypes(kListed.orderType, d.defaultListedFeedCover, true, d.defaultListedOrderCover, true);
    FillOrderTypes(kNasdaq.orderType, d.defaultNasdaqFeedCover, true, d.defaultNasdaqOrderCover, true);

    const std::pair<int, int> durations[] = {{kDuration, d.defaultDuration},
                                             {kListed.duration, d.defaultListedDurationCover},
                                             {kNasdaq.duration, d.defaultNasdaqDurationCover}};
    for (const auto& [id, code] : durations)
        if (CComboBox* combo = PageCombo(*this, id)) {
            CComboBoxAdapter adapter(*combo);
            // All three duration combos open with the list allowed for kArca, whatever destination
            // is stored. A cover duration combo gets the shorter list of FillCoverDurations once
            // its destination changes.
            FillTimeInForceCombo(GetAllowedTimeInForces(kArca), adapter, code);
        }

    const std::pair<int, int> prices[] = {{kListed.price, d.defaultListedPriceCover},
                                          {kNasdaq.price, d.defaultNasdaqPriceCover}};
    for (const auto& [id, code] : prices)
        if (CComboBox* combo = PageCombo(*this, id)) {
            combo->ResetContent();
            for (const Entry& e : kPriceRules) {
                const int at = combo->AddString(e.text);
                combo->SetItemData(at, static_cast<std::uintptr_t>(e.data));
                // A stored code outside 1 to 6 matches no entry, so the combo stays without a
                // selection and OnOK keeps the stored value.
                if (e.data == code)
                    combo->SetCurSel(at);
            }
        }

    // The rules read current selections through Code, so this loop must come after the combos are
    // filled. PriceRule goes first because it may enable the routable box that RoutingRule then
    // disables.
    for (const CoverSide* side : {&kListed, &kNasdaq}) {
        PriceRule(*side);
        EnableItem(*this, side->duration, Code(side->destination) != kHunt);
        RoutingRule(*side);
    }

    CListBox* available = PageList(*this, kAvailable);
    CListBox* selected = PageList(*this, kSelected);
    if (available && selected) {
        std::vector<std::string> known(std::begin(kVenueNames), std::end(kVenueNames));
        available->ResetContent();
        selected->ResetContent();
        // Each stored name is taken out of known once it is placed, so an unknown name or a repeat
        // is dropped. With known names A, B, C and stored B, X, B, the selected list gets B and
        // the available list A and C.
        for (const std::string& name : d.venues)
            if (auto it = std::find(known.begin(), known.end(), name); it != known.end()) {
                // Index -1 appends, which keeps the stored order of the venues.
                selected->InsertString(-1, name);
                known.erase(it);
            }
        for (const std::string& name : known)
            available->InsertString(-1, name);
    }
    return TRUE;
}

// Changes the member and the button together. If only one were set, the next data exchange could
// bring the old state back.
void CDefaultsPage::SetRoutable(const CoverSide& side, bool checked)
{
    (side.listed ? m_listedRoutable : m_nasdaqRoutable) = checked ? 1 : 0;
    CQuickButton& button = side.listed ? m_listedRoutableButton : m_nasdaqRoutableButton;
    button.SetCheck(checked ? BST_CHECKED : BST_UNCHECKED);
}

// An order type without a price can be neither priced nor routed: the routable box is cleared, and
// it is disabled along with the price and pay-through controls and their labels. For a priced type
// all five are enabled, and RoutingRule must then narrow the routable box.
void CDefaultsPage::PriceRule(const CoverSide& side)
{
    const bool priced = !WithoutPrice(Code(side.orderType));
    if (!priced)
        SetRoutable(side, false);
    for (int id : {side.priceLabel, side.price, side.payThruLabel, side.payThru, side.routable})
        EnableItem(*this, id, priced);
}

// Decides whether the routable box can be used, from the current destination, duration, order type
// and price. Destination 8 with duration 99999 and type 2 leaves it enabled; the same with
// duration 0 unchecks and disables it.
void CDefaultsPage::RoutingRule(const CoverSide& side)
{
    const int destination = Code(side.destination);
    const int duration = Code(side.duration);
    const int orderType = Code(side.orderType);
    bool possible = (destination == kArca || destination == kBats || destination == kInet || destination == kSdot) &&
                    duration != kIoc;
    if (!possible)
        SetRoutable(side, false);
    // This only disables the box; clearing it for such a type is done in PriceRule.
    if (WithoutPrice(orderType))
        possible = false;
    // On the listed side, destination 32, type 2, duration 99999 and price 1 tick the box and lock
    // it. The early return keeps the last line from enabling it again.
    if (side.listed && destination == kSdot && orderType == kLimit && duration == kDay && Code(side.price) == kPayThru) {
        // Routing is forced for this combination.
        SetRoutable(side, true);
        EnableItem(*this, side.routable, false);
        return;
    }
    EnableItem(*this, side.routable, possible);
}

// Rebuilds the list with DAY and, where allowed, IOC, and selects DAY, so an earlier choice is
// lost. It reads the order type, so that combo must be refilled first.
void CDefaultsPage::FillCoverDurations(const CoverSide& side)
{
    CComboBox* combo = PageCombo(*this, side.duration);
    if (!combo)
        return;
    const int destination = Code(side.destination);
    combo->ResetContent();
    combo->SetItemData(combo->AddString("DAY"), static_cast<std::uintptr_t>(kDay));
    // IOC is withheld for kHunt on both sides, and for kDirectPlus on the listed side only.
    if (destination != kHunt && !(side.listed && Code(side.orderType) == kDirectPlus))
        combo->SetItemData(combo->AddString("IOC"), static_cast<std::uintptr_t>(kIoc));
    combo->SetCurSel(0);
}

// A new destination asks for its limit type: 105 for destination 36, otherwise 2.
void CDefaultsPage::OnListedDestination()
{
    const int destination = Code(kListedFeed);
    FillOrderTypes(kListedOrder, destination, false, destination == kHunt ? kHuntLimit : kLimit, false);
}

void CDefaultsPage::OnNasdaqDestination()
{
    const int destination = Code(kNasdaqFeed);
    FillOrderTypes(kNasdaqOrder, destination, false, destination == kHunt ? kHuntLimit : kLimit, false);
}

// Each step relies on the one before: the types depend on the destination, the durations on the
// type, and the rules on all of them. Choosing destination 36 asks for type 105, leaves DAY as the
// only duration, disables that combo, and has RoutingRule uncheck and disable the routable box.
void CDefaultsPage::OnCoverDestination(const CoverSide& side)
{
    const int destination = Code(side.destination);
    FillOrderTypes(side.orderType, destination, true, destination == kHunt ? kHuntLimit : kLimit, false);
    FillCoverDurations(side);
    EnableItem(*this, side.duration, destination != kHunt);
    PriceRule(side);
    RoutingRule(side);
}

// Refills the durations before the rules, since RoutingRule reads the duration. For destination 31
// the method stops first, so durations, price and routing controls stay as they were.
void CDefaultsPage::OnCoverOrderType(const CoverSide& side)
{
    if (Code(side.destination) == kInet)
        return;
    FillCoverDurations(side);
    PriceRule(side);
    RoutingRule(side);
}

// Message map handlers take no arguments, so these short methods supply the side.
void CDefaultsPage::OnListedCoverDestination() { OnCoverDestination(kListed); }
void CDefaultsPage::OnNasdaqCoverDestination() { OnCoverDestination(kNasdaq); }
void CDefaultsPage::OnListedCoverOrderType() { OnCoverOrderType(kListed); }
void CDefaultsPage::OnNasdaqCoverOrderType() { OnCoverOrderType(kNasdaq); }
void CDefaultsPage::OnListedCoverRouting() { RoutingRule(kListed); }
void CDefaultsPage::OnNasdaqCoverRouting() { RoutingRule(kNasdaq); }
// Brings the controls into the members after a click, so the routable member matches its button.
void CDefaultsPage::OnRoutable() { UpdateData(TRUE); }

// Moves the selected name to the end of the other list. Nothing happens when a list is missing or
// no row is selected.
void CDefaultsPage::MoveVenue(int fromId, int toId)
{
    CListBox* from = PageList(*this, fromId);
    CListBox* to = PageList(*this, toId);
    if (!from || !to || from->GetCurSel() < 0)
        return;
    const int sel = from->GetCurSel();
    // The text has to be read before its row is deleted.
    to->InsertString(-1, from->GetText(sel));
    from->DeleteString(sel);
}

void CDefaultsPage::OnSelectVenue() { MoveVenue(kAvailable, kSelected); }
void CDefaultsPage::OnUnselectVenue() { MoveVenue(kSelected, kAvailable); }

void CDefaultsPage::OnSpin(NMHDR* header, LRESULT* result)
{
    *result = 0;
    // Row order in this list matters, because OnOK stores the venues from top to bottom.
    MoveSelectedRow(PageList(*this, kSelected), header);
}

void CDefaultsPage::OnOK()
{
    // Must come first: the assignments below copy members, which until now may lack the latest
    // typing.
    UpdateData(TRUE);
    ORDER_DEFAULTS& d = m_settings.orderDefaults;
    d.defaultLotSize = m_lotSize;
    d.maxLotSize = m_maxLotSize;
    d.reserveSize = m_reserveSize;
    d.customSizeStep = m_customStep;
    d.sizeScroll = m_sizeScroll;
    d.sizeScrollBig = m_sizeScrollBig;
    d.priceScroll = m_priceScroll;
    d.priceScrollBig = m_priceScrollBig;
    d.useDefaultDuration = m_useDuration;
    d.useDefaultListedFeed = m_useListedFeed;
    d.useDefaultListedOrder = m_useListedOrder;
    d.useDefaultNasdaqFeed = m_useNasdaqFeed;
    d.useDefaultNasdaqOrder = m_useNasdaqOrder;
    d.defaultListedPayThruCover = m_listedPayThru;
    d.defaultListedRoutableCover = m_listedRoutable;
    d.defaultNasdaqPayThruCover = m_nasdaqPayThru;
    d.defaultNasdaqRoutableCover = m_nasdaqRoutable;
    d.defaultCustomCoverSize = m_customCoverSize;
    d.keepLotSize = m_keepLotSize;
    d.keepLotSizeOnNewSymbol = m_keepLotSizeOnNewSymbol;
    d.orderEntryPassiveStyle = m_passiveStyle;
    d.orderEntryClearBox = m_clearBox;

    // Pairs each combo with the setting it fills. A new combo needs a row here as well as its fill
    // in OnInitDialog.
    const std::pair<int, int32_t*> combos[] = {
        {kDuration, &d.defaultDuration},
        {kListedFeed, &d.defaultListedFeed},
        {kListedOrder, &d.defaultListedOrder},
        {kNasdaqFeed, &d.defaultNasdaqFeed},
        {kNasdaqOrder, &d.defaultNasdaqOrder},
        {kListed.destination, &d.defaultListedFeedCover},
        {kListed.orderType, &d.defaultListedOrderCover},
        {kListed.duration, &d.defaultListedDurationCover},
        {kListed.price, &d.defaultListedPriceCover},
        {kNasdaq.destination, &d.defaultNasdaqFeedCover},
        {kNasdaq.orderType, &d.defaultNasdaqOrderCover},
        {kNasdaq.duration, &d.defaultNasdaqDurationCover},
        {kNasdaq.price, &d.defaultNasdaqPriceCover},
    };
    // A combo without a selection is skipped, so its setting keeps the stored value. Without the
    // test, Code's 0 would overwrite it, for example for a stored order type that the destination
    // does not offer.
    for (const auto& [id, value] : combos)
        if (CComboBox* combo = PageCombo(*this, id); combo && combo->GetCurSel() >= 0)
            *value = Code(id);

    // The list is rebuilt from the control, not merged, so names that OnInitDialog dropped
    // disappear from the settings here.
    d.venues.clear();
    if (CListBox* selected = PageList(*this, kSelected))
        for (int i = 0; i < selected->GetCount(); ++i)
            d.venues.push_back(selected->GetText(i));
}
