// The framed socket's stall watch, the time a frame's size allows it and the look at a list's entries as
// they arrive, and its rule that a frame is whole only where the next one starts, on links of many speeds
// with holds, driven on a clock of the test's own (the links run for minutes of their time in a few
// milliseconds of ours).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "protocol/CMsgCommodityResponse.h"
#include "protocol/CMsgCustomOrder.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/CUserMessage.h"
#include "protocol/CWebSocket.h"
#include "protocol/ChartRecords.h"
#include "protocol/DataRecords.h"
#include "protocol/FrameBounds.h"
#include "protocol/MessageTypes.h"
#include "protocol/NameTables.h"
#include "protocol/NewsRecords.h"
#include "protocol/OrderRecords.h"
#include "protocol/ServiceRecords.h"
#include "tests/protocol/LinkTestFrames.h"

using namespace linktest;
using std::chrono::milliseconds;

namespace {

class StallReader : public CWebSocket
{
public:
    explicit StallReader(asio::io_context& io) : CWebSocket(io, 0x500000, 0)
    {
        SetClock([this] { return now; });
    }

    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    std::vector<int32_t> types;
    std::vector<Bytes> frames;
    std::vector<std::string> errors;
    std::vector<std::string> logs;

protected:
    void OnSend(int) override {}
    void ProcessMessage(CMessage* message) override
    {
        types.push_back(message->type);
        // The decoded snapshot and custom order are objects, not the frame's bytes.
        if (message->type != M_SYMBOL_DATA && message->type != M_CUSTOM_ORDER) {
            const uint8_t* p = reinterpret_cast<const uint8_t*>(message);
            frames.emplace_back(p, p + message->size);
        }
    }
    void OnError(const char* text, int) override { errors.emplace_back(text); }
    void OnLog(const char* text) override { logs.emplace_back(text); }
};

// A symbol snapshot holding a Level 2 book of at least `bytes` bytes.
Bytes Level2Snapshot(size_t bytes)
{
    CMsgSymbolData record;
    record.SetSymbol("MSFT");
    for (int i = 0; static_cast<size_t>(record.GetDataSize()) < bytes; ++i) {
        CMsgLevel2 quote;
        quote.SetSymbol("MSFT");
        quote.market = FEED_NASDAQ;
        char mmid[16];
        std::snprintf(mmid, sizeof(mmid), "M%03d", i);
        quote.SetMMID(mmid);
        quote.bidPrice = 10.0f + 0.01f * static_cast<float>(i);
        quote.bidSize = 100;
        quote.askPrice = 11.0f + 0.01f * static_cast<float>(i);
        quote.askSize = 100;
        quote.size = sizeof(quote);
        quote.type = M_LEVEL2;
        record.Update(&quote);
    }
    Bytes packed(static_cast<size_t>(record.GetDataSize()));
    int32_t written = 0;
    record.Pack(reinterpret_cast<char*>(packed.data()), static_cast<int32_t>(packed.size()), &written);
    packed.resize(static_cast<size_t>(written));
    return packed;
}

// What the link carries: chart histories, Level 2 snapshots of 4 KB, 10 KB and a megabyte, a list of
// 2,000 traders among quotes, and a day's packed time and sales.
std::vector<Bytes> Traffic()
{
    std::vector<Bytes> frames;
    frames.push_back(MakeFrame(M_LEVEL1, sizeof(CMsgLevel1), 1));
    frames.push_back(Level2Snapshot(4096));
    frames.push_back(ChartHistory());
    frames.push_back(MakeFrame(M_LEVEL1, sizeof(CMsgLevel1), 2));
    frames.push_back(Level2Snapshot(10240));
    frames.push_back(MakeFrame(M_LEVEL1, sizeof(CMsgLevel1), 3));
    frames.push_back(Level2Snapshot(1000000));
    frames.push_back(ChartHistory(25000));
    frames.push_back(TraderList(2000));
    frames.push_back(PackedHistory(6000));
    return frames;
}

template <typename T>
Bytes Frame(const T& record)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&record);
    return Bytes(p, p + sizeof(T));
}

enum class Hold { Inside, Between };

constexpr int kTickMs = 100;

// Runs the frames over a link of `bytesPerSecond`, in a read every tick, holding `holdMs` in the middle of
// each frame or before it. The watch looks at every tick. Returns the bytes delivered to the reader.
void RunLink(StallReader& r, const std::vector<Bytes>& frames, int bytesPerSecond, int holdMs, Hold where)
{
    const size_t perTick = static_cast<size_t>(bytesPerSecond) * kTickMs / 1000;
    auto idle = [&](int ms) {
        for (int t = 0; t < ms; t += kTickMs) {
            r.now += milliseconds(kTickMs);
            r.CheckStall();
        }
    };
    for (const Bytes& f : frames) {
        if (where == Hold::Between)
            idle(holdMs);
        size_t sent = 0;
        bool held = where == Hold::Between;
        while (sent < f.size()) {
            if (!held && sent >= f.size() / 2) {
                idle(holdMs);
                held = true;
            }
            const size_t n = std::min(perTick, f.size() - sent);
            r.now += milliseconds(kTickMs);
            r.Feed(f.data() + sent, n);
            sent += n;
            r.CheckStall();
        }
    }
}

}  // namespace

