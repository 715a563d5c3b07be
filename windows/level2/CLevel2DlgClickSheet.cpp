// The Level 2 window's side of the click sheet and the stop-limit box: the owner interface they use,
// the sheet's activation, showing and docking, row clicks, the order messages and steps it forwards,
// and the stop and price-alert keys.
#include "windows/level2/CLevel2Dlg.h"

#include <algorithm>

#include "hotkeys/CommandType.h"
#include "marketdata/CStockCache.h"
#include "marketdata/QuickLot.h"
#include "platform/core/CSingleLock.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/TrackSize.h"
#include "session/ISessionMarketData.h"
#include "settings/ProfileSettings.h"
#include "windows/common/CTradeList.h"
#include "windows/level2/CLevel2List.h"
#include "windows/level2/CLevel2PriceAggList.h"
#include "windows/orderentry/CClickSheet.h"
#include "windows/orderentry/CStopLimitDlg.h"

namespace {

// Row clicks come with the list's lock held: the sheet's work is posted and done outside it.
constexpr UINT kMsgBookRowClick = 0x0400 + 131;
// 0x0400 is WM_USER, where the numbers for a window's private messages begin.
// HandleClickTradingMessage tells the two clicks apart by these values alone, so they must differ
// from each other and from the window's other private messages.
constexpr UINT kMsgAggRowClick = 0x0400 + 132;

// What a click in the bid or ask list carries through the message queue. It holds copies rather
// than a pointer to the row, so it stays valid once the list's lock is released and the book has
// moved on.
struct BOOK_CLICK {
    CLICK_BOOK_ROW row;
    int type = 0;
    bool bidList = false;
};

// The same kind of parcel for a click in a price-aggregated list, where a row stands for a price
// and a total size instead of one market maker's quote.
struct AGG_CLICK {
    int size = 0;
    float price = 0;
    int type = 0;
    bool bidList = false;
};

}  // namespace

// Builds the sheet in the form the settings remember and notes its height, which DockedSheetHeight
// later uses as the upper limit for the room taken from the lists.
void CLevel2Dlg::CreateClickSheet()
{
    // A window opened without a symbol starts with a collapsed sheet.
    if (FieldText(m_pSettings->symbol).empty())
        m_pSettings->showSmallTicket = 1;
    // The compact state goes in here and is written back to the same setting by
    // DestroyClickTrading, so it survives closing and reopening the window.
    m_pClickSheet = std::make_unique<CClickSheet>(this, m_pSettings->showSmallTicket);
    m_pClickSheet->CreateSheet();
    RECT r{};
    m_pClickSheet->GetWindowRect(&r);
    // Eight pixels of the sheet's window are not counted as room: a sheet 208 high is recorded as
    // 200. DockedSheetHeight takes off the same 8, so the two figures can be compared.
    m_nClickSheetHeight = r.Height() - 8;
}

// Passes FALSE, so ActivateClickSheet still applies its own conditions, such as refusing while an
// order box is open.
void CLevel2Dlg::ShowClickSheetAtOpen()
{
    const PROFILE_SETTINGS* s = Settings();
    if (s && s->layout.market.showClickEntryOnStart)
        ActivateClickSheet(FALSE);
}

// Closes the stop-limit box first, since it was built with this window as its owner, then the
// sheet. The compact state has to be read before the reset destroys the sheet.
void CLevel2Dlg::DestroyClickTrading()
{
    CloseStopLimitBox();
    if (m_pClickSheet) {
        m_pSettings->showSmallTicket = m_pClickSheet->m_bCompact;
        m_pClickSheet.reset();
    }
}

// Hands out a copy, so a caller can change it without touching the pending order. An order with no
// symbol yet takes the one the window shows.
CMsgOrder CLevel2Dlg::OwnerCurrentOrder() const
{
    CMsgOrder copy;
    copy.CopyFrom(m_Order);
    if (copy.Symbol().empty())
        copy.SetSymbol(GetLevel2Symbol());
    return copy;
}

