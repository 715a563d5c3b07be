#pragma once
// Stand-ins for the facets the order boxes use (sending, the log, the profile, the windows, the alerts):
// what a box hands the session is written down; the order defaults answer as a profile that sets none.
// Any other call fails the test (FacetStandIns.h). No session is built.

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "marketdata/CBasketMan.h"
#include "marketdata/CStockCache.h"
#include "marketdata/IBasketStoreHost.h"
#include "protocol/OrderRecords.h"
#include "session/SessionFacets.h"
#include "settings/ProfileSettings.h"
#include "tests/session/FacetStandIns.h"
#include "tests/session/WindowsOfTheTest.h"

namespace orderentrytest {

// Sending: every order, cancel, replace and execution handed over, in order; the defaults are fields.
class COrdersKept final : public sessiontest::COrdersStandIn {
public:
    bool SendOrder(std::unique_ptr<CMsgOrder> order, bool, int, bool, bool) override
    {
        std::lock_guard hold(m_lock);
        m_orders.push_back(*order);
        ++m_nextClientId;
        return true;
    }
    int SendMsg(MessagePtr message, int) override
    {
        Keep(*message);
        return 1;
    }
    bool SendMsgWithAccount(MessagePtr message) override
    {
        Keep(*message);
        return true;
    }
    std::string MakeOrderTag(int side) const override
    {
        std::lock_guard hold(m_lock);
        return "TAG" + std::to_string(side) + "-" + std::to_string(++m_tags);
    }
    // The cover order: the symbol and side on the test's type, route and price.
    void BuildCoverOrder(CMsgOrder& order, const std::string& symbol, int side, bool) override
    {
        order.SetSymbol(symbol);
        order.side = side;
        order.orderType = coverType;
        order.market = coverRoute;
        order.price = coverPrice;
    }
    float GetCoverPayThruAmount(bool) const override { return payThru; }
    void CancelOrderById(int32_t clientOrderId) override
    {
        std::lock_guard hold(m_lock);
        m_cancelledIds.push_back(clientOrderId);
    }
    int GetDefaultDuration() const override { return defaultDuration; }
    int GetDefaultOrderType(bool, int) const override { return defaultOrderType; }
    int GetDefaultFeed(bool) const override { return defaultFeed; }
    int32_t GetTraderId() const override { return traderId; }
    void GetAccountList(std::vector<std::string>& out) const override { out = accounts; }
    void GetDefaultAccount(std::string& out) const override { out = defaultAccount; }
    int32_t GetClientOrderCounter() override
    {
        std::lock_guard hold(m_lock);
        return m_nextClientId;
    }

    std::vector<CMsgOrder> Orders() const
    {
        std::lock_guard hold(m_lock);
        return m_orders;
    }
    std::vector<CMsgCancel> Cancels() const { return Kept<CMsgCancel>(M_CANCEL); }
    std::vector<CMsgCancelReplace> Replaces() const { return Kept<CMsgCancelReplace>(M_CANCEL_REPLACE); }
    std::vector<CMsgExecution> Executions() const { return Kept<CMsgExecution>(M_EXECUTION); }
    std::vector<int32_t> CancelledIds() const
    {
        std::lock_guard hold(m_lock);
        return m_cancelledIds;
    }

    int defaultDuration = -1;
    int defaultOrderType = -1;
    int defaultFeed = -1;
    int32_t traderId = 7;
    int coverType = 2;   // limit
    int coverRoute = 8;  // ARCA
    float coverPrice = 20.0f;
    float payThru = 0.05f;
    std::vector<std::string> accounts{"ACC1", "ACC2"};
    std::string defaultAccount = "ACC1";

private:
    void Keep(const CMessage& message)
    {
        std::lock_guard hold(m_lock);
        m_messages.emplace_back(message.type, std::string(reinterpret_cast<const char*>(&message), message.size));
    }
    template <class Record>
    std::vector<Record> Kept(int type) const
    {
        std::lock_guard hold(m_lock);
        std::vector<Record> out;
        for (const auto& [kind, bytes] : m_messages)
            if (kind == type) {
                Record record;
                std::memcpy(static_cast<void*>(&record), bytes.data(), std::min(bytes.size(), sizeof record));
                out.push_back(record);
            }
        return out;
    }

