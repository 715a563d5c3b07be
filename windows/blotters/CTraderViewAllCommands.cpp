// The All page's commands: order update, update to market, order status, the cancels and the size
// steps, from the page's menu, a double click and the trader view's keys. Interface thread. The grid
// is read under the page lock; the session is called after it is released.

#include "windows/blotters/CTraderViewAll.h"

#include "hotkeys/CKeyMap.h"
#include "marketdata/OrderStrings.h"
#include "marketdata/OrderVocabulary.h"
#include "platform/core/CSingleLock.h"
#include "platform/ui/Messages.h"
#include "protocol/MessagePtr.h"
#include "session/Client.h"
#include "settings/ProfileSettings.h"
#include "windows/blotters/CTraderView.h"
#include "windows/blotters/model/PositionCommands.h"
#include "windows/orderentry/OrderUpdate.h"

namespace {

const char* const kTitle = "Trader View All";
const char* const kToMarketLabel = "Trader View All -> Order Update to Market";
constexpr int kKeyContext = 132;

enum : UINT {
    kOrderUpdate = 32908,
    kOrderStatus = 32909,
    kCancelAllForStock = 33247,
    kCancelBuyForStock = 33248,
    kCancelSellForStock = 33249,
    kCancelShortForStock = 33250,
    kCancelAll = 33251,
    kCancelAllBuy = 33252,
    kCancelAllSell = 33253,
    kCancelAllShort = 33254,
    kCancelSelected = 33255,
    kUpdateToMarket = 33320,
};

enum : int {
    kMoveUp1 = 702,
    kMoveUp2 = 703,
    kMoveDown1 = 704,
    kMoveDown2 = 705,
    kKeyCancelSelected = 706,
    kKeyUpdateSelected = 707,
    kKeySizeUp = 708,
    kKeySizeDown = 709,
};

struct SIDE_CANCEL {
    UINT command;
    const char* line;
    int group;
    bool forStock;
};
const SIDE_CANCEL kSideCancels[] = {
    {kCancelBuyForStock, "***** Trader View All -> Cancel All Buy Orders For Stock *****", 1, true},
    {kCancelSellForStock, "***** Trader View All -> Cancel All Sell Orders For Stock *****", 2, true},
    {kCancelShortForStock, "***** Trader View All -> Cancel All Short Orders For Stock *****", 3, true},
    {kCancelAllBuy, "***** Trader View All -> Cancel All Buy Orders *****", 1, false},
    {kCancelAllSell, "***** Trader View All -> Cancel All Sell Orders *****", 2, false},
    {kCancelAllShort, "***** Trader View All -> Cancel All Short Orders *****", 3, false},
};

}  // namespace

std::vector<CMsgOrder> CTraderViewAll::GetSelectedOrders(bool wholeRange, bool onePerSymbol)
{
    std::vector<int> ids;
    {
        CSingleLock hold(m_Lock);
        if (m_Grid.GetSelectedCount() == 0)
            return {};
        const CCellRange range = m_Grid.GetSelectedCellRange();
        if (!range.IsValid())
            return {};
        const int last = wholeRange ? range.GetMaxRow() : range.GetMinRow();
        const int symbolColumn = m_columns[kAllSymbol];
        for (int r = std::max(1, range.GetMinRow()); r <= last && r < m_Grid.GetRowCount(); ++r)
            if (m_Grid.IsCellSelected(r, symbolColumn) && !m_Grid.GetItemText(r, symbolColumn).empty())
                ids.push_back(GetRowSmartId(r));
    }
    Client* client = GetClient();
    if (!client || ids.empty())
        return {};
    // A copy of the session's orders, taken under its order lock.
    const std::vector<CMsgOrder> open = client->GetOpenOrders();
    std::vector<CMsgOrder> result;
    for (int id : ids) {
        for (const CMsgOrder& order : open) {
            if (order.serverId != id)
                continue;
            if (wholeRange && onePerSymbol) {
                const bool seen = std::any_of(result.begin(), result.end(),
                                              [&](const CMsgOrder& o) { return o.Symbol() == order.Symbol(); });
                if (seen)
                    continue;
            }
            result.push_back(order);
        }
    }
    return result;
}

void CTraderViewAll::FocusTraderView()
{
    if (m_pTraderView && m_pTraderView->GetSafeHwnd())
        m_pTraderView->SetFocus();
}

void CTraderViewAll::NoSelection()
{
    MessageBox("Please select the order", kTitle, MB_OK | MB_ICONERROR);
    {
        CSingleLock hold(m_Lock);
        m_Grid.ResetSelectedRange();
        m_timer.RequestRedraw();
    }
    FocusTraderView();
}

void CTraderViewAll::OnOrderUpdate()
{
    const std::vector<CMsgOrder> orders = GetSelectedOrders(false, false);
    Client* client = GetClient();
    if (orders.empty() || !client) {
        NoSelection();
        return;
    }
    std::string contra;
    {
        CSingleLock hold(m_Lock);
        const int row = m_Grid.GetSelectedCellRange().GetMinRow();
        contra = m_Grid.GetItemText(row, m_columns[kAllContra]);
    }
    // The ticket takes the whole order, routed as the row shows it.
    CMsgOrder order(orders.front());
    order.side = order.side == SIDE_BUY || order.side == SIDE_COVER ? SIDE_BUY : SIDE_SELL;
    order.market = DestinationFromName(contra);
    order.executed = 0;
    ORDER_UPDATE_OPTIONS options;
    options.reuseOpenWindow = false;
    options.setTimeInForce = true;
    OpenOrderForUpdate(*client, order, options);
}

