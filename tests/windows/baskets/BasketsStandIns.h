#pragma once
// What the basket window tests share with or without a session: an answerer that scripts message boxes,
// choosers and modal dialogs, and for a window made on stand-in facets (no session) the facets it is given,
// a data root of its own and the basket windows' templates.

#include "tests/session/FacetStandIns.h"
#include "tests/session/WindowsOfTheTest.h"
#include "tests/platform/ui/TypedKeys.h"

#include <gtest/gtest.h>

#include <cctype>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "marketdata/CBasketMan.h"
#include "marketdata/IBasketStoreHost.h"
#include "platform/core/Paths.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/UiThread.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/KeyStroke.h"
#include "session/CBaseDlg.h"
#include "session/SessionMessages.h"
#include "session/SessionFacets.h"
#include "settings/ProfileSettings.h"
#include "foundation/LogHelpers.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/ModalService.h"
#include "windows/baskets/CBasketInfoDlg.h"
#include "windows/baskets/CBasketManagerDlg.h"
#include "windows/common/IIndexArbitrage.h"
#include "windows/common/WindowTypes.h"

namespace basketstest {

// Pumps the interface thread until done() or the generous bound is up.
inline bool WaitUntil(const std::function<bool()>& done, int milliseconds = 20000)
{
    return UiThread::PumpUntil(done, milliseconds);
}

// Every event posted before this call has been handled (posted events keep their order).
inline bool FlushPosted()
{
    auto done = std::make_shared<bool>(false);
    UiThread::Post([done] { *done = true; });
    return WaitUntil([done] { return *done; });
}

// The numbers traders type that no field may take as another number: each field takes it as the
// typed-number rule reads it, or refuses it whole.
inline const std::vector<std::string>& WildTexts()
{
    static const std::vector<std::string> texts = {"1e39",        "-5",    "inf", "abc", "0.0000001",
                                                    "99999999999", "1,000", "Buy 300 IBM at 10.5 today"};
    return texts;
}

// Types the text into the control key by key, as a trader does (capitals with Shift).
inline void TypeKeys(CWnd* control, const std::string& text)
{
    for (char c : text) {
        const KeyStroke k = KeyStrokeOfChar(c);
        ASSERT_NE(k.virtualKey, 0u) << "no key types '" << c << "'";
        control->DeliverKeyStroke(k);
    }
}

// Message boxes take the next scripted result (their first button when none is left), choosers the next
// scripted answer (cancelled when none is left); a modal dialog gets `dialogResult` once the hook ran.
class BasketAnswerer : public IModalAnswerer {
public:
    BasketAnswerer() : m_previous(CModalService::SetAnswerer(this)) {}
    ~BasketAnswerer() override
    {
        CModalService::SetAnswerer(m_previous);
        CDialog::SetModalHook(nullptr);
    }
    std::deque<int> boxes;
    std::deque<ModalAnswer> choosers;
    int dialogResult = IDCANCEL;
    std::vector<ModalQuestion> asked;

    std::vector<std::string> Messages() const
    {
        std::vector<std::string> out;
        for (const ModalQuestion& q : asked)
            if (q.kind == ModalKind::MessageBox)
                out.push_back(q.caption + ": " + q.text);
        return out;
    }
    ModalAnswer Answer(const ModalQuestion& q) override
    {
        asked.push_back(q);
        ModalAnswer a;
        if (q.kind == ModalKind::MessageBox) {
            a.result = boxes.empty() ? ((q.style & 0xF) == MB_YESNO ? IDYES : IDOK) : boxes.front();
            if (!boxes.empty())
                boxes.pop_front();
        } else if (q.kind == ModalKind::Dialog) {
            a.result = dialogResult;
        } else if (!choosers.empty()) {
            a = choosers.front();
            choosers.pop_front();
        } else {
            a.result = IDCANCEL;
        }
        return a;
    }

private:
    IModalAnswerer* m_previous;
};

// Steps the basket window tests take, with or without a session.
struct BasketSteps {
    // Runs `drive` on the editor the manager's command opens.
    static void WithEditor(const std::function<void(CBasketInfoDlg&)>& drive)
    {
        CDialog::SetModalHook([drive](CDialog& dialog) {
            if (auto* editor = dynamic_cast<CBasketInfoDlg*>(&dialog))
                drive(*editor);
        });
    }
    static std::vector<std::string> Rows(CBTListBox& list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list.GetCount(); ++i) {
            std::string t;
            list.GetItemText(i, t);
            out.push_back(t);
        }
        return out;
    }
    static std::vector<std::string> Rows(CListBox* list)
    {
        std::vector<std::string> out;
        for (int i = 0; list && i < list->GetCount(); ++i)
            out.push_back(list->GetText(i));
        return out;
    }
    static void Add(CBasketInfoDlg& d, const std::string& ticker, const std::string& shares)
    {
        d.SetDlgItemText(CBasketInfoDlg::kTicker, ticker);
        d.SetDlgItemText(CBasketInfoDlg::kShares, shares);
        d.SendMessage(WM_COMMAND, CBasketInfoDlg::kAdd, 0);
    }
    static void Press(CWnd& w, int id) { w.SendMessage(WM_COMMAND, static_cast<WPARAM>(id), 0); }
    static void Select(CListBox* list, CWnd& parent, int index)
    {
        list->SetCurSel(index);
        parent.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(list->GetDlgCtrlID()), LBN_SELCHANGE), 0);
    }
    static std::string ReadFile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // A basket file in the folder, loaded into the store as start-up would.
    static void AddBasketFile(CBasketMan& store, const std::filesystem::path& folder, const std::string& name,
                              const std::string& symbols, const std::string& drm = "0\t0")
    {
        std::filesystem::create_directories(folder);
        std::ofstream(folder / (name + ".bsk"), std::ios::binary)
            << "[Name]\r\n" << name << "\r\n[Ratio]\r\n100\r\n[Index]\r\nSPX\r\n[DRM]\r\n" << drm
            << "\r\n[Date]\r\n12/31/2099\r\n[ABPMV]\r\n" << (drm[0] == '1' ? "50" : "0") << "\r\n[Symbol\tShares]\r\n"
            << symbols;
        auto basket = std::make_unique<CBasket>();
        ASSERT_TRUE(store.ReadBasketFile((folder / (name + ".bsk")).string(), basket.get())) << basket->m_strError;
        store.AddBasket(std::move(basket));
    }
};

