/*
 * Sends one stock order, or a wave of orders for the symbols of a basket, from the values in a
 * dialog. SendOrder reads the controls into a form, has it checked and confirmed, and keeps what
 * passed in members; SendBasketOrder or SendTickerOrder then settles wave tag and account.
 * AwaitColdQuotes holds the send back while symbols lack a cached quote, and FinishPendingSend
 * resumes it when the data is in or a timer fires. SendWave and SendTicker build and price the
 * orders through BuildOrder. The set of awaited symbols is shared with message delivery under
 * m_awaitLock.
 */
#include "windows/baskets/CBasketOrderDlg.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "controls/DrawHelpers.h"
#include "foundation/TypedNumber.h"
#include "marketdata/CBasketMan.h"
#include "marketdata/CBasketWaveSetMap.h"
#include "marketdata/CStockCache.h"
#include "marketdata/ComboFillers.h"
#include "marketdata/FormHelpers.h"
#include "marketdata/OrderCodes.h"
#include "platform/core/CCriticalSection.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CScrollBar.h"
#include "protocol/CMessage.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "protocol/NameTables.h"
#include "protocol/OrderRecords.h"
#include "protocol/SymbolText.h"
#include "session/ISessionLog.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionOrders.h"
#include "session/ISessionSettings.h"
#include "session/ISessionWindows.h"
#include "session/SessionMessages.h"
#include "settings/pages/CComboBoxAdapter.h"
#include "settings/ProfileSettings.h"
#include "windows/baskets/model/BasketOrderSend.h"
#include "windows/common/IIndexArbitrage.h"
#include "windows/common/WindowTypes.h"

using namespace basket;

namespace {

// Strips spaces and tabs at both ends and keeps those inside: " AB 1 " gives "AB 1". A text of
// blanks alone gives an empty string, so callers can test for a missing account with empty().
std::string Trimmed(std::string text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace

CBasketOrderDlg::CBasketOrderDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings)
    : CBaseDlg(session, settings, kStyleDialog)
{
}

CBasketOrderDlg::~CBasketOrderDlg() = default;

const CMessageMap* CBasketOrderDlg::GetMessageMap() const
{
    // Built once, on the first call, and starting from the base class's map, so the base's own
    // handlers stay reachable. A new control needs its entry here or its notifications reach no
    // handler of this class.
    static const CMessageMap map = CMessageMap(CBaseDlg::GetMessageMap())
                                       .OnCommand(kBasketCheck, &CBasketOrderDlg::OnBasketCheck)
                                       .OnCommand(kTickerCheck, &CBasketOrderDlg::OnTickerCheck)
                                       .OnCommand(kAsWave, &CBasketOrderDlg::OnAsWaveCheck)
                                       .OnControl(CBN_SELCHANGE, kMethod, &CBasketOrderDlg::OnSelChangeMethod)
                                       .OnCommand(kClose, &CBasketOrderDlg::OnCloseButton)
                                       .OnControl(CBN_DROPDOWN, kBasket, &CBasketOrderDlg::OnDropDownBasket)
                                       .OnControl(CBN_DROPDOWN, kWave, &CBasketOrderDlg::OnDropDownWave)
                                       .OnControl(CBN_SELCHANGE, kBasket, &CBasketOrderDlg::OnSelChangeBasket)
                                       .OnCommand(kSend, &CBasketOrderDlg::OnSendOrder)
                                       .OnControl(CBN_SELCHANGE, kWave, &CBasketOrderDlg::OnSelChangeWave);
    return &map;
}

// Two window messages are handled here before the base sees them. The deleted basket's name comes
// as a pointer in lParam and is read during this call, so the string must still be alive when the
// message is handled.
LRESULT CBasketOrderDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_BASKET_QUOTES) {
        OnQuotesArrived();
        return 0;
    }
    if (message == WM_BASKET_DELETED) {
        if (const auto* name = reinterpret_cast<const std::string*>(lParam))
            OnBasketDeleted(*name);
        return 0;
    }
    return CBaseDlg::WindowProc(message, wParam, lParam);
}

// ---- controls ----

CComboBox* CBasketOrderDlg::Combo(int id) const { return dynamic_cast<CComboBox*>(GetDlgItem(id)); }

void CBasketOrderDlg::Enable(int id, BOOL enable)
{
    if (CWnd* w = GetDlgItem(id))
        w->EnableWindow(enable);
}

bool CBasketOrderDlg::Checked(int id) const { return IsDlgButtonChecked(id) == BST_CHECKED; }

std::string CBasketOrderDlg::Text(int id) const { return GetDlgItemText(id); }

// Returns -1 both when the control is missing and when nothing is selected, so item data of -1
// could not be told from no selection. PriceOrder relies on this: a negative method means no order
// can be priced.
int CBasketOrderDlg::SelectedData(int id) const
{
    CComboBox* combo = Combo(id);
    const int sel = combo ? combo->GetCurSel() : -1;
    return sel < 0 ? -1 : static_cast<int>(combo->GetItemData(sel));
}

// An empty string stands for no selection as well as for a missing control; SendBasketOrder uses
// that to ask for a basket.
std::string CBasketOrderDlg::SelectedText(int id) const
{
    CComboBox* combo = Combo(id);
    const int sel = combo ? combo->GetCurSel() : -1;
    return sel < 0 ? std::string() : combo->GetLBText(sel);
}

void CBasketOrderDlg::Log(const std::string& text)
{
    if (SessionLog())
        SessionLog()->WriteLog(text);
}

void CBasketOrderDlg::Status(const std::string& text, int show)
{
    if (SessionLog())
        SessionLog()->AddStatusText(text, show);
}

void CBasketOrderDlg::ShowStop(const std::string& text) { MessageBox(text, kCaption, MB_OK | MB_ICONSTOP); }

// ---- opening ----

