// The index arbitrage window's commands: the side and view groups, context menu 173, Reverse Wave, GO
// FLAT, the market order both send, "$ Per Basket", the body drag. Interface thread.

#include "windows/indexarb/CIndexArbDlg.h"

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

#include "marketdata/CBasket.h"
#include "marketdata/CBasketMan.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalService.h"
#include "session/ISessionOrders.h"
#include "session/ISessionRecords.h"
#include "session/ISessionSettings.h"
#include "session/ISessionWindows.h"
#include "settings/ProfileSettings.h"
#include "windows/common/WindowTypes.h"
#include "windows/indexarb/CDollarsPerBskDlg.h"
#include "windows/indexarb/CIndexArbOpenList.h"
#include "windows/indexarb/CIndexArbPendingList.h"
#include "windows/indexarb/CNetExposureList.h"
#include "windows/indexarb/CReplaceControlsDlg.h"
#include "windows/indexarb/CReverseDlg.h"
#include "windows/indexarb/CWaveViewList.h"
#include "windows/indexarb/model/IndexArbCommands.h"
#include "windows/indexarb/model/IndexArbIds.h"
#include "windows/orderentry/CGoFlatDlg.h"

namespace {

constexpr UINT kContextMenu = 173;
constexpr UINT kCmdReplace = 32842, kCmdFlatten = 32856;
constexpr const char* kGoFlatCaption = "Go Flat";

}  // namespace

// ---------------------------------------------------------------- side and view groups

void CIndexArbDlg::OnSideButton(UINT id)
{
    const auto& ids = SideButtonIds();
    // The buttons stand in the order of SideButtonIds, because one index serves ids, buttons and
    // checks alike.
    CQuickButton* buttons[kSideButtonCount] = {&m_btnAll, &m_btnBuy, &m_btnSell, &m_btnShort, &m_btnCover};
    SideChecks before{};
    // The count itself means "not found"; an id outside the group ends the handler before any
    // button changes.
    size_t clicked = kSideButtonCount;
    for (size_t i = 0; i < kSideButtonCount; ++i) {
        before[i] = buttons[i]->GetCheckState();
        if (ids[i] == id)
            clicked = i;
    }
    if (clicked == kSideButtonCount)
        return;
    const SIDE_CLICK click = ClickSideButton(before, clicked);
    // The new states are worked out from the states before the click, and only buttons that differ
    // are set.
    for (size_t i = 0; i < kSideButtonCount; ++i)
        if (click.checks[i] != before[i])
            buttons[i]->SetCheckAsync(click.checks[i]);
    if (click.apply)
        ApplySideFilter(SideFilterText(clicked));
}

void CIndexArbDlg::ApplySideFilter(const char* side)
{
    for (CBaseIndexArbList* list : {static_cast<CBaseIndexArbList*>(m_pOpenList.get()),
                                    static_cast<CBaseIndexArbList*>(m_pPendingList.get())}) {
        // A null side means no restriction, so the filter is removed rather than set to an empty
        // text.
        if (side)
            list->SetFilter("Order_Side", side);
        else
            list->RemoveFilter("Order_Side");
    }
    // Done is tested before Open, and any other state counts as None.
    const IndexArbView view = m_btnDone.GetCheckState() == 1   ? IndexArbView::Done
                              : m_btnOpen.GetCheckState() == 1 ? IndexArbView::Open
                                                               : IndexArbView::None;
    // Both lists have the new filter by now, but at most one has its rows rebuilt here, chosen by
    // the view.
    switch (RebuildForSideFilter(view)) {
    case SideFilterRebuild::DoneList:
        m_pOpenList->RebuildRows();
        break;
    case SideFilterRebuild::WorkingList:
        m_pPendingList->RebuildRows();
        break;
    case SideFilterRebuild::None:
        break;
    }
    // Runs after the rebuild, and also when no list was rebuilt.
    m_book.RecalcTotals(true, true);
}

void CIndexArbDlg::ShowViewControls()
{
    const VIEW_CONTROLS v = ViewControlsFor(
        CheckedView(m_btnOpen.GetCheckState() == 1, m_btnDone.GetCheckState() == 1, m_btnCustom.GetCheckState() == 1));
    // When the view's controls need no change, they are left as they are.
    if (!v.changed)
        return;
    // The replace panel stands in the placeholder's place: both only in the Open view.
    Show(kReplacePlace, v.replacePanel ? TRUE : FALSE);
    if (m_pReplacePanel && m_pReplacePanel->IsWindow())
        m_pReplacePanel->ShowWindow(v.replacePanel ? SW_SHOW : SW_HIDE);
    Show(kDollarsPerBasket, v.dollarsButton ? TRUE : FALSE);
    for (const VIEW_CONTROL& c : v.controls) {
        // A null text leaves the control's present caption in place.
        if (c.text)
            SetDlgItemText(static_cast<int>(c.id), c.text);
        Show(c.id, c.shown ? TRUE : FALSE);
    }
}

