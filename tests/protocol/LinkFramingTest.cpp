// The framed socket's reader: cutting, growth, inflation and the compression switch, fed in memory.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "protocol/CMessageBuffer.h"
#include "protocol/CWebSocket.h"
#include "tests/protocol/LinkTestFrames.h"

using namespace linktest;

namespace {

class RecordingSocket : public CWebSocket
{
public:
    explicit RecordingSocket(asio::io_context& io) : CWebSocket(io, 0x500000, 0) {}

    std::vector<Bytes> frames;
    std::vector<std::pair<std::string, int>> errors;
    std::vector<std::string> logs;
    int misaligned = 0;   // messages handed over at an address records can't be read from

protected:
    void OnSend(int) override {}
    void ProcessMessage(CMessage* message) override
    {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(message);
        frames.emplace_back(p, p + MessageBytes(message));
        misaligned += reinterpret_cast<uintptr_t>(p) % alignof(CMessage) != 0;
    }
    void OnError(const char* text, int code) override { errors.emplace_back(text, code); }
    void OnLog(const char* text) override { logs.emplace_back(text); }
};

struct FrameReader
{
    asio::io_context io;
    RecordingSocket socket{io};
};

// Frames of 60 to 72 bytes, a few larger ones and one of 270 bytes (which puts the next off a 4-byte
// boundary), each different; of types the server may lengthen (or that the program does not read), so any
// of these sizes is theirs to have.
std::vector<Bytes> SampleFrames(int count, uint8_t seed)
{
    const int32_t types[] = {M_TIME, M_BRANCH_INIT, M_CHART_NOTICE, M_CHART_DATA_LAST};
    std::vector<Bytes> frames;
    for (int i = 0; i < count; ++i) {
        if (i % 5 == 3)
            frames.push_back(MakeFrame(M_RISK_PNL_EXPOSURE, 270, static_cast<uint8_t>(seed + i)));
        else
            frames.push_back(MakeFrame(types[i % 4], 60 + (i * 4) % 16 + (i % 7 == 6 ? 300 : 0),
                                       static_cast<uint8_t>(seed + i)));
    }
    return frames;
}

Bytes Join(const std::vector<Bytes>& frames)
{
    Bytes all;
    for (const Bytes& f : frames)
        Append(all, f);
    return all;
}

// Plain frames, compression on, two compressed blocks (the second switching compression off in its middle),
// then plain frames again. Returns the wire bytes; `expected` receives what must be delivered.
Bytes MixedStream(std::vector<Bytes>& expected)
{
    std::vector<Bytes> a = SampleFrames(3, 10), b = SampleFrames(4, 50), c = SampleFrames(2, 90),
                       d = SampleFrames(3, 130);
    Bytes wire = Join(a);
    Append(wire, MakeCompressionSwitch(true));
    Append(wire, Deflate(Join(b)));
    Bytes block2 = Join(c);
    Append(block2, MakeCompressionSwitch(false));
    Append(block2, MakeFrame(M_TRADE, 72, 200));   // same block, after the switch: still inflated
    Append(wire, Deflate(block2));
    Append(wire, Join(d));
    for (auto* part : {&a, &b, &c})
        expected.insert(expected.end(), part->begin(), part->end());
    expected.push_back(MakeFrame(M_TRADE, 72, 200));
    expected.insert(expected.end(), d.begin(), d.end());
    return wire;
}

}  // namespace

TEST(LinkFraming, EverySplitPointDeliversTheSameFramesOnce)
{
    struct Case { const char* name; bool mixed; };
    for (Case c : {Case{"plain", false}, Case{"compression switched mid-stream", true}}) {
        std::vector<Bytes> expected;
        Bytes wire = c.mixed ? MixedStream(expected) : Join(expected = SampleFrames(9, 1));
        for (size_t split = 0; split <= wire.size(); ++split) {
            FrameReader r;
            r.socket.Feed(wire.data(), split);
            r.socket.Feed(wire.data() + split, wire.size() - split);
            ASSERT_TRUE(r.socket.errors.empty()) << c.name << " split " << split << ": " << r.socket.errors[0].first;
            ASSERT_EQ(r.socket.frames, expected) << c.name << " split " << split;
            ASSERT_EQ(r.socket.misaligned, 0) << c.name << " split " << split;
        }
        FrameReader bytewise;
        for (uint8_t byte : wire)
            bytewise.socket.Feed(&byte, 1);
        EXPECT_EQ(bytewise.socket.frames, expected) << c.name << " byte by byte";
        FrameReader whole;
        whole.socket.Feed(wire.data(), wire.size());
        EXPECT_EQ(whole.socket.frames, expected) << c.name << " in one read";
    }
}

TEST(LinkFraming, CompressionMessagesNeverReachTheReceiver)
{
    std::vector<Bytes> expected;
    Bytes wire = MixedStream(expected);
    FrameReader r;
    r.socket.Feed(wire.data(), wire.size());
    for (const Bytes& f : r.socket.frames)
        EXPECT_NE(reinterpret_cast<const CMessage*>(f.data())->type, M_COMPRESSION);
    EXPECT_FALSE(r.socket.IsCompressed());
    // The buffer grown for compression stays.
    EXPECT_EQ(r.socket.ReceiveBufferSize(), CWebSocket::kCompressedReceiveSize);
}

