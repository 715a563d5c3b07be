#pragma once
// The facets the prints, tape and venue book windows are made from, as stand-ins: no quote cache,
// subscriptions and requests taken without a server and written down, a profile of the test's own (with its
// key map) and venue colours, every entitlement but those the test withholds, and a window's close carried
// out as the session does, by a posted destruction. Any other call fails the test.

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/Messages.h"
#include "protocol/CMessage.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "session/CBaseDlg.h"
#include "session/SessionFacets.h"
#include "settings/CColorMap.h"
#include "settings/ProfileSettings.h"
#include "tests/session/FacetStandIns.h"
#include "tests/session/WindowsOfTheTest.h"

namespace quotestest {

class CQuoteWindowFacets final : public sessiontest::CMarketDataStandIn,
                                 public sessiontest::CSettingsStandIn,
                                 public sessiontest::COrdersStandIn,
                                 public sessiontest::CWindowsStandIn,
                                 public sessiontest::CWindowHostStandIn {
public:
    // The windows made on these facets, and what was posted for them, end while the facets still exist.
    ~CQuoteWindowFacets() override { m_windowsMadeOnThese.End(); }

    using sessiontest::CMarketDataStandIn::Subscribe;
    std::shared_ptr<CStockCache> GetStockCacheRef() const override { return nullptr; }
    BOOL Subscribe(const std::string& symbol, CBaseDlg*, int, int) override
    {
        Note("subscribe " + symbol);
        return TRUE;
    }
    bool IsPreMarket() const override { return preMarket; }
    void CountTradeTape(int change) override { Note("tape " + std::to_string(change)); }
    PROFILE_SETTINGS* GetSettings() const override { return &profile; }
    bool GetEntitlement(int id) const override { return withheld.count(id) == 0; }
    CColorMap& GetEcnColors() override { return ecnColors; }
    int SendMsg(MessagePtr message, int) override
    {
        std::string call = "send " + std::to_string(message ? message->type : 0);
        if (message && message->type == M_SUBSCRIBE) {
            const auto& request = static_cast<const CMsgSubscribe&>(*message);
            call += " kind " + std::to_string(request.kind) + (request.subscribe ? " on" : " off");
        }
        Note(call);
        return 1;
    }
    void PostDeleteDialog(CBaseDlg* window) override { window->PostMessage(WM_DESTROY); }
    // The window base: no key of the session's key map, no main window, no other window to tell of an
    // activation.
    int OnKey(UINT, UINT, UINT, CBaseDlg*) override { return 0; }
    void ForgetWindow(CBaseDlg*) override {}
    ISessionMainWindow* GetMainWindow() const override { return nullptr; }
    std::vector<CBaseDlg*> GetLiveWindows() override { return {}; }

    SESSION_FACETS Facets()
    {
        return SESSION_FACETS{.settings = this, .orders = this, .marketData = this, .windows = this, .host = this};
    }
    std::vector<std::string> Calls() const
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_calls;
    }

    mutable PROFILE_SETTINGS profile;
    CColorMap ecnColors;      // the venue books' level colours
    std::set<int> withheld;   // entitlements the trader lacks
    bool preMarket = false;

private:
    void Note(const std::string& call)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_calls.push_back(call);
    }
    mutable std::mutex m_lock;
    std::vector<std::string> m_calls;
    sessiontest::WindowsOfTheTest m_windowsMadeOnThese;
};

}  // namespace quotestest
