// The server thread against the loopback test server: real sockets on 127.0.0.0/8, each wait bounded.

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "protocol/CMsgSymbolData.h"
#include "protocol/DataRecords.h"
#include "protocol/OrderRecords.h"
#include "protocol/ServiceRecords.h"
#include "tests/tools/LinkTestClient.h"
#include "tools/CLoopbackServer.h"

namespace {

// A server listening for all three kinds on one address, and a thread connected to it.
struct Link
{
    CLoopbackServer server;
    LinkTestClient client;
    std::unique_ptr<CServerThread> thread;

    explicit Link(const std::string& address = "127.0.0.1", bool listen = true)
    {
        if (listen) {
            client.dataPort = server.Listen(address, 0, CONNECTION_DATA);
            client.orderPort = server.Listen(address, 0, CONNECTION_ORDER);
            client.chartPort = server.Listen(address, 0, CONNECTION_CHART);
        }
        client.hosts = {address};
        server.Start();
    }
    ~Link()
    {
        if (thread) {
            thread->PostQuit();
            thread->Wait();
        }
        server.Stop();
    }
    void StartThread()
    {
        thread = std::make_unique<CServerThread>(&client);
        client.thread = thread.get();
        thread->SetMulticastInterface("127.0.0.1");
        thread->Start();
    }
    // Both ends: the thread has reported all three connected and the server has taken all three on.
    bool WaitConnected()
    {
        return client.WaitFor([&] {
            return client.CountEvents(2, CONNECTION_DATA) > 0 && client.CountEvents(2, CONNECTION_ORDER) > 0 &&
                   client.CountEvents(2, CONNECTION_CHART) > 0;
        }) && server.WaitFor([&] { return server.ConnectionCount(0) == 3; }, 30000);
    }
    template <typename T>
    void Post(const T& record, int kind)
    {
        thread->PostSend(MakeMessagePtr(new T(record)), kind);
    }
};

CMsgRequest Request(int32_t sequence)
{
    CMsgRequest request;
    request.orderId = sequence;
    return request;
}

}  // namespace

TEST(LinkServerThread, FailsOverAcrossThreeAddressesWhenServersRefuseOrDrop)
{
    // Only the last address has a server; the others refuse or are no address. Later the server drops
    // every connection and the thread goes round the list again.
    CLoopbackServer server;
    LinkTestClient client;
    client.dataPort = server.Listen("127.0.0.3", 0, CONNECTION_DATA);
    client.orderPort = server.Listen("127.0.0.3", 0, CONNECTION_ORDER);
    client.chartPort = server.Listen("127.0.0.3", 0, CONNECTION_CHART);
    ASSERT_TRUE(client.dataPort != 0 && client.orderPort != 0 && client.chartPort != 0);
    // The first is no address at all: that connection fails at once, and still reports so.
    client.hosts = {"300.0.0.1", "127.0.0.1", "127.0.0.2", "127.0.0.3"};
    server.Start();
    CServerThread thread(&client);
    client.thread = &thread;
    thread.Start();

    ASSERT_TRUE(server.WaitFor([&] { return server.ConnectionCount(0) == 3; }, 30000));
    {
        std::lock_guard<std::mutex> lock(client.mutex);
        EXPECT_EQ(client.tried, (std::vector<std::string>{"300.0.0.1", "127.0.0.1", "127.0.0.2", "127.0.0.3"}));
        // One failure report per address that failed: the first detaches the other two connections.
        EXPECT_EQ(client.CountEvents(1, CONNECTION_DATA) + client.CountEvents(1, CONNECTION_ORDER) +
                      client.CountEvents(1, CONNECTION_CHART),
                  3u);
    }
    server.Drop(0);
    ASSERT_TRUE(client.WaitFor([&] { return client.tried.size() == 8; }));
    ASSERT_TRUE(server.WaitFor([&] { return server.AcceptCount("127.0.0.3") == 6 && server.ConnectionCount(0) == 3; }, 30000));
    {
        std::lock_guard<std::mutex> lock(client.mutex);
        EXPECT_EQ(std::vector<std::string>(client.tried.begin() + 4, client.tried.end()),
                  (std::vector<std::string>{"300.0.0.1", "127.0.0.1", "127.0.0.2", "127.0.0.3"}));
    }
    thread.PostQuit();
    thread.Wait();
    server.Stop();
}

