#pragma once
// Builders of wire frames and compressed blocks for the link tests.

#include <zlib.h>

#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "protocol/CMessage.h"
#include "protocol/ChartRecords.h"
#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"

namespace linktest {

using Bytes = std::vector<uint8_t>;

// A frame of the given type and total size whose body bytes count up from seed, so any cut or shift shows.
inline Bytes MakeFrame(int32_t type, uint32_t size, uint8_t seed = 0, const char* symbol = "TEST")
{
    Bytes frame(size, 0);
    int32_t words[2] = {static_cast<int32_t>(size), type};
    std::memcpy(frame.data() + 4, words, std::min<size_t>(8, size > 4 ? size - 4 : 0));
    if (size >= 28)
        std::strncpy(reinterpret_cast<char*>(frame.data() + 12), symbol, 15);
    for (uint32_t i = kMessageHeaderSize; i < size; ++i)
        frame[i] = static_cast<uint8_t>(seed + i);
    return frame;
}

// A type-118 message switching compression on or off.
inline Bytes MakeCompressionSwitch(bool on)
{
    Bytes frame = MakeFrame(M_COMPRESSION, 36);
    uint32_t word = on ? 1 : 0;
    std::memcpy(frame.data() + 32, &word, 4);
    return frame;
}

// One complete zlib stream holding the given bytes.
inline Bytes Deflate(const Bytes& plain)
{
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    Bytes out(size);
    compress2(out.data(), &size, plain.data(), static_cast<uLong>(plain.size()), Z_DEFAULT_COMPRESSION);
    out.resize(size);
    return out;
}

inline void Append(Bytes& to, const Bytes& from) { to.insert(to.end(), from.begin(), from.end()); }

// A chart history: 2,000 bars (80,320 bytes) is the largest frame the demo market sends, 25,000 bars a
// year of a busy symbol's intraday bars in one reply.
inline Bytes ChartHistory(int32_t bars = 2000)
{
    CMsgChartReply head;
    head.SetSymbol("MSFT");
    head.type = M_CHART_REQUEST;
    head.size = static_cast<int32_t>(sizeof(head) + static_cast<size_t>(bars) * sizeof(CHART_BAR_RECORD));
    head.count = bars;
    Bytes frame(static_cast<size_t>(head.size), 0);
    std::memcpy(frame.data(), &head, sizeof(head));
    for (int32_t i = 0; i < bars; ++i) {
        const double price = 20.0 + 0.01 * (i % 500);
        const CHART_BAR_RECORD bar{1765800000 + 60 * i, price, price + 0.02, price + 0.05, price - 0.03, 100 + i};
        std::memcpy(frame.data() + sizeof(head) + static_cast<size_t>(i) * sizeof(bar), &bar, sizeof(bar));
    }
    return frame;
}

// A supervisor's list of traders, as the server sends it after the login.
inline Bytes TraderList(int32_t traders)
{
    CMsgRecordList head;
    head.type = M_RECORD_LIST;
    head.size = static_cast<int32_t>(kRecordListHeadSize + static_cast<size_t>(traders) * sizeof(LIST_ENTRY_RECORD));
    head.count = traders;
    Bytes frame(static_cast<size_t>(head.size), 0);
    std::memcpy(frame.data(), &head, sizeof(head));
    for (int32_t i = 0; i < traders; ++i) {
        LIST_ENTRY_RECORD e;
        e.Clear();
        std::snprintf(e.shortText, sizeof(e.shortText), "B%d", i % 7);
        std::snprintf(e.text4, sizeof(e.text4), "TRADER%05d", i);
        std::snprintf(e.text24, sizeof(e.text24), "ACC-%d", 4000 + i);
        std::snprintf(e.text52, sizeof(e.text52), "Trader N\xb0%d, D\xe9sk %d", i, i % 12);
        e.word44 = 1000 + i;
        e.word84 = i % 3;
        std::memcpy(frame.data() + kRecordListHeadSize + static_cast<size_t>(i) * sizeof(e), &e, sizeof(e));
    }
    return frame;
}

// A day's time-and-sales history as the chart server packs it: `records` trades and quotes of a busy
// symbol (prices, sizes and venues that vary as a real tape's do, so the body packs no better than one),
// deflated behind a 506 reply's head.
inline Bytes PackedHistory(int32_t records)
{
    Bytes rows;
    uint32_t seed = 20261215;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    const char* venues[] = {"NYS", "NAS", "ADF", "AMX"};
    for (int32_t i = 0; i < records; ++i) {
        const int32_t time = 1765800000 + i / 7;
        const float price = 20.0f + static_cast<float>(next() % 5000) / 100.0f;
        const int32_t size = static_cast<int32_t>(next() % 90000);
        const char* venue = venues[next() % 4];
        const uint8_t mark = static_cast<uint8_t>(next() & 0x70);
        auto put = [&rows](const void* p, size_t n) {
            rows.insert(rows.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
        };
        put(&time, 4);
        if (i % 3 == 0) {
            rows.push_back('T');
            put(&price, 4);
            put(&size, 4);
        } else {
            const float bid = price - 0.01f * static_cast<float>(1 + next() % 9);
            const int32_t bidSize = static_cast<int32_t>(next() % 90000);
            rows.push_back('Q');
            put(&price, 4);
            put(&bid, 4);
            put(&size, 4);
            put(&bidSize, 4);
        }
        put(venue, 4);
        rows.push_back(mark);
    }
    CMsgChartReply head;
    head.SetSymbol("MSFT");
    head.type = M_TIME_SALES_HISTORY;
    head.count = records;
    Bytes frame(sizeof(head));
    Append(frame, Deflate(rows));
    head.size = static_cast<int32_t>(frame.size());
    std::memcpy(frame.data(), &head, sizeof(head));
    return frame;
}

}  // namespace linktest
