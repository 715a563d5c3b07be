// The framed socket's stall watch, the time a frame's size allows it and the look at a list's entries as
// they arrive, and its rule that a frame is whole only where the next one starts, on links of many speeds
// with holds, driven on a clock of the test's own (the links run for minutes of their time in a few
// milliseconds of ours).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "protocol/CMsgCommodityResponse.h"
#include "protocol/CMsgCustomOrder.h"
#include "protocol/CMsgSymbolData.h"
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
        if (message->type != M_SYMBOL_DATA) {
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

// What the link carries: chart histories, Level 2 snapshots of 4 KB, 10 KB and a megabyte, and a list of
// 2,000 traders among quotes.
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
                                                         M_RECORD_LIST}));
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

// Where a body can't be told entry by entry (a packed history past its zlib header, a story's text), the
// frame holds the connection no longer than its size takes at 4 KB/s, beside the stall time.
TEST(LinkStall, AFrameWhoseBodyCantBeToldHoldsNoLongerThanItsSizeTakes)
{
    Bytes history = ListHead(M_TIME_SALES_HISTORY);
    const Bytes zlibHead = Deflate(Bytes(100, 'Q'));
    history.insert(history.end(), zlibHead.begin(), zlibHead.begin() + 2);
    Bytes story = ListHead(M_NEWS_STORY);
    PutWord(story, 4, 65536);
    struct Case { const char* name; Bytes head; Bytes trickle; };
    const Case cases[] = {
        {"a history's packed records never end", history, Bytes(400, 0x5A)},
        {"a story's text never ends", story, Bytes(400, 'a')},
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
        while (r.errors.empty() && r.now - headAt < allowed * 2) {
            r.now += milliseconds(kTickMs);
            r.Feed(c.trickle.data(), c.trickle.size() / 10);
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
