/*
 * Runs the order entry page of a docked sheet, from filling its boxes to sending its orders. A
 * destination change refills the order types, and the chosen type then decides the durations and
 * which of the price, stop, peg and reserve boxes are open. A button press gathers the boxes into
 * a form, a builder turns it into an order or a refusal, and an accepted order is logged before it
 * goes to the session. The compact and hidden states are copied to the sheet when they are
 * toggled, and the owner window supplies the symbol, the share count and the flags for what is
 * shown.
 */
#include "windows/orderentry/CClickEntry.h"

#include <cstdlib>

#include "controls/DrawHelpers.h"
#include "marketdata/ComboFillers.h"
#include "marketdata/OrderCodes.h"
#include "marketdata/OrderVocabulary.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CScrollBar.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/ModalService.h"
#include "platform/ui/SysColors.h"
#include "protocol/SymbolText.h"
#include "session/CBaseDlg.h"
#include "session/ISessionLog.h"
#include "session/ISessionOrders.h"
#include "session/ISessionWindows.h"
#include "windows/common/WindowTypes.h"
#include "settings/ProfileSettings.h"
#include "settings/WindowSettings.h"
#include "settings/pages/CComboBoxAdapter.h"
#include "controls/CCharFilterEdit.h"
#include "windows/orderentry/CClickSheet.h"
#include "windows/orderentry/IClickSheetOwner.h"
#include "windows/orderentry/model/ClickEntryOrders.h"
#include "windows/orderentry/model/OrderBoxNumber.h"

namespace {

// The bare numbers used further down are mostly the scroll bars beside these boxes: 1436 and 1109
// for size, 1437 and 1110 for reserve, 1106 and 1114 for price, 1107 and 1113 for stop, 1108 and
// 1112 for peg.
enum : UINT {
    kSize = 1056, kReserve = 1411, kDestination = 1412, kType = 1413, kPrice = 1055, kDuration = 1415,
    kStop = 1417, kPeg = 1418, kBuy = 1118, kSell = 1119, kShort = 1728, kCancel = 1522, kCompact = 1555,
    kHide = 1425, kQuickAsk = 1405, kQuickBid = 1408, kQuickBuyMkt = 1406, kQuickSellMkt = 1409,
    kLot = 1014, kSellShort = 1471, kHidden = 1984, kDispersion = 1431, kAccount = 1132,
};
// Steps of the price and size buttons, indexed by a button's place within its group of four (see
// OnCommand).
constexpr double kPriceRows[4] = {1.0, 0.1, 0.05, 0.01};
constexpr int kSizeRows[4] = {1, 100, 500, 1000};

bool AllowedType(int type)
{
    return type == ORDER_TYPE_MARKET || type == ORDER_TYPE_LIMIT || type == ORDER_TYPE_STOP_MARKET
        || type == ORDER_TYPE_DIRECT_PLUS || type == ORDER_TYPE_HUNT_MARKET || type == ORDER_TYPE_HUNT_LIMIT;
}

// Keeps the order of the allowed list and drops the types this page does not handle; the result
// may be empty.
std::vector<int> ClickTypes(const std::vector<int>& allowed)
{
    std::vector<int> out;
    for (int t : allowed)
        if (AllowedType(t))
            out.push_back(t);
    return out;
}

}  // namespace

CClickEntry::CClickEntry(IClickSheetOwner* owner, int switchButtons, CClickSheet* sheet, int compact)
    : CClickSheetPage(kTemplateId, "Click Entry", owner), m_pSheet(sheet), m_bSwitch(switchButtons),
      m_bCompact(compact)
{
}

CClickEntry::~CClickEntry()
{
    // Destroying the window here, not in a base destructor, lets virtual calls made on the way
    // still reach this class while its members exist.
    if (m_hWnd)
        DestroyWindow();
}

std::string CClickEntry::Symbol() const { return m_pOwner ? m_pOwner->OwnerSymbol() : std::string(); }

CComboBox* CClickEntry::Combo(UINT id) const { return static_cast<CComboBox*>(GetDlgItem(static_cast<int>(id))); }

// Without a selection the code is 31, which looks like any other destination; a caller that must
// tell the two apart passes has.
int CClickEntry::DestinationCode(bool* has) const
{
    CComboBox* c = Combo(kDestination);
    const int sel = c ? c->GetCurSel() : -1;
    if (has)
        *has = sel >= 0;
    return sel >= 0 ? static_cast<int>(c->GetItemData(sel)) : 31;
}

