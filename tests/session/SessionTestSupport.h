#pragma once
// Shared pieces of the session tests: a program folder of their own with a profile that points at the
// loopback test server, small tool windows that record what the session gives them, and waits that
// pump the interface thread with a bound.

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/core/CClock.h"
#include "platform/core/Paths.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/UiThread.h"
#include "protocol/CMessage.h"
#include "protocol/DataRecords.h"
#include "protocol/OrderRecords.h"
#include "hotkeys/CommandType.h"
#include "protocol/ChartRecords.h"
#include "session/CBaseDlg.h"
#include "session/CWindowEvents.h"
#include "session/Client.h"
#include "session/SessionEvents.h"
#include "session/SessionMessages.h"
#include "session/WindowKinds.h"
#include "windows/common/WindowTypes.h"
#include "tests/session/WindowsOfTheTest.h"
#include "tests/platform/ui/PumpWait.h"
#include "settings/Profile.h"
#include "settings/ProfileSettings.h"

namespace sessiontest {

namespace fs = std::filesystem;

using uitest::WaitFor;

// Seconds since 1970 of a local time of day today (the session's clock reads hours by the local zone).
inline int64_t LocalTimeToday(int hour, int minute, int second = 0)
{
    time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&t));
}

// A tool window that records the messages and texts it gets.
class CTestWindow : public CBaseDlg {
public:
    CTestWindow(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings, int style)
        : CBaseDlg(session, settings, style), m_session(static_cast<Client*>(session.host))
    {
    }
    // The session that made the window: these are the session's own tests, and its factory hands a window the
    // session's facets, the window base's among them (which the base keeps from Facets()).
    Client* Session() const { return m_session; }

    void OnMessage(const CMessage* message) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_types.push_back(message->type);
        m_symbols.emplace_back(message->Symbol());
    }
    bool AcceptsMessage(int32_t type) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_accepts.empty() || std::find(m_accepts.begin(), m_accepts.end(), type) != m_accepts.end();
    }
    void CollectLevel2Symbols(std::vector<std::string>& out) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        out.insert(out.end(), m_level2Symbols.begin(), m_level2Symbols.end());
    }
    int OnKey(UINT key, UINT, UINT modifiers) override
    {
        keys.push_back({key, modifiers});
        return 0;
    }
    // Escape leaves the window open, as a tool window's Cancel does nothing.
    void OnCancel() override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_STATUS_TEXT) {
            const auto* text = reinterpret_cast<const CMsgText*>(lParam);
            std::lock_guard<std::mutex> lock(m_lock);
            m_texts.emplace_back(FieldText(text->text));
            return 0;
        }
        return CBaseDlg::WindowProc(message, wParam, lParam);
    }

    void Accept(std::vector<int32_t> types)
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_accepts = std::move(types);
        }
        if (Session())
            Session()->MessageTypesChanged(this);
    }
    void SetLevel2Symbols(std::vector<std::string> symbols)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_level2Symbols = std::move(symbols);
    }
    std::vector<int32_t> Types()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_types;
    }
    size_t Count(int32_t type)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return static_cast<size_t>(std::count(m_types.begin(), m_types.end(), type));
    }
    std::vector<std::string> Texts()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_texts;
    }
    bool HasText(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return std::find(m_texts.begin(), m_texts.end(), text) != m_texts.end();
    }
    void ClearReceived()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_types.clear();
        m_symbols.clear();
    }
    void SetSymbol(const std::string& symbol) override { m_strSymbol = symbol; }
    // As the kinds whose type it stands in for: the Level 2 montage, the venue book.
    bool TradesByKeyInTextFields() const override { return GetWindowId() == WT_LEVEL2; }
    bool TakesLevel2Trades() const override { return GetWindowId() == WT_ECN_BOOK; }
    // The key context of the kind a key test makes it stand in for; its own type otherwise.
    unsigned long KeyContext() const override { return keyContext ? keyContext : CBaseDlg::KeyContext(); }
    unsigned long keyContext = 0;

    struct Key {
        UINT key;
        UINT modifiers;
    };
    std::vector<Key> keys;

private:
    Client* m_session;
    std::mutex m_lock;
    std::vector<int32_t> m_accepts;
    std::vector<int32_t> m_types;
    std::vector<std::string> m_symbols;
    std::vector<std::string> m_texts;
    std::vector<std::string> m_level2Symbols;
};

