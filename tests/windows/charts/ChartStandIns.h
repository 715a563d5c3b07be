#pragma once
// The facets a chart window is made from, as stand-ins: a session that is not connected to the chart
// server (no chart login, no chart data cache, no quote cache), a profile of the test's own, and what the
// window asks of them written down. Any other call fails the test.

#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/Messages.h"
#include "session/CBaseDlg.h"
#include "session/SessionFacets.h"
#include "settings/ProfileSettings.h"
#include "tests/session/FacetStandIns.h"

namespace chartstest {

class CChartFacets final : public sessiontest::CMarketDataStandIn,
                           public sessiontest::CSettingsStandIn,
                           public sessiontest::CLogStandIn,
                           public sessiontest::CWindowsStandIn,
                           public sessiontest::COrdersStandIn,
                           public sessiontest::CWindowHostStandIn {
public:
    // Market data: the chart connection is down and nothing is cached; subscriptions are kept.
    using sessiontest::CMarketDataStandIn::Subscribe;
    bool IsChartLoggedIn() const override { return false; }
    std::shared_ptr<ChartCache> GetChartCache() const override { return nullptr; }
    std::shared_ptr<CStockCache> GetStockCacheRef() const override { return nullptr; }
    bool IsPreMarket() const override { return false; }
    bool IsAfterClose() const override { return false; }
    BOOL Subscribe(const std::string& symbol, CBaseDlg*, int, int) override
    {
        subscribed.push_back(symbol);
        return TRUE;
    }

    // Settings: the test's profile.
    PROFILE_SETTINGS* GetSettings() const override { return &profile; }

    // Log.
    void WriteLog(const std::string& line) override
    {
        std::lock_guard<std::mutex> hold(logLock);
        logged.push_back(line);
    }

    // Windows: the current symbol; a window's close is carried out as the session does, by a posted
    // destruction.
    void SetCurrentSymbol(const std::string& symbol, int) override { currentSymbol = symbol; }
    std::string GetCurrentSymbol() const override { return currentSymbol; }
    void PostDeleteDialog(CBaseDlg* window) override { window->PostMessage(WM_DESTROY); }
    void ForgetWindow(CBaseDlg*) override {}
    ISessionMainWindow* GetMainWindow() const override { return nullptr; }

    // Orders: requests to the chart server are kept; the trader has no id.
    int SendMsg(MessagePtr message, int kind) override
    {
        sent.push_back({std::move(message), kind});
        return 1;
    }
    int32_t GetTraderId() const override { return 0; }

    // The window base: no key of the session's key map, no other window to tell of an activation.
    int OnKey(UINT, UINT, UINT, CBaseDlg*) override { return 0; }
    std::vector<CBaseDlg*> GetLiveWindows() override { return {}; }

    SESSION_FACETS Facets()
    {
        return SESSION_FACETS{.log = this, .settings = this, .orders = this, .marketData = this, .windows = this,
                              .host = this};
    }
    size_t LogCount(const std::string& text) const
    {
        std::lock_guard<std::mutex> hold(logLock);
        size_t count = 0;
        for (const std::string& line : logged)
            count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    struct SENT {
        MessagePtr message;
        int kind;
    };
    mutable PROFILE_SETTINGS profile;
    std::vector<std::string> subscribed;
    mutable std::mutex logLock;
    std::vector<std::string> logged;
    std::string currentSymbol;
    std::vector<SENT> sent;
};

}  // namespace chartstest
