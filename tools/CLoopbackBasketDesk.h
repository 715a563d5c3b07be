#pragma once
// Basket symbols for the loopback test server: a Level 1 subscription of a symbol the desk knows is
// answered with symbol data (bid, ask, the last trade with its tick and market centre, close, open,
// volume); quotes, trades and imbalance records of those symbols go out on the data connections on
// demand. Other symbols keep the server's default answer. A generated universe gives whole index baskets
// of hundreds of symbols, and a symbol held back gets no answer at all (a feed that never delivers it).
// The desk must outlive the server's run.

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "tools/CLoopbackServer.h"

class CLoopbackBasketDesk
{
public:
    struct SYMBOL {
        float bid = 0;
        float ask = 0;
        float last = 0;
        int lastShares = 0;
        int tick = 0;
        std::string marketCentre = "NAS";
        float close = 0;
        float open = 0;
        unsigned volume = 0;
    };

    void Install(CLoopbackServer& server);
    void SetSymbol(const std::string& symbol, const SYMBOL& data);
    // Adds `count` symbols with prices of their own and returns them in order: every third a listed
    // three-letter symbol ("L" + two letters), the others four-letter NASDAQ symbols ("Q" + three).
    std::vector<std::string> AddUniverse(size_t count);
    // Subscriptions of the symbol are swallowed: no symbol data ever comes for it.
    void HoldBack(const std::string& symbol);
    void SendQuote(const std::string& symbol, float bid, float ask);
    void SendTrade(const std::string& symbol, float price, int shares, const std::string& centre = "NAS");
    // Imbalance record (306) and imbalance detail record (317).
    void SendImbalance(const std::string& symbol, int imbalance, int volume);
    void SendNyseImbalance(const std::string& symbol, int imbalance, int pairedVolume);

private:
    CLoopbackServer* m_server = nullptr;
    mutable std::mutex m_mutex;
    std::map<std::string, SYMBOL> m_symbols;
    std::set<std::string> m_heldBack;
};
