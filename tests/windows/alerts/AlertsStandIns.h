/*
 * One object plays seven session facets at once: a window under test calls it through the pointers
 * that Facets() returns, and the test then reads back what was recorded. Price alerts live in two
 * places, the list in the profile's layout and a per-symbol map of checked alerts, and only some
 * calls update both. One mutex guards the recorded data and the alert list; GetSettings() hands
 * out the profile without it. Because the facets are raw pointers to this object, it has to
 * outlive the windows made on it. CloseAndSave() ends a window's life and reads the record that
 * the closing added to the same profile.
 */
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
        // Matches by substring and counts lines, so a line holding the text twice counts once.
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
        // -1 stands for no default; the stored feed number counts only while its own flag is set.
        return d.useDefaultListedFeed ? d.defaultListedFeed : -1;
    }
    int GetDefaultOrderType(bool nasdaq, int destination) const override
    {
        // A set flag for the listed or Nasdaq side wins whatever the destination. With neither in
        // play the destination decides: 0 gives -1, while 8 gives 2.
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
        // Stores a copy, since the order itself is freed when the unique_ptr goes out of scope.
        // Every order is accepted.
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
        // Only the pair is kept, so a repeat changes nothing, and SubscribedTimes() does not see
        // subscriptions made here.
        m_subscribed.insert({symbol, window});
        return TRUE;
    }
    void SubscribeSymbols(const std::vector<std::string>& symbols, CBaseDlg* window) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (const std::string& symbol : symbols) {
            m_subscribed.insert({symbol, window});
            // Counts per entry and not per call: a list of IBM, IBM adds 2 here but leaves a
            // single pair in the set.
            ++m_subscriptions[symbol];
        }
    }
    bool IsSubscribed(const std::string& symbol, const CBaseDlg* window) const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The window serves only as an address to compare. Pairs are never removed, so a closed
        // window's subscriptions still show.
        return m_subscribed.count({symbol, window}) != 0;
    }
    // How many symbols the windows subscribed, each counted once.
    size_t SubscribedSymbolCount() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Pairs differ by window, so two windows on IBM make two pairs; gathering the symbols in a
        // set brings them back to one.
        std::set<std::string> symbols;
        for (const auto& [symbol, window] : m_subscribed)
            symbols.insert(symbol);
        return symbols.size();
    }
    // How many times the symbol was in a list the window subscribed.
    int SubscribedTimes(const std::string& symbol) const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_subscriptions.find(symbol);
        return it == m_subscriptions.end() ? 0 : it->second;
    }
    // Each caller shares the same cache, made once with this object.
    std::shared_ptr<CStockCache> GetStockCacheRef() const override { return m_cache; }
    bool IsPreMarket() const override { return false; }
    bool IsAfterClose() const override { return false; }

    bool GetPosition(const std::string& symbol, CMsgPosition& out) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_positions.find(symbol);
        if (it == m_positions.end())
            return false;
        // Filled in under the lock, so a concurrent SetPosition() cannot change it halfway. When
        // the symbol is unknown, out is left untouched.
        out.CopyFrom(it->second);
        return true;
    }
    void SetPosition(const CMsgPosition& position)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_positions[std::string(position.Symbol())].CopyFrom(position);
    }

    void ChangeArmedAlertOrders(int delta) override { armedOrders += delta; }

    // The profile's alert list, and the alerts of it the session checks (as loaded last), as the session
    // keeps them.
    PRICE_ALERT_LIST CopyPriceAlertList() override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return profile.layout.priceAlerts;
    }
    void AppendPriceAlert(const PRICE_ALERT& alert) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Adds to the profile's list only; Checked() does not show the alert until
        // LoadPriceAlerts() runs for its symbol.
        profile.layout.priceAlerts.push_back(alert);
    }
    void AddPriceAlerts(const PRICE_ALERT_LIST& alerts) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        PRICE_ALERT_LIST& list = profile.layout.priceAlerts;
        list.insert(list.end(), alerts.begin(), alerts.end());
        // Unlike AppendPriceAlert(), this makes the new alerts checked at once, without a reload.
        for (const PRICE_ALERT& alert : alerts)
            m_checked[alert.symbol].push_back(alert);
    }
    void StorePriceAlerts(const std::string& symbol, const PRICE_ALERT_LIST& alerts, bool reload) override
    {
        {
            // The inner block releases the lock before LoadPriceAlerts() takes it again;
            // std::mutex is not recursive, so calling it with the lock held would hang.
            std::lock_guard<std::mutex> lock(m_lock);
            PRICE_ALERT_LIST& list = profile.layout.priceAlerts;
            // An empty symbol replaces the whole list, otherwise only that symbol's alerts go.
            // Storing one IBM alert into IBM, MSFT, IBM leaves MSFT, IBM, as the new ones land at
            // the end.
            if (symbol.empty())
                list.clear();
            else
                std::erase_if(list, [&](const PRICE_ALERT& a) { return a.symbol == symbol; });
            list.insert(list.end(), alerts.begin(), alerts.end());
        }
        if (reload)
            LoadPriceAlerts(false, symbol);
    }
    void LoadPriceAlerts(bool, const std::string& symbol) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Old entries go first, so loading twice does not double them. An empty symbol rebuilds
        // the map for all symbols.
        if (symbol.empty())
            m_checked.clear();
        else
            m_checked.erase(symbol);
        for (const PRICE_ALERT& alert : profile.layout.priceAlerts)
            if (symbol.empty() || alert.symbol == symbol)
                m_checked[alert.symbol].push_back(alert);
    }
    std::vector<PRICE_ALERT> Checked(const std::string& symbol) const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_checked.find(symbol);
        return it == m_checked.end() ? std::vector<PRICE_ALERT>() : it->second;
    }
    PRICE_ALERT_MODE GetPriceAlertMode() const override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        PRICE_ALERT_MODE mode;
        mode.popup = profile.layout.priceAlertsPopup != 0;
        mode.sound = profile.layout.playSoundOnPriceAlerts != 0;
        mode.phantom = profile.layout.addPhantomPosition != 0;
        mode.soundFile = profile.layout.priceAlertsSound;
        return mode;
    }
    void SetPriceAlertMode(const PRICE_ALERT_MODE& mode) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The layout holds these switches as numbers: written as 1 or 0, and read back as on for
        // anything but 0.
        profile.layout.priceAlertsPopup = mode.popup ? 1 : 0;
        profile.layout.playSoundOnPriceAlerts = mode.sound ? 1 : 0;
        profile.layout.addPhantomPosition = mode.phantom ? 1 : 0;
        profile.layout.priceAlertsSound = mode.soundFile;
    }

    // A window closed by its own destruction: the host forgets it (no main window whose menu to mark).
    void ForgetWindow(CBaseDlg*) override {}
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

    // Mutable because GetSettings() is const yet returns a pointer through which the window may
    // write.
    mutable PROFILE_SETTINGS profile;
    CColorMap colors;
    // Atomic, so it is changed and read without m_lock.
    std::atomic<int> armedOrders{0};

