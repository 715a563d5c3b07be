// Throughput of the server link: the frame cutter with and without inflate (in memory and over loopback
// TCP from the test server to the server thread), zlib's own inflate of the same stream for comparison,
// and datagrams through the multicast receive path.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/common/InflateBlock.h"
#include "protocol/CServerMulticastSocket.h"
#include "protocol/CServerThread.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/CWebSocket.h"
#include "protocol/DataRecords.h"
#include "tools/CLoopbackServer.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr int kFrames = 20000;
constexpr int kFramesPerBlock = 1000;
constexpr size_t kReadSize = 65536;

class CountingSocket : public CWebSocket
{
public:
    CountingSocket(asio::io_context& io, int compressed) : CWebSocket(io, 0x500000, compressed) {}
    int64_t frames = 0;

protected:
    void OnSend(int) override {}
    void ProcessMessage(CMessage*) override { ++frames; }
    void OnError(const char*, int) override {}
    void OnLog(const char*) override {}
};

// Level 1 (72), Level 2 (60) and trade (72) records in turn.
Bytes PlainStream()
{
    Bytes all;
    for (int i = 0; i < kFrames; ++i) {
        Bytes f;
        switch (i % 3) {
        case 0: { CMsgLevel1 m; m.SetSymbol("IBM"); m.bidSize = i; f = CLoopbackServer::Frame(m); break; }
        case 1: { CMsgLevel2 m; m.SetSymbol("IBM"); m.bidSize = i; f = CLoopbackServer::Frame(m); break; }
        default: { CMsgTrade m; m.SetSymbol("IBM"); m.shares = i; f = CLoopbackServer::Frame(m); break; }
        }
        all.insert(all.end(), f.begin(), f.end());
    }
    return all;
}

// The same frames as zlib blocks of kFramesPerBlock frames, as the server sends them.
std::vector<Bytes> Blocks(const Bytes& plain)
{
    std::vector<Bytes> blocks;
    size_t offset = 0;
    while (offset < plain.size()) {
        size_t end = offset;
        for (int n = 0; n < kFramesPerBlock && end < plain.size(); ++n) {
            int32_t size;
            std::memcpy(&size, plain.data() + end + 4, 4);
            end += static_cast<size_t>(size);
        }
        blocks.push_back(CLoopbackServer::Compressed(Bytes(plain.begin() + offset, plain.begin() + end)));
        offset = end;
    }
    return blocks;
}

void FeedInReads(CWebSocket& socket, const Bytes& stream)
{
    for (size_t offset = 0; offset < stream.size(); offset += kReadSize)
        socket.Feed(stream.data() + offset, std::min(kReadSize, stream.size() - offset));
}

void BM_FrameCutterPlain(benchmark::State& state)
{
    Bytes stream = PlainStream();
    asio::io_context io;
    for (auto _ : state) {
        CountingSocket socket(io, 0);
        FeedInReads(socket, stream);
        benchmark::DoNotOptimize(socket.frames);
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(stream.size()));
}
BENCHMARK(BM_FrameCutterPlain);