std::string CClickEntry::DestinationText() const
{
    CComboBox* c = Combo(kDestination);
    const int sel = c ? c->GetCurSel() : -1;
    return sel >= 0 ? c->GetLBText(sel) : std::string();
}

BOOL CClickEntry::OnInitDialog()
{
    CClickSheetPage::OnInitDialog();
    m_EditColors.Create(Settings());

    const UINT big[4] = {kBuy, kSell, kShort, kCancel};
    // The faces follow the action and not the control: with the switch on, the kBuy button sells
    // and is red, and the kSell button buys and is green.
    const COLORREF faces[4] = {m_bSwitch ? RGB(255, 0, 0) : RGB(0, 255, 0), m_bSwitch ? RGB(0, 255, 0) : RGB(255, 0, 0),
                               RGB(128, 0, 255), RGB(255, 255, 0)};
    for (int i = 0; i < 4; ++i) {
        m_Buttons[i].SubclassDlgItem(big[i], this);
        m_Buttons[i].m_crFace = faces[i];
        m_Buttons[i].m_crText = RGB(0, 0, 0);
        m_Buttons[i].SetButtonFont(Template() ? Template()->fontPoints + 2 : 10,
                                   Template() ? Template()->fontFace : std::string("MS Sans Serif"), TRUE);
    }
    const UINT priceIds[3] = {kPrice, kStop, kPeg};
    for (int i = 0; i < 3; ++i) {
        m_PriceEdits[i] = std::make_unique<CCharFilterEdit>();
        m_PriceEdits[i]->SubclassDlgItem(priceIds[i], this);
        m_PriceEdits[i]->SetFilter(CCharFilterEdit::PriceChar);
    }

    // Destinations come first, because the default order type below is asked for the destination
    // now selected.
    FillDestinations(true);
    if (CComboBox* type = Combo(kType)) {
        CComboBoxAdapter adapter(*type);
        const bool nasdaq = IsNasdaqSymbol(Symbol().c_str());
        // The page opens with limit and market only; the types a destination allows are listed
        // once OnDestinationChanged runs.
        FillOrderTypeCombo({ORDER_TYPE_LIMIT, ORDER_TYPE_MARKET}, adapter,
                           Orders() ? Orders()->GetDefaultOrderType(nasdaq, DestinationCode()) : ORDER_TYPE_LIMIT);
    }
    if (CComboBox* tif = Combo(kDuration)) {
        CComboBoxAdapter adapter(*tif);
        FillTimeInForceCombo(GetAllowedTimeInForces(0), adapter, Orders() ? Orders()->GetDefaultDuration() : 99999);
    }
    // Needs the type combo filled, since the selected type decides whether the reserve box is
    // open.
    UpdateReserve();
    ReloadAccounts();
    m_bLot = 1;
    if (auto* lot = static_cast<CButton*>(GetDlgItem(kLot)))
        lot->SetCheck(BST_CHECKED);
    SetText(kSize, std::to_string(m_pOwner ? m_pOwner->OwnerOrderShares() : 0));
    SetWindowText("ClickEntry");
    SetText(kCompact, m_bCompact ? ">" : "<");
    // A page that starts collapsed takes its own and the sheet's height only: the Level 2 window keeps
    // its size, and with it room for its book lists above the sheet.
    if (m_bCompact)
        ApplyCompact(false);
    return TRUE;
}

// The symbol picks one of three lists: option exchanges, the when-issued list, or the general
// destinations. Only the general list is given a default feed, and then only if the caller wants
// one and a session is there; otherwise -1 is passed.
void CClickEntry::FillDestinations(bool withDefault)
{
    CComboBox* combo = Combo(kDestination);
    if (!combo)
        return;
    CComboBoxAdapter adapter(*combo);
    const std::string symbol = Symbol();
    const bool nasdaq = IsNasdaqSymbol(symbol.c_str());
    if (IsOptionSymbol(symbol.c_str()))
        FillOptionExchangeCombo(adapter, -1);
    else if (IsWhenIssuedSymbol(symbol.c_str()))
        FillVseTseCombo(adapter, -1);
    else
        FillDestinationCombo(adapter, nasdaq, withDefault && Orders() ? Orders()->GetDefaultFeed(nasdaq) : -1, true);
}