// The facets a basket window is made from, standing in for a session: the profile and colours of the
// test, and the log lines the window writes. Any other call fails the test.
class CBasketFacets : public sessiontest::CLogStandIn,
                      public sessiontest::CSettingsStandIn,
                      public sessiontest::CWindowHostStandIn {
public:
    void WriteLog(const std::string& text) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_log.push_back(text);
    }
    std::vector<std::string> Log() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_log;
    }
    // The Status box: what the window says there.
    void AddStatusText(const std::string& text, int) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_status.push_back(text);
    }
    std::vector<std::string> StatusTexts() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_status;
    }

    PROFILE_SETTINGS* GetSettings() const override { return &profile; }
    CColorMap& GetSessionColors() override { return colors; }

    // A window closed by its own destruction: the host forgets it (no main window whose menu to mark).
    void ForgetWindow(CBaseDlg*) override {}
    std::vector<CBaseDlg*> GetLiveWindows() override { return {}; }

    SESSION_FACETS Facets() { return SESSION_FACETS{.log = this, .settings = this, .host = this}; }

    mutable PROFILE_SETTINGS profile;
    CColorMap colors;

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_log;
    std::vector<std::string> m_status;
};

// An index arbitrage window made on no facets, keeping what it is told in order.
class CIndexArbOnFacets final : public CBaseDlg, public IIndexArbitrage {
public:
    explicit CIndexArbOnFacets(const WINDOW_SETTINGS& settings) : CBaseDlg(SESSION_FACETS{}, settings, 0) {}
    BOOL Open()
    {
        DialogTemplate t;
        t.id = WT_INDEX_ARB;
        t.caption = "Index arbitrage";
        t.rect = RECT{0, 0, 120, 60};
        return CreateIndirect(t);
    }
    void OnMessage(const CMessage*) override {}
    bool AcceptsMessage(int32_t) override { return false; }
    void AddBasketName(const std::string& name) override { told.push_back("AddBasketName " + name); }
    void SelectBasket(const std::string&, const std::string&) override {}
    bool AddWaveEntry(const std::string&, const std::string&, int, int) override { return false; }
    void AddWaveValue(const std::string&, const std::string&, double) override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_BASKET_DELETED || message == WM_BASKET_ADDED)
            told.push_back(std::to_string(message) + " " + *reinterpret_cast<const std::string*>(lParam));
        else if (message == WM_BASKET_CHANGED)
            told.push_back(std::to_string(message));
        return CBaseDlg::WindowProc(message, wParam, lParam);
    }
    std::vector<std::string> told;
};

// The basket store's needs met from the facets' profile and log, as the session meets them.
class CBasketStoreHost final : public IBasketStoreHost {
public:
    CBasketStoreHost(PROFILE_SETTINGS& profile, ISessionLog& log) : m_profile(profile), m_log(log) {}
    std::string GetBasketFolder() override
    {
        std::string folder = m_profile.basketDirectory;
        NormalizePath(folder);
        return folder;
    }
    bool IsDateInBasketName() override { return m_profile.layout.dateInBasketName != 0; }
    uint32_t GetMaxShares() override { return m_profile.layout.maxShares; }
    std::string GetCostOfCarrySell() override { return m_profile.layout.costOfCarrySell; }
    std::string GetCostOfCarryBuy() override { return m_profile.layout.costOfCarryBuy; }
    void AddStatusText(const std::string& text, bool) override { statusTexts.push_back(text); }
    void ShowBasketError(const std::string& text) override
    {
        MessageBox(nullptr, text, "Basket Information", MB_OK | MB_ICONERROR);
    }
    void WriteLog(const std::string& text) override { m_log.WriteLog(text); }
    std::vector<std::string> statusTexts;

private:
    PROFILE_SETTINGS& m_profile;
    ISessionLog& m_log;
};

