#pragma once
// The time and sales records the chart connection delivers, built for the tests: rows, and a reply as a
// head followed by the rows as one zlib block.

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "protocol/ChartRecords.h"
#include "protocol/MessageTypes.h"

namespace timesalestest {

inline TOS_TRADE_RECORD Trade(int32_t time, float price, int32_t size, const char* exchange, uint8_t mark)
{
    TOS_TRADE_RECORD r{};
    r.time = time;
    r.type = 'T';
    r.price = price;
    r.size = size;
    std::memcpy(r.exchange, exchange, std::min<size_t>(4, std::strlen(exchange)));
    r.mark = mark;
    return r;
}

inline TOS_QUOTE_RECORD Quote(int32_t time, float bid, uint32_t bidSize, float ask, uint32_t askSize, uint8_t mark)
{
    TOS_QUOTE_RECORD r{};
    r.time = time;
    r.type = 'Q';
    r.bidPrice = bid;
    r.bidSize = bidSize;
    r.askPrice = ask;
    r.askSize = askSize;
    std::memcpy(r.exchange, "NAS", 3);
    r.mark = mark;
    return r;
}

// A reply as the chart connection delivers it: head, then the rows as one zlib block.
inline std::vector<char> Reply(const std::string& symbol, int32_t count, int32_t status, const std::string& text,
                        const std::vector<char>& body)
{
    CMsgChartReply head;
    head.SetSymbol(symbol);
    head.type = M_TIME_SALES_HISTORY;
    head.count = count;
    head.word212 = status;
    SetField(head.statusText, text);
    head.size = static_cast<int32_t>(sizeof head + body.size());
    std::vector<char> frame(reinterpret_cast<const char*>(&head), reinterpret_cast<const char*>(&head) + sizeof head);
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

inline std::vector<char> Packed(int trades)
{
    std::vector<char> rows;
    for (int i = 0; i < trades; ++i) {
        const TOS_TRADE_RECORD r = Trade(1000 + i, 10.0f, 100, "NYS", 0);
        rows.insert(rows.end(), reinterpret_cast<const char*>(&r), reinterpret_cast<const char*>(&r) + sizeof r);
    }
    uLongf size = compressBound(rows.size());
    std::vector<char> out(size);
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(rows.data()), rows.size());
    out.resize(size);
    return out;
}

}  // namespace timesalestest
