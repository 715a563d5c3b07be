// Client: cancels (one order, one side, everything) and the expiry of orders sent with a lifetime.

#include "session/Client.h"

#include "foundation/PriceText.h"
#include "protocol/NameTables.h"
#include "session/CBaseDlg.h"
#include "session/CWindowEvents.h"
#include "session/SessionEvents.h"
#include "session/SessionTime.h"

namespace {

// The trader's own id goes in before the cancel is shown: the trader views keep only their trader's records.
std::unique_ptr<CMsgCancel> MakeCancel(int32_t userId, int32_t serverId, std::string_view reference)
{
    auto cancel = std::make_unique<CMsgCancel>();
    cancel->userId = userId;
    cancel->status = 0;
    cancel->serverId = serverId;
    // The reference is cut to 15 characters. An empty view is accepted too, which is how the
    // cancel-all gets a blank reference.
    SetFieldTrimmed(cancel->reference, reference.substr(0, 15));
    return cancel;
}

// The cancel's log line names the order it cancels (side, shares, symbol, price, destination), so the
// log says what was cancelled; a cancel-all names no order.
std::string CancelLine(const char* routine, const CMsgOrder* order)
{
    // snprintf cuts a line that would overrun the 400 bytes and still terminates it.
    char line[400];
    if (order) {
        const char* feed = GetFeedName(order->market);
        std::snprintf(line, sizeof(line), "***** (Client -> %s) - Cancel Order: %s %d of %s at %.4f on %s *****", routine,
                      GetPositionSideName(order->side, true), order->quantity, std::string(order->Symbol()).c_str(),
                      ShownPriceValue(order->price), feed ? feed : "None");
    } else {
        // The same format is filled with zero shares, an empty symbol and "None", so a cancel-all
        // line has the same layout as the others.
        std::snprintf(line, sizeof(line), "***** (Client -> %s) - Cancel Order: %s %d of %s at %.4f on %s *****", routine,
                      GetPositionSideName(0, true), 0, "", 0.0, "None");
    }
    return line;
}

}  // namespace

// The map is keyed by server id, so a client id needs a scan. Without a match nothing is sent, and
// the caller isn't told.
void Client::CancelOrderById(int32_t clientOrderId)
{
    std::unique_ptr<CMsgCancel> cancel;
    {
        CSingleLock lock(ordersLock);
        for (const auto& [id, order] : openOrders) {
            if (order->clientOrderId == clientOrderId) {
                cancel = MakeCancel(traderId.load(), order->serverId, FieldText(order->reference));
                break;
            }
        }
    }
    if (cancel)
        SendMsg(MakeMessagePtr(cancel.release()), 0);
}

// Returns false both when the order is no longer open and when SendMsg returns 0;
// VerifyExpirationTime keeps the order listed in either case.
bool Client::CancelOrderUsingSmartIDKey(int32_t serverId)
{
    std::unique_ptr<CMsgCancel> cancel;
    std::string line;
    {
        // The cancel and its log line are built while the lock keeps the order in place; logging
        // and sending follow after it is released.
        CSingleLock lock(ordersLock);
        auto it = openOrders.find(serverId);
        if (it == openOrders.end())
            return false;
        cancel = MakeCancel(traderId.load(), it->second->serverId, FieldText(it->second->reference));
        line = CancelLine("CancelOrderUsingSmartIDKey()", it->second.get());
    }
    WriteLog(line);
    return SendMsg(MakeMessagePtr(cancel.release()), 0) != 0;
}

std::vector<CBaseDlg*> Client::GetCancelWindows()
{
    std::vector<CBaseDlg*> windows;
    const auto handlers = CWindowEvents::ForWindows<WindowCancelSending>();
    if (!handlers)
        return windows;
    for (CBaseDlg* w : GetLiveWindows())
        if (handlers.Answers(*w))
            windows.push_back(w);
    return windows;
}

void Client::ShowCancel(const std::vector<CBaseDlg*>& windows, const CMsgCancel& cancel)
{
    WindowCancelSending sending{cancel};
    const auto handlers = CWindowEvents::ForWindows<WindowCancelSending>();
    for (CBaseDlg* w : windows)
        handlers.Deliver(*w, sending);
}

void Client::CancelAllOpenOrders()
{
    // One message with server id 0 and a blank reference stands for all orders; openOrders isn't
    // walked.
    auto cancel = MakeCancel(traderId.load(), 0, {});
    AllOrdersCancelling cancelling{*cancel};
    CWindowEvents::Publish(*this, cancelling);
    // Listeners and windows read the record through *cancel, so both must come before release()
    // below, which leaves the pointer null.
    ShowCancel(GetCancelWindows(), *cancel);
    WriteLog(CancelLine("CancelAllOpenOrders()", nullptr));
    SendMsg(MakeMessagePtr(cancel.release()), 0);
}

