#pragma once
// The market sorter's side of the loopback test server. A data connection that subscribes the sorter feed
// (subscription kind 1) gets the desk's moves (type 301) until it unsubscribes; a ranking request (117) is
// answered on its connection with the desk's top movers (314), each computed for the requested span and
// stamped with the desk's hour and minute. Time messages (404) go out on the data connections, so a test
// knows that every record sent before one has been handled. Installed on a server with Install; the desk
// must outlive the server's run.
//
// The scanner feeds: a data connection that subscribes the new highs and lows feed (kind 2) or the
// crossed/locked feed (kind 4) gets, on demand, the desk's high/low (302) or crossed (304) records until
// it unsubscribes (CLoopbackSorterDeskFeeds.cpp).

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "protocol/ScannerRecords.h"
#include "tools/CLoopbackServer.h"

class CLoopbackSorterDesk
{
public:
    void Install(CLoopbackServer& server);

    // The top movers a request is answered with, in this order.
    void SetTopMovers(std::vector<CMsgTopMover> movers);
    // hour * 100 + minute stamped on the answers.
    void SetStamp(int32_t hourMinute);
    // Sends the moves to every subscribed connection; returns the number of connections reached.
    size_t SendMoves(const std::vector<CMsgMarketSorter>& moves);
    // One move record per symbol of the server's universe on NASDAQ, the i-th symbol with i + 1 fresh up
    // moves and a volume of 1000 * (i + 1).
    size_t StreamUniverse();
    // A 301 and a 314 whose size words say 40 bytes, and only those bytes, on every data connection.
    void SendShortFrames();
    // Sends a Time message on every data connection.
    void SendTime(int64_t seconds);

    size_t SubscriberCount() const;

    // --- the scanner feeds (kinds 2 and 4) ---
    // Sends the records to every connection subscribed to their feed; returns the connections reached.
    size_t SendHighLows(const std::vector<CMsgNewHighLow>& records);
    size_t SendCrossed(const std::vector<CMsgCrossed>& records);
    // A 302 and a 304 whose size words say 32 bytes, and only those bytes, on every data connection.
    void SendShortScannerFrames();
    size_t FeedSubscriberCount(int32_t kind) const;
    // Subscriptions (1) and unsubscriptions (0) of a feed kind in the order they came.
    std::vector<int32_t> FeedSwitches(int32_t kind) const;
    // A new high (high set, low 0), a new low (low set) or both; a crossed record at a time of day.
    static CMsgNewHighLow HighLow(const std::string& symbol, int32_t market, float high, float low);
    static CMsgCrossed Crossed(const std::string& symbol, int32_t market, float bid, float ask, int32_t time = 0);
    std::vector<CMsgSorterRequest> Requests() const;

    // A top mover at 20.00; a moves record whose counts are that many fresh moves (age 0).
    static CMsgTopMover TopMover(const std::string& symbol, int32_t market, float change, float percent, float range);
    static CMsgMarketSorter Moves(const std::string& symbol, int32_t market, int up, int down, int prints,
                                  uint32_t volume);

private:
    void OnRequest(int connection, const CMsgSorterRequest& request);
    // Kinds 2 and 4: true when the subscription was one of them.
    bool OnFeedSubscription(int connection, const CMsgSubscribe& request);
    size_t SendToFeed(int32_t kind, const CLoopbackServer::Bytes& frames);

    CLoopbackServer* m_server = nullptr;
    mutable std::mutex m_mutex;
    std::set<int> m_subscribers;
    std::vector<CMsgTopMover> m_movers;
    std::vector<CMsgSorterRequest> m_requests;
    int32_t m_stamp = 930;
    std::set<int> m_highLowSubscribers;
    std::set<int> m_crossedSubscribers;
    std::vector<std::pair<int32_t, int32_t>> m_feedSwitches;   // kind, subscribe
};
