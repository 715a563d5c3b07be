/*
 * Holds two scripted lists, one of indications and one of statuses, and replays the matching list
 * to the connection that asks. The handlers copy the list under the mutex and send from the copy,
 * so the script can be changed while a reply is going out. Send bypasses both lists and counters
 * and goes straight to the data connections.
 */
#include "tools/CLoopbackIndicationDesk.h"

#include "protocol/MessageTypes.h"
#include "protocol/ScannerRecords.h"

void CLoopbackIndicationDesk::Install(CLoopbackServer& server)
{
    m_server = &server;
    server.On(M_INDICATION, [this](CLoopbackServer& s, int connection, const CMessage& message) {
        if (message.size < static_cast<int32_t>(sizeof(CMsgIndication)))
            return;
        std::vector<INDICATION> records;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_indicationRequests;
            // With an empty script the request is still counted, but no reply follows. Records
            // scripted after this copy wait for the next request.
            records = m_indications;
        }
        for (const INDICATION& r : records) {
            const CLoopbackServer::Bytes frame = Frame(r);
            s.SendTo(connection, frame.data(), frame.size());
        }
    });
    // Works as the handler above, with its own list and counter.
    server.On(M_SECURITY_STATUS, [this](CLoopbackServer& s, int connection, const CMessage& message) {
        if (message.size < static_cast<int32_t>(sizeof(CMsgSecurityStatus)))
            return;
        std::vector<STATUS> records;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_statusRequests;
            records = m_statuses;
        }
        for (const STATUS& r : records) {
            const CLoopbackServer::Bytes frame = Frame(r);
            s.SendTo(connection, frame.data(), frame.size());
        }
    });
}

void CLoopbackIndicationDesk::Script(const INDICATION& record)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_indications.push_back(record);
}

void CLoopbackIndicationDesk::Script(const STATUS& record)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_statuses.push_back(record);
}

// The request counters are kept, so a test that scripts anew should compare counts with an earlier
// reading.
void CLoopbackIndicationDesk::ClearScript()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_indications.clear();
    m_statuses.clear();
}

int CLoopbackIndicationDesk::IndicationRequests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_indicationRequests;
}

int CLoopbackIndicationDesk::StatusRequests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_statusRequests;
}

void CLoopbackIndicationDesk::Send(const INDICATION& record)
{
    if (m_server)
        m_server->SendToKind(CONNECTION_DATA, Frame(record));
}

void CLoopbackIndicationDesk::Send(const STATUS& record)
{
    if (m_server)
        m_server->SendToKind(CONNECTION_DATA, Frame(record));
}

CLoopbackServer::Bytes CLoopbackIndicationDesk::Frame(const INDICATION& r)
{
    // The full and compact records are separate types with the same field names, so one generic
    // lambda fills either and the two forms cannot drift apart.
    auto fill = [&](auto& m) {
        m.SetSymbol(r.symbol);
        m.market = r.market;
        m.bidPrice = r.bid;
        m.askPrice = r.ask;
        m.price3 = r.close;
    };
    // The type chosen here decides the message number: compact set gives 312, otherwise 111.
    if (r.compact) {
        CMsgIndicationRec m;
        fill(m);
        return CLoopbackServer::Frame(m);
    }
    CMsgIndication m;
    fill(m);
    return CLoopbackServer::Frame(m);
}

CLoopbackServer::Bytes CLoopbackIndicationDesk::Frame(const STATUS& r)
{
    // Same scheme as for indications: compact set gives 313, otherwise 113, with identical field
    // values.
    auto fill = [&](auto& m) {
        m.SetSymbol(r.symbol);
        m.market = r.market;
        m.status = r.status;
        m.reason = r.reason;
        m.time = r.time;
    };
    if (r.compact) {
        CMsgSecurityStatusRec m;
        fill(m);
        return CLoopbackServer::Frame(m);
    }
    CMsgSecurityStatus m;
    fill(m);
    return CLoopbackServer::Frame(m);
}
