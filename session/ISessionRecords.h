#pragma once
// What a tool window sees of its session: copies of the trader's orders, executions, cancels, positions and
// account that the session keeps, the P&L baselines and the phantom positions. The session implements it; a
// window gets it from CBaseDlg::SessionRecords() (or SessionRecordsOf for a helper that holds the session
// handle).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/OrderRecords.h"

class Client;

class ISessionRecords {
public:
    // Commands of ChangePhantomPosition and ChangePhantomCount.
    static constexpr int kPhantomIncrease = 635;
    static constexpr int kPhantomDecrease = 636;

    virtual std::vector<CMsgOrder> GetOpenOrders() = 0;
    // Every order of the day as last reported (SmID order), those no longer open included.
    virtual std::vector<CMsgOrder> GetDayOrders() = 0;
    virtual bool GetPosition(const std::string& symbol, CMsgPosition& out) = 0;
    virtual std::vector<CMsgPosition> GetPositions() = 0;
    virtual std::vector<CMsgExecution> GetExecutions() = 0;
    virtual bool GetAccountRecord(CMsgAccount& out) = 0;
    virtual std::vector<CMsgCancel> GetCancels() = 0;
    virtual void GetOrderHistory(int32_t smartId, std::vector<CMsgOrder>& orders,
                                 std::vector<CMsgExecution>& executions, std::vector<CMsgCancel>& cancels) = 0;
    virtual std::vector<CMsgExecution> GetLocates() = 0;
    virtual std::vector<CMsgPosition> GetFlatPositions() = 0;
    virtual void GetPositionAndOrderCounts(size_t& positionCount, size_t& orderCount) = 0;
    virtual bool IsOrderMapEmpty() = 0;
    virtual void GetPnLBaselines(double& open, double& closed) = 0;
    virtual void SetPnLResetFlags(bool open, bool closed) = 0;
    virtual void GetPnLResetFlags(bool& open, bool& closed) = 0;
    virtual void SetOpenPnlBase(double value) = 0;
    virtual size_t GetExecutionCount() = 0;
    virtual int32_t GetOrderValue(int32_t orderId) = 0;
    virtual void ChangePhantomPosition(const std::string& symbol, int command) = 0;
    virtual void ChangePhantomCount(const std::string& symbol, int command) = 0;
    virtual void EraseAllTradingData() = 0;

protected:
    ~ISessionRecords() = default;
};

// The session's ISessionRecords (null for none).
ISessionRecords* SessionRecordsOf(Client* client);
