#pragma once
// Stand-ins for a session's facets, for a window made from its facets (SESSION_FACETS): every call fails the
// test, and a window test overrides the few calls its window is meant to make. No session is built.

#include <gtest/gtest.h>

#include <type_traits>

#include "session/ISessionAlerts.h"
#include "session/ISessionConnection.h"
#include "session/ISessionLog.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionOrders.h"
#include "session/ISessionRecords.h"
#include "session/ISessionSettings.h"
#include "session/ISessionWindowHost.h"
#include "session/ISessionWindows.h"
#include "marketdata/OrderBuilderSettings.h"

namespace sessiontest {

// A call the window was not meant to make: fails the test and gives an empty answer.
template <class Answer = void>
Answer UnexpectedCall(const char* name)
{
    // ADD_FAILURE is non-fatal and, unlike the fatal FAIL, may be used in a function that returns
    // a value. GoogleTest reports the file and line of this statement, not those of the window's
    // call, so the name in the text is what identifies the method. It is typed by hand at each
    // call and must be kept in step when a method is renamed.
    ADD_FAILURE() << "the window called " << name << ", which its test does not expect";
    // With the default Answer of void the return is discarded at compile time, since void has no
    // value to build. Any other Answer is value-initialised: UnexpectedCall<int64_t> gives 0, a
    // pointer type gives null and a std::vector gives an empty one. The type must therefore be
    // complete and buildable from empty braces.
    if constexpr (!std::is_void_v<Answer>)
        return Answer{};
}

// The same for a call that answers with a reference: a value of the stand-in's own.
template <class Answer>
Answer& UnexpectedReference(const char* name)
{
    // A separate helper is needed because UnexpectedCall returns by value, and a reference to that
    // temporary would dangle once the override returned.
    ADD_FAILURE() << "the window called " << name << ", which its test does not expect";
    static std::remove_cv_t<Answer> answer{};
    // For a const Answer the return type puts the const back, so the caller gets read-only access.
    return answer;
}

class CMarketDataStandIn : public ISessionMarketData {
public:
    virtual ~CMarketDataStandIn() = default;

    // Both Subscribe overloads report the same name, so the failure text does not tell which one
    // was called. A derived class that overrides just one hides the other from calls made on the
    // derived type itself; calls through the interface still reach both.
    BOOL Subscribe(const std::string&, CBaseDlg*, int, int) override { return UnexpectedCall<BOOL>("Subscribe"); }
    // The callback is neither run nor kept, so a window that waits for it to continue its work
    // gets no further.
    BOOL Subscribe(const std::string&, CBaseDlg*, int, int, const std::function<void()>&) override
    {
        return UnexpectedCall<BOOL>("Subscribe");
    }
    void SubscribeSymbols(const std::vector<std::string>&, CBaseDlg*) override { UnexpectedCall("SubscribeSymbols"); }
    bool FindSubscription(const std::string&, CBaseDlg*, bool) override
    {
        return UnexpectedCall<bool>("FindSubscription");
    }
    // The map is not cleared or filled. If the window passes a map with two entries, it still has
    // those two afterwards.
    void CopyL1SubscriptionMap(std::map<std::string, int32_t>&) override { UnexpectedCall("CopyL1SubscriptionMap"); }
    void CopyL2SubscriptionMap(std::map<std::string, int32_t>&) override { UnexpectedCall("CopyL2SubscriptionMap"); }
    size_t GetL1SubscriptionCount() const override { return UnexpectedCall<size_t>("GetL1SubscriptionCount"); }
    size_t GetL2SubscriptionCount() const override { return UnexpectedCall<size_t>("GetL2SubscriptionCount"); }
    // The window gets a null pointer and runs on after the failure. A test whose window reads
    // through the cache must override this, or the window may dereference null before the failure
    // is of use.
    CStockCache* GetStockCache() const override { return UnexpectedCall<CStockCache*>("GetStockCache"); }
    // Answers with an empty shared_ptr, which owns nothing and compares equal to null.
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
    // Returns false and leaves the record untouched, so the caller must not read it as if it had
    // been filled.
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
    // Answers 0 on each call, so time does not advance between two calls, and a difference between
    // them is 0.
    int64_t Now() const override { return UnexpectedCall<int64_t>("Now"); }
    // This and the next two methods all answer false, so a window asking all three is told that it
    // is neither before, during nor after the regular session. A test that depends on the time of
    // day should override the three together to keep them consistent.
    bool IsPreMarket() const override { return UnexpectedCall<bool>("IsPreMarket"); }
    bool IsAfterClose() const override { return UnexpectedCall<bool>("IsAfterClose"); }
    bool IsRegularHours() const override { return UnexpectedCall<bool>("IsRegularHours"); }
    bool IsChartLoggedIn() const override { return UnexpectedCall<bool>("IsChartLoggedIn"); }
    void CountTradeTape(int) override { UnexpectedCall("CountTradeTape"); }
    void SetMarketMovesWanted(bool) override { UnexpectedCall("SetMarketMovesWanted"); }
};

// Lists come back empty, while methods that fill arguments change nothing. A window that passes
// uninitialised variables to such a method would read them back uninitialised, so a test that lets
// its window make such a call should override it and set the outputs.
class CRecordsStandIn : public ISessionRecords {
public:
    virtual ~CRecordsStandIn() = default;

