/*
 * Simulates the order side of a trading server in memory. Install hooks message handlers onto a
 * loopback server; an incoming order gets ids, is put to the rule, and is then rejected, granted
 * as a locate, or acknowledged and perhaps filled. Fills run through AppendFill, which books the
 * position and emits the execution, position, account and order frames in that order. Working
 * orders live in m_open, while the m_day containers keep what DayRecords replays. One mutex guards
 * this state: the Append helpers expect it held, and the replies they build are sent after it is
 * released.
 */
#include "tools/CLoopbackOrderDesk.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "foundation/PriceText.h"
#include "protocol/ServiceRecords.h"

namespace {

void Append(CLoopbackServer::Bytes& out, const CLoopbackServer::Bytes& frame)
{
    out.insert(out.end(), frame.begin(), frame.end());
}

}  // namespace

// The default rule returns an empty Answer, so until SetRule is called an order is acknowledged
// and left open with nothing filled.
CLoopbackOrderDesk::CLoopbackOrderDesk() : m_rule([](const CMsgOrder&) { return Answer{}; }) {}

// Must run before any method that sends, because those use the m_server pointer stored here. The
// handlers capture this, so the desk has to stay at the same address while they are installed.
void CLoopbackOrderDesk::Install(CLoopbackServer& server)
{
    m_server = &server;
    server.On(M_ORDER, [this](CLoopbackServer&, int connection, const CMessage& m) {
        // The message must claim at least the full record size, because the copy below reads
        // sizeof(CMsgOrder) bytes from its start. Shorter messages are dropped without an answer;
        // the other handlers here apply the same test.
        if (m.size >= static_cast<int32_t>(sizeof(CMsgOrder))) {
            CMsgOrder order;
            std::memcpy(static_cast<void*>(&order), &m, sizeof(order));
            OnOrder(connection, order);
        }
    });
    server.On(M_CANCEL, [this](CLoopbackServer&, int connection, const CMessage& m) {
        if (m.size >= static_cast<int32_t>(sizeof(CMsgCancel))) {
            CMsgCancel cancel;
            std::memcpy(static_cast<void*>(&cancel), &m, sizeof(cancel));
            OnCancel(connection, cancel);
        }
    });
    server.On(M_CANCEL_REPLACE, [this](CLoopbackServer&, int connection, const CMessage& m) {
        if (m.size >= static_cast<int32_t>(sizeof(CMsgCancelReplace))) {
            CMsgCancelReplace replace;
            std::memcpy(static_cast<void*>(&replace), &m, sizeof(replace));
            OnCancelReplace(connection, replace);
        }
    });
    // The day's orders, executions and positions, as the order server sends them after every login
    // (the executions after the one the request names, when it names one); the rest of the answer is
    // the handler's that was installed before.
    CLoopbackServer::Handler requests = server.HandlerOf(M_REQUEST);
    // The earlier handler is captured by value, and HandlerOf has to be read before On installs
    // this one, otherwise the chain to it would be lost. It runs after the day's records are sent,
    // for requests of every kind and size.
    server.On(M_REQUEST, [this, requests](CLoopbackServer& s, int connection, const CMessage& m) {
        if (m.size >= static_cast<int32_t>(sizeof(CMsgRequest))) {
            const auto& request = static_cast<const CMsgRequest&>(m);
            if (request.kind == 1 || request.kind == 2) {
                // Kind 1 passes its serverId field as the last execution id already known; kind 2
                // passes 0. With ids starting at 9000, a kind 1 request naming 9001 gets the
                // desk's executions from 9002 on, and kind 2 gets them all.
                CLoopbackServer::Bytes out = DayRecords(request.kind == 1 ? request.serverId : 0);
                s.SendTo(connection, out.data(), out.size());
            }
        }
        if (requests)
            requests(s, connection, m);
    });
    server.On(M_ORDER_STATUS, [this](CLoopbackServer&, int connection, const CMessage& m) {
        if (m.size >= static_cast<int32_t>(sizeof(CMsgOrderStatus))) {
            CMsgOrderStatus request;
            std::memcpy(static_cast<void*>(&request), &m, sizeof(request));
            OnOrderStatus(connection, request);
        }
    });
}

void CLoopbackOrderDesk::SetReportLive(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_reportLive = on;
}

void CLoopbackOrderDesk::SetAccount(double openingEquity, double buyingPower)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_openingEquity = openingEquity;
    m_buyingPower = buyingPower;
}

