// The order desk's answer to a cancel/replace: the replaced order keeps its server id and takes the
// replacement's price, stop price, shares and type.
#include "tools/CLoopbackOrderDesk.h"

void CLoopbackOrderDesk::OnCancelReplace(int connection, const CMsgCancelReplace& replace)
{
    CLoopbackServer::Bytes out;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_orderConnection = connection;
        auto it = m_open.find(replace.cancel.serverId);
        if (it == m_open.end()) {
            CMsgReject reject;
            reject.userId = replace.userId;
            reject.SetSymbol(replace.symbol);
            reject.serverId = replace.cancel.serverId;
            reject.quantity = replace.quantity;
            reject.price = replace.price;
            reject.kind = 2;
            SetField(reject.reason, "No such open order");
            out = CLoopbackServer::Frame(reject);
        } else {
            CMsgOrder& order = it->second;
            order.price = replace.price;
            order.stopPrice = replace.stopPrice;
            order.quantity = replace.quantity;
            order.orderType = replace.orderType;
            order.status = 2;
            out = CLoopbackServer::Frame(order);
        }
    }
    m_server->SendTo(connection, out.data(), out.size());
}
