// The All page's commands: order update, update to market, order status, the cancels and the size
// steps, from the page's menu, a double click and the trader view's keys. Interface thread. The grid
// is read under the page lock; the session is called after it is released.

#include "windows/blotters/CTraderViewAll.h"

#include "hotkeys/CommandType.h"
#include "marketdata/OrderStrings.h"
#include "platform/core/CSingleLock.h"
#include "platform/ui/Messages.h"
#include "protocol/MessagePtr.h"
#include "session/ISessionLog.h"
#include "session/ISessionOrders.h"
#include "settings/ProfileSettings.h"
#include "windows/blotters/CTraderView.h"
#include "windows/blotters/model/PositionCommands.h"

namespace {

const char* const kTitle = "Trader View All";
const char* const kToMarketLabel = "Trader View All -> Order Update to Market";

// Ids that OnCommand compares with the low word of wParam. Those of the side cancels are not
// listed because OnSideCancelCommand recognizes them itself.
enum : UINT {
    kOrderUpdate = 32908,
    kOrderStatus = 32909,
    kCancelAllForStock = 33247,
    kCancelAll = 33251,
    kCancelSelected = 33255,
    kUpdateToMarket = 33320,
};

// The message center's line for an order whose status was asked.
std::string StatusPendingText(const CMsgOrder& order)
{
    // Only reference, id and symbol are filled in, which lets an order use the same text function
    // as a clicked row; the other fields keep their defaults.
    CLICKED_ROW row;
    row.reference = std::string(FieldText(order.reference));
    row.serverId = order.serverId;
    row.symbol = std::string(order.Symbol());
    return OrderStatusPendingText(row);
}

}  // namespace

// Returns copies, so callers can go on using the orders without the page lock. Asking for one per
// symbol without the whole range has no effect: (false, true) behaves like (false, false).
std::vector<CMsgOrder> CTraderViewAll::GetSelectedOrders(bool wholeRange, bool onePerSymbol)
{
    // One order per symbol only across a whole range.
    return SelectedOpenOrders(m_columns[kAllSymbol], wholeRange, true, wholeRange && onePerSymbol);
}

void CTraderViewAll::OnOrderUpdate()
{
    const std::vector<CMsgOrder> orders = GetSelectedOrders(false, false);
    ISessionWindows* windows = SessionWindows();
    if (orders.empty() || !windows) {
        NoOrderSelected(kTitle);
        return;
    }
    std::string contra;
    {
        // The contra is taken from the selected row's cell. The block ends the lock before the
        // ticket is opened, because that goes through the session.
        CSingleLock hold(m_Lock);
        const int row = m_Grid.GetSelectedCellRange().GetMinRow();
        contra = m_Grid.GetItemText(row, m_columns[kAllContra]);
    }
    OpenTicketForUpdate(*windows, orders.front(), contra);
}

// Takes over the message. With no order session, or a null replace, it is dropped without a log
// line. The log line has to come before release(), after which the pointer here is null.
void CTraderViewAll::SendReplace(std::unique_ptr<CMsgCancelReplace> replace, const std::string& label)
{
    ISessionOrders* sending = SessionOrders();
    if (!sending || !replace)
        return;
    WriteLog(AllReplaceLine(label, *replace));
    sending->SendMsgWithAccount(MakeMessagePtr(replace.release()));
}

void CTraderViewAll::OnOrderUpdateToMarket()
{
    // Acts on the whole selected range, one replace per order. This command shows its own message
    // when nothing is selected, where the others use the common one.
    const std::vector<CMsgOrder> orders = GetSelectedOrders(true, false);
    if (orders.empty()) {
        MessageBox("Please Select the Order to Update to Market!", kToMarketLabel, MB_OK | MB_ICONERROR);
        FocusTraderView();
        return;
    }
    for (const CMsgOrder& order : orders)
        SendReplace(MakeMarketReplace(order), kToMarketLabel);
    FocusTraderView();
}

void CTraderViewAll::OnOrderStatus()
{
    RequestOrderStatus(GetSelectedOrders(true, false), kTitle, StatusPendingText);
}

void CTraderViewAll::OnCancelSelectedOrder()
{
    const std::vector<CMsgOrder> orders = GetSelectedOrders(true, false);
    // Gives null when there is nothing to act on, so the loop below can use the pointer without
    // checking it again.
    ISessionOrders* sending = OrdersToActOn(orders, kTitle);
    if (!sending)
        return;
    for (const CMsgOrder& order : orders) {
        std::unique_ptr<CMsgCancel> cancel = MakeAllOrderCancel(order);
        // The page's own row is updated through the same path as a cancel that arrives from the
        // sheet, without waiting for one. This and the log line must precede release(), which
        // empties `cancel`. OnCancel lets go of the page lock before SendMsg is reached.
        OnCancel(cancel.get(), 1);
        WriteLog(AllCancelLine("Cancel Selected Order", *cancel));
        sending->SendMsg(MakeMessagePtr(cancel.release()), 0);
    }
}

