// CLevel2Dlg: linking the symbol to outside windows by drag and drop, the mouse and the suppressed
// keyboard menu, activation with the lists' repaint rate, the bid list following the ask list's
// scrolling, and the order entry opened from a book row.

#include "windows/level2/CLevel2Dlg.h"

#include "platform/ui/CScrollBar.h"
#include "session/ISessionWindows.h"
#include "settings/ProfileSettings.h"
#include "windows/common/CTradeList.h"
#include "windows/common/WindowTypes.h"
#include "windows/level2/CLevel2List.h"
#include "windows/level2/CLevel2PriceAggList.h"
#include "windows/orderentry/COrderEntry.h"

#include <atomic>

namespace {

constexpr UINT kKeyMenu = 0xF100;

// The desktop's outside windows. On X11 a source classifies the window under the pointer by its class
// and title; under Wayland (and offscreen) there is none and nothing outside is linked.
std::atomic<IOutsideWindowSource*> g_outsideSource{nullptr};

}  // namespace

void CLevel2Dlg::SetOutsideWindowSource(IOutsideWindowSource* source) { g_outsideSource = source; }

void CLevel2Dlg::SendSymbolToLinkedWindows()
{
    const std::string symbol = GetLevel2Symbol();
    if (IOutsideWindowSource* src = g_outsideSource.load())
        SendToLinkedWindows(*src, m_LinkedChartWnds, m_LinkedEditWnds, symbol);
    if (SessionWindows() && !symbol.empty())
        SessionWindows()->LinkSymbol(symbol, this, false);
}

void CLevel2Dlg::OnSysCommand(UINT id, LPARAM lParam)
{
    // Alt and F10 stay free for hotkeys.
    if ((id & 0xFFF0) == kKeyMenu)
        return;
    CBaseDlg::OnSysCommand(id, lParam);
}

void CLevel2Dlg::OnLButtonDown(UINT flags, POINT point)
{
    // The mouse is taken once the press turns into a drag (OnMouseMove): taken on the press, a release
    // the display gives elsewhere would leave it held, and the next click (into the click sheet above
    // this window) would come here.
    m_bDragging = TRUE;
    SendSymbolToLinkedWindows();
    CBaseDlg::OnLButtonDown(flags, point);
}

void CLevel2Dlg::OnMouseMove(UINT flags, POINT point)
{
    if (m_bDragging && !(flags & MK_LBUTTON)) {
        // The release went elsewhere: the drag is over.
        m_bDragging = FALSE;
        if (CWnd::GetCapture() == this)
            ReleaseCapture();
        SetCursor(IDC_ARROW);
    } else if (m_bDragging) {
        if (CWnd::GetCapture() != this)
            SetCapture();
        IOutsideWindowSource* src = g_outsideSource.load();
        ClientToScreen(&point);
        const OUTSIDE_WINDOW w = src ? src->WindowAt(point.x, point.y) : 0;
        const OUTSIDE_WINDOW self = reinterpret_cast<OUTSIDE_WINDOW>(this);
        const bool linkable = src && (IsLinkableChartWindow(*src, w, self) || IsLinkableEditWindow(*src, w, self));
        SetCursor(linkable ? IDC_ARROW : IDC_NO);
    }
    CBaseDlg::OnMouseMove(flags, point);
}

void CLevel2Dlg::OnLButtonUp(UINT flags, POINT point)
{
    if (m_bDragging) {
        POINT screen = point;
        ClientToScreen(&screen);
        if (IOutsideWindowSource* src = g_outsideSource.load()) {
            const OUTSIDE_WINDOW w = src->WindowAt(screen.x, screen.y);
            const OUTSIDE_WINDOW self = reinterpret_cast<OUTSIDE_WINDOW>(this);
            if (IsLinkableChartWindow(*src, w, self)) {
                AddLinkedWindow(m_LinkedChartWnds, w);
                SendSymbolToLinkedWindows();
            } else if (IsLinkableEditWindow(*src, w, self)) {
                AddLinkedWindow(m_LinkedEditWnds, w);
                SendSymbolToLinkedWindows();
            }
        }
        m_bDragging = FALSE;
        if (CWnd::GetCapture() == this)
            ReleaseCapture();
        SetCursor(IDC_ARROW);
    }
    CBaseDlg::OnLButtonUp(flags, point);
}