BOOL CBasketOrderDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    // Without a stored place the window stays where the base class put it. The rectangle holds
    // edges, so width and height are taken as differences.
    if (m_pSettings && HasStoredPlace(m_pSettings->windowRect)) {
        const RECT& r = m_pSettings->windowRect;
        SetWindowPos(nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER);
    }
    m_font.CreatePointFont(90, "Arial Bold");
    for (int id : {kBasket, kWave, kSide, kMethod, kAccount, kRoundLots, kMarketMaker, kPriceAdjust, kQuantity, kTicker})
        if (CWnd* w = GetDlgItem(id))
            w->SetFont(&m_font, TRUE);

    // The baskets are loaded before the check boxes are set, because OnBasketCheck looks at the
    // basket list's selection to decide whether a wave can be chosen. The boxes are set before the
    // handler call for the same reason: the handler reads them and is not told their state.
    LoadBasketList();
    Enable(kTicker, FALSE);
    Enable(kWave, FALSE);
    Enable(kMarketMaker, FALSE);
    CheckDlgButton(kTickerCheck, BST_UNCHECKED);
    CheckDlgButton(kAsWave, BST_UNCHECKED);
    CheckDlgButton(kBasketCheck, BST_CHECKED);
    OnBasketCheck();
    OnSelChangeMethod();  // the method list is still empty: Direct+ off

    if (CComboBox* methods = Combo(kMethod)) {
        CComboBoxAdapter adapter(*methods);
        FillPriceTypeCombo(adapter, false);
    }
    ReloadAccounts();
    if (CComboBox* sides = Combo(kSide)) {
        CComboBoxAdapter adapter(*sides);
        FillSideCombo(adapter);
    }
    if (CComboBox* lots = Combo(kRoundLots)) {
        CComboBoxAdapter adapter(*lots);
        FillLotSizeCombo(adapter);
    }
    // Must come last: the defaults are picked by data or text from the lists filled above, and an
    // empty list would have no entry to match.
    LoadDefaults();
    return TRUE;
}

// Called at opening and again when the account list changes. The two cases are told apart by
// whether the combo already holds entries: at opening the last used account from the settings is
// chosen, later the trader's own choice has priority.
void CBasketOrderDlg::ReloadAccounts()
{
    CComboBox* accounts = Combo(kAccount);
    if (!accounts || !SessionOrders() || !SessionSettings())
        return;
    // Count and chosen text are read before the refill, which replaces the entries they describe.
    const bool opening = accounts->GetCount() == 0;
    const std::string chosen = Trimmed(Text(kAccount));
    std::vector<std::string> list;
    SessionOrders()->GetAccountList(list);
    CComboBoxAdapter adapter(*accounts);
    FillComboFromStrings(adapter, list);
    if (opening) {
        if (const PROFILE_SETTINGS* s = SessionSettings()->GetSettings())
            accounts->SelectString(-1, s->layout.trading.lastAccount);
        return;
    }
    // A new list (a link, an unlink, a login) keeps the trader's choice while it still offers it, else
    // shows the account the session now trades with.
    std::string account = chosen;
    if (account.empty() || accounts->FindStringExact(-1, account) == CB_ERR)
        SessionOrders()->GetDefaultAccount(account);
    // An account that the new list lacks gives CB_ERR, which is -1, and so clears the selection
    // instead of leaving some other account chosen.
    accounts->SetCurSel(account.empty() ? -1 : accounts->FindStringExact(-1, account));
}

// Without a store the list is emptied, so no basket stays on offer that could not be found at the
// send.
void CBasketOrderDlg::LoadBasketList()
{
    CComboBox* combo = Combo(kBasket);
    CBasketMan* store = SessionMarketData() ? SessionMarketData()->GetBasketStore() : nullptr;
    if (!combo)
        return;
    if (!store) {
        combo->ResetContent();
        return;
    }
    CComboBoxAdapter adapter(*combo);
    store->FillBasketCombo(adapter, FALSE);
}

// Applies the saved form to lists that are already filled. The basket name must match exactly, the
// method name may differ in case, and the first match wins. A saved value that matches nothing
// leaves that list's selection as it was.
void CBasketOrderDlg::LoadDefaults()
{
    const PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    if (!s)
        return;
    const PROFILE_LAYOUT& l = s->layout;
    if (CComboBox* sides = Combo(kSide)) {
        CComboBoxAdapter adapter(*sides);
        SelectComboItemByData(adapter, l.basketSide);
    }
    if (CComboBox* baskets = Combo(kBasket))
        for (int i = 0, n = baskets->GetCount(); i < n; ++i)
            if (baskets->GetLBText(i) == l.basketName) {
                baskets->SetCurSel(i);
                break;
            }
    if (CComboBox* methods = Combo(kMethod))
        for (int i = 0, n = methods->GetCount(); i < n; ++i)
            if (strcasecmp(methods->GetLBText(i).c_str(), l.basketMethod.c_str()) == 0) {
                methods->SetCurSel(i);
                break;
            }
    if (CComboBox* lots = Combo(kRoundLots)) {
        CComboBoxAdapter adapter(*lots);
        SelectComboItemByData(adapter, l.basketRoundLot);
    }
    SetDlgItemText(kQuantity, std::to_string(l.basketQuantity));
}

// ---- check boxes and lists ----

void CBasketOrderDlg::OnBasketCheck()
{
    // A wave belongs to a basket, so the As Wave box opens only with a basket selected. Unchecking
    // the basket also unchecks As Wave and gives the side list back, since a chosen wave had
    // locked it.
    if (Checked(kBasketCheck)) {
        Enable(kBasket, TRUE);
        CComboBox* baskets = Combo(kBasket);
        if (baskets && baskets->GetCurSel() >= 0)
            Enable(kAsWave, TRUE);
    } else {
        Enable(kBasket, FALSE);
        CheckDlgButton(kAsWave, BST_UNCHECKED);
        Enable(kAsWave, FALSE);
        Enable(kWave, FALSE);
        Enable(kSide, TRUE);
    }
}