    std::vector<CMsgOrder> GetOpenOrders() override { return UnexpectedCall<std::vector<CMsgOrder>>("GetOpenOrders"); }
    std::vector<CMsgOrder> GetDayOrders() override { return UnexpectedCall<std::vector<CMsgOrder>>("GetDayOrders"); }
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
    // None of the three vectors is cleared, so rows from an earlier call would remain in them.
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
    // Both counts keep the caller's values: passing 3 and 5 leaves 3 and 5, not 0 and 0.
    void GetPositionAndOrderCounts(size_t&, size_t&) override { UnexpectedCall("GetPositionAndOrderCounts"); }
    // The default answer is false, which says the map is not empty, although GetOpenOrders gives
    // an empty list. A test that overrides one of them should make the other agree.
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

// The failure names the method but does not include the text the window tried to log. A test that
// checks the wording has to override the method and keep the string itself.
class CLogStandIn : public ISessionLog {
public:
    virtual ~CLogStandIn() = default;

    void WriteLog(const std::string&) override { UnexpectedCall("WriteLog"); }
    void AddStatusText(const std::string&, int) override { UnexpectedCall("AddStatusText"); }
    CLog* GetMessageLog() override { return UnexpectedCall<CLog*>("GetMessageLog"); }
};

// Pointer, value and reference answers are mixed here: the settings pointer is null, while the
// references point at real, shared objects.
class CSettingsStandIn : public ISessionSettings {
public:
    virtual ~CSettingsStandIn() = default;

    PROFILE_SETTINGS* GetSettings() const override { return UnexpectedCall<PROFILE_SETTINGS*>("GetSettings"); }
    // Shares its object with GetEcnColors, because both ask for CColorMap. A colour written
    // through one reference is seen through the other.
    CColorMap& GetSessionColors() override { return UnexpectedReference<CColorMap>("GetSessionColors"); }
    CColorMap& GetEcnColors() override { return UnexpectedReference<CColorMap>("GetEcnColors"); }
    std::string GetUserName() const override { return UnexpectedCall<std::string>("GetUserName"); }
    bool GetEntitlement(int) const override { return UnexpectedCall<bool>("GetEntitlement"); }
    bool HasNasdaqBook() const override { return UnexpectedCall<bool>("HasNasdaqBook"); }
    const GO_FLAT_CHOICES& GetGoFlatChoices() const override { return UnexpectedReference<const GO_FLAT_CHOICES>("GetGoFlatChoices"); }
    // The choices are dropped and do not reach the object GetGoFlatChoices refers to, so a window
    // that sets and then reads them back sees the value-initialised ones.
    void SetGoFlatChoices(const GO_FLAT_CHOICES&) override { UnexpectedCall("SetGoFlatChoices"); }
};

// Nothing is sent or stored. Calls that report success as a bool answer false, and orders passed
// by reference come back unchanged, so a window may take its failure path after an unexpected
// call.
class COrdersStandIn : public ISessionOrders {
public:
    virtual ~COrdersStandIn() = default;

