// ChartCache: the time-and-sales store, its compressed history replies and the live lines.

#include <algorithm>
#include <cstring>
#include <string>

#include "marketdata/ChartCache.h"
#include "platform/core/CClock.h"
#include "platform/core/CSingleLock.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"

namespace {

// A symbol of the Nasdaq form: at least four characters, neither "." nor "$".
bool IsNasdaqForm(std::string_view symbol)
{
    return symbol.size() >= 4 && symbol.find('.') == std::string_view::npos &&
           symbol.find('$') == std::string_view::npos;
}


}  // namespace

// Inflates one zlib stream into inflateBuffer and returns the number of bytes written there. The
// caller reads them straight from inflateBuffer, so they last until the next call. Empty input and
// a failed inflateInit give 0. Data cut short or damaged can still give a positive count, so the
// caller must check record bounds against it.
size_t ChartCache::Uncompress(const char* source, size_t length)
{
    if (length == 0)
        return 0;
    char line[64];
    if (!inflateReady) {
        // Zeroed allocator fields make zlib use its own default allocation functions.
        inflateState = z_stream{};
        const int code = inflateInit(&inflateState);
        if (code != Z_OK) {
            std::snprintf(line, sizeof(line), "Error Uncompress - inflateInit %d", code);
            host.WriteLog(line);
            return 0;
        }
        inflateReady = true;
    } else {
        // The stream state is kept between replies, and a reset reuses the memory inflateInit
        // allocated.
        const int code = inflateReset(&inflateState);
        if (code != Z_OK) {
            std::snprintf(line, sizeof(line), "Error Uncompress - inflate reset %d", code);
            host.WriteLog(line);
        }
    }
    // zlib declares next_in without const, hence the cast; inflate reads the input and does not
    // write to it.
    inflateState.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(source));
    inflateState.avail_in = static_cast<uInt>(length);
    // The buffer grows with what a reply holds, up to its bound: a short history costs no more than
    // its own records.
    if (inflateBuffer.size() < kInflateFirstSize)
        inflateBuffer.resize(kInflateFirstSize);
    size_t produced = 0;
    int code;
    for (;;) {
        // The output pointer is worked out again on each pass, because the resize below may move
        // the buffer. After 1000 bytes are produced, the next pass writes at offset 1000.
        inflateState.next_out = reinterpret_cast<Bytef*>(inflateBuffer.data() + produced);
        inflateState.avail_out = static_cast<uInt>(inflateBuffer.size() - produced);
        code = inflate(&inflateState, Z_FINISH);
        produced = inflateBuffer.size() - inflateState.avail_out;
        // A full output buffer is the one reason to go round again. If space is left, the input
        // has run out and a larger buffer would not help. At the upper bound the loop ends with
        // the bytes that fitted.
        if ((code == Z_OK || code == Z_BUF_ERROR) && inflateState.avail_out == 0 &&
            inflateBuffer.size() < kInflateBufferSize) {
            inflateBuffer.resize(std::min(inflateBuffer.size() * 2, kInflateBufferSize));
            continue;
        }
        break;
    }
    // Z_OK and Z_BUF_ERROR are not logged: they mean the stream stopped before its end, and the
    // bytes produced so far are still returned.
    if (code != Z_STREAM_END && code != Z_OK && code != Z_BUF_ERROR) {
        std::snprintf(line, sizeof(line), "Error Uncompress - inflate %d", code);
        host.WriteLog(line);
    }
    return produced;
}

// Builds the store key and tells which map it belongs to: false for today's map, true for the one
// of other days. Today's key is the bare symbol, which OnTimeSalesUpdate relies on when it
// compares keys with a message's symbol. Another day's key has that day's local midnight in
// seconds appended, so requests for different times of one day share an entry.
bool ChartCache::GetTimeSalesKey(const CMsgChartRequest& record, std::string& key)
{
    // Widened before the multiplication, since present-day seconds times 1000 do not fit in 32
    // bits.
    const LOCAL_TIME day = CClock::ToLocal(int64_t(record.fromTime) * 1000);
    const LOCAL_TIME today = CClock::ToLocal(host.Now() * 1000);
    key.assign(record.Symbol());
    if (day.year == today.year && day.month == today.month && day.day == today.day)
        return false;
    key += std::to_string(CClock::LocalMidnight(record.fromTime));
    return true;
}