// The market maker field follows the ticker box because BuildOrder writes it into the order's
// destination only while that box is checked.
void CBasketOrderDlg::OnTickerCheck()
{
    const BOOL on = Checked(kTickerCheck) ? TRUE : FALSE;
    Enable(kTicker, on);
    Enable(kMarketMaker, on);
}

// While a wave is used the side list is locked, as the side comes from the wave's id. Unchecking
// returns the wave list to its first entry, or to no selection when it is empty, and unlocks the
// side.
void CBasketOrderDlg::OnAsWaveCheck()
{
    if (Checked(kAsWave)) {
        Enable(kWave, TRUE);
        Enable(kSide, FALSE);
    } else {
        if (CComboBox* waves = Combo(kWave))
            waves->SetCurSel(waves->GetCount() > 0 ? 0 : -1);
        Enable(kWave, FALSE);
        Enable(kSide, TRUE);
    }
}

void CBasketOrderDlg::EnablePriceAdjust(BOOL enable)
{
    Enable(kPriceAdjust, enable);
    Enable(kPriceSpin, enable);
}

void CBasketOrderDlg::OnSelChangeMethod()
{
    CComboBox* methods = Combo(kMethod);
    const bool selected = methods && methods->GetCurSel() >= 0;
    // Without a selected method the rules get an empty text. When keepAdjust is set, the price
    // adjustment controls stay as the previous method left them.
    const METHOD_CONTROLS c = ControlsForMethod(selected, selected ? methods->GetLBText(methods->GetCurSel()) : "");
    if (!c.keepAdjust)
        EnablePriceAdjust(c.priceAdjust ? TRUE : FALSE);
    // The check mark stays while the box is disabled; a send uses it only when enabled too.
    Enable(kDirectPlus, c.directPlus ? TRUE : FALSE);
}

// Refills the list each time it opens, so baskets added or removed since then show correctly. The
// selection is restored by name and not by index: if "B" stood at 1 and a new "A2" now sorts
// before it, "B" is found again at 2.
void CBasketOrderDlg::OnDropDownBasket()
{
    CComboBox* baskets = Combo(kBasket);
    if (!baskets)
        return;
    const std::string kept = SelectedText(kBasket);
    const bool had = baskets->GetCurSel() >= 0;
    LoadBasketList();
    const int found = had ? baskets->FindStringExact(-1, kept) : -1;
    // A basket that is gone from the store leaves the list without a selection, not on whichever
    // basket took its place.
    baskets->SetCurSel(found >= 0 ? found : -1);
}

// Keeps the wave controls in step with the selected basket. OnBasketDeleted also calls it after
// clearing the selection, to run the branch that turns the wave controls off.
void CBasketOrderDlg::OnSelChangeBasket()
{
    CComboBox* baskets = Combo(kBasket);
    if (!baskets || baskets->GetCurSel() < 0) {
        CheckDlgButton(kAsWave, BST_UNCHECKED);
        Enable(kAsWave, FALSE);
        Enable(kWave, FALSE);
        Enable(kSide, TRUE);
        return;
    }
    const std::string name = baskets->GetLBText(baskets->GetCurSel());
    if (name.empty())
        return;
    if (CComboBox* waves = Combo(kWave)) {
        waves->ResetContent();
        CComboBoxAdapter adapter(*waves);
        // The store's waves can be changed by other windows, so the fill runs under the store's
        // lock. The lock ends with this block, before the next control is touched.
        std::lock_guard<CCriticalSection> lock(BasketStoreLock());
        FillBasketWaveCombo(adapter, name);
    }
    Enable(kAsWave, TRUE);
}

// Opening the wave list rebuilds it for the current basket, so waves made since the last look
// appear. ResetContent drops the wave selected before.
void CBasketOrderDlg::OnDropDownWave() { OnSelChangeBasket(); }

// Takes the side from the wave's id into m_nSide, which SendOrder later passes on as the form's
// wave side. A result of 0 means the id gives no side, and the side list is then left alone.
void CBasketOrderDlg::OnSelChangeWave()
{
    m_nSide = SideFromWaveId(SelectedText(kWave));
    if (m_nSide == 0)
        return;
    if (CComboBox* sides = Combo(kSide))
        for (int i = 0; i < sides->GetCount(); ++i)
            if (static_cast<int>(sides->GetItemData(i)) == m_nSide) {
                sides->SetCurSel(i);
                break;
            }
}

// Acts only when the deleted basket is the selected one. Any other deleted name may stay in the
// closed list, as OnDropDownBasket refills it before the trader can pick from it.
void CBasketOrderDlg::OnBasketDeleted(const std::string& name)
{
    CComboBox* baskets = Combo(kBasket);
    const int sel = baskets ? baskets->GetCurSel() : -1;
    // As sel is 0 or more here, a name that is not in the list (-1) also differs from it and ends
    // the call.
    if (sel < 0 || baskets->FindStringExact(-1, name) != sel)
        return;
    baskets->DeleteString(sel);
    baskets->SetCurSel(-1);
    OnSelChangeBasket();
}

// The step comes from the trader's settings, or is 0.01 for the price and 1 for the quantity when
// there are none. The bar's control id tells the two spins apart, and the base class gets the
// scroll in every case.
void CBasketOrderDlg::OnVScroll(UINT code, UINT pos, CScrollBar* bar)
{
    const PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    const int id = bar ? bar->GetDlgCtrlID() : 0;
    if (id == kPriceSpin)
        SpinPriceEdit(code, GetDlgItem(kPriceAdjust), s ? s->orderDefaults.priceScroll : 0.01f, FALSE, 4);
    else if (id == kQuantitySpin)
        SpinIntEdit(code, GetDlgItem(kQuantity), s ? static_cast<int>(s->orderDefaults.sizeScroll) : 1, 0, 100000,
                    FALSE);
    CBaseDlg::OnVScroll(code, pos, bar);
}

