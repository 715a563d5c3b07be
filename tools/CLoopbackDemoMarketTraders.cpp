// The demo market's risk traders as a supervisor views them: each trader's day (orders, executions,
// positions) and the answers to a link of a viewed trader and to the request for his executions.

#include "tools/CLoopbackDemoMarket.h"

#include <cmath>
#include <cstring>

#include "protocol/MessageTypes.h"
#include "protocol/ServiceRecords.h"

namespace {

void Append(CLoopbackServer::Bytes& out, const CLoopbackServer::Bytes& frame)
{
    out.insert(out.end(), frame.begin(), frame.end());
}

float Cents(double price)
{
    return static_cast<float>(std::round(price * 100.0) / 100.0);
}

}  // namespace

// Gives a trader one filled buy, his working bids and one position, all in the single symbol
// HeldSymbol picks for him, and files them in m_days under his id, where TraderDay looks them up.
void CLoopbackDemoMarket::InstallTraderDays()
{
    // Numbered apart from the order desk's own orders (from 5000) and fills (from 9000).
    int32_t serverId = 600000;
    // Both counters live outside the loop, so no two traders share a number.
    int32_t executionId = 700000;
    // Three hours back is also when CLoopbackDemoSymbol has its session open.
    const int32_t dayStart = WireTimeNow() - 3 * 3600;
    for (size_t i = 0; i < m_traders.size(); ++i) {
        const CLoopbackRiskDesk::TRADER& t = m_traders[i];
        const std::string symbol = HeldSymbol(i);
        const auto it = m_bySymbol.find(symbol);
        // A trader whose symbol is not in the market gets no entry in m_days, so his day later
        // reads as empty.
        if (it == m_bySymbol.end())
            continue;
        const CLoopbackDemoSymbol& s = *it->second;
        TRADER_DAY day;
        CMsgOrder order;
        order.userId = t.id;
        order.SetSymbol(symbol);
        order.market = s.Market();
        order.side = 1;
        order.orderType = 2;
        order.timeInForce = 99999;
        SetField(order.account, t.account);
        SetField(order.destination, "INET");

        // The open shares, bought this morning in pieces of at most a fill piece.
        const float bought = Cents(s.Last());
        // One number serves as both ids, and the executions below repeat it to tie themselves to
        // this order.
        order.serverId = order.orderId = serverId++;
        order.time = dayStart;
        order.price = bought;
        order.quantity = order.displaySize = t.openShares;
        order.executed = t.openShares;
        order.status = 3;
        SetField(order.reference, "R" + std::to_string(order.serverId));
        int32_t held = 0;
        // Were a fill piece 100, 250 shares would give pieces of 100, 100 and 50, with held at
        // 100, 200, 250 and left at 150, 50, 0. The whole division by 100 stamps them 1, 2 and 2
        // seconds after dayStart.
        for (int32_t left = t.openShares; left > 0;) {
            const int32_t piece = std::min(left, kFillPiece);
            left -= piece;
            held += piece;
            CMsgExecution e;
            e.userId = t.id;
            e.SetSymbol(symbol);
            e.market = order.market;
            e.serverId = order.serverId;
            e.orderId = order.orderId;
            e.executionId = executionId++;
            e.time = dayStart + held / 100;
            e.status = 1;
            e.price = bought;
            e.quantity = piece;
            e.positionSize = held;
            e.left = left;
            e.side = 1;
            e.lastWord = order.time;
            SetField(e.account, t.account);
            SetField(e.reference, order.reference);
            day.executions.push_back(e);
        }
        day.orders.push_back(order);

        // The orders he has working: bids a tenth under the market, none filled.
        for (int32_t k = 0; k < t.openOrders; ++k) {
            // Starts from the filled order, so account, symbol, side and destination carry over;
            // whatever differs for an unfilled order has to be overwritten here.
            CMsgOrder working = order;
            working.serverId = working.orderId = serverId++;
            working.time = dayStart + 600 * (k + 1);
            // Each further bid drops by 1% of the last price: at 50.00 the first is 45.00 and the
            // second 44.50.
            working.price = Cents(s.Last() * (0.9 - 0.01 * k));
            working.quantity = working.displaySize = 100;
            working.executed = 0;
            working.status = 2;
            SetField(working.reference, "R" + std::to_string(working.serverId));
            day.orders.push_back(working);
        }

        CMsgPosition position;
        position.userId = t.id;
        position.SetSymbol(symbol);
        position.market = s.Market();
        position.shares = held;
        // Uses the rounded purchase price, so the amount agrees with the executions.
        position.amount = static_cast<double>(held) * bought;
        position.price = bought;
        day.positions.push_back(position);
        m_days[t.id] = std::move(day);
    }
}

