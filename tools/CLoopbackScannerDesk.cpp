/*
 * Answers imbalance requests on the loopback server from a scripted list and sends single records
 * on demand. Script and ClearScript change the list under m_mutex, because the handlers that
 * Install registers read it on the server's thread through Answer. Answer copies the matching
 * records and sends them after releasing the lock. Both Answer and Send build their bytes with
 * Frame, which chooses one of four wire records from the detail and compact flags.
 */
#include "tools/CLoopbackScannerDesk.h"

#include <cstring>

#include "protocol/MessageTypes.h"
#include "protocol/ScannerRecords.h"

void CLoopbackScannerDesk::Install(CLoopbackServer& server)
{
    m_server = &server;
    server.On(M_IMBALANCE, [this](CLoopbackServer& s, int connection, const CMessage& message) {
        // Nothing but the length of the request is looked at, so each one gets the full set of
        // basic records.
        if (message.size >= static_cast<int32_t>(sizeof(CMsgImbalance)))
            Answer(s, connection, false);
    });
    server.On(M_IMBALANCE_DETAIL, [this](CLoopbackServer& s, int connection, const CMessage& message) {
        if (message.size >= static_cast<int32_t>(sizeof(CMsgImbalanceDetail)))
            Answer(s, connection, true);
    });
}

void CLoopbackScannerDesk::Script(const IMBALANCE& record)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_script.push_back(record);
}

void CLoopbackScannerDesk::ClearScript()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_script.clear();
}

void CLoopbackScannerDesk::Answer(CLoopbackServer& server, int connection, bool detail)
{
    std::vector<IMBALANCE> records;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const IMBALANCE& r : m_script)
            if (r.detail == detail)
                records.push_back(r);
    }
    for (const IMBALANCE& r : records) {
        const CLoopbackServer::Bytes frame = Frame(r);
        server.SendTo(connection, frame.data(), frame.size());
    }
}

void CLoopbackScannerDesk::Send(const IMBALANCE& record)
{
    // Before Install there is no server to send through, and the record is dropped.
    if (m_server)
        m_server->SendToKind(CONNECTION_DATA, Frame(record));
}

CLoopbackServer::Bytes CLoopbackScannerDesk::Frame(const IMBALANCE& r)
{
    // Generic so that one body fills all four record types, which need only share the field names.
    auto fill = [&](auto& m) {
        m.SetSymbol(r.symbol);
        m.market = r.market;
        m.time = r.time;
        m.imbalance = r.imbalance;
        m.volume = r.volume;
    };
    auto fillDetail = [&](auto& m) {
        m.pairedVolume = r.pairedVolume;
        m.estimatedPrice = r.estimatedPrice;
        m.currentTime = r.initialTime;
        m.currentImbalance = r.initialImbalance;
    };
    if (r.compact) {
        // Puts the raw bits of the float into the header word. The full forms below leave close
        // out.
        auto close = [&](CMessage& m) { std::memcpy(&m.reserved, &r.close, sizeof r.close); };
        if (r.detail) {
            CMsgImbalanceDetailRec m;
            fill(m);
            fillDetail(m);
            close(m);
            return CLoopbackServer::Frame(m);
        }
        CMsgImbalanceRec m;
        fill(m);
        close(m);
        return CLoopbackServer::Frame(m);
    }
    if (r.detail) {
        CMsgImbalanceDetail m;
        fill(m);
        fillDetail(m);
        return CLoopbackServer::Frame(m);
    }
    CMsgImbalance m;
    fill(m);
    return CLoopbackServer::Frame(m);
}