void CLevel2Dlg::OnActivate(UINT state, CWnd* other, BOOL minimized)
{
    CBaseDlg::OnActivate(state, other, minimized);
    if (state != WA_INACTIVE) {
        PaintHeaderBand(TRUE);
        CWnd* focus = GetFocus();
        if (!focus || (focus != this && focus->GetParent() != this))
            SetFocus();
        m_bInactive = FALSE;
    } else {
        if (SessionWindows())
            SessionWindows()->SetLastDeactivatedLevel2(this);
        PaintHeaderBand(FALSE);
        m_bInactive = TRUE;
    }
    SetRefreshRate(0);
}

void CLevel2Dlg::SetRefreshRate(int ms)
{
    m_nRefreshRate = Level2RefreshInterval(ms, m_bInactive != 0);
    for (CQuickList* list : {static_cast<CQuickList*>(m_pBidList.get()), static_cast<CQuickList*>(m_pAskList.get()),
                             static_cast<CQuickList*>(m_pBidAggList.get()), static_cast<CQuickList*>(m_pAskAggList.get()),
                             static_cast<CQuickList*>(m_pTradeList.get())})
        if (list && list->IsWindow())
            list->SetRefreshInterval(static_cast<UINT>(m_nRefreshRate));
}

void CLevel2Dlg::OnVScroll(UINT code, UINT pos, CScrollBar* bar)
{
    if (!bar)
        return;
    const WPARAM wp = MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos));
    if (m_pAskList && m_pBidList && bar == m_pAskList->m_pScrollBar)
        m_pBidList->SendMessage(WM_VSCROLL, wp,
                                reinterpret_cast<LPARAM>(m_pBidList->m_pScrollBar ? m_pBidList->m_pScrollBar->GetSafeHwnd() : nullptr));
    if (m_pAskAggList && m_pBidAggList && bar == m_pAskAggList->m_pScrollBar)
        m_pBidAggList->SendMessage(
            WM_VSCROLL, wp,
            reinterpret_cast<LPARAM>(m_pBidAggList->m_pScrollBar ? m_pBidAggList->m_pScrollBar->GetSafeHwnd() : nullptr));
}

void CLevel2Dlg::OnLevel2ListPressed(CLevel2List*)
{
    if (m_SymbolEdit.IsWindow())
        m_SymbolEdit.SetFocus();
    SendSymbolToLinkedWindows();
}

void CLevel2Dlg::OnLevel2OwnOrderCancelled()
{
    if (!m_bShowPositionLine.load())
        return;
    float price = 0;
    int32_t shares = 0;
    RefreshPositionData();
    if (PositionOf(GetLevel2Symbol(), price, shares))
        UpdatePositionLine();
}

void CLevel2Dlg::OpenOrderEntryForRow(const LEVEL2_ROW* row, bool bidList, bool own, const CMsgOrder& order)
{
    if (!row || !row->entry || !SessionWindows())
        return;
    WINDOW_SETTINGS record;
    record.windowId = WT_ORDER_ENTRY;
    if (!SessionWindows()->CreateDialog(record, TRUE))
        return;
    auto* entry = dynamic_cast<COrderEntry*>(SessionWindows()->FindLastDialog(WT_ORDER_ENTRY));
    if (!entry)
        return;
    entry->SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    entry->SetSymbol(GetLevel2Symbol());
    // A bid row sells to the bid, an ask row buys from the ask; an own order keeps its side.
    entry->SetSide(own ? (bidList ? FALSE : TRUE) : (bidList ? TRUE : FALSE));
    if (own) {
        entry->SetPrices(order.price, order.stopPrice);
    } else {
        const float price = row->SidePrice(bidList);
        entry->SetPrices(price, price);
    }
    entry->SetShares(own ? order.quantity : m_nOrderShares.load());
    entry->SetOrderTypeSet(own ? 1 : 0);
    if (own) {
        const std::string destination(FieldText(order.destination));
        entry->SetDestination(destination, order.market, TRUE);
        entry->SetOrderType(order.orderType);
        entry->SetTimeInForce(order.market, order.timeInForce);
        entry->m_nReplacedOrderId = order.serverId;
    } else {
        entry->SetOrderType(0);
    }
    entry->m_bFillPricesOnSideChange = FALSE;
}