// The flag names do not line up with the members: kSheetShown reads m_bClickEntryShown, while
// kClickEntryActive reads m_bClickSheetFollows. The default branch serves the two-sided flag.
int CLevel2Dlg::GetSheetFlag(SheetFlag flag) const
{
    switch (flag) {
    case kSheetShown: return m_bClickEntryShown;
    case kClickEntryActive: return m_bClickSheetFollows;
    default: return m_bTwoSidedShown;
    }
}

// Uses the same mapping as GetSheetFlag, with the write made under m_csData. Both switches must
// change together if a flag is added.
void CLevel2Dlg::SetSheetFlag(SheetFlag flag, int value)
{
    CSingleLock lock(m_csData);
    switch (flag) {
    case kSheetShown: m_bClickEntryShown = value; break;
    case kClickEntryActive: m_bClickSheetFollows = value; break;
    default: m_bTwoSidedShown = value; break;
    }
}

// Windows reports an off-screen place for a minimized window, so the saved rectangle stands in for
// it and anything placed by the result lands where the window will reappear.
void CLevel2Dlg::GetOwnerRect(RECT& rect) const
{
    if (IsIconic() && m_pSettings)
        rect = m_pSettings->windowRect;
    else
        GetWindowRect(&rect);
}

// Takes d pixels off the window's height and keeps its top left corner: at 600 high, d = 150 gives
// 450, and a negative d makes the window taller.
void CLevel2Dlg::ShrinkOwner(int d)
{
    RECT r{};
    GetWindowRect(&r);
    // The sheet's height has changed by d: the least height that keeps a row above it changes with it
    // (before the move, so that a collapse is not held at the old one).
    HoldRoomAboveDockedSheet();
    MoveWindow(r.left, r.top, r.Width(), r.Height() - d, TRUE);
}

// Returns false when that side has no list, as well as when the list marks no row.
bool CLevel2Dlg::MarkBookRow(bool bidList, const std::string& mmid, float price)
{
    CLevel2List* list = bidList ? m_pBidList.get() : m_pAskList.get();
    return list && list->MarkRow(mmid, price);
}

void CLevel2Dlg::ClearBookMarks(bool bidList)
{
    if (CLevel2List* list = bidList ? m_pBidList.get() : m_pAskList.get())
        list->ClearRowMarks();
}

void CLevel2Dlg::ClearAggregatedMarks(bool bidList)
{
    if (CLevel2PriceAggList* list = bidList ? m_pBidAggList.get() : m_pAskAggList.get())
        list->ClearRowMarks();
}

BOOL CLevel2Dlg::OwnerPreTranslate(MSG* msg) { return PreTranslateMessage(msg); }

// Brings up the click-entry page. Without force it needs the start setting or a sheet already in
// use; an open order box or stop-limit box refuses it even with force. TRUE means the page is
// active, including when it was already shown.
BOOL CLevel2Dlg::ActivateClickSheet(BOOL force)
{
    if (!m_pClickSheet || !m_pClickSheet->IsWindow() || m_pOrderBox || m_pStopLimitDlg)
        return FALSE;
    const PROFILE_SETTINGS* s = Settings();
    if (!force) {
        if (!(s && s->layout.market.showClickEntryOnStart) && !m_bClickSheetFollows)
            return FALSE;
        // An unforced call leaves the two-sided page in place rather than switching the user back
        // to click entry.
        if (m_bClickSheetFollows && m_bTwoSidedShown)
            return FALSE;
    }
    if (!m_bClickEntryShown) {
        // Shown without activation, then given the focus explicitly once page 0 is chosen. The
        // whole block is skipped when the page is up already, so a repeated call does not move the
        // focus.
        m_pClickSheet->ShowWindow(SW_SHOWNOACTIVATE);
        m_pClickSheet->SetActivePage(0);
        m_pClickSheet->SetFocus();
        FitListsToBox(TRUE, TRUE);
        SetSheetFlag(kSheetShown, 1);
    }
    SetSheetFlag(kClickEntryActive, 1);
    // The two pages exclude each other: activating one clears the flag of the other.
    SetSheetFlag(kTwoSidedActive, 0);
    return TRUE;
}

