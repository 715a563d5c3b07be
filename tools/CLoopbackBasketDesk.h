#pragma once
// Basket symbols for the loopback test server: a Level 1 subscription of a symbol the desk knows is
// answered with symbol data (bid, ask, the last trade with its tick and market centre, close, open,
// volume); quotes, trades and imbalance records of those symbols go out on the data connections on
// demand. Other symbols keep the server's default answer. The desk must outlive the server's run.

#include <map>
#include <mutex>
#include <string>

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
    void SendQuote(const std::string& symbol, float bid, float ask);
    void SendTrade(const std::string& symbol, float price, int shares, const std::string& centre = "NAS");
    // Imbalance record (306) and imbalance detail record (317).
    void SendImbalance(const std::string& symbol, int imbalance, int volume);
    void SendNyseImbalance(const std::string& symbol, int imbalance, int pairedVolume);

private:
    CLoopbackServer* m_server = nullptr;
    mutable std::mutex m_mutex;
    std::map<std::string, SYMBOL> m_symbols;
};
