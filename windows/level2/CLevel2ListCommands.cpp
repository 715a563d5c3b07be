// CLevel2List: clicks on the rows, the list's context menus and their commands (cancel or update one
// of the trader's own orders, remove a quote from the book, refresh the symbol, change the columns).

#include "windows/level2/CLevel2List.h"

#include "foundation/PriceText.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CMessageMap.h"
#include "protocol/DataRecords.h"
#include "protocol/MessagePtr.h"
#include "protocol/NameTables.h"
#include "protocol/SymbolText.h"
#include "session/CBaseDlg.h"
#include "session/ISessionLog.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionOrders.h"
#include "session/ISessionSettings.h"
#include "session/ISessionWindows.h"
#include "settings/ProfileSettings.h"
#include "windows/common/WindowTypes.h"
#include "windows/orderentry/COrderEntry.h"

#include <cstdio>

namespace {

constexpr UINT kCancelOrder = 32975;
constexpr UINT kUpdateOrder = 32976;
constexpr int kRefreshFlags = 0x1000010;

// The record a row's quote gives the selected order: symbol, MMID, feed and side price.
void QuoteToOrder(const CMsgLevel2& entry, bool bid, CMsgOrder& order)
{
    // Starting from a fresh record drops the ids of an own order chosen earlier. The menu and the
    // commands tell an own order from a market quote by serverId alone, so a leftover id would
    // offer to cancel an order the user is no longer on.
    order = CMsgOrder();
    order.SetSymbol(entry.Symbol());
    SetFieldTrimmed(order.destination, entry.MMID());
    order.market = entry.market;
    order.price = bid ? entry.bidPrice : entry.askPrice;
}

}  // namespace

const CMessageMap* CLevel2List::GetMessageMap() const
{
    // Built once, on the first call, and chained to the base list's map. The bid and ask menus
    // carry separate ids for the same three commands, so the ids come in pairs that share a
    // handler, and the handlers take the side from m_bBidSide.
    static const CMessageMap map = CMessageMap(CQuickList::GetMessageMap())
                                       .OnCommand(kCancelOrder, &CLevel2List::OnCancelOrder)
                                       .OnCommand(kUpdateOrder, &CLevel2List::OnUpdateOrder)
                                       .OnCommand(33154, &CLevel2List::OnRemoveQuote)
                                       .OnCommand(33157, &CLevel2List::OnRemoveQuote)
                                       .OnCommand(33155, &CLevel2List::OnRefreshSymbol)
                                       .OnCommand(33158, &CLevel2List::OnRefreshSymbol)
                                       .OnCommand(33156, &CLevel2List::OnChangeColumns)
                                       .OnCommand(33159, &CLevel2List::OnChangeColumns);
    return &map;
}

// With the record cleared, cancel and update stop at their serverId test and quote removal stops
// at its empty symbol, so a finished command cannot be run again on the same order.
void CLevel2List::ResetSelOrder() { m_SelOrder = CMsgOrder(); }

// Under the list's lock (the base's click handling holds it).
void CLevel2List::OnItemClick(void* pData, int nType)
{
    if (!m_pOwner)
        return;
    const auto* row = static_cast<const LEVEL2_ROW*>(pData);
    if (row)
        m_pOwner->OnLevel2RowClick(this, *row, nType);
    // Click types 0 and 2 choose the row that later commands act on. An own order is copied whole,
    // with its serverId, while a quote gives just what QuoteToOrder fills in. A click without a
    // row leaves the former choice in place.
    if ((nType == 0 || nType == 2) && row && row->entry) {
        if (row->IsOwnOrder())
            m_SelOrder = *row->ownOrder;
        else
            QuoteToOrder(*row->entry, m_bBidSide != 0, m_SelOrder);
    }
    if (nType == 2 && row && row->entry && m_pOwner->Level2ListOwnerKind() == ILevel2ListOwner::kLevel2Window) {
        // The entry is copied because the network thread may delete the row once the lock is left.
        // The pending row carries no own order: that travels in m_bPendingOwn and m_SelOrder.
        m_pPendingOpen = std::make_unique<LEVEL2_ROW>();
        m_pPendingOpen->entry = std::make_unique<CMsgLevel2>(*row->entry);
        m_bPendingOwn = m_SelOrder.serverId != 0;
    }
}

