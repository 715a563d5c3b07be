#pragma once
// A steady market-data stream of the loopback test server over a universe of many symbols: Level 1
// quotes and trades for symbols in turn at a chosen rate, and every so often an Info record that makes a
// new high, a new low or an open. Runs on a thread of its own between Start and Stop (or destruction);
// frames go to every data connection. Used by the watch-list windows' end-to-end tests and benchmarks.

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "tools/CLoopbackServer.h"

class CLoopbackQuoteStream
{
public:
    // `count` symbols named "Q0000", "Q0001", ...
    static std::vector<std::string> Universe(int count);

    explicit CLoopbackQuoteStream(CLoopbackServer& server);
    ~CLoopbackQuoteStream();
    CLoopbackQuoteStream(const CLoopbackQuoteStream&) = delete;
    CLoopbackQuoteStream& operator=(const CLoopbackQuoteStream&) = delete;

    // Streams over `symbols` at about `perSecond` records (a quote and a trade count as two).
    void Start(std::vector<std::string> symbols, int perSecond);
    void Stop();
    uint64_t SentRecords() const { return m_sent.load(); }
    // The round the stream is in: every symbol's quote, trade and Info of round n carry prices from n.
    uint64_t Rounds() const { return m_rounds.load(); }

private:
    void Run(int perSecond);

    CLoopbackServer& m_server;
    std::vector<std::string> m_symbols;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<uint64_t> m_sent{0};
    std::atomic<uint64_t> m_rounds{0};
};