TEST(LinkServerThread, RoutesEachTypeToItsConnection)
{
    Link link;
    link.StartThread();
    ASSERT_TRUE(link.WaitConnected());

    CMsgPing ping;
    link.Post(ping, CONNECTION_DATA);                 // both order and data
    CMsgOrder order;
    link.Post(order, CONNECTION_CHART);               // an order named for the chart connection goes there
    CMsgLogin login;
    link.Post(login, 5);                              // no such connection: freed, not sent
    link.Post(login, CONNECTION_DATA);                // a login goes to the connection it names
    CMsgLevel1 quote;
    link.Post(quote, CONNECTION_ORDER);               // market data requests always go to the data connection
    CMessage bad;
    bad.size = sizeof(bad);
    bad.type = 199;
    link.Post(bad, CONNECTION_DATA);
    link.Post(Request(1), CONNECTION_ORDER);          // a marker: everything before it has been routed

    // Each connection keeps its own order, so wait for the last message expected on each of the three.
    ASSERT_TRUE(link.server.WaitFor([&] {
        return link.server.ReceivedCount(CONNECTION_ORDER, M_REQUEST) == 1 &&
               link.server.ReceivedCount(CONNECTION_DATA, M_LEVEL1) == 1 &&
               link.server.ReceivedCount(CONNECTION_CHART, M_ORDER) == 1;
    }, 30000));
    EXPECT_EQ(link.server.ReceivedCount(CONNECTION_ORDER, M_PING), 1u);
    EXPECT_EQ(link.server.ReceivedCount(CONNECTION_DATA, M_PING), 1u);
    EXPECT_EQ(link.server.ReceivedCount(CONNECTION_ORDER, M_ORDER), 0u);
    EXPECT_EQ(link.server.ReceivedCount(CONNECTION_ORDER, M_LOGIN), 0u);
    EXPECT_EQ(link.server.ReceivedCount(CONNECTION_CHART, M_LOGIN), 0u);
    ASSERT_TRUE(link.client.WaitFor([&] { return link.client.CountMessages(M_LOGIN, CONNECTION_DATA) == 1; }));
    EXPECT_EQ(link.server.ReceivedCount(CONNECTION_DATA, M_LOGIN), 1u);
    ASSERT_TRUE(link.client.WaitFor([&] { return link.client.HasLog("Bad message type in CServerThread::PreTranslateMessage: 199"); }));
    // The server echoed the chart order back on that connection: it reached the client as kind 9.
    ASSERT_TRUE(link.client.WaitFor([&] { return link.client.CountMessages(M_ORDER, CONNECTION_CHART) == 1; }));
}

TEST(LinkServerThread, SendingWithoutAConnectionIsReportedAndQueuedWhileConnecting)
{
    // No server at all: the connections fail; a message for a missing connection is logged, never lost
    // without a word.
    {
        Link link("127.0.0.1", false);
        link.client.dataPort = link.client.orderPort = link.client.chartPort = 1;   // nothing listens there
        link.client.failover = false;
        link.StartThread();
        ASSERT_TRUE(link.client.WaitFor([&] { return link.client.CountEvents(1, CONNECTION_ORDER) == 1; }));
        asio::post(link.thread->Context(), [&] { link.thread->CloseSockets(); });
        link.Post(Request(5), CONNECTION_ORDER);
        ASSERT_TRUE(link.client.WaitFor([&] { return link.client.HasLog("Message type 207 not sent: no Order connection"); }));
    }
    // Posted before the connection is up: held in the connection's queue and written once it is.
    Link link;
    link.StartThread();
    for (int i = 0; i < 10; ++i)
        link.Post(Request(i), CONNECTION_ORDER);
    ASSERT_TRUE(link.server.WaitFor([&] { return link.server.ReceivedCount(CONNECTION_ORDER, M_REQUEST) == 10; }, 30000));
}