// Finds the list for the record's symbol and day, or adds an empty one. Use it for storing;
// FindTimeSales is the lookup that changes nothing.
CLabelList& ChartCache::GetTimeSalesEntry(const CMsgChartRequest& record)
{
    std::string key;
    TimeSalesMap& map = GetTimeSalesKey(record, key) ? earlierDaySales : currentDaySales;
    if (map.size() > kMaxTimeSalesDays)
        map.pop_front();   // the day stored first
    for (auto& [k, list] : map)
        if (k == key)
            return list;
    map.emplace_back(key, CLabelList());
    return map.back().second;
}

// Returns null when the day was not stored, which FillTimeSales reports as false. The pointer
// leads into the store itself, so use it while holding the lock.
CLabelList* ChartCache::FindTimeSales(const CMsgChartRequest& record)
{
    std::string key;
    TimeSalesMap& map = GetTimeSalesKey(record, key) ? earlierDaySales : currentDaySales;
    for (auto& [k, list] : map)
        if (k == key)
            return &list;
    return nullptr;
}

// With exclusions on, the host's exclusion list alone decides. Otherwise the code must be NYS or
// AMX, or NAS for a symbol of the Nasdaq form. In that mode "ADF" or an empty code fails.
bool ChartCache::PassesFilter(const CLabelItem& line, bool useExclusions, bool nasdaqForm)
{
    if (useExclusions)
        return !host.IsTosExcluded(line.Exchange());
    const std::string_view exchange = line.Exchange();
    return exchange == "NYS" || exchange == "AMX" || (nasdaqForm && exchange == "NAS");
}

