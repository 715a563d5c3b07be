// The chart data cache fed on one thread (trades, quotes, symbol data, replies) while others query
// bars, ticks and time-and-sales lines: run under ThreadSanitizer.

#include "ChartFixture.h"

#include <atomic>
#include <thread>

#include "protocol/CMsgSymbolData.h"

using namespace chartfixture;

// Three threads share one chart cache. The feeder runs a fixed 300 rounds and then raises the stop
// flag, while the reader and the history thread loop until they see it. Checks inside the reader
// cover what must hold at any moment; the checks after the joins look at the settled cache and the
// host's log.
TEST_F(ChartCacheTest, FeedingAndQueryingRunTogether)
{
    const char* symbols[] = {"AAA", "BBB", "CCC"};
    for (const char* s : symbols) {
        CMsgSymbolData snapshot;
        SetSymbolField(snapshot, s);
        snapshot.type = M_SYMBOL_DATA;
        host.stocks->UpdateFromMessage(&snapshot, FALSE);
        // These trades go to the host's stock cache before any thread starts, priced 10.00 up to
        // 10.19.
        for (int i = 0; i < 20; ++i) {
            CMsgTrade t = Trade(s, 10.0f + i * 0.01f, 100, Today(9, 0) + i, 2, "NYS");
            host.stocks->UpdateFromMessage(&t, FALSE);
        }
    }
    std::atomic<bool> stop{false};
    std::thread feeder([&] {
        for (int round = 0; round < 300; ++round) {
            for (const char* s : symbols) {
                // Even rounds send an intraday reply and odd rounds a daily one, so both kinds
                // keep arriving while bars are being read.
                std::vector<char> reply = Reply(s, round % 2 ? CHART_DAILY : CHART_INTRADAY, At(2026, 6, 1, 0, 0),
                                                Today(20, 0), Minutes(Today(9, 30), 5));
                Feed(*cache, reply);
                CMsgTrade t = Trade(s, 10.0f + round * 0.01f, 10, Today(9, 35) + round, 1, "NAS");
                cache->OnMessage(&t);
                CMsgLevel1 q;
                SetSymbolField(q, s);
                q.bidPrice = 10.0f;
                q.bidSize = 100;
                cache->OnMessage(&q);
                // Rounds 0, 50, 100, 150, 200 and 250 also deliver symbol data, in the middle of
                // the trades and quotes.
                if (round % 50 == 0) {
                    CMsgSymbolData data;
                    SetSymbolField(data, s);
                    data.type = M_SYMBOL_DATA;
                    cache->OnMessage(&data);
                }
            }
        }
        stop.store(true);
    });
    // The reader and the history thread make at least one pass each, however late they start.
    std::thread reader([&] {
        do {
            for (const char* s : symbols) {
                const CBarData bars = cache->GetBars(Request(s, CHART_INTRADAY, At(2026, 6, 1, 0, 0), Today(20, 0), 5));
                // Starting at 1 lets an empty or single-bar result pass, and equal times are
                // accepted. A failed ASSERT only returns from this lambda; the feeder still
                // finishes, so the joins below complete.
                for (size_t i = 1; i < bars.bars.size(); ++i)
                    ASSERT_LE(bars.bars[i - 1].time, bars.bars[i].time);
                cache->GetBars(Request(s, CHART_DAILY, At(2026, 6, 1, 0, 0), Today(20, 0)));
                cache->RequestBars(Request(s, CHART_WEEKLY, At(2026, 6, 1, 0, 0), Today(20, 0)));
                std::vector<DTICK> ticks;
                cache->GetTicks(Request(s, CHART_TICKS, 0, 0), ticks);
                ASSERT_LE(ticks.size(), CTickData::kMaxTicks);
                CLabelList lines;
                cache->FillTimeSales(Request(s, CHART_TICKS, Today(9, 0), 0), lines, false, true, true);
            }
        } while (!stop.load());
    });
    std::thread history([&] {
        TOS_TRADE_RECORD record{static_cast<int32_t>(Today(9, 0)), 'T', 10.0f, 100, {'N', 'Y', 'S', 0}, 0};
        std::vector<char> packed(64);
        // Goes into compress as the buffer's capacity, 64, and comes out as the number of bytes
        // written, which the resize then uses to trim the buffer.
        uLongf packedSize = packed.size();
        compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(&record),
                 sizeof record);
        packed.resize(packedSize);
        do {
            for (const char* s : symbols) {
                CMsgChartReply head;
                head.SetSymbol(s);
                head.type = M_TIME_SALES_HISTORY;
                head.fromTime = static_cast<int32_t>(Today(9, 0));
                head.count = 1;
                std::vector<char> frame(sizeof head);
                frame.insert(frame.end(), packed.begin(), packed.end());
                // The size covers header plus packed bytes, so it is set once the frame is
                // complete, and only then is the header copied over the space kept for it.
                head.size = static_cast<int32_t>(frame.size());
                std::memcpy(frame.data(), &head, sizeof head);
                CLabelList out;
                cache->LoadTimeSalesReply(reinterpret_cast<const CMessage*>(frame.data()), out, true, true, true);
            }
        } while (!stop.load());
    });
    feeder.join();
    reader.join();
    history.join();
    for (const char* s : symbols) {
        EXPECT_GT(cache->GetTickCount(s), 0u);
        CLabelList lines;
        EXPECT_TRUE(cache->FillTimeSales(Request(s, CHART_TICKS, Today(9, 0), 0), lines, false, true, true));
    }
    // The streamed front() is evaluated only when the check fails, so it is never called on an
    // empty log.
    EXPECT_TRUE(host.log.empty()) << host.log.front();
}
