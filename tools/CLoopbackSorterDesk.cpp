/*
 * Plays the market sorter side of a loopback session: it keeps the set of connections subscribed
 * to moves and answers top mover requests from a preset list. Install comes first, since it stores
 * the server that the sending methods use and hooks the two handlers. Moves are pushed only to
 * subscribed connections, while short frames and time go to every data connection. One mutex
 * guards subscribers, requests, movers and stamp, and is released before anything is sent.
 */
#include "tools/CLoopbackSorterDesk.h"

#include <cstring>

#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "protocol/ServiceRecords.h"

void CLoopbackSorterDesk::Install(CLoopbackServer& server)
{
    m_server = &server;
    // The handlers capture this, so the desk must outlive their use by the server. Kinds other
    // than 1 go to OnFeedSubscription, whose false passes the request to the handler installed
    // before.
    server.AnswerSubscriptions([this](CLoopbackServer&, int connection, const CMsgSubscribe& request) {
        if (request.kind != 1)
            return OnFeedSubscription(connection, request);
        std::lock_guard<std::mutex> lock(m_mutex);
        if (request.subscribe == 1)
            m_subscribers.insert(connection);
        else
            m_subscribers.erase(connection);
        return true;
    });
    server.On(M_SORTER_REQUEST, [this](CLoopbackServer&, int connection, const CMessage& message) {
        // A frame shorter than the record is ignored, because the cast below would read past its
        // end.
        if (message.size >= static_cast<int32_t>(sizeof(CMsgSorterRequest)))
            OnRequest(connection, reinterpret_cast<const CMsgSorterRequest&>(message));
    });
}

void CLoopbackSorterDesk::OnRequest(int connection, const CMsgSorterRequest& request)
{
    CLoopbackServer::Bytes frames;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(request);
        // Each mover is copied, so the request's time span and the current stamp go into the reply
        // without changing the preset list.
        for (CMsgTopMover mover : m_movers) {
            mover.timeSpan = request.timeSpan;
            mover.time = m_stamp;
            const CLoopbackServer::Bytes frame = CLoopbackServer::Frame(mover);
            frames.insert(frames.end(), frame.begin(), frame.end());
        }
    }
    if (!frames.empty())
        m_server->SendTo(connection, frames.data(), frames.size());
}

void CLoopbackSorterDesk::SetTopMovers(std::vector<CMsgTopMover> movers)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_movers = std::move(movers);
}

void CLoopbackSorterDesk::SetStamp(int32_t hourMinute)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stamp = hourMinute;
}

// Joins the moves into one buffer and sends it to a snapshot of the subscribers. The count
// returned is that snapshot's size, even when moves is empty.
size_t CLoopbackSorterDesk::SendMoves(const std::vector<CMsgMarketSorter>& moves)
{
    CLoopbackServer::Bytes frames;
    for (const CMsgMarketSorter& m : moves) {
        const CLoopbackServer::Bytes frame = CLoopbackServer::Frame(m);
        frames.insert(frames.end(), frame.begin(), frame.end());
    }
    std::set<int> subscribers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        subscribers = m_subscribers;
    }
    if (!frames.empty())
        for (int connection : subscribers)
            m_server->SendTo(connection, frames.data(), frames.size());
    return subscribers.size();
}

size_t CLoopbackSorterDesk::StreamUniverse()
{
    std::vector<CMsgMarketSorter> moves;
    const std::vector<std::string>& universe = m_server->Universe();
    // Up counts cycle through 1 to 16 while volume keeps growing: index 15 gets 16 and 16000,
    // index 16 gets 1 and 17000.
    for (size_t i = 0; i < universe.size(); ++i)
        moves.push_back(Moves(universe[i], 1, static_cast<int>(i % 16) + 1, 0, 0, 1000u * static_cast<uint32_t>(i + 1)));
    return SendMoves(moves);
}

void CLoopbackSorterDesk::SendShortFrames()
{
    CMsgMarketSorter moves = Moves("SHRT", 1, 5, 5, 5, 5);
    // The size word matches the 40 bytes really sent, so the stream stays in step and the next
    // frame is still found.
    moves.size = 40;
    CMsgTopMover mover = TopMover("SHRT", 2, 1, 1, 1);
    mover.size = 40;
    CLoopbackServer::Bytes frames = CLoopbackServer::Frame(&moves, 40);
    const CLoopbackServer::Bytes second = CLoopbackServer::Frame(&mover, 40);
    frames.insert(frames.end(), second.begin(), second.end());
    m_server->SendToKind(CONNECTION_DATA, frames);
}

void CLoopbackSorterDesk::SendTime(int64_t seconds)
{
    CMsgTime time{};
    time.size = sizeof(time);
    time.type = M_TIME;
    time.serverTime = static_cast<int32_t>(seconds);
    m_server->SendToKind(CONNECTION_DATA, CLoopbackServer::Frame(time));
}

size_t CLoopbackSorterDesk::SubscriberCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_subscribers.size();
}

std::vector<CMsgSorterRequest> CLoopbackSorterDesk::Requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

CMsgTopMover CLoopbackSorterDesk::TopMover(const std::string& symbol, int32_t market, float change, float percent,
                                           float range)
{
    CMsgTopMover m;
    m.SetSymbol(symbol);
    m.market = market;
    m.price = 20;
    m.change = change;
    m.percentChange = percent;
    m.range = range;
    m.volumeRate = 100;
    m.avgVolume = 100000;
    return m;
}

CMsgMarketSorter CLoopbackSorterDesk::Moves(const std::string& symbol, int32_t market, int up, int down, int prints,
                                            uint32_t volume)
{
    CMsgMarketSorter m;
    m.SetSymbol(symbol);
    m.market = market;
    // Marks the first slots with age 0, at most 16 per array: up = 20 fills all 16, and zero or
    // less fills none.
    for (int i = 0; i < up && i < 16; ++i)
        m.upAges[i] = 0;
    for (int i = 0; i < down && i < 16; ++i)
        m.downAges[i] = 0;
    for (int i = 0; i < prints && i < 16; ++i)
        m.printAges[i] = 0;
    // Must follow the loops, so that it works on the filled slots.
    m.CountMoves();
    m.volume = volume;
    return m;
}