// Hands back a copy made under the lock, so the caller can go through it after the lock is
// released.
CLoopbackDemoMarket::TRADER_DAY CLoopbackDemoMarket::TraderDay(int32_t traderId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_days.find(traderId);
    return it == m_days.end() ? TRADER_DAY{} : it->second;
}

// TraderDay takes m_mutex, which is not recursive, so don't call this with it held.
CLoopbackServer::Bytes CLoopbackDemoMarket::TraderDayFrames(int32_t traderId, bool executionsOnly) const
{
    const TRADER_DAY day = TraderDay(traderId);
    CLoopbackServer::Bytes out;
    if (!executionsOnly)
        for (const CMsgOrder& o : day.orders)
            Append(out, CLoopbackServer::Frame(o));
    for (const CMsgExecution& e : day.executions)
        Append(out, CLoopbackServer::Frame(e));
    if (!executionsOnly)
        for (const CMsgPosition& p : day.positions)
            Append(out, CLoopbackServer::Frame(p));
    return out;
}

// Both handlers wrap the one registered before, so those must be in place first. They capture
// this, so the market must outlive their use.
void CLoopbackDemoMarket::InstallTraderLinks(CLoopbackServer& server)
{
    // Kind 0 is the monitor's own watching of its traders: their risk figures (the risk desk's), and the
    // logged-in trader's account. Kind 1 views the trader: his whole day follows, as after a login.
    CLoopbackServer::Handler link = server.HandlerOf(M_LINK_TRADER);
    server.On(M_LINK_TRADER, [this, link](CLoopbackServer& s, int connection, const CMessage& message) {
        // Checked before the cast, since a shorter message would be read past its end.
        if (message.size < static_cast<int32_t>(sizeof(CMsgLinkTrader)))
            return;
        const auto& request = static_cast<const CMsgLinkTrader&>(message);
        const int32_t self = m_traderId.load();
        // An id of 0 never counts as the viewer himself.
        if (self != 0 && request.traderId == self) {
            // Ending a link to himself needs no answer and is not passed on.
            if (request.start != 1)
                return;
            CLoopbackServer::Bytes out;
            if (request.kind == 1)
                out = m_orders.DayRecords(0);
            Append(out, CLoopbackServer::Frame(m_orders.Account(self)));
            s.SendTo(connection, out.data(), out.size());
            return;
        }
        // Runs first, so anything it sends goes ahead of the day's records.
        if (link)
            link(s, connection, message);
        if (request.start == 1 && request.kind == 1) {
            const CLoopbackServer::Bytes day = TraderDayFrames(request.traderId, false);
            if (!day.empty())
                s.SendTo(connection, day.data(), day.size());
        }
    });
    // The request for the viewed trader's executions names him in its user id.
    CLoopbackServer::Handler requests = server.HandlerOf(M_REQUEST);
    server.On(M_REQUEST, [this, requests](CLoopbackServer& s, int connection, const CMessage& message) {
        if (message.size >= static_cast<int32_t>(sizeof(CMsgRequest)) &&
            static_cast<const CMsgRequest&>(message).kind == 6) {
            const int32_t viewed = static_cast<const CMsgRequest&>(message).userId;
            const int32_t self = m_traderId.load();
            // His own executions come from the order desk, another trader's from m_days.
            const CLoopbackServer::Bytes out =
                self != 0 && viewed == self ? m_orders.DayExecutions() : TraderDayFrames(viewed, true);
            if (!out.empty())
                s.SendTo(connection, out.data(), out.size());
            // Kind 6 ends here even with nothing to send; the earlier handler never sees it.
            return;
        }
        // Other kinds, and messages too short to hold a request, go on unchanged.
        if (requests)
            requests(s, connection, message);
    });
}
