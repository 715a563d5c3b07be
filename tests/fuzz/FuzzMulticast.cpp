// Feeds arbitrary bytes to a multicast group's receiver as datagrams (a sequence number and one
// message each), cut at sizes taken from the input: the size checks, the decoding, the sequence
// check with its recovery requests, and the hand-over to the session's handler, which touches every
// byte of what it is given.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "protocol/CMessageBuffer.h"
#include "protocol/CServerMulticastSocket.h"
#include "protocol/CServerThread.h"
#include "protocol/IServerClient.h"

namespace {

class TouchingClient : public IServerClient {
public:
    void OnConnectionEvent(int, int) override {}
    void OnServerMessage(const CMessage* message, int) override
    {
        const volatile uint8_t* p = reinterpret_cast<const uint8_t*>(message);
        uint8_t sum = 0;
        for (std::size_t i = 0; i < MessageBytes(message); ++i)
            sum ^= p[i];
        (void)sum;
    }
    void WriteLog(const std::string&) override {}
    void AddStatusText(const std::string&, int) override {}
    void SetMainStatusText(const std::string&) override {}
    void DeleteDialog(void*) override {}
    int32_t GetTraderId() const override { return 1; }
    void SetLocalAddress(const std::string&) override {}
    SERVER_ADDRESSES GetServerAddresses() const override { return {}; }
};

class Receiver : public CServerMulticastSocket {
public:
    using CServerMulticastSocket::CServerMulticastSocket;
    void Deliver(const uint8_t* datagram, uint32_t count) { OnData(datagram, count); }
};

CMsgBranchSubscribeReply Reply()
{
    CMsgBranchSubscribeReply reply{};
    reply.level = 1;
    std::strcpy(reply.address, "239.1.1.1");
    reply.port = 30001;
    return reply;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 18))
        return 0;
    static TouchingClient client;
    static CServerThread thread(&client);   // never started: recovery requests find no connection
    static asio::io_context io;
    // One receiver for every run (its buffers are large); its streams start over for each input.
    static Receiver receiver(&thread, io, Reply(), "127.0.0.1");
    for (const char* symbol : {"MSFT", "IBM", ""}) {
        receiver.RemoveStream(symbol);
        receiver.SetExpected(symbol, 0);
    }
    // Each datagram: a 2-byte length, then that many bytes (as much as is left).
    while (size >= 2) {
        uint32_t count = static_cast<uint32_t>(data[0] | (data[1] << 8));
        data += 2;
        size -= 2;
        if (count > size)
            count = static_cast<uint32_t>(size);
        // An exact-size copy, so a read past the datagram is caught.
        std::vector<uint8_t> datagram(data, data + count);
        receiver.Deliver(datagram.data(), count);
        data += count;
        size -= count;
    }
    return 0;
}
