#pragma once
// Stand-ins for a session's facets, for a window made from its facets (SESSION_FACETS): every call fails the
// test, and a window test overrides the few calls its window is meant to make. No session is built.

#include <gtest/gtest.h>

#include <type_traits>

#include "session/ISessionMarketData.h"
#include "session/ISessionRecords.h"

namespace sessiontest {

// A call the window was not meant to make: fails the test and gives an empty answer.
template <class Answer = void>
Answer UnexpectedCall(const char* name)
{
    ADD_FAILURE() << "the window called " << name << ", which its test does not expect";
    if constexpr (!std::is_void_v<Answer>)
        return Answer{};
}

class CMarketDataStandIn : public ISessionMarketData {
public:
    virtual ~CMarketDataStandIn() = default;

    BOOL Subscribe(const std::string&, CBaseDlg*, int, int) override { return UnexpectedCall<BOOL>("Subscribe"); }
    BOOL Subscribe(const std::string&, CBaseDlg*, int, int, const std::function<void()>&) override
    {
        return UnexpectedCall<BOOL>("Subscribe");
    }
    void SubscribeSymbols(const std::vector<std::string>&, CBaseDlg*) override { UnexpectedCall("SubscribeSymbols"); }
    bool FindSubscription(const std::string&, CBaseDlg*, bool) override
    {
        return UnexpectedCall<bool>("FindSubscription");
    }
    void ReleaseLevel1Symbols(const std::vector<std::string>&) override { UnexpectedCall("ReleaseLevel1Symbols"); }
    void CopyL1SubscriptionMap(std::map<std::string, int32_t>&) override { UnexpectedCall("CopyL1SubscriptionMap"); }
    void CopyL2SubscriptionMap(std::map<std::string, int32_t>&) override { UnexpectedCall("CopyL2SubscriptionMap"); }
    size_t GetL1SubscriptionCount() const override { return UnexpectedCall<size_t>("GetL1SubscriptionCount"); }
    size_t GetL2SubscriptionCount() const override { return UnexpectedCall<size_t>("GetL2SubscriptionCount"); }
    CStockCache* GetStockCache() const override { return UnexpectedCall<CStockCache*>("GetStockCache"); }
    std::shared_ptr<CStockCache> GetStockCacheRef() const override
    {
        return UnexpectedCall<std::shared_ptr<CStockCache>>("GetStockCacheRef");
    }
    CCommodityCache* GetCommodityCache() const override
    {
        return UnexpectedCall<CCommodityCache*>("GetCommodityCache");
    }
    std::shared_ptr<ChartCache> GetChartCache() const override
    {
        return UnexpectedCall<std::shared_ptr<ChartCache>>("GetChartCache");
    }
    COrderSlippagePriceHistory* GetSlippageHistory() const override
    {
        return UnexpectedCall<COrderSlippagePriceHistory*>("GetSlippageHistory");
    }
    CBasketMan* GetBasketStore() const override { return UnexpectedCall<CBasketMan*>("GetBasketStore"); }
    CBasketQtyHistory* GetBasketQtyHistory() const override
    {
        return UnexpectedCall<CBasketQtyHistory*>("GetBasketQtyHistory");
    }
    void SubscribeMissingSymbols(const std::string&) override { UnexpectedCall("SubscribeMissingSymbols"); }
    bool FindImbalance(const std::string&, CMsgImbalanceRec&) override { return UnexpectedCall<bool>("FindImbalance"); }
    bool FindImbalanceEx(const std::string&, CMsgImbalanceDetailRec&) override
    {
        return UnexpectedCall<bool>("FindImbalanceEx");
    }
    std::vector<CMsgIndicationRec> GetIndications() override
    {
        return UnexpectedCall<std::vector<CMsgIndicationRec>>("GetIndications");
    }
    std::vector<CMsgSecurityStatusRec> GetSecurityStatuses() override
    {
        return UnexpectedCall<std::vector<CMsgSecurityStatusRec>>("GetSecurityStatuses");
    }
    void ClearIndications() override { UnexpectedCall("ClearIndications"); }
    void ClearSecurityStatuses() override { UnexpectedCall("ClearSecurityStatuses"); }
    void RequestImbalances() override { UnexpectedCall("RequestImbalances"); }
    void RequestImbalancesEx() override { UnexpectedCall("RequestImbalancesEx"); }
    bool PostRecordAsReceived(MessagePtr, int) override { return UnexpectedCall<bool>("PostRecordAsReceived"); }
    int64_t Now() const override { return UnexpectedCall<int64_t>("Now"); }
    bool IsPreMarket() const override { return UnexpectedCall<bool>("IsPreMarket"); }
    bool IsAfterClose() const override { return UnexpectedCall<bool>("IsAfterClose"); }
    bool IsRegularHours() const override { return UnexpectedCall<bool>("IsRegularHours"); }
    bool IsChartLoggedIn() const override { return UnexpectedCall<bool>("IsChartLoggedIn"); }
    void CountTradeTape(int) override { UnexpectedCall("CountTradeTape"); }
    void SetMarketMovesWanted(bool) override { UnexpectedCall("SetMarketMovesWanted"); }
};

class CRecordsStandIn : public ISessionRecords {
public:
    virtual ~CRecordsStandIn() = default;