TEST(LinkFraming, ALargeFrameGrowsTheBufferOnceAndArrivesWhole)
{
    FrameReader r;
    // A story whose text runs to its last byte.
    Bytes big = MakeFrame(M_NEWS_STORY, 20000, 3);
    std::memset(big.data() + 72, 'a', big.size() - 73);
    big.back() = 0;
    Bytes wire = big;
    Append(wire, MakeFrame(M_LEVEL1, 72, 4));
    r.socket.Feed(wire.data(), 5000);
    r.socket.Feed(wire.data() + 5000, wire.size() - 5000);
    ASSERT_EQ(r.socket.frames.size(), 2u);
    EXPECT_EQ(r.socket.frames[0], big);
    ASSERT_EQ(r.socket.logs.size(), 1u);
    EXPECT_EQ(r.socket.logs[0], "Resize buffer for socket  from size 10240 to 20000");
    EXPECT_EQ(r.socket.ReceiveBufferSize(), 20000u);
}

TEST(LinkFraming, BrokenFramingIsReportedOnceAndStopsTheStream)
{
    struct Case { const char* name; Bytes bad; std::vector<std::string> errors; };
    Bytes damaged = MakeCompressionSwitch(true);
    Bytes block = Deflate(Join(SampleFrames(3, 7)));
    block[block.size() / 2] ^= 0x5A;
    block[block.size() / 2 + 1] ^= 0xA5;
    Append(damaged, block);
    Bytes headerTooShort(8, 0);
    headerTooShort[4] = 31;
    Bytes sizeSeven(8, 0);
    sizeSeven[4] = 7;
    Bytes levelOneMegabyte = MakeFrame(M_LEVEL1, 0x100000);
    levelOneMegabyte.resize(72);
    std::vector<Case> cases = {
        {"size word 0", Bytes(12, 0), {"Bad message size received"}},
        {"size word 7", sizeSeven, {"Bad message size received"}},
        {"size below the header", headerTooShort, {"Bad message size received"}},
        {"Level 1 shorter than its record", MakeFrame(M_LEVEL1, 40), {"Bad message size received"}},
        {"frame above 1 MiB", MakeFrame(M_CHART_DATA_FIRST, 0x100001),
         {"CWebSocket::OnReceive: message is too big - 1048577 bytes",
          "CWebSocket::OnReceive: can't resize buffer to 1048577"}},
        // Within the stream's limit but more than the type's record holds: the reader would swallow
        // the next megabyte of the feed.
        {"Level 1 header claiming 1 MiB", levelOneMegabyte, {"Bad message size received"}},
        {"execution longer than its record", MakeFrame(M_EXECUTION, 308), {"Bad message size received"}},
    };
    for (const Case& c : cases) {
        FrameReader r;
        Bytes wire = MakeFrame(M_LEVEL1, 72, 1);
        Append(wire, c.bad);
        Append(wire, MakeFrame(M_LEVEL1, 72, 2));
        r.socket.Feed(wire.data(), wire.size());
        r.socket.Feed(wire.data(), wire.size());   // later reads are ignored: the stream is out of step
        // The frame in front of the broken head can't be told from one cut short on its way.
        ASSERT_EQ(r.socket.frames.size(), 0u) << c.name;
        EXPECT_EQ(r.socket.ReceiveBufferSize(), c.errors.size() == 1 ? CWebSocket::kInitialReceiveSize
                                                                     : r.socket.ReceiveBufferSize())
            << c.name << ": a frame its type can't hold grows nothing";
        ASSERT_EQ(r.socket.errors.size(), c.errors.size()) << c.name;
        for (size_t i = 0; i < c.errors.size(); ++i) {
            EXPECT_EQ(r.socket.errors[i].first, c.errors[i]) << c.name;
            EXPECT_EQ(r.socket.errors[i].second, 0) << c.name;
        }
    }
    // A damaged compressed block fails at once, not on every later read.
    FrameReader r;
    r.socket.Feed(damaged.data(), damaged.size());
    ASSERT_EQ(r.socket.errors.size(), 1u);
    EXPECT_EQ(r.socket.errors[0].first.rfind("Error Uncompress - inflate", 0), 0u) << r.socket.errors[0].first;
    r.socket.Feed(damaged.data(), damaged.size());
    EXPECT_EQ(r.socket.errors.size(), 1u);
}

TEST(LinkFraming, TwoBlocksAndTheStartOfAThirdDeliverBothBlocks)
{
    FrameReader r;
    std::vector<Bytes> frames = SampleFrames(5, 33);
    Bytes wire = MakeCompressionSwitch(true);
    Bytes block = Deflate(Join(frames));
    r.socket.Feed(wire.data(), wire.size());
    // Two complete blocks and the start of a third in one read.
    Bytes read1 = block;
    Append(read1, block);
    read1.insert(read1.end(), block.begin(), block.begin() + 3);
    r.socket.Feed(read1.data(), read1.size());
    EXPECT_EQ(r.socket.frames.size(), 10u);
    r.socket.Feed(block.data() + 3, block.size() - 3);
    EXPECT_EQ(r.socket.frames.size(), 15u);
    EXPECT_TRUE(r.socket.errors.empty());
}
