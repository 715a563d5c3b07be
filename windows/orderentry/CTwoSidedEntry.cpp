/*
 * Lets the trader place and move a bid and an offer together from one page of the click sheet. A
 * button click reaches OnCommand, and most commands then pass through Run, which reads the
 * controls, lets CTwoSidedState decide under the owner's lock and hands the resulting plan to
 * RunPlan for the window changes and sends. Order updates and inside prices change the same
 * m_State from outside these commands, which is why access to it goes through that lock. Book
 * marks are set by MarkLocked, which retries a side until its row has been found.
 */
#include "windows/orderentry/CTwoSidedEntry.h"

#include "controls/DrawHelpers.h"
#include "marketdata/ComboFillers.h"
#include "platform/core/CSingleLock.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CScrollBar.h"
#include "platform/ui/ModalService.h"
#include "platform/ui/SysColors.h"
#include "protocol/NameTables.h"
#include "protocol/SymbolText.h"
#include "session/CBaseDlg.h"
#include "session/ISessionLog.h"
#include "session/ISessionOrders.h"
#include "session/ISessionWindows.h"
#include "windows/common/WindowTypes.h"
#include "settings/ProfileSettings.h"
#include "settings/pages/CComboBoxAdapter.h"
#include "windows/orderentry/CClickSheet.h"
#include "windows/orderentry/IClickSheetOwner.h"

namespace {

enum : UINT {
    // Control ids are unique only within their own template: 1445 and 1447 stand for other
    // controls in the stop-limit box.
    kBid = 1443, kBidDestination = 1445, kOffer = 1056, kOfferDestination = 1413, kIncrement = 1447, kSize = 1450,
    kHide = 1425,
};

int ComboData(CComboBox* combo, bool& has)
{
    // With nothing selected, has is false and the 0 returned is only a filler, so callers must
    // test the flag before using the value as a destination.
    const int sel = combo ? combo->GetCurSel() : -1;
    has = sel >= 0;
    return has ? static_cast<int>(combo->GetItemData(sel)) : 0;
}

}  // namespace

CTwoSidedEntry::CTwoSidedEntry(IClickSheetOwner* owner) : CClickSheetPage(kTemplateId, "Two Sided Trading", owner)
{
}

CTwoSidedEntry::~CTwoSidedEntry()
{
    // The window is destroyed while this class's members, such as the edit colours, still exist
    // for any messages sent on the way out.
    if (m_hWnd)
        DestroyWindow();
}

BOOL CTwoSidedEntry::OnInitDialog()
{
    CClickSheetPage::OnInitDialog();
    m_EditColors.Create(Settings());
    FillRoutes();
    SetText(kIncrement, "0.0100");
    SetWindowText("TwoSidedTrading");
    return TRUE;
}

void CTwoSidedEntry::FillRoutes()
{
    const std::string symbol = m_pOwner ? m_pOwner->OwnerSymbol() : std::string();
    const bool nasdaq = IsNasdaqSymbol(symbol.c_str());
    for (UINT id : {kBidDestination, kOfferDestination}) {
        auto* combo = static_cast<CComboBox*>(GetDlgItem(static_cast<int>(id)));
        if (!combo)
            continue;
        CComboBoxAdapter adapter(*combo);
        // The option test comes first, then when-issued symbols; whatever is left gets the general
        // list with the default feed for its market, or -1 if there is no order service. Both
        // sides receive the same choices.
        if (IsOptionSymbol(symbol.c_str()))
            FillOptionExchangeCombo(adapter, -1);
        else if (IsWhenIssuedSymbol(symbol.c_str()))
            FillVseTseCombo(adapter, -1);
        else
            FillDestinationCombo(adapter, nasdaq, Orders() ? Orders()->GetDefaultFeed(nasdaq) : -1, true);
    }
}

void CTwoSidedEntry::SetBidPrice(float price)
{
    if (!m_pOwner)
        return;
    CSingleLock lock(m_pOwner->OwnerLock());
    // The price is only stored here. It reaches the edit box when OnBestBidOffer copies it there.
    m_State.insideBid = price;
}

void CTwoSidedEntry::SetAskPrice(float price)
{
    if (!m_pOwner)
        return;
    CSingleLock lock(m_pOwner->OwnerLock());
    m_State.insideAsk = price;
}