TEST(LinkStall, SlowLinksAndHoldsBelowTheStallTimeKeepTheConnection)
{
    const std::vector<Bytes> frames = Traffic();
    for (int kbPerSecond : {4, 8, 12, 16, 50}) {
        for (int holdSeconds : {0, 1, 2, 5, 10}) {
            for (Hold where : {Hold::Inside, Hold::Between}) {
                SCOPED_TRACE(std::to_string(kbPerSecond) + " KB/s, holds of " + std::to_string(holdSeconds) + " s " +
                             (where == Hold::Inside ? "inside" : "between") + " frames");
                asio::io_context io;
                StallReader r(io);
                RunLink(r, frames, kbPerSecond * 1024, holdSeconds * 1000, where);
                EXPECT_EQ(r.errors, std::vector<std::string>{});
                EXPECT_EQ(r.types, (std::vector<int32_t>{M_LEVEL1, M_SYMBOL_DATA, M_CHART_REQUEST, M_LEVEL1,
                                                         M_SYMBOL_DATA, M_LEVEL1, M_SYMBOL_DATA, M_CHART_REQUEST,
                                                         M_RECORD_LIST, M_TIME_SALES_HISTORY}));
            }
        }
    }
}

TEST(LinkStall, BytesThatStopInsideAFrameFailTheConnectionAtTheStallTime)
{
    const Bytes chart = ChartHistory();
    struct Case { const char* name; size_t before; };
    const Case cases[] = {
        {"in the head of the frame", 8},
        {"in the middle of the chart history", chart.size() / 2},
        {"one byte short", chart.size() - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        asio::io_context io;
        StallReader r(io);
        // A slow link brings it up to there, then nothing more comes.
        for (size_t sent = 0; sent < c.before;) {
            const size_t n = std::min<size_t>(800, c.before - sent);
            r.now += milliseconds(kTickMs);
            r.Feed(chart.data() + sent, n);
            sent += n;
            r.CheckStall();
        }
        ASSERT_EQ(r.errors, std::vector<std::string>{});
        const auto lastByte = r.now;
        while (r.errors.empty() && r.now - lastByte < milliseconds(CWebSocket::kFrameStallMs * 3)) {
            r.now += milliseconds(kTickMs);
            r.CheckStall();
            if (r.now - lastByte < milliseconds(CWebSocket::kFrameStallMs)) {
                ASSERT_EQ(r.errors, std::vector<std::string>{}) << "failed over while within the stall time";
            }
        }
        EXPECT_EQ(r.errors, std::vector<std::string>{"Incomplete message received"});
        EXPECT_EQ(r.now - lastByte, milliseconds(CWebSocket::kFrameStallMs));
        ASSERT_FALSE(r.logs.empty());
        EXPECT_NE(r.logs.back().find("is incomplete: no byte for 15 s"), std::string::npos) << r.logs.back();
        EXPECT_TRUE(r.types.empty());
    }
    // Between frames nothing is held: a quiet link is no stall.
    asio::io_context io;
    StallReader r(io);
    r.Feed(chart.data(), chart.size());
    r.now += milliseconds(CWebSocket::kFrameStallMs * 4);
    r.CheckStall();
    EXPECT_EQ(r.errors, std::vector<std::string>{});
    EXPECT_EQ(r.types, std::vector<int32_t>{M_CHART_REQUEST});
}

TEST(LinkStall, AFrameCutShortAndCompletedByTheNextFramesIsNeverDelivered)
{
    // An execution whose frame lost its tail on the way: the bytes of the frames behind it complete it.
    CMsgExecution execution;
    execution.SetSymbol("MSFT");
    execution.executionId = 95;
    execution.quantity = 100;
    Bytes cut = Frame(execution);
    const Bytes whole = cut;
    cut.resize(cut.size() - 60);
    CMsgOrder order;
    order.SetSymbol("MSFT");
    order.quantity = 200;
    struct Case { const char* name; std::vector<Bytes> after; };
    const Case cases[] = {
        {"orders behind it", {Frame(order), Frame(order), Frame(order)}},
        {"quotes behind it", {MakeFrame(M_LEVEL1, sizeof(CMsgLevel1), 1), MakeFrame(M_LEVEL1, sizeof(CMsgLevel1), 2),
                              MakeFrame(M_LEVEL1, sizeof(CMsgLevel1), 3), MakeFrame(M_LEVEL1, sizeof(CMsgLevel1), 4)}},
    };
    for (const Case& c : cases) {
        // Each frame in a read of its own, as the server wrote them, or all in one read: the cut frame is
        // completed inside the read that brings the next.
        for (bool oneRead : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (oneRead ? ", one read" : ", a read per frame"));
            asio::io_context io;
            StallReader r(io);
            std::vector<Bytes> writes = {Frame(order), cut};
            writes.insert(writes.end(), c.after.begin(), c.after.end());
            Bytes all;
            for (const Bytes& w : writes) {
                if (!oneRead)
                    r.Feed(w.data(), w.size());
                Append(all, w);
            }
            if (oneRead)
                r.Feed(all.data(), all.size());
            ASSERT_FALSE(r.frames.empty());
            EXPECT_EQ(r.frames.front(), Frame(order)) << "the whole frame in front of it is delivered";
            EXPECT_EQ(std::count(r.types.begin(), r.types.end(), M_EXECUTION), 0) << "a record of the cut frame";
            EXPECT_FALSE(r.errors.empty()) << "the stream is out of step behind it";
            ASSERT_GE(r.logs.size(), 1u);
            EXPECT_NE(r.logs[0].find("a frame of type 205 claiming"), std::string::npos) << r.logs[0];
        }
    }
    // Whole frames that follow each other are all delivered, however the reads fall.
    for (size_t split : {size_t{1}, size_t{5}, size_t{11}, size_t{13}, size_t{100000}}) {
        asio::io_context io;
        StallReader r(io);
        Bytes wire = Frame(order);
        Append(wire, whole);
        Append(wire, Frame(order));
        for (size_t at = 0; at < wire.size(); at += split)
            r.Feed(wire.data() + at, std::min(split, wire.size() - at));
        EXPECT_EQ(r.types, (std::vector<int32_t>{M_ORDER, M_EXECUTION, M_ORDER})) << split;
        EXPECT_EQ(r.errors, std::vector<std::string>{}) << split;
    }
}