TEST(LinkServerThread, NothingIsLostOrReorderedUnderABurstOf100kMessages)
{
    constexpr int kCount = 100000;
    struct Case { const char* name; bool compressed; };
    for (Case c : {Case{"plain", false}, Case{"compressed", true}}) {
        Link link;
        link.StartThread();
        ASSERT_TRUE(link.WaitConnected()) << c.name;
        if (c.compressed)
            link.server.SetCompression(CONNECTION_DATA, true);
        link.server.SendBurst(CONNECTION_DATA, kCount);
        // The other way at the same time: the thread writes as fast as it is posted to.
        std::thread poster([&] {
            for (int i = 0; i < kCount; ++i)
                link.Post(Request(i), CONNECTION_ORDER);
        });
        bool received = link.client.WaitFor([&] { return link.client.CountMessages(M_LEVEL1, CONNECTION_DATA) == kCount; }, 30000);
        poster.join();
        ASSERT_TRUE(received) << c.name;
        ASSERT_TRUE(link.server.WaitFor([&] { return link.server.ReceivedCount(CONNECTION_ORDER, M_REQUEST) == kCount; }, 30000)) << c.name;
        std::lock_guard<std::mutex> lock(link.client.mutex);
        int next = 0;
        for (const auto& r : link.client.messages) {
            const auto* quote = reinterpret_cast<const CMsgLevel1*>(r.bytes.data());
            if (quote->type != M_LEVEL1)
                continue;
            ASSERT_EQ(quote->bidSize, next) << c.name;
            ASSERT_TRUE(r.onServerThread);
            ++next;
        }
        next = 0;
        for (const auto& f : link.server.Received(CONNECTION_ORDER)) {
            const auto* request = reinterpret_cast<const CMsgRequest*>(f.data());
            if (request->type == M_REQUEST) {
                ASSERT_EQ(request->orderId, next++) << c.name;
            }
        }
        EXPECT_TRUE(link.client.events.size() >= 6u);
        for (const auto& e : link.client.events)
            EXPECT_TRUE(e.state == 0 || e.state == 2) << c.name << ": state " << e.state << " kind " << e.kind;
    }
}

TEST(LinkServerThread, FourSendingThreadsNeitherSplitNorReorderTheirFrames)
{
    // Order-side messages may be written by the sending thread itself; with four senders at once and the
    // kernel buffer filling, some go directly, some wait in the queue, some are handed to the thread.
    constexpr int kSenders = 4;
    constexpr int kEach = 25000;
    Link link;
    link.StartThread();
    ASSERT_TRUE(link.WaitConnected());
    std::vector<std::thread> senders;
    for (int t = 0; t < kSenders; ++t)
        senders.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                link.Post(Request(t * 1000000 + i), CONNECTION_ORDER);
                if (i % 1000 == 0)
                    link.Post(Request(-1), CONNECTION_CHART);   // handed over: another connection's traffic
            }
        });
    for (auto& s : senders)
        s.join();
    ASSERT_TRUE(link.server.WaitFor(
        [&] { return link.server.ReceivedCount(CONNECTION_ORDER, M_REQUEST) == kSenders * kEach; }, 30000));
    int next[kSenders] = {};
    for (const auto& f : link.server.Received(CONNECTION_ORDER)) {
        ASSERT_EQ(f.size(), sizeof(CMsgRequest));
        const auto* request = reinterpret_cast<const CMsgRequest*>(f.data());
        ASSERT_EQ(request->type, M_REQUEST);
        const int sender = request->orderId / 1000000;
        ASSERT_TRUE(sender >= 0 && sender < kSenders);
        ASSERT_EQ(request->orderId % 1000000, next[sender]++);
    }
    for (int t = 0; t < kSenders; ++t)
        EXPECT_EQ(next[t], kEach);
}