// A configured default feed wins over the route for ordinary symbols. Option and when-issued lists
// are filled without a default, so there the route is still looked up.
void CClickEntry::SelectRoute(const std::string& route)
{
    CComboBox* combo = Combo(kDestination);
    if (!combo)
        return;
    const std::string symbol = Symbol();
    const bool nasdaq = IsNasdaqSymbol(symbol.c_str());
    const int defaultFeed = Orders() ? Orders()->GetDefaultFeed(nasdaq) : -1;
    if (defaultFeed == -1) {
        // The route is first searched as given, then under the name MapClickRouteName gives for
        // it. An empty route goes straight to the mapped name, and if that is not found either,
        // the combo is left without a selection.
        int index = route.empty() ? CB_ERR : combo->FindString(-1, route);
        if (index == CB_ERR)
            index = combo->FindString(-1, MapClickRouteName(route, nasdaq));
        combo->SetCurSel(index == CB_ERR ? -1 : index);
    } else {
        FillDestinations(true);
        if (IsOptionSymbol(symbol.c_str()) || IsWhenIssuedSymbol(symbol.c_str())) {
            const int index = combo->FindString(-1, route);
            if (index != CB_ERR)
                combo->SetCurSel(index);
        }
    }
    // Called directly, so that types, durations and reserve follow a selection made by code just
    // as they follow one made by the user.
    OnDestinationChanged();
}

void CClickEntry::OnDestinationChanged()
{
    const int destination = DestinationCode();
    const bool nasdaq = IsNasdaqSymbol(Symbol().c_str());
    if (CComboBox* type = Combo(kType)) {
        CComboBoxAdapter adapter(*type);
        // The types are refilled before the calls below, which read the new selection from this
        // combo.
        FillOrderTypeCombo(ClickTypes(GetAllowedOrderTypes(destination, false, false)), adapter,
                           Orders() ? Orders()->GetDefaultOrderType(nasdaq, destination) : ORDER_TYPE_LIMIT);
    }
    OnTypeChanged();
    FillDurations();
    UpdateReserve();
}

void CClickEntry::FillDurations()
{
    if (CComboBox* tif = Combo(kDuration)) {
        CComboBoxAdapter adapter(*tif);
        FillTimeInForceCombo(GetAllowedTimeInForces(DestinationCode()), adapter,
                             Orders() ? Orders()->GetDefaultDuration() : 99999);
    }
}

// Works in two passes: the first sets price and stop for the three plain types, the second refills
// the durations and settles the rest. The hunt types change only the price box and leave the stop
// box as it was.
void CClickEntry::OnTypeChanged()
{
    CComboBox* typeBox = Combo(kType);
    const int sel = typeBox ? typeBox->GetCurSel() : -1;
    const int type = sel >= 0 ? static_cast<int>(typeBox->GetItemData(sel)) : 0;
    if (type == ORDER_TYPE_MARKET) {
        EnablePrice(false);
        EnableStop(false);
    } else if (type == ORDER_TYPE_LIMIT) {
        EnablePrice(true);
        EnableStop(false);
    } else if (type == ORDER_TYPE_STOP_MARKET) {
        EnablePrice(false);
        EnableStop(true);
    }
    // The reserve is updated before the early returns below, so it follows the type in every case.
    UpdateReserve();
    // This type takes a single duration, DAY. It returns before FillDurations, which would replace
    // that one entry with the destination's list.
    if (type == ORDER_TYPE_DIRECT_PLUS) {
        if (CComboBox* tif = Combo(kDuration)) {
            tif->ResetContent();
            const int i = tif->AddString("DAY");
            tif->SetItemData(i, 99999);
            tif->SetCurSel(i);
        }
        EnablePrice(true);
        EnableStop(false);
        return;
    }
    FillDurations();
    switch (type) {
    case ORDER_TYPE_MARKET:
    case ORDER_TYPE_HUNT_MARKET:
        EnablePrice(false);
        break;
    case ORDER_TYPE_LIMIT:
        // Index 0 replaces the default duration that FillDurations has just asked for.
        if (CComboBox* tif = Combo(kDuration))
            tif->SetCurSel(0);
        EnablePrice(true);
        break;
    case ORDER_TYPE_HUNT_LIMIT:
        EnablePrice(true);
        break;
    case ORDER_TYPE_STOP_MARKET:
        EnablePrice(false);
        EnableStop(true);
        break;
    // With any other type, or none selected, the peg box is left alone.
    default:
        return;
    }
    DisablePeg();
}

// Sets the peg box to 0 and disables it together with its two scroll bars.
void CClickEntry::DisablePeg()
{
    SetText(kPeg, "0");
    for (UINT id : {static_cast<UINT>(kPeg), 1108u, 1112u})
        if (CWnd* w = GetDlgItem(static_cast<int>(id)))
            w->EnableWindow(FALSE);
}

