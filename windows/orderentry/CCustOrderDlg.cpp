/*
 * Sends one order for each symbol of a chosen basket as a single wave, and keeps the panel's
 * choices in one of three settings slots. RestoreSlot fills the controls when the dialog opens;
 * StoreSlot writes them back just before the window goes. OnSend checks the controls, copies the
 * basket's symbols under the store's lock and works from that copy, finding the basket again by
 * name whenever it has to touch it. PriceOrder reads the method and wave id from members, so
 * OnSend must set both before the first symbol is priced.
 */
#include "windows/orderentry/CCustOrderDlg.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

#include "foundation/PriceText.h"
#include "marketdata/CBasketMan.h"
#include "marketdata/CBasketWaveSetMap.h"
#include "marketdata/CStockCache.h"
#include "marketdata/ComboFillers.h"
#include "marketdata/FormHelpers.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CDC.h"
#include "platform/ui/ModalService.h"
#include "protocol/DataRecords.h"
#include "protocol/NameTables.h"
#include "protocol/OrderRecords.h"
#include "protocol/SymbolText.h"
#include "session/ISessionLog.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionOrders.h"
#include "session/ISessionSettings.h"
#include "settings/ProfileSettings.h"
#include "settings/pages/CComboBoxAdapter.h"
#include "windows/common/BasketCombo.h"
#include "windows/common/IIndexArbitrage.h"
#include "windows/orderentry/model/CustOrderRules.h"
#include "windows/orderentry/model/OrderBoxNumber.h"

using namespace CustOrderIds;

namespace {

constexpr const char* kTitle = "Custom Order";

// A null combo or one without a selection gives an empty string, so callers can pass the result of
// Combo() unchecked.
std::string SelectedText(CComboBox* combo)
{
    const int sel = combo ? combo->GetCurSel() : -1;
    return sel >= 0 ? combo->GetLBText(sel) : std::string();
}

}  // namespace

CCustOrderDlg::CCustOrderDlg(IIndexArbitrage* owner, CWnd* parent, const SESSION_FACETS& session)
    : CDialog(kTemplateId, parent), m_pOwner(owner), m_facets(session)
{
}

CCustOrderDlg::~CCustOrderDlg() = default;

// Null when the control is missing or is not a combo box, so a caller has to test the result
// before using it.
CComboBox* CCustOrderDlg::Combo(UINT id) const
{
    return dynamic_cast<CComboBox*>(GetDlgItem(static_cast<int>(id)));
}

BOOL CCustOrderDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The size is in tenths of a point, so 90 is 9 point. The font is a member because the
    // controls go on using it after this method returns.
    m_font.CreatePointFont(90, "Arial Bold");
    for (UINT id : {kBasket, kMethod, kBaskets, kAccount})
        if (CWnd* control = GetDlgItem(static_cast<int>(id)))
            control->SetFont(&m_font, TRUE);
    m_blackBrush.CreateSolidBrush(RGB(0, 0, 0));
    FillBasketCombo();
    if (CComboBox* methods = Combo(kMethod)) {
        CComboBoxAdapter adapter(*methods);
        FillPriceTypeCombo(adapter, false);
    }
    ReloadAccounts();
    // Comes after the combos are filled: the slot's choices are selected by their text, which
    // finds only entries already listed.
    RestoreSlot();
    return TRUE;
}

void CCustOrderDlg::ReloadAccounts()
{
    CComboBox* accounts = Combo(kAccount);
    if (!accounts || !m_facets.orders)
        return;
    // An empty combo is taken as the opening fill. Nothing is selected then, because RestoreSlot
    // picks the slot's account right afterwards.
    const bool opening = accounts->GetCount() == 0;
    // Read before the refill, which replaces the entries and the selection with them.
    std::string account = SelectedText(accounts);
    std::vector<std::string> list;
    m_facets.orders->GetAccountList(list);
    CComboBoxAdapter adapter(*accounts);
    FillComboFromStrings(adapter, list);
    if (opening)
        return;
    // A new list (a link, an unlink, a login) keeps the trader's choice while it still offers it, else
    // shows the account the session now trades with.
    if (account.empty() || accounts->FindStringExact(-1, account) == CB_ERR)
        m_facets.orders->GetDefaultAccount(account);
    // FindStringExact answers CB_ERR, which is -1, for an account not in the list, so that case
    // also leaves the combo with nothing selected.
    accounts->SetCurSel(account.empty() ? -1 : accounts->FindStringExact(-1, account));
}