TEST(LinkServerThread, CompressionSwitchedMidStreamOverTcp)
{
    Link link;
    link.StartThread();
    ASSERT_TRUE(link.WaitConnected());
    const size_t perRound = link.server.Universe().size() * 3;
    link.server.SendMarketData(CONNECTION_DATA, 2);
    link.server.SetCompression(CONNECTION_DATA, true);
    link.server.SendMarketData(CONNECTION_DATA, 3);
    link.server.SetCompression(CONNECTION_DATA, false);
    link.server.SendMarketData(CONNECTION_DATA, 1);
    ASSERT_TRUE(link.client.WaitFor([&] { return link.client.messages.size() == 6 * perRound; }));
    std::lock_guard<std::mutex> lock(link.client.mutex);
    EXPECT_EQ(link.client.CountMessages(M_COMPRESSION, CONNECTION_DATA), 0u);
    // Each round's quotes carry that round's price (rounds count from 0 in every batch): in order, none twice.
    std::vector<int> rounds;
    for (const auto& r : link.client.messages) {
        const auto* quote = reinterpret_cast<const CMsgLevel1*>(r.bytes.data());
        if (quote->type == M_LEVEL1 && std::string(quote->Symbol()) == "IBM")
            rounds.push_back(static_cast<int>((quote->bidPrice - 10.0f) * 100.0f + 0.5f));
    }
    EXPECT_EQ(rounds, (std::vector<int>{0, 1, 0, 1, 2, 0}));
    for (const auto& e : link.client.events)
        EXPECT_NE(e.state, 4);
}

TEST(LinkServerThread, ThreadMessagesRunOnTheServerThread)
{
    Link link;
    link.StartThread();
    ASSERT_TRUE(link.WaitConnected());
    CMsgLevel2 entry;
    entry.SetSymbol("IBM");
    link.thread->PostDispatch(MakeMessagePtr(new CMsgLevel2(entry)), CONNECTION_DATA);
    int window = 0;
    link.thread->PostDeleteDialog(&window);
    ASSERT_TRUE(link.client.WaitFor([&] { return link.client.CountMessages(M_LEVEL2, CONNECTION_DATA) == 1 && !link.client.deleted.empty(); }));
    {
        std::lock_guard<std::mutex> lock(link.client.mutex);
        EXPECT_TRUE(link.client.messages.back().onServerThread);
        EXPECT_EQ(link.client.deleted.front(), &window);
    }
    // 3032: a redirect replaces the data connection with one to the new address.
    int redirectPort = link.server.Listen("127.0.0.5", 0, CONNECTION_DATA);
    link.thread->PostReconnect(CONNECTION_DATA, "127.0.0.5", redirectPort);
    ASSERT_TRUE(link.server.WaitFor([&] { return link.server.AcceptCount("127.0.0.5") == 1; }, 30000));
    asio::post(link.thread->Context(), [&] { link.thread->StoreLocalAddress(); });
    ASSERT_TRUE(link.client.WaitFor([&] { return !link.client.localAddress.empty(); }));
    EXPECT_EQ(link.client.localAddress, "0100007F");
}

