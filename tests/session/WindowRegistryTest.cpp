// The window factory and the open-window registry: single-instance kinds, the saved layout in and
// out, the flags that follow open windows, unknown and unavailable kinds, and closing a window
// without a server thread.

#include "SessionTestSupport.h"

#include "platform/ui/UiThread.h"

using namespace sessiontest;

namespace {

class WindowRegistryTest : public OfflineClientTest {
protected:
    void SetUp() override { StartClientWithTestWindows(); }

    static WINDOW_SETTINGS Record(uint32_t type, const char* symbol = "")
    {
        WINDOW_SETTINGS s;
        s.windowId = type;
        SetField(s.symbol, symbol);
        return s;
    }
    void Close(CBaseDlg* window)
    {
        m_client->PostDeleteDialog(window);
        ASSERT_TRUE(WaitFor([&] { return !CBaseDlg::IsLiveObject(window); }));
    }
};

}  // namespace

TEST_F(WindowRegistryTest, SingleInstanceKindsActivateTheOpenOne)
{
    ASSERT_TRUE(m_client->CreateDialog(Record(WT_BASKET_MANAGER), TRUE));
    CBaseDlg* first = m_client->FindDialog(WT_BASKET_MANAGER);
    first->ShowWindow(SW_HIDE);
    EXPECT_FALSE(m_client->CreateDialog(Record(WT_BASKET_MANAGER), TRUE));
    EXPECT_EQ(m_client->FindLastDialog(WT_BASKET_MANAGER), first);
    EXPECT_TRUE(first->IsWindowVisible());

    // A second message center only moves the first to the record's rectangle.
    ASSERT_TRUE(m_client->CreateDialog(Record(WT_MESSAGE_CENTER), TRUE));
    CBaseDlg* center = m_client->FindDialog(WT_MESSAGE_CENTER);
    WINDOW_SETTINGS moved = Record(WT_MESSAGE_CENTER);
    moved.windowRect = RECT{40, 50, 340, 250};
    EXPECT_TRUE(m_client->CreateDialog(moved, TRUE));
    EXPECT_EQ(m_client->FindLastDialog(WT_MESSAGE_CENTER), center);
    RECT r{};
    center->GetWindowRect(&r);
    EXPECT_EQ(r.right - r.left, 300);
}

TEST_F(WindowRegistryTest, UnknownAndUnavailableKindsMakeNoWindow)
{
    EXPECT_FALSE(m_client->CreateDialog(Record(999), TRUE));
    EXPECT_EQ(m_client->GetLastError(), "Unknown window ID: 999");
    // A kind of the table whose window class is not in the program.
    EXPECT_FALSE(m_client->CreateDialog(Record(WT_EXECUTIONS), TRUE));
    EXPECT_EQ(m_client->GetLastError(), "Window type 130 (CExecutionsDlg) is not available.");
    EXPECT_TRUE(m_folder.LogHas("Window type 130 (CExecutionsDlg) is not available."));
    // A kind that needs an entitlement the session does not have: no text at all.
    const std::string before = m_client->GetLastError();
    EXPECT_FALSE(m_client->CreateDialog(Record(WT_CHART), TRUE));
    EXPECT_EQ(m_client->GetLastError(), before);
    EXPECT_EQ(m_client->GetOpenWindowCount(), 0u);
}

TEST_F(WindowRegistryTest, TheLayoutReopensAsSavedAndIsWrittenBackInCreationOrder)
{
    WINDOW_SETTINGS_ARRAY& layout = m_client->GetSettings()->layout.windows;
    layout = {Record(WT_LEVEL2, "IBM"), Record(WT_PRICE_ALERTS, "A1"), Record(WT_DISPERSION),
              Record(WT_PRICE_ALERTS, "A2"), Record(WT_INDEX_ARB), Record(WT_ECN_BOOK, "MSFT")};
    // Shutting down before the layout was opened leaves it untouched.
    {
        Client untouched(nullptr);
        ASSERT_TRUE(untouched.Init());
        untouched.GetSettings()->layout.windows = layout;
        untouched.CloseAllDialogs();
        EXPECT_EQ(untouched.GetSettings()->layout.windows.size(), 6u);
    }
    m_client->OpenDialogs();
    EXPECT_EQ(m_client->GetOpenWindowCount(), 4u);   // one price-alerts window, no dispersion window
    EXPECT_EQ(m_client->FindDialog(WT_PRICE_ALERTS), m_client->FindLastDialog(WT_PRICE_ALERTS));
    EXPECT_EQ(std::string(m_client->FindDialog(WT_PRICE_ALERTS)->GetSettings()->symbol), "A1");
    EXPECT_EQ(m_client->FindDialog(WT_DISPERSION), nullptr);
    EXPECT_TRUE(m_client->FindDialog(WT_INDEX_ARB)->IsWindowVisible());   // shown when opened from the layout
    // A record without a position gets the rectangle the window was made with.
    EXPECT_NE(m_client->FindDialog(WT_LEVEL2)->GetSettings()->windowRect.right, 0);

    // The trader closes the price alerts; a new book opens; shutdown writes the open windows.
    Close(m_client->FindDialog(WT_PRICE_ALERTS));
    ASSERT_TRUE(m_client->CreateDialog(Record(WT_ECN_BOOK, "ORCL"), TRUE));
    m_client->CloseAllDialogs();
    std::vector<std::string> saved;
    for (const WINDOW_SETTINGS& s : m_client->GetSettings()->layout.windows)
        saved.push_back(std::to_string(s.windowId) + ":" + s.symbol);
    EXPECT_EQ(saved, (std::vector<std::string>{"129:IBM", "170:", "137:MSFT", "137:ORCL"}));
    EXPECT_EQ(m_client->GetOpenWindowCount(), 0u);
}

