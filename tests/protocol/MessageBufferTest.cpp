// Frames to messages and messages to buffers.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "ProtocolTestHelpers.h"
#include "protocol/CMessageBuffer.h"
#include "protocol/CMsgCustomOrder.h"

// Checks both directions of the codec: Pack turns a message into an owned byte array and its
// length, and GetFromBuffer turns bytes back into a message. A plain frame comes back as the same
// memory, while symbol data is decoded into a separate object that has to be released. Each test
// ends by passing a length that is too short and expects null plus a text in LastError.
TEST(MessageBuffer, PlainFramesPassThroughUncopied) {
    CMsgLevel1 q = MakeLevel1(10.0f, 100, 10.1f, 200);
    CMessageBuffer decoder;
    char* frame = reinterpret_cast<char*>(&q);
    EXPECT_EQ(decoder.GetFromBuffer(frame, q.size), reinterpret_cast<CMessage*>(frame));

    int32_t n = 0;
    std::unique_ptr<char[]> bytes = decoder.Pack(&q, &n);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(n, 72);
    EXPECT_EQ(std::memcmp(bytes.get(), &q, 72), 0);

    // Only the length argument shrinks; the frame's own size field still says 72. The reported 20
    // is therefore the length passed in.
    EXPECT_EQ(decoder.GetFromBuffer(frame, 20), nullptr);
    EXPECT_EQ(decoder.LastError(), "Message shorter than its header: 20 bytes");
}

TEST(MessageBuffer, SymbolDataBothWays) {
    CMsgSymbolData r("MSFT");
    Apply(r, MakeQuote(FEED_NASDAQ, "GSCO", 10.0f, 100, 10.1f, 200));
    Apply(r, MakeTrade(FEED_NASDAQ, 10.05f, 100));
    CMessageBuffer codec;
    int32_t n = 0;
    std::unique_ptr<char[]> bytes = codec.Pack(&r, &n);
    ASSERT_TRUE(bytes) << codec.LastError();
    EXPECT_EQ(n, 488 + 68 + 80);

    CMessage* message = codec.GetFromBuffer(bytes.get(), n);
    ASSERT_NE(message, nullptr) << codec.LastError();
    // The message lies outside the packed array, so freeing that array would not free it. Hence
    // the release call below, made once the book has been read.
    EXPECT_NE(reinterpret_cast<char*>(message), bytes.get());
    auto* back = static_cast<CMsgSymbolData*>(message);
    std::vector<const CMsgLevel2*> book;
    EXPECT_TRUE(back->GetFeedBook(book, FEED_NASDAQ));
    EXPECT_EQ(book.size(), 1u);
    ReleaseDecodedMessage(message, bytes.get());

    EXPECT_EQ(codec.GetFromBuffer(bytes.get(), n - 1), nullptr);
    // rfind with position 0 matches only at the start, so this tests a prefix and leaves the rest
    // of the text open.
    EXPECT_EQ(codec.LastError().rfind("Can't get CMsgSymbolData from buffer: Buffer too small", 0), 0u)
        << codec.LastError();
}

TEST(MessageBuffer, CustomOrderBothWays) {
    CMsgCustomOrder order("TWAP");
    order.quantity = 10;
    order.dispersions.Add({1, 2, 100.0});
    CMessageBuffer codec;
    int32_t n = 0;
    std::unique_ptr<char[]> bytes = codec.Pack(static_cast<CMsgOrder*>(&order), &n);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(n, 392);
    CMessage* message = codec.GetFromBuffer(bytes.get(), n);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->type, M_CUSTOM_ORDER);
    // The way down passes through CMsgOrder, the base the order was packed as. static_cast checks
    // nothing at run time, so the type is compared first.
    const auto* back = static_cast<CMsgCustomOrder*>(static_cast<CMsgOrder*>(message));
    EXPECT_STREQ(back->customName, "TWAP");
    EXPECT_EQ(back->dispersions.GetCount(), 1u);
    ReleaseDecodedMessage(message, bytes.get());

    // 380 is 12 bytes short of the packed 392.
    EXPECT_EQ(codec.GetFromBuffer(bytes.get(), 380), nullptr);
    EXPECT_EQ(codec.LastError(), "Can't get CMsgCutomOrder from buffer.");
}