private:
    // Mutable so that the const readers can lock it too.
    mutable std::mutex m_lock;
    std::vector<std::string> m_log;
    std::vector<CMsgOrder> m_sent;
    std::set<std::pair<std::string, const CBaseDlg*>> m_subscribed;
    std::map<std::string, int> m_subscriptions;
    std::map<std::string, CMsgPosition> m_positions;
    std::map<std::string, std::vector<PRICE_ALERT>> m_checked;
    std::shared_ptr<CStockCache> m_cache = std::make_shared<CStockCache>();
};

// Closes a window made on the facets as its session would (it saves its record into the profile's layout)
// and returns the record it saved.
inline WINDOW_SETTINGS CloseAndSave(CAlertFacets& facets, CBaseDlg* w)
{
    // Must be set before DestroyWindow(), which frees the window; afterwards w is only an address
    // to look up.
    w->SetSaveSettingsOnDestroy(true);
    const size_t saved = facets.profile.layout.windows.size();
    w->DestroyWindow();  // frees it
    EXPECT_FALSE(CBaseDlg::IsLiveObject(w));
    EXPECT_EQ(facets.profile.layout.windows.size(), saved + 1);
    const auto& windows = facets.profile.layout.windows;
    // EXPECT_EQ does not stop the test, so an empty list still has to be handled. The newest
    // record is the last one.
    return windows.empty() ? WINDOW_SETTINGS{} : windows.back();
}

}  // namespace alertstest