// The box and its two scroll bars change together. The flag must match them, because StepPrice
// moves the price only while it is set.
void CClickEntry::EnablePrice(bool on)
{
    for (UINT id : {static_cast<UINT>(kPrice), 1106u, 1114u})
        if (CWnd* w = GetDlgItem(static_cast<int>(id)))
            w->EnableWindow(on ? TRUE : FALSE);
    m_bPriceEnabled = on ? 1 : 0;
}

void CClickEntry::EnableStop(bool on)
{
    for (UINT id : {static_cast<UINT>(kStop), 1107u, 1113u})
        if (CWnd* w = GetDlgItem(static_cast<int>(id)))
            w->EnableWindow(on ? TRUE : FALSE);
    m_bStopEnabled = on ? 1 : 0;
    // A pending stop price is written once, when the box opens, and then forgotten; later calls
    // leave what the trader typed.
    if (on && m_bPendingStop) {
        SetText(kStop, m_strPendingStop);
        m_bPendingStop = false;
    }
}

// Only stores the text, replacing one still waiting. It reaches the box at the next
// EnableStop(true), even if the box is open already.
void CClickEntry::SetPendingStopPrice(const std::string& text)
{
    m_strPendingStop = text;
    m_bPendingStop = true;
}

// Only ever enables: with false the price and stop boxes keep their state, and size, destination
// and duration are opened either way.
void CClickEntry::EnableOrderBoxes(bool priceAndStop)
{
    if (priceAndStop) {
        EnablePrice(true);
        EnableStop(true);
    }
    for (UINT id : {kSize, kDestination, kDuration})
        if (CWnd* w = GetDlgItem(static_cast<int>(id)))
            w->EnableWindow(TRUE);
}

void CClickEntry::UpdateReserve()
{
    CComboBox* typeBox = Combo(kType);
    const int sel = typeBox ? typeBox->GetCurSel() : -1;
    const int type = sel >= 0 ? static_cast<int>(typeBox->GetItemData(sel)) : 0;
    // A reserve goes only with a market or limit order, and not while the sell short box is
    // ticked.
    const bool open = !m_bSellShort && (type == ORDER_TYPE_MARKET || type == ORDER_TYPE_LIMIT);
    for (UINT id : {static_cast<UINT>(kReserve), 1437u, 1110u})
        if (CWnd* w = GetDlgItem(static_cast<int>(id)))
            w->EnableWindow(open ? TRUE : FALSE);
    const PROFILE_SETTINGS* s = Settings();
    const int reserve = s ? static_cast<int>(s->orderDefaults.reserveSize) : 0;
    // The text is rewritten on each call, so a typed reserve is lost. With a profile reserve of
    // 300 the box shows 300 for a limit order and 0 once sell short is ticked.
    SetText(kReserve, open ? std::to_string(reserve) : "0");
}

void CClickEntry::ReloadAccounts()
{
    CComboBox* combo = Combo(kAccount);
    // Without a session the present list is kept, as the return comes before the combo is emptied.
    if (!combo || !Orders())
        return;
    std::vector<std::string> accounts;
    Orders()->GetAccountList(accounts);
    combo->ResetContent();
    for (const std::string& a : accounts)
        combo->AddString(a);
    std::string def;
    Orders()->GetDefaultAccount(def);
    // The exact search matters: a search by prefix could take account 123 for a default of 12. A
    // default that is not listed leaves nothing selected.
    const int index = def.empty() ? CB_ERR : combo->FindStringExact(-1, def);
    combo->SetCurSel(index == CB_ERR ? -1 : index);
}

// The captions swap with the switch in the same way as the faces and the order kinds, so all three
// must be changed together. The size goes back to the owner's share count, dropping a typed one.
void CClickEntry::SetSymbol(const std::string& symbol)
{
    if (!IsCreated())
        return;
    m_Buttons[0].SetWindowText((m_bSwitch ? "Sell " : "Buy ") + symbol);
    m_Buttons[1].SetWindowText((m_bSwitch ? "Buy " : "Sell ") + symbol);
    m_Buttons[2].SetWindowText("Short " + symbol);
    m_Buttons[3].SetWindowText("Cancel " + symbol);
    SetText(kSize, std::to_string(m_pOwner ? m_pOwner->OwnerOrderShares() : 0));
}

void CClickEntry::SetPriceText(const std::string& text) { SetText(kPrice, text); }
void CClickEntry::SetStopPriceText(const std::string& text) { SetText(kStop, text); }