void CLevel2List::OnLButtonDown(UINT flags, POINT point)
{
    // The base runs first because its click handling changes the selection and calls OnItemClick;
    // the selected flag read below must show the state after the click.
    CQuickList::OnLButtonDown(flags, point);
    if (!m_pOwner)
        return;
    m_pOwner->OnLevel2ListPressed(this);
    // The flag is kept for the context menu, which greys the order and quote commands when the
    // pressed row ended up unselected or the press hit no row.
    const int hit = HitTest(point);
    std::lock_guard hold(m_Items.Lock());
    CQuickItem* item = hit >= 0 ? GetItem(hit) : nullptr;
    m_bClickedRowSelected = item && item->m_bSelected ? TRUE : FALSE;
}

void CLevel2List::OnLButtonDblClk(UINT flags, POINT point)
{
    CQuickList::OnLButtonDblClk(flags, point);
    // The order entry opens once the list's lock is left: opening it asks the session.
    std::unique_ptr<LEVEL2_ROW> row = std::move(m_pPendingOpen);
    if (!row || !m_pOwner)
        return;
    // The own order may have been filled or removed since the click was recorded, so its row is
    // looked up again. If it is gone, the entry window is opened as for a plain quote.
    const bool own = m_bPendingOwn && FindOwnOrderRow(m_SelOrder.serverId) >= 0;
    m_pOwner->OpenOrderEntryForRow(row.get(), m_bBidSide != 0, own, m_SelOrder);
}

