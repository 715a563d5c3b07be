/*
 * Answers index subscriptions with a snapshot built from the stored closes and broadcasts trades
 * on request. The test writes closes through SetPreviousClose while the subscription handler reads
 * them, so a mutex guards the map. Trades are not stored and do not alter later snapshots.
 */
#include "tools/CLoopbackIndexDesk.h"

#include "protocol/CMsgSymbolData.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "protocol/ServiceRecords.h"

void CLoopbackIndexDesk::Install(CLoopbackServer& server)
{
    m_server = &server;
    server.AnswerSubscriptions([this](CLoopbackServer& s, int connection, const CMsgSubscribe& request) {
        const std::string symbol(request.Symbol());
        // Returning false leaves the request to the server's default answer; true marks it as
        // handled.
        if (symbol.empty() || symbol[0] != '$' || request.subscribe != 1 || request.kind != 0)
            return false;
        CMsgSymbolData data(symbol.c_str());
        CMsgInfo info;
        info.SetSymbol(symbol);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto it = m_closes.find(symbol);
            // A symbol without a stored close is still answered, with 0.
            info.price2 = it == m_closes.end() ? 0.0f : it->second;
        }
        data.Update(&info);
        s.SendSymbolData(connection, data);
        return true;
    });
}

void CLoopbackIndexDesk::SetPreviousClose(const std::string& symbol, float close)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_closes[symbol] = close;
}

void CLoopbackIndexDesk::SendTrade(const std::string& symbol, float price, int shares)
{
    CMsgTrade trade;
    trade.SetSymbol(symbol);
    trade.price = price;
    trade.shares = shares;
    if (m_server)
        m_server->SendToKind(CONNECTION_DATA, CLoopbackServer::Frame(trade));
}
