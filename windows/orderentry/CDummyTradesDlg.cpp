/*
 * Gathers the dialog's boxes into one DUMMY_TRADE_INPUT, has BuildDummyTrade check it and make the
 * record, and hands that record to the session's orders. Baskets are held here by name alone, and
 * the lookups in FillWaveCombo and Send each take the store's lock for a moment. The chosen basket
 * drives the wave box, which is filled from the session's executions of that basket. OnDestroy
 * writes the window's place to the settings record from which OnInitDialog reads it.
 */
#include "windows/orderentry/CDummyTradesDlg.h"

#include <memory>
#include <mutex>
#include <set>

#include "marketdata/CBasketMan.h"
#include "marketdata/ComboFillers.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CDC.h"
#include "platform/ui/ModalService.h"
#include "protocol/OrderRecords.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionOrders.h"
#include "session/ISessionRecords.h"
#include "session/ISessionSettings.h"
#include "session/ISessionWindows.h"
#include "session/SessionMessages.h"
#include "settings/ProfileSettings.h"
#include "settings/pages/CComboBoxAdapter.h"
#include "windows/common/BasketCombo.h"
#include "windows/orderentry/model/DummyTradeRules.h"

using namespace DummyTradeIds;

namespace {

constexpr const char* kTitle = "Send Dummy Trade";

// Gives an empty text for a missing box or one with no selection, where there is no index to read.
std::string SelectedText(CComboBox* combo)
{
    const int sel = combo ? combo->GetCurSel() : -1;
    return sel >= 0 ? combo->GetLBText(sel) : std::string();
}

}  // namespace

CDummyTradesDlg::CDummyTradesDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings)
    : CBaseDlg(session, settings, CBaseDlg::kStyleDialog)
{
}

CDummyTradesDlg::~CDummyTradesDlg() = default;

// Null when the control is missing or is not a combo box, so callers test the result before use.
CComboBox* CDummyTradesDlg::Combo(UINT id) const
{
    return dynamic_cast<CComboBox*>(GetDlgItem(static_cast<int>(id)));
}

BOOL CDummyTradesDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    if (m_pSettings && HasStoredPlace(m_pSettings->windowRect))
        MoveWindow(m_pSettings->windowRect, TRUE);
    m_font.CreatePointFont(90, "Arial Bold");
    for (UINT id : {kBasket, kWave, kAccount, kSide, kQuantity, kPrice, kTicker})
        if (CWnd* control = GetDlgItem(static_cast<int>(id)))
            control->SetFont(&m_font, TRUE);
    m_blackBrush.CreateSolidBrush(RGB(0, 0, 0));
    if (CComboBox* sides = Combo(kSide)) {
        CComboBoxAdapter adapter(*sides);
        FillSideCombo(adapter);
    }
    FillBasketCombo();
    // Both boxes start disabled; OnAssignClicked enables them, and FillWaveCombo can enable the
    // wave box while kAssign is checked.
    for (UINT id : {kBasket, kWave})
        if (CWnd* combo = GetDlgItem(static_cast<int>(id)))
            combo->EnableWindow(FALSE);
    // SetCurSel sends no CBN_SELCHANGE, so this preselection does not fill the wave box; its list
    // comes with its own CBN_DROPDOWN or a later change of basket.
    if (CComboBox* baskets = Combo(kBasket); baskets && baskets->GetCount() > 0)
        baskets->SetCurSel(0);
    if (CComboBox* waves = Combo(kWave))
        waves->SetCurSel(-1);
    return TRUE;
}

void CDummyTradesDlg::FillBasketCombo()
{
    CComboBox* combo = Combo(kBasket);
    if (!combo)
        return;
    FillBasketNames(SessionMarketData(), *combo);
}

void CDummyTradesDlg::OnAssignClicked()
{
    const BOOL assigned = IsDlgButtonChecked(static_cast<int>(kAssign)) == BST_CHECKED;
    CComboBox* baskets = Combo(kBasket);
    if (baskets)
        baskets->EnableWindow(assigned);
    // Every selected basket offers its waves, the first one of the list included.
    if (CComboBox* waves = Combo(kWave))
        waves->EnableWindow(assigned && baskets && baskets->GetCurSel() >= 0);
}