// A login without the chart entitlement opens no chart, but the charts stay in the layout with their
// symbol and set-up for the next login, and the message center says which window is missing and why.
TEST_F(WindowRegistryTest, AKindTheLoginIsNotEntitledToStaysInTheLayoutAndIsReported)
{
    ASSERT_FALSE(m_client->GetEntitlement(1));
    WINDOW_SETTINGS chart = Record(WT_CHART, "IBM");
    chart.windowRect = RECT{10, 20, 410, 320};
    chart.linkId = 3;
    WINDOW_SETTINGS_ARRAY& layout = m_client->GetSettings()->layout.windows;
    layout = {Record(WT_LEVEL2, "MSFT"), chart, Record(WT_CHART, "ORCL")};
    m_client->OpenDialogs();
    EXPECT_EQ(m_client->FindDialog(WT_CHART), nullptr);
    auto* center = static_cast<CTestWindow*>(m_client->FindDialog(WT_MESSAGE_CENTER));
    ASSERT_NE(center, nullptr) << "the message center opens to say why";
    const std::string said = "windows not opened: this login is not entitled to it. They stay in the layout with "
                             "their settings.";
    ASSERT_TRUE(WaitFor([&] {
        UiThread::Pump();
        for (const std::string& text : center->Texts())
            if (text.find(said) != std::string::npos)
                return true;
        return false;
    })) << "no line in the message center";
    const std::vector<std::string> lines = m_folder.LogLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(said) != std::string::npos; }));

    m_client->CloseAllDialogs();
    std::vector<std::string> saved;
    for (const WINDOW_SETTINGS& s : m_client->GetSettings()->layout.windows)
        if (s.windowId == WT_CHART) {
            saved.push_back(std::string(s.symbol));
            if (std::string(s.symbol) == "IBM") {
                EXPECT_EQ(s.windowRect, chart.windowRect);
                EXPECT_EQ(s.linkId, 3);
            }
        }
    EXPECT_EQ(saved, (std::vector<std::string>{"IBM", "ORCL"}));
}

// The click sheet's dispersion command: the open window comes forward, or one is made.
TEST_F(WindowRegistryTest, ShowOrOpenWindowMakesOneOnlyWhenNoneIsOpen)
{
    m_client->ShowOrOpenWindow(WT_DISPERSION);
    CBaseDlg* first = m_client->FindDialog(WT_DISPERSION);
    ASSERT_NE(first, nullptr);
    first->ShowWindow(SW_HIDE);
    m_client->ShowOrOpenWindow(WT_DISPERSION);
    EXPECT_EQ(m_client->FindLastDialog(WT_DISPERSION), first);
    EXPECT_TRUE(first->IsWindowVisible());
}

TEST_F(WindowRegistryTest, IndexArbitrageStaysHiddenUnlessAskedToShow)
{
    ASSERT_TRUE(m_client->CreateDialog(Record(WT_INDEX_ARB), FALSE));
    EXPECT_FALSE(m_client->FindDialog(WT_INDEX_ARB)->IsWindowVisible());
}

