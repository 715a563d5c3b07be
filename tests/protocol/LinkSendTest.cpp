// The framed socket's sending over a real loopback connection: whole messages in order, queued while
// connecting, and a peer that stops reading ends the connection instead of losing messages one by one.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "protocol/CWebSocket.h"
#include "tests/protocol/LinkTestFrames.h"

using namespace linktest;

namespace {

// Exposes the socket's callbacks as counters and lists. OnError fills errors, which the second
// test's sending loop watches to know when to stop.
class SendingSocket : public CWebSocket
{
public:
    SendingSocket(asio::io_context& io, uint32_t maxSendBuffer) : CWebSocket(io, maxSendBuffer, 0) {}
    int connects = 0;
    std::vector<std::string> errors, logs;

protected:
    void OnConnect(int code) override { connects += code == 0 ? 1 : 0; }
    void OnSend(int code) override { CanSend(code == 0); }
    void OnError(const char* text, int) override { errors.emplace_back(text); }
    void OnLog(const char* text) override { logs.emplace_back(text); }
};

// Accepts one connection on 127.0.0.1 and reads nothing until told to.
struct Peer
{
    asio::ip::tcp::acceptor acceptor;
    asio::ip::tcp::socket socket;
    // Port 0 lets the system pick a free port, and Port() reads back the one it chose. The accept
    // started here completes only while the io_context is being run.
    explicit Peer(asio::io_context& io)
        : acceptor(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)), socket(io)
    {
        acceptor.async_accept(socket, [](const asio::error_code&) {});
    }
    int Port() const { return acceptor.local_endpoint().port(); }
};

// Runs the context in slices of 5 ms and checks the condition between them, for at most 30
// seconds. The condition is evaluated once more for the result, so it must bear being called again
// after it has come true.
template <typename Pred>
bool RunUntil(asio::io_context& io, Pred pred)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!pred() && std::chrono::steady_clock::now() < deadline)
        io.run_for(std::chrono::milliseconds(5));
    return pred();
}

}  // namespace

TEST(LinkSend, MessagesSentWhileConnectingArriveWholeAndInOrder)
{
    asio::io_context io;
    Peer peer(io);
    auto socket = std::make_shared<SendingSocket>(io, 0x500000);
    EXPECT_EQ(socket->Send("x", 1), 0);   // no socket yet
    // The context is not run until RunUntil below, so the connection can't be reported as complete
    // during the loop. All 50 frames, 3,600 bytes, are therefore accepted before OnConnect.
    socket->Connect("127.0.0.1", peer.Port());
    Bytes expected;
    for (int i = 0; i < 50; ++i) {
        Bytes frame = MakeFrame(M_LEVEL1, 72, static_cast<uint8_t>(i));
        ASSERT_EQ(socket->Send(frame.data(), static_cast<int>(frame.size())), 72);
        Append(expected, frame);
    }
    EXPECT_EQ(socket->Send(expected.data(), 0), 0);
    EXPECT_EQ(socket->LastText(), "Nothing to send");
    Bytes got(expected.size());
    size_t held = 0;
    ASSERT_TRUE(RunUntil(io, [&] {
        asio::error_code ec;
        // Checking available() first keeps the blocking read_some from stalling the loop that also
        // drives the sender. A read may end in the middle of a frame, so held adds up the pieces.
        if (peer.socket.is_open() && peer.socket.available(ec) > 0)
            held += peer.socket.read_some(asio::buffer(got.data() + held, got.size() - held), ec);
        return held == got.size();
    }));
    EXPECT_EQ(got, expected);
    EXPECT_EQ(socket->connects, 1);
    EXPECT_TRUE(socket->errors.empty());
}

TEST(LinkSend, APeerThatStopsReadingEndsTheConnectionNotSingleMessages)
{
    asio::io_context io;
    Peer peer(io);
    auto socket = std::make_shared<SendingSocket>(io, 4096);   // at most 64 KiB may wait
    socket->Connect("127.0.0.1", peer.Port());
    // Waiting until the socket is ready makes the failure below come from a full queue, not from a
    // connection still being set up.
    ASSERT_TRUE(RunUntil(io, [&] { return socket->IsReady() != 0; }));
    Bytes frame = MakeFrame(M_TEXT, 700);
    int accepted = 0;
    // The kernel's buffers take a few megabytes first; the queue then fills.
    for (int i = 0; i < 100000 && socket->errors.empty(); ++i) {
        if (socket->Send(frame.data(), static_cast<int>(frame.size())) != 0)
            ++accepted;
        else
            break;
    }
    ASSERT_EQ(socket->errors.size(), 1u);
    EXPECT_EQ(socket->errors[0].rfind("Send buffer is too big", 0), 0u) << socket->errors[0];
    // The message that hit the limit was not added to the queue, which stays within its bound even
    // after the failure.
    EXPECT_LE(socket->QueuedBytes(), socket->MaxQueuedBytes());
    EXPECT_GT(accepted, 0);
}