// The rule must hold a callable, since OnOrder invokes it without testing for an empty function.
// It runs with m_mutex held, so it must not call back into a desk method that takes the lock: the
// mutex is not recursive.
void CLoopbackOrderDesk::SetRule(Rule rule)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rule = std::move(rule);
}

void CLoopbackOrderDesk::OnOrder(int connection, const CMsgOrder& received)
{
    CLoopbackServer::Bytes out;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Remembered so that later unsolicited frames, such as those of Fill or MarkPositions, are
        // aimed at the connection that ordered last.
        m_orderConnection = connection;
        CMsgOrder order(received);
        // Ids are assigned before the rule runs, so the rule can see the server id and reference.
        // Rejected orders and locates use up an id too: the first order gets 5000 and reference
        // R5000, the next 5001, whatever became of the first.
        order.serverId = m_nextServerId++;
        order.orderId = order.serverId;
        order.executed = 0;
        SetField(order.reference, "R" + std::to_string(order.serverId));
        const Answer answer = m_rule(order);
        if (answer.reject) {
            CMsgReject reject;
            reject.userId = order.userId;
            reject.SetSymbol(order.symbol);
            reject.serverId = order.serverId;
            reject.clientOrderId = order.clientOrderId;
            reject.quantity = order.quantity;
            reject.side = order.side;
            reject.kind = 1;
            reject.market = order.market;
            reject.price = answer.rejectPrice;
            SetField(reject.reference, order.reference);
            SetField(reject.reason, answer.rejectReason.empty() ? std::string("Rejected by the desk") : answer.rejectReason);
            Append(out, CLoopbackServer::Frame(reject));
            // A rejected order is reported twice after the reject frame, first with status 6 and
            // then closed with status 3. Only the closed form is kept for the day, and the order
            // never enters m_open, so no cancel or fill can find it.
            order.status = 6;
            Append(out, CLoopbackServer::Frame(order));
            order.status = 3;
            Append(out, CLoopbackServer::Frame(order));
            m_dayOrders[order.serverId] = order;
        } else if (order.market == kLocateMarket && answer.fillShares > 0) {
            AppendLocate(order, answer.fillShares, answer.fillPrice, out);
        } else {
            order.status = 1;
            Append(out, CLoopbackServer::Frame(order));
            // The live report is for orders the rule leaves unfilled; a filled one gets its next
            // status from AppendFill.
            if (m_reportLive && answer.fillShares <= 0) {
                order.status = 2;
                Append(out, CLoopbackServer::Frame(order));
            }
            // The order is stored before it is filled because AppendFill changes the stored entry
            // through a reference. Its executed count and status then carry over to later fills.
            m_open[order.serverId] = order;
            m_dayOrders[order.serverId] = order;
            if (answer.fillShares > 0)
                AppendFill(m_open[order.serverId], answer.fillShares, out, answer.fillPrice);
            // Status 3 means the fill completed the order. Dropping it here keeps m_open to
            // working orders, which the cancel, fill and status lookups rely on.
            if (m_open[order.serverId].status == 3)
                m_open.erase(order.serverId);
        }
    }
    m_server->SendTo(connection, out.data(), out.size());
}

