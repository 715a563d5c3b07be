// Received commodity lists (129) and quotes (130) read from their frames' bytes: whatever the head's
// counts say, nothing past the frame is read, and texts without their terminator stop at their field.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "protocol/CMsgCommodityResponse.h"
#include "protocol/CommodityList.h"

namespace {

// A list frame of `items` (16 bytes each, as a sender lays them out) whose head claims other counts.
std::vector<char> ListFrame(const std::vector<std::string>& items, int32_t filled, int32_t slots,
                            int32_t itemSize = 16)
{
    CMsgCommodityResponse head;
    head.subKind = 1;
    SetField(head.root, "CME");
    std::vector<char> frame(static_cast<size_t>(CMsgCommodityResponse::kHeadSize) + items.size() * 16, 0);
    for (size_t i = 0; i < items.size(); ++i)
        std::memcpy(frame.data() + CMsgCommodityResponse::kHeadSize + i * 16, items[i].data(),
                    std::min<size_t>(items[i].size(), 16));
    head.itemsFilled = filled;
    head.itemSlots = slots;
    head.itemSize = itemSize;
    head.size = static_cast<int32_t>(frame.size());
    std::memcpy(frame.data(), static_cast<const COMMODITY_RESPONSE_HEAD*>(&head), CMsgCommodityResponse::kHeadSize);
    return frame;
}

TEST(CommodityList, ReadsOnlyWhatTheFrameHolds)
{
    const std::string sixteen = "ABCDEFGHIJKLMNOP";  // no terminator in its field
    struct Case {
        const char* what;
        std::vector<std::string> items;
        int32_t filled, slots, itemSize;
        std::vector<std::string> read;
    };
    const Case cases[] = {
        {"counts as sent", {"ES|Dec", "NQ"}, 2, 2, 16, {"ES|Dec", "NQ"}},
        {"a count beyond the frame", {"ES", "NQ"}, 50, 50, 16, {"ES", "NQ"}},
        {"capacity below the count", {"ES", "NQ", "YM"}, 3, 1, 16, {"ES"}},
        {"an item size other than 16 keeps the sender's stride", {"ES", "NQ"}, 2, 2, 64, {"ES", "NQ"}},
        {"no items", {}, 0, 0, 16, {}},
        {"negative counts", {"ES"}, -1, 5, 16, {}},
        {"an unterminated text stops at its field", {sixteen, "NQ"}, 2, 2, 16, {sixteen, "NQ"}},
    };
    for (const Case& c : cases) {
        const std::vector<char> frame = ListFrame(c.items, c.filled, c.slots, c.itemSize);
        COMMODITY_LIST list;
        ASSERT_TRUE(ReadCommodityList(frame.data(), frame.size(), list)) << c.what;
        EXPECT_EQ(list.items, c.read) << c.what;
        EXPECT_EQ(list.subKind, 1) << c.what;
        EXPECT_EQ(list.root, "CME") << c.what;
    }
    // A frame cut inside an item: only the whole items count; shorter than the head: nothing.
    std::vector<char> frame = ListFrame({"ES", "NQ"}, 2, 2);
    COMMODITY_LIST list;
    ASSERT_TRUE(ReadCommodityList(frame.data(), frame.size() - 1, list));
    EXPECT_EQ(list.items, (std::vector<std::string>{"ES"}));
    EXPECT_FALSE(ReadCommodityList(frame.data(), CMsgCommodityResponse::kHeadSize - 1, list));
    // A store's answer serialised reads back whole.
    CMsgCommodityResponse answer;
    answer.AllocateItems(2);
    answer.AddItem("CME");
    answer.AddItem("NYBOT");
    const std::unique_ptr<char[]> bytes(answer.Serialize());
    ASSERT_TRUE(ReadCommodityList(bytes.get(), CMsgCommodityResponse::kHeadSize + 32, list));
    EXPECT_EQ(list.items, (std::vector<std::string>{"CME", "NYBOT"}));

    EXPECT_EQ(CommodityContractText("ESZ8|Dec 08"), "ESZ8");
    EXPECT_EQ(CommodityContractText("||ESZ8|Dec"), "ESZ8");
    EXPECT_EQ(CommodityContractText("ESZ8"), "ESZ8");
    EXPECT_EQ(CommodityContractText("|||"), "");
}

TEST(CommodityList, AShortQuoteReadsAsFarAsItsFrame)
{
    CMsgCommodityQuote sent;
    sent.SetSymbol("ES");
    SetField(sent.root, "CME");
    SetField(sent.option, "DEC 08");
    sent.last = 101.5f;
    sent.bid = 101.25f;
    sent.high = 103;
    CMsgCommodityQuote read;
    ASSERT_TRUE(ReadCommodityQuote(&sent, sizeof sent, read));
    EXPECT_EQ(read.last, 101.5f);
    EXPECT_EQ(read.high, 103.0f);
    EXPECT_EQ(std::string(FieldText(read.option)), "DEC 08");
    // Cut after the bid: the bid is there, the rest reads 0.
    ASSERT_TRUE(ReadCommodityQuote(&sent, 76, read));
    EXPECT_EQ(read.bid, 101.25f);
    EXPECT_EQ(read.high, 0.0f);
    EXPECT_EQ(read.ask, 0.0f);
    EXPECT_FALSE(ReadCommodityQuote(&sent, 31, read));
}

}  // namespace