// Inflates a history reply, stores its lines and appends the wanted ones to out, which is not
// cleared first. The result is true when all the records announced in the head were read. On
// false, lines read before the stop may already be in the store and in out.
bool ChartCache::LoadTimeSalesReply(const CMessage* reply, CLabelList& out, bool useExclusions, bool addTrades,
                                    bool addQuotes)
{
    if (!reply || reply->size < kChartReplyHeadSize)
        return false;
    const auto& head = *static_cast<const CMsgChartReply*>(reply);
    // A bare head is complete only if it announces no records.
    if (reply->size == kChartReplyHeadSize)
        return head.count <= 0;
    CSingleLock guard(lock);
    // A reply with a status text counts as handled: its body is not read, and neither the store
    // nor out changes.
    if (!head.StatusText().empty())
        return true;
    const char* frame = reinterpret_cast<const char*>(reply);
    const size_t produced = Uncompress(frame + kChartReplyHeadSize, size_t(reply->size - kChartReplyHeadSize));
    if (produced == 0)
        return head.count <= 0;
    // The entry is made only after bytes came out. A reply that yields none therefore does not
    // make the day look loaded to FillTimeSales and OnTimeSalesUpdate.
    CLabelList& stored = GetTimeSalesEntry(head);
    float bid = 0, ask = 0;
    char quoteMark = 0;
    // Records added to a day already held start from the quote figures carried by its last line,
    // not from zero.
    if (!stored.empty()) {
        bid = stored.back().bid;
        ask = stored.back().ask;
        quoteMark = stored.back().quoteMark;
    }
    // One line serves the whole reply: a trade keeps the ask figures of the quote before it.
    CLabelItem line;
    const char* data = inflateBuffer.data();
    size_t at = 0;
    int32_t i = 0;
    for (; i < head.count; ++i) {
        // Only whole records of the two known shapes within the bytes inflated.
        if (at + 5 > produced)
            break;
        // The type byte is at offset 4 in both record shapes, which is why five bytes must be
        // present before it is read.
        const char type = data[at + 4];
        bool passes = true;
        if (type == 'T' && at + sizeof(TOS_TRADE_RECORD) <= produced) {
            TOS_TRADE_RECORD r;
            // Records follow one another without regard to alignment, so they are copied out
            // rather than read through a cast pointer.
            std::memcpy(&r, data + at, sizeof(r));
            at += sizeof(r);
            line.SetExchange(FieldText(r.exchange));
            line.time = r.time;
            line.kind = 1;
            line.price = r.price;
            line.size = r.size;
            line.mark = static_cast<char>(r.mark);
            line.bid = bid;
            line.ask = ask;
            line.quoteMark = quoteMark;
            const std::string_view exchange = line.Exchange();
            passes = useExclusions ? !host.IsTosExcluded(exchange)
                                   : exchange == "NYS" || exchange == "AMX" || exchange == "NAS";
            if (passes && addTrades)
                out.push_back(line);
        } else if (type == 'Q' && at + sizeof(TOS_QUOTE_RECORD) <= produced) {
            TOS_QUOTE_RECORD r;
            std::memcpy(&r, data + at, sizeof(r));
            at += sizeof(r);
            line.SetExchange(FieldText(r.exchange));
            line.time = r.time;
            line.kind = 4;
            line.askPrice = r.askPrice;
            line.price = r.bidPrice;
            // Shares become round lots and the remainder is dropped: 550 becomes 5, and 99 becomes
            // 0.
            line.askSize = static_cast<int32_t>(r.askSize / 100);
            line.size = static_cast<int32_t>(r.bidSize / 100);
            line.mark = static_cast<char>(r.mark);
            line.bid = bid;
            line.ask = ask;
            line.quoteMark = quoteMark;
            // The new quote takes force after its own line is filled. With quotes 10.00/10.02 and
            // then 10.01/10.03, the second line has price 10.01 but bid 10.00, and a trade after
            // it carries 10.01/10.03.
            bid = r.bidPrice;
            ask = r.askPrice;
            quoteMark = static_cast<char>(r.mark);
            if (addQuotes)
                out.push_back(line);
        } else {
            // The length of an unknown record is not known, so there is no way to step over it.
            // Stopping leaves i below head.count, which makes the result false.
            break;
        }
        // Stored whatever the filters say, so that FillTimeSales can later answer with other
        // settings from the same list.
        stored.push_back(line);
    }
    KeepTimeSalesLimit(stored, head.Symbol());
    return i >= head.count;
}

// Drops the oldest lines above the limit. Both callers already hold the lock, so it must be one
// that the same thread can take again.
void ChartCache::KeepTimeSalesLimit(CLabelList& lines, std::string_view symbol)
{
    CSingleLock guard(lock);
    if (lines.size() <= timeSalesLineLimit)
        return;
    // With a limit of 1000 and 1200 lines held, the first 200 go.
    const size_t dropped = lines.size() - timeSalesLineLimit;
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(dropped));
    if (timeSalesTrimLogged)
        return;
    // One flag serves the whole cache, so the log names just the first symbol that was trimmed.
    timeSalesTrimLogged = true;
    host.WriteLog("Time and sales " + std::string(symbol) + ": more than " + std::to_string(timeSalesLineLimit) +
                  " lines held, the oldest go");
}

// Answers a request from the store. On false the day is not held and out is untouched; a day held
// without matching lines gives true and an empty out.
bool ChartCache::FillTimeSales(const CMsgChartRequest& request, CLabelList& out, bool useExclusions, bool addTrades,
                               bool addQuotes)
{
    CSingleLock guard(lock);
    const CLabelList* stored = FindTimeSales(request);
    if (!stored)
        return false;
    const bool nasdaqForm = IsNasdaqForm(request.Symbol());
    out.clear();
    for (const CLabelItem& line : *stored) {
        if (!PassesFilter(line, useExclusions, nasdaqForm))
            continue;
        // Trades and two-sided quotes can pass; one-sided live quotes stay in the store.
        if ((line.kind == 1 && addTrades) || (line.kind == 4 && addQuotes))
            out.push_back(line);
    }
    return true;
}

