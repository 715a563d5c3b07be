/*
 * Feeds the loopback server's data connections with made-up quotes, trades and now and then an
 * Info record, from a worker thread. Start stores the symbol list before it launches Run, and Stop
 * joins the worker before the list may change, so Run reads the list without a lock. The stop flag
 * and the two counters are atomics because both threads use them while the stream runs. Over a
 * restart the sent count carries on, while the round count begins again from the new run's own
 * rounds.
 */
#include "tools/CLoopbackQuoteStream.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "protocol/DataRecords.h"

std::vector<std::string> CLoopbackQuoteStream::Universe(int count)
{
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
        char symbol[16];
        // Pads to four digits: 7 gives Q0007, while 10000 gives the longer Q10000.
        std::snprintf(symbol, sizeof symbol, "Q%04d", i);
        out.emplace_back(symbol);
    }
    return out;
}

CLoopbackQuoteStream::CLoopbackQuoteStream(CLoopbackServer& server) : m_server(server) {}

CLoopbackQuoteStream::~CLoopbackQuoteStream() { Stop(); }

void CLoopbackQuoteStream::Start(std::vector<std::string> symbols, int perSecond)
{
    // The old worker may still be reading m_symbols, so it is joined before the list is replaced.
    // Stop leaves m_stop set, hence the reset before the new thread starts.
    Stop();
    m_symbols = std::move(symbols);
    m_stop = false;
    // Run indexes the list unchecked, so an empty list gets no thread.
    if (m_symbols.empty())
        return;
    m_thread = std::thread([this, perSecond] { Run(perSecond); });
}

void CLoopbackQuoteStream::Stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void CLoopbackQuoteStream::Run(int perSecond)
{
    using Clock = std::chrono::steady_clock;
    // Batches of 10 ms keep the rate without a frame per wake-up.
    const int perBatch = std::max(2, perSecond / 100);
    // Wake-ups follow an absolute schedule, so the time spent building a batch does not lower the
    // rate. A perSecond of 20000 gives 200 records per batch; the minimum of 2 means about 200 a
    // second even for smaller values.
    auto next = Clock::now();
    size_t index = 0;
    uint64_t round = 0;
    while (!m_stop.load()) {
        CLoopbackServer::Bytes batch;
        int records = 0;
        // A pass adds two or three records, so a batch can end up to two above perBatch.
        while (records < perBatch) {
            const std::string& symbol = m_symbols[index];
            // Index 3 in round 25 gives 10 + 3 + 0.25 = 13.25.
            const float base = 10.0f + static_cast<float>(index % 500) + static_cast<float>(round % 100) * 0.01f;
            CMsgLevel1 quote;
            quote.SetSymbol(symbol);
            quote.market = 1;
            quote.bidPrice = base;
            quote.askPrice = base + 0.02f;
            quote.bidSize = 100 * static_cast<int32_t>(1 + index % 20);
            quote.askSize = 100 * static_cast<int32_t>(1 + round % 20);
            CMsgTrade trade;
            trade.SetSymbol(symbol);
            trade.market = 1;
            trade.price = base + 0.01f;
            trade.shares = 100;
            for (const CLoopbackServer::Bytes& f : {CLoopbackServer::Frame(&quote, sizeof quote),
                                                    CLoopbackServer::Frame(&trade, sizeof trade)})
                batch.insert(batch.end(), f.begin(), f.end());
            records += 2;
            // Adding the round moves the choice along: round 0 picks indexes 0 and 50, round 1
            // picks 49 and 99.
            if ((index + round) % 50 == 0) {
                // A new high, a new low or the open, in turn.
                CMsgInfo info;
                info.SetSymbol(symbol);
                switch (round % 3) {
                case 0: info.high = base + 1.0f; break;
                case 1: info.low = base - 1.0f; break;
                default: info.price1 = base; break;
                }
                const CLoopbackServer::Bytes f = CLoopbackServer::Frame(&info, sizeof info);
                batch.insert(batch.end(), f.begin(), f.end());
                ++records;
            }
            if (++index == m_symbols.size()) {
                index = 0;
                m_rounds.store(++round);
            }
        }
        // Counted once per batch when it is handed over, however many connections receive it.
        m_server.SendToKind(CONNECTION_DATA, batch);
        m_sent.fetch_add(static_cast<uint64_t>(records));
        next += std::chrono::milliseconds(10);
        std::this_thread::sleep_until(next);
        if (Clock::now() > next + std::chrono::seconds(1))
            next = Clock::now();  // a stalled writer does not make the stream burst afterwards
    }
}