// A disabled box is not stepped; with both open, price and stop move by the same step.
void CClickEntry::StepPrice(float step, bool up)
{
    if (m_bPriceEnabled)
        StepPriceBox(kPrice, step, up);
    if (m_bStopEnabled)
        StepPriceBox(kStop, step, up);
}

void CClickEntry::StepPriceBox(UINT id, float step, bool up)
{
    const PROFILE_SETTINGS* s = Settings();
    const bool trueNickel = s && s->layout.trading.trueNickelIncrement;
    // No result means no new text, and the box stays as it is.
    if (auto text = StepGridPriceText(Number(id), Text(id), step, up, trueNickel, false))
        SetText(id, *text);
}

void CClickEntry::StepShares(int step, bool up) { AdjustSize(up ? step : -step); }

void CClickEntry::AdjustPrice(double amount)
{
    // Only a price the box takes is moved; a text it refuses stays for the trader to see and mend.
    const ORDER_BOX_NUMBER price = ReadOrderBox(Number(kPrice), false);
    if (price.Refused())
        return;
    double v = price.value + amount;
    if (v < 0)
        v = 0;
    // A result of 0 is not written; the box keeps its text without the commas. From 0.05, a step
    // of -0.1 is raised to 0 and the box still reads 0.05.
    if (v == 0) {
        std::string plain;
        for (char c : Text(kPrice))
            if (c != ',')
                plain += c;
        SetText(kPrice, plain);
        return;
    }
    const PROFILE_SETTINGS* s = Settings();
    // Two decimals are used when there is no profile to give the precision.
    SetText(kPrice, PlainPriceText(v, s ? static_cast<int>(s->layout.market.pricePrecision) : 2));
}

void CClickEntry::AdjustSize(int amount)
{
    const ORDER_BOX_NUMBER size = ReadOrderBox(Number(kSize), false);
    if (size.Refused())
        return;
    const double v = size.value + amount;
    // Stops at 0 and cuts to whole shares: 50 less 100 gives 0, not -50. Unlike the price, a 0 is
    // written to the box.
    SetText(kSize, std::to_string(v < 0 ? 0 : static_cast<long long>(v)));
}

BOOL CClickEntry::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (code == CBN_SELCHANGE) {
        if (id == kDestination) {
            OnDestinationChanged();
            return TRUE;
        }
        if (id == kType) {
            OnTypeChanged();
            return TRUE;
        }
        return CClickSheetPage::OnCommand(wParam, lParam);
    }
    if (code != BN_CLICKED)
        return CClickSheetPage::OnCommand(wParam, lParam);
    // Twelve price buttons in three groups of four; the last group, from 1506, subtracts. 1499 is
    // row 1 and adds 0.1, while 1509 gives 11 % 4 = 3 and subtracts 0.01.
    if (id >= 1498 && id <= 1509) {
        const int row = static_cast<int>((id - 1498) % 4);
        AdjustPrice(id >= 1506 ? -kPriceRows[row] : kPriceRows[row]);
        return TRUE;
    }
    // The same scheme for the size: 1512 is row 2 and adds 500, 1518 is row 0 and subtracts 1.
    if (id >= 1510 && id <= 1521) {
        const int row = static_cast<int>((id - 1510) % 4);
        AdjustSize(id >= 1518 ? -kSizeRows[row] : kSizeRows[row]);
        return TRUE;
    }
    if (id >= 1058 && id <= 1061) {
        // These buttons carry their share count as the caption, which is copied into the size box.
        SetText(kSize, Text(id));
        return TRUE;
    }
    switch (id) {
    case kBuy: OnBuy(); return TRUE;
    case kSell: OnSell(); return TRUE;
    case kShort: OnShort(); return TRUE;
    case kCancel: OnCancelAllOpenOrders(); return TRUE;
    case kCompact: OnToggleCompact(); return TRUE;
    case kHide: OnHideSheet(); return TRUE;
    case kQuickAsk: OnQuickOrder(0); return TRUE;
    case kQuickBid: OnQuickOrder(1); return TRUE;
    case kQuickBuyMkt: OnQuickOrder(2); return TRUE;
    case kQuickSellMkt: OnQuickOrder(3); return TRUE;
    case kLot:
    case kSellShort:
        // Both check boxes are read again whichever was clicked, so the two members match the
        // screen.
        if (auto* lot = static_cast<CButton*>(GetDlgItem(kLot)))
            m_bLot = lot->GetCheck() == BST_CHECKED;
        if (auto* ss = static_cast<CButton*>(GetDlgItem(kSellShort)))
            m_bSellShort = ss->GetCheck() == BST_CHECKED;
        // The sell short state closes or opens the reserve box, so that box has to follow at once.
        if (id == kSellShort)
            UpdateReserve();
        return TRUE;
    case kHidden:
        // The member leads and the check mark is set from it; the sheet gets the same value.
        m_bHidden = !m_bHidden;
        if (auto* h = static_cast<CButton*>(GetDlgItem(kHidden)))
            h->SetCheck(m_bHidden ? BST_CHECKED : BST_UNCHECKED);
        if (m_pSheet)
            m_pSheet->m_bHidden = m_bHidden;
        return TRUE;
    case kDispersion:
        if (ISessionWindows* windows = Windows())
            windows->ShowOrOpenWindow(WT_DISPERSION);
        return TRUE;
    default:
        return CClickSheetPage::OnCommand(wParam, lParam);
    }
}