// Tab goes straight to CDialog, which moves the focus, bypassing CBaseDlg's handling. TRUE is
// returned whatever CDialog answers, so the key is not dispatched a second time to the focused
// control.
BOOL CBasketOrderDlg::PreTranslateMessage(MSG* msg)
{
    if ((msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) && msg->wParam == VK_TAB) {
        CDialog::PreTranslateMessage(msg);
        return TRUE;
    }
    return CBaseDlg::PreTranslateMessage(msg);
}

// ---- closing ----

void CBasketOrderDlg::OnCloseButton()
{
    if (SessionWindows())
        SessionWindows()->PostDeleteDialog(this);
}

// Closing from the frame takes the same way as the Close button, so the session's window list
// handles both.
void CBasketOrderDlg::OnClose() { OnCloseButton(); }

// Everything read from the window (place, account text) is taken before the base class's OnDestroy
// runs. A send still waiting for quotes is dropped, and the log says so, because no order of it
// has gone out.
void CBasketOrderDlg::OnDestroy()
{
    if (m_pending) {
        Log("Basket send of " + (m_pending->basket ? m_strBasket : m_strTicker) +
            " not made: the window closed while it waited for quotes.");
        m_pending.reset();
    }
    if (m_pSettings)
        GetWindowRect(&m_pSettings->windowRect);
    if ((SessionMarketData() && SessionSettings())) {
        if (PROFILE_SETTINGS* s = SessionSettings()->GetSettings())
            s->layout.trading.lastAccount = Text(kAccount);
        // Entries of ticker sends not yet followed by a basket send would be lost with the window.
        if (m_pSlippageBatch)
            if (COrderSlippagePriceHistory* history = SessionMarketData()->GetSlippageHistory())
                history->SaveAsync(std::move(m_pSlippageBatch));
    }
    CBaseDlg::OnDestroy();
}

// ---- sending ----