// Rebuilds the list as kNoWaveId followed by the wave ids found in the selected basket's
// executions: waves W1, W2, W1 add W1 and W2 once each. ResetContent also drops the wave
// selection. With no basket selected the box is disabled and its list left as it was.
void CDummyTradesDlg::FillWaveCombo()
{
    CComboBox* baskets = Combo(kBasket);
    CComboBox* waves = Combo(kWave);
    if (!baskets || !waves)
        return;
    const int sel = baskets->GetCurSel();
    if (sel < 0) {
        waves->EnableWindow(FALSE);
        return;
    }
    waves->EnableWindow(IsDlgButtonChecked(static_cast<int>(kAssign)) == BST_CHECKED);
    waves->ResetContent();
    waves->AddString(kNoWaveId);
    const std::string name = baskets->GetLBText(sel);
    // The lock covers just the test that the name still exists and is released before the
    // executions are walked. A basket gone from the store leaves kNoWaveId as the sole entry.
    bool loaded = false;
    if (CBasketMan* store = SessionMarketData() ? SessionMarketData()->GetBasketStore() : nullptr) {
        std::lock_guard hold(store->Lock());
        loaded = store->FindBasket(name) != nullptr;
    }
    if (!loaded || !SessionRecords())
        return;
    std::set<std::string> seen;
    for (const CMsgExecution& e : SessionRecords()->GetExecutions()) {
        if (FieldText(e.basketId) != name)
            continue;
        const std::string wave(FieldText(e.waveId));
        // The set skips the list search for a repeated id, and FindStringExact keeps out an id
        // already listed, such as one equal to kNoWaveId.
        if (seen.insert(wave).second && waves->FindStringExact(-1, wave) < 0)
            waves->AddString(wave);
    }
}

// The waves belong to the selected basket, so they are refilled when that basket is the one
// dropped; if nothing is selected then, FillWaveCombo disables the wave box.
void CDummyTradesDlg::OnBasketDeleted(const std::string& name)
{
    CComboBox* baskets = Combo(kBasket);
    if (baskets && DropSelectedBasket(*baskets, name))
        FillWaveCombo();
}

BOOL CDummyTradesDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    switch (id) {
    case kSend:
        if (code == BN_CLICKED) {
            // A failed check, a No to the question or absent session orders make Send return
            // false, and the dialog stays open with its entries.
            if (Send() && SessionWindows())
                SessionWindows()->PostDeleteDialog(this);
            return TRUE;
        }
        break;
    case kSendRepeat:
        if (code == BN_CLICKED) {
            Send();
            return TRUE;
        }
        break;
    case kCancel:
        if (code == BN_CLICKED) {
            if (SessionWindows())
                SessionWindows()->PostDeleteDialog(this);
            return TRUE;
        }
        break;
    case kAssign:
        if (code == BN_CLICKED) {
            OnAssignClicked();
            return TRUE;
        }
        break;
    case kBasket:
        if (code == CBN_SELCHANGE) {
            FillWaveCombo();
            return TRUE;
        }
        if (code == CBN_DROPDOWN) {
            FillBasketCombo();
            return TRUE;
        }
        break;
    case kWave:
        if (code == CBN_DROPDOWN) {
            FillWaveCombo();
            return TRUE;
        }
        break;
    default:
        break;
    }
    return CBaseDlg::OnCommand(wParam, lParam);
}

LRESULT CDummyTradesDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_BASKET_DELETED) {
        // lParam points to the sender's string, which must live until this call returns; a null is
        // ignored.
        if (const auto* name = reinterpret_cast<const std::string*>(lParam))
            OnBasketDeleted(*name);
        return 0;
    }
    return CBaseDlg::WindowProc(message, wParam, lParam);
}

