#pragma once
// A venue's execution stream for the loopback test server: a subscription of kind 5 (empty symbol,
// market 0) switches the stream on or off; switching it on sends the tape's trades, each with its feed
// code and exchange, across symbols, on that connection. Other subscriptions keep the answer installed
// before. Installed on a server with Install; the tape must outlive the server's run.

#include <mutex>
#include <string>
#include <vector>

#include "protocol/DataRecords.h"
#include "tools/CLoopbackServer.h"

class CLoopbackVenueTape
{
public:
    void Install(CLoopbackServer& server);
    // The trades the stream starts with (in the order sent).
    void SetTrades(std::vector<CMsgTrade> trades);
    static CMsgTrade Trade(const std::string& symbol, int32_t feed, float price, int32_t shares,
                           const std::string& exchange = std::string());
    // Subscriptions of kind 5 seen: on, then off, ...
    std::vector<int> Switches() const;

private:
    mutable std::mutex m_mutex;
    std::vector<CMsgTrade> m_trades;
    std::vector<int> m_switches;
};