// Kind 0 buys, 1 sells and 2 sells short. The switch swaps the first two, so each button does what
// its caption from SetSymbol says.
void CClickEntry::OnBuy() { SendEntryOrder(m_bSwitch ? 1 : 0); }
void CClickEntry::OnSell() { SendEntryOrder(m_bSwitch ? 0 : 1); }
void CClickEntry::OnShort() { SendEntryOrder(2); }

// Collects the boxes as they stand and leaves the checks to BuildClickEntryOrder. Nothing is sent
// unless both the session's orders and its log are there.
void CClickEntry::SendEntryOrder(int kind)
{
    if (!Orders() || !Log())
        return;
    CLICK_ENTRY_FORM form;
    form.kind = kind;
    form.symbol = Symbol();
    CComboBox* typeBox = Combo(kType);
    const int typeSel = typeBox ? typeBox->GetCurSel() : -1;
    form.orderType = typeSel >= 0 ? static_cast<int>(typeBox->GetItemData(typeSel)) : 0;
    form.sellShort = m_bSellShort != 0;
    Orders()->GetDefaultAccount(form.account);
    // The fallback code 31 goes into the form as well, so the flag is what tells the builder that
    // nothing was selected.
    form.destination = DestinationCode(&form.hasDestination);
    form.price = Number(kPrice);
    form.stopPrice = Number(kStop);
    form.size = Number(kSize);
    form.reserve = Number(kReserve);
    CComboBox* tif = Combo(kDuration);
    const int tifSel = tif ? tif->GetCurSel() : -1;
    // The flag keeps a missing selection apart from a duration whose code is 0.
    form.hasDuration = tifSel >= 0;
    form.duration = tifSel >= 0 ? static_cast<int>(tif->GetItemData(tifSel)) : 0;
    form.hidden = m_bHidden != 0;
    // The close price is fetched for a stop market order only; for other types the form's field
    // stays as constructed.
    if (m_pOwner && (form.orderType == ORDER_TYPE_STOP_MARKET))
        form.closePrice = m_pOwner->GetClosePriceText();
    CLICK_ENTRY_RESULT result = BuildClickEntryOrder(form);
    // A refusal ends here without an order: silently, in a box with its own caption, or in the
    // sheet's box. The focus then goes to the field the builder names, once the message has been
    // shown.
    if (!result.ok) {
        if (result.silent)
            return;
        if (!result.caption.empty())
            MessageBox(result.message, result.caption, MB_OK | MB_ICONERROR);
        else
            SheetBox(result.message);
        if (result.focus == ClickEntryField::Reserve) {
            if (CWnd* w = GetDlgItem(kReserve)) {
                w->SetFocus();
                if (result.emptyFocus)
                    w->SetWindowText("");
            }
        } else if (result.focus == ClickEntryField::Duration) {
            if (CWnd* w = GetDlgItem(kDuration))
                w->SetFocus();
        }
        return;
    }
    // The log line is written before the order is handed over, so the log already holds it when
    // the send begins.
    Log()->WriteLog(result.logLine);
    Orders()->SendOrder(std::make_unique<CMsgOrder>(result.order), true, 0, false, false);
}

void CClickEntry::SendBuilt(const BUILT_ORDER& built)
{
    // A refusal is shown even without a session; only the sending needs one.
    if (!built.refusal.empty()) {
        SheetBox(built.refusal);
        return;
    }
    if (!Orders() || !Log())
        return;
    // Unlike the entry buttons, an order built here may come without a log line.
    if (!built.logLine.empty())
        Log()->WriteLog(built.logLine);
    Orders()->SendOrder(std::make_unique<CMsgOrder>(built.order), true, 0, false, false);
}

