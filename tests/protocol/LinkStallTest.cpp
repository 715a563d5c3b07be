// The framed socket's stall watch and its rule that a frame is whole only where the next one starts, on
// links of many speeds with holds, driven on a clock of the test's own (the links run for minutes of their
// time in a few milliseconds of ours).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "protocol/CMsgSymbolData.h"
#include "protocol/CWebSocket.h"
#include "protocol/ChartRecords.h"
#include "protocol/DataRecords.h"
#include "protocol/OrderRecords.h"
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

// A chart history of 2,000 bars: 80,320 bytes, the largest frame the demo market sends.
Bytes ChartHistory()
{
    CMsgChartReply head;
    head.SetSymbol("MSFT");
    head.type = M_CHART_REQUEST;
    head.size = static_cast<int32_t>(sizeof(head) + 2000 * sizeof(CHART_BAR_RECORD));
    head.count = 2000;
    Bytes frame = MakeFrame(M_CHART_REQUEST, static_cast<uint32_t>(head.size), 3);
    std::memcpy(frame.data(), &head, sizeof(head));
    return frame;
}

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

// What the link carries: the chart history and Level 2 snapshots of 4 and 10 KB among quotes.
std::vector<Bytes> Traffic()
{
    std::vector<Bytes> frames;
    frames.push_back(MakeFrame(M_LEVEL1, sizeof(CMsgLevel1), 1));
    frames.push_back(Level2Snapshot(4096));
    frames.push_back(ChartHistory());
    frames.push_back(MakeFrame(M_LEVEL1, sizeof(CMsgLevel1), 2));
    frames.push_back(Level2Snapshot(10240));
    frames.push_back(MakeFrame(M_LEVEL1, sizeof(CMsgLevel1), 3));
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
                                                         M_SYMBOL_DATA, M_LEVEL1}));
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
