/*
 * Feeds the commodity cache with list and data messages through OnMessage and checks what its
 * getters and request builders then give. The sub-kind of a list decides where it goes: 0 for
 * roots, 1 for the contracts of a root, 2 for the options of a contract, and the built requests
 * carry the same numbers. Helpers turn short literals into the byte frames the cache reads, and
 * two cases alter the counts in such a frame by hand. Each test has its own cache, and within a
 * test later lists build on earlier ones.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "marketdata/CCommodityCache.h"
#include "protocol/CMsgCommodityResponse.h"

namespace {

using Names = std::set<std::string>;

// Zeroes the field and copies at most n - 1 characters, so the text stays terminated. Nothing is
// trimmed, which lets a test send a symbol with a trailing space.
void SetRaw(char* field, std::size_t n, const char* text)
{
    std::memset(field, 0, n);
    std::memcpy(field, text, std::min(std::strlen(text), n - 1));
}

// The frame of a list as the server sends it.
std::unique_ptr<char[]> Frame(const CMsgCommodityResponse& list)
{
    // Takes over the array that Serialize returns and frees it with the frame.
    return std::unique_ptr<char[]>(list.Serialize());
}

// A received list of the given kind.
void Send(CCommodityCache& store, int subKind, const char* root, const char* contract,
          const std::vector<const char*>& items)
{
    CMsgCommodityResponse list;
    list.subKind = subKind;
    SetRaw(list.root, sizeof list.root, root);
    SetRaw(list.symbol, sizeof list.symbol, contract);
    list.AllocateItems(static_cast<int32_t>(items.size()));
    for (const char* item : items)
        list.AddItem(item);
    // The frame lives until OnMessage returns and is freed right after, so the later getters
    // depend on what the cache took out of it.
    store.OnMessage(reinterpret_cast<const CMessage*>(Frame(list).get()));
}

void SendData(CCommodityCache& store, const char* symbol, int market)
{
    CMessage data;
    data.type = M_COMMODITY_DATA;
    data.size = 32;
    SetRaw(data.symbol, sizeof data.symbol, symbol);
    data.market = market;
    store.OnMessage(&data);
}

std::vector<std::string> Items(const CMsgCommodityResponse& request)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < request.itemsFilled; ++i)
        out.push_back(request.Item(i));
    return out;
}

}  // namespace

TEST(CommodityStore, ListsAddUpOrReplace)
{
    CCommodityCache store;
    Send(store, 0, "", "", {"NQ", "ES"});
    Send(store, 0, "", "", {"ES", "CL"});
    EXPECT_EQ(store.GetRoots(), (Names{"CL", "ES", "NQ"}));

    // A leading bar is skipped and the name runs to the next bar: "ESZ8|Dec 08" gives ESZ8,
    // "|ESM9|x" gives ESM9 and "||" an empty name. Unlike the roots, a new contract list replaces
    // the old one.
    Send(store, 1, "ES", "", {"ESZ8|Dec 08", "ESH9", "|ESM9|x", "||"});
    EXPECT_EQ(store.GetContracts("ES"), (Names{"", "ESH9", "ESM9", "ESZ8"}));
    Send(store, 1, "ES", "", {"ESM9"});
    EXPECT_EQ(store.GetContracts("ES"), (Names{"ESM9"}));

    Send(store, 2, "ES", "ESM9", {"ESM9 C1500", "ESM9 P1400"});
    EXPECT_EQ(store.GetOptions("ESM9"), (Names{"ESM9 C1500", "ESM9 P1400"}));
    Send(store, 7, "ES", "", {"XX"});  // unknown sub-kind: nothing
    EXPECT_EQ(store.GetContracts("ES"), (Names{"ESM9"}));

    // A head that counts more items than its frame holds: only the items the frame holds are read.
    CMsgCommodityResponse list;
    list.subKind = 0;
    list.AllocateItems(1);
    list.AddItem("GC");
    // At 16 bytes an item, 1 << 30 items come to 2^34 bytes, which is 0 in 32-bit arithmetic; the
    // limit has to hold for that count as well as for a plain 5.
    for (int32_t claimed : {5, 1 << 30}) {
        auto frame = Frame(list);
        auto* head = reinterpret_cast<COMMODITY_RESPONSE_HEAD*>(frame.get());
        head->itemsFilled = claimed;
        head->itemSlots = claimed;
        store.OnMessage(head);
    }
    EXPECT_EQ(store.GetRoots(), (Names{"CL", "ES", "GC", "NQ"}));
    // Items past the slots the head says it has are not read.
    CMsgCommodityResponse two;
    two.AllocateItems(2);
    two.AddItem("AU");
    two.AddItem("XX");
    auto frame = Frame(two);
    reinterpret_cast<COMMODITY_RESPONSE_HEAD*>(frame.get())->itemSlots = 1;
    store.OnMessage(reinterpret_cast<const CMessage*>(frame.get()));
    EXPECT_EQ(store.GetRoots(), (Names{"AU", "CL", "ES", "GC", "NQ"}));
}

TEST(CommodityStore, RequestBuilders)
{
    CCommodityCache store;
    CMsgCommodityResponse request;
    request.subKind = 0;
    // With nothing stored the builders return false and leave the request as it was.
    EXPECT_FALSE(store.BuildCommodityListRequest(&request));
    EXPECT_FALSE(store.BuildContractListRequest("ES", &request));
    EXPECT_EQ(request.itemSlots, 0);

    Send(store, 0, "", "", {"NQ", "ES"});
    ASSERT_TRUE(store.BuildCommodityListRequest(&request));
    EXPECT_EQ(Items(request), (std::vector<std::string>{"ES", "NQ"}));
    EXPECT_EQ(request.subKind, 0);
    // A head of 76 bytes and two items of 16, so 108. The items come in sorted order, not in the
    // order received.
    EXPECT_EQ(request.size, 76 + 2 * 16);

    Send(store, 1, "ES", "", {"ESZ8|Dec 08", "ESH9"});
    ASSERT_TRUE(store.BuildContractListRequest("ES", &request));
    EXPECT_EQ(request.subKind, 1);
    EXPECT_EQ(std::string(FieldText(request.root)), "ES");
    EXPECT_EQ(Items(request), (std::vector<std::string>{"ESH9", "ESZ8"}));

    // Contracts known, but this contract's options never arrived: the request stays as it was.
    CMsgCommodityResponse untouched;
    EXPECT_FALSE(store.BuildOptionListRequest("ES", "ESZ8", &untouched));
    EXPECT_EQ(untouched.subKind, 0);
    EXPECT_EQ(untouched.itemSlots, 0);
    Send(store, 2, "ES", "ESZ8", {"ESZ8 C900"});
    EXPECT_FALSE(store.BuildOptionListRequest("NQ", "ESZ8", &untouched));  // root without contracts
    ASSERT_TRUE(store.BuildOptionListRequest("ES", "ESZ8", &request));
    EXPECT_EQ(request.subKind, 2);
    EXPECT_EQ(request.Symbol(), "ESZ8");
    EXPECT_EQ(Items(request), (std::vector<std::string>{"ESZ8 C900"}));
}

TEST(CommodityStore, RecordsKeepTheirFirstIdentity)
{
    CCommodityCache store;
    SendData(store, "ESZ8 ", 15);
    SendData(store, "ESZ8 ", 69);  // a second message makes no second record
    CCommodityData out("", 0);
    ASSERT_TRUE(store.GetCommodity("ESZ8 ", &out));
    // The record is found by the exact text sent, trailing space and case included, while the
    // symbol in its Level 1 data reads without the space.
    EXPECT_EQ(out.name, "ESZ8 ");
    EXPECT_EQ(out.info.market, 15);
    EXPECT_EQ(out.level1.Symbol(), "ESZ8");
    EXPECT_EQ(out.level1.bidPrice, 0.0f);
    EXPECT_EQ(out.lastTrade.price, 0.0f);
    EXPECT_FALSE(store.GetCommodity("ESZ8", &out));
    EXPECT_FALSE(store.GetCommodity("esz8 ", &out));
    EXPECT_FALSE(store.GetCommodity("", &out));
    EXPECT_FALSE(store.GetCommodity(nullptr, &out));
    store.RemoveAll();
    EXPECT_FALSE(store.GetCommodity("ESZ8 ", &out));
}