void BM_FrameCutterInflate(benchmark::State& state)
{
    Bytes compressed;
    for (const Bytes& b : Blocks(PlainStream()))
        compressed.insert(compressed.end(), b.begin(), b.end());
    asio::io_context io;
    CountingSocket socket(io, 1);   // one socket: its 10 MiB buffer is made once, as on a live connection
    for (auto _ : state) {
        socket.frames = 0;
        FeedInReads(socket, compressed);
        if (socket.frames != kFrames)
            state.SkipWithError("frames lost");
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
    state.counters["compressed_bytes"] = static_cast<double>(compressed.size());
}
BENCHMARK(BM_FrameCutterInflate);

// Symbol snapshots among the quotes, as a full feed brings them when a trader opens books: one snapshot
// of a 100-quote book and 50 trades in every 20 frames. The frames' entries are looked at before delivery.
Bytes SnapshotStream()
{
    CMsgSymbolData record;
    record.SetSymbol("IBM");
    for (int i = 0; i < 100; ++i) {
        CMsgLevel2 quote;
        quote.SetSymbol("IBM");
        quote.market = FEED_NASDAQ;
        char mmid[8];
        std::snprintf(mmid, sizeof(mmid), "M%03d", i);
        quote.SetMMID(mmid);
        quote.bidPrice = 10.0f + 0.01f * static_cast<float>(i);
        quote.bidSize = 100;
        record.Update(&quote);
    }
    for (int i = 0; i < 50; ++i) {
        CMsgTrade trade;
        trade.SetSymbol("IBM");
        trade.price = 10.0f;
        trade.shares = 100 + i;
        record.Update(&trade);
    }
    const Bytes snapshot = CLoopbackServer::SymbolFrame(record);
    const Bytes plain = PlainStream();
    Bytes all;
    size_t offset = 0;
    for (int i = 0; offset < plain.size(); ++i) {
        int32_t size;
        std::memcpy(&size, plain.data() + offset + 4, 4);
        all.insert(all.end(), plain.begin() + static_cast<std::ptrdiff_t>(offset),
                   plain.begin() + static_cast<std::ptrdiff_t>(offset + static_cast<size_t>(size)));
        offset += static_cast<size_t>(size);
        if (i % 20 == 19)
            all.insert(all.end(), snapshot.begin(), snapshot.end());
    }
    return all;
}

void BM_FrameCutterSnapshots(benchmark::State& state)
{
    const Bytes stream = SnapshotStream();
    asio::io_context io;
    int64_t frames = 0;
    for (auto _ : state) {
        CountingSocket socket(io, 0);
        FeedInReads(socket, stream);
        frames = socket.frames;
        benchmark::DoNotOptimize(socket.frames);
    }
    state.SetItemsProcessed(state.iterations() * frames);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(stream.size()));
}
BENCHMARK(BM_FrameCutterSnapshots);

// zlib alone: inflate every block of the same stream into one buffer, no cutting, no delivery.
void BM_ZlibInflateOnly(benchmark::State& state)
{
    std::vector<Bytes> blocks = Blocks(PlainStream());
    Bytes out(0x200000);
    z_stream z{};
    inflateInit(&z);
    for (auto _ : state) {
        for (const Bytes& b : blocks)
            InflateBlock(z, b, out);
        benchmark::DoNotOptimize(out.data());
    }
    inflateEnd(&z);
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_ZlibInflateOnly);

// Over loopback TCP: the test server sends a burst on the data connection, the server thread cuts it
// and hands each message to a session stand-in that only counts.
class CountingClient : public IServerClient
{
public:
    std::atomic<int64_t> level1{0};
    std::atomic<int> connected{0};
    void OnConnectionEvent(int state, int) override
    {
        if (state == 2)
            ++connected;
    }
    void OnServerMessage(const CMessage* m, int) override
    {
        if (m->type == M_LEVEL1)
            level1.fetch_add(1, std::memory_order_relaxed);
    }
    void WriteLog(const std::string&) override {}
    void AddStatusText(const std::string&, int) override {}
    void SetMainStatusText(const std::string&) override {}
    void DeleteDialog(void*) override {}
    int32_t GetTraderId() const override { return 0; }
    void SetLocalAddress(const std::string&) override {}
    SERVER_ADDRESSES GetServerAddresses() const override { return addresses; }
    SERVER_ADDRESSES addresses;

    // Points this stand-in at the server's data, order and chart connections on free loopback ports and
    // starts the server.
    void ServeFrom(CLoopbackServer& server)
    {
        addresses.host = "127.0.0.1";
        addresses.dataPort = server.Listen("127.0.0.1", 0, 2);
        addresses.orderPort = server.Listen("127.0.0.1", 0, 1);
        addresses.chartPort = server.Listen("127.0.0.1", 0, 9);
        server.Start();
    }
};

// Polls every 200 microseconds until pred holds or `seconds` have passed; pred's last answer.
template <class Pred>
bool WaitFor(Pred pred, int seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!pred() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    return pred();
}

