#pragma once
// Index symbols for the loopback test server: a Level 1 subscription of a symbol starting with "$"
// is answered with symbol data whose information block carries the previous close; trades of such a
// symbol go out on the data connections. Other symbols keep the server's default answer.
// Installed on a server with Install; the desk must outlive the server's run.

#include <map>
#include <mutex>
#include <string>

#include "tools/CLoopbackServer.h"

class CLoopbackIndexDesk
{
public:
    void Install(CLoopbackServer& server);
    void SetPreviousClose(const std::string& symbol, float close);
    void SendTrade(const std::string& symbol, float price, int shares = 100);

private:
    CLoopbackServer* m_server = nullptr;
    mutable std::mutex m_mutex;
    std::map<std::string, float> m_closes;
};
