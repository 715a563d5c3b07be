#include "marketdata/CCommodityCache.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "protocol/CMsgCommodityResponse.h"

namespace {

// The first "|"-separated token of a contract item ("ESZ8|Dec 08" gives "ESZ8").
std::string FirstToken(const std::string& item)
{
    const std::size_t start = item.find_first_not_of('|');
    if (start == std::string::npos)
        return "";
    const std::size_t end = item.find('|', start);
    return item.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

CCommodityCache::~CCommodityCache()
{
    RemoveAll();
}

BOOL CCommodityCache::OnMessage(const CMessage* message)
{
    if (!message)
        return TRUE;
    if (message->type == M_COMMODITY_RESPONSE && message->size >= CMsgCommodityResponse::kHeadSize) {
        // A received list is a frame: the head, then its items of kItemSize bytes each (as Serialize
        // writes them). Only items the frame holds are read, whatever the head's counts say.
        const auto& head = *static_cast<const COMMODITY_RESPONSE_HEAD*>(message);
        const char* items = reinterpret_cast<const char*>(message) + CMsgCommodityResponse::kHeadSize;
        const int32_t held = (message->size - CMsgCommodityResponse::kHeadSize) / CMsgCommodityResponse::kItemSize;
        const int32_t count = std::max(0, std::min({head.itemsFilled, head.itemSlots, held}));
        OnList(head, items, count);
    } else if (message->type == M_COMMODITY_DATA) {
        const std::string name(FieldText(message->symbol));
        std::lock_guard guard(storeLock);
        if (commodityMap.find(name) == commodityMap.end())
            commodityMap.emplace(name, std::make_unique<CCommodityData>(name.c_str(), message->market));
    }
    return TRUE;
}

void CCommodityCache::OnList(const COMMODITY_RESPONSE_HEAD& list, const char* itemBytes, int32_t count)
{
    std::vector<std::string> items;
    for (int32_t i = 0; i < count; ++i) {
        const char* item = itemBytes + static_cast<std::size_t>(i) * CMsgCommodityResponse::kItemSize;
        items.emplace_back(item, ::strnlen(item, CMsgCommodityResponse::kItemSize));
    }

    std::lock_guard guard(storeLock);
    switch (list.subKind) {
    case 0:
        commodityRoots.insert(items.begin(), items.end());
        break;
    case 1: {
        std::set<std::string> contracts;
        for (const auto& item : items)
            contracts.insert(FirstToken(item));
        contractsByRoot[std::string(FieldText(list.root))] = std::move(contracts);
        break;
    }
    case 2:
        optionsByContract[std::string(FieldText(list.symbol))] = std::set<std::string>(items.begin(), items.end());
        break;
    default:
        break;
    }
}

void CCommodityCache::FillItems(const std::set<std::string>& names, CMsgCommodityResponse* request)
{
    request->AllocateItems(static_cast<int32_t>(names.size()));
    for (const auto& name : names)
        request->AddItem(name.c_str());
}

BOOL CCommodityCache::BuildCommodityListRequest(CMsgCommodityResponse* request)
{
    std::lock_guard guard(storeLock);
    if (!request || commodityRoots.empty())
        return FALSE;
    FillItems(commodityRoots, request);
    return TRUE;
}

BOOL CCommodityCache::BuildContractListRequest(const std::string& root, CMsgCommodityResponse* request)
{
    std::lock_guard guard(storeLock);
    const auto contracts = contractsByRoot.find(root);
    if (!request || contracts == contractsByRoot.end())
        return FALSE;
    request->subKind = 1;
    SetField(request->root, root);
    FillItems(contracts->second, request);
    return TRUE;
}

BOOL CCommodityCache::BuildOptionListRequest(const std::string& root, const std::string& contract,
                                             CMsgCommodityResponse* request)
{
    std::lock_guard guard(storeLock);
    if (!request || contractsByRoot.find(root) == contractsByRoot.end())
        return FALSE;
    const auto options = optionsByContract.find(contract);
    if (options == optionsByContract.end())
        return FALSE;
    request->subKind = 2;
    SetField(request->root, root);
    request->SetSymbol(contract);
    FillItems(options->second, request);
    return TRUE;
}

BOOL CCommodityCache::GetCommodity(const char* name, CCommodityData* out)
{
    if (!name || !*name || !out)
        return FALSE;
    std::lock_guard guard(storeLock);
    const auto it = commodityMap.find(name);
    if (it == commodityMap.end())
        return FALSE;
    out->CopyFrom(*it->second);
    return TRUE;
}

void CCommodityCache::RemoveAll()
{
    std::lock_guard guard(storeLock);
    commodityMap.clear();
}

std::set<std::string> CCommodityCache::GetRoots()
{
    std::lock_guard guard(storeLock);
    return commodityRoots;
}

std::set<std::string> CCommodityCache::GetContracts(const std::string& root)
{
    std::lock_guard guard(storeLock);
    const auto it = contractsByRoot.find(root);
    return it == contractsByRoot.end() ? std::set<std::string>{} : it->second;
}

std::set<std::string> CCommodityCache::GetOptions(const std::string& contract)
{
    std::lock_guard guard(storeLock);
    const auto it = optionsByContract.find(contract);
    return it == optionsByContract.end() ? std::set<std::string>{} : it->second;
}