TEST(LinkServerThread, MulticastOnLoopbackRecoversASequenceGap)
{
    Link link;
    link.StartThread();
    ASSERT_TRUE(link.WaitConnected());
    link.server.SetMulticast(true);
    ASSERT_TRUE(link.client.WaitFor([&] { return link.thread->IsMulticast() != 0; }));
    CMsgSubscribe subscribe;
    subscribe.SetSymbol("IBM");
    subscribe.flags = kSubscribeLevel1;
    link.Post(subscribe, CONNECTION_DATA);
    ASSERT_TRUE(link.client.WaitFor([&] { return link.client.HasLog("<== subscribe for branch _?IBM"); }))
        << "the group was not joined (multicast on loopback unavailable?)";
    ASSERT_TRUE(link.client.WaitFor([&] {
        return link.client.HasLog("Add membership to 239.255.0.1 on port") &&
               link.client.HasLog("==> init branch 239.255.0.1 ~ _?IBM: need 0, got 0 -> Ok!");
    }));

    link.server.SendDatagram("IBM", 0);
    // Too long for the read size, and one that claims more than it holds: both dropped and counted, and
    // the group goes on receiving.
    link.server.SendRawDatagram("IBM", 0, CLoopbackServer::Bytes(2000, 0x41));
    CLoopbackServer::Bytes shortDatagram(4 + 40, 0);
    CMsgLevel1 claimed;
    claimed.SetSymbol("IBM");
    std::memcpy(shortDatagram.data() + 4, &claimed, 40);
    link.server.SendRawDatagram("IBM", 0, shortDatagram);
    link.server.SendDatagram("IBM", 0);
    link.server.SendDatagram("IBM", 0, 2);   // 3 and 4 never go out
    ASSERT_TRUE(link.client.WaitFor([&] {
        return link.client.CountMessages(M_LEVEL1, CONNECTION_MULTICAST) == 3 &&
               link.client.CountMessages(M_LEVEL1, CONNECTION_DATA) == 2;
    }));
    ASSERT_TRUE(link.server.WaitFor([&] { return link.server.ReceivedCount(CONNECTION_DATA, M_RECOVERY_REQUEST) == 1; }, 30000));
    std::vector<int32_t> live, recovered;
    {
        std::lock_guard<std::mutex> lock(link.client.mutex);
        for (const auto& r : link.client.messages) {
            const auto* quote = reinterpret_cast<const CMsgLevel1*>(r.bytes.data());
            if (quote->type == M_LEVEL1 && quote->size == 72)
                (r.kind == CONNECTION_MULTICAST ? live : recovered).push_back(quote->bidSize);
        }
        EXPECT_TRUE(link.client.HasLog("<== requested: user = 77, branch = 239.255.0.1 ~ _?IBM [3, 4]"));
    }
    EXPECT_EQ(live, (std::vector<int32_t>{1, 2, 5}));
    EXPECT_EQ(link.thread->DroppedDatagrams(), 2u);
    EXPECT_EQ(recovered, (std::vector<int32_t>{3, 4}));
    for (const auto& f : link.server.Received(CONNECTION_DATA)) {
        const auto* request = reinterpret_cast<const CMsgRecoveryRequest*>(f.data());
        if (request->type != M_RECOVERY_REQUEST)
            continue;
        EXPECT_EQ(request->firstMissing, 3);
        EXPECT_EQ(request->lastMissing, 4);
        EXPECT_EQ(request->user, 77);
        EXPECT_EQ(request->gapType, M_LEVEL1);
    }

    // Withdrawing the last stream leaves the group; multicast off stops the pool.
    CMsgSubscribe withdraw = subscribe;
    withdraw.subscribe = 0;
    link.Post(withdraw, CONNECTION_DATA);
    ASSERT_TRUE(link.client.WaitFor([&] { return link.client.HasLog("Drop membership for group 239.255.0.1 -> Ok!"); }));
    link.server.SetMulticast(false);
    ASSERT_TRUE(link.client.WaitFor([&] { return link.thread->IsMulticast() == 0; }));
}