// Appends a live trade or Level 1 message to today's list, classified against the line before it.
// Any type other than M_TRADE is read as CMsgLevel1, so callers must pass no third kind. Prices
// are rounded in the message itself, and later readers of it see the rounded values.
void ChartCache::OnTimeSalesUpdate(CMessage* message)
{
    CSingleLock guard(lock);
    CLabelList* list = nullptr;
    const std::string_view symbol = message->Symbol();
    for (auto& [key, lines] : currentDaySales)
        if (key == symbol) {
            list = &lines;
            break;
        }
    if (!list)
        return;   // live lines only for symbols whose day was loaded
    // For an empty list this is a line of zeros, and the "> 0" tests below then skip the
    // comparisons.
    const CLabelItem previous = list->empty() ? CLabelItem() : list->back();
    CLabelItem line;
    line.time = static_cast<int32_t>(host.Now());
    if (message->type == M_TRADE) {
        auto& trade = *static_cast<CMsgTrade*>(message);
        line.SetExchange(FieldText(trade.marketCenter));
        trade.price = static_cast<float>(RoundPrice(trade.price));
        line.price = trade.price;
        line.size = trade.shares;
        line.kind = 1;
        // With a previous quote of 10.00/10.02, a trade at 9.99 gets kTosBelowBid, 10.01
        // kTosInside, 10.02 kTosAtAsk and 10.05 kTosAboveAsk. A trade exactly at the bid gets no
        // bit.
        uint8_t mark = 0;
        if (previous.bid > 0 && line.price < previous.bid)
            mark |= kTosBelowBid;
        if (previous.ask > 0 && line.price == previous.ask)
            mark |= kTosAtAsk;
        else if (previous.ask > 0 && line.price > previous.ask)
            mark |= kTosAboveAsk;
        if (previous.bid > 0 && previous.ask > 0 && line.price > previous.bid && line.price < previous.ask)
            mark |= kTosInside;
        line.mark = static_cast<char>(mark);
        line.bid = previous.bid;
        line.ask = previous.ask;
        line.quoteMark = previous.quoteMark;
    } else {
        auto& quote = *static_cast<CMsgLevel1*>(message);
        line.SetExchange(quote.market == 2 ? "NYS" : quote.market == 1 ? "NAS" : "");
        uint8_t mark = 0;
        // A size of zero means the message has no such side, and its price is then ignored.
        if (quote.bidSize != 0) {
            quote.bidPrice = static_cast<float>(RoundPrice(quote.bidPrice));
            line.price = quote.bidPrice;
            line.size = quote.bidSize / 100;
            line.kind = 3;
            // An unchanged bid keeps the previous quote mark, so the last direction remains
            // visible.
            if (previous.bid > 0)
                mark |= line.price < previous.bid   ? kTosBidLower
                        : line.price > previous.bid ? kTosBidHigher
                                                    : static_cast<uint8_t>(previous.quoteMark);
            line.bid = line.price;
            line.quoteMark = static_cast<char>(mark);
        }
        if (quote.askSize != 0) {
            quote.askPrice = static_cast<float>(RoundPrice(quote.askPrice));
            line.askPrice = quote.askPrice;
            line.askSize = quote.askSize / 100;
            line.kind = 2;
            if (previous.ask > 0)
                mark |= line.askPrice < previous.ask   ? kTosAskLower
                        : line.askPrice > previous.ask ? kTosAskHigher
                                                       : static_cast<uint8_t>(previous.quoteMark);
            line.ask = line.askPrice;
            line.quoteMark = static_cast<char>(mark);
        }
        // The ask branch has overwritten kind 3 with 2, so a two-sided quote is set last.
        if (quote.bidSize != 0 && quote.askSize != 0)
            line.kind = 4;
        line.mark = static_cast<char>(mark);
    }
    list->push_back(line);
    KeepTimeSalesLimit(*list, symbol);
}
