// Feeds arbitrary bytes to the framed socket's reader, with compression off and on at the start, in reads
// of sizes taken from the input itself. Nothing may crash, hang or read out of bounds.

#include <cstddef>
#include <cstdint>

#include <cstdlib>

#include "protocol/CMessageBuffer.h"
#include "protocol/CWebSocket.h"
#include "protocol/MessagePtr.h"

namespace {

class SinkSocket : public CWebSocket
{
public:
    SinkSocket(asio::io_context& io, int compressed) : CWebSocket(io, 0x500000, compressed) {}

protected:
    void OnSend(int) override {}
    void ProcessMessage(CMessage* message) override
    {
        // Touch every byte of the record, as a receiver would, and copy it as the queues do.
        const volatile uint8_t* p = reinterpret_cast<const uint8_t*>(message);
        uint8_t sum = 0;
        const std::size_t bytes = MessageBytes(message);
        for (std::size_t i = 0; i < bytes; ++i)
            sum ^= p[i];
        (void)sum;
        MessagePtr copy = CopyMessage(message);
        if (!copy)
            abort();   // the reader hands on only records at least as long as their header
    }
    void OnError(const char*, int) override {}
    void OnLog(const char*) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // First byte: bit 0 compression at the start, the rest the size of each read.
    const int compressed = data[0] & 1;
    const size_t chunk = 1 + (data[0] >> 1) * 17;
    ++data;
    --size;
    // One socket per starting mode for every run, started over per input: making a socket makes its
    // large buffers, and under AddressSanitizer that cost a hundred times the feeding itself.
    static asio::io_context io;   // the reader never touches it
    static SinkSocket sockets[2] = {SinkSocket(io, 0), SinkSocket(io, 1)};
    SinkSocket& socket = sockets[compressed];
    socket.RestartReader(compressed);
    while (size > 0) {
        size_t n = size < chunk ? size : chunk;
        socket.Feed(data, n);
        data += n;
        size -= n;
    }
    return 0;
}