    int SendMsg(MessagePtr, int) override { return UnexpectedCall<int>("SendMsg"); }
    // The unique_ptr is taken by value, so the caller gives up the order and it is destroyed with
    // the parameter. An override that wants to inspect the order later must move it into storage
    // of its own.
    bool SendOrder(std::unique_ptr<CMsgOrder>, bool, int, bool, bool) override { return UnexpectedCall<bool>("SendOrder"); }
    void SendSmartOrder(std::unique_ptr<CMsgOrder>) override { UnexpectedCall("SendSmartOrder"); }
    bool SendMsgWithAccount(MessagePtr) override { return UnexpectedCall<bool>("SendMsgWithAccount"); }
    bool SendCoverOrder(CMsgOrder&, const std::string&, int32_t, int, bool, const std::string&, bool) override { return UnexpectedCall<bool>("SendCoverOrder"); }
    void BuildCoverOrder(CMsgOrder&, const std::string&, int, bool) override { UnexpectedCall("BuildCoverOrder"); }
    std::string MakeOrderTag(int) const override { return UnexpectedCall<std::string>("MakeOrderTag"); }
    int GetDefaultDuration() const override { return UnexpectedCall<int>("GetDefaultDuration"); }
    int GetDefaultOrderType(bool, int) const override { return UnexpectedCall<int>("GetDefaultOrderType"); }
    int GetDefaultFeed(bool) const override { return UnexpectedCall<int>("GetDefaultFeed"); }
    float GetCoverPayThruAmount(bool) const override { return UnexpectedCall<float>("GetCoverPayThruAmount"); }
    void CancelBuySellOrders(int, const std::string&) override { UnexpectedCall("CancelBuySellOrders"); }
    void CancelOrderById(int32_t) override { UnexpectedCall("CancelOrderById"); }
    void CancelAllOpenOrders() override { UnexpectedCall("CancelAllOpenOrders"); }
    // Answers false without touching the order, so whatever price it carried stays in place.
    bool GetBestPrice(CMsgOrder&, bool) override { return UnexpectedCall<bool>("GetBestPrice"); }
    std::string GetLastOrderTag() override { return UnexpectedCall<std::string>("GetLastOrderTag"); }
    // Returned by value, which needs the full type and not just a forward declaration; its members
    // start value-initialised.
    ORDER_BUILDER_SETTINGS MakeOrderBuilderSettings() const override { return UnexpectedCall<ORDER_BUILDER_SETTINGS>("MakeOrderBuilderSettings"); }
    bool HasSentOrder() const override { return UnexpectedCall<bool>("HasSentOrder"); }
    int32_t GetTraderId() const override { return UnexpectedCall<int32_t>("GetTraderId"); }
    void GetAccountList(std::vector<std::string>&) const override { UnexpectedCall("GetAccountList"); }
    void GetDefaultAccount(std::string&) const override { UnexpectedCall("GetDefaultAccount"); }
    void AddTickerLine(const std::string&, COLORREF) override { UnexpectedCall("AddTickerLine"); }
    // Gives 0 each time and does not count up, so a window that uses it to tell orders apart would
    // see duplicates unless the test overrides it.
    int32_t GetClientOrderCounter() override { return UnexpectedCall<int32_t>("GetClientOrderCounter"); }
};

// No window list is kept, so adding a dialog does not make it findable. For example,
// SetCurrentSymbol followed by GetCurrentSymbol records two failures and yields an empty string.
class CWindowsStandIn : public ISessionWindows {
public:
    virtual ~CWindowsStandIn() = default;

