// Client: what a relogin after a lost connection brings back: the open windows' subscriptions, and the
// orders that were on their way when the order connection went.

#include "session/Client.h"

#include <algorithm>
#include <cstdio>

#include "foundation/PriceText.h"

#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "protocol/NameTables.h"
#include "protocol/OrderRecords.h"
#include "session/CBaseDlg.h"
#include "session/CWindowEvents.h"
#include "session/SessionEvents.h"

// Restores the session's state around a lost connection and accounts for orders whose fate is
// unknown. Symbols held by open windows are requested again, and the server's records can be
// emptied to be filled afresh. An order is kept in pendingOrders until a reply, a reject or a fill
// removes it. On a loss MarkPendingOrdersInDoubt flags what is left, StartOrderReconcile then
// starts the clock, and ReportUnconfirmedOrders gives up on flagged orders once the wait is over.
// The pending orders, their flags and reconcileSince share pendingOrdersLock, and log and status
// lines are written after it is released.
int Client::ResubscribeWindowSymbols(const std::function<bool(const CBaseDlg*)>& isOwn)
{
    struct Again {
        std::string symbol;
        int32_t flags;
    };
    std::vector<Again> again;
    {
        // Object lock first, then subscription lock, the order Subscribe uses too; taking them the
        // other way round here could deadlock.
        CSingleLock objectGuard(objectLock);
        CSingleLock guard(subscriptionLock);
        const auto collect = [&](CSymbolWindows& registry, std::map<std::string, int32_t, std::less<>>& counts,
                                 const std::map<std::string, int32_t, std::less<>>& flagsBySymbol, int32_t level) {
            registry.ForEach([&](std::string_view symbol, const std::vector<CBaseDlg*>& windows) {
                // A window that subscribes its symbols again itself brings this one back for all of them.
                if (std::any_of(windows.begin(), windows.end(), [&](const CBaseDlg* w) { return isOwn(w); }))
                    return;
                std::string text(symbol);
                // A connect after a disconnect starts the counts afresh; the windows still hold the symbol.
                counts.emplace(text, static_cast<int32_t>(windows.size()));
                // The flags the symbol was subscribed with are sent again if they are still known,
                // otherwise just the plain flag of its level.
                const auto known = flagsBySymbol.find(text);
                again.push_back(Again{std::move(text), known != flagsBySymbol.end() ? known->second : level});
            });
        };
        // A symbol held at both levels is collected twice, so it brings two requests and counts as
        // two in the total returned.
        collect(level1Subscribers, level1Counts, level1Flags, kSubscribeLevel1);
        collect(level2Subscribers, level2Counts, level2Flags, kSubscribeLevel2);
    }
    // Sent from the collected list once both locks are free, so sending does not hold up the
    // windows or other subscriptions.
    for (const Again& a : again)
        SendSubscribe(a.symbol, 1, 0, a.flags);
    if (!again.empty()) {
        char line[128];
        std::snprintf(line, sizeof(line), "Subscribed %d symbols of the open windows again.",
                      static_cast<int>(again.size()));
        WriteLog(line);
        AddStatusText(line, FALSE);
    }
    return static_cast<int>(again.size());
}

namespace {

// "BUY 100 MSFT @ 10.25 (ClntID=7)": what the trader needs to find the order again. The price with
// two to four decimals, as many as it has.
std::string DescribeOrder(const CMsgOrder& order)
{
    std::string text;
    // A price of zero can come back as a bare "0", which has no decimals for the loop below to
    // work on, so it is set to "0.00" by hand.
    FormatNumber(order.price, text, true, true, false, 4, false);
    if (text == "0")
        text = "0.00";
    // The typed price at four decimals ("20.5000"), cut back to two to four: zeros past the cents go.
    const size_t point = text.find('.');
    // "20.5000" has its point at 2 and loses zeros while longer than 5 characters, ending as
    // "20.50"; "10.2575" ends in no zero and stays whole.
    while (point != std::string::npos && text.size() > point + 3 && text.back() == '0')
        text.pop_back();
    char line[160];
    std::snprintf(line, sizeof(line), "%s %d %s @ %s (ClntID=%d)", GetPositionSideName(order.side), order.quantity,
                  std::string(order.Symbol()).c_str(), text.c_str(), order.clientOrderId);
    return line;
}

}  // namespace

