#pragma once
// The facets a scanner window is made from, standing in for a session: the profile and its colours, the
// messages sent, the symbols linked, the windows open (the window itself once made) and the base window's
// close, which unregisters the window and has it destroyed from the message queue as the session's close
// does, leaving its record in the profile. Any other call fails the test. And a fixture that makes scanner windows on them, with no session.

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "hotkeys/CKeyMap.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/UiThread.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "protocol/ScannerRecords.h"
#include "session/CBaseDlg.h"
#include "settings/ProfileSettings.h"
#include "tests/session/FacetStandIns.h"
#include "tests/session/WindowsOfTheTest.h"
#include "tests/platform/ui/PumpWait.h"

namespace scannertest {

using uitest::WaitFor;

class CScannerFacets : public sessiontest::CSettingsStandIn,
                             public sessiontest::COrdersStandIn,
                             public sessiontest::CWindowsStandIn,
                             public sessiontest::CWindowHostStandIn,
                             public sessiontest::CMarketDataStandIn,
                             public sessiontest::CLogStandIn {
public:
    static constexpr int32_t kTraderId = 4711;

    // ---- settings ----
    PROFILE_SETTINGS* GetSettings() const override { return &profile; }
    CColorMap& GetSessionColors() override { return colors; }

    // ---- sending ----
    int SendMsg(MessagePtr message, int) override
    {
        std::lock_guard hold(m_lock);
        sent.push_back(std::move(message));
        return 1;
    }
    int32_t GetTraderId() const override { return kTraderId; }
    // The messages sent of a type.
    template <class Record>
    std::vector<Record> Sent(int32_t type)
    {
        std::lock_guard hold(m_lock);
        std::vector<Record> out;
        for (const MessagePtr& m : sent)
            if (m && m->type == type)
                out.push_back(*static_cast<const Record*>(m.get()));
        return out;
    }
    // The feed subscriptions sent, in order: "+kind" for a subscription, "-kind" for its end.
    std::vector<std::string> Subscriptions()
    {
        std::lock_guard hold(m_lock);
        std::vector<std::string> out;
        for (const MessagePtr& m : sent)
            if (m && m->type == M_SUBSCRIBE) {
                const auto* s = static_cast<const CMsgSubscribe*>(m.get());
                out.push_back((s->subscribe ? "+" : "-") + std::to_string(s->kind));
            }
        return out;
    }

    // ---- the window registry and the base window's own needs ----
    // A window asked for is written down and not made.
    BOOL CreateDialog(const WINDOW_SETTINGS& settings, BOOL) override
    {
        created.push_back(settings.windowId);
        return FALSE;
    }
    void LinkSymbol(const std::string& symbol, CBaseDlg*, bool) override { linked.push_back(symbol); }
    CBaseDlg* FindDialog(uint32_t type, int) override
    {
        for (CBaseDlg* w : open)
            if (w->GetWindowId() == type)
                return w;
        return nullptr;
    }
    CBaseDlg* FindLastDialog(uint32_t type) override
    {
        for (auto it = open.rbegin(); it != open.rend(); ++it)
            if ((*it)->GetWindowId() == type)
                return *it;
        return nullptr;
    }
    void ForEachWindowOfType(uint32_t type, const std::function<void(CBaseDlg*)>& fn) override
    {
        for (CBaseDlg* w : std::vector<CBaseDlg*>(open))
            if (w->GetWindowId() == type)
                fn(w);
    }
    int OnKey(UINT, UINT, UINT, CBaseDlg*) override { return 0; }
    // As the session closes a window: unregistered at once, destroyed (and freed) from the message queue.
    void PostDeleteDialog(CBaseDlg* window) override
    {
        ForgetWindow(window);
        window->MarkClosing();
        window->PostMessage(WM_DESTROY, 0, 0);
    }
    void ForgetWindow(CBaseDlg* window) override { open.erase(std::remove(open.begin(), open.end(), window), open.end()); }
    std::vector<CBaseDlg*> GetLiveWindows() override { return open; }
    ISessionMainWindow* GetMainWindow() const override { return nullptr; }

    // ---- market data: an empty store; the requests of imbalances counted, then what the session does ----
    std::shared_ptr<CStockCache> GetStockCacheRef() const override { return nullptr; }
    void RequestImbalances() override
    {
        ++imbalanceRequests;
        if (onImbalancesRequested)
            onImbalancesRequested();
    }
    void RequestImbalancesEx() override { ++imbalanceDetailRequests; }
    // The kept lists of indications and security statuses a window replays at set-up.
    std::vector<CMsgIndicationRec> GetIndications() override
    {
        std::lock_guard hold(m_lock);
        return indications;
    }
    std::vector<CMsgSecurityStatusRec> GetSecurityStatuses() override
    {
        std::lock_guard hold(m_lock);
        return statuses;
    }
    void ClearIndications() override
    {
        std::lock_guard hold(m_lock);
        indications.clear();
    }
    void ClearSecurityStatuses() override
    {
        std::lock_guard hold(m_lock);
        statuses.clear();
    }

    // ---- log ----
    void WriteLog(const std::string& text) override
    {
        std::lock_guard hold(m_lock);
        logged.push_back(text);
    }
    std::vector<std::string> LogLines()
    {
        std::lock_guard hold(m_lock);
        return logged;
    }

    SESSION_FACETS Facets()
    {
        return SESSION_FACETS{.log = this, .settings = this, .orders = this, .marketData = this, .windows = this,
                              .host = this};
    }

    mutable PROFILE_SETTINGS profile;
    CColorMap colors;
    std::vector<MessagePtr> sent;
    std::vector<std::string> linked;
    std::vector<CBaseDlg*> open;
    std::vector<uint32_t> created;
    std::vector<std::string> logged;
    int imbalanceRequests = 0;
    int imbalanceDetailRequests = 0;
    std::function<void()> onImbalancesRequested;
    std::vector<CMsgIndicationRec> indications;
    std::vector<CMsgSecurityStatusRec> statuses;

private:
    std::mutex m_lock;
};

// Windows made from the stand-ins: made, created from their templates and counted open as the session
// would; whatever is left open is closed at the end, and the test ends once every window it made is gone.
template <class Facets>
class StandInWindowTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureUiApplication(); }
    void TearDown() override
    {
        while (!m_facets.open.empty())
            m_facets.PostDeleteDialog(m_facets.open.back());
        // Also the windows closed earlier, and what was posted for them, end while the stand-ins exist.
        m_testWindows.End();
    }

    template <class Window>
    Window* Make(uint32_t type, WINDOW_SETTINGS record)
    {
        record.windowId = type;
        auto* window = new Window(m_facets.Facets(), record);
        m_facets.open.push_back(window);
        if (!window->Create(type)) {
            m_facets.ForgetWindow(window);
            delete window;
            return nullptr;
        }
        window->ShowWindow(SW_SHOW);
        return window;
    }
    // Closes the window as the session does and returns the record it left in the profile.
    WINDOW_SETTINGS CloseAndSave(CBaseDlg* w)
    {
        w->SetSaveSettingsOnDestroy(true);
        const size_t saved = m_facets.profile.layout.windows.size();
        w->SendMessage(WM_CLOSE);
        EXPECT_TRUE(WaitFor([&] { return !CBaseDlg::IsLiveObject(w); }));
        EXPECT_EQ(m_facets.profile.layout.windows.size(), saved + 1);
        return m_facets.profile.layout.windows.empty() ? WINDOW_SETTINGS{} : m_facets.profile.layout.windows.back();
    }
    // Binds a key to a command (and only that key) and presses it in the window.
    int PressCommand(CBaseDlg* window, int command)
    {
        CKeyMap& keys = m_facets.profile.layout.keyMap;
        const std::uint16_t code = static_cast<std::uint16_t>(0x40 + command % 40);
        keys.RemoveAll();
        keys.AddKey(command, code);
        return window->OnKey(0, static_cast<UINT>(code) << 16, 0);
    }

    Facets m_facets;
    CScriptedAnswerer m_answers;
    sessiontest::WindowsOfTheTest m_testWindows;
};

using ScannerStandInTest = StandInWindowTest<CScannerFacets>;

}  // namespace scannertest