namespace {

template <typename T>
Bytes Record(T record, int32_t type, const char* symbol = "MSFT")
{
    record.size = static_cast<int32_t>(sizeof(T));
    record.type = type;
    record.SetSymbol(symbol);
    return Frame(record);
}

// One second of a connection's live stream, as the demo market sends it: on the order connection the
// time record, a position and an account, and every third second a risk record; on the data connection
// rounds of quotes, book quotes and prints, and the time; on the chart connection the time and a print.
std::vector<Bytes> LiveSecond(int kind, int second)
{
    std::vector<Bytes> frames;
    CMsgTime time;
    time.serverTime = 1765800000 + second;
    frames.push_back(Record(time, M_TIME, ""));
    if (kind == CONNECTION_ORDER) {
        CMsgPosition position;
        position.shares = 100 * second;
        frames.push_back(Record(position, M_POSITION));
        CMsgAccount account;
        account.buyingPower = 400000.0 - second;
        frames.push_back(Record(account, M_ACCOUNT));
        if (second % 3 == 2)
            frames.push_back(Record(CMsgRisk(), M_RISK, ""));
    } else if (kind == CONNECTION_DATA) {
        for (int round = 0; round < 5; ++round) {
            CMsgLevel1 quote;
            quote.bidPrice = 20.0f + 0.01f * static_cast<float>(round);
            quote.bidSize = 300;
            frames.push_back(Record(quote, M_LEVEL1));
            CMsgLevel2 book;
            book.SetMMID("ARCA");
            book.bidPrice = quote.bidPrice;
            book.bidSize = 200;
            frames.push_back(Record(book, M_LEVEL2));
            CMsgTrade print;
            print.price = quote.bidPrice;
            print.shares = 100;
            frames.push_back(Record(print, M_TRADE));
        }
    } else {
        CMsgTrade print;
        print.price = 20.25f;
        print.shares = 100;
        frames.push_back(Record(print, M_TRADE));
    }
    return frames;
}

int ConnectionOf(int32_t type)
{
    if (type >= 200 && type < 300)
        return CONNECTION_ORDER;
    return type >= 500 ? CONNECTION_CHART : CONNECTION_DATA;
}

void PutWord(Bytes& frame, size_t at, int32_t word) { std::memcpy(frame.data() + at, &word, 4); }

CP_WIRE_OFFSET_CHECKS_BEGIN

// The head of a list or snapshot whose counts agree with its size word, up to where its entries begin:
// the counts of a big list of its kind, the size word what they make. Empty for a type this table lacks.
Bytes ListHead(int32_t type)
{
    constexpr int32_t kCount = 11000;
    struct Head { int32_t type; size_t bytes; std::vector<std::pair<size_t, int32_t>> words; };
    const Head heads[] = {
        {M_COMMODITY_RESPONSE, CMsgCommodityResponse::kHeadSize,
         {{offsetof(COMMODITY_RESPONSE_HEAD, itemSlots), kCount},
          {offsetof(COMMODITY_RESPONSE_HEAD, itemsFilled), kCount},
          {offsetof(COMMODITY_RESPONSE_HEAD, itemSize), CMsgCommodityResponse::kItemSize}}},
        {M_OPTION_RESPONSE, sizeof(CMsgOptionResponseHead),
         {{offsetof(CMsgOptionResponseHead, itemsCarried), kCount},
          {offsetof(CMsgOptionResponseHead, itemsToRead), kCount},
          {offsetof(CMsgOptionResponseHead, itemSize), 16}}},
        {M_CUSTOM_ORDER, CMsgCustomOrder::kFixedPackedSize + 4, {{CMsgCustomOrder::kFixedPackedSize, kCount}}},
        {M_RECORD_LIST, kRecordListHeadSize, {{offsetof(CMsgRecordList, count), kCount}}},
        // A story whose text has not begun yet.
        {M_NEWS_STORY, kNewsStoryTextOffset, {}},
    };
    Bytes head;
    if (type == M_SYMBOL_DATA) {
        // The fixed part, then one market-maker book of 17,000 quotes: a megabyte.
        head = Level2Snapshot(0);
        head.resize(CMsgSymbolData::kFixedPackedSize + 12);
        PutWord(head, CMsgSymbolData::kFixedPackedSize, 1);
        PutWord(head, CMsgSymbolData::kFixedPackedSize + 4, FEED_NASDAQ);
        PutWord(head, CMsgSymbolData::kFixedPackedSize + 8, 17000);
        PutWord(head, 4, CMsgSymbolData::kEmptyPackedSize + 8 + 17000 * static_cast<int32_t>(sizeof(CMsgLevel2)));
        return head;
    }
    if (type >= M_CHART_REQUEST) {
        // Bars or a packed history behind a chart reply's head.
        head = MakeFrame(type, kChartReplyHeadSize, 0, "MSFT");
        std::fill(head.begin() + kMessageHeaderSize, head.end(), 0);
        PutWord(head, offsetof(CMsgChartReply, count), 20000);
    } else {
        for (const Head& h : heads) {
            if (h.type != type)
                continue;
            head = MakeFrame(type, static_cast<uint32_t>(h.bytes), 0, "MSFT");
            std::fill(head.begin() + kMessageHeaderSize, head.end(), 0);
            for (auto [at, word] : h.words)
                PutWord(head, at, word);
        }
    }
    if (head.empty())
        return head;
    // The size word is the largest its counts allow.
    PutWord(head, 4, static_cast<int32_t>(kFrameSizeLimit));
    PutWord(head, 4, static_cast<int32_t>(FrameSizeLimit(head.data(), static_cast<uint32_t>(head.size()))));
    return head;
}

CP_WIRE_OFFSET_CHECKS_END

}  // namespace