// An empty symbol matches every symbol. Each matching order gets its own cancel, shown, logged and
// sent in turn.
void Client::CancelBuySellOrders(int kind, const std::string& symbol)
{
    const std::vector<CBaseDlg*> windows = GetCancelWindows();
    CSingleLock lock(ordersLock);
    for (const auto& [id, order] : openOrders) {
        if (!symbol.empty() && order->Symbol() != symbol)
            continue;
        // Sides 1 and 4 count as buys, the rest as sells. An order with side 3 is therefore
        // cancelled by kind 2 and kind 3 but skipped by kind 1; a kind outside 1 to 3 filters
        // nothing.
        const bool buySide = order->side == 1 || order->side == 4;
        if ((kind == 1 && !buySide) || (kind == 2 && buySide) || (kind == 3 && order->side != 3))
            continue;
        auto cancel = MakeCancel(traderId.load(), order->serverId, FieldText(order->reference));
        ShowCancel(windows, *cancel);
        WriteLog(CancelLine("CancelBuySellOrders()", order.get()));
        SendMsg(MakeMessagePtr(cancel.release()), 0);
    }
}

// Age is judged by client order id, lowest being oldest, but the server id is returned, or 0 when
// the symbol has no open order. With client ids 7 and 5 on server ids 70 and 50, oldest gives 50
// and newest gives 70.
int32_t Client::FindOrderByAge(const std::string& symbol, bool newest)
{
    CSingleLock lock(ordersLock);
    int32_t best = 0;
    int32_t result = 0;
    for (const auto& [id, order] : openOrders) {
        if (order->Symbol() != symbol)
            continue;
        if (result == 0)
            best = order->clientOrderId;
        else
            best = newest ? std::max(best, order->clientOrderId) : std::min(best, order->clientOrderId);
        // True only when this order has just become the best, so result stays paired with best.
        if (best == order->clientOrderId)
            result = order->serverId;
    }
    return result;
}

int32_t Client::GetOldestOrderId(const std::string& symbol)
{
    return FindOrderByAge(symbol, false);
}

int32_t Client::GetNewestOrderId(const std::string& symbol)
{
    return FindOrderByAge(symbol, true);
}

bool Client::IsOrderOpen(int32_t serverId)
{
    CSingleLock lock(ordersLock);
    return openOrders.count(serverId) != 0;
}

void Client::VerifyExpirationTime()
{
    // Work on the list under its lock; cancels are sent outside it (SendMsg may run long).
    std::vector<int32_t> due;
    {
        std::lock_guard<std::mutex> lock(orderStateLock);
        if (expiringOrders.empty())
            return;
    }
    const int64_t now = Now();
    {
        std::lock_guard<std::mutex> lock(orderStateLock);
        for (auto it = expiringOrders.begin(); it != expiringOrders.end();) {
            // Both steps below go by server id, so an entry without one is left waiting in the
            // list.
            if (it->serverId == 0) {
                ++it;
                continue;
            }
            // This takes ordersLock while orderStateLock is held; another thread taking them in
            // the opposite order could deadlock.
            if (!IsOrderOpen(it->serverId)) {
                it = expiringOrders.erase(it);
                continue;
            }
            // The limit is inclusive: an entry with time 100 is due when now is 100. It stays
            // listed until its cancel is sent.
            if (now >= static_cast<int64_t>(it->time))
                due.push_back(it->serverId);
            ++it;
        }
    }
    for (int32_t serverId : due) {
        WriteLog("***** (Client -> VerifyExpirationTime() -> CancelOrderUsingSmartIDKey()) *****");
        // After a failed send the entry remains, so the next call tries again, or drops it if the
        // order has closed.
        if (!CancelOrderUsingSmartIDKey(serverId))
            continue;
        std::lock_guard<std::mutex> lock(orderStateLock);
        // The list may have changed while unlocked, so the entry is looked up afresh by id.
        for (auto it = expiringOrders.begin(); it != expiringOrders.end(); ++it) {
            if (it->serverId == serverId) {
                expiringOrders.erase(it);
                break;
            }
        }
    }
}

size_t Client::GetExpiringOrderCount()
{
    std::lock_guard<std::mutex> lock(orderStateLock);
    // Includes entries still without a server id and closed orders that VerifyExpirationTime
    // hasn't yet removed.
    return expiringOrders.size();
}