void CTraderViewAll::OnCancelAllOrdersForStock()
{
    // One order per symbol is enough, as each cancel names a symbol and not an order: two selected
    // orders in one symbol and one in another send two cancels. The rows are not touched here,
    // since OnCancel ignores a cancel without an order id.
    const std::vector<CMsgOrder> orders = GetSelectedOrders(true, true);
    ISessionOrders* sending = OrdersToActOn(orders, kTitle);
    if (!sending)
        return;
    for (const CMsgOrder& order : orders) {
        std::unique_ptr<CMsgCancel> cancel = MakeSymbolCancel(order.Symbol());
        WriteLog(AllCancelLine("Cancel All Orders For Stock", *cancel));
        sending->SendMsg(MakeMessagePtr(cancel.release()), 0);
    }
}

void CTraderViewAll::OnCancelAllOrders()
{
    // Independent of the selection: a single message covers all orders, and it is sent without
    // asking first.
    ISessionOrders* sending = SessionOrders();
    if (!sending)
        return;
    std::unique_ptr<CMsgCancel> cancel = MakeNukeCancel();
    WriteLog(AllCancelLine("Cancel All Orders", *cancel));
    sending->SendMsg(MakeMessagePtr(cancel.release()), 0);
}

void CTraderViewAll::CancelSideOrders(int group, bool forStock)
{
    std::vector<std::string> symbols;
    CCellRange range;
    {
        CSingleLock hold(m_Lock);
        range = m_Grid.GetSelectedCellRange();
        const int symbolColumn = m_columns[kAllSymbol];
        if (forStock) {
            // Returns before the session is reached, so a command for the selected stock with
            // nothing selected cancels nothing.
            if (m_Grid.GetSelectedCount() == 0 || !range.IsValid())
                return;
            // Starts at 1 to skip the header and stops at the row count should the range reach
            // further. Each cell is tested because a range can contain rows that are not selected.
            for (int r = std::max(1, range.GetMinRow()); r <= range.GetMaxRow() && r < m_Grid.GetRowCount(); ++r)
                if (m_Grid.IsCellSelected(r, symbolColumn))
                    symbols.push_back(m_Grid.GetItemText(r, symbolColumn));
        } else {
            for (int r = 1; r < m_Grid.GetRowCount(); ++r)
                symbols.push_back(m_Grid.GetItemText(r, symbolColumn));
        }
    }
    // The session takes its order lock itself: no page lock meanwhile.
    if (ISessionOrders* sending = SessionOrders())
        for (const std::string& symbol : DistinctSymbols(symbols))
            sending->CancelBuySellOrders(group, symbol);
    // The lock is taken again only after the session calls, to put back the selection read at the
    // start. An invalid range, as when nothing was selected, is left alone.
    CSingleLock hold(m_Lock);
    if (range.IsValid())
        m_Grid.SetSelectedRange(range);
}

void CTraderViewAll::StepOrderSize(bool up)
{
    const std::vector<CMsgOrder> orders = GetSelectedOrders(true, false);
    if (orders.empty()) {
        NoOrderSelected(kTitle);
        return;
    }
    const std::string label = std::string("Trader View All -> <") + (up ? "Increase" : "Reduce") +
                              " Size To Next 100> (Open Orders) Key Pressed";
    for (const CMsgOrder& order : orders) {
        const int shares = RoundToLot(order.quantity, up);
        // A size that comes out at zero is not sent as a replace. The user is told and the loop
        // goes on with the remaining orders.
        if (shares == 0) {
            MessageBox("Please enter Non-Zero order SHARES", kTitle, MB_OK | MB_ICONERROR);
            continue;
        }
        SendReplace(MakeSizeReplace(order, shares), label);
    }
    FocusTraderView();
}

int CTraderViewAll::OnKey(BYTE, UINT keyData, WORD modifiers)
{
    // Returns 1 when the key was used and 0 when it was not. The key is first turned into a
    // command, then tried as a row move, and only then matched with the order commands.
    int command = 0;
    if (!KeyCommand(keyData, modifiers, command))
        return 0;
    if (RunMoveKey(command, [this](bool down) { MoveSelection(down); }))
        return 1;
    switch (command) {
    case CMD_CANCEL_SELECTED_ORDER:
        WriteLog("***** <Cancel Selected Order> Key Pressed (TraderViewAll -> OnKey()) *****");
        OnCancelSelectedOrder();
        return 1;
    case CMD_UPDATE_SELECTED_ORDER: OnOrderUpdate(); return 1;
    case CMD_OPEN_ORDER_INCREASE_SIZE_TO_NEXT_100: StepOrderSize(true); return 1;
    case CMD_OPEN_ORDER_REDUCE_SIZE_TO_NEXT_100: StepOrderSize(false); return 1;
    default: return 0;
    }
}

BOOL CTraderViewAll::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word holds the command id. An id not listed here is offered to the side cancels and
    // after that to the base class, so a new id must not collide with either.
    const UINT id = LOWORD(wParam);
    switch (id) {
    case kOrderUpdate: OnOrderUpdate(); return TRUE;
    case kUpdateToMarket: OnOrderUpdateToMarket(); return TRUE;
    case kOrderStatus: OnOrderStatus(); return TRUE;
    case kCancelSelected: OnCancelSelectedOrder(); return TRUE;
    case kCancelAllForStock: OnCancelAllOrdersForStock(); return TRUE;
    case kCancelAll: OnCancelAllOrders(); return TRUE;
    default: break;
    }
    if (OnSideCancelCommand(id, "Trader View All",
                            [this](int group, bool forStock) { CancelSideOrders(group, forStock); }))
        return TRUE;
    return CTraderViewBase::OnCommand(wParam, lParam);
}