// Fills at most what is left of the order and appends four frames: execution, position, account,
// order. It leaves a completed order in m_open with status 3, so the caller must erase it. A share
// count of zero or less appends nothing and changes nothing.
void CLoopbackOrderDesk::AppendFill(CMsgOrder& order, int32_t shares, CLoopbackServer::Bytes& out, float price)
{
    if (price <= 0)
        price = order.price;
    // Caps the fill at the unfilled remainder. With 300 ordered and 100 executed, a fill of 500
    // becomes 200, leaving 0 and closing the order with status 3.
    const int32_t left = order.quantity - order.executed;
    if (shares > left)
        shares = left;
    if (shares <= 0)
        return;
    order.executed += shares;
    CMsgExecution execution;
    execution.userId = order.userId;
    execution.SetSymbol(order.symbol);
    execution.market = order.market;
    execution.serverId = order.serverId;
    execution.orderId = order.orderId;
    execution.executionId = m_nextExecutionId++;
    execution.status = 1;
    execution.price = price;
    execution.quantity = shares;
    execution.left = order.quantity - order.executed;
    execution.side = order.side;
    // The order server stamps every fill and cancel with the time its order was made.
    execution.lastWord = order.time;
    SetField(execution.account, order.account);
    SetField(execution.reference, order.reference);
    // The fill names the basket and wave of its order, as the order server's do.
    SetField(execution.basketId, order.basketId);
    SetField(execution.waveId, order.waveId);

    const std::string symbol(order.Symbol());
    Position& p = m_positions[symbol];
    p.userId = order.userId;
    // Sides 1 and 4 add shares to the position and every other side takes them away. Booking comes
    // before the frame is built so that positionSize shows the result of this fill.
    BookFill(p, order.side == 1 || order.side == 4 ? shares : -shares, PriceValue(price));
    m_traded += shares;
    // The position the fill leaves, as the order server reports it with every fill.
    execution.positionSize = p.shares;
    // Kept as finished bytes so RepeatLastExecution can send the identical frame, execution id
    // included. Locates do not replace it.
    m_lastExecution = CLoopbackServer::Frame(execution);
    m_dayExecutions.push_back(m_lastExecution);
    Append(out, m_lastExecution);
    // The position record has to be built before the account record: PositionRecord refreshes the
    // stored open profit that AccountRecord then adds up.
    Append(out, CLoopbackServer::Frame(PositionRecord(symbol, p)));
    Append(out, CLoopbackServer::Frame(AccountRecord(order.userId)));

    order.status = order.executed >= order.quantity ? 3 : 2;
    Append(out, CLoopbackServer::Frame(order));
    m_dayOrders[order.serverId] = order;
}

void CLoopbackOrderDesk::AppendLocate(CMsgOrder& order, int32_t shares, float price, CLoopbackServer::Bytes& out)
{
    // Located shares are lent, not traded: no position or account moves. The locate desk says it has the
    // request (status 2), reports the shares found and closes the request; the shares found are one of
    // the day's executions, which a login takes again.
    order.status = 2;
    Append(out, CLoopbackServer::Frame(order));
    CMsgExecution located;
    located.userId = order.userId;
    located.SetSymbol(order.symbol);
    located.market = kLocateMarket;
    located.serverId = order.serverId;
    located.orderId = order.orderId;
    located.executionId = m_nextExecutionId++;
    located.status = 1;
    located.price = price > 0 ? price : order.price;
    // The grant never exceeds the request. If 500 are asked for and 300 found, the execution shows
    // 300 with 200 left, and the request still closes with 300 executed.
    located.quantity = std::min(shares, order.quantity);
    located.left = order.quantity - located.quantity;
    located.side = order.side;
    located.lastWord = order.time;
    SetField(located.account, order.account);
    SetField(located.reference, order.reference);
    m_dayExecutions.push_back(CLoopbackServer::Frame(located));
    Append(out, m_dayExecutions.back());
    order.executed = located.quantity;
    order.status = 3;
    Append(out, CLoopbackServer::Frame(order));
}

// Shares and amount are both signed, so a short position has a negative amount and amount / shares
// still gives a positive average. signedShares must not be zero; AppendFill returns before booking
// such a fill.
void CLoopbackOrderDesk::BookFill(Position& p, int32_t signedShares, double price)
{
    p.lastPrice = price;
    // A fill reduces only when a position exists and the signs differ. That also guarantees a
    // non-zero divisor for the average below.
    const bool reduces = p.shares != 0 && (p.shares > 0) != (signedShares > 0);
    if (!reduces) {
        p.shares += signedShares;
        p.amount += signedShares * price;
        return;
    }
    // The shares that close part of the position realise against its average; any beyond open the
    // other side at the fill price.
    const int32_t closing = std::min(std::abs(signedShares), std::abs(p.shares));
    const double average = p.amount / p.shares;
    const int32_t direction = p.shares > 0 ? 1 : -1;
    // Direction turns the price difference into a gain for shorts when the price falls. Long 100
    // at 10.00, selling 150 at 11.00: 100 shares close and realise 100.00, and the remaining 50
    // open a short with shares -50 and amount -550.00.
    const double realised = (price - average) * closing * direction;
    p.closed += realised;
    m_closedProfit += realised;
    p.shares -= closing * direction;
    p.amount = p.shares == 0 ? 0 : p.shares * average;
    const int32_t rest = std::abs(signedShares) - closing;
    if (rest > 0) {
        p.shares = -direction * rest;
        p.amount = p.shares * price;
    }
}