void CTwoSidedEntry::OnOrderUpdate(const CMsgOrder& order)
{
    if (!m_pOwner)
        return;
    CSingleLock lock(m_pOwner->OwnerLock());
    const TWO_SIDED_UPDATE update = m_State.OnOrderUpdate(order);
    for (bool offer : {false, true}) {
        // One update can finish either side, both or neither, and each finished side loses its
        // book marks. ClearBookMarks takes true for the bid, the reverse of the offer flag.
        if (!(offer ? update.offerDone : update.bidDone))
            continue;
        m_pOwner->ClearBookMarks(!offer);
        // A widget is enabled on the interface thread only.
        if (m_hWnd && !m_enablePosted[offer].exchange(true) && !PostMessage(WM_ENABLE_DESTINATION, offer ? 1 : 0, 0))
            m_enablePosted[offer].store(false);
    }
}

void CTwoSidedEntry::MarkLocked(bool clearFirst)
{
    // Callers must hold the owner's lock and have checked that there is an owner. With clearFirst
    // both sides lose their marks and become pending again, so they are marked afresh.
    if (clearFirst) {
        m_pOwner->ClearBookMarks(true);
        m_pOwner->ClearBookMarks(false);
        m_State.bid.markPending = m_State.offer.markPending = true;
    }
    for (bool offer : {false, true}) {
        TWO_SIDED_SIDE& side = offer ? m_State.offer : m_State.bid;
        // A side is marked only once it has a server id. If its row is not found in the book,
        // markPending stays true and the next call tries again.
        if (side.markPending && side.serverId != 0
            && m_pOwner->MarkBookRow(!offer, GetFeedName(side.destination), side.price))
            side.markPending = false;
    }
}

void CTwoSidedEntry::MarkTwoSidedOrders()
{
    if (!m_pOwner)
        return;
    CSingleLock lock(m_pOwner->OwnerLock());
    MarkLocked(false);
}

CTwoSidedState CTwoSidedEntry::GetState() const
{
    CSingleLock lock(m_pOwner->OwnerLock());
    return m_State;
}

LRESULT CTwoSidedEntry::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ENABLE_DESTINATION) {
        // The flag is cleared before the box is enabled, so an update arriving during this
        // handling can post again instead of being dropped.
        m_enablePosted[wParam ? 1 : 0].store(false);
        if (CWnd* w = GetDlgItem(wParam ? kOfferDestination : kBidDestination))
            w->EnableWindow(TRUE);
        return 0;
    }
    return CClickSheetPage::WindowProc(message, wParam, lParam);
}

TWO_SIDED_BOXES CTwoSidedEntry::ReadBoxes() const
{
    TWO_SIDED_BOXES b;
    b.bid = Number(kBid);
    b.offer = Number(kOffer);
    b.increment = Number(kIncrement);
    b.size = Number(kSize);
    b.bidDestination = ComboData(static_cast<CComboBox*>(GetDlgItem(kBidDestination)), b.hasBidDestination);
    b.offerDestination = ComboData(static_cast<CComboBox*>(GetDlgItem(kOfferDestination)), b.hasOfferDestination);
    b.symbol = m_pOwner ? m_pOwner->OwnerSymbol() : std::string();
    if (ISessionOrders* orders = Orders())
        b.traderId = orders->GetTraderId();
    return b;
}

void CTwoSidedEntry::Run(const std::function<TWO_SIDED_PLAN(CTwoSidedState&, const TWO_SIDED_BOXES&)>& command)
{
    if (!m_pOwner)
        return;
    // The controls are read before the lock is taken and the plan is carried out after it is
    // released, so the lock covers only the decision. Other threads that need it do not wait on
    // window calls or sends.
    const TWO_SIDED_BOXES boxes = ReadBoxes();
    TWO_SIDED_PLAN plan;
    {
        CSingleLock lock(m_pOwner->OwnerLock());
        plan = command(m_State, boxes);
    }
    RunPlan(plan);
}

