/*
 * Keeps the latest filter record received for an id and the set of ids whose scans run, both
 * updated by the handler that Install registers and read back by the test. One mutex guards these,
 * the request count and the acknowledge flag, and it is released before a frame goes out. Hits and
 * late acknowledgements are sent through the server pointer stored by Install, so before Install
 * they are silently dropped.
 */
#include "tools/CLoopbackFilterDesk.h"

#include <cstring>

#include "protocol/MessageTypes.h"

namespace {

CLoopbackServer::Bytes AcknowledgementFrame()
{
    // Acknowledgements and hits share one record type and differ by the market word. The filter id
    // is left as constructed, so the frame is not tied to a given scan.
    CMsgMarketFilterHit ack;
    ack.market = CMsgMarketFilterHit::kAcknowledgement;
    return CLoopbackServer::Frame(ack);
}

}  // namespace

void CLoopbackFilterDesk::Install(CLoopbackServer& server)
{
    m_server = &server;
    server.On(M_MARKET_FILTER, [this](CLoopbackServer& s, int connection, const CMessage& message) {
        OnFilter(s, connection, message);
    });
}

void CLoopbackFilterDesk::OnFilter(CLoopbackServer& server, int connection, const CMessage& message)
{
    // Must come before the copy below, which reads a whole record. A shorter message is dropped
    // without being counted.
    if (message.size < static_cast<int32_t>(sizeof(CMsgMarketFilter)))
        return;
    // The record byte for byte, criteria beyond the count included.
    CMsgMarketFilter filter;
    std::memcpy(static_cast<void*>(&filter), &message, sizeof filter);
    bool acknowledge = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_requests;
        // The old record is replaced by a fresh one that is then overwritten as raw bytes, so the
        // stored filter does not depend on the class's own copy operations. A stop is stored too,
        // so LastFilter can return a record whose scan has ended.
        m_last.erase(filter.filterId);
        auto slot = m_last.emplace(filter.filterId, CMsgMarketFilter()).first;
        std::memcpy(static_cast<void*>(&slot->second), &filter, sizeof filter);
        if (filter.subscribe) {
            m_running.insert(filter.filterId);
            // Copied while locked because SetAcknowledge may change it; the send itself waits
            // until the mutex is released.
            acknowledge = m_acknowledge;
        } else {
            m_running.erase(filter.filterId);
        }
    }
    if (acknowledge) {
        const CLoopbackServer::Bytes frame = AcknowledgementFrame();
        server.SendTo(connection, frame.data(), frame.size());
    }
}

void CLoopbackFilterDesk::SetAcknowledge(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_acknowledge = on;
}

void CLoopbackFilterDesk::Acknowledge()
{
    if (m_server)
        m_server->SendToKind(CONNECTION_DATA, AcknowledgementFrame());
}

bool CLoopbackFilterDesk::SendHit(const HIT& hit)
{
    // IsRunning locks the mutex itself and it is not recursive, so this must not be called with it
    // held.
    if (!IsRunning(hit.filterId))
        return false;
    SendHitAnyway(hit);
    return true;
}

void CLoopbackFilterDesk::SendHitAnyway(const HIT& hit)
{
    if (m_server)
        m_server->SendToKind(CONNECTION_DATA, HitFrame(hit));
}

std::optional<CMsgMarketFilter> CLoopbackFilterDesk::LastFilter(int32_t filterId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_last.find(filterId);
    if (found == m_last.end())
        return std::nullopt;
    std::optional<CMsgMarketFilter> out(std::in_place);
    std::memcpy(static_cast<void*>(&*out), &found->second, sizeof(CMsgMarketFilter));
    return out;
}

bool CLoopbackFilterDesk::IsRunning(int32_t filterId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_running.count(filterId) != 0;
}

std::vector<CMsgMarketFilter> CLoopbackFilterDesk::RunningFilters() const
{
    // The set is ordered, so filters come back by ascending id: scans started as 7, then 3, are
    // returned as 3, 7.
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<CMsgMarketFilter> out;
    for (int32_t id : m_running) {
        const auto found = m_last.find(id);
        if (found == m_last.end())
            continue;
        out.emplace_back();
        std::memcpy(static_cast<void*>(&out.back()), &found->second, sizeof(CMsgMarketFilter));
    }
    return out;
}

size_t CLoopbackFilterDesk::RequestCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

CLoopbackServer::Bytes CLoopbackFilterDesk::HitFrame(const HIT& h)
{
    CMsgMarketFilterHit m;
    m.SetSymbol(h.symbol);
    m.market = CMsgMarketFilterHit::kHit;
    m.hit = h.hit;
    m.filterId = h.filterId;
    m.bid = h.bid;
    m.ask = h.ask;
    m.last = h.last;
    m.open = h.open;
    m.close = h.close;
    m.high = h.high;
    m.low = h.low;
    m.sma = h.sma;
    m.bidSize = h.bidSize;
    m.askSize = h.askSize;
    m.lastSize = h.lastSize;
    m.volume = h.volume;
    return CLoopbackServer::Frame(m);
}