// The kinds these tests reach, described as the program's kinds describe themselves (the factory's
// rules for them), for test programs that do not link those kinds. A kind its own registration already
// described keeps that description.
inline const std::vector<WINDOW_KIND>& TestWindowKinds()
{
    static const std::vector<WINDOW_KIND> kinds = {
        {.type = 129, .className = "CLevel2Dlg", .menuId = 32772},
        {.type = 130, .className = "CExecutionsDlg", .menuId = 32777, .menuShowsOpenOne = true},
        {.type = 134, .className = "CTickerDlg", .menuId = 32773, .menuShowsOpenOne = true, .wants = WANTS_TICKER_LINES},
        {.type = 137, .className = "CEcnBookDlg", .menuId = 32920, .menuSubType = 31},
        {.type = 138, .className = "CStockSorterDlg", .arg = 0x10000, .menuId = 32793, .menuSubType = -1},
        {.type = 139, .className = "CMarketFilterDlg", .arg = 0x10000, .menuId = 33267, .menuShowsOpenOne = true,
         .otherCommand = 32796},
        {.type = 140, .className = "CHighLowDlg", .menuId = 32795},
        {.type = 165, .className = "CBasketManagerDlg", .menuId = 32807, .singleInstance = true},
        {.type = 170, .className = "CIndexArbDlg", .menuId = 32866, .singleInstance = true, .hiddenUnlessShown = true},
        {.type = 179, .className = "CMessageCenterDlg", .menuId = 32865, .takesStatusText = true},
        {.type = 231, .className = "CDispersionSettings", .arg = 0x10000, .notRestored = true},
        {.type = 282, .className = "CTraderView", .menuId = 33007},
        {.type = 297, .className = "CChart", .menuId = 32993, .entitlement = 1, .wants = WANTS_CHART_DATA},
        {.type = 319, .className = "CTimeSalesDlg", .menuId = 33082, .wants = WANTS_CHART_DATA},
        {.type = 1026, .className = "CTickerPersonalDlg", .menuId = 33105, .wants = WANTS_PERSONAL_TICKER_LINES},
        {.type = 1030, .className = "CPriceAlertsDlg", .menuId = 33215, .menuShowsOpenOne = true, .restoredOnce = true},
    };
    return kinds;
}

// Window types the tests make, each with a small template and the test window as its class.
inline const std::vector<uint32_t>& TestWindowTypes()
{
    static const std::vector<uint32_t> types = {129, 134, 137, 165, 170, 179, 231, 282, 297, 319, 1026, 1030};
    return types;
}

// What the session tells the kinds a test window stands in for, subscribed as those kinds do in their
// registration; a test window takes it as it took it when the session named the kinds.
inline void SubscribeTestKind(uint32_t type)
{
    switch (type) {
    case WT_LEVEL2:
        // A stand-in loads nothing: the linked symbol only brings it the focus.
        CWindowEvents::SubscribeWindow<WindowSymbolLinked>(type, [](CBaseDlg& w, WindowSymbolLinked& e) {
            if (e.focus)
                w.SetFocus();
        });
        CWindowEvents::SubscribeWindow<WindowHopLeft>(type, [](CBaseDlg&, WindowHopLeft&) {});
        CWindowEvents::SubscribeWindow<WindowHopReached>(type, [](CBaseDlg&, WindowHopReached&) {});
        break;
    case WT_ECN_BOOK:
        CWindowEvents::SubscribeWindow<WindowSymbolLinked>(type, [](CBaseDlg& w, WindowSymbolLinked& e) {
            w.LinkSymbol(e.symbol);
            w.Refresh();
        });
        break;
    case WT_TRADER_VIEW:
        CWindowEvents::SubscribeWindow<OtherTraderMessage>(type, [](CBaseDlg& w, OtherTraderMessage& e) {
            if (e.orderSide)
                w.OnMessage(e.message);
        });
        CWindowEvents::SubscribeWindow<WindowCancelSending>(type, [](CBaseDlg& w, WindowCancelSending& e) {
            w.OnMessage(&e.cancel);
        });
        CWindowEvents::SubscribeWindow<WindowLocateExecution>(type, [](CBaseDlg& w, WindowLocateExecution& e) {
            w.OnMessage(e.message);
        });
        CWindowEvents::Subscribe<WindowKindForKey>(type, [](ISessionWindows&, WindowKindForKey& e) {
            if (e.command == CMD_SET_TRADER_VIEW_FOCUS)
                e.windowType = WT_TRADER_VIEW;
        });
        // A stand-in is no trader view the caption could be laid out for: it keeps its caption.
        CWindowEvents::SubscribeWindow<WindowCaptionLinking>(type, [](CBaseDlg&, WindowCaptionLinking& e) {
            e.ownCaption = true;
        });
        break;
    case WT_CHART:
        CWindowEvents::SubscribeWindow<WindowChartReply>(type, [](CBaseDlg& w, WindowChartReply& e) {
            w.PostMessage(WM_CHART_REPLY, 1, std::make_unique<CMsgChartReply>(e.head));
        });
        [[fallthrough]];
    case WT_TIME_SALES:
        CWindowEvents::SubscribeWindow<WindowChartLoggedIn>(type, [](CBaseDlg& w, WindowChartLoggedIn& e) {
            w.OnMessage(e.notice);
        });
        break;
    default:
        break;
    }
}