bool CDummyTradesDlg::Send()
{
    m_bSent = false;
    DUMMY_TRADE_INPUT in;
    in.assigned = IsDlgButtonChecked(static_cast<int>(kAssign)) == BST_CHECKED;
    CComboBox* baskets = Combo(kBasket);
    const int basketSel = baskets ? baskets->GetCurSel() : -1;
    in.basketSelected = basketSel >= 0;
    if (in.basketSelected)
        in.basket = baskets->GetLBText(basketSel);
    CBasketMan* store = SessionMarketData() ? SessionMarketData()->GetBasketStore() : nullptr;
    if (in.assigned && in.basketSelected && store) {
        // The index is copied out while the lock is held. The block ends that hold before
        // BuildDummyTrade runs, because basketHolds takes the same lock itself.
        std::lock_guard hold(store->Lock());
        if (CBasket* basket = store->FindBasket(in.basket))
            in.basketIndex = basket->m_strIndex;
    }
    // Looks the basket up again at each call instead of keeping a pointer, so a basket deleted in
    // between gives false.
    in.basketHolds = [store, name = in.basket](const std::string& symbol) {
        if (!store)
            return false;
        std::lock_guard hold(store->Lock());
        CBasket* basket = store->FindBasket(name);
        return basket && basket->GetShares(symbol) != nullptr;
    };
    CComboBox* waves = Combo(kWave);
    in.waveSelected = waves && waves->GetCurSel() >= 0;
    if (in.waveSelected)
        in.wave = waves->GetLBText(waves->GetCurSel());
    in.ticker = GetDlgItemText(static_cast<int>(kTicker));
    CComboBox* sides = Combo(kSide);
    const int sideSel = sides ? sides->GetCurSel() : -1;
    // The side code is the entry's item data, not its position in the list; 0 is passed when
    // nothing is selected.
    in.side = sideSel >= 0 ? static_cast<int>(sides->GetItemData(sideSel)) : 0;
    in.sideText = SelectedText(sides);
    in.quantityText = GetDlgItemText(static_cast<int>(kQuantity));
    in.quantity = CEdit::ReadNumberIn(*this, static_cast<int>(kQuantity));
    in.price = CEdit::ReadNumberIn(*this, static_cast<int>(kPrice));
    in.priceShown = GetDlgItemText(static_cast<int>(kPrice));

    ISessionOrders* orders = SessionOrders();
    // The tag comes through a callback, so BuildDummyTrade picks the side it is made for. Without
    // session orders the tag is empty, and the method returns further down before sending.
    DUMMY_TRADE_RESULT r = BuildDummyTrade(in, [orders](int side) {
        return orders ? orders->MakeOrderTag(side) : std::string();
    });
    if (!r.ok) {
        MessageBox(r.message, kTitle, MB_OK | MB_ICONSTOP);
        return false;
    }
    const PROFILE_SETTINGS* s = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    // Without settings no question is asked. No is the default button, so a stray Enter does not
    // send.
    if (s && s->layout.orderConfirms &&
        MessageBox(r.confirmText, std::string(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return false;
    if (!SessionOrders())
        return false;
    m_bSent = true;
    // The message gets its own heap copy of the record, because r ends with this method.
    SessionOrders()->SendMsg(MakeMessagePtr(new CMsgExecution(r.record)), 0);
    return true;
}

void CDummyTradesDlg::OnDestroy()
{
    if (m_pSettings)
        CBaseDlg::GetWindowRect(&m_pSettings->windowRect);
    CBaseDlg::OnDestroy();
}

CBrush* CDummyTradesDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor)
{
    CBrush* brush = CBaseDlg::OnCtlColor(dc, wnd, ctlColor);
    // Combo boxes keep the base class's colours. The brush is a member because Windows still
    // paints with it after the return.
    if (ctlColor == CTLCOLOR_EDIT && wnd && dynamic_cast<CComboBox*>(wnd) == nullptr) {
        dc->SetTextColor(RGB(255, 255, 255));
        dc->SetBkColor(RGB(0, 0, 0));
        return &m_blackBrush;
    }
    return brush;
}