// The counterpart of ActivateClickSheet for page 1. It does nothing if that page is already up or
// a box is open.
void CLevel2Dlg::OnTwoSidedEntry()
{
    if (!m_pClickSheet || !m_pClickSheet->IsWindow() || m_bTwoSidedShown || m_pOrderBox || m_pStopLimitDlg)
        return;
    m_pClickSheet->ShowWindow(SW_SHOWNOACTIVATE);
    m_pClickSheet->SetActivePage(1);
    m_pClickSheet->SetFocus();
    FitListsToBox(TRUE, TRUE);
    SetSheetFlag(kClickEntryActive, 1);
    // Clearing this flag lets a later forced ActivateClickSheet pass its shown test and turn the
    // sheet back to page 0.
    SetSheetFlag(kSheetShown, 0);
    SetSheetFlag(kTwoSidedActive, 1);
}

// Hides the sheet with 0 and brings it back with 1; other values are refused. A sheet that was not
// visible at the hide stays hidden at the show.
BOOL CLevel2Dlg::ShowClickSheet(int show)
{
    if (show != 0 && show != 1)
        return FALSE;
    // Must be recorded before the hide below, which would otherwise make the answer always false.
    if (show == 0)
        m_bClickSheetWasVisible = m_pClickSheet && m_pClickSheet->IsWindow() && m_pClickSheet->IsWindowVisible();
    if (m_pClickSheet && m_pClickSheet->IsWindow() && m_bClickSheetWasVisible)
        m_pClickSheet->ShowWindow(show ? SW_SHOWNORMAL : SW_HIDE);
    return TRUE;
}

void CLevel2Dlg::ReloadAccounts()
{
    if (m_pClickSheet && m_pClickSheet->IsWindow())
        m_pClickSheet->ReloadAccounts();
}

// Resizes all five lists for a docked or undocked sheet. Docking twice is refused because
// FitListToBox subtracts the sheet's height from the present bottom, and a second pass would
// subtract it again. Undocking may be repeated, since it works from the window's own bottom.
void CLevel2Dlg::FitListsToBox(BOOL dock, BOOL redraw)
{
    if (m_bClickSheetDocked && dock)
        return;
    for (CLevel2List* list : {m_pBidList.get(), m_pAskList.get()})
        if (list)
            list->MarkAllRowsDirty();
    FitListToBox(m_pBidList.get(), dock, redraw);
    FitListToBox(m_pAskList.get(), dock, redraw);
    FitListToBox(m_pTradeList.get(), dock, redraw);
    FitListToBox(m_pBidAggList.get(), dock, redraw);
    FitListToBox(m_pAskAggList.get(), dock, redraw);
    // Set before the call below, which reads it to choose between a raised least height and none.
    m_bClickSheetDocked = dock;
    HoldRoomAboveDockedSheet();
}

void CLevel2Dlg::HoldRoomAboveDockedSheet()
{
    // While the sheet is docked the window is held high enough for one whole row of its book above the
    // sheet; undocked, its template's least size holds alone.
    if (!m_bClickSheetDocked || !m_pBidList || !m_pBidList->IsWindow()) {
        SetMinTrackSize(*this, 0, 0);
        return;
    }
    // The least height is the lowest list top, the sheet, one row with its frame, and the margin.
    // With a top of 120, a sheet of 200, a row of 16 and a frame of 4, that is 340 plus
    // kLevel2Margin.
    int top = 0, row = 0;
    for (CQuickList* list : {static_cast<CQuickList*>(m_pBidList.get()), static_cast<CQuickList*>(m_pAskList.get()),
                             static_cast<CQuickList*>(m_pTradeList.get()),
                             static_cast<CQuickList*>(m_pBidAggList.get()),
                             static_cast<CQuickList*>(m_pAskAggList.get())}) {
        // Lists that are not on screen have no say, so switching between views does not let a
        // hidden list's position set the limit.
        if (!list || !list->IsWindow() || !list->IsWindowVisible())
            continue;
        RECT r{};
        list->GetWindowRect(&r);
        ScreenToClient(&r);
        RECT client{};
        list->GetClientRect(&client);
        // The list's frame takes its part of the height before its rows get theirs.
        const int frame = std::max(0, static_cast<int>(r.Height() - client.bottom));
        // The greatest top and the greatest row are kept separately, so the limit holds for each
        // visible list even when they come from different ones.
        top = std::max(top, static_cast<int>(r.top));
        row = std::max(row, list->m_nItemHeight.load() + frame);
    }
    SetMinTrackSize(*this, 0, top + DockedSheetHeight() + row + kLevel2Margin);
}