inline void RegisterTestWindows()
{
    for (const WINDOW_KIND& kind : TestWindowKinds())
        if (!FindWindowKind(kind.type))
            RegisterWindowKind(kind, nullptr);
    for (uint32_t type : TestWindowTypes()) {
        DialogTemplate t;
        t.id = type;
        t.caption = "Test window " + std::to_string(type);
        t.rect = RECT{0, 0, 120, 60};
        t.style = 0x00C00000 | 0x00080000;  // caption and system menu
        RegisterDialogTemplate(t);
        RegisterWindowMaker(type, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int arg) -> CBaseDlg* {
            return new CTestWindow(facets, settings, arg);
        });
        SubscribeTestKind(type);
    }
}

// A stand-in window for a kind: a kind no registration of this test program described is described as
// the tests' kinds are (or as a plain kind when they do not list it), then the stand-in makes it.
inline void RegisterStandInWindow(uint32_t type, WindowMaker maker)
{
    if (!FindWindowKind(type)) {
        WINDOW_KIND plain{.type = type, .className = "CTestWindow"};
        for (const WINDOW_KIND& kind : TestWindowKinds())
            if (kind.type == type)
                plain = kind;
        RegisterWindowKind(plain, std::move(maker));
        return;
    }
    RegisterWindowMaker(type, std::move(maker));
}

// The program folder of one test: profile, start-up file and logs.
class ProgramFolder {
public:
    ProgramFolder()
        : m_root(fs::temp_directory_path() /
                 ("session_" + std::to_string(::getpid()) + "_" + std::to_string(Counter()++)))
    {
        fs::remove_all(m_root);
        fs::create_directories(m_root / "program");
        SetProgramFolder((m_root / "program").string() + "/");
        SetDataRoot(m_root.string());
    }
    ~ProgramFolder()
    {
        SetProgramFolder(std::string());
        SetDataRoot(std::string());
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }
    fs::path Root() const { return m_root; }
    fs::path Program() const { return m_root / "program"; }

    // A profile with the logs, baskets and user profiles inside this folder (stored form "C:\...").
    static void Prepare(PROFILE_SETTINGS& s, const std::string& user = "DEMO")
    {
        s.logDirectory = "C:\\Logs";
        s.basketDirectory = "C:\\Baskets";
        s.profileDirectory = "C:\\Profiles";
        SetField(s.userName, user);
        s.unsubscribeExpiration = 60;
    }
    void WriteProfile(const fs::path& folder, const std::function<void(PROFILE_SETTINGS&)>& edit = nullptr,
                      const std::string& user = "DEMO") const
    {
        PROFILE_SETTINGS s;
        Prepare(s, user);
        if (edit)
            edit(s);
        fs::create_directories(folder);
        ASSERT_TRUE(SaveProfile(s, (folder / "Profile.ini").string(), false));
    }
    void WriteStartup(const std::string& firstLine) const
    {
        std::ofstream f(Program() / "StartupProfile.ini");
        f << firstLine << "\r\n";
    }
    // The lines of the message log (time stamps removed).
    std::vector<std::string> LogLines(const std::string& base = "CorvantisPro_") const
    {
        std::vector<std::string> lines;
        std::error_code ec;
        if (!fs::is_directory(m_root / "Logs", ec))
            return lines;
        for (const auto& entry : fs::directory_iterator(m_root / "Logs")) {
            if (entry.path().filename().string().rfind(base, 0) != 0)
                continue;
            std::ifstream f(entry.path());
            std::string line;
            while (std::getline(f, line)) {
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                size_t cut = line.find("  ");
                lines.push_back(cut == std::string::npos ? line : line.substr(cut + 2));
            }
        }
        return lines;
    }
    bool LogHas(const std::string& text) const
    {
        for (const std::string& l : LogLines())
            if (l == text)
                return true;
        return false;
    }

private:
    static std::atomic<int>& Counter()
    {
        static std::atomic<int> n{0};
        return n;
    }
    fs::path m_root;
};

// A session with a freshly written profile and no server: tests hand it messages as the network threads
// would. A fixture with more to set up calls StartClient from its own SetUp and checks for a failure.
class OfflineClientTest : public ::testing::Test {
protected:
    void SetUp() override { StartClient(); }
    void TearDown() override
    {
        m_client.reset();
        m_testWindows.End();
    }
    void StartClient()
    {
        EnsureUiApplication();
        m_folder.WriteProfile(m_folder.Program());
        m_client = std::make_unique<Client>(nullptr);
        ASSERT_TRUE(m_client->Init());
    }
    // The same, with the test windows' makers and templates registered first.
    void StartClientWithTestWindows()
    {
        EnsureUiApplication();
        RegisterTestWindows();
        StartClient();
    }

    WindowsOfTheTest m_testWindows;
    ProgramFolder m_folder;
    std::unique_ptr<Client> m_client;
};

}  // namespace sessiontest
