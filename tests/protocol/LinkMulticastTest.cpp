// The sequence check of a multicast receiver, driven without a network.

#include <gtest/gtest.h>

#include "protocol/LinkAsio.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "protocol/CServerMulticastSocket.h"
#include "protocol/CServerThread.h"
#include "protocol/DataRecords.h"

namespace {

// Stands in for the client behind the receiver and turns deliveries into a list that can be
// compared. The test stores each IBM quote's sequence number in bidSize, so delivered reads as the
// sequence numbers that got through, in order. The cast to CMsgLevel1 holds because the test feeds
// the receiver no other record type.
class SinkClient : public IServerClient
{
public:
    void OnConnectionEvent(int, int) override {}
    void OnServerMessage(const CMessage* message, int kind) override
    {
        EXPECT_EQ(kind, CONNECTION_MULTICAST);
        delivered.push_back(reinterpret_cast<const CMsgLevel1*>(message)->bidSize);
    }
    void WriteLog(const std::string&) override {}
    void AddStatusText(const std::string&, int) override {}
    void SetMainStatusText(const std::string&) override {}
    void DeleteDialog(void*) override {}
    int32_t GetTraderId() const override { return 0; }
    void SetLocalAddress(const std::string&) override {}
    SERVER_ADDRESSES GetServerAddresses() const override { return {}; }
    std::vector<int32_t> delivered;
};

}  // namespace

TEST(LinkMulticast, SequenceCheckDeliversDropsAndAsksForGaps)
{
    struct Case
    {
        const char* name;
        uint32_t expected;                 // the stream's expected sequence before the datagrams
        std::vector<uint32_t> sequences;   // datagrams in arrival order
        std::vector<int32_t> delivered;
        uint32_t expectedAfter;
        size_t recoveryRequests;
    };
    // In the first case 10 and 11 match and move the expected number to 12, while the second 11
    // and the 9 lie below it and are dropped. In the second, 13 against 10 is still delivered,
    // moves the expected number to 14 and posts one request for the gap.
    const std::vector<Case> cases = {
        {"repeats and old ones dropped", 10, {10, 11, 11, 9}, {10, 11}, 12, 0},
        {"a gap asks once and goes on", 10, {13}, {13}, 14, 1},
        {"not started takes the first it sees", 0, {57, 58}, {57, 58}, 59, 0},
        {"sequence 0 is outside the sequence", 10, {0, 10}, {0, 10}, 11, 0},
        {"a wrapped-around old number is dropped", 0xFFFFFFF0u, {5}, {}, 0xFFFFFFF0u, 0},
    };
    for (const Case& c : cases) {
        SinkClient client;
        CServerThread thread(&client);   // not started: recovery requests wait in its queue
        asio::io_context io;
        CMsgBranchSubscribeReply reply{};
        reply.level = 0;
        std::strcpy(reply.address, "239.255.0.9");
        reply.port = 1;
        auto receiver = std::make_shared<CServerMulticastSocket>(&thread, io, reply, "127.0.0.1");
        receiver->SetExpected("IBM", c.expected);
        receiver->SetExpected("MSFT", 1);
        for (uint32_t sequence : c.sequences) {
            CMsgLevel1 quote;
            quote.SetSymbol("IBM");
            quote.bidSize = static_cast<int32_t>(sequence);
            receiver->OnMessage(&quote, sequence);
        }
        CMsgLevel1 unknown;
        unknown.SetSymbol("ORCL");
        // Sequence 1 is just what the MSFT stream expects, so a lookup that fell back to another
        // stream would deliver this quote and spoil the comparison below.
        receiver->OnMessage(&unknown, 1);   // no such stream: dropped
        EXPECT_EQ(client.delivered, c.delivered) << c.name;
        uint32_t after = 0;
        ASSERT_TRUE(receiver->GetExpected("IBM", after));
        EXPECT_EQ(after, c.expectedAfter) << c.name;
        // poll() runs the handlers that are ready without blocking and returns how many it ran.
        // The count is exact only because no started thread has taken them first.
        EXPECT_EQ(thread.Context().poll(), c.recoveryRequests) << c.name;   // posted sends, none with no connection
    }
}
