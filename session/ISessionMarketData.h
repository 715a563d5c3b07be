#pragma once
// What a tool window sees of its session: symbol subscriptions, the market-data, chart, basket and slippage
// stores, the kept scanner records and the session clock. The session implements it; a window gets it from
// CBaseDlg::SessionMarketData() (or SessionMarketDataOf for a helper that holds the session handle).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"
#include "protocol/DataRecords.h"
#include "protocol/MessagePtr.h"
#include "protocol/ScannerRecords.h"

class Client;
class CBaseDlg;
class CBasketMan;
class CBasketQtyHistory;
class CCommodityCache;
class ChartCache;
class COrderSlippagePriceHistory;
class CStockCache;

class ISessionMarketData {
public:
    // Subscribe's flags are the kSubscribe* bits of the subscription record.
    virtual BOOL Subscribe(const std::string& symbol, CBaseDlg* window, int reserved, int flags) = 0;
    virtual BOOL Subscribe(const std::string& symbol, CBaseDlg* window, int reserved, int flags,
                           const std::function<void()>& copySnapshot) = 0;
    virtual void SubscribeSymbols(const std::vector<std::string>& symbols, CBaseDlg* window) = 0;
    virtual bool FindSubscription(const std::string& symbol, CBaseDlg* window, bool level1) = 0;
    virtual void CopyL1SubscriptionMap(std::map<std::string, int32_t>& out) = 0;
    virtual void CopyL2SubscriptionMap(std::map<std::string, int32_t>& out) = 0;
    virtual size_t GetL1SubscriptionCount() const = 0;
    virtual size_t GetL2SubscriptionCount() const = 0;
    virtual CStockCache* GetStockCache() const = 0;
    virtual std::shared_ptr<CStockCache> GetStockCacheRef() const = 0;
    virtual CCommodityCache* GetCommodityCache() const = 0;
    virtual std::shared_ptr<ChartCache> GetChartCache() const = 0;
    virtual COrderSlippagePriceHistory* GetSlippageHistory() const = 0;
    virtual CBasketMan* GetBasketStore() const = 0;
    virtual CBasketQtyHistory* GetBasketQtyHistory() const = 0;
    virtual void SubscribeMissingSymbols(const std::string& basketName) = 0;
    virtual bool FindImbalance(const std::string& symbol, CMsgImbalanceRec& out) = 0;
    virtual bool FindImbalanceEx(const std::string& symbol, CMsgImbalanceDetailRec& out) = 0;
    virtual std::vector<CMsgIndicationRec> GetIndications() = 0;
    virtual std::vector<CMsgSecurityStatusRec> GetSecurityStatuses() = 0;
    virtual void ClearIndications() = 0;
    virtual void ClearSecurityStatuses() = 0;
    virtual void RequestImbalances() = 0;
    virtual void RequestImbalancesEx() = 0;
    virtual bool PostRecordAsReceived(MessagePtr record, int kind) = 0;
    virtual int64_t Now() const = 0;
    virtual bool IsPreMarket() const = 0;
    virtual bool IsAfterClose() const = 0;
    virtual bool IsRegularHours() const = 0;
    virtual bool IsChartLoggedIn() const = 0;
    virtual void CountTradeTape(int delta) = 0;
    virtual void SetMarketMovesWanted(bool wanted) = 0;

protected:
    ~ISessionMarketData() = default;
};

// The session's ISessionMarketData (null for none).
ISessionMarketData* SessionMarketDataOf(Client* client);
