#include "tools/CLoopbackIndexDesk.h"

#include "protocol/CMsgSymbolData.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "protocol/ServiceRecords.h"

void CLoopbackIndexDesk::Install(CLoopbackServer& server)
{
    m_server = &server;
    m_default = server.HandlerOf(M_SUBSCRIBE);
    server.On(M_SUBSCRIBE, [this](CLoopbackServer& s, int connection, const CMessage& message) {
        if (message.size < static_cast<int32_t>(sizeof(CMsgSubscribe)))
            return;
        const auto& request = reinterpret_cast<const CMsgSubscribe&>(message);
        const std::string symbol(request.Symbol());
        if (symbol.empty() || symbol[0] != '$' || request.subscribe != 1 || request.kind != 0) {
            if (m_default)
                m_default(s, connection, message);
            return;
        }
        CMsgSymbolData data(symbol.c_str());
        CMsgInfo info;
        info.SetSymbol(symbol);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto it = m_closes.find(symbol);
            info.price2 = it == m_closes.end() ? 0.0f : it->second;
        }
        data.Update(&info);
        s.SendSymbolData(connection, data);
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
