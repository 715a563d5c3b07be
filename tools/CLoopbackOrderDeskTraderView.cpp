// The order desk's trader view scenarios: executions sent as given, and the day's executions again.
#include "tools/CLoopbackOrderDesk.h"

// Bypasses booking: positions, traded shares and the account do not change. The frame does join
// the day's executions, so replays include it, but it does not become the one RepeatLastExecution
// sends.
void CLoopbackOrderDesk::SendExecution(const CMsgExecution& execution)
{
    CLoopbackServer::Bytes out;
    int connection = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        out = CLoopbackServer::Frame(execution);
        m_dayExecutions.push_back(out);
        connection = m_orderConnection;
    }
    m_server->SendToOrNewest(connection, CONNECTION_ORDER, out.data(), out.size());
}

// Joins the stored frames into one send, in the order they were recorded. Granted locates and
// frames from SendExecution are included.
void CLoopbackOrderDesk::ReplayExecutions()
{
    CLoopbackServer::Bytes out;
    int connection = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const CLoopbackServer::Bytes& frame : m_dayExecutions)
            out.insert(out.end(), frame.begin(), frame.end());
        connection = m_orderConnection;
    }
    m_server->SendToOrNewest(connection, CONNECTION_ORDER, out.data(), out.size());
}

// Returns the same bytes ReplayExecutions sends, but leaves the sending to the caller; it is empty
// when nothing has executed.
CLoopbackServer::Bytes CLoopbackOrderDesk::DayExecutions() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    CLoopbackServer::Bytes out;
    for (const CLoopbackServer::Bytes& frame : m_dayExecutions)
        out.insert(out.end(), frame.begin(), frame.end());
    return out;
}