// ---------------------------------------------------------------- context menu 173

void CIndexArbDlg::OnContextMenu(CWnd*, POINT point)
{
    if (point.x == -1 && point.y == -1) {
        // The menu key: the window's top-left corner (the screen's origin while minimised).
        point = POINT{0, 0};
        if (!IsIconic()) {
            RECT r{};
            GetWindowRect(&r);
            point = POINT{r.left, r.top};
        }
    }
    CMenu menu;
    if (!menu.LoadMenu(kContextMenu))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    // Without a session or its settings both flags are false, so both entries are greyed.
    const PROFILE_SETTINGS* settings = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    const bool separate = settings && settings->layout.separateReplaceWindow;
    const bool goFlat = settings && settings->layout.goFlat;
    popup->EnableMenuItem(kCmdReplace, MF_BYCOMMAND | (separate ? MF_ENABLED : MF_GRAYED));
    popup->EnableMenuItem(kCmdFlatten, MF_BYCOMMAND | (goFlat ? MF_ENABLED : MF_GRAYED));
    // The popup belongs to menu, which therefore has to live until tracking ends. The chosen
    // command is sent to this window.
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CIndexArbDlg::OpenOrActivate(uint32_t type)
{
    if (!SessionWindows())
        return;
    // An open window of the type is shown and brought to the front instead of creating a second
    // one.
    if (CBaseDlg* open = SessionWindows()->FindDialog(type)) {
        open->ShowWindow(SW_SHOW);
        open->SetForegroundWindow();
        return;
    }
    // Only the type is filled in; the other settings keep their defaults.
    WINDOW_SETTINGS settings;
    settings.windowId = type;
    SessionWindows()->CreateDialog(settings, TRUE);
}

void CIndexArbDlg::OnDummyTrades() { OpenOrActivate(WT_DUMMY_TRADES); }

void CIndexArbDlg::OnBasketManager() { OpenOrActivate(WT_BASKET_MANAGER); }

void CIndexArbDlg::OnReplaceWindow()
{
    // The menu greys the entry without the setting; a command that arrives anyway is refused the same.
    if (SessionSettings() && SessionSettings()->GetSettings() && SessionSettings()->GetSettings()->layout.separateReplaceWindow)
        OpenOrActivate(WT_REPLACE);
}

void CIndexArbDlg::OnTickerHeaderClick()
{
    // The working list has no sort key for an index 1 to follow, so the list refuses it.
    m_pPendingList->AddSortColumn(1, "Symbol");
}

// ---------------------------------------------------------------- Reverse Wave and GO FLAT

void CIndexArbDlg::ReverseWave(const std::string& basket, const std::string& wave)
{
    // Without the session's records there is nothing to reverse. Each order goes out with the wave
    // that ReverseWaveOrders gave it, while the wave argument only goes into that call.
    if (!SessionRecords())
        return;
    // A copy of the session's executions: the walk holds no lock of the session.
    for (const INDEX_ARB_ORDER& order : ReverseWaveOrders(SessionRecords()->GetExecutions(), basket, wave))
        SendOrder(order.symbol, basket, order.shares, order.side, order.wave, "Reverse Wave");
}

// Both dialogs run modally and are ours: a modal run leaves the object, and the session forgets it at
// once (not by a posted delete, which would reach it after it is gone).
void CIndexArbDlg::OnReverseWave()
{
    if (!SessionWindows())
        return;
    WINDOW_SETTINGS record;
    record.windowId = CReverseDlg::kWindowType;
    auto dialog = std::make_unique<CReverseDlg>(Facets(), record);
    // The session gets a plain pointer while the unique_ptr here keeps ownership, so ForgetWindow
    // must run before this function returns, whatever the result.
    SessionWindows()->AddDialog(dialog.get());
    const INT_PTR result = dialog->DoModal();
    // The choices are read from the dialog object, which outlives its modal window.
    const std::string basket = dialog->GetBasket();
    const std::string wave = dialog->GetWaveId();
    SessionWindows()->ForgetWindow(dialog.get());
    // The orders are sent after the session has let go of the dialog.
    if (result == IDOK)
        ReverseWave(basket, wave);
}

void CIndexArbDlg::OnFlattenBasket()
{
    if (!(SessionSettings() && SessionWindows()))
        return;
    WINDOW_SETTINGS record;
    record.windowId = WT_GO_FLAT;
    auto dialog = std::make_unique<CGoFlatDlg>(Facets(), record);
    // The dialog starts from the choices the session last kept. FlattenBasket stores new ones, so
    // cancelling leaves the kept ones alone.
    dialog->Choices() = SessionSettings()->GetGoFlatChoices();
    SessionWindows()->AddDialog(dialog.get());
    const INT_PTR result = dialog->DoModal();
    const GO_FLAT_CHOICES choices = dialog->Choices();
    SessionWindows()->ForgetWindow(dialog.get());
    if (result == IDOK)
        FlattenBasket(choices);
    else
        MessageBox("Flatten Basket canceled by user.", kGoFlatCaption, MB_OK | MB_ICONINFORMATION);
}

bool CIndexArbDlg::FlattenBasket(const GO_FLAT_CHOICES& choices)
{
    WriteLog("GO FLAT initiated by user click on OK");
    CComboBox* baskets = Combo(kBasketCombo);
    // Stays -1 without a combo box or a selection, which counts as no filtering.
    const int sel = baskets ? baskets->GetCurSel() : -1;
    // Filtering counts as on when the selected entry has a text; an empty entry needs no question.
    if (sel >= 0 && !baskets->GetLBText(sel).empty()) {
        WriteLog("GO FLAT detected filtering on - prompting user.");
        const int answer = MessageBox("Filtering is on and must be removed to flatten a basket;\nOK to remove filtering? "
                                      "(Choosing \"No\" will cancel Flatten Basket operation.)",
                                      kGoFlatCaption, MB_YESNO | MB_ICONQUESTION);
        // Declining is the one way to get false back: no order is sent and the choices are not
        // stored.
        if (answer != IDYES) {
            MessageBox("\"Clear Filtering\" and \"Flatten Basket\" canceled by user.", kGoFlatCaption,
                       MB_OK | MB_ICONINFORMATION);
            return false;
        }
        WriteLog("GO FLAT user OK'ed filter removal.");
        ClearSelection();
        // Setting a combo box selection from code sends no selection-change notification, so the
        // wave box and the lists are brought in line by hand below.
        baskets->SetCurSel(0);
        if (CComboBox* waves = Combo(kWaveCombo))
            waves->SetCurSel(0);
        Enable(kWaveCombo, FALSE);
        // Has to precede GoFlat, which takes its legs from the rows of the net exposure list and
        // not from the accounting behind them.
        FullRebuild(false);
    }
    GoFlat(choices.basket, choices.type, choices.netExposure ? TRUE : FALSE, choices.roundLots);
    if (SessionSettings())
        SessionSettings()->SetGoFlatChoices(choices);
    return true;
}

void CIndexArbDlg::GoFlat(const std::string& basket, int type, BOOL vsNet, int roundLot)
{
    // The rows are copied under the list's lock and the orders sent after it is released: the session
    // must not be called with a list lock held.
    std::vector<GO_FLAT_LEG> legs;
    {
        // The lock covers the count and the whole walk, so indexes and items stay valid until each
        // leg is copied.
        std::lock_guard hold(m_pNetExposureList->m_Items.Lock());
        const int count = m_pNetExposureList->GetItemCount();
        for (int i = 0; i < count; ++i) {
            const CQuickList::CQuickItem* row = m_pNetExposureList->GetItem(i);
            if (!row || !row->m_pData)
                continue;
            const auto* item = static_cast<const CNetExposureListItem*>(row->m_pData);
            // Copies the values the steps need; no pointer to a row or an item leaves the locked
            // block.
            legs.push_back(GO_FLAT_LEG{item->m_strSymbol, item->m_strBasketId, item->m_bIndexRow != 0,
                                       item->m_nStockPosition, item->m_nNetExposure});
        }
    }
    // Supplies the wave tags for the new orders; without the session's order interface the tag is
    // empty.
    const auto makeWave = [this](int side) { return SessionOrders() ? SessionOrders()->MakeOrderTag(side) : std::string(); };
    for (const GO_FLAT_STEP& step : GoFlatSteps(legs, basket, type, vsNet != FALSE, roundLot, makeWave)) {
        // Each step is logged whether or not it sends an order. Sending and the status line are
        // separate flags, so a step can have either, both or neither, and the status line repeats
        // the log text.
        WriteLog(step.log);
        if (step.send)
            SendOrder(step.order.symbol, basket, step.order.shares, step.order.side, step.order.wave, "Flatten Basket");
        if (step.status)
            AddStatusText(step.log);
    }
}

int CIndexArbDlg::SendOrder(const std::string& symbol, const std::string& basket, int shares, int side,
                            const std::string& wave, const std::string& action)
{
    std::unique_ptr<CMsgOrder> order = MakeIndexArbOrder(INDEX_ARB_ORDER{symbol, shares, side, wave}, basket);
    // The log line is built before the order is moved to the session, since the pointer is empty
    // afterwards.
    WriteLog(IndexArbSendOrderLog(action, *order));
    if (SessionOrders())
        SessionOrders()->SendOrder(std::move(order), true, 0, false, false);
    // The result is 1 on each path and does not tell whether an order interface was there to take
    // the order.
    return 1;
}

// ---------------------------------------------------------------- "$ Per Basket"

void CIndexArbDlg::OnDollarsPerBasket()
{
    // One dialog serves all clicks: it is made when there is none and refilled otherwise.
    if (!m_pDollarsPerBskDlg) {
        m_pDollarsPerBskDlg = new CDollarsPerBskDlg(this);
        if (!m_pDollarsPerBskDlg->Create(CDollarsPerBskDlg::kTemplateId, nullptr)) {
            // After a failed Create the pointer is cleared as well, so the next click tries again.
            delete m_pDollarsPerBskDlg;
            m_pDollarsPerBskDlg = nullptr;
            return;
        }
        // Stays hidden until the texts are in, as the checks below may still close it.
        m_pDollarsPerBskDlg->ShowWindow(SW_HIDE);
    }
    CComboBox* baskets = Combo(kBasketCombo);
    CComboBox* waves = Combo(kWaveCombo);
    const int b = baskets ? baskets->GetCurSel() : -1;
    CBasketMan* store = GetBasketStore();
    // The basket's name and shares per basket, copied under the store's lock, which is never held while
    // a list's lock is taken.
    bool found = false;
    std::string name;
    std::map<std::string, double> perBasket;
    // An entry whose item data is 0 does not stand for a basket. The index test comes first and
    // also guards against a missing combo box, for which b is -1.
    if (b >= 0 && store && baskets->GetItemData(b) != 0) {
        std::lock_guard hold(store->Lock());
        if (CBasket* basket = store->FindBasket(baskets->GetLBText(b))) {
            found = true;
            name = basket->m_strName;
            // Quantities are copied by symbol, so the basket is not needed once the lock is
            // released.
            for (const auto& [symbol, shares] : basket->m_mapSymbols)
                perBasket[symbol] = shares->dQuantity;
        }
    }
    const int w = waves ? waves->GetCurSel() : -1;
    // A wave index of -1 means no box or no selection, and 0 is the empty first entry. Past this
    // test both combo boxes are known to exist.
    if (!found || w <= 0) {
        // No basket, "_NAB_" or the empty wave: nothing to show.
        m_pDollarsPerBskDlg->DestroyWindow();
        return;
    }
    double total = 0;
    // Each done item whose symbol is in the basket adds its execution price times the shares per
    // basket. One item at 10.50 with 2 shares and one at 20.00 with 3 give 21 + 60, shown as
    // "81.00". Other symbols add nothing.
    m_book.Done().ForEach([&](const std::string&, const CIndexArbListItem& item) {
        auto it = perBasket.find(item.m_strSymbol);
        if (it != perBasket.end())
            total += static_cast<double>(item.m_fExecPrice) * it->second;
    });
    char dollars[64];
    std::snprintf(dollars, sizeof dollars, "%.2f", total);
    m_pDollarsPerBskDlg->SetTexts(name, waves->GetLBText(w), dollars);
    m_pDollarsPerBskDlg->ShowWindow(SW_SHOW);
    // The two flags make the zero position and size ignored, so only the stacking order changes.
    m_pDollarsPerBskDlg->SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CIndexArbDlg::DollarsPerBasketClosed(CDollarsPerBskDlg* dialog)
{
    // The comparison keeps a closing dialog from clearing a pointer that already belongs to
    // another one.
    if (m_pDollarsPerBskDlg == dialog)
        m_pDollarsPerBskDlg = nullptr;
}

// ---------------------------------------------------------------- moved by its body

void CIndexArbDlg::OnLButtonDown(UINT flags, POINT point)
{
    // The press is recorded for a possible drag, and the base class still gets the click.
    m_drag.Press(*this, point);
    CBaseDlg::OnLButtonDown(flags, point);
}

void CIndexArbDlg::OnMouseMove(UINT flags, POINT point)
{
    // A move that the drag uses up is not passed on to the base class.
    if (!m_drag.Move(*this, point))
        CBaseDlg::OnMouseMove(flags, point);
}

void CIndexArbDlg::OnLButtonUp(UINT flags, POINT point)
{
    // The drag ends before the base class handles the release.
    m_drag.Release(*this);
    CBaseDlg::OnLButtonUp(flags, point);
}
