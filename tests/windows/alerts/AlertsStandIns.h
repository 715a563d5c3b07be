#pragma once
// The facets an alert window is made from, standing in for a session: they keep what the window hands them
// (log lines, subscriptions, orders sent, the armed order count) and answer from the test's profile and
// positions. Any other call fails the test. No session is built.

#include "tests/session/FacetStandIns.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "marketdata/CStockCache.h"
#include "platform/ui/UiThread.h"
#include "session/CBaseDlg.h"
#include "session/SessionFacets.h"
#include "settings/ProfileSettings.h"

namespace alertstest {

// Pumps the interface thread until done() or the generous bound is up.
inline bool WaitUntil(const std::function<bool()>& done, int milliseconds = 20000)
{
    return UiThread::PumpUntil(done, milliseconds);
}

class CAlertFacets final : public sessiontest::CLogStandIn,
                           public sessiontest::CSettingsStandIn,
                           public sessiontest::COrdersStandIn,
                           public sessiontest::CMarketDataStandIn,
                           public sessiontest::CRecordsStandIn,
                           public sessiontest::CAlertsStandIn,
                           public sessiontest::CWindowHostStandIn {
public:
    // Network threads write the log and send orders while the test reads them.
    void WriteLog(const std::string& text) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_log.push_back(text);
    }
    size_t LogCount(const std::string& text) const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return static_cast<size_t>(std::count_if(m_log.begin(), m_log.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }

    PROFILE_SETTINGS* GetSettings() const override { return &profile; }
    CColorMap& GetSessionColors() override { return colors; }

    // The order defaults as the profile gives them (none ticked: no default).
    int GetDefaultFeed(bool nasdaq) const override
    {
        const ORDER_DEFAULTS& d = profile.orderDefaults;
        if (nasdaq)
            return d.useDefaultNasdaqFeed ? d.defaultNasdaqFeed : -1;
        return d.useDefaultListedFeed ? d.defaultListedFeed : -1;
    }
    int GetDefaultOrderType(bool nasdaq, int destination) const override
    {
        const ORDER_DEFAULTS& d = profile.orderDefaults;
        if (!nasdaq && d.useDefaultListedOrder)
            return d.defaultListedOrder;
        if (nasdaq && d.useDefaultNasdaqOrder)
            return d.defaultNasdaqOrder;
        return destination == 0 ? -1 : 2;
    }
    int GetDefaultDuration() const override
    {
        const ORDER_DEFAULTS& d = profile.orderDefaults;
        return d.useDefaultDuration ? d.defaultDuration : -1;
    }
    bool SendOrder(std::unique_ptr<CMsgOrder> order, bool, int, bool, bool) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_sent.push_back(*order);
        return true;
    }
    std::vector<CMsgOrder> Sent() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_sent;
    }

    BOOL Subscribe(const std::string& symbol, CBaseDlg* window, int, int) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_subscribed.insert({symbol, window});
        return TRUE;
    }
    void SubscribeSymbols(const std::vector<std::string>& symbols, CBaseDlg* window) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (const std::string& symbol : symbols) {
            m_subscribed.insert({symbol, window});
            ++m_subscriptions[symbol];
        }
    }
    bool IsSubscribed(const std::string& symbol, const CBaseDlg* window) const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_subscribed.count({symbol, window}) != 0;
    }
    // How many times the symbol was in a list the window subscribed.
    int SubscribedTimes(const std::string& symbol) const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_subscriptions.find(symbol);
        return it == m_subscriptions.end() ? 0 : it->second;
    }
    std::shared_ptr<CStockCache> GetStockCacheRef() const override { return m_cache; }
    bool IsPreMarket() const override { return false; }
    bool IsAfterClose() const override { return false; }

    bool GetPosition(const std::string& symbol, CMsgPosition& out) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_positions.find(symbol);
        if (it == m_positions.end())
            return false;
        out.CopyFrom(it->second);
        return true;
    }
    void SetPosition(const CMsgPosition& position)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_positions[std::string(position.Symbol())].CopyFrom(position);
    }

    void ChangeArmedAlertOrders(int delta) override { armedOrders += delta; }

    // A window closed by its own destruction: the host forgets it and has no main window to tell.
    void ForgetWindow(CBaseDlg*) override {}
    CMainDlg* GetMainWindow() const override { return nullptr; }
    std::vector<CBaseDlg*> GetLiveWindows() override { return {}; }

    SESSION_FACETS Facets()
    {
        return SESSION_FACETS{.log = this,
                              .settings = this,
                              .orders = this,
                              .records = this,
                              .marketData = this,
                              .alerts = this,
                              .host = this};
    }

    mutable PROFILE_SETTINGS profile;
    CColorMap colors;
    std::atomic<int> armedOrders{0};

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_log;
    std::vector<CMsgOrder> m_sent;
    std::set<std::pair<std::string, const CBaseDlg*>> m_subscribed;
    std::map<std::string, int> m_subscriptions;
    std::map<std::string, CMsgPosition> m_positions;
    std::shared_ptr<CStockCache> m_cache = std::make_shared<CStockCache>();
};

// Closes a window made on the facets as its session would (it saves its record into the profile's layout)
// and returns the record it saved.
inline WINDOW_SETTINGS CloseAndSave(CAlertFacets& facets, CBaseDlg* w)
{
    w->SetSaveSettingsOnDestroy(true);
    const size_t saved = facets.profile.layout.windows.size();
    w->DestroyWindow();  // frees it
    EXPECT_FALSE(CBaseDlg::IsLiveObject(w));
    EXPECT_EQ(facets.profile.layout.windows.size(), saved + 1);
    const auto& windows = facets.profile.layout.windows;
    return windows.empty() ? WINDOW_SETTINGS{} : windows.back();
}

}  // namespace alertstest
