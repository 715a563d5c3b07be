/*
 * Finds or creates a ticket, as the options ask, and loads an existing order into it through the
 * setters. The order is then stored as the one being replaced. The result of the creation is not
 * tested here; a missing window shows up as a failed cast and returns null.
 */
#include "windows/orderentry/OrderUpdate.h"

#include "protocol/MessageTypes.h"
#include "session/ISessionWindows.h"
#include "windows/orderentry/COrderEntry.h"

COrderEntry* OpenOrderForUpdate(ISessionWindows& windows, const CMsgOrder& order, const ORDER_UPDATE_OPTIONS& options)
{
    CBaseDlg* window = options.reuseOpenWindow ? windows.FindDialog(WT_ORDER_ENTRY)
        : nullptr;
    if (window) {
        window->ShowWindow(SW_SHOWNORMAL);
    } else {
        WINDOW_SETTINGS fresh;
        fresh.windowId = WT_ORDER_ENTRY;
        windows.CreateDialog(fresh, TRUE);
        window = windows.FindLastDialog(WT_ORDER_ENTRY);
    }
    auto* ticket = dynamic_cast<COrderEntry*>(window);
    if (!ticket)
        return nullptr;
    ticket->SetSymbol(order.Symbol());
    ticket->SetSide(order.side == SIDE_SELL || order.side == SIDE_SHORT ? TRUE : FALSE);
    ticket->SetPrices(order.price, order.stopPrice);
    // The ticket gets the open shares: 500 ordered with 200 executed gives 300.
    ticket->SetShares(order.quantity - order.executed);
    ticket->SetOrderTypeSet(1);
    ticket->SetDestination(std::string(FieldText(order.destination)), order.market, 1);
    ticket->SetOrderType(order.orderType);
    if (options.setTimeInForce)
        ticket->SetTimeInForce(order.market, order.timeInForce);
    ticket->m_nReplacedOrderId = order.serverId;
    ticket->m_replacedOrder = order;
    ticket->m_bFillPricesOnSideChange = FALSE;
    return ticket;
}