void CTwoSidedEntry::RunPlan(TWO_SIDED_PLAN& plan)
{
    // A message ends the plan: no box is changed and no order is sent.
    if (!plan.message.empty()) {
        SheetBox(plan.message);
        return;
    }
    // An unset optional leaves its control as it is. destinationsEnabled thus has three outcomes:
    // enable both, disable both or leave them alone.
    if (plan.bidBox)
        SetText(kBid, *plan.bidBox);
    if (plan.offerBox)
        SetText(kOffer, *plan.offerBox);
    if (plan.destinationsEnabled)
        for (UINT id : {kBidDestination, kOfferDestination})
            if (CWnd* w = GetDlgItem(static_cast<int>(id)))
                w->EnableWindow(*plan.destinationsEnabled ? TRUE : FALSE);
    // Missing services stop the sends, though the box changes above have already been made.
    if (!Orders() || !Log() || !Windows())
        return;
    for (TWO_SIDED_SEND& send : plan.sends) {
        Log()->WriteLog(send.logLine);
        switch (send.kind) {
        case TWO_SIDED_SEND::NewOrder: {
            Orders()->SendOrder(std::make_unique<CMsgOrder>(send.order), true, 0, false, false);
            // The id is worked out from the counter after sending: if it then reads 501, the order
            // is recorded under 500. The lock is taken only for storing that id, not for the send,
            // and is released at the end of this case.
            const int id = Orders()->GetClientOrderCounter() - 1;
            CSingleLock lock(m_pOwner->OwnerLock());
            m_State.SetClientId(send.offer, id);
            break;
        }
        case TWO_SIDED_SEND::Replace:
            Orders()->SendMsgWithAccount(MakeMessagePtr(new CMsgCancelReplace(send.replace)));
            break;
        case TWO_SIDED_SEND::Cancel:
            // An open positions window is given the cancel before it is sent. It gets a local copy
            // that lives only until this block ends, while the message sent afterwards is a
            // separate heap object.
            if (CBaseDlg* positions = Windows()->FindDialog(WT_POSITIONS)) {
                CMsgCancel copy;
                copy.CopyFrom(send.cancel);
                positions->OnMessage(&copy);
            }
            Orders()->SendMsg(MakeMessagePtr(new CMsgCancel(send.cancel)), 0);
            break;
        }
    }
}

void CTwoSidedEntry::OnBestBidOffer()
{
    // Both prices are copied under one lock, so they belong to the same moment, and the boxes are
    // written after its release.
    float bid = 0, ask = 0;
    {
        CSingleLock lock(m_pOwner->OwnerLock());
        bid = m_State.insideBid;
        ask = m_State.insideAsk;
    }
    SetText(kBid, PriceText4(bid));
    SetText(kOffer, PriceText4(ask));
    SetText(kSize, std::to_string(m_pOwner->OwnerOrderShares()));
}

void CTwoSidedEntry::OnSubmit() { Run([](CTwoSidedState& s, const TWO_SIDED_BOXES& b) { return s.Submit(b); }); }
void CTwoSidedEntry::OnRefresh() { Run([](CTwoSidedState& s, const TWO_SIDED_BOXES& b) { return s.Refresh(b); }); }
// CancelAll needs no input, so the values Run has read are ignored.
void CTwoSidedEntry::OnCancelAll() { Run([](CTwoSidedState& s, const TWO_SIDED_BOXES&) { return s.CancelAll(); }); }
void CTwoSidedEntry::OnBothUp() { Run([](CTwoSidedState& s, const TWO_SIDED_BOXES& b) { return s.BothUp(b); }); }
void CTwoSidedEntry::OnBothDown() { Run([](CTwoSidedState& s, const TWO_SIDED_BOXES& b) { return s.BothDown(b); }); }
void CTwoSidedEntry::OnBidUp() { Run([](CTwoSidedState& s, const TWO_SIDED_BOXES& b) { return s.BidUp(b, true); }); }
void CTwoSidedEntry::OnBidDown() { Run([](CTwoSidedState& s, const TWO_SIDED_BOXES& b) { return s.BidDown(b); }); }
void CTwoSidedEntry::OnOfferUp() { Run([](CTwoSidedState& s, const TWO_SIDED_BOXES& b) { return s.OfferUp(b); }); }
void CTwoSidedEntry::OnOfferDown()
{
    Run([](CTwoSidedState& s, const TWO_SIDED_BOXES& b) { return s.OfferDown(b, true); });
}
void CTwoSidedEntry::OnTogether() { Run([](CTwoSidedState& s, const TWO_SIDED_BOXES& b) { return s.Together(b); }); }
void CTwoSidedEntry::OnApart() { Run([](CTwoSidedState& s, const TWO_SIDED_BOXES& b) { return s.Apart(b); }); }
// The flag picks the side, false for the bid and true for the offer, as elsewhere in this class.
void CTwoSidedEntry::OnAddBid() { Run([](CTwoSidedState& s, const TWO_SIDED_BOXES& b) { return s.AddSize(b, false); }); }
void CTwoSidedEntry::OnAddOffer() { Run([](CTwoSidedState& s, const TWO_SIDED_BOXES& b) { return s.AddSize(b, true); }); }