// Each map is emptied under its own lock, one after another inside the object lock. Pending orders
// are left in place, so those in doubt can still be matched with what the server reports next.
void Client::EraseServerRecords()
{
    {
        // Under the object lock: no message is dispatched between the maps and the windows emptying.
        CSingleLock lock(objectLock);
        {
            CSingleLock orders(ordersLock);
            openOrders.clear();
            dayOrders.clear();
        }
        // The executions and cancels too: a server that restarted numbers its fills afresh, and what
        // it reports is the day the windows show, each fill once.
        {
            CSingleLock executions(executionsLock);
            executionsById.clear();
            executionsBySmId.clear();
        }
        {
            CSingleLock cancels(cancelsLock);
            cancelsById.clear();
        }
        // The located shares too: the server's day brings its locates again.
        executionsByKey.clear();
        {
            CSingleLock held(positionsLock);
            positions.clear();
            // The position mark goes together with the positions, under the same lock, so the
            // watch does not keep symbols for positions that are gone.
            symbolWatch.Clear(CSymbolWatch::kPosition);
        }
        {
            CSingleLock flat(flatPositionsLock);
            flatPositions.clear();
        }
        WindowServerRecordsErased erased;
        CWindowEvents::DeliverToEach(openWindows, erased);
    }
    // Called after the object lock is released, because the windows ask the session for their
    // positions while they rewrite them.
    RewriteShownPositions();
    WriteLog("The day's orders, executions and positions are taken afresh from the server.");
}

// An id of 0 is not kept, since OnOrderReply reads 0 as no id and could never match it. Keeping an
// id again replaces its entry and clears the doubt.
void Client::KeepPendingOrder(const CMsgOrder& order)
{
    if (order.clientOrderId == 0)
        return;
    std::lock_guard<std::mutex> lock(pendingOrdersLock);
    pendingOrders[order.clientOrderId] = PendingOrder{order, false};
}

void Client::ForgetPendingOrder(int32_t clientOrderId)
{
    std::lock_guard<std::mutex> lock(pendingOrdersLock);
    pendingOrders.erase(clientOrderId);
}

void Client::OnOrderReply(const CMessage* message)
{
    int32_t clientOrderId = 0;
    int32_t serverId = 0;
    const char* verdict = "confirmed";
    // The size is tested before the cast, so a message too short for its type is not read past its
    // end; its id stays 0 and it is ignored below.
    if ((message->type == M_ORDER || message->type == M_ORDER_STATUS) &&
        message->size >= static_cast<int32_t>(sizeof(CMsgOrder))) {
        const auto* order = static_cast<const CMsgOrder*>(message);
        clientOrderId = order->clientOrderId;
        serverId = order->serverId;
        if (order->status == 6)
            verdict = "rejected";
    } else if (message->type == M_REJECT && message->size >= static_cast<int32_t>(sizeof(CMsgReject))) {
        const auto* reject = static_cast<const CMsgReject*>(message);
        // Rejects of another kind are left alone and do not settle a pending order.
        if (reject->kind != 1)
            return;
        clientOrderId = reject->clientOrderId;
        serverId = reject->serverId;
        verdict = "rejected";
    }
    if (clientOrderId == 0)
        return;
    std::string note;
    {
        std::lock_guard<std::mutex> lock(pendingOrdersLock);
        auto it = pendingOrders.find(clientOrderId);
        // The ClntID counter starts again with every run of the program: the symbol must match too.
        if (it == pendingOrders.end() || it->second.order.Symbol() != message->Symbol())
            return;
        // A reply in the ordinary course just removes the order; the trader is told only where the
        // order had been reported as in doubt.
        if (it->second.inDoubt) {
            char line[256];
            std::snprintf(line, sizeof(line), "Order %s by the server after the connection was lost: %s, SmID=%d.",
                          verdict, DescribeOrder(it->second.order).c_str(), serverId);
            note = line;
        }
        // The note is built before this, as it reads the stored order. A repeated reply then finds
        // no entry and says nothing.
        pendingOrders.erase(it);
    }
    if (!note.empty()) {
        WriteLog(note);
        AddStatusText(note, TRUE);
    }
}