// Takes the share count from the owner and not from the size box, while price and destination come
// from the page. The button numbers are 0 ask, 1 bid, 2 buy at market and 3 sell at market.
void CClickEntry::OnQuickOrder(int button)
{
    QUICK_ORDER_FORM form;
    form.button = button;
    form.symbol = Symbol();
    form.shares = m_pOwner ? m_pOwner->OwnerOrderShares() : 0;
    form.price = Number(kPrice);
    form.destination = DestinationCode(&form.hasDestination);
    form.destinationText = DestinationText();
    SendBuilt(BuildQuickOrder(form));
}

void CClickEntry::HuntLimitSell(float price)
{
    bool has = false;
    const int destination = DestinationCode(&has);
    // The first argument chooses the side: true sells here, false buys in HuntLimitBuy.
    SendBuilt(BuildHuntLimitOrder(true, price, Symbol(), m_pOwner ? m_pOwner->OwnerOrderShares() : 0, has,
                                  destination, DestinationText()));
}

void CClickEntry::HuntLimitBuy(float price)
{
    bool has = false;
    const int destination = DestinationCode(&has);
    SendBuilt(BuildHuntLimitOrder(false, price, Symbol(), m_pOwner ? m_pOwner->OwnerOrderShares() : 0, has,
                                  destination, DestinationText()));
}

void CClickEntry::OnCancelAllOpenOrders()
{
    auto built = BuildSymbolCancel(Symbol());
    // All parts are checked before the first effect, so no cancel is logged or shown as pending
    // when it cannot be sent.
    if (!Orders() || !Log() || !Windows() || !built)
        return;
    Log()->WriteLog(built->logLine);
    // The positions window shows the cancel as pending before the server answers.
    if (CBaseDlg* positions = Windows()->FindDialog(WT_POSITIONS)) {
        // The window gets a copy of its own, which lives only for this call; the record for the
        // server is made separately below.
        CMsgCancel copy;
        copy.CopyFrom(built->cancel);
        positions->OnMessage(&copy);
    }
    MessagePtr record = MakeMessagePtr(new CMsgCancel(built->cancel));
    Orders()->SendMsg(std::move(record), 0);
}

void CClickEntry::OnHideSheet()
{
    if (!m_pOwner)
        return;
    m_pOwner->FitListsToBox(FALSE, TRUE);
    if (m_pSheet)
        m_pSheet->ShowWindow(SW_HIDE);
    m_pOwner->SetSheetFlag(IClickSheetOwner::kSheetShown, 0);
    // Clearing this flag also matters later: OnSetActive copies it into the shown flag, so
    // activating the page does not mark the sheet as shown again.
    m_pOwner->SetSheetFlag(IClickSheetOwner::kClickEntryActive, 0);
    m_pOwner->SetSheetFlag(IClickSheetOwner::kTwoSidedActive, 0);
}

// Collapses or expands the page by the state already in m_bCompact. With owner false only the page
// and the sheet's pending cut change; with true the owner's sheet height and the owner itself
// follow.
void CClickEntry::ApplyCompact(bool owner)
{
    CWnd* buy = GetDlgItem(kBuy);
    if (!buy || !m_pSheet)
        return;
    RECT b{};
    buy->GetWindowRect(&b);
    ScreenToClient(&b);
    // The cut is measured from the Buy button's bottom edge. With that at 140, d is 150: a page
    // 300 high shrinks to 150, and expanding uses -150 and gives 300 again, provided the button
    // has not moved.
    int d = b.bottom + 10;
    // Expanding gives back what collapsing took.
    if (!m_bCompact)
        d = -d;
    m_pSheet->m_nPendingCut = d;
    RECT page{};
    GetWindowRect(&page);
    // MoveWindow takes the parent's coordinates, while GetWindowRect gives the screen's.
    if (GetParent())
        GetParent()->ScreenToClient(&page);
    MoveWindow(page.left, page.top, page.Width(), page.Height() - d);
    // The lower half goes out of sight with its room: left shown, its controls stood cut to nothing at
    // the page's edge.
    for (CWnd* child : Children()) {
        RECT c{};
        child->GetWindowRect(&c);
        ScreenToClient(&c);
        // Whatever starts at or below the Buy button's bottom edge belongs to the lower half;
        // controls beginning higher stay visible.
        if (c.top >= b.bottom)
            child->ShowWindow(m_bCompact ? SW_HIDE : SW_SHOW);
    }
    if (m_pOwner && owner) {
        m_pOwner->SetSheetHeight(m_pOwner->GetSheetHeight() - d);
        m_pOwner->ShrinkOwner(d);
    }
}