// Calls the mark function with m_mutex held, so that function must not call a desk method that
// locks. A missing mark function or a mark of zero or less falls back to the last fill price.
double CLoopbackOrderDesk::OpenProfit(const std::string& symbol, const Position& p) const
{
    if (p.shares == 0)
        return 0;
    const float mark = m_mark ? m_mark(symbol) : 0.0f;
    const double price = mark > 0 ? PriceValue(mark) : p.lastPrice;
    // One formula serves both directions because the signs cancel out: a short of 50 with amount
    // -550.00, marked at 10.50, gives -525.00 + 550.00 = 25.00.
    return p.shares * price - p.amount;
}

// Besides building the record it stores the fresh open profit in the position, which is why p is
// not const. AccountRecord sums that stored value and MarkPositions compares against it.
CMsgPosition CLoopbackOrderDesk::PositionRecord(const std::string& symbol, Position& p)
{
    p.profit = OpenProfit(symbol, p);
    CMsgPosition position;
    position.userId = p.userId;
    position.SetSymbol(symbol);
    position.shares = p.shares;
    position.amount = p.amount;
    position.price = p.shares != 0 ? static_cast<float>(p.amount / p.shares) : 0.0f;
    position.profit = p.profit;
    // Comes last because it overwrites some of the fields set above when the position is flat.
    DecoratePosition(p, position);
    return position;
}

CMsgAccount CLoopbackOrderDesk::Account(int32_t userId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return AccountRecord(userId);
}

// Open profit is summed from the values last stored by PositionRecord; nothing is marked again
// here.
CMsgAccount CLoopbackOrderDesk::AccountRecord(int32_t userId) const
{
    // The day's figures over every position: what is open, what is tied up, what was realised.
    double open = 0, used = 0;
    int32_t openShares = 0;
    for (const auto& [symbol, p] : m_positions) {
        open += p.profit;
        used += std::fabs(p.amount);
        openShares += std::abs(p.shares);
    }
    CMsgAccount account;
    account.userId = userId;
    // Absolute amounts are used so that a short ties up buying power as a long does. From
    // 100000.00, amounts of 1000.00 and -550.00 leave 98450.00.
    account.buyingPower = m_buyingPower - used;
    account.openingEquity = m_openingEquity;
    account.closedProfit = m_closedProfit;
    account.openProfit = open;
    account.sharesTraded = m_traded;
    account.openShares = openShares;
    return account;
}

void CLoopbackOrderDesk::SetMark(Mark mark)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mark = std::move(mark);
}

bool CLoopbackOrderDesk::MarkPositions()
{
    CLoopbackServer::Bytes out;
    int connection = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        int32_t userId = 0;
        for (auto& [symbol, p] : m_positions) {
            // The comparison is exact, so the smallest change in open profit sends a record. Flat
            // positions are skipped, having no open profit to move.
            if (p.shares == 0 || OpenProfit(symbol, p) == p.profit)
                continue;
            Append(out, CLoopbackServer::Frame(PositionRecord(symbol, p)));
            userId = p.userId;
        }
        if (out.empty() || !m_server)
            return false;
        // Appended after the loop so its total includes every profit just refreshed. It carries
        // the user id of the last position that changed.
        Append(out, CLoopbackServer::Frame(AccountRecord(userId)));
        connection = m_orderConnection;
    }
    m_server->SendToOrNewest(connection, CONNECTION_ORDER, out.data(), out.size());
    return true;
}

// Confirms the unfilled remainder, so an order for 300 with 100 executed is cancelled for 200. The
// caller must erase the order from m_open afterwards, since it is only read and updated here.
void CLoopbackOrderDesk::AppendCancel(CMsgOrder& order, CLoopbackServer::Bytes& out)
{
    CMsgCancel confirm;
    confirm.userId = order.userId;
    confirm.SetSymbol(order.symbol);
    confirm.serverId = order.serverId;
    confirm.orderId = order.orderId;
    confirm.status = 3;
    confirm.quantity = order.quantity - order.executed;
    confirm.price = order.price;
    confirm.side = order.side;
    confirm.reserved6 = order.time;
    SetField(confirm.reference, order.reference);
    m_dayCancels.push_back(CLoopbackServer::Frame(confirm));
    Append(out, m_dayCancels.back());
    order.status = 3;
    Append(out, CLoopbackServer::Frame(order));
    m_dayOrders[order.serverId] = order;
    ++m_cancels;
}