    BOOL CreateDialog(const WINDOW_SETTINGS&, BOOL) override { return UnexpectedCall<BOOL>("CreateDialog"); }
    CBaseDlg* FindDialog(uint32_t, int) override { return UnexpectedCall<CBaseDlg*>("FindDialog"); }
    CBaseDlg* FindLastDialog(uint32_t) override { return UnexpectedCall<CBaseDlg*>("FindLastDialog"); }
    void AddDialog(CBaseDlg*) override { UnexpectedCall("AddDialog"); }
    void PostDeleteDialog(CBaseDlg*) override { UnexpectedCall("PostDeleteDialog"); }
    void ForgetWindow(CBaseDlg*) override { UnexpectedCall("ForgetWindow"); }
    void LinkSymbol(const std::string&, CBaseDlg*, bool) override { UnexpectedCall("LinkSymbol"); }
    // The function is not called for any window, so work done inside it is skipped.
    void ForEachWindowOfType(uint32_t, const std::function<void(CBaseDlg*)>&) override { UnexpectedCall("ForEachWindowOfType"); }
    void SetCurrentSymbol(const std::string&, int) override { UnexpectedCall("SetCurrentSymbol"); }
    std::string GetCurrentSymbol() const override { return UnexpectedCall<std::string>("GetCurrentSymbol"); }
    void SetLastDeactivatedLevel2(CBaseDlg*) override { UnexpectedCall("SetLastDeactivatedLevel2"); }
    void ClearLastDeactivatedLevel2(CBaseDlg*) override { UnexpectedCall("ClearLastDeactivatedLevel2"); }
    CBaseDlg* GetCurrentLevel2Window() override { return UnexpectedCall<CBaseDlg*>("GetCurrentLevel2Window"); }
    void UpdateLinkedCaptions() override { UnexpectedCall("UpdateLinkedCaptions"); }
    void SetLinkedTraderName(const std::string&) override { UnexpectedCall("SetLinkedTraderName"); }
    std::string GetLinkedTraderName() const override { return UnexpectedCall<std::string>("GetLinkedTraderName"); }
    void ReloadBasketEntries(const std::string&) override { UnexpectedCall("ReloadBasketEntries"); }
    void RestartBasketEntry(const std::string&) override { UnexpectedCall("RestartBasketEntry"); }
    void UpdateTraderViews() override { UnexpectedCall("UpdateTraderViews"); }
    void RefreshLevel2Symbol(const std::string&) override { UnexpectedCall("RefreshLevel2Symbol"); }
    ISessionMainWindow* GetMainWindow() const override { return UnexpectedCall<ISessionMainWindow*>("GetMainWindow"); }
    bool WasMessageCenterClosed() const override { return UnexpectedCall<bool>("WasMessageCenterClosed"); }
    void SetMessageCenterClosed() override { UnexpectedCall("SetMessageCenterClosed"); }
    void SetTickerFocus(bool) override { UnexpectedCall("SetTickerFocus"); }
    void ClearAdminUnread() override { UnexpectedCall("ClearAdminUnread"); }
    void ShowOrOpenWindow(uint32_t) override { UnexpectedCall("ShowOrOpenWindow"); }
};

// Alerts are neither stored nor merged: a list handed to StorePriceAlerts does not come back from
// CopyPriceAlertList, which builds a new value-initialised list on each call.
class CAlertsStandIn : public ISessionAlerts {
public:
    virtual ~CAlertsStandIn() = default;