TEST_F(WindowRegistryTest, FlagsFollowTheWindowsThatSetThem)
{
    ASSERT_TRUE(m_client->CreateDialog(Record(WT_PERSONAL_TICKER), TRUE));
    CBaseDlg* first = m_client->FindLastDialog(WT_PERSONAL_TICKER);
    ASSERT_TRUE(m_client->CreateDialog(Record(WT_PERSONAL_TICKER), TRUE));
    CBaseDlg* second = m_client->FindLastDialog(WT_PERSONAL_TICKER);
    ASSERT_TRUE(m_client->CreateDialog(Record(WT_TIME_SALES), TRUE));
    EXPECT_TRUE(m_client->IsPersonalTickerOpen());
    EXPECT_TRUE(m_client->IsChartDataWanted());
    Close(first);
    EXPECT_TRUE(m_client->IsPersonalTickerOpen());   // the other personal ticker is still open
    Close(second);
    EXPECT_FALSE(m_client->IsPersonalTickerOpen());
    Close(m_client->FindDialog(WT_TIME_SALES));
    EXPECT_FALSE(m_client->IsChartDataWanted());
    // Two tickers (a layout may hold both): the one left open keeps its lines.
    ASSERT_TRUE(m_client->CreateDialog(Record(WT_TICKER), TRUE));
    ASSERT_TRUE(m_client->CreateDialog(Record(WT_TICKER), TRUE));
    EXPECT_TRUE(m_client->IsTickerOpen());
    Close(m_client->FindDialog(WT_TICKER));
    EXPECT_TRUE(m_client->IsTickerOpen());
    Close(m_client->FindDialog(WT_TICKER));
    EXPECT_FALSE(m_client->IsTickerOpen());
}

// A kind the session has never heard of brings its rules with it: the factory follows its description.
TEST_F(WindowRegistryTest, ANewKindIsMadeByItsOwnDescription)
{
    constexpr uint32_t kSingle = 9201, kOnce = 9202, kNever = 9203;
    const auto maker = [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int arg) -> CBaseDlg* {
        return new CTestWindow(facets, settings, arg);
    };
    for (uint32_t type : {kSingle, kOnce, kNever}) {
        DialogTemplate t;
        t.id = type;
        t.caption = "New kind " + std::to_string(type);
        t.rect = RECT{0, 0, 120, 60};
        t.style = 0x00C00000 | 0x00080000;
        RegisterDialogTemplate(t);
    }
    // Gone again however the test ends: the tests that walk every kind share this program's registry.
    struct Forget {
        ~Forget()
        {
            for (uint32_t type : {kSingle, kOnce, kNever})
                ForgetWindowKind(type);
        }
    } forget;
    RegisterWindowKind({.type = kSingle, .className = "CSingle", .singleInstance = true, .hiddenUnlessShown = true,
                        .wants = WANTS_CHART_DATA},
                       maker);
    RegisterWindowKind({.type = kOnce, .className = "COnce", .restoredOnce = true}, maker);
    RegisterWindowKind({.type = kNever, .className = "CNever", .notRestored = true}, maker);

    ASSERT_TRUE(m_client->CreateDialog(Record(kSingle), FALSE));
    CBaseDlg* single = m_client->FindDialog(kSingle);
    EXPECT_FALSE(single->IsWindowVisible());
    EXPECT_TRUE(m_client->IsChartDataWanted());
    EXPECT_FALSE(m_client->CreateDialog(Record(kSingle), TRUE));
    EXPECT_TRUE(single->IsWindowVisible()) << "the second one shows the first";
    EXPECT_EQ(m_client->FindLastDialog(kSingle), single);

    m_client->GetSettings()->layout.windows = {Record(kOnce, "A"), Record(kNever), Record(kOnce, "B")};
    m_client->OpenDialogs();
    EXPECT_EQ(m_client->FindDialog(kOnce), m_client->FindLastDialog(kOnce));
    EXPECT_EQ(std::string(m_client->FindDialog(kOnce)->GetSettings()->symbol), "A");
    EXPECT_EQ(m_client->FindDialog(kNever), nullptr);

    // Without its maker the kind is still known, and not available.
    RegisterWindowMaker(kNever, nullptr);
    EXPECT_FALSE(m_client->CreateDialog(Record(kNever), TRUE));
    EXPECT_EQ(m_client->GetLastError(), "Window type 9203 (CNever) is not available.");
    m_client->CloseAllDialogs();
}