// The facets the basket manager and its editor are made from: the basket store of the test, the windows
// that hear of a basket (an index arbitrage window when the test opens one), and the symbols a saved
// basket has the session subscribe.
class CBasketStoreFacets : public CBasketFacets,
                                 public sessiontest::CMarketDataStandIn,
                                 public sessiontest::CWindowsStandIn {
public:
    CBasketStoreFacets()
    {
        profile.basketDirectory = "C:\\Baskets";
        profile.layout.maxShares = 100000;
    }
    CBasketMan* GetBasketStore() const override { return m_store.get(); }
    void SubscribeMissingSymbols(const std::string& basketName) override { subscribedBaskets.push_back(basketName); }

    CBaseDlg* FindDialog(uint32_t type, int) override { return type == WT_INDEX_ARB ? arbitrage : nullptr; }
    void ForEachWindowOfType(uint32_t type, const std::function<void(CBaseDlg*)>& fn) override
    {
        if (type == WT_INDEX_ARB && arbitrage)
            fn(arbitrage);
    }

    SESSION_FACETS Facets()
    {
        SESSION_FACETS facets = CBasketFacets::Facets();
        facets.marketData = this;
        facets.windows = this;
        return facets;
    }

    std::vector<std::string> subscribedBaskets;
    CIndexArbOnFacets* arbitrage = nullptr;

private:
    CBasketStoreHost m_host{profile, *this};
    std::unique_ptr<CBasketMan> m_store = std::make_unique<CBasketMan>(m_host);
};

// A basket window made directly on stand-in facets, in a data root of the test's own.
class BasketsOnFacets : public ::testing::Test, public BasketSteps {
protected:
    BasketsOnFacets()
        : m_root(std::filesystem::temp_directory_path() /
                 ("baskets_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
    }
    void SetUp() override
    {
        EnsureUiApplication();
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root / "program");
        SetProgramFolder((m_root / "program").string() + "/");
        SetDataRoot(m_root.string());
        for (const char* file : {"165-basket-manager.dlg", "166-basket-information.dlg", "231-dispersion.dlg"}) {
            std::ifstream in(std::string(CP_SOURCE_DIR) + "/resources/dialogs/" + file);
            std::stringstream text;
            text << in.rdbuf();
            ASSERT_TRUE(RegisterDialogTemplates(text.str())) << file;
        }
        SetSoundListener([this](const std::string& s) { sounds.push_back(s); });
    }
    void TearDown() override
    {
        SetSoundListener(nullptr);
        for (CBaseDlg* w : m_windows)
            if (CBaseDlg::IsLiveObject(w))
                w->DestroyWindow();  // frees it
        m_testWindows.End();
        CDialog::SetModalHook(nullptr);
        SetProgramFolder(std::string());
        SetDataRoot(std::string());
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    // The window made and shown as the session's factory would, on the facets given.
    template <class Window, class... Extra>
    Window* Open(const SESSION_FACETS& facets, uint32_t type, Extra... extra)
    {
        WINDOW_SETTINGS record;
        record.windowId = type;
        auto* window = new Window(facets, record, extra...);
        if (!window->Create(type)) {
            delete window;
            return nullptr;
        }
        window->ShowWindow(SW_SHOW);
        m_windows.push_back(window);
        return window;
    }
    std::filesystem::path Root() const { return m_root; }

    BasketAnswerer m_answers;
    std::vector<CBaseDlg*> m_windows;
    std::vector<std::string> sounds;
    sessiontest::WindowsOfTheTest m_testWindows;

private:
    std::filesystem::path m_root;
};

// The basket manager and its editor on the store facets, the baskets in "C:\\Baskets" of the test's root.
class BasketStoreOnFacets : public BasketsOnFacets {
protected:
    CBasketManagerDlg* OpenManager() { return Open<CBasketManagerDlg>(m_facets.Facets(), WT_BASKET_MANAGER); }
    // An index arbitrage window the session would tell of baskets.
    CIndexArbOnFacets* OpenArbitrage()
    {
        WINDOW_SETTINGS record;
        record.windowId = WT_INDEX_ARB;
        auto* window = new CIndexArbOnFacets(record);
        if (!window->Open()) {
            delete window;
            return nullptr;
        }
        m_windows.push_back(window);
        m_facets.arbitrage = window;
        return window;
    }
    CBasketMan& Store() { return *m_facets.GetBasketStore(); }
    std::filesystem::path BasketFolder() const { return Root() / "Baskets"; }
    void AddBasketFile(const std::string& name, const std::string& symbols, const std::string& drm = "0\t0")
    {
        BasketSteps::AddBasketFile(Store(), BasketFolder(), name, symbols, drm);
    }
    std::vector<std::string> Names() { return Store().GetBasketNames(); }
    size_t LogCount(const std::string& text) const
    {
        size_t n = 0;
        for (const std::string& line : m_facets.Log())
            n += line.find(text) != std::string::npos;
        return n;
    }

    CBasketStoreFacets m_facets;
};

}  // namespace basketstest