    mutable std::mutex m_lock;
    std::vector<CMsgOrder> m_orders;
    std::vector<std::pair<int, std::string>> m_messages;
    std::vector<int32_t> m_cancelledIds;
    int32_t m_nextClientId = 1;
    mutable int m_tags = 0;
};

// The log: every line written and every status text, in order.
class CLogKept final : public sessiontest::CLogStandIn {
public:
    void WriteLog(const std::string& text) override
    {
        std::lock_guard hold(m_lock);
        m_lines.push_back(text);
    }
    void AddStatusText(const std::string& text, int show) override
    {
        std::lock_guard hold(m_lock);
        m_status.push_back(text);
        m_shows.push_back(show);
    }
    std::vector<std::string> Lines() const
    {
        std::lock_guard hold(m_lock);
        return m_lines;
    }
    std::vector<std::string> StatusTexts() const
    {
        std::lock_guard hold(m_lock);
        return m_status;
    }
    // The show flag of each status text.
    std::vector<int> StatusShows() const
    {
        std::lock_guard hold(m_lock);
        return m_shows;
    }

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_lines;
    std::vector<std::string> m_status;
    std::vector<int> m_shows;
};

// The profile of the test.
class CProfileOf final : public sessiontest::CSettingsStandIn {
public:
    PROFILE_SETTINGS* GetSettings() const override { return &profile; }
    mutable PROFILE_SETTINGS profile;
};

// No window of another kind is open.
class CNoOtherWindows final : public sessiontest::CWindowsStandIn {
public:
    CBaseDlg* FindDialog(uint32_t type, int) override
    {
        asked.push_back(type);
        return nullptr;
    }
    void ShowOrOpenWindow(uint32_t type) override { opened.push_back(type); }
    std::vector<uint32_t> asked;
    std::vector<uint32_t> opened;
};

// Price alerts added, with the order each carries.
class CAlertsKept final : public sessiontest::CAlertsStandIn {
public:
    struct ADDED {
        std::string symbol;
        float below, above;
        CMsgOrder order;
    };
    void AddPriceAlert(const std::string& symbol, float below, float above, int, const std::string&,
                       const CMsgOrder& order) override
    {
        ADDED a{symbol, below, above, {}};
        a.order.CopyFrom(order);
        added.push_back(a);
    }
    std::vector<ADDED> added;
};

// The basket store of the test (no folder: baskets are added by hand).
class CBasketsOnly : public sessiontest::CMarketDataStandIn, private IBasketStoreHost {
public:
    CBasketsOnly() : m_store(*this) {}
    CBasketMan* GetBasketStore() const override { return &m_store; }

    void AddBasket(const std::string& name, const std::string& index, const std::vector<std::string>& symbols)
    {
        auto basket = std::make_unique<CBasket>();
        basket->m_strName = name;
        basket->m_strIndex = index;
        for (const std::string& s : symbols)
            basket->AddSymbol(s, 100);
        m_store.AddBasket(std::move(basket));
    }
    CBasketMan& Store() { return m_store; }

private:
    std::string GetBasketFolder() override { return std::string(); }
    bool IsDateInBasketName() override { return false; }
    uint32_t GetMaxShares() override { return 1000000; }
    std::string GetCostOfCarrySell() override { return "0"; }
    std::string GetCostOfCarryBuy() override { return "0"; }
    void AddStatusText(const std::string&, bool) override {}
    void ShowBasketError(const std::string&) override {}
    void WriteLog(const std::string&) override {}

    mutable CBasketMan m_store;
};

// Quotes: the symbols a window subscribes to, and the stock cache the test fills.
class CQuotesHeld final : public sessiontest::CMarketDataStandIn {
public:
    BOOL Subscribe(const std::string& symbol, CBaseDlg*, int, int) override
    {
        subscribed.push_back(symbol);
        return TRUE;
    }
    CStockCache* GetStockCache() const override { return cache.get(); }
    std::shared_ptr<CStockCache> GetStockCacheRef() const override { return cache; }

    std::vector<std::string> subscribed;
    std::shared_ptr<CStockCache> cache = std::make_shared<CStockCache>();
};

// The session's copies of the trader's executions.
class CExecutionsHeld final : public sessiontest::CRecordsStandIn {
public:
    std::vector<CMsgExecution> GetExecutions() override { return executions; }
    std::vector<CMsgExecution> executions;
};

// A window closed through the registry: the windows it asked to close.
class CClosingWindows final : public sessiontest::CWindowsStandIn {
public:
    void PostDeleteDialog(CBaseDlg* window) override { closed.push_back(window); }
    std::vector<CBaseDlg*> closed;
};

// The facets the order boxes are made from, with the profile the order tests use. The windows made on
// them, and what was posted for them, end while the facets still exist.
struct ORDER_BOX_FACETS {
    COrdersKept orders;
    CLogKept log;
    CProfileOf settings;
    CNoOtherWindows windows;
    CAlertsKept alerts;
    sessiontest::WindowsOfTheTest windowsMadeOnThese;

    ~ORDER_BOX_FACETS() { windowsMadeOnThese.End(); }
    ORDER_BOX_FACETS(const ORDER_BOX_FACETS&) = delete;
    ORDER_BOX_FACETS& operator=(const ORDER_BOX_FACETS&) = delete;

    ORDER_BOX_FACETS()
    {
        PROFILE_SETTINGS& s = settings.profile;
        s.layout.trading.defaultAccount = "ACC1";
        s.orderDefaults.defaultLotSize = 100;
        s.orderDefaults.reserveSize = 0;
        s.orderDefaults.sizeScroll = 100;
        s.orderDefaults.sizeScrollBig = 1000;
        s.orderDefaults.priceScroll = 0.01f;
        s.orderDefaults.priceScrollBig = 0.1f;
        s.orderDefaults.orderEntryClearBox = 0;
        s.layout.market.pricePrecision = 2;
    }
    SESSION_FACETS Facets()
    {
        SESSION_FACETS f;
        f.orders = &orders;
        f.log = &log;
        f.settings = &settings;
        f.windows = &windows;
        f.alerts = &alerts;
        return f;
    }
};

}  // namespace orderentrytest