// A fill also proves that the server has the order. It is matched by wave id and symbol, so fills
// with an empty tag or kNoWaveId are passed over: they could match an unrelated order.
void Client::OnExecutionReply(const CMsgExecution& execution)
{
    const std::string_view tag = FieldText(execution.waveId);
    if (tag.empty() || tag == kNoWaveId || execution.quantity <= 0)
        return;
    std::string note;
    {
        std::lock_guard<std::mutex> lock(pendingOrdersLock);
        for (auto it = pendingOrders.begin(); it != pendingOrders.end(); ++it) {
            const CMsgOrder& order = it->second.order;
            if (FieldText(order.waveId) != tag || order.Symbol() != execution.Symbol())
                continue;
            if (it->second.inDoubt) {
                char line[256];
                std::snprintf(line, sizeof(line),
                              "Order filled by the server after the connection was lost: %s, %d shares, SmID=%d.",
                              DescribeOrder(order).c_str(), execution.quantity, execution.serverId);
                note = line;
            }
            // The first match ends the search, and a partial fill is enough: 40 shares of an order
            // for 100 settle it. The erase ends both the iterator and the order reference, so the
            // loop must stop here.
            pendingOrders.erase(it);
            break;
        }
    }
    if (!note.empty()) {
        WriteLog(note);
        AddStatusText(note, TRUE);
    }
}

void Client::MarkPendingOrdersInDoubt()
{
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> lock(pendingOrdersLock);
        // Stops a check still running from an earlier loss; the wait counts afresh from the next
        // StartOrderReconcile.
        reconcileSince = 0;
        for (auto& [id, pending] : pendingOrders) {
            // An order already in doubt from an earlier loss is not logged a second time.
            if (pending.inDoubt)
                continue;
            pending.inDoubt = true;
            lines.push_back("Order not acknowledged when the connection was lost: " + DescribeOrder(pending.order) + ".");
        }
    }
    for (const std::string& line : lines)
        WriteLog(line);
}

void Client::StartOrderReconcile()
{
    int inDoubt = 0;
    {
        std::lock_guard<std::mutex> lock(pendingOrdersLock);
        for (const auto& [id, pending] : pendingOrders)
            inDoubt += pending.inDoubt ? 1 : 0;
        // Zero means that no check is running, so a start time is held to at least 1.
        reconcileSince = inDoubt != 0 ? std::max<int64_t>(Now(), 1) : 0;
    }
    if (inDoubt == 0)
        return;
    char line[160];
    std::snprintf(line, sizeof(line), "Checking %d order(s) not acknowledged when the connection was lost.", inDoubt);
    WriteLog(line);
    AddStatusText(line, TRUE);
}

void Client::ReportUnconfirmedOrders()
{
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> lock(pendingOrdersLock);
        // Does nothing until the wait has passed, so it can be called repeatedly. Clearing
        // reconcileSince below makes each check report once.
        if (reconcileSince == 0 || Now() - reconcileSince < kOrderReconcileSeconds)
            return;
        reconcileSince = 0;
        for (auto it = pendingOrders.begin(); it != pendingOrders.end();) {
            // Orders kept since the loss are not in doubt and go on waiting for their own replies.
            if (!it->second.inDoubt) {
                ++it;
                continue;
            }
            lines.push_back("Unconfirmed order: " + DescribeOrder(it->second.order) +
                            ". The server has not reported it since the connection was lost; it was not sent "
                            "again. Check it before sending it again.");
            // The order is forgotten once reported, so a reply that comes later finds no entry and
            // adds no line. The erase hands back the next entry, which keeps the loop valid.
            it = pendingOrders.erase(it);
        }
    }
    for (const std::string& line : lines) {
        WriteLog(line);
        AddStatusText(line, TRUE);
    }
}

// The ids are gathered under the lock, in doubt or not; an order may be settled before the caller
// uses the list.
std::vector<int32_t> Client::GetPendingOrderIds()
{
    std::lock_guard<std::mutex> lock(pendingOrdersLock);
    std::vector<int32_t> ids;
    for (const auto& [id, pending] : pendingOrders)
        ids.push_back(id);
    return ids;
}
