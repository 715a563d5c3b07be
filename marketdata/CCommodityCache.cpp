/*
 * Turns commodity messages into name sets and per-symbol records, and answers list requests and
 * lookups from them. OnMessage parses a list before taking the lock, then OnList files it by its
 * subKind. The request builders copy a stored set into the caller's message, and the getters hand
 * out copies, so no reference to the stores leaves the lock.
 */
#include "marketdata/CCommodityCache.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "protocol/CMsgCommodityResponse.h"
#include "protocol/CommodityList.h"

CCommodityCache::~CCommodityCache()
{
    RemoveAll();
}

BOOL CCommodityCache::OnMessage(const CMessage* message)
{
    if (!message)
        return TRUE;
    if (message->type == M_COMMODITY_RESPONSE) {
        COMMODITY_LIST list;
        if (ReadCommodityList(message, list))
            OnList(list);
    } else if (message->type == M_COMMODITY_DATA) {
        const std::string name(FieldText(message->symbol));
        std::lock_guard guard(storeLock);
        // The first message of a name creates its record; later ones for the same name, even with
        // another market, change nothing.
        if (commodityMap.find(name) == commodityMap.end())
            commodityMap.emplace(name, std::make_unique<CCommodityData>(name.c_str(), message->market));
    }
    return TRUE;
}

void CCommodityCache::OnList(const COMMODITY_LIST& list)
{
    const std::vector<std::string>& items = list.items;
    std::lock_guard guard(storeLock);
    switch (list.subKind) {
    case 0:
        // Roots accumulate: a list with A followed by a list with B leaves both.
        commodityRoots.insert(items.begin(), items.end());
        break;
    case 1: {
        // Items are stored as CommodityContractText gives them, so two items with the same
        // resulting text become one entry.
        std::set<std::string> contracts;
        for (const auto& item : items)
            contracts.insert(CommodityContractText(item));
        // Replaces the root's whole set, so a contract absent from the newer list disappears,
        // unlike the merged roots above.
        contractsByRoot[list.root] = std::move(contracts);
        break;
    }
    case 2:
        optionsByContract[list.symbol] = std::set<std::string>(items.begin(), items.end());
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
    // subKind stays as the caller passed it; the other two builders set 1 and 2.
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
    // The root needs a stored contract list, but the options are then found by contract alone.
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
    // Copied while storeLock is held, which is the protection CopyFrom expects for its source.
    out->CopyFrom(*it->second);
    return TRUE;
}

void CCommodityCache::RemoveAll()
{
    std::lock_guard guard(storeLock);
    // Drops the per-symbol records; the root, contract and option sets stay.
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