TEST(LinkServerThread, MulticastSubscriptionsAskForGroupsOnceAndSendWhenTheGroupIsKnown)
{
    Link link;
    link.StartThread();
    ASSERT_TRUE(link.WaitConnected());
    link.server.SetMulticast(true);
    ASSERT_TRUE(link.client.WaitFor([&] { return link.thread->IsMulticast() != 0; }));
    auto subscribe = [&](const char* symbol, int flags, int on = 1) {
        CMsgSubscribe s;
        s.SetSymbol(symbol);
        s.flags = flags;
        s.subscribe = on;
        link.Post(s, CONNECTION_DATA);
    };
    // Group requests (124) and subscriptions (101) as the server saw them, by symbol and level.
    auto seen = [&](int type, const std::string& symbol, int level) {
        size_t n = 0;
        for (const auto& f : link.server.Received(CONNECTION_DATA)) {
            const auto* m = reinterpret_cast<const CMessage*>(f.data());
            if (m->type != type || std::string(m->Symbol()) != symbol)
                continue;
            int l = type == M_GROUP_INFO_REQUEST ? reinterpret_cast<const CMsgGroupInfoRequest*>(m)->level
                                                 : ((reinterpret_cast<const CMsgSubscribe*>(m)->flags & kSubscribeLevel2) ? 1 : 0);
            n += l == level ? 1 : 0;
        }
        return n;
    };
    // Level 2 without Level 1: both groups asked for; only the Level 2 group's reply sends the subscription.
    subscribe("MSFT", kSubscribeLevel2);
    subscribe("MSFT", kSubscribeLevel2);   // a repeat: dropped
    // Level 1, then Level 2: one request per level.
    subscribe("ORCL", kSubscribeLevel1);
    subscribe("ORCL", kSubscribeLevel2);
    ASSERT_TRUE(link.client.WaitFor([&] {
        return link.client.HasLog("<== subscribe for branch _@MSFT") && link.client.HasLog("<== subscribe for branch _@ORCL") &&
               link.thread->GroupCount(0) == 2;
    })) << "groups not joined (multicast on loopback unavailable?)";
    EXPECT_EQ(seen(M_GROUP_INFO_REQUEST, "MSFT", 0), 1u);
    EXPECT_EQ(seen(M_GROUP_INFO_REQUEST, "MSFT", 1), 1u);
    EXPECT_EQ(seen(M_GROUP_INFO_REQUEST, "ORCL", 0), 1u);
    EXPECT_EQ(seen(M_GROUP_INFO_REQUEST, "ORCL", 1), 1u);
    ASSERT_TRUE(link.server.WaitFor([&] { return seen(M_SUBSCRIBE, "MSFT", 1) == 1 && seen(M_SUBSCRIBE, "ORCL", 1) == 1; }, 30000));
    EXPECT_EQ(seen(M_SUBSCRIBE, "MSFT", 0), 0u);
    EXPECT_EQ(link.thread->GroupCount(0), 2u);
    EXPECT_EQ(link.thread->GroupCount(1), 2u);

    // Withdrawing Level 2 while Level 1 stays: only the Level 2 group is left.
    subscribe("ORCL", kSubscribeLevel2, 0);
    ASSERT_TRUE(link.client.WaitFor([&] { return link.client.HasLog("<== unsubscribe for group _@ORCL"); }));
    ASSERT_TRUE(link.server.WaitFor([&] { return link.thread->GroupCount(1) == 1; }, 30000));
    EXPECT_EQ(link.thread->GroupCount(0), 2u);
    // Multicast off: every group left, the pool stopped.
    link.server.SetMulticast(false);
    ASSERT_TRUE(link.client.WaitFor([&] { return link.thread->IsMulticast() == 0; }));
    EXPECT_EQ(link.thread->GroupCount(0) + link.thread->GroupCount(1), 0u);
    std::lock_guard<std::mutex> lock(link.client.mutex);
    EXPECT_TRUE(link.client.HasLog("Drop membership 239.255.0.2 ... "));
}

