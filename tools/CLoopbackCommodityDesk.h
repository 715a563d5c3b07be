#pragma once
// A futures desk for the loopback test server: commodity requests (128) are answered as the firm's
// server does, with real commodity lists (129) built the way the server lays them out: kind 0 the
// roots, kind 1 the contracts of a root (texts with "|" and a description), kind 2 the options of a
// contract; kind 3 asks for the quotes of one commodity and is answered with its quote (130). Quotes also
// go out on demand. Installed on a server with Install; the desk must outlive the server's run.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tools/CLoopbackServer.h"

class CLoopbackCommodityDesk
{
public:
    struct QUOTE {
        std::string root;      // "CME"
        std::string contract;  // "ES" (the header's symbol)
        std::string option;    // "DEC 08"
        float last = 0;
        int32_t lastVolume = 0;
        float bid = 0;
        int32_t bidSize = 0;
        float ask = 0;
        int32_t askSize = 0;
        int32_t volume = 0;
        float low = 0;
        float high = 0;
    };

    // A small market: roots "CME" and "NYBOT"; CME contracts "ES|E-mini S&P" and "NQ|E-mini Nasdaq",
    // NYBOT "CC|Cocoa"; options "DEC 08" and "MAR 09" for each contract; a quote for every option.
    CLoopbackCommodityDesk();

    void Install(CLoopbackServer& server);
    void SetRoots(std::vector<std::string> roots);
    void SetContracts(const std::string& root, std::vector<std::string> items);
    void SetOptions(const std::string& contract, std::vector<std::string> options);
    void SetQuote(const QUOTE& quote);
    // Sends a quote unasked on every data connection.
    void Send(const QUOTE& quote);
    // Requests of each kind received so far (0 roots, 1 contracts, 2 options, 3 quotes).
    int Requests(int kind) const;
    // The last kind-3 request: contract, option and root as they came.
    std::vector<std::string> LastQuoteRequest() const;

    // A commodity list (129) frame: the head and its items at 16 bytes each.
    static CLoopbackServer::Bytes ListFrame(int subKind, const std::string& root, const std::string& symbol,
                                            const std::vector<std::string>& items);
    static CLoopbackServer::Bytes Frame(const QUOTE& quote);

private:
    CLoopbackServer* m_server = nullptr;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_roots;
    std::map<std::string, std::vector<std::string>> m_contracts;
    std::map<std::string, std::vector<std::string>> m_options;
    std::vector<QUOTE> m_quotes;
    int m_requests[4] = {};
    std::vector<std::string> m_lastQuoteRequest;
};