// A head whose counts agree with its size word, but whose body was lost on its way: what follows is the
// connection's live stream. Every list and snapshot type of the three connections is found within three
// seconds with a log line, and nothing of the stream behind the head is delivered (an order acknowledged
// there reaches the trader after the relogin, from the server's report of the day).
TEST(LinkStall, AHeadWhoseBodyIsTheLiveStreamFailsOverWithinThreeSeconds)
{
    size_t lists = 0;
    for (size_t i = 0; i < kFrameBoundCount; ++i) {
        if (!kFrameBounds[i].headLimit)
            continue;
        const int32_t type = kFrameBounds[i].type;
        SCOPED_TRACE(type);
        const Bytes head = ListHead(type);
        ASSERT_FALSE(head.empty()) << "a counted type without a head in this table";
        uint32_t claimed;
        std::memcpy(&claimed, head.data() + 4, 4);
        ASSERT_GT(claimed, 100000u) << "a big list";
        ++lists;
        asio::io_context io;
        StallReader r(io);
        r.SetName(GetConnectionKindName(ConnectionOf(type)));
        const Bytes before = LiveSecond(ConnectionOf(type), 0).front();
        r.Feed(before.data(), before.size());
        r.Feed(head.data(), head.size());
        const auto headAt = r.now;
        for (int second = 1; second <= 3 && r.errors.empty(); ++second) {
            const std::vector<Bytes> frames = LiveSecond(ConnectionOf(type), second);
            for (size_t f = 0; f < frames.size() && r.errors.empty(); ++f) {
                r.now = headAt + milliseconds(1000 * (second - 1) + 1000 * static_cast<int>(f) /
                                                                         static_cast<int>(frames.size()));
                r.Feed(frames[f].data(), frames[f].size());
                r.CheckStall();
            }
        }
        ASSERT_EQ(r.errors.size(), 1u) << "still held after three seconds";
        EXPECT_LE(r.now - headAt, milliseconds(3000));
        const std::string line = std::string("Socket ") + r.Name() + ": a frame of type " + std::to_string(type);
        EXPECT_TRUE(std::any_of(r.logs.begin(), r.logs.end(),
                                [&](const std::string& l) { return l.rfind(line, 0) == 0; }))
            << line;
        EXPECT_EQ(r.types, std::vector<int32_t>{M_TIME}) << "only the record before the head";
    }
    EXPECT_GE(lists, 15u);
}