void CTwoSidedEntry::OnHideSheet()
{
    if (!m_pOwner)
        return;
    // Hiding the sheet does not touch m_State or send a cancel, so working orders stay as they
    // are. Clearing kSheetShown also keeps a closing stop-limit box from bringing the sheet back.
    m_pOwner->FitListsToBox(FALSE, TRUE);
    if (CClickSheet* sheet = m_pOwner->GetClickSheet())
        sheet->ShowWindow(SW_HIDE);
    m_pOwner->SetSheetFlag(IClickSheetOwner::kSheetShown, 0);
    m_pOwner->SetSheetFlag(IClickSheetOwner::kClickEntryActive, 0);
    m_pOwner->SetSheetFlag(IClickSheetOwner::kTwoSidedActive, 0);
}

BOOL CTwoSidedEntry::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Notifications other than clicks, such as text changes in the edits, go to the base page, as
    // do unknown button ids.
    if (HIWORD(wParam) != BN_CLICKED)
        return CClickSheetPage::OnCommand(wParam, lParam);
    switch (LOWORD(wParam)) {
    case 32928: OnBestBidOffer(); return TRUE;
    case 32943: OnSubmit(); return TRUE;
    case 32933: OnRefresh(); return TRUE;
    case 32944: OnCancelAll(); return TRUE;
    case 32935: OnBothUp(); return TRUE;
    case 32936: OnBothDown(); return TRUE;
    case 32945: OnBidUp(); return TRUE;
    case 32938: OnBidDown(); return TRUE;
    case 32939: OnOfferUp(); return TRUE;
    case 32940: OnOfferDown(); return TRUE;
    case 32941: OnTogether(); return TRUE;
    case 32942: OnApart(); return TRUE;
    case 32947: OnAddBid(); return TRUE;
    case 32948: OnAddOffer(); return TRUE;
    case kHide: OnHideSheet(); return TRUE;
    default: return CClickSheetPage::OnCommand(wParam, lParam);
    }
}

BOOL CTwoSidedEntry::OnSetActive()
{
    if (!m_pOwner)
        return TRUE;
    {
        CSingleLock lock(m_pOwner->OwnerLock());
        // Clearing first removes whatever marks the lists hold before this page's own orders are
        // marked again.
        MarkLocked(true);
    }
    m_pOwner->SetSheetFlag(IClickSheetOwner::kSheetShown, 0);
    m_pOwner->SetSheetFlag(IClickSheetOwner::kTwoSidedActive, 1);
    return TRUE;
}

BOOL CTwoSidedEntry::PreTranslateMessage(MSG* msg)
{
    return ForwardOwnerKeys(msg, false);
}

void CTwoSidedEntry::OnSize(UINT type, int cx, int cy)
{
    CClickSheetPage::OnSize(type, cx, cy);
    if (cx <= 0)
        return;
    // Shares of the template's own width: the first size message comes with the sheet already docked
    // under its owner, narrower than the template, and shares of that width left the right-hand
    // controls (Cancel, the check boxes, X) beyond the page's edge.
    m_Layout.RecordFirstWidth(TemplateWidth(cx));
    LayOutControls(cx);
}

void CTwoSidedEntry::OnVScroll(UINT code, UINT pos, CScrollBar* bar)
{
    const PROFILE_SETTINGS* s = Settings();
    // Spinning changes only the boxes; orders already placed do not move until a command reads the
    // new values. Without settings there is no step size, so the bars do nothing, but the base
    // page still gets the message.
    if (bar && s) {
        const float step = static_cast<float>(s->orderDefaults.priceScroll);
        switch (bar->GetDlgCtrlID()) {
        case 1446: SpinPriceEdit(code, GetDlgItem(kBid), step, FALSE, 4); break;
        case 1107: SpinPriceEdit(code, GetDlgItem(kOffer), step, FALSE, 4); break;
        case 1448: SpinPriceEdit(code, GetDlgItem(kIncrement), step, FALSE, 4); break;
        case 1436:
            SpinIntEdit(code, GetDlgItem(kSize), static_cast<int>(s->orderDefaults.sizeScroll), 0, 100000, FALSE);
            break;
        default: break;
        }
    }
    CClickSheetPage::OnVScroll(code, pos, bar);
}
