#pragma once
// What the server has said about futures and options: the commodity roots, the contracts of each
// root, the options of each contract, and one record per commodity symbol that sent data. The sorters
// build their list requests from it. Messages arrive on the network threads while the sorters read on
// the interface thread: every operation takes storeLock.

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "marketdata/CCommodityData.h"
#include "platform/core/WinTypes.h"

class CMessage;
class CMsgCommodityResponse;
struct COMMODITY_LIST;

class CCommodityCache {
public:
    CCommodityCache() = default;
    ~CCommodityCache();
    CCommodityCache(const CCommodityCache&) = delete;
    CCommodityCache& operator=(const CCommodityCache&) = delete;

    // Handles the commodity lists (129) and commodity data (130) as received frames; ignores every other
    // type. TRUE.
    BOOL OnMessage(const CMessage* message);

    // FALSE, with the request untouched, when the needed list never arrived.
    BOOL BuildCommodityListRequest(CMsgCommodityResponse* request);
    BOOL BuildContractListRequest(const std::string& root, CMsgCommodityResponse* request);
    BOOL BuildOptionListRequest(const std::string& root, const std::string& contract,
                                CMsgCommodityResponse* request);

    // The name exactly as received (no trimming, case-sensitive).
    BOOL GetCommodity(const char* name, CCommodityData* out);
    void RemoveAll();

    // Copies for the sorters and tests.
    std::set<std::string> GetRoots();
    std::set<std::string> GetContracts(const std::string& root);
    std::set<std::string> GetOptions(const std::string& contract);

private:
    void OnList(const COMMODITY_LIST& list);
    static void FillItems(const std::set<std::string>& names, CMsgCommodityResponse* request);

    std::map<std::string, std::unique_ptr<CCommodityData>> commodityMap;
    std::recursive_mutex storeLock;
    std::set<std::string> commodityRoots;
    std::map<std::string, std::set<std::string>> contractsByRoot;
    std::map<std::string, std::set<std::string>> optionsByContract;
};
