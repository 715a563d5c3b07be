/*
 * Answers subscriptions of one kind with a stored list of trades and passes the rest to the
 * handler that was there before. SetTrades and the handler share the list under the mutex, so
 * trades set later reach only connections that switch on afterwards.
 */
#include "tools/CLoopbackVenueTape.h"

#include "protocol/MessageTypes.h"

namespace {
constexpr int32_t kTapeKind = 5;
}  // namespace

void CLoopbackVenueTape::Install(CLoopbackServer& server)
{
    // Fetched before On replaces it; afterwards the lookup could no longer give the earlier
    // handler.
    CLoopbackServer::Handler fallback = server.HandlerOf(M_SUBSCRIBE);
    server.On(M_SUBSCRIBE, [this, fallback](CLoopbackServer& s, int connection, const CMessage& message) {
        // A message too short for the cast goes to the earlier handler unread.
        if (message.size >= static_cast<int32_t>(sizeof(CMsgSubscribe))) {
            const auto& sub = reinterpret_cast<const CMsgSubscribe&>(message);
            if (sub.kind == kTapeKind) {
                std::vector<CMsgTrade> trades;
                {
                    // The lock covers the log entry and the copy, not the sends.
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_switches.push_back(sub.subscribe);
                    if (sub.subscribe == 1)
                        trades = m_trades;
                }
                for (const CMsgTrade& t : trades)
                    s.SendTo(connection, &t, sizeof(t));
                return;
            }
        }
        if (fallback)
            fallback(s, connection, message);
    });
}

void CLoopbackVenueTape::SetTrades(std::vector<CMsgTrade> trades)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_trades = std::move(trades);
}

CMsgTrade CLoopbackVenueTape::Trade(const std::string& symbol, int32_t feed, float price, int32_t shares,
                                    const std::string& exchange)
{
    CMsgTrade t;
    t.SetSymbol(symbol);
    t.market = feed;
    t.price = price;
    t.shares = shares;
    if (!exchange.empty())
        SetField(t.marketCenter, exchange);
    return t;
}

std::vector<int> CLoopbackVenueTape::Switches() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_switches;
}