void CCustOrderDlg::FillBasketCombo()
{
    CComboBox* combo = Combo(kBasket);
    if (!combo)
        return;
    FillBasketNames(m_facets.marketData, *combo);
}

// Acts only when the deleted basket is the selected one. Any other entry may stay listed until the
// next drop-down refills the combo, which is why OnSend looks the basket up again by name.
void CCustOrderDlg::OnBasketDeleted(const std::string& name)
{
    CComboBox* combo = Combo(kBasket);
    if (!combo)
        return;
    const int sel = combo->GetCurSel();
    if (sel >= 0 && sel == combo->FindStringExact(-1, name)) {
        combo->DeleteString(sel);
        // Leaves nothing selected, so that no neighbouring basket is sent in place of the deleted
        // one.
        combo->SetCurSel(-1);
    }
}

// Slots count from 1 and the array from 0: slot 2 reads quickBaskets[1]. With any other slot
// number, or without settings, the controls stay as they are.
void CCustOrderDlg::RestoreSlot()
{
    PROFILE_SETTINGS* s = m_facets.settings ? m_facets.settings->GetSettings() : nullptr;
    if (!s || m_nSlot < 1 || m_nSlot > 3)
        return;
    const QUICK_BASKET& slot = s->layout.quickBaskets[m_nSlot - 1];
    if (!slot.basketName.empty())
        if (CComboBox* c = Combo(kBasket))
            c->SelectString(-1, slot.basketName);
    if (!slot.type.empty())
        if (CComboBox* c = Combo(kMethod))
            c->SelectString(-1, slot.type);
    // The four flags compare one value with four sides, so at most one is set; a slot without a
    // side leaves every button unchecked.
    const int side = CustOrderSideFromSlot(slot.side);
    m_bSideB = side == kCustSideBuy;
    m_bSideS = side == kCustSideSell;
    m_bSideC = side == kCustSideCover;
    m_bSideSH = side == kCustSideShort;
    CheckDlgButton(static_cast<int>(kBuy), m_bSideB ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(static_cast<int>(kSell), m_bSideS ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(static_cast<int>(kCover), m_bSideC ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(static_cast<int>(kShort), m_bSideSH ? BST_CHECKED : BST_UNCHECKED);
    // A stored count of 0 means none and shows as an empty box, not as "0".
    SetDlgItemText(static_cast<int>(kBaskets), slot.quantity ? std::to_string(slot.quantity) : std::string());
    if (!slot.account.empty())
        if (CComboBox* c = Combo(kAccount))
            c->SelectString(-1, slot.account);
}

// The counterpart of RestoreSlot, with the same limits on the slot number. It writes straight into
// the session's settings record.
void CCustOrderDlg::StoreSlot()
{
    PROFILE_SETTINGS* s = m_facets.settings ? m_facets.settings->GetSettings() : nullptr;
    if (!s || m_nSlot < 1 || m_nSlot > 3)
        return;
    QUICK_BASKET& slot = s->layout.quickBaskets[m_nSlot - 1];
    slot.basketName = SelectedText(Combo(kBasket));
    slot.type = SelectedText(Combo(kMethod));
    slot.side = CustOrderSlotSide(GetSide());
    // The slot keeps a count the box takes; any other entry is kept as none, never as a number nobody
    // typed (a negative one as four billion baskets).
    const ORDER_BOX_NUMBER baskets = ReadOrderBox(CEdit::ReadNumberIn(*this, static_cast<int>(kBaskets)), true);
    // An entry of 5 is kept as 5; 0, -3 or a refused entry is kept as 0. The test for zero and
    // below must come before the cast to unsigned.
    slot.quantity = baskets.Refused() || baskets.value <= 0 ? 0 : static_cast<uint32_t>(baskets.value);
    slot.account = SelectedText(Combo(kAccount));
}

BOOL CCustOrderDlg::DestroyWindow()
{
    // The slot is stored while the controls can still be read. Without a window they would all
    // read as empty and wipe the saved choices.
    if (GetSafeHwnd())
        StoreSlot();
    return CDialog::DestroyWindow();
}

// Reads the buttons themselves and not the m_bSide flags, which RestoreSlot sets and a click does
// not update here. The first checked button in this order decides.
int CCustOrderDlg::GetSide() const
{
    if (IsDlgButtonChecked(static_cast<int>(kBuy)) == BST_CHECKED)
        return kCustSideBuy;
    if (IsDlgButtonChecked(static_cast<int>(kSell)) == BST_CHECKED)
        return kCustSideSell;
    if (IsDlgButtonChecked(static_cast<int>(kCover)) == BST_CHECKED)
        return kCustSideCover;
    if (IsDlgButtonChecked(static_cast<int>(kShort)) == BST_CHECKED)
        return kCustSideShort;
    return kCustSideNone;
}

BOOL CCustOrderDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == kSend && code == BN_CLICKED) {
        OnSend();
        return TRUE;
    }
    // Refilled at each opening of the list, so that it follows the baskets the session holds now.
    if (id == kBasket && code == CBN_DROPDOWN) {
        FillBasketCombo();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Enter moves the focus instead of closing the dialog, since the base class's OnOK is not called.
// From the basket count it goes to the Send button without pressing it; from the method or basket
// combo it goes to the next control.
void CCustOrderDlg::OnOK()
{
    CWnd* focus = GetFocus();
    // Climbs from a combo's inner edit box, for example, to the combo itself, so that the ids
    // compared below are those of the dialog's direct children.
    while (focus && focus->GetParent() && focus->GetParent() != this)
        focus = focus->GetParent();
    if (!focus || focus->GetParent() != this)
        return;
    const UINT id = static_cast<UINT>(focus->GetDlgCtrlID());
    if (id == kBaskets)
        GotoDlgCtrl(GetDlgItem(static_cast<int>(kSend)));
    else if (id == kMethod || id == kBasket)
        NextDlgCtrl();
}

BOOL CCustOrderDlg::PreTranslateMessage(MSG* msg)
{
    // A negative GetKeyState means that the key is held down. Ctrl+Tab is consumed here even
    // without an owner, so it never acts as a plain Tab inside the panel.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && GetKeyState(VK_CONTROL) < 0) {
        // A control inside a combo answers for the combo.
        CWnd* focus = GetFocus();
        while (focus && focus->GetParent() && focus->GetParent() != this)
            focus = focus->GetParent();
        if (focus && focus->GetParent() == this && m_pOwner)
            m_pOwner->FocusNextCustOrderPanel(this, focus->GetDlgCtrlID());
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

CBrush* CCustOrderDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor)
{
    if (ctlColor == CTLCOLOR_EDIT && wnd && static_cast<UINT>(wnd->GetDlgCtrlID()) == kBaskets) {
        dc->SetTextColor(RGB(255, 255, 255));
        dc->SetBkColor(RGB(0, 0, 0));
        // The brush is a member because the control paints with it after this call has returned.
        return &m_blackBrush;
    }
    return CDialog::OnCtlColor(dc, wnd, ctlColor);
}

// Needs a log facet; OnSend tests for one before anything can lead here.
void CCustOrderDlg::LogAndTell(const std::string& text, int show)
{
    m_facets.log->WriteLog(text);
    m_facets.log->AddStatusText(text, show);
}

// Quotes the symbol, lets the chosen method price the order and hands the quote back for the
// benchmark. It returns false both when no quote is found and when the method refuses the order;
// only the missing quote is reported from here.
bool CCustOrderDlg::PriceOrder(CMsgOrder& order, const std::string& symbol, bool slippageEntry,
                               CUST_ORDER_QUOTE& quote)
{
    std::shared_ptr<CStockCache> cache = m_facets.marketData->GetStockCacheRef();
    CMsgLevel1 level1;
    CMsgTrade trade;
    // Gives the last price a defined value of 0 in case the quote comes without a trade.
    trade.price = 0;
    if (!cache || !cache->GetLevel1(symbol.c_str(), &level1, nullptr, &trade)) {
        LogAndTell("Failed to get Level 1 quote information for symbol " + symbol, 1);
        return false;
    }
    order.price = 0;
    quote = CUST_ORDER_QUOTE{level1.bidPrice, level1.askPrice, trade.price};
    // The entry takes the order's quantity as it stands. For a wave order that is still the number
    // of baskets, which OnSend replaces through SetLastEntryShares once the shares are known.
    if (slippageEntry)
        if (COrderSlippagePriceHistory* history = m_facets.marketData->GetSlippageHistory())
            history->AddEntry(symbol, m_strWaveId, quote.ask, quote.bid, quote.last, order.quantity, m_pSlippageBatch);
    return ApplyCustOrderMethod(m_nMethod, quote, IsNasdaqSymbol(symbol.c_str()), order);
}

// Until the confirmation is answered, a return leaves no wave and no order behind. From step 8 on
// the wave is registered, and the orders go out one by one with nothing to take them back.
void CCustOrderDlg::OnSend()
{
    if (!m_facets.log || !m_facets.orders || !m_facets.marketData)
        return;
    PROFILE_SETTINGS* settings = m_facets.settings ? m_facets.settings->GetSettings() : nullptr;
    CBasketMan* store = m_facets.marketData->GetBasketStore();
    CComboBox* baskets = Combo(kBasket);
    CComboBox* methods = Combo(kMethod);
    const int basketSel = baskets ? baskets->GetCurSel() : -1;
    const int methodSel = methods ? methods->GetCurSel() : -1;
    const ORDER_BOX_NUMBER countBox = ReadOrderBox(CEdit::ReadNumberIn(*this, static_cast<int>(kBaskets)), true);
    if (countBox.Refused()) {
        MessageBox(countBox.refusal, kTitle, MB_OK | MB_ICONERROR);
        return;
    }
    const int count = static_cast<int>(countBox.value);

    // 1. The checks.
    if (const auto fault = CheckCustOrderInput(basketSel >= 0, methodSel >= 0, count,
                                               settings ? settings->layout.maxBaskets : 0)) {
        m_facets.log->WriteLog(fault->logText);
        MessageBox(fault->boxText, kTitle, MB_OK | MB_ICONERROR);
        return;
    }
    // 2. The account: the trader's default, whatever the account combo shows.
    std::string account;
    m_facets.orders->GetDefaultAccount(account);
    if (account.empty()) {
        MessageBox("Select Account", std::string(), MB_OK);
        return;
    }
    // Holds what the wave's orders have in common: account, wave id, basket, type and side. Each
    // symbol's order and the basket record start as copies of it.
    CMsgOrder model;
    SetFieldTrimmed(model.account, account);

    // 3. The basket, by its name (an entry of the combo may outlive the basket it named).
    std::string name;
    std::vector<std::pair<std::string, double>> legs;
    bool found = false;
    if (store) {
        // Symbols and shares are copied out so that pricing and sending need neither the lock nor
        // a pointer into the store. A symbol without a shares record counts as 0.
        std::lock_guard hold(store->Lock());
        if (CBasket* basket = store->FindBasket(baskets->GetLBText(basketSel))) {
            found = true;
            name = basket->m_strName;
            for (const auto& [symbol, shares] : basket->m_mapSymbols)
                legs.emplace_back(symbol, shares ? shares->dQuantity : 0.0);
        }
    }
    if (!found) {
        m_facets.log->WriteLog("Internal error, SendBasketOrder(): user-selected basket did not resolve to valid object "
                            "pointer.");
        MessageBox("Internal error: contact Corvantis technical support immediately.", kTitle, MB_OK | MB_ICONWARNING);
        return;
    }
    // 4. Close and open orders do not go to NASDAQ symbols: the whole basket is refused.
    const int method = methods->GetItemData(methodSel);
    const std::string methodText = methods->GetLBText(methodSel);
    std::vector<std::string> symbols;
    for (const auto& leg : legs)
        symbols.push_back(leg.first);
    if (IsCustOrderRefusedForNasdaq(method, symbols)) {
        MessageBox("Reject basket for invalid order type for NASDAQ symbols.", "New Order", MB_OK | MB_ICONWARNING);
        return;
    }

    // 5 and 6. The send parameters, the wave id and the model order.
    m_strBasket = name;
    m_nMethod = method;
    m_nBaskets = count;
    // Read once, so that the orders, the wave and the basket record all carry the same side.
    m_nSide = GetSide();
    m_strWaveId = m_facets.orders->MakeOrderTag(m_nSide);
    SetField(model.waveId, m_strWaveId);
    SetField(model.basketId, name);
    model.orderType = CustOrderType(method);
    model.side = m_nSide;

    // 7. The confirmation.
    if (settings && settings->layout.orderConfirms &&
        MessageBox(CustOrderConfirmText(m_nSide, count, name, methodText), "Basket Order",
                   MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
        // Any answer but Yes ends the send, and No is the default button, so a stray Enter
        // declines.
        m_facets.log->WriteLog(CustOrderDeclinedText(m_nSide, count, name, methodText));
        return;
    }

    // 8. The wave.
    const auto withBasket = [&](auto&& fn) {
        // Finds the basket anew each time, as it may have been deleted since the last step; fn is
        // then skipped and the send goes on from the copied legs. The store cannot be null here,
        // because the basket was found in it. Since fn runs with the lock held, it should stay
        // short.
        std::lock_guard hold(store->Lock());
        if (CBasket* basket = store->FindBasket(name))
            fn(*basket);
    };
    withBasket([&](CBasket& b) { b.GetEffectivePrice(m_strWaveId); });
    AddBasketWave(name, m_strWaveId);
    if (m_pOwner)
        m_pOwner->SelectBasket(name, m_strWaveId);
    // A member, so the previous send's total has to be cleared before this wave adds to it.
    m_dBenchmarkTotal = 0;
    const std::string sideText = GetPositionSideName(m_nSide, true);
    const int roundLot = settings ? settings->layout.basketRoundLot : 0;
    COrderSlippagePriceHistory* history = m_facets.marketData->GetSlippageHistory();

    // 9. One order per symbol.
    bool first = true;
    // A symbol that cannot be priced or scaled is reported as failed and the loop goes on, so a
    // wave may hold fewer orders than the basket has symbols.
    for (const auto& [symbol, perBasket] : legs) {
        auto order = std::make_unique<CMsgOrder>();
        order->CopyFrom(model);
        // Done once per wave, ahead of the first pricing, because the benchmark source chosen here
        // serves every symbol. Buy and Cover follow the buy setting, the other sides the sell
        // setting.
        if (first) {
            const bool buying = m_nSide == kCustSideBuy || m_nSide == kCustSideCover;
            m_nBenchmarkSource = CustOrderBenchmarkSource(
                settings ? (buying ? settings->layout.plCalcBuy : settings->layout.plCalcSell) : std::string());
            withBasket([&](CBasket& b) { b.InitEffectivePrice(m_strWaveId, m_nSide, m_nBenchmarkSource, count, 0); });
        }
        SetFieldTrimmed(order->waveId, m_strWaveId);
        order->SetSymbol(symbol);
        // Provisional: the number of baskets stands here until the scaled share count replaces it
        // below.
        order->quantity = count;
        CUST_ORDER_QUOTE quote;
        bool ok = PriceOrder(*order, symbol, true, quote);
        if (ok) {
            const double benchmark = CustOrderBenchmarkPrice(m_nBenchmarkSource, quote);
            const CUST_ORDER_SHARES scaled = ScaleShares(count, perBasket, roundLot, symbol);
            // The scaling's message is shown whether or not the scaling succeeded.
            if (!scaled.info.empty()) {
                m_facets.log->WriteLog(scaled.info);
                m_facets.log->AddStatusText(scaled.info, 0);
            }
            if (history)
                history->SetLastEntryShares(scaled.shares);
            ok = scaled.ok;
            order->quantity = scaled.shares;
            // 300 shares at a benchmark of 20.50 add 6150 to the wave's total. A benchmark below
            // one cent adds nothing.
            if (ok && benchmark >= 0.01)
                m_dBenchmarkTotal += scaled.shares * benchmark;
        }
        char status[200];
        if (ok) {
            // snprintf cuts the text to the buffer, so a long basket name shortens the line and
            // cannot overrun it.
            std::snprintf(status, sizeof status, "Sent Order: %s %d of %s (Basket %s)", sideText.c_str(),
                          order->quantity, symbol.c_str(), name.c_str());
            // The wave entry is made before the order goes out. If it fails, this order is not
            // sent and the send ends here, while orders already sent stand. Only the loop's first
            // symbol passes the basket count, so 5 baskets of three symbols are not booked as 15.
            if (m_pOwner && !m_pOwner->AddWaveEntry(name, m_strWaveId, m_nSide, first ? count : 0)) {
                LogAndTell("Warning: internal error; unable to make entry to wave view.", 1);
                // What went out stays booked in the slippage history.
                if (history)
                    history->SaveAsync(std::move(m_pSlippageBatch));
                m_pSlippageBatch.reset();
                return;
            }
            char line[400];
            std::snprintf(line, sizeof line,
                          "***** Index Arbitrage -> Custom Order -> Send Button Pressed (CustOrderDlg -> OnSend()) - "
                          "Send Order: %s %d of %s at %.4f on %s *****",
                          GetPositionSideName(order->side, true), order->quantity, symbol.c_str(),
                          ShownPriceValue(order->price), GetFeedName(order->market));
            m_facets.log->WriteLog(line);
            // The order is given away here, so the status and log texts that read its fields have
            // to be built first.
            m_facets.orders->SendOrder(std::move(order), true, 0, false, false);
        } else {
            std::snprintf(status, sizeof status, "Failed Order: %s %s (Basket %s)", sideText.c_str(), symbol.c_str(),
                          name.c_str());
        }
        m_facets.log->AddStatusText(status, 0);
        first = false;
    }

    // 10. The basket order record: the last symbol's order for the number of baskets. It is priced but
    // adds no slippage entry: the history would count the number of baskets as that symbol's shares.
    if (!legs.empty()) {
        auto record = std::make_unique<CMsgOrder>();
        record->CopyFrom(model);
        record->SetSymbol(legs.back().first);
        record->quantity = count;
        CUST_ORDER_QUOTE quote;
        // Without a price no record is stored for the wave.
        if (PriceOrder(*record, legs.back().first, false, quote) && store) {
            record->quantity = count;
            std::lock_guard hold(store->Lock());
            // The key joins basket name and wave id, so two waves of the same basket keep separate
            // records.
            store->m_mapWaveOrders[JoinWithBang(name, m_strWaveId)] = std::move(record);
        }
    }

    // 11. The wave's benchmark.
    withBasket([&](CBasket& b) {
        // Both calls run under one hold of the lock, the total first and then the save. If the
        // basket has been deleted meanwhile neither runs, though the owner is still given the
        // wave's value below.
        b.AdjustEffectivePrice(m_strWaveId, m_dBenchmarkTotal);
        b.SaveEffectivePriceBase(m_strWaveId);
    });
    if (m_pOwner)
        m_pOwner->AddWaveValue(name, m_strWaveId, m_dBenchmarkTotal);
    if (history)
        history->SaveAsync(std::move(m_pSlippageBatch));
    // Cleared even when there is no history to save to, so the next send starts without this one's
    // batch.
    m_pSlippageBatch.reset();
}
