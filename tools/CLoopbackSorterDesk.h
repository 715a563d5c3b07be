#pragma once
// The market sorter's side of the loopback test server. A data connection that subscribes the sorter feed
// (subscription kind 1) gets the desk's moves (type 301) until it unsubscribes; a ranking request (117) is
// answered on its connection with the desk's top movers (314), each computed for the requested span and
// stamped with the desk's hour and minute. Time messages (404) go out on the data connections, so a test
// knows that every record sent before one has been handled. Installed on a server with Install; the desk
// must outlive the server's run.

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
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
    std::vector<CMsgSorterRequest> Requests() const;

    // A top mover at 20.00; a moves record whose counts are that many fresh moves (age 0).
    static CMsgTopMover TopMover(const std::string& symbol, int32_t market, float change, float percent, float range);
    static CMsgMarketSorter Moves(const std::string& symbol, int32_t market, int up, int down, int prints,
                                  uint32_t volume);

private:
    void OnRequest(int connection, const CMsgSorterRequest& request);

    CLoopbackServer* m_server = nullptr;
    mutable std::mutex m_mutex;
    std::set<int> m_subscribers;
    std::vector<CMsgTopMover> m_movers;
    std::vector<CMsgSorterRequest> m_requests;
    int32_t m_stamp = 930;
};
