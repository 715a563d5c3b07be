#pragma once
// What a tool window sees of its session: sending: raw messages, orders, cover orders and cancels, with the
// order defaults and accounts they use. The session implements it; a window gets it from
// CBaseDlg::SessionOrders() (or SessionOrdersOf for a helper that holds the session handle).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"
#include "protocol/MessagePtr.h"
#include "protocol/OrderRecords.h"

class Client;
struct ORDER_BUILDER_SETTINGS;

class ISessionOrders {
public:
    virtual int SendMsg(MessagePtr message, int kind = 0) = 0;
    virtual bool SendOrder(std::unique_ptr<CMsgOrder> order, bool splitAtPosition = true, int lifetimeSeconds = 0,
                           bool rememberTag = false, bool skipRouteFlags = false) = 0;
    virtual void SendSmartOrder(std::unique_ptr<CMsgOrder> order) = 0;
    virtual bool SendMsgWithAccount(MessagePtr message) = 0;
    virtual bool SendCoverOrder(CMsgOrder& order, const std::string& symbol, int32_t positionShares, int sizeRule,
                                bool close, const std::string& caption, bool preview) = 0;
    virtual void BuildCoverOrder(CMsgOrder& order, const std::string& symbol, int side, bool usePayThru) = 0;
    virtual std::string MakeOrderTag(int side) const = 0;
    virtual int GetDefaultDuration() const = 0;
    virtual int GetDefaultOrderType(bool nasdaq, int destination) const = 0;
    virtual int GetDefaultFeed(bool nasdaq) const = 0;
    virtual float GetCoverPayThruAmount(bool nasdaq) const = 0;
    virtual void CancelBuySellOrders(int kind, const std::string& symbol) = 0;
    virtual void CancelOrderById(int32_t clientOrderId) = 0;
    virtual void CancelAllOpenOrders() = 0;
    virtual bool GetBestPrice(CMsgOrder& order, bool cross) = 0;
    virtual std::string GetLastOrderTag() = 0;
    virtual ORDER_BUILDER_SETTINGS MakeOrderBuilderSettings() const = 0;
    virtual bool HasSentOrder() const = 0;
    virtual int32_t GetTraderId() const = 0;
    virtual void GetAccountList(std::vector<std::string>& out) const = 0;
    virtual void GetDefaultAccount(std::string& out) const = 0;
    virtual void AddTickerLine(const std::string& text, COLORREF color) = 0;
    // The next client order id SendOrder gives; an order just sent was given this less 1.
    virtual int32_t GetClientOrderCounter() = 0;

protected:
    ~ISessionOrders() = default;
};

// The session's ISessionOrders (null for none).
ISessionOrders* SessionOrdersOf(Client* client);