// A reject armed by RejectNextCancel takes precedence over both kinds of cancel and leaves the
// orders untouched. A cancel naming an order that is not open gets no answer.
void CLoopbackOrderDesk::OnCancel(int connection, const CMsgCancel& cancel)
{
    CLoopbackServer::Bytes out;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (AppendCancelReject(cancel, out)) {
        } else if (cancel.serverId == 0) {
            // A symbol narrows the cancel to that symbol's orders; without one every open order goes.
            const std::string_view symbol = cancel.Symbol();
            for (auto it = m_open.begin(); it != m_open.end();) {
                if (!symbol.empty() && it->second.Symbol() != symbol) {
                    ++it;
                    continue;
                }
                // The frames are built before the erase because AppendCancel works on the stored
                // entry. Erase returns the next iterator, so the loop advances itself only past
                // orders it keeps.
                AppendCancel(it->second, out);
                it = m_open.erase(it);
            }
        } else {
            auto it = m_open.find(cancel.serverId);
            if (it == m_open.end())
                return;
            AppendCancel(it->second, out);
            m_open.erase(it);
        }
    }
    if (!out.empty())
        m_server->SendTo(connection, out.data(), out.size());
}

// The record carries the time as a 32-bit value, so seconds must fit that range.
void CLoopbackOrderDesk::SendTime(int64_t seconds)
{
    CMsgTime time{};
    time.size = sizeof(time);
    time.type = M_TIME;
    time.serverTime = static_cast<int32_t>(seconds);
    m_server->SendToKind(CONNECTION_ORDER, CLoopbackServer::Frame(time));
}

// Resends bytes only: nothing is booked again, so positions and traded shares stay as they were.
// Before the first fill there is no frame and nothing is sent.
void CLoopbackOrderDesk::RepeatLastExecution()
{
    CLoopbackServer::Bytes frame;
    int connection = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        frame = m_lastExecution;
        connection = m_orderConnection;
    }
    if (!frame.empty())
        m_server->SendToOrNewest(connection, CONNECTION_ORDER, frame.data(), frame.size());
}

// An id that is not open is ignored. Repeated calls work an order down: for 300 shares, a fill of
// 100 leaves it open with status 2, and a further 200 closes and removes it.
void CLoopbackOrderDesk::Fill(int32_t serverId, int32_t shares, float price)
{
    CLoopbackServer::Bytes out;
    int connection = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_open.find(serverId);
        if (it == m_open.end())
            return;
        AppendFill(it->second, shares, out, price);
        if (it->second.status == 3)
            m_open.erase(it);
        connection = m_orderConnection;
    }
    m_server->SendToOrNewest(connection, CONNECTION_ORDER, out.data(), out.size());
}

std::vector<CMsgOrder> CLoopbackOrderDesk::OpenOrders() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<CMsgOrder> out;
    for (const auto& [id, order] : m_open)
        out.push_back(order);
    return out;
}

// Looks the symbol up with find so that asking about an unknown one gives 0 without creating a
// position.
int32_t CLoopbackOrderDesk::PositionShares(const std::string& symbol) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_positions.find(symbol);
    return it == m_positions.end() ? 0 : it->second.shares;
}

size_t CLoopbackOrderDesk::CancelCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cancels;
}

// Emits orders, then cancels, then executions, then positions. Orders and positions are framed
// from their current state, while cancels and executions are replayed as the bytes stored when
// they happened.
CLoopbackServer::Bytes CLoopbackOrderDesk::DayRecords(int32_t afterExecution)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    CLoopbackServer::Bytes out;
    for (const auto& [id, order] : m_dayOrders)
        Append(out, CLoopbackServer::Frame(order));
    // The day's cancel confirmations, as the order server replays them with its orders.
    for (const CLoopbackServer::Bytes& frame : m_dayCancels)
        Append(out, frame);
    for (const CLoopbackServer::Bytes& frame : m_dayExecutions) {
        CMsgExecution execution;
        if (frame.size() < sizeof(execution))
            continue;
        std::memcpy(static_cast<void*>(&execution), frame.data(), sizeof(execution));
        // The id is read back out of the stored frame, and the test is strict, so the execution
        // the caller names is not sent again.
        if (execution.executionId > afterExecution)
            Append(out, frame);
    }
    // Every symbol in the map is sent, flat ones included. Building the records marks the
    // positions again, so this call updates their stored open profit.
    for (auto& [symbol, position] : m_positions)
        Append(out, CLoopbackServer::Frame(PositionRecord(symbol, position)));
    return out;
}