void CTraderViewAll::SendReplace(std::unique_ptr<CMsgCancelReplace> replace, const std::string& label)
{
    Client* client = GetClient();
    if (!client || !replace)
        return;
    client->WriteLog(AllReplaceLine(label, *replace));
    client->SendMsgWithAccount(MakeMessagePtr(replace.release()));
}

void CTraderViewAll::OnOrderUpdateToMarket()
{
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
    const std::vector<CMsgOrder> orders = GetSelectedOrders(true, false);
    Client* client = GetClient();
    if (orders.empty() || !client) {
        NoSelection();
        return;
    }
    for (const CMsgOrder& order : orders) {
        client->SendMsg(MakeMessagePtr(MakeOrderStatusRequest(client->GetTraderId(), order.serverId).release()), 0);
        CLICKED_ROW row;
        row.reference = std::string(FieldText(order.reference));
        row.serverId = order.serverId;
        row.symbol = std::string(order.Symbol());
        // The message center shows the line, opened for it when needed.
        client->AddStatusText(OrderStatusPendingText(row), 1);
    }
}

void CTraderViewAll::OnCancelSelectedOrder()
{
    const std::vector<CMsgOrder> orders = GetSelectedOrders(true, false);
    Client* client = GetClient();
    if (orders.empty() || !client) {
        NoSelection();
        return;
    }
    for (const CMsgOrder& order : orders) {
        std::unique_ptr<CMsgCancel> cancel = MakeAllOrderCancel(order);
        OnCancel(cancel.get(), 1);
        client->WriteLog(AllCancelLine("Cancel Selected Order", *cancel));
        client->SendMsg(MakeMessagePtr(cancel.release()), 0);
    }
}

void CTraderViewAll::OnCancelAllOrdersForStock()
{
    const std::vector<CMsgOrder> orders = GetSelectedOrders(true, true);
    Client* client = GetClient();
    if (orders.empty() || !client) {
        NoSelection();
        return;
    }
    for (const CMsgOrder& order : orders) {
        std::unique_ptr<CMsgCancel> cancel = MakeSymbolCancel(order.Symbol());
        client->WriteLog(AllCancelLine("Cancel All Orders For Stock", *cancel));
        client->SendMsg(MakeMessagePtr(cancel.release()), 0);
    }
}

void CTraderViewAll::OnCancelAllOrders()
{
    Client* client = GetClient();
    if (!client)
        return;
    std::unique_ptr<CMsgCancel> cancel = MakeNukeCancel();
    client->WriteLog(AllCancelLine("Cancel All Orders", *cancel));
    client->SendMsg(MakeMessagePtr(cancel.release()), 0);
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
            if (m_Grid.GetSelectedCount() == 0 || !range.IsValid())
                return;
            for (int r = std::max(1, range.GetMinRow()); r <= range.GetMaxRow() && r < m_Grid.GetRowCount(); ++r)
                if (m_Grid.IsCellSelected(r, symbolColumn))
                    symbols.push_back(m_Grid.GetItemText(r, symbolColumn));
        } else {
            for (int r = 1; r < m_Grid.GetRowCount(); ++r)
                symbols.push_back(m_Grid.GetItemText(r, symbolColumn));
        }
    }
    // The session takes its order lock itself: no page lock meanwhile.
    if (Client* client = GetClient())
        for (const std::string& symbol : DistinctSymbols(symbols))
            client->CancelBuySellOrders(group, symbol);
    CSingleLock hold(m_Lock);
    if (range.IsValid())
        m_Grid.SetSelectedRange(range);
}

void CTraderViewAll::StepOrderSize(bool up)
{
    const std::vector<CMsgOrder> orders = GetSelectedOrders(true, false);
    if (orders.empty()) {
        NoSelection();
        return;
    }
    const std::string label = std::string("Trader View All -> <") + (up ? "Increase" : "Reduce") +
                              " Size To Next 100> (Open Orders) Key Pressed";
    for (const CMsgOrder& order : orders) {
        const int shares = RoundToLot(order.quantity, up);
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
    Client* client = GetClient();
    if (!client || !client->GetSettings())
        return 0;
    const int command =
        static_cast<int>(client->GetSettings()->layout.keyMap.GetCommand(HIWORD(keyData), modifiers, kKeyContext));
    switch (command) {
    case kMoveUp1:
    case kMoveUp2: MoveSelection(false); return 1;
    case kMoveDown1:
    case kMoveDown2: MoveSelection(true); return 1;
    case kKeyCancelSelected:
        client->WriteLog("***** <Cancel Selected Order> Key Pressed (TraderViewAll -> OnKey()) *****");
        OnCancelSelectedOrder();
        return 1;
    case kKeyUpdateSelected: OnOrderUpdate(); return 1;
    case kKeySizeUp: StepOrderSize(true); return 1;
    case kKeySizeDown: StepOrderSize(false); return 1;
    default: return 0;
    }
}

BOOL CTraderViewAll::OnCommand(WPARAM wParam, LPARAM lParam)
{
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
    for (const SIDE_CANCEL& side : kSideCancels) {
        if (side.command != id)
            continue;
        if (Client* client = GetClient())
            client->WriteLog(side.line);
        CancelSideOrders(side.group, side.forStock);
        return TRUE;
    }
    return CTraderViewBase::OnCommand(wParam, lParam);
}
