// Custom order: packed form, round trip and malformed buffers.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "protocol/CMsgCustomOrder.h"

namespace {

// Sizes the buffer from GetPackedSize and expects Pack to report exactly that many bytes, so every
// order packed through here also checks that the two agree. The checks don't stop the test: a
// failed Pack still returns the zero-filled buffer.
std::vector<char> PackOrder(const CMsgCustomOrder& order) {
    std::vector<char> bytes(static_cast<std::size_t>(order.GetPackedSize()));
    int32_t written = 0;
    EXPECT_TRUE(order.Pack(bytes.data(), static_cast<int32_t>(bytes.size()), &written));
    EXPECT_EQ(written, static_cast<int32_t>(bytes.size()));
    return bytes;
}

// Copies the word out, since the offset need not be aligned for an int32_t. The caller keeps at +
// 4 within the buffer; nothing here checks it.
int32_t WordAt(const std::vector<char>& b, std::size_t at) {
    int32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

}  // namespace

TEST(CustomOrder, ConstructorDefaults) {
    CMsgCustomOrder unnamed;
    EXPECT_EQ(unnamed.type, M_CUSTOM_ORDER);
    EXPECT_EQ(unnamed.hasName, 0);
    EXPECT_EQ(unnamed.customMode, 4);
    EXPECT_EQ(unnamed.fixedSize, 372);
    CMsgCustomOrder named("ABCDEFGHIJKLMNOPQRSTUVWXY");
    // 25 letters go in and the first 20 stay: a longer name is cut, not refused.
    EXPECT_STREQ(named.customName, "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(named.hasName, 1);
    EXPECT_THROW(named.dispersions.GetAt(0), std::out_of_range);
}

TEST(CustomOrder, PackedSizesAndCount) {
    CMsgCustomOrder order;
    std::vector<char> bytes = PackOrder(order);
    // Without dispersions not even a count word is written, or the size would be 376.
    EXPECT_EQ(bytes.size(), 372u);
    EXPECT_EQ(WordAt(bytes, 4), 372);
    EXPECT_EQ(WordAt(bytes, 8), M_CUSTOM_ORDER);

    order.dispersions.Add({930, 1000, 25.0});
    order.dispersions.Add({1000, 1600, 75.0});
    bytes = PackOrder(order);
    // 372 fixed bytes, a count word of 4 and two entries of 16 bytes each: 372 + 4 + 32 = 408.
    EXPECT_EQ(bytes.size(), 408u);
    EXPECT_EQ(WordAt(bytes, 372), 2);
    EXPECT_EQ(WordAt(bytes, 4), 408);
    char small[100];
    int32_t written = -1;
    // One byte less than the 408 needed. The claimed 407 is more than `small` really has, so the
    // refusal must come before any byte is written, and `written` must keep its -1.
    EXPECT_FALSE(order.Pack(small, 407, &written));
    EXPECT_EQ(written, -1);
}

TEST(CustomOrder, RoundTrip) {
    CMsgCustomOrder order("VWAP");
    order.SetSymbol("MSFT");
    order.quantity = 5000;
    order.price = 25.5f;
    SetField(order.account, "ACC1");
    order.reserveShares = 300;
    order.customMode = 7;
    order.priceOffset = 0.02f;
    order.discretionAmount = 0.05f;
    order.dispersions.Add({930, 1000, 40.0});
    order.dispersions.Add({1000, 1100, 60.0});
    const std::vector<char> bytes = PackOrder(order);

    CMsgCustomOrder back;
    ASSERT_TRUE(back.Unpack(bytes.data(), static_cast<int32_t>(bytes.size()))) << back.errorText;
    EXPECT_EQ(back.type, M_CUSTOM_ORDER);
    EXPECT_STREQ(back.symbol, "MSFT");
    EXPECT_EQ(back.quantity, 5000);
    EXPECT_FLOAT_EQ(back.price, 25.5f);
    EXPECT_STREQ(back.account, "ACC1");
    EXPECT_STREQ(back.customName, "VWAP");
    EXPECT_EQ(back.hasName, 1);
    EXPECT_EQ(back.reserveShares, 300);
    EXPECT_EQ(back.customMode, 7);
    EXPECT_FLOAT_EQ(back.priceOffset, 0.02f);
    EXPECT_FLOAT_EQ(back.discretionAmount, 0.05f);
    EXPECT_EQ(back.fixedSize, 372);
    // Stops here on a wrong count, as GetAt(1) below needs both entries.
    ASSERT_EQ(back.dispersions.GetCount(), 2u);
    EXPECT_EQ(back.dispersions.GetAt(1).timeFrom, 1000);
    EXPECT_DOUBLE_EQ(back.dispersions.GetAt(1).percentage, 60.0);
}

TEST(CustomOrder, UnpackBounds) {
    CMsgCustomOrder two;
    two.dispersions.Add({1, 2, 3.0});
    two.dispersions.Add({4, 5, 6.0});
    const std::vector<char> packed = PackOrder(two);

    struct Case {
        const char* name;
        std::vector<char> bytes;
        bool ok;
        std::size_t entries;
    };
    std::vector<Case> cases;
    cases.push_back({"371 bytes", std::vector<char>(packed.begin(), packed.begin() + 371), false, 0});
    cases.push_back({"372 bytes", std::vector<char>(packed.begin(), packed.begin() + 372), true, 0});
    // One to three bytes of the count word: the count is neither absent, as at 372 bytes, nor
    // whole.
    for (int n = 373; n <= 375; ++n)
        cases.push_back({"cut count", std::vector<char>(packed.begin(), packed.begin() + n), false, 0});
    {
        std::vector<char> b(packed.begin(), packed.begin() + 376);
        std::memset(b.data() + 372, 0, 4);
        cases.push_back({"count 0", b, true, 0});
    }
    // 407 bytes: the count says 2 and the first entry is whole, yet the order is refused and no
    // entry is kept.
    cases.push_back({"one entry short", std::vector<char>(packed.begin(), packed.end() - 1), false, 0});
    {
        std::vector<char> b = packed;
        // Times 16 bytes an entry, this count doesn't fit 32 bits, so a size computed in int32_t
        // would not show that the entries are missing.
        const int32_t huge = 0x7FFFFFFF;
        std::memcpy(b.data() + 372, &huge, 4);
        cases.push_back({"huge count", b, false, 0});
    }
    {
        std::vector<char> b = packed;
        const int32_t negative = -1;
        std::memcpy(b.data() + 372, &negative, 4);
        cases.push_back({"negative count", b, false, 0});
    }
    cases.push_back({"whole", packed, true, 2});
    for (const Case& c : cases) {
        CMsgCustomOrder order;
        EXPECT_EQ(order.Unpack(c.bytes.data(), static_cast<int32_t>(c.bytes.size())), c.ok) << c.name;
        // A refused buffer must leave the list empty, without the entries read before the fault.
        EXPECT_EQ(order.dispersions.GetCount(), c.entries) << c.name;
        if (!c.ok) {
            EXPECT_FALSE(order.errorText.empty()) << c.name;
        }
    }
}