void BM_LoopbackTcpToServerThread(benchmark::State& state)
{
    const bool compressed = state.range(0) != 0;
    constexpr int kBurst = 100000;
    CLoopbackServer server;
    CountingClient client;
    client.ServeFrom(server);
    CServerThread thread(&client);
    thread.Start();
    if (!WaitFor([&] { return client.connected.load() >= 3; }, 30)) {
        state.SkipWithError("no connection");
        return;
    }
    if (compressed)
        server.SetCompression(2, true);
    for (auto _ : state) {
        int64_t target = client.level1.load() + kBurst;
        server.SendBurst(2, kBurst);
        if (!WaitFor([&] { return client.level1.load() >= target; }, 30)) {
            state.SkipWithError("burst not received");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
    thread.PostQuit();
    thread.Wait();
    server.Stop();
}
BENCHMARK(BM_LoopbackTcpToServerThread)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Datagrams through a receiver: decode, sequence check, delivery to the session (in memory).
class BenchReceiver : public CServerMulticastSocket
{
public:
    using CServerMulticastSocket::CServerMulticastSocket;
    void Datagram(const uint8_t* data, uint32_t size) { OnData(data, size); }
};

void BM_MulticastDatagrams(benchmark::State& state)
{
    CountingClient client;
    CServerThread thread(&client);
    asio::io_context io;
    CMsgBranchSubscribeReply reply{};
    std::strcpy(reply.address, "239.255.0.1");
    reply.port = 1;
    auto receiver = std::make_shared<BenchReceiver>(&thread, io, reply, "127.0.0.1");
    receiver->SetExpected("IBM", 0);
    CMsgLevel1 quote;
    quote.SetSymbol("IBM");
    Bytes datagram(4 + sizeof(quote));
    std::memcpy(datagram.data() + 4, &quote, sizeof(quote));
    uint32_t sequence = 1;
    for (auto _ : state) {
        std::memcpy(datagram.data(), &sequence, 4);
        ++sequence;
        receiver->Datagram(datagram.data(), static_cast<uint32_t>(datagram.size()));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MulticastDatagrams);

// Datagrams over loopback multicast, from the test server's sender to a joined receiver on the worker pool
// and on to the session: a subscription joins the group, then each iteration sends a burst small enough for
// the group socket's receive buffer. UDP may still drop under load; the figure counts what arrived.
void BM_MulticastLoopback(benchmark::State& state)
{
    constexpr int kBurst = 500;
    CLoopbackServer server;
    CountingClient client;
    client.ServeFrom(server);
    CServerThread thread(&client);
    thread.SetMulticastInterface("127.0.0.1");
    thread.Start();
    if (!WaitFor([&] { return client.connected.load() >= 3 && server.ConnectionCount(0) == 3; }, 10)) {
        state.SkipWithError("no connection");
        return;
    }
    server.SetMulticast(true);
    WaitFor([&] { return thread.IsMulticast() != 0; }, 10);
    CMsgSubscribe subscribe;
    subscribe.SetSymbol("IBM");
    subscribe.flags = kSubscribeLevel1;
    thread.PostSend(MakeMessagePtr(new CMsgSubscribe(subscribe)), 2);
    if (!WaitFor([&] { return thread.GroupCount(0) == 1; }, 10)) {
        state.SkipWithError("group not joined");
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    int64_t arrived = 0;
    for (auto _ : state) {
        int64_t before = client.level1.load();
        for (int i = 0; i < kBurst; ++i)
            server.SendDatagram("IBM", 0);
        WaitFor([&] { return client.level1.load() >= before + kBurst; }, 1);
        arrived += client.level1.load() - before;
    }
    state.SetItemsProcessed(arrived);
    state.counters["arrived_share"] = static_cast<double>(arrived) / (static_cast<double>(state.iterations()) * kBurst);
    thread.PostQuit();
    thread.Wait();
    server.Stop();
}
BENCHMARK(BM_MulticastLoopback)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
