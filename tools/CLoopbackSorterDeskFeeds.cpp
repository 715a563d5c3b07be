// The sorter desk's scanner feeds: new highs and lows (subscription kind 2, records 302) and crossed or
// locked markets (kind 4, records 304).

#include "tools/CLoopbackSorterDesk.h"

#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"

namespace {

constexpr int32_t kHighLowKind = 2;
constexpr int32_t kCrossedKind = 4;

// Joins the framed records into one buffer in list order, so a batch goes out with a single SendTo
// per connection. An empty list gives an empty buffer, which SendToFeed takes as nothing to send.
template <class Record>
CLoopbackServer::Bytes Frames(const std::vector<Record>& records)
{
    CLoopbackServer::Bytes frames;
    for (const Record& r : records) {
        const CLoopbackServer::Bytes frame = CLoopbackServer::Frame(r);
        frames.insert(frames.end(), frame.begin(), frame.end());
    }
    return frames;
}

}  // namespace

// Any other kind returns false before the lock is taken and leaves the desk unchanged, so the
// caller can still treat the request as its own.
bool CLoopbackSorterDesk::OnFeedSubscription(int connection, const CMsgSubscribe& request)
{
    if (request.kind != kHighLowKind && request.kind != kCrossedKind)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    std::set<int>& subscribers = request.kind == kHighLowKind ? m_highLowSubscribers : m_crossedSubscribers;
    // Only the value 1 subscribes; anything else unsubscribes. The sets make a repeated
    // subscription, or the removal of an unknown connection, harmless.
    if (request.subscribe == 1)
        subscribers.insert(connection);
    else
        subscribers.erase(connection);
    // Logged even when the set did not change: subscribing twice and leaving once reads 1, 1, 0 in
    // FeedSwitches.
    m_feedSwitches.emplace_back(request.kind, request.subscribe);
    return true;
}

size_t CLoopbackSorterDesk::SendToFeed(int32_t kind, const CLoopbackServer::Bytes& frames)
{
    // The set is copied under the lock and the sending done after it is released, so a slow send
    // does not hold up OnFeedSubscription. A connection that unsubscribes in between may still get
    // this batch.
    std::set<int> subscribers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        subscribers = kind == kHighLowKind ? m_highLowSubscribers : m_crossedSubscribers;
    }
    // With no records nothing is sent, yet the subscriber count is still returned.
    if (!frames.empty())
        for (int connection : subscribers)
            m_server->SendTo(connection, frames.data(), frames.size());
    return subscribers.size();
}

size_t CLoopbackSorterDesk::SendHighLows(const std::vector<CMsgNewHighLow>& records)
{
    return SendToFeed(kHighLowKind, Frames(records));
}

size_t CLoopbackSorterDesk::SendCrossed(const std::vector<CMsgCrossed>& records)
{
    return SendToFeed(kCrossedKind, Frames(records));
}

void CLoopbackSorterDesk::SendShortScannerFrames()
{
    CMsgNewHighLow high = HighLow("SHRT", 1, 10, 0);
    // The size word has to match the 32 bytes framed below, so that the stream stays aligned for
    // the messages after it.
    high.size = 32;
    // A bid of 10.05 over an ask of 10.00 makes the market crossed.
    CMsgCrossed crossed = Crossed("SHRT", 1, 10.05f, 10.0f);
    crossed.size = 32;
    CLoopbackServer::Bytes frames = CLoopbackServer::Frame(&high, 32);
    const CLoopbackServer::Bytes second = CLoopbackServer::Frame(&crossed, 32);
    frames.insert(frames.end(), second.begin(), second.end());
    m_server->SendToKind(CONNECTION_DATA, frames);
}

size_t CLoopbackSorterDesk::FeedSubscriberCount(int32_t kind) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A kind that is neither feed counts as 0.
    return kind == kHighLowKind ? m_highLowSubscribers.size() : kind == kCrossedKind ? m_crossedSubscribers.size() : 0;
}

std::vector<int32_t> CLoopbackSorterDesk::FeedSwitches(int32_t kind) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<int32_t> out;
    for (const auto& [k, on] : m_feedSwitches)
        if (k == kind)
            out.push_back(on);
    return out;
}

CMsgNewHighLow CLoopbackSorterDesk::HighLow(const std::string& symbol, int32_t market, float high, float low)
{
    CMsgNewHighLow r;
    r.SetSymbol(symbol);
    r.market = market;
    r.price = high;
    r.price2 = low;
    return r;
}

CMsgCrossed CLoopbackSorterDesk::Crossed(const std::string& symbol, int32_t market, float bid, float ask, int32_t time)
{
    CMsgCrossed r;
    r.SetSymbol(symbol);
    r.market = market;
    r.time = time;
    r.bidPrice = bid;
    r.askPrice = ask;
    return r;
}