    void LoadPriceAlerts(bool, const std::string&) override { UnexpectedCall("LoadPriceAlerts"); }
    void AddPriceAlert(const std::string&, float, float, int, const std::string&, const CMsgOrder&) override { UnexpectedCall("AddPriceAlert"); }
    PRICE_ALERT_MODE GetPriceAlertMode() const override { return UnexpectedCall<PRICE_ALERT_MODE>("GetPriceAlertMode"); }
    void SetPriceAlertMode(const PRICE_ALERT_MODE&) override { UnexpectedCall("SetPriceAlertMode"); }
    void ChangeArmedAlertOrders(int) override { UnexpectedCall("ChangeArmedAlertOrders"); }
    void StorePriceAlerts(const std::string&, const PRICE_ALERT_LIST&, bool) override { UnexpectedCall("StorePriceAlerts"); }
    void AppendPriceAlert(const PRICE_ALERT&) override { UnexpectedCall("AppendPriceAlert"); }
    void AddPriceAlerts(const PRICE_ALERT_LIST&) override { UnexpectedCall("AddPriceAlerts"); }
    PRICE_ALERT_LIST CopyPriceAlertList() override { return UnexpectedCall<PRICE_ALERT_LIST>("CopyPriceAlertList"); }
};

// Both connection states default to false, so after the failures the window is told it is neither
// connected nor reconnecting. Trader ids answer 0.
class CConnectionStandIn : public ISessionConnection {
public:
    virtual ~CConnectionStandIn() = default;

    int32_t GetLoginTraderId() const override { return UnexpectedCall<int32_t>("GetLoginTraderId"); }
    void SetTraderId(int32_t) override { UnexpectedCall("SetTraderId"); }
    void SetTraderAccounts(const std::string&) override { UnexpectedCall("SetTraderAccounts"); }
    std::string GetAccountListText() const override { return UnexpectedCall<std::string>("GetAccountListText"); }
    void GetRiskTraderRecord(CMsgRisk&, int32_t) override { UnexpectedCall("GetRiskTraderRecord"); }
    void StartTraderThread(std::vector<int32_t>, bool) override { UnexpectedCall("StartTraderThread"); }
    void SetTraderLimit(int32_t, float) override { UnexpectedCall("SetTraderLimit"); }
    std::vector<int32_t> GetTraderMap() override { return UnexpectedCall<std::vector<int32_t>>("GetTraderMap"); }
    // The three strings are left as they were, so text from a previous trader would stay in them.
    void GetTraderInfo(int32_t, std::string&, std::string&, std::string&) override { UnexpectedCall("GetTraderInfo"); }
    std::vector<std::string> GetTraderGroups() override { return UnexpectedCall<std::vector<std::string>>("GetTraderGroups"); }
    std::vector<LIST_ENTRY_RECORD> GetAdminTraders() override { return UnexpectedCall<std::vector<LIST_ENTRY_RECORD>>("GetAdminTraders"); }
    void GetAdminData() override { UnexpectedCall("GetAdminData"); }
    std::vector<CMsgText> GetAdminMessages() override { return UnexpectedCall<std::vector<CMsgText>>("GetAdminMessages"); }
    bool IsMainConnected() const override { return UnexpectedCall<bool>("IsMainConnected"); }
    bool GetServerThreadValue() const override { return UnexpectedCall<bool>("GetServerThreadValue"); }
    bool IsReconnecting() const override { return UnexpectedCall<bool>("IsReconnecting"); }
};

// The window's calls back to its host. Closing is not carried out here, so the dialog's lifetime
// stays with the test.
class CWindowHostStandIn : public ISessionWindowHost {
public:
    virtual ~CWindowHostStandIn() = default;

    int OnKey(UINT, UINT, UINT, CBaseDlg*) override { return UnexpectedCall<int>("OnKey"); }
    void PostDeleteDialog(CBaseDlg*) override { UnexpectedCall("PostDeleteDialog"); }
    void ForgetWindow(CBaseDlg*) override { UnexpectedCall("ForgetWindow"); }
    std::vector<CBaseDlg*> GetLiveWindows() override { return UnexpectedCall<std::vector<CBaseDlg*>>("GetLiveWindows"); }
    // Passes without a failure, so a window may call it freely and a test need not override it. A
    // test that wants to verify the check mark must override it, since a missing or wrong call
    // goes unnoticed here.
    void CheckWindowMenuItem(UINT, bool) override {}   // no main window whose menu to mark
};

}  // namespace sessiontest