void CClickEntry::OnToggleCompact()
{
    // Flipped first, because ApplyCompact reads it for the sign of the cut and for hiding or
    // showing the controls.
    m_bCompact = !m_bCompact;
    SetText(kCompact, m_bCompact ? ">" : "<");
    if (m_pSheet)
        m_pSheet->m_bCompact = m_bCompact;
    ApplyCompact(true);
}

BOOL CClickEntry::OnSetActive()
{
    if (m_pOwner) {
        // The sheet counts as shown only if click entry is marked active; activating the page does
        // not set that mark itself.
        m_pOwner->SetSheetFlag(IClickSheetOwner::kSheetShown, m_pOwner->GetSheetFlag(IClickSheetOwner::kClickEntryActive));
        m_pOwner->SetSheetFlag(IClickSheetOwner::kTwoSidedActive, 0);
    }
    return TRUE;
}

BOOL CClickEntry::PreTranslateMessage(MSG* msg)
{
    return ForwardOwnerKeys(msg, true);
}

void CClickEntry::OnSize(UINT type, int cx, int cy)
{
    CClickSheetPage::OnSize(type, cx, cy);
    // A width of 0 must not be recorded as the first width, since the layout's shares are based on
    // it.
    if (!m_pSheet || cx <= 0)
        return;
    // Shares of the template's own width: the first size message comes with the sheet already docked
    // under its owner, narrower than the template, and shares of that width left the right-hand
    // controls (Cancel, the check boxes, X) beyond the page's edge.
    m_Layout.RecordFirstWidth(TemplateWidth(cx));
    LayOutControls(cx);
}

void CClickEntry::OnVScroll(UINT code, UINT pos, CScrollBar* bar)
{
    const PROFILE_SETTINGS* s = Settings();
    if (bar && s) {
        // Option sizes step by a hundredth of the setting, in whole numbers: 100 becomes 1, 1000
        // becomes 10, and a setting below 100 becomes 0.
        const int divisor = IsOptionSymbol(Symbol().c_str()) ? 100 : 1;
        const int small = static_cast<int>(s->orderDefaults.sizeScroll) / divisor;
        const int big = static_cast<int>(s->orderDefaults.sizeScrollBig) / divisor;
        const float priceSmall = static_cast<float>(s->orderDefaults.priceScroll);
        const float priceBig = static_cast<float>(s->orderDefaults.priceScrollBig);
        // Each box has two bars, one for the small step and one for the big step. Bars with other
        // ids change nothing here and go on to the base class like the rest.
        switch (bar->GetDlgCtrlID()) {
        case 1436: SpinIntEdit(code, GetDlgItem(kSize), small, 0, 100000, FALSE); break;
        case 1109: SpinIntEdit(code, GetDlgItem(kSize), big, 0, 100000, FALSE); break;
        case 1437: SpinIntEdit(code, GetDlgItem(kReserve), small, 0, 100000, FALSE); break;
        case 1110: SpinIntEdit(code, GetDlgItem(kReserve), big, 0, 100000, FALSE); break;
        case 1106: SpinPriceEdit(code, GetDlgItem(kPrice), priceSmall, FALSE, 4); break;
        case 1114: SpinPriceEdit(code, GetDlgItem(kPrice), priceBig, FALSE, 4); break;
        case 1107: SpinPriceEdit(code, GetDlgItem(kStop), priceSmall, FALSE, 4); break;
        case 1113: SpinPriceEdit(code, GetDlgItem(kStop), priceBig, FALSE, 4); break;
        case 1108: SpinPriceEdit(code, GetDlgItem(kPeg), priceSmall, FALSE, 4); break;
        case 1112: SpinPriceEdit(code, GetDlgItem(kPeg), priceBig, FALSE, 4); break;
        default: break;
        }
    }
    CClickSheetPage::OnVScroll(code, pos, bar);
}

void CClickEntry::OnDestroy()
{
    // The account choice is saved with the owner's layout.
    if (m_pOwner)
        if (WINDOW_SETTINGS* w = m_pOwner->OwnerSettings())
            SetField(w->account, Text(kAccount).substr(0, 31));
    // The base class comes last, after the account has been read from the page.
    CClickSheetPage::OnDestroy();
}