void CLevel2List::OnContextMenu(CWnd*, POINT point)
{
    if (!m_pOwner)
        return;
    CMenu menu;
    // The menu follows the last chosen row, not the point of the right click. An own order gets
    // the order menu, and this holds even when fast orders on the right button suppress the quote
    // menus.
    if (m_SelOrder.serverId != 0) {
        if (!menu.LoadMenu(kMenuBook))
            return;
    } else {
        const PROFILE_SETTINGS* s = m_pSettingsFacet ? m_pSettingsFacet->GetSettings() : nullptr;
        if (s && s->layout.market.rightMouseFastOrders)
            return;
        if (!menu.LoadMenu(m_bBidSide ? kMenuBid : kMenuAsk))
            return;
    }
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    const UINT state = m_bClickedRowSelected ? MF_ENABLED : MF_GRAYED;
    if (m_SelOrder.serverId != 0) {
        popup->EnableMenuItem(kCancelOrder, MF_BYCOMMAND | state);
        popup->EnableMenuItem(kUpdateOrder, MF_BYCOMMAND | state);
    } else {
        popup->EnableMenuItem(m_bBidSide ? 33154 : 33157, MF_BYCOMMAND | state);
    }
    // The list itself is the menu's target window, so the chosen id comes back as a command
    // through GetMessageMap.
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CLevel2List::OnCancelOrder()
{
    if (m_SelOrder.serverId == 0)
        return;
    // The order can leave the list while the menu is open. A missing row means there is nothing
    // left to cancel, so the stale choice is dropped and no message is sent.
    if (FindOwnOrderRow(m_SelOrder.serverId) < 0 || !m_facets.orders) {
        ResetSelOrder();
        return;
    }
    auto cancel = std::make_unique<CMsgCancel>();
    cancel->SetSymbol(m_SelOrder.Symbol());
    cancel->status = 0;
    cancel->orderId = m_SelOrder.orderId;
    cancel->serverId = m_SelOrder.serverId;
    SetFieldTrimmed(cancel->reference, FieldText(m_SelOrder.reference));
    SetFieldTrimmed(cancel->account, FieldText(m_SelOrder.account));
    char line[320];
    std::snprintf(line, sizeof(line),
                  "***** Market Maker -> Level 2 List -> Cancel Order - Cancel Order: %s %d of %s at %.4f on %s *****",
                  GetPositionSideName(m_SelOrder.side), m_SelOrder.quantity, std::string(m_SelOrder.Symbol()).c_str(),
                  ShownPriceValue(m_SelOrder.price), GetFeedName(m_SelOrder.market));
    if (m_facets.log)
        m_facets.log->WriteLog(line);
    // The positions window's copy is taken before the record is handed over: the server thread frees it.
    CMsgCancel copy = *cancel;
    m_facets.orders->SendMsg(MakeMessagePtr(cancel.release()), 0);
    if (CBaseDlg* positions = m_facets.windows ? m_facets.windows->FindDialog(WT_POSITIONS) : nullptr)
        positions->OnMessage(&copy);
    // The row goes at once, without waiting for an answer to the cancel. The chosen order is reset
    // last because its serverId is still needed here.
    RemoveOwnOrderRow(m_SelOrder.serverId);
    m_pOwner->OnLevel2OwnOrderCancelled();
    ResetSelOrder();
}

void CLevel2List::OnUpdateOrder()
{
    if (m_SelOrder.serverId == 0)
        return;
    if (FindOwnOrderRow(m_SelOrder.serverId) < 0 || !m_facets.windows) {
        ResetSelOrder();
        return;
    }
    WINDOW_SETTINGS settings;
    settings.windowId = WT_ORDER_ENTRY;
    // The new window is fetched back by type as the last order entry. If the cast fails, nothing
    // is filled in and the choice is still reset.
    if (m_facets.windows->CreateDialog(settings, TRUE))
        if (auto* entry = dynamic_cast<COrderEntry*>(m_facets.windows->FindLastDialog(WT_ORDER_ENTRY))) {
            entry->SetSymbol(m_SelOrder.Symbol());
            entry->SetSide(m_bBidSide ? FALSE : TRUE);
            entry->SetPrices(m_SelOrder.price, m_SelOrder.stopPrice);
            entry->SetShares(m_SelOrder.quantity);
            entry->SetOrderTypeSet(1);
            entry->SetDestination(std::string(FieldText(m_SelOrder.destination)), m_SelOrder.market, 1);
            entry->SetOrderType(m_SelOrder.orderType);
            // The order being replaced is named by its serverId, the same id that finds its row in
            // this list. No cancel is sent from here.
            entry->m_nReplacedOrderId = m_SelOrder.serverId;
            entry->m_bFillPricesOnSideChange = FALSE;
        }
    ResetSelOrder();
}

void CLevel2List::OnRemoveQuote()
{
    if (m_SelOrder.Symbol().empty() || !m_facets.marketData)
        return;
    auto record = std::make_unique<CMsgLevel2>();
    record->SetSymbol(m_SelOrder.Symbol());
    const std::string mmid(FieldText(m_SelOrder.destination));
    // Two forms of removal record: an ECN book quote is named by feed and price with reference -4,
    // other quotes by MMID with reference -3. An ECN quote whose price is 0 falls through to the
    // MMID form, and with no MMID either nothing is posted.
    if (IsEcnBookFeed(m_SelOrder.market) && m_SelOrder.price != 0) {
        record->askPrice = m_SelOrder.price;
        record->reference = static_cast<uint32_t>(-4);
        record->market = m_SelOrder.market;
    } else if (!mmid.empty()) {
        record->SetMMID(mmid);
        record->reference = static_cast<uint32_t>(-3);
        record->market = IsNasdaqSymbol(std::string(m_SelOrder.Symbol()).c_str()) ? 1 : 2;
    } else {
        return;
    }
    // Carried out as if the data connection had brought it: the cache and the windows of the symbol.
    m_facets.marketData->PostRecordAsReceived(MakeMessagePtr(record.release()), 2);
}

void CLevel2List::OnRefreshSymbol()
{
    if (!m_pOwner || !m_facets.marketData)
        return;
    // The symbol comes from the owner, not from the chosen row, so a refresh works on an empty
    // list too.
    const std::string symbol = m_pOwner->Level2ListSymbol();
    if (!symbol.empty())
        m_facets.marketData->Subscribe(symbol, m_pOwner->Level2ListWindow(), 0, kRefreshFlags);
}

void CLevel2List::OnChangeColumns()
{
    if (m_pOwner)
        m_pOwner->OnLevel2ListChangeColumns(m_bBidSide != 0);
}
