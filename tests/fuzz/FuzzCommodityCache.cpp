// Hands arbitrary received frames of the commodity lists (129) and commodity data (130) to the
// commodity store, as the session does with every frame, then builds the list requests from what it
// kept. Nothing may crash or read past a frame.
//
// Input: frames of [length lo][length hi][length bytes]; the frame's size word is its length, its type
// 130 when the frame's first byte is odd, else 129.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "marketdata/CCommodityCache.h"
#include "protocol/CMsgCommodityResponse.h"
#include "protocol/MessageTypes.h"

namespace {

void BuildRequests(CCommodityCache& store)
{
    CMsgCommodityResponse roots;
    if (store.BuildCommodityListRequest(&roots))
        std::unique_ptr<char[]>(roots.Serialize());
    for (const std::string& root : store.GetRoots()) {
        CMsgCommodityResponse contracts;
        if (store.BuildContractListRequest(root, &contracts))
            std::unique_ptr<char[]>(contracts.Serialize());
        for (const std::string& contract : store.GetContracts(root)) {
            CMsgCommodityResponse options;
            if (store.BuildOptionListRequest(root, contract, &options))
                std::unique_ptr<char[]>(options.Serialize());
            store.GetOptions(contract);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 18))
        return 0;
    CCommodityCache store;
    std::vector<std::string> names;
    while (size >= 2) {
        std::size_t length = data[0] | (static_cast<std::size_t>(data[1]) << 8);
        data += 2;
        size -= 2;
        length = std::min(length, size);
        std::vector<char> frame(std::max<std::size_t>(length, kMessageHeaderSize), 0);
        std::memcpy(frame.data(), data, length);
        const int32_t sizeWord = static_cast<int32_t>(frame.size());
        const int32_t type = (frame[0] & 1) ? M_COMMODITY_DATA : M_COMMODITY_RESPONSE;
        std::memcpy(frame.data() + 4, &sizeWord, 4);
        std::memcpy(frame.data() + 8, &type, 4);
        const auto* message = reinterpret_cast<const CMessage*>(frame.data());
        store.OnMessage(message);
        if (type == M_COMMODITY_DATA)
            names.emplace_back(message->Symbol());
        data += length;
        size -= length;
    }
    BuildRequests(store);
    CCommodityData commodity("", 0);
    for (const std::string& name : names)
        store.GetCommodity(name.c_str(), &commodity);
    return 0;
}