TEST_F(WindowRegistryTest, AWindowClosesWithoutAServerThreadAndIsForgotten)
{
    ASSERT_TRUE(m_client->CreateDialog(Record(WT_LEVEL2), TRUE));
    auto* window = static_cast<CTestWindow*>(m_client->FindDialog(WT_LEVEL2));
    m_client->Subscribe("IBM", window, 0, kSubscribeLevel1);
    ASSERT_FALSE(m_client->IsServerThreadRunning());
    // The close box: unregistered at once, destroyed (and freed) on the interface thread.
    window->SendMessage(WM_CLOSE);
    EXPECT_FALSE(m_client->IsDialogRegistered(WT_LEVEL2, window));
    EXPECT_FALSE(m_client->FindSubscription("IBM", window, true));
    ASSERT_TRUE(WaitFor([&] { return !CBaseDlg::IsLiveObject(window); }));
    char handle[32];
    std::snprintf(handle, sizeof(handle), "%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(window)));
    EXPECT_TRUE(m_folder.LogHas(std::string("Erase Dialog In Open Dialogs MultiMap dialog ") + handle));
    EXPECT_TRUE(m_folder.LogHas(std::string("Erase Dialog In Subscriptions MultiMap dialog ") + handle));
    // A window destroyed on its own (not through the session) is forgotten too.
    ASSERT_TRUE(m_client->CreateDialog(Record(WT_LEVEL2), TRUE));
    CBaseDlg* other = m_client->FindDialog(WT_LEVEL2);
    other->DestroyWindow();
    EXPECT_EQ(m_client->GetOpenWindowCount(), 0u);
    // A window closed by the trader adds nothing to the layout.
    EXPECT_TRUE(m_client->GetSettings()->layout.windows.empty());
}

TEST_F(WindowRegistryTest, AClosedWindowDoesNotOutliveTheSessionThatClosedIt)
{
    ASSERT_TRUE(m_client->CreateDialog(Record(WT_LEVEL2), TRUE));
    CBaseDlg* window = m_client->FindDialog(WT_LEVEL2);
    window->SendMessage(WM_CLOSE);
    ASSERT_TRUE(CBaseDlg::IsLiveObject(window)) << "its destroy is still posted";
    // The session goes before the posted destroy runs: the window must go with it, not touch it later.
    m_client.reset();
    EXPECT_FALSE(CBaseDlg::IsLiveObject(window));
    UiThread::Pump(50);  // the stale post finds no window
}

TEST_F(WindowRegistryTest, LinkedCaptionsFollowTheLinkedTrader)
{
    ASSERT_TRUE(m_client->CreateDialog(Record(WT_LEVEL2), TRUE));
    ASSERT_TRUE(m_client->CreateDialog(Record(WT_TRADER_VIEW), TRUE));
    CBaseDlg* level2 = m_client->FindDialog(WT_LEVEL2);
    CBaseDlg* view = m_client->FindDialog(WT_TRADER_VIEW);
    std::string own;
    level2->GetCaption(own);
    m_client->SetLinkedTraderName("BOB");
    m_client->UpdateLinkedCaptions();
    m_client->UpdateLinkedCaptions();   // linking again replaces, never repeats
    EXPECT_EQ(level2->GetWindowText(), own + " linked as BOB");
    EXPECT_EQ(view->GetWindowText().find(" linked"), std::string::npos);
    m_client->SetLinkedTraderName("");
    m_client->UpdateLinkedCaptions();
    EXPECT_EQ(level2->GetWindowText(), own);
}

TEST_F(WindowRegistryTest, OnlyTheKindsThatOwnATaskbarButtonHaveOneUnlessEveryWindowShowsItsIcon)
{
    // Stand-ins described as the risk monitor and the news story are; the Level 2 stand-in owns none.
    const WINDOW_KIND owning[] = {{.type = 1035, .className = "CRiskMonitorDlg", .ownTaskbarButton = true},
                                  {.type = 453, .className = "CNewsTradeStoryDlg", .ownTaskbarButton = true}};
    for (const WINDOW_KIND& own : owning) {
        DialogTemplate t;
        t.id = own.type;
        t.caption = own.className;
        t.rect = RECT{0, 0, 120, 60};
        t.style = 0x00C00000 | 0x00080000;
        RegisterDialogTemplate(t);
        RegisterWindowKind(own, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int arg) -> CBaseDlg* {
            return new CTestWindow(facets, settings, arg);
        });
    }
    const struct {
        uint32_t type;
        int32_t showWindowsIcons;
        bool own;
    } cases[] = {
        {WT_LEVEL2, 0, false}, {1035, 0, true}, {453, 0, true},
        {WT_LEVEL2, 1, true},  {1035, 1, true}, {453, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + (c.showWindowsIcons ? " with" : " without") + " Show Windows Icons");
        m_client->GetSettings()->showWindowsIcons = c.showWindowsIcons;
        ASSERT_TRUE(m_client->CreateDialog(Record(c.type), TRUE));
        CBaseDlg* window = m_client->FindLastDialog(c.type);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->HasOwnTaskbarButton() != FALSE, c.own);
        Close(window);
    }
    for (uint32_t type : {1035u, 453u})
        RegisterWindowMaker(type, nullptr);
}
