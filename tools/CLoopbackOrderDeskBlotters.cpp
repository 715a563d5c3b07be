// The order desk's answers that the blotters' commands need: order-status requests and cancel rejects.

#include "tools/CLoopbackOrderDesk.h"

#include <cstring>

// Arms a single reject. Calling it again before a cancel arrives only replaces the reason.
void CLoopbackOrderDesk::RejectNextCancel(const std::string& reason)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cancelRejectReason = reason;
    m_rejectNextCancel = true;
}

bool CLoopbackOrderDesk::AppendCancelReject(const CMsgCancel& cancel, CLoopbackServer::Bytes& out)
{
    if (!m_rejectNextCancel)
        return false;
    // Disarmed at once, so the following cancel is handled normally. The reject is used up even if
    // the cancel names no open order.
    m_rejectNextCancel = false;
    CMsgReject reject;
    reject.userId = cancel.userId;
    reject.SetSymbol(cancel.symbol);
    reject.serverId = cancel.serverId;
    reject.orderId = cancel.orderId;
    reject.kind = 2;
    SetField(reject.reason, m_cancelRejectReason);
    SetField(reject.reference, cancel.reference);
    const CLoopbackServer::Bytes frame = CLoopbackServer::Frame(reject);
    out.insert(out.end(), frame.begin(), frame.end());
    return true;
}

// Only orders still in m_open are answered; a finished or unknown id gets no reply.
void CLoopbackOrderDesk::OnOrderStatus(int connection, const CMsgOrderStatus& request)
{
    CMsgOrderStatus answer;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_open.find(request.serverId);
        if (it == m_open.end())
            return;
        answer.CopyFrom(it->second);
        // Size and type are set after the copy so the answer goes out as an order-status record,
        // whatever the copy put there.
        answer.size = sizeof(CMsgOrderStatus);
        answer.type = M_ORDER_STATUS;
        // With 300 ordered and 100 executed the text reads "Open: 200 of 300 left".
        const std::string text = "Open: " + std::to_string(it->second.quantity - it->second.executed) + " of " +
                                 std::to_string(it->second.quantity) + " left";
        SetField(answer.statusText, text);
    }
    const CLoopbackServer::Bytes frame = CLoopbackServer::Frame(answer);
    m_server->SendTo(connection, frame.data(), frame.size());
}