// Where a body can't be told entry by entry (a packed history that stays a sound zlib stream, a story's
// text), the frame holds the connection no longer than its size takes at 4 KB/s, beside the stall time.
TEST(LinkStall, AFrameWhoseBodyCantBeToldHoldsNoLongerThanItsSizeTakes)
{
    Bytes history = ListHead(M_TIME_SALES_HISTORY);
    const Bytes packed = PackedHistory(10000);
    const Bytes stream(packed.begin() + kChartReplyHeadSize, packed.end());
    Bytes story = ListHead(M_NEWS_STORY);
    PutWord(story, 4, 65536);
    struct Case { const char* name; Bytes head; Bytes body; };
    const Case cases[] = {
        {"a history's packed records never end", history, stream},
        {"a story's text never ends", story, Bytes(65536, 'a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        asio::io_context io;
        StallReader r(io);
        r.Feed(c.head.data(), c.head.size());
        uint32_t claimed;
        std::memcpy(&claimed, c.head.data() + 4, 4);
        const auto allowed = milliseconds(CWebSocket::kFrameStallMs) +
                             milliseconds(int64_t{claimed} * 1000 / CWebSocket::kSlowestLinkBytesPerSecond);
        const auto headAt = r.now;
        // 400 bytes a second, never a pause of the stall time.
        size_t sent = 0;
        while (r.errors.empty() && r.now - headAt < allowed * 2) {
            ASSERT_LT(sent + 40, c.body.size()) << "the body ran out before the frame's time";
            r.now += milliseconds(kTickMs);
            r.Feed(c.body.data() + sent, 40);
            sent += 40;
            r.CheckStall();
            if (r.now - headAt < allowed) {
                ASSERT_EQ(r.errors, std::vector<std::string>{}) << "failed over within the time its size takes";
            }
        }
        EXPECT_EQ(r.errors, std::vector<std::string>{"Incomplete message received"});
        EXPECT_LE(r.now - headAt, allowed + milliseconds(kTickMs));
        ASSERT_FALSE(r.logs.empty());
        EXPECT_NE(r.logs.back().find("longer than its size takes at 4 KB/s"), std::string::npos) << r.logs.back();
        EXPECT_TRUE(r.types.empty());
    }
}

// A packed history's head and zlib header with something else behind them (its body lost, the live
// stream in its place): the first bytes that can't go on a zlib stream fail the connection over, long
// before the time its size allows.
TEST(LinkStall, APackedHistoryFollowedByNoZlibStreamFailsOverWithinThreeSeconds)
{
    const Bytes history = PackedHistory(10000);
    struct Case { const char* name; size_t kept; };
    const Case cases[] = {
        {"behind its zlib header", kChartReplyHeadSize + 2},
        {"half way through its body", kChartReplyHeadSize + (history.size() - kChartReplyHeadSize) / 2},
    };
    const int kinds[] = {CONNECTION_CHART, CONNECTION_DATA, CONNECTION_ORDER};
    for (size_t run = 0; run < std::size(cases) * std::size(kinds); ++run) {
        const Case& c = cases[run / std::size(kinds)];
        const int kind = kinds[run % std::size(kinds)];
        SCOPED_TRACE(std::string(c.name) + ", the live stream of the " + GetConnectionKindName(kind) + " connection");
        const Bytes head(history.begin(), history.begin() + static_cast<std::ptrdiff_t>(c.kept));
        asio::io_context io;
        StallReader r(io);
        r.SetName(GetConnectionKindName(CONNECTION_CHART));
        r.Feed(head.data(), head.size());
        ASSERT_EQ(r.errors, std::vector<std::string>{});
        const auto headAt = r.now;
        for (int second = 1; second <= 3 && r.errors.empty(); ++second) {
            const std::vector<Bytes> frames = LiveSecond(kind, second);
            for (size_t f = 0; f < frames.size() && r.errors.empty(); ++f) {
                r.now = headAt + milliseconds(1000 * (second - 1) + 1000 * static_cast<int>(f) /
                                                                         static_cast<int>(frames.size()));
                r.Feed(frames[f].data(), frames[f].size());
                r.CheckStall();
            }
        }
        EXPECT_EQ(r.errors, std::vector<std::string>{"Can't decode a message of type 506"});
        EXPECT_LE(r.now - headAt, milliseconds(3000));
        EXPECT_TRUE(std::any_of(r.logs.begin(), r.logs.end(), [](const std::string& l) {
            return l.rfind("Socket Chart: a frame of type 506 claiming", 0) == 0 &&
                   l.find("what can't be one of its records") != std::string::npos;
        })) << (r.logs.empty() ? std::string() : r.logs.back());
        EXPECT_TRUE(r.types.empty());
    }
}

// A day's packed time and sales of a megabyte over the slowest working link, with a hold inside it.
TEST(LinkStall, ARealPackedHistoryArrivesOverTheSlowestLink)
{
    const Bytes history = PackedHistory(76000);
    ASSERT_GT(history.size(), 900000u) << "a history of about a megabyte";
    ASSERT_LE(history.size(), CWebSocket::kMaxFrameSize);
    asio::io_context io;
    StallReader r(io);
    RunLink(r, {history, MakeFrame(M_LEVEL1, sizeof(CMsgLevel1), 1)}, CWebSocket::kSlowestLinkBytesPerSecond, 10000,
            Hold::Inside);
    EXPECT_EQ(r.errors, std::vector<std::string>{});
    EXPECT_EQ(r.types, (std::vector<int32_t>{M_TIME_SALES_HISTORY, M_LEVEL1}));
    ASSERT_FALSE(r.frames.empty());
    EXPECT_EQ(r.frames.front(), history);
}

namespace {

CP_WIRE_OFFSET_CHECKS_BEGIN

// Junk where the wire gives bytes no meaning: behind the zero of the text field at [at, at + length).
void Smear(Bytes& frame, size_t at, size_t length)
{
    static const uint8_t junk[] = {0x01, 0x02, 0x03, 0x07, 0xFF, 'X', 0x7F, 0x1B, 0x94, 0x01};
    ASSERT_LE(at + length, frame.size());
    const auto field = frame.begin() + static_cast<std::ptrdiff_t>(at);
    const auto zero = std::find(field, field + static_cast<std::ptrdiff_t>(length), 0);
    ASSERT_NE(zero, field + static_cast<std::ptrdiff_t>(length)) << "a text at " << at << " without its zero";
    size_t i = 0;
    for (auto it = zero + 1; it < field + static_cast<std::ptrdiff_t>(length); ++it)
        *it = junk[i++ % sizeof(junk)];
}

void SmearHeader(Bytes& frame) { Smear(frame, offsetof(CMessage, symbol), 16); }

// The texts of the user part: basket, wave and the five user texts.
void SmearUserPart(Bytes& frame)
{
    SmearHeader(frame);
    Smear(frame, offsetof(CUserMessage, basketId), 21);
    Smear(frame, offsetof(CUserMessage, waveId), 19);
    Smear(frame, offsetof(CUserMessage, userText1), 16);
    Smear(frame, offsetof(CUserMessage, userText2), 32);
    Smear(frame, offsetof(CUserMessage, userText3), 16);
    Smear(frame, offsetof(CUserMessage, userText4), 16);
    Smear(frame, offsetof(CUserMessage, userText5), 16);
}

Bytes SmearedSnapshot()
{
    CMsgSymbolData record;
    record.SetSymbol("MSFT");
    for (int i = 0; i < 6; ++i) {
        CMsgLevel2 quote;
        quote.SetSymbol("MSFT");
        quote.market = FEED_NASDAQ;
        quote.SetMMID(i % 2 ? "GS" : "NITE");
        quote.reference = static_cast<uint32_t>(i);
        quote.bidPrice = 10.0f + 0.01f * static_cast<float>(i);
        quote.bidSize = 100;
        quote.size = sizeof(quote);
        quote.type = M_LEVEL2;
        record.Update(&quote);
        CMsgTrade print;
        print.SetSymbol("MSFT");
        print.market = FEED_NASDAQ;
        print.price = quote.bidPrice;
        print.shares = 100;
        std::strcpy(print.marketCenter, "Q");
        print.size = sizeof(print);
        print.type = M_TRADE;
        record.Update(&print);
    }
    Bytes f(static_cast<size_t>(record.GetDataSize()));
    int32_t written = 0;
    record.Pack(reinterpret_cast<char*>(f.data()), static_cast<int32_t>(f.size()), &written);
    f.resize(static_cast<size_t>(written));
    // The fixed part: the header, then the info, Level 1, summary and last trade records, each with its
    // own header.
    SmearHeader(f);
    const size_t info = kMessageHeaderSize + 4;
    const size_t level1 = info + sizeof(CMsgInfo);
    const size_t summary = level1 + sizeof(CMsgLevel1);
    const size_t lastTrade = summary + sizeof(CMsgLevel1Summary);
    Smear(f, info + offsetof(CMsgInfo, symbol), 16);
    Smear(f, info + offsetof(CMsgInfo, name), sizeof(CMsgInfo::name));
    Smear(f, level1 + offsetof(CMessage, symbol), 16);
    Smear(f, summary + offsetof(CMessage, symbol), 16);
    Smear(f, lastTrade + offsetof(CMsgTrade, symbol), 16);
    Smear(f, lastTrade + offsetof(CMsgTrade, marketCenter), sizeof(CMsgTrade::marketCenter));
    // The books and trade lists: each entry a whole record with its texts.
    size_t at = CMsgSymbolData::kFixedPackedSize;
    size_t entries = 0;
    for (int section = 0; section < 4; ++section) {
        int32_t blocks;
        std::memcpy(&blocks, f.data() + at, 4);
        at += 4;
        for (int32_t b = 0; b < blocks; ++b) {
            int32_t n;
            std::memcpy(&n, f.data() + at + 4, 4);
            at += 8;
            for (int32_t e = 0; e < n; ++e, ++entries) {
                Smear(f, at + offsetof(CMessage, symbol), 16);
                if (section < 3) {
                    Smear(f, at + offsetof(CMsgLevel2, mmid), sizeof(CMsgLevel2::mmid));
                    at += sizeof(CMsgLevel2);
                } else {
                    Smear(f, at + offsetof(CMsgTrade, marketCenter), sizeof(CMsgTrade::marketCenter));
                    at += sizeof(CMsgTrade);
                }
            }
        }
    }
    EXPECT_EQ(at, f.size());
    EXPECT_GE(entries, 8u);
    return f;
}

Bytes SmearedCommodityList()
{
    // Four slots, three filled: the fourth slot is read by no one.
    CMsgCommodityResponse list;
    list.subKind = 1;
    CopyText(list.root, sizeof(list.root), "ES");
    list.AllocateItems(4);
    for (const char* item : {"ESZ6", "ESH7|Mar 27", "ESM7"})
        list.AddItem(item);
    std::unique_ptr<char[]> serialized(list.Serialize());
    Bytes f(serialized.get(), serialized.get() + CMsgCommodityResponse::kHeadSize + 3 * 16);
    Append(f, Bytes{0x45, 0x53, 0x55, 0x37, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C});
    PutWord(f, 4, static_cast<int32_t>(f.size()));
    SmearHeader(f);
    Smear(f, offsetof(COMMODITY_RESPONSE_HEAD, root), sizeof(COMMODITY_RESPONSE_HEAD::root));
    Smear(f, offsetof(COMMODITY_RESPONSE_HEAD, text40), sizeof(COMMODITY_RESPONSE_HEAD::text40));
    PutWord(f, offsetof(COMMODITY_RESPONSE_HEAD, itemPointer), static_cast<int32_t>(0x8C0A13F7));
    for (size_t i = 0; i < 3; ++i)
        Smear(f, CMsgCommodityResponse::kHeadSize + i * 16, 16);
    return f;
}

Bytes SmearedOptionChain()
{
    Bytes f(sizeof(CMsgOptionResponseHead), 0);
    PutWord(f, 8, M_OPTION_RESPONSE);
    std::memcpy(f.data() + offsetof(CMessage, symbol), "MSFT", 4);
    PutWord(f, offsetof(CMsgOptionResponseHead, itemsCarried), 3);
    PutWord(f, offsetof(CMsgOptionResponseHead, itemsToRead), 3);
    PutWord(f, offsetof(CMsgOptionResponseHead, itemSize), 16);
    PutWord(f, offsetof(CMsgOptionResponseHead, pointerWord), static_cast<int32_t>(0x8C0A13F7));
    for (const char* option : {"MSFT C0119 25", "MSFT P0119 25", "MSFT C0119 27.5"}) {
        Bytes item(16, 0);
        std::memcpy(item.data(), option, std::strlen(option));
        Append(f, item);
    }
    PutWord(f, 4, static_cast<int32_t>(f.size()));
    SmearHeader(f);
    for (size_t i = 0; i < 3; ++i)
        Smear(f, kOptionItemsOffset + i * 16, 16);
    return f;
}

Bytes SmearedCustomOrder()
{
    CMsgCustomOrder custom("VWAP");
    custom.SetSymbol("IBM");
    CopyText(custom.destination, sizeof(custom.destination), "INET");
    CopyText(custom.account, sizeof(custom.account), "ACC1");
    for (Dispersion d : {Dispersion{34200, 36000, 25.0}, Dispersion{36000, 43200, 75.0}})
        custom.dispersions.Add(d);
    Bytes f(static_cast<size_t>(custom.GetPackedSize()));
    int32_t packed = 0;
    custom.Pack(reinterpret_cast<char*>(f.data()), static_cast<int32_t>(f.size()), &packed);
    SmearUserPart(f);
    Smear(f, offsetof(CMsgOrder, destination), 16);
    Smear(f, offsetof(CMsgOrder, account), 16);
    Smear(f, offsetof(CMsgOrder, reference), 16);
    Smear(f, offsetof(CMsgOrder, reservedText), 8);
    Smear(f, sizeof(CMsgOrder) + 4, sizeof(CMsgCustomOrder::customName));   // the handling name, behind the order
    return f;
}

Bytes SmearedTraderList()
{
    Bytes f = TraderList(6);
    SmearUserPart(f);
    for (size_t e = 0; e < 6; ++e) {
        const size_t at = kRecordListHeadSize + e * sizeof(LIST_ENTRY_RECORD);
        Smear(f, at + offsetof(LIST_ENTRY_RECORD, shortText), 4);
        Smear(f, at + offsetof(LIST_ENTRY_RECORD, text4), 20);
        Smear(f, at + offsetof(LIST_ENTRY_RECORD, text24), 20);
        Smear(f, at + offsetof(LIST_ENTRY_RECORD, text52), 32);
    }
    return f;
}

// A chart reply's head: the user part and its status text, empty for a good answer.
Bytes SmearedChartReply(Bytes f)
{
    SmearUserPart(f);
    Smear(f, offsetof(CMsgChartReply, statusText), sizeof(CMsgChartReply::statusText));
    return f;
}

CP_WIRE_OFFSET_CHECKS_END

}  // namespace

// Every list and snapshot a sound server sends is taken, whatever the bytes hold that the wire gives no
// meaning: behind each text's zero, a commodity list's item pointer and its slots past the items filled,
// an option chain's pointer word. Its sender need not clear them.
TEST(LinkStall, ListsWithJunkWhereTheirBytesMeanNothingAreDelivered)
{
    struct Row { const char* name; Bytes frame; };
    const Row rows[] = {
        {"symbol data", SmearedSnapshot()},
        {"commodity list", SmearedCommodityList()},
        {"option chain", SmearedOptionChain()},
        {"custom order", SmearedCustomOrder()},
        {"trader list", SmearedTraderList()},
        {"chart bars", SmearedChartReply(ChartHistory(20))},
        {"packed time and sales", SmearedChartReply(PackedHistory(300))},
    };
    const Bytes quote = MakeFrame(M_LEVEL1, sizeof(CMsgLevel1), 1);
    for (const Row& row : rows) {
        int32_t type;
        std::memcpy(&type, row.frame.data() + 8, 4);
        for (size_t read : {size_t{1}, size_t{7}, size_t{100}, size_t{1} << 20}) {
            SCOPED_TRACE(std::string(row.name) + ", reads of " + std::to_string(read));
            asio::io_context io;
            StallReader r(io);
            Bytes wire = row.frame;
            Append(wire, quote);
            for (size_t at = 0; at < wire.size(); at += read)
                r.Feed(wire.data() + at, std::min(read, wire.size() - at));
            EXPECT_EQ(r.errors, std::vector<std::string>{});
            EXPECT_EQ(r.types, (std::vector<int32_t>{type, M_LEVEL1}));
            if (type != M_SYMBOL_DATA && type != M_CUSTOM_ORDER) {
                ASSERT_FALSE(r.frames.empty());
                EXPECT_EQ(r.frames.front(), row.frame) << "delivered as it came";
            }
        }
    }
}

// A quote cut short on its way, at any byte, with the live stream behind it: what its size word takes
// from the stream is never delivered as a quote, and the stream out of step behind it fails the
// connection over. (The stream starts with a quote: a cut that took exactly the bytes of whole records
// behind it would leave the stream in step, which no framing can tell.)
TEST(LinkStall, AQuoteCutAtAnyByteIsNeverDelivered)
{
    std::vector<Bytes> live;
    for (int second = 1; second <= 2; ++second) {
        const std::vector<Bytes> frames = LiveSecond(CONNECTION_DATA, second);
        live.insert(live.end(), frames.begin() + 1, frames.end());
        live.push_back(frames.front());
    }
    CMsgLevel1 sent;
    sent.bidPrice = 412.37f;
    sent.bidSize = 500;
    sent.askPrice = 412.41f;
    sent.askSize = 300;
    const Bytes quote = Record(sent, M_LEVEL1);
    std::vector<Bytes> whole = {quote};
    whole.insert(whole.end(), live.begin(), live.end());
    for (size_t cut = 1; cut < quote.size(); ++cut) {
        for (bool oneRead : {false, true}) {
            SCOPED_TRACE("cut at " + std::to_string(cut) + (oneRead ? ", one read" : ", a read per frame"));
            asio::io_context io;
            StallReader r(io);
            r.SetName(GetConnectionKindName(CONNECTION_DATA));
            std::vector<Bytes> writes = {quote, Bytes(quote.begin(), quote.begin() + static_cast<std::ptrdiff_t>(cut))};
            writes.insert(writes.end(), live.begin(), live.end());
            Bytes all;
            for (const Bytes& w : writes) {
                if (!oneRead)
                    r.Feed(w.data(), w.size());
                Append(all, w);
            }
            if (oneRead)
                r.Feed(all.data(), all.size());
            for (const Bytes& f : r.frames)
                EXPECT_NE(std::find(whole.begin(), whole.end(), f), whole.end()) << "a record the server never sent";
            // Cut inside its head, the quote's head is the stream's bytes read out of step: that head is
            // the fault, and in one read the whole quote in front of it can't be told from a cut one.
            const bool headWhole = cut >= 12;
            if (headWhole || !oneRead) {
                ASSERT_FALSE(r.frames.empty());
                EXPECT_EQ(r.frames.front(), quote) << "the whole quote in front of it";
            }
            EXPECT_FALSE(r.errors.empty()) << "the stream out of step behind it";
            const std::string line = headWhole
                ? "Socket Data: a frame of type 104 claiming 72 bytes is not followed by a frame"
                : "Socket Data: a frame ";
            EXPECT_TRUE(std::any_of(r.logs.begin(), r.logs.end(),
                                    [&](const std::string& l) { return l.rfind(line, 0) == 0; }))
                << line;
        }
    }
}
