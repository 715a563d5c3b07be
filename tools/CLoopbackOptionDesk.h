#pragma once
// Options for the loopback test server: an option request (132) for an underlying with a listed chain
// is answered with the chain (133, item size 16); subscriptions of option symbols ("XYZ C0109 30")
// are answered with their symbol data; the underlying's own symbol data can be held back (a chain
// request then waits for it) and let go later. Level 1, trades and unasked replies go out on demand.
// Installed on a server with Install; the desk must outlive the server's run.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tools/CLoopbackServer.h"

class CLoopbackOptionDesk
{
public:
    struct QUOTE {
        float bid = 0;
        float ask = 0;
        int bidSize = 0;
        int askSize = 0;
        unsigned volume = 0;
        float last = 0;
        float close = 0;
    };

    void Install(CLoopbackServer& server);
    // The options listed for an underlying, in reply order.
    void ListChain(const std::string& underlying, const std::vector<std::string>& options);
    // The symbol data a subscription of the symbol gets (options and the underlying).
    void SetQuote(const std::string& symbol, const QUOTE& quote);
    // While held, the underlying's subscription gets no answer; Release answers the waiting ones.
    void HoldSymbolData(const std::string& symbol);
    void Release(const std::string& symbol);

    void SendChain(const std::string& underlying);
    void SendLevel1(const std::string& symbol, float bid, float ask, int bidSize, int askSize, char condition = 0);
    void SendTrade(const std::string& symbol, float price, int shares);

    static std::vector<uint8_t> ChainFrame(const std::string& underlying, const std::vector<std::string>& options);

private:
    void SendSymbolData(int connection, const std::string& symbol);

    CLoopbackServer* m_server = nullptr;
    mutable std::mutex m_mutex;
    std::map<std::string, std::vector<std::string>> m_chains;
    std::map<std::string, QUOTE> m_quotes;
    std::map<std::string, std::vector<int>> m_held;   // symbol -> connections waiting for its data
};