// Moves one list's bottom edge and leaves its left, top and width as they are.
void CLevel2Dlg::FitListToBox(CQuickList* list, BOOL dock, BOOL redraw)
{
    if (!list || !list->IsWindow())
        return;
    RECT window{};
    GetWindowRect(&window);
    // Both rectangles come in screen coordinates, while SetWindowPos places a child in its
    // parent's client coordinates.
    ScreenToClient(&window);
    RECT r{};
    list->GetWindowRect(&r);
    ScreenToClient(&r);
    // Relative to the present bottom: 500 with a sheet of 200 becomes 300. FitListsToBox guards
    // against doing this twice.
    if (dock)
        r.bottom -= DockedSheetHeight();
    else
        r.bottom = window.bottom - 4 * GetSystemMetrics(SM_CXDLGFRAME);
    // In a low window the sheet can be taller than the list; the list then shrinks to nothing
    // instead of getting a negative height.
    if (r.bottom < r.top)
        r.bottom = r.top;
    // The move itself paints nothing, so one of the two invalidations below has to follow.
    list->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOREDRAW);
    if (redraw)
        Invalidate(TRUE);
    else
        list->Invalidate(TRUE);
}

// The smaller of the height noted at creation and the sheet's present one, never below 0. A sheet
// noted at 200 and since collapsed to 68 gives 60; one that has grown still counts as 200.
int CLevel2Dlg::DockedSheetHeight() const
{
    int shown = m_nClickSheetHeight;
    if (m_pClickSheet && m_pClickSheet->IsWindow()) {
        RECT sheet{};
        m_pClickSheet->GetWindowRect(&sheet);
        shown = std::min(shown, std::max(0, static_cast<int>(sheet.Height()) - 8));
    }
    return std::max(0, shown);
}

// The sheet and the box are windows of their own, so they are told of the move to be able to keep
// their place.
void CLevel2Dlg::OnMove(int x, int y)
{
    CBaseDlg::OnMove(x, y);
    if (m_pClickSheet && m_pClickSheet->IsWindow())
        m_pClickSheet->OnMove(x, y);
    if (m_pStopLimitDlg && m_pStopLimitDlg->IsWindow())
        m_pStopLimitDlg->OnMove(x, y);
}

// ---- what the window forwards ----

void CLevel2Dlg::ClickSheetLoadSymbol(const std::string& symbol, bool userLoad)
{
    if (!m_pClickSheet || !m_pClickSheet->IsWindow())
        return;
    const PROFILE_SETTINGS* s = Settings();
    // A symbol loaded by the user is judged by the start setting, any other load by whether the
    // sheet is in use.
    const bool follow = userLoad ? (s && s->layout.market.showClickEntryOnStart) : m_bClickSheetFollows != 0;
    if (!follow)
        return;
    m_pClickSheet->SetSymbol(symbol);
    // Both prices are zeroed so that the last symbol's prices do not stay beside the new one.
    m_pClickSheet->SetPriceText("0");
    m_pClickSheet->SetStopPriceText("0");
    m_pClickSheet->SelectRoute(std::string(FieldText(m_Order.destination)));
}

void CLevel2Dlg::ClickSheetLevel1(bool bid, float price, int size)
{
    if (!m_pClickSheet)
        return;
    if (bid) {
        m_pClickSheet->SetBidSize(size);
        m_pClickSheet->SetBidPrice(price);
    } else {
        m_pClickSheet->SetAskSize(size);
        m_pClickSheet->SetAskPrice(price);
    }
}

