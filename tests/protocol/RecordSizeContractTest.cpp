// A decoded symbol record (102) or custom order (225) is an object whose size word keeps the length of
// the frame it came from. Every path that copies or reads a received message must stay inside what the
// object holds: a large book handed through the frame cutter to the copy, the queue and the log line.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ProtocolTestHelpers.h"
#include "protocol/CMessageBuffer.h"
#include "protocol/CMsgCustomOrder.h"
#include "protocol/CWebSocket.h"
#include "protocol/LockFreeMSGQueue.h"
#include "protocol/MessageLog.h"
#include "protocol/MessagePtr.h"

namespace {

// Does to each received message what the receivers of the program do with it.
class CopyingSocket : public CWebSocket
{
public:
    // No connection is opened and the io_context is never run; the tests push bytes in through
    // Feed, which leads to ProcessMessage.
    explicit CopyingSocket(asio::io_context& io) : CWebSocket(io, 0x500000, 0) {}

    int received = 0;
    std::vector<int32_t> bookSizes;    // Level 2 entries of each copied 102
    std::vector<std::string> customNames;
    LockFreeMSGQueue queue;

protected:
    void OnSend(int) override {}
    // Runs for each message the frame cutter delivers. A failed ASSERT leaves only this call, so
    // the test goes on with the next message.
    void ProcessMessage(CMessage* message) override
    {
        ++received;
        // Reads every byte that MessageBytes claims, so a memory checker reports a claim larger
        // than the object. Volatile keeps the compiler from dropping the loop, whose result is not
        // used.
        const volatile uint8_t* p = reinterpret_cast<const uint8_t*>(message);
        uint8_t sum = 0;
        for (std::size_t i = 0; i < MessageBytes(message); ++i)
            sum ^= p[i];
        (void)sum;
        MessagePtr copy = CopyMessage(message);
        ASSERT_TRUE(copy);
        if (copy->type == M_SYMBOL_DATA) {
            auto* record = static_cast<CMsgSymbolData*>(copy.get());
            std::vector<const CMsgLevel2*> book;
            record->GetFeedBook(book, FEED_NASDAQ);
            bookSizes.push_back(static_cast<int32_t>(book.size()));
        } else if (copy->type == M_CUSTOM_ORDER) {
            // The cast goes through CMsgOrder, the same base through which the order is packed
            // below.
            customNames.push_back(static_cast<CMsgCustomOrder*>(static_cast<CMsgOrder*>(copy.get()))->customName);
        }
        // Pushes the received message rather than the copy, so the queue has to work out the
        // packed length itself.
        EXPECT_TRUE(queue.Push(message));
        std::string line;
        // The result is ignored, because some types have no log line; the call is here for the
        // reads it makes.
        FormatMessageLogLine(message, kLogDirectionReceived, line, true);
    }
    void OnError(const char*, int) override {}
    void OnLog(const char*) override {}
};

// Packs a book of the given number of quotes into one frame.
std::vector<uint8_t> LargeBookFrame(int quotes)
{
    CMsgSymbolData record;
    record.SetSymbol("MSFT");
    for (int i = 0; i < quotes; ++i) {
        char mmid[16];
        // Each quote needs its own name, M000 to M399 for 400 quotes, because a repeated market
        // maker would replace its earlier entry and shrink the book.
        std::snprintf(mmid, sizeof(mmid), "M%03d", i);
        Apply(record, MakeQuote(FEED_NASDAQ, mmid, 10.0f - i * 0.01f, 100 + i, 10.1f + i * 0.01f, 200 + i));
    }
    CMessageBuffer codec;
    int32_t size = 0;
    std::unique_ptr<char[]> packed = codec.Pack(&record, &size);
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
    EXPECT_TRUE(packed) << codec.LastError();
    return std::vector<uint8_t>(packed.get(), packed.get() + size);
}

}  // namespace

TEST(RecordSizeContract, ALargeDecodedBookIsCopiedQueuedAndLoggedAsTheObjectItIs)
{
    const std::vector<uint8_t> frame = LargeBookFrame(400);
    ASSERT_GT(frame.size(), sizeof(CMsgSymbolData) * 4);   // the size word is far beyond the object

    CMsgCustomOrder order("VWAP");
    order.SetSymbol("MSFT");
    order.dispersions.Add(Dispersion{34200, 36000, 50.0});
    order.dispersions.Add(Dispersion{36000, 57600, 50.0});
    CMessageBuffer codec;
    int32_t orderSize = 0;
    std::unique_ptr<char[]> packedOrder = codec.Pack(static_cast<CMsgOrder*>(&order), &orderSize);
    ASSERT_TRUE(packedOrder) << codec.LastError();

    // Both frames go into one buffer and are fed in one call, so the cutter has to find where the
    // book ends and the order begins.
    std::vector<uint8_t> wire(frame);
    wire.insert(wire.end(), packedOrder.get(), packedOrder.get() + orderSize);
    asio::io_context io;
    CopyingSocket socket(io);
    socket.Feed(wire.data(), wire.size());

    ASSERT_EQ(socket.received, 2);
    EXPECT_EQ(socket.bookSizes, std::vector<int32_t>{400});
    EXPECT_EQ(socket.customNames, std::vector<std::string>{"VWAP"});
    // The queue holds the packed forms: each parses back as what was sent.
    std::vector<LOCKFREE_MSG_NODE*> nodes;
    while (LOCKFREE_MSG_NODE* node = socket.queue.Pop())
        nodes.push_back(node);
    ASSERT_EQ(nodes.size(), 2u);
    for (LOCKFREE_MSG_NODE* node : nodes) {
        CMessageBuffer decoder;
        // The decoder gets its own copy of the bytes. That copy must live until
        // ReleaseDecodedMessage, which takes the buffer along with the message; the node is freed
        // separately.
        std::vector<char> bytes(node->data, node->data + node->length);
        CMessage* decoded = decoder.GetFromBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
        ASSERT_NE(decoded, nullptr) << decoder.LastError();
        EXPECT_TRUE(IsDecodedType(decoded->type));
        ReleaseDecodedMessage(decoded, bytes.data());
        LockFreeMSGQueue::FreeNode(node);
    }
}

// No contents are compared here. What counts is that each seed runs through without a crash, and
// that every message cut from it can be copied and queued.
TEST(RecordSizeContract, EverySeedOfEveryFuzzCorpusPassesTheFrameCutter)
{
    const std::filesystem::path corpus = std::filesystem::path(CP_SOURCE_DIR) / "tests/fuzz/corpus";
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Single bytes split every header, 7 puts the cuts at uneven places, and 4096 delivers
        // small files whole. A 10-byte file with split 7 arrives as 7 and 3 bytes.
        for (int split : {1, 7, 4096}) {
            asio::io_context io;
            CopyingSocket socket(io);
            for (std::size_t at = 0; at < bytes.size(); at += static_cast<std::size_t>(split))
                socket.Feed(bytes.data() + at, std::min<std::size_t>(static_cast<std::size_t>(split), bytes.size() - at));
            // Popped nodes belong to the caller, so the queue is emptied before the socket goes.
            while (LOCKFREE_MSG_NODE* node = socket.queue.Pop())
                LockFreeMSGQueue::FreeNode(node);
        }
        ++files;
    }
    // Keeps the test from passing on an almost empty corpus: at least 6 files must have been read.
    EXPECT_GT(files, 5);
}