TEST(LinkServerThread, AStreamStartAfterTheFirstDatagramLeavesTheSequenceAlone)
{
    Link link;
    // This server answers group requests without a stream start; the test sends the start itself, late.
    link.server.On(M_GROUP_INFO_REQUEST, [](CLoopbackServer& server, int connection, const CMessage& message) {
        const auto& request = reinterpret_cast<const CMsgGroupInfoRequest&>(message);
        CMsgBranchSubscribeReply reply{};
        reply.size = sizeof(reply);
        reply.type = M_BRANCH_SUBSCRIBE_REPLY;
        reply.SetSymbol(request.Symbol());
        reply.level = request.level;
        SetField(reply.address, server.GroupAddress(std::string(request.Symbol()), request.level));
        reply.port = server.MulticastPort();
        server.SendTo(connection, &reply, sizeof(reply));
    });
    link.StartThread();
    ASSERT_TRUE(link.WaitConnected());
    link.server.SetMulticast(true);
    ASSERT_TRUE(link.client.WaitFor([&] { return link.thread->IsMulticast() != 0; }));
    CMsgSubscribe subscribe;
    subscribe.SetSymbol("CSCO");
    subscribe.flags = kSubscribeLevel1;
    link.Post(subscribe, CONNECTION_DATA);
    ASSERT_TRUE(link.client.WaitFor([&] { return link.client.HasLog("Add branch 239.255.0.4 ~ _?CSCO"); }))
        << "the group was not joined (multicast on loopback unavailable?)";

    link.server.SendDatagram("CSCO", 0);   // sequence 1: the stream starts here, expected 2
    ASSERT_TRUE(link.client.WaitFor([&] { return link.client.CountMessages(M_LEVEL1, CONNECTION_MULTICAST) == 1; }));
    CMsgBranchInit start{};
    start.size = sizeof(start);
    start.type = M_BRANCH_INIT;
    start.SetSymbol("CSCO");
    start.level = 0;
    start.sequence = 100;
    link.server.SendToKind(CONNECTION_DATA, CLoopbackServer::Frame(start));
    ASSERT_TRUE(link.client.WaitFor([&] {
        return link.client.HasLog("==> init branch 239.255.0.4 ~ _?CSCO: need 2, got 100 -> Udp faster than Tcp!");
    }));
    link.server.SendDatagram("CSCO", 0);   // sequence 2: still what is expected, no recovery
    ASSERT_TRUE(link.client.WaitFor([&] { return link.client.CountMessages(M_LEVEL1, CONNECTION_MULTICAST) == 2; }));
    EXPECT_EQ(link.server.ReceivedCount(CONNECTION_DATA, M_RECOVERY_REQUEST), 0u);
    std::lock_guard<std::mutex> lock(link.client.mutex);
    EXPECT_EQ(link.client.CountMessages(M_BRANCH_INIT, CONNECTION_DATA), 0u);   // consumed by the thread
}

TEST(LinkServerThread, ASymbolSubscriptionIsAnsweredWithTheSymbolsData)
{
    Link link;
    link.StartThread();
    ASSERT_TRUE(link.WaitConnected());
    CMsgSubscribe subscribe;
    subscribe.SetSymbol("IBM");
    subscribe.flags = kSubscribeLevel1;
    subscribe.subscribe = 1;
    link.Post(subscribe, CONNECTION_DATA);
    // The reply went through the receive path's parser: a damaged snapshot would be logged and dropped.
    ASSERT_TRUE(link.client.WaitFor([&] { return link.client.CountMessages(M_SYMBOL_DATA, CONNECTION_DATA) == 1; }));
    std::lock_guard<std::mutex> lock(link.client.mutex);
    const LinkTestClient::Received* data = nullptr;
    for (const LinkTestClient::Received& r : link.client.messages)
        if (reinterpret_cast<const CMessage*>(r.bytes.data())->type == M_SYMBOL_DATA)
            data = &r;
    ASSERT_NE(data, nullptr);
    const auto* header = reinterpret_cast<const CMessage*>(data->bytes.data());
    EXPECT_EQ(std::string(header->Symbol()), "IBM");
    EXPECT_EQ(header->size, CMsgSymbolData::kEmptyPackedSize);   // a quote, no books or trades
    EXPECT_FALSE(link.client.HasLog("Can't get CMsgSymbolData"));
}