// The update goes in before the marks are redrawn, so the marks reflect the order's new state.
void CLevel2Dlg::ClickSheetOrderUpdate(const CMsgOrder& order)
{
    if (!m_pClickSheet)
        return;
    m_pClickSheet->OnOrderUpdate(order);
    m_pClickSheet->MarkTwoSidedOrders();
}

void CLevel2Dlg::MarkClickSheetOrders()
{
    if (m_pClickSheet)
        m_pClickSheet->MarkTwoSidedOrders();
}

// False without a sheet. OpenOrderBox reads it to carry the sheet's hidden choice over to the
// order.
bool CLevel2Dlg::ClickSheetHidden() const { return m_pClickSheet && m_pClickSheet->m_bHidden; }

// An open stop-limit box takes the step and the sheet does not see it.
void CLevel2Dlg::ClickSheetStepPrice(bool up, float step)
{
    if (m_pStopLimitDlg && m_pStopLimitDlg->IsWindow()) {
        m_pStopLimitDlg->StepPrice(step, up);
        return;
    }
    if (m_pClickSheet && m_pClickSheet->IsWindow())
        m_pClickSheet->StepPrice(step, up);
}

void CLevel2Dlg::ClickSheetStepShares(int command)
{
    const PROFILE_SETTINGS* s = Settings();
    const int custom = s ? static_cast<int>(s->orderDefaults.customSizeStep) : 0;
    int step = 0;
    bool up = true;
    switch (command) {
    case CMD_INCREASE_SIZE_TO_NEXT_100: step = 100; break;
    case CMD_INCREASE_SIZE_TO_NEXT_1000: step = 1000; break;
    case CMD_REDUCE_SIZE_TO_NEXT_100: step = 100; up = false; break;
    case CMD_REDUCE_SIZE_TO_NEXT_1000: step = 1000; up = false; break;
    case CMD_INCREASE_SIZE_TO_NEXT_CUSTOM: step = custom; break;
    case CMD_REDUCE_SIZE_TO_NEXT_CUSTOM: step = custom; up = false; break;
    default: return;
    }
    // A custom step that is not set, or is below 1, gives no usable amount, so the key is dropped
    // here. The fixed steps of 100 and 1000 do not depend on it.
    if ((command == CMD_INCREASE_SIZE_TO_NEXT_CUSTOM || command == CMD_REDUCE_SIZE_TO_NEXT_CUSTOM) && custom < 1)
        return;
    if (m_pStopLimitDlg && m_pStopLimitDlg->IsWindow()) {
        m_pStopLimitDlg->StepShares(step, up);
        return;
    }
    if (m_pClickSheet && m_pClickSheet->IsWindow())
        m_pClickSheet->StepShares(step, up);
}

void CLevel2Dlg::ClickSheetQuickLot(int command)
{
    if (m_pStopLimitDlg && m_pStopLimitDlg->IsWindow())
        m_pStopLimitDlg->SetQuickLot(command);
}

void CLevel2Dlg::ClickSheetTwoSided(bool up)
{
    if (!m_pClickSheet)
        return;
    if (up)
        m_pClickSheet->TwoSidedOrderUp();
    else
        m_pClickSheet->TwoSidedOrderDown();
}

// Called with true when an order box comes up and false when it goes. The box takes the sheet's
// place, so the lists get their full height back; on closing, the sheet returns if it was in use.
void CLevel2Dlg::ClickSheetOrderBox(bool opening)
{
    if (!m_pClickSheet || !m_pClickSheet->IsWindow())
        return;
    if (opening) {
        m_pClickSheet->ShowWindow(SW_HIDE);
        FitListsToBox(FALSE, FALSE);
    } else if (m_bClickSheetFollows) {
        m_pClickSheet->ShowWindow(SW_SHOWNOACTIVATE);
    }
}

// ---- the stop and price-alert keys ----