    std::vector<CMsgOrder> GetOpenOrders() override { return UnexpectedCall<std::vector<CMsgOrder>>("GetOpenOrders"); }
    bool GetPosition(const std::string&, CMsgPosition&) override { return UnexpectedCall<bool>("GetPosition"); }
    std::vector<CMsgPosition> GetPositions() override
    {
        return UnexpectedCall<std::vector<CMsgPosition>>("GetPositions");
    }
    std::vector<CMsgExecution> GetExecutions() override
    {
        return UnexpectedCall<std::vector<CMsgExecution>>("GetExecutions");
    }
    bool GetAccountRecord(CMsgAccount&) override { return UnexpectedCall<bool>("GetAccountRecord"); }
    std::vector<CMsgCancel> GetCancels() override { return UnexpectedCall<std::vector<CMsgCancel>>("GetCancels"); }
    void GetOrderHistory(int32_t, std::vector<CMsgOrder>&, std::vector<CMsgExecution>&,
                         std::vector<CMsgCancel>&) override
    {
        UnexpectedCall("GetOrderHistory");
    }
    std::vector<CMsgExecution> GetLocates() override
    {
        return UnexpectedCall<std::vector<CMsgExecution>>("GetLocates");
    }
    std::vector<CMsgPosition> GetFlatPositions() override
    {
        return UnexpectedCall<std::vector<CMsgPosition>>("GetFlatPositions");
    }
    void GetPositionAndOrderCounts(size_t&, size_t&) override { UnexpectedCall("GetPositionAndOrderCounts"); }
    bool IsOrderMapEmpty() override { return UnexpectedCall<bool>("IsOrderMapEmpty"); }
    void GetPnLBaselines(double&, double&) override { UnexpectedCall("GetPnLBaselines"); }
    void SetPnLResetFlags(bool, bool) override { UnexpectedCall("SetPnLResetFlags"); }
    void GetPnLResetFlags(bool&, bool&) override { UnexpectedCall("GetPnLResetFlags"); }
    void SetOpenPnlBase(double) override { UnexpectedCall("SetOpenPnlBase"); }
    size_t GetExecutionCount() override { return UnexpectedCall<size_t>("GetExecutionCount"); }
    int32_t GetOrderValue(int32_t) override { return UnexpectedCall<int32_t>("GetOrderValue"); }
    void ChangePhantomPosition(const std::string&, int) override { UnexpectedCall("ChangePhantomPosition"); }
    void ChangePhantomCount(const std::string&, int) override { UnexpectedCall("ChangePhantomCount"); }
    void EraseAllTradingData() override { UnexpectedCall("EraseAllTradingData"); }
};

}  // namespace sessiontest
