// The order desk's position records as the trader view's Positions page reads them: OCC requirement,
// price-delta text and closed P&L, flat positions, and another trader's records after a link request.

#include "tools/CLoopbackOrderDesk.h"

// A symbol not yet traded gets a flat position here, which DayRecords then includes. The extras
// are stored, not sent, and appear in the next record built for the symbol.
void CLoopbackOrderDesk::SetPositionExtras(const std::string& symbol, uint32_t occRequirement,
                                           const std::string& deltaText)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Position& p = m_positions[symbol];
    p.occRequirement = occRequirement;
    p.deltaText = deltaText;
}

// Runs at the end of PositionRecord, so what it writes is final. The realised profit travels in
// profitChange and the OCC requirement in orderId, for flat positions too.
void CLoopbackOrderDesk::DecoratePosition(Position& p, CMsgPosition& position)
{
    if (p.shares == 0) {
        position.amount = 0;
        position.profit = 0;
        position.price = 0;
    }
    position.profitChange = p.closed;
    position.orderId = static_cast<int32_t>(p.occRequirement);
    SetField(position.userText5, std::string_view(p.deltaText));
}

// Needs Install first, since it registers the handler through m_server. The handler owns its
// copies of the records and can answer repeated requests with them.
void CLoopbackOrderDesk::AnswerLinkRequests(int32_t traderId, std::vector<CMsgPosition> positions,
                                            std::vector<CMsgOrder> orders)
{
    m_server->On(M_LINK_TRADER, [this, traderId, positions = std::move(positions),
                                 orders = std::move(orders)](CLoopbackServer& server, int connection,
                                                             const CMessage& message) {
        const auto& link = static_cast<const CMsgLinkTrader&>(message);
        // Requests for another trader, or with start at zero, are neither answered nor counted.
        if (link.traderId != traderId || link.start == 0)
            return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_linkRequests;
        }
        CLoopbackServer::Bytes out;
        // Each record is copied by value because the captured vectors are const inside the handler
        // and the user id has to be changed.
        for (CMsgPosition position : positions) {
            position.userId = traderId;
            const auto frame = CLoopbackServer::Frame(position);
            out.insert(out.end(), frame.begin(), frame.end());
        }
        for (CMsgOrder order : orders) {
            order.userId = traderId;
            const auto frame = CLoopbackServer::Frame(order);
            out.insert(out.end(), frame.begin(), frame.end());
        }
        server.SendTo(connection, out.data(), out.size());
    });
}

size_t CLoopbackOrderDesk::LinkRequestCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_linkRequests;
}