void CLevel2Dlg::OpenStopLimitBox(int command)
{
    const std::string symbol = GetLevel2Symbol();
    if (symbol.empty() || !SessionMarketData())
        return;
    // There is one pointer for the box, so an older one must be gone before it is overwritten.
    CloseStopLimitBox();
    const bool buy = command == CMD_SDOT_STOP_MARKET_BUY || command == CMD_PRICE_ALERT_BUY;
    float price = 0;
    // The inside price is asked for with FALSE for a buy and TRUE for a sell. When the cache has
    // none, the box opens with 0.
    if (CStockCache* cache = SessionMarketData()->GetStockCache())
        if (!cache->GetInsidePrice(symbol.c_str(), buy ? FALSE : TRUE, &price))
            price = 0;
    const bool stopMarket = command == CMD_SDOT_STOP_MARKET_BUY || command == CMD_SDOT_STOP_MARKET_SELL;
    // Side is 1 for buy and 2 for sell; kind is 1 for a stop-market order and 3 for a price alert.
    auto* box = new CStopLimitDlg(this, buy ? 1 : 2, stopMarket ? 1 : 3, price);
    // Stored before Open, so code that runs while the box opens already finds it. If opening
    // fails, the pointer is cleared and the box is freed here.
    m_pStopLimitDlg = box;
    if (!box->Open()) {
        m_pStopLimitDlg = nullptr;
        delete box;
    }
}

void CLevel2Dlg::CloseStopLimitBox()
{
    // The box frees itself and clears the pointer as its window goes.
    if (m_pStopLimitDlg && m_pStopLimitDlg->IsWindow())
        m_pStopLimitDlg->DestroyWindow();
    m_pStopLimitDlg = nullptr;
}

// ---- row clicks ----

void CLevel2Dlg::OnLevel2RowClick(CLevel2List* list, const LEVEL2_ROW& row, int type)
{
    // A row without an entry has nothing to copy, so no message is sent.
    if (!row.entry)
        return;
    auto click = std::make_unique<BOOK_CLICK>();
    click->row.symbol = std::string(row.entry->Symbol());
    click->row.mmid = std::string(FieldText(row.entry->mmid));
    click->row.bidPrice = row.entry->bidPrice;
    click->row.askPrice = row.entry->askPrice;
    click->row.bidSize = row.entry->bidSize;
    click->row.askSize = row.entry->askSize;
    if (row.IsOwnOrder()) {
        click->row.ownOrder = true;
        click->row.ownDestination = std::string(FieldText(row.ownOrder->destination));
    }
    click->type = type;
    // The side is told by comparing pointers: whatever is not the bid list counts as the ask side.
    click->bidList = list == m_pBidList.get();
    // Ownership of the parcel leaves this method with the move; click must not be used afterwards.
    PostMessage(kMsgBookRowClick, 0, std::move(click));
}

void CLevel2Dlg::OnPriceAggRowClick(CLevel2PriceAggList* list, const LEVEL2_AGG_ROW& row, int type, float price)
{
    // The price comes as a separate argument, while the size is the row's total.
    auto click = std::make_unique<AGG_CLICK>();
    click->size = row.total;
    click->price = price;
    click->type = type;
    click->bidList = list == m_pBidAggList.get();
    PostMessage(kMsgAggRowClick, 0, std::move(click));
}

// Receives what the two row-click methods posted. It returns true for both messages even when the
// sheet is gone, so they count as handled.
bool CLevel2Dlg::HandleClickTradingMessage(UINT message, LPARAM lParam)
{
    if (message == kMsgBookRowClick) {
        // The sheet may have been destroyed between the post and its delivery, hence the test here
        // and not at the click. The parcel is read and not freed here.
        if (const auto* click = reinterpret_cast<const BOOK_CLICK*>(lParam); click && m_pClickSheet)
            m_pClickSheet->OnLevel2ListClick(click->row, click->type, click->bidList);
        return true;
    }
    if (message == kMsgAggRowClick) {
        if (const auto* click = reinterpret_cast<const AGG_CLICK*>(lParam); click && m_pClickSheet)
            m_pClickSheet->OnPriceAggListClick(click->bidList, click->size, click->type, click->price);
        return true;
    }
    return false;
}