BOOL CBasketOrderDlg::SendOrder()
{
    // One send at a time: a waiting send reads basket, ticker, wave id, side, quantity and
    // adjustment from the members when it resumes, and a second send would overwrite them.
    if (m_pending) {
        Status("The previous send still waits for quotes; nothing was sent.", TRUE);
        return FALSE;
    }
    ORDER_FORM form;
    // The session's default account goes into the form for the check alone. The account on the
    // orders is read from the account list later, in SendBasketOrder or SendTickerOrder.
    if (SessionOrders())
        SessionOrders()->GetDefaultAccount(form.defaultAccount);
    form.basketChecked = Checked(kBasketCheck);
    form.tickerChecked = Checked(kTickerCheck);
    form.asWaveChecked = Checked(kAsWave);
    if (CComboBox* baskets = Combo(kBasket); baskets && baskets->GetCurSel() >= 0) {
        form.basketSelected = true;
        form.basketText = baskets->GetLBText(baskets->GetCurSel());
    }
    form.tickerText = Text(kTicker);
    if (CComboBox* waves = Combo(kWave); waves && waves->GetCurSel() >= 0) {
        form.waveSelected = true;
        form.waveText = waves->GetLBText(waves->GetCurSel());
    }
    if (CComboBox* sides = Combo(kSide); sides && sides->GetCurSel() >= 0) {
        form.sideSelected = true;
        form.sideData = static_cast<int>(sides->GetItemData(sides->GetCurSel()));
    }
    // Given beside the side list's own data, so that the form check has both the wave's side and
    // the listed one to decide from.
    form.waveSide = m_nSide;
    if (CComboBox* methods = Combo(kMethod); methods && methods->GetCurSel() >= 0) {
        form.methodSelected = true;
        form.methodText = methods->GetLBText(methods->GetCurSel());
    }
    if (const PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr) {
        form.maxBaskets = s->layout.maxBaskets;
        form.orderConfirms = s->layout.orderConfirms;
    }
    // The price adjustment goes onto every order's price, and the quantity makes the orders: each field
    // answers with its number or its refusal (a text it cannot take as typed, or one that lost a typed
    // key). What passed is what the send uses.
    double adjustment = 0;
    // The first refusal ends the send before any member has changed. A field that is neither
    // refused nor taken leaves its starting value, so the adjustment is then 0.
    for (const int id : {kPriceAdjust, kQuantity}) {
        const FIELD_READING reading = CEdit::ReadNumberIn(*this, id);
        if (reading.Refused()) {
            Log(reading.refusal);
            ShowStop(reading.refusal);
            return FALSE;
        }
        if (id == kPriceAdjust && reading.Taken())
            adjustment = reading.value;
        if (id == kQuantity && reading.Taken())   // the count as typed, never the first digits of a text
            form.quantity = static_cast<int64_t>(reading.value);
    }
    CBasketMan* store = SessionMarketData() ? SessionMarketData()->GetBasketStore() : nullptr;
    // The check asks through this callback whether the basket holds the ticker. The store is
    // locked for that one lookup and no longer, so no message box can come up while it is held.
    // Without a store the answer is no.
    const FORM_CHECK check = CheckOrderForm(form, [store](const std::string& basket, const std::string& ticker) {
        if (!store)
            return false;
        std::lock_guard<CCriticalSection> lock(store->Lock());
        CBasket* b = store->FindBasket(basket);
        return b && b->GetShares(ticker) != nullptr;
    });
    // What passed is kept, as the send reads it from the members.
    m_strBasket = check.basket;
    m_strTicker = check.ticker;
    // A missing account is told in a message box alone; other refusals are also logged and put in
    // the status text.
    if (check.stop == FormStop::NoAccount) {
        MessageBox(check.message);
        return FALSE;
    }
    if (check.stop == FormStop::Refused) {
        // Kept in the log and the Message Center, and asked of the trader at once.
        Log(check.logLine);
        Status(check.logLine, TRUE);
        ShowStop(check.message);
        return FALSE;
    }
    // From here the form has passed. These members are the input of BuildOrder, PriceOrder and
    // SendWave, which do not look at the form again.
    m_strWaveId = check.waveId;
    m_nSide = check.side;
    m_strMethodText = check.methodText;
    m_bBasketOrder = check.basketOrder;
    m_nQuantity = check.quantity;
    m_fPriceAdjust = static_cast<float>(adjustment);
    // The second button, No, is the default, so pressing Enter by habit does not send the orders.
    if (check.confirm &&
        MessageBox(check.question, kCaption, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
        Log(check.cancelLine);
        return FALSE;
    }
    return m_bBasketOrder ? SendBasketOrder() : SendTickerOrder();
}

// Settles everything that can refuse the basket as a whole, then either sends the wave or leaves
// it waiting for quotes. TRUE is also returned for a waiting send, whose outcome is known only
// later and goes into m_lastSendResult.
BOOL CBasketOrderDlg::SendBasketOrder()
{
    CBasketMan* store = SessionMarketData() ? SessionMarketData()->GetBasketStore() : nullptr;
    if (SelectedText(kBasket).empty()) {
        ShowStop("Please select a basket");
        return FALSE;
    }
    // The basket by name under the store's lock; its symbols are copied so that no lock is held while
    // quotes are awaited and orders handed on.
    std::vector<SymbolShares> symbols;
    // Kept apart from the symbol list, because a basket without symbols is still found and is not
    // the internal error reported below.
    bool found = false;
    if (store) {
        std::lock_guard<CCriticalSection> lock(store->Lock());
        if (CBasket* basket = store->FindBasket(m_strBasket)) {
            found = true;
            for (const auto& [symbol, shares] : basket->m_mapSymbols)
                symbols.push_back({symbol, shares->dQuantity, shares->dDRMShares != 0});
        }
    }
    if (!found) {
        Log("Internal error, SendBasketOrder(): user-selected basket did not resolve to valid object pointer.");
        MessageBox("Internal error: contact Corvantis technical support immediately.", kCaption,
                   MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    IIndexArbitrage* indexArb = SessionWindows()
        ? dynamic_cast<IIndexArbitrage*>(SessionWindows()->FindDialog(WT_INDEX_ARB)) : nullptr;

    const int method = SelectedData(kMethod);
    // One NASDAQ symbol is enough to reject the whole basket for such a method. The test comes
    // before the wave is created, so a rejected basket leaves no wave behind.
    if (MethodRefusesNasdaq(method))
        for (const SymbolShares& s : symbols)
            if (IsNasdaqSymbol(s.symbol.c_str())) {
                MessageBox("Reject basket for invalid order type for NASDAQ symbols.", kCaption,
                           MB_OK | MB_ICONEXCLAMATION);
                return FALSE;
            }

    // An empty wave id means that the trader chose no existing wave: a new tag is made from the
    // side and the wave is added to the basket. A chosen wave skips this block, and its orders
    // join that wave.
    if (m_strWaveId.empty()) {
        m_strWaveId = SessionOrders() ? SessionOrders()->MakeOrderTag(m_nSide) : std::string();
        {
            // The basket is looked up again instead of keeping the pointer from the first lookup:
            // the lock was released in between, and the basket may have been deleted since.
            std::lock_guard<CCriticalSection> lock(store->Lock());
            if (CBasket* basket = store->FindBasket(m_strBasket))
                basket->GetEffectivePrice(m_strWaveId);
            AddBasketWave(m_strBasket, m_strWaveId);
        }
        if (indexArb)
            indexArb->SelectBasket(m_strBasket, m_strWaveId);
    }

    const std::string account = Trimmed(Text(kAccount));
    if (account.empty()) {
        MessageBox("Select Account");
        return FALSE;
    }
    const bool directPlus = Checked(kDirectPlus) && GetDlgItem(kDirectPlus) && GetDlgItem(kDirectPlus)->IsWindowEnabled();
    auto send = std::make_unique<PendingSend>();
    send->basket = true;
    // Copied and not moved, because SendWave below still needs the local list when no quote has to
    // be awaited. The pending send itself is given away in the call, whichever way it answers.
    send->symbols = symbols;
    send->account = account;
    send->directPlus = directPlus;
    std::vector<std::string> names;
    for (const SymbolShares& s : symbols)
        names.push_back(s.symbol);
    if (AwaitColdQuotes(names, std::move(send)))
        return TRUE;
    return SendWave(symbols, account, directPlus);
}

// Sends one order per symbol and then records the wave as a whole. A symbol that cannot be priced,
// rounds to zero or is refused by the session turns the result to FALSE, but the symbols after it
// are still tried.
BOOL CBasketOrderDlg::SendWave(const std::vector<SymbolShares>& symbols, const std::string& account, bool directPlus)
{
    BOOL result = TRUE;
    // BuildOrder adds to this total with each order, so it must start at zero for the wave.
    m_dWaveValue = 0;
    CBasketMan* store = SessionMarketData() ? SessionMarketData()->GetBasketStore() : nullptr;
    if (!store)
        return FALSE;
    // Found again: the wave view may have closed while quotes were awaited.
    IIndexArbitrage* indexArb = SessionWindows()
        ? dynamic_cast<IIndexArbitrage*>(SessionWindows()->FindDialog(WT_INDEX_ARB)) : nullptr;
    const std::string sideText = GetPositionSideName(m_nSide, true);
    COrderSlippagePriceHistory* history = SessionMarketData() ? SessionMarketData()->GetSlippageHistory() : nullptr;
    const PROFILE_SETTINGS* settings = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    bool first = true;
    // The wave view gets the wave's basket count with its first entry made (not with a first symbol that
    // failed, which would lose the count from the row and the quantity history).
    bool quantityGiven = false;
    for (const SymbolShares& s : symbols) {
        auto order = std::make_unique<CMsgOrder>();
        if (first) {
            // Done once per wave and before the first BuildOrder, because PriceOrder takes its
            // reference price from m_nPriceSource. Without settings the source texts are "ASK" for
            // buying and "BID" for selling.
            m_nPriceSource = WavePriceSource(m_nSide, settings ? settings->layout.plCalcBuy : "ASK",
                                             settings ? settings->layout.plCalcSell : "BID");
            std::lock_guard<CCriticalSection> lock(store->Lock());
            if (CBasket* basket = store->FindBasket(m_strBasket))
                basket->InitEffectivePrice(m_strWaveId, m_nSide, m_nPriceSource, m_nQuantity, 0.0);
            first = false;
        }
        SetFieldTrimmed(order->waveId, m_strWaveId.substr(0, 18));
        SetFieldTrimmed(order->account, account.substr(0, 15));
        std::string status;
        if (BuildOrder(order.get(), s.symbol, &s, true)) {
            // The basket count goes with one entry only. For 5 baskets whose first symbol fails,
            // the second symbol passes 5 and the ones after it pass 0, so the wave counts 5
            // baskets and not 5 per symbol.
            if (indexArb && !indexArb->AddWaveEntry(m_strBasket, m_strWaveId, m_nSide, quantityGiven ? 0 : m_nQuantity)) {
                const std::string warning = "Warning: internal error; unable to make entry to wave view.";
                Log(warning);
                Status(warning, TRUE);
                return FALSE;
            }
            quantityGiven = true;
            if (directPlus)
                order->market = DEST_DIRECT_PLUS;
            // Taken before the order is moved to the session; afterwards the pointer is empty and
            // the status text could not be built from it.
            const int shares = order->quantity;
            const std::string symbol(order->Symbol());
            Log(BasketOrderLogLine(true, GetPositionSideName(order->side, true), shares, symbol, order->price,
                                   GetFeedName(order->market)));
            // Reported after the session's answer: a refused order is a failed one.
            if (SessionOrders() && SessionOrders()->SendOrder(std::move(order), true, 0, false, false)) {
                status = SentBasketOrderText(sideText, shares, symbol, m_strBasket);
            } else {
                status = FailedBasketOrderText(sideText, symbol, m_strBasket);
                result = FALSE;
            }
        } else {
            status = FailedBasketOrderText(sideText, s.symbol, m_strBasket);
            result = FALSE;
        }
        Status(status, FALSE);
    }

    // The wave's order template, priced from the last symbol; it is no order sent, so it adds no
    // slippage entry (its shares are a basket count).
    if (!symbols.empty()) {
        // Built without shares, so BuildOrder leaves the quantity as a basket count and skips the
        // lot rounding. The wave value is put back afterwards, so the template cannot count
        // towards it.
        auto wave = std::make_unique<CMsgOrder>();
        const double kept = m_dWaveValue;
        if (BuildOrder(wave.get(), symbols.back().symbol, nullptr, false)) {
            wave->quantity = m_nQuantity;
            std::lock_guard<CCriticalSection> lock(store->Lock());
            // The key joins basket and wave, so a further send into the same wave replaces its
            // earlier template. The store owns the template from here on.
            store->m_mapWaveOrders[JoinWithBang(m_strBasket, m_strWaveId)] = std::move(wave);
        } else {
            result = FALSE;
        }
        m_dWaveValue = kept;
    }
    {
        // Runs after the loop because it needs the finished total. The basket is found by name
        // once more, and one deleted during the send is simply passed over.
        std::lock_guard<CCriticalSection> lock(store->Lock());
        if (CBasket* basket = store->FindBasket(m_strBasket)) {
            basket->AdjustEffectivePrice(m_strWaveId, m_dWaveValue);
            basket->SaveEffectivePriceBase(m_strWaveId);
        }
    }
    if (indexArb)
        indexArb->AddWaveValue(m_strBasket, m_strWaveId, m_dWaveValue);
    // The entries gathered for the wave are handed over in one piece. The reset leaves the next
    // send to start without them, even when there was no history to take them.
    if (history)
        history->SaveAsync(std::move(m_pSlippageBatch));
    m_pSlippageBatch.reset();
    m_lastSendResult = result;
    return result;
}

// The single-stock counterpart of SendBasketOrder. The account is tested before a wave tag is
// made, so a missing account uses up no tag.
BOOL CBasketOrderDlg::SendTickerOrder()
{
    const std::string account = Trimmed(Text(kAccount));
    if (account.empty()) {
        MessageBox("Select Account");
        return FALSE;
    }
    if (m_strWaveId.empty() && SessionOrders())
        m_strWaveId = SessionOrders()->MakeOrderTag(m_nSide);
    const bool directPlus = Checked(kDirectPlus) && GetDlgItem(kDirectPlus) && GetDlgItem(kDirectPlus)->IsWindowEnabled();
    auto send = std::make_unique<PendingSend>();
    send->basket = false;
    send->account = account;
    send->directPlus = directPlus;
    if (AwaitColdQuotes({m_strTicker}, std::move(send)))
        return TRUE;
    return SendTicker(account, directPlus);
}

BOOL CBasketOrderDlg::SendTicker(const std::string& account, bool directPlus)
{
    auto order = std::make_unique<CMsgOrder>();
    const std::string sideText = GetPositionSideName(m_nSide, true);
    SetFieldTrimmed(order->account, account.substr(0, 15));
    // A longer text is cut at this size by snprintf, not written past the end.
    char status[160];
    if (BuildOrder(order.get(), m_strTicker, nullptr, true)) {
        std::snprintf(status, sizeof status, "Sent Order: %s %d of %s", sideText.c_str(), m_nQuantity,
                      m_strTicker.c_str());
        if (directPlus)
            order->market = DEST_DIRECT_PLUS;
        Log(BasketOrderLogLine(false, GetPositionSideName(order->side, true), order->quantity,
                               std::string(order->Symbol()), order->price, GetFeedName(order->market)));
        // The status already reads as sent, and is rewritten as failed when there is no session to
        // take the order or it refuses.
        if (!SessionOrders() || !SessionOrders()->SendOrder(std::move(order), true, 0, false, false))
            std::snprintf(status, sizeof status, "Failed Order: %s %d of %s", sideText.c_str(), m_nQuantity,
                          m_strTicker.c_str());
    } else {
        std::snprintf(status, sizeof status, "Failed Order: %s %d of %s", sideText.c_str(), m_nQuantity,
                      m_strTicker.c_str());
    }
    Status(status, FALSE);
    m_lastSendResult = TRUE;
    return TRUE;
}

// Fills an order from the members, for one symbol. With shares given, the quantity becomes the
// symbol's shares; with null it stays the entered quantity, as for a ticker or the wave's
// template. On FALSE the order is partly filled and must not be sent.
BOOL CBasketOrderDlg::BuildOrder(CMsgOrder* order, const std::string& symbol, const SymbolShares* shares,
                                 bool recordSlippage)
{
    // Set before pricing, as PriceOrder records it in the slippage entry and ApplyBasketQuantity
    // takes it as the number of baskets.
    order->quantity = m_nQuantity;
    order->SetSymbol(symbol);
    double reference = 0;
    if (!PriceOrder(order, symbol, &reference, recordSlippage))
        return FALSE;
    order->side = m_nSide;
    if (!m_strBasket.empty())
        SetField(order->basketId, m_strBasket);
    if (!m_strWaveId.empty())
        SetField(order->waveId, m_strWaveId.substr(0, 18));
    if (m_bBasketOrder && shares) {
        if (!ApplyBasketQuantity(order, symbol, *shares))
            return FALSE;
        // PriceOrder made the entry while the quantity was still the basket count. Now that the
        // shares are known they are put on that last entry, so no other entry may be added between
        // the two steps.
        if (recordSlippage && SessionMarketData() && SessionMarketData()->GetSlippageHistory())
            SessionMarketData()->GetSlippageHistory()->SetLastEntryShares(order->quantity);
        // Adds the order's value to the wave: 300 shares at a reference of 20.00 add 6000, and 100
        // at 50.00 bring the total to 11000. A reference under one cent counts as no price and
        // adds nothing.
        if (reference >= 0.01)
            m_dWaveValue += order->quantity * reference;
    }
    // At most 15 characters of the market maker are used. With the ticker box off the destination
    // is written empty, whatever the disabled field still shows.
    SetFieldTrimmed(order->destination, Checked(kTickerCheck) ? Text(kMarketMaker).substr(0, 15) : std::string());
    return TRUE;
}

// Turns the order's quantity from baskets into shares, using the symbol's shares per basket and
// the chosen lot size; with no lot size selected the lot is 1. Zero shares give FALSE, so the
// caller sends nothing for that symbol.
BOOL CBasketOrderDlg::ApplyBasketQuantity(CMsgOrder* order, const std::string& symbol, const SymbolShares& shares)
{
    CComboBox* lots = Combo(kRoundLots);
    const int lot = lots && lots->GetCurSel() >= 0 ? static_cast<int>(lots->GetItemData(lots->GetCurSel())) : 1;
    const BASKET_SHARES_RESULT r = BasketShares(order->quantity, shares.perBasket, shares.drm, lot);
    if (r.roundedToZero) {
        char line[160];
        std::snprintf(line, sizeof line, "INFO: order %d of %s rounded to zero; order not sent", r.beforeLot,
                      symbol.c_str());
        Log(line);
        Status(line, FALSE);
    }
    order->quantity = r.shares;
    return r.shares != 0 ? TRUE : FALSE;
}

// Prices the order from the cached quote by the selected method and hands back the reference price
// for the wave's value. It never waits: a symbol without a quote fails at once, since any waiting
// was done before.
BOOL CBasketOrderDlg::PriceOrder(CMsgOrder* order, const std::string& symbol, double* referencePrice,
                                 bool recordSlippage)
{
    const int method = SelectedData(kMethod);
    if (method < 0 || !SessionMarketData())
        return FALSE;
    CMsgLevel1 quote{};
    CMsgTrade last{};
    // The shared reference keeps the cache alive for the length of the read, even if the session
    // replaces it meanwhile.
    auto fromCache = [&] {
        std::shared_ptr<CStockCache> cache = SessionMarketData()->GetStockCacheRef();
        return cache && cache->GetLevel1(symbol.c_str(), &quote, nullptr, &last);
    };
    if (!fromCache()) {
        // The send waited for this symbol's data (AwaitColdQuotes) and it did not come in time.
        char line[160];
        std::snprintf(line, sizeof line, "Subscribe timed out for symbol %s.", symbol.c_str());
        Log(line);
        Status(line, FALSE);
        return FALSE;
    }
    order->price = 0;
    // Records bid, ask and last as they stand at the moment of pricing. The wave's template passes
    // false here, so it leaves no entry for an order that was not sent.
    if (recordSlippage)
        if (COrderSlippagePriceHistory* history = SessionMarketData()->GetSlippageHistory())
            history->AddEntry(symbol, m_strWaveId, quote.askPrice, quote.bidPrice, last.price, order->quantity,
                              m_pSlippageBatch);
    *referencePrice = ReferencePrice(m_nPriceSource, quote.bidPrice, quote.askPrice, last.price);
    const METHOD_ORDER m = PriceByMethod(method, IsNasdaqSymbol(symbol.c_str()), quote.bidPrice, quote.askPrice, last.price);
    order->orderType = m.orderType;
    // A method that sets no route leaves destination and time in force as the new order had them.
    if (m.routed) {
        order->market = m.destination;
        order->timeInForce = m.timeInForce;
    }
    order->price = m.price;
    // A price of 0 means that the method sets none, and adding the adjustment would turn such an
    // order into one with a price. With an adjustment of -0.05, 25.10 becomes 25.05 while 0 stays
    // 0.
    if (order->price != 0)
        order->price += m_fPriceAdjust;
    return TRUE;
}

// ---- cold symbols ----

namespace {

// A symbol as the records carry it (the header's rule), so that it matches the symbol data's.
std::string RecordSymbol(const std::string& symbol)
{
    CMessage key;
    key.SetSymbol(symbol);
    return std::string(key.Symbol());
}

}  // namespace

// Returns false when every symbol has a quote, and the caller then sends by itself; the given send
// is dropped. Returns true when it has taken the send over, which may already be finished by then.
bool CBasketOrderDlg::AwaitColdQuotes(const std::vector<std::string>& symbols, std::unique_ptr<PendingSend> send)
{
    if (!SessionMarketData())
        return false;
    std::shared_ptr<CStockCache> cache = SessionMarketData()->GetStockCacheRef();
    std::vector<std::string> cold;
    // With no cache at all every symbol counts as cold.
    for (const std::string& symbol : symbols)
        if (!cache || !cache->GetLevel1(symbol.c_str(), nullptr))
            cold.push_back(symbol);
    if (cold.empty())
        return false;
    {
        // The names go into the set before the first Subscribe, because data may arrive from then
        // on and OnMessage can strike off only what is already listed. The lock is released before
        // subscribing, as the callback below takes it again.
        std::lock_guard<std::mutex> lock(m_awaitLock);
        for (const std::string& symbol : cold)
            m_awaited.insert(RecordSymbol(symbol));
        m_quotesPosted = false;
    }
    m_pending = std::move(send);
    // All at once; a symbol whose data reached the cache in the meantime is struck off under the
    // session's lock, where no symbol data can slip between the look and the registration.
    for (const std::string& symbol : cold)
        SessionMarketData()->Subscribe(symbol, this, 0, 0, [this, symbol, cache] {
            if (cache && cache->GetLevel1(symbol.c_str(), nullptr)) {
                std::lock_guard<std::mutex> lock(m_awaitLock);
                m_awaited.erase(RecordSymbol(symbol));
            }
        });
    // Sets the longest wait for the whole set. When it runs out, the symbols that have quotes are
    // sent and the others fail.
    SetTimer(kQuoteTimer, kQuoteSetWaitMs);
    // Symbols struck off in the Subscribe callback post no message. If they were the last ones,
    // nothing else would report it and the send would sit until the timer, so the set is looked at
    // here directly.
    OnQuotesArrived();
    return true;
}

bool CBasketOrderDlg::AcceptsMessage(int32_t type)
{
    return type == M_SYMBOL_DATA;
}

// Strikes the symbol off and leaves the sending to the window's own message handling. The awaited
// set is the only state it changes, under the lock, and the post is made after the lock is
// released.
void CBasketOrderDlg::OnMessage(const CMessage* message)
{
    if (!message || message->type != M_SYMBOL_DATA)
        return;
    bool post = false;
    {
        std::lock_guard<std::mutex> lock(m_awaitLock);
        // Repeated data, or data for a symbol not awaited, erases nothing and posts nothing. The
        // flag keeps one message in the queue: 40 symbols arriving before the window handles it
        // cause one post, not 40.
        if (m_awaited.erase(std::string(message->Symbol())) && !m_quotesPosted)
            post = m_quotesPosted = true;
    }
    if (post)
        PostMessage(WM_BASKET_QUOTES, 0, 0);
}

void CBasketOrderDlg::OnQuotesArrived()
{
    bool all = false;
    {
        // The flag is cleared and the set read under one lock. A symbol struck off after this
        // finds the flag clear and posts again, so the last arrival cannot be missed.
        std::lock_guard<std::mutex> lock(m_awaitLock);
        m_quotesPosted = false;
        all = m_awaited.empty();
    }
    if (m_pending && all)
        FinishPendingSend();
}

void CBasketOrderDlg::OnTimer(UINT_PTR id)
{
    if (id == kQuoteTimer) {
        // The wait has run out, so the send goes on with the quotes that came. A tick left over
        // after the send has finished only stops the timer.
        if (m_pending)
            FinishPendingSend();
        else
            KillTimer(kQuoteTimer);
        return;
    }
    CBaseDlg::OnTimer(id);
}

// Reached from the last quote or from the timer, whichever is first. Moving the send out of
// m_pending at the start makes a second arrival return without sending the orders again.
void CBasketOrderDlg::FinishPendingSend()
{
    KillTimer(kQuoteTimer);
    std::unique_ptr<PendingSend> send = std::move(m_pending);
    if (!send)
        return;
    std::vector<std::string> unpriced;
    {
        std::lock_guard<std::mutex> lock(m_awaitLock);
        // What is still listed got no data in time. The set is emptied under the same lock, so
        // late data is ignored and the next wait does not inherit these names.
        unpriced.assign(m_awaited.begin(), m_awaited.end());
        m_awaited.clear();
        m_quotesPosted = false;
    }
    if (!unpriced.empty()) {
        // One line for the set; each symbol also fails on its own below.
        std::string names;
        // Lists at most 20 names: 23 symbols without a quote give 20 names followed by " and 3
        // more".
        for (size_t i = 0; i < unpriced.size() && i < 20; ++i)
            names += (i ? ", " : "") + unpriced[i];
        if (unpriced.size() > 20)
            names += " and " + std::to_string(unpriced.size() - 20) + " more";
        char head[200];
        std::snprintf(head, sizeof head, "No quote within %u ms for %zu of %zu symbols of %s; their orders are not sent: ",
                      kQuoteSetWaitMs, unpriced.size(), send->basket ? send->symbols.size() : size_t{1},
                      (send->basket ? m_strBasket : m_strTicker).c_str());
        Log(head + names);
        Status(head + names, TRUE);
    }
    // All symbols are passed on, with or without a quote. PriceOrder looks each one up again, so
    // those without a quote fail singly and the rest of the wave goes out.
    if (send->basket)
        SendWave(send->symbols, send->account, send->directPlus);
    else
        SendTicker(send->account, send->directPlus);
}
