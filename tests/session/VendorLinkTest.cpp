// The link with the vendor's desktop application, against the loopback hooks object: the connect
// sequence, symbols both ways, the entitlement page from the vendor's ini file, the absent
// application, and the order of the goodbye.

#include "SessionTestSupport.h"

#include "platform/ui/UiThread.h"
#include "session/ESignalEventListener.h"
#include "session/CLoopbackVendorHooks.h"

#include <thread>

namespace sessiontest {
namespace {

// Checks the vendor link from both ends: the client gets its hooks from a factory over one Shared
// object, which records the calls the link makes and lets a test raise the application's events.
// Symbols go out through the client's LinkSymbol into the recorded calls, and come in through a
// raised event to the LinkSymbol override of the windows here. The factory has to be set before
// the client connects, and the window kind registered before a window is opened.
class CVendorWindow : public CTestWindow {
public:
    using CTestWindow::CTestWindow;
    void LinkSymbol(const std::string& symbol) override { received.push_back(symbol); }
    std::vector<std::string> received;
};

constexpr uint32_t kWindowType = WT_HIGH_LOW;

class VendorLinkTest : public OfflineClientTest {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        RegisterTestWindows();
        DialogTemplate t;
        t.id = kWindowType;
        t.caption = "Vendor window";
        t.rect = RECT{0, 0, 120, 60};
        t.style = 0x00C00000 | 0x00080000;
        RegisterDialogTemplate(t);
        // Comes after RegisterTestWindows, so that this maker is the one in force for the kind.
        RegisterWindowMaker(kWindowType, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int arg) -> CBaseDlg* {
            return new CVendorWindow(facets, settings, arg);
        });
        m_shared = std::make_shared<CLoopbackVendorHooks::Shared>();
        SetVendorHooksFactory(CLoopbackVendorHooks::Factory(m_shared));
    }
    void TearDown() override
    {
        // Some tests end the client themselves, so there may be none left here.
        if (m_client)
            m_client->Disconnect();
        OfflineClientTest::TearDown();
        SetVendorHooksFactory(nullptr);
        RegisterTestWindows();
    }
    // The profile is written before the client is made, so that its start sees the switch. A
    // failed assertion in here leaves only this helper, and the calling test goes on.
    void Start(bool linkOn = true)
    {
        m_folder.WriteProfile(m_folder.Program(), [linkOn](PROFILE_SETTINGS& s) { s.connection.useESignalApi = linkOn ? 1 : 0; });
        m_client = std::make_unique<Client>(nullptr);
        ASSERT_TRUE(m_client->Init());
        m_client->Connect("secret");
    }
    // Takes the last dialog of the kind, so that each call gives the window it has just opened.
    // The cast holds because SetUp's maker builds nothing but CVendorWindow for this kind.
    CVendorWindow* Open(int32_t group)
    {
        WINDOW_SETTINGS s;
        s.windowId = kWindowType;
        s.linkId = group;
        EXPECT_TRUE(m_client->CreateDialog(s, TRUE)) << m_client->GetLastError();
        return static_cast<CVendorWindow*>(m_client->FindLastDialog(kWindowType));
    }
    // Returns a copy made under the lock, so a test can compare it while further calls are being
    // recorded.
    std::vector<std::string> Calls()
    {
        std::lock_guard<std::mutex> guard(m_shared->lock);
        return m_shared->calls;
    }
    // Counts whole lines that are equal, so a test can tell one report of an error from a repeated
    // one.
    size_t CountLog(const std::string& line) const
    {
        size_t n = 0;
        for (const std::string& l : m_folder.LogLines())
            n += l == line ? 1 : 0;
        return n;
    }
    void WriteIni(const std::string& text)
    {
        fs::create_directories(m_folder.Root() / "windows");
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // an event is raised. Opening it empties the file, so nothing of an earlier case remains.
        std::ofstream(m_folder.Root() / "windows" / "winsig.ini") << text;
    }

    std::shared_ptr<CLoopbackVendorHooks::Shared> m_shared;
};

TEST_F(VendorLinkTest, ConnectAdvisesSetsTheKeyAndLinksGroupsOneToElevenOnly)
{
    Start();
    ASSERT_NE(m_client->GetVendorLink(), nullptr);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Create", "Advise", std::string("SetApplication ") + kVendorApplicationKey}));
    // Four windows give three calls: group 0 is not passed on, while 11 still is.
    for (int32_t group : {1, 10, 11, 0}) {
        CVendorWindow* w = Open(group);
        ASSERT_NE(w, nullptr);
        m_client->LinkSymbol("MSFT", w, false);
    }
    const std::vector<std::string> calls = Calls();
    // The first three calls belong to the connect sequence checked above.
    EXPECT_EQ(std::vector<std::string>(calls.begin() + 3, calls.end()),
              (std::vector<std::string>{"LinkSymbol MSFT 1", "LinkSymbol MSFT 10", "LinkSymbol MSFT 11"}));
    // A second connect keeps the one link.
    m_client->Disconnect();
    m_client->Connect("secret");
    // An equal count means that the disconnect did not release the link and the second connect did
    // not create or advise again.
    EXPECT_EQ(Calls().size(), calls.size());
}

TEST_F(VendorLinkTest, TheApplicationsGroupChangeReachesThatGroupAndTheAllGroup)
{
    Start();
    CVendorWindow* three = Open(3);
    CVendorWindow* four = Open(4);
    CVendorWindow* all = Open(11);
    ASSERT_TRUE(three && four && all);
    // Raised on the interface thread, the event is handled before the call returns, so the windows
    // can be checked at once.
    EXPECT_EQ(CLoopbackVendorHooks::RaiseSymbolGroupChange(*m_shared, "IBM", 3), 0);
    EXPECT_EQ(three->received, std::vector<std::string>{"IBM"});
    EXPECT_TRUE(four->received.empty());
    EXPECT_EQ(all->received, std::vector<std::string>{"IBM"});
    // -1 is the "all" group: its windows only.
    EXPECT_EQ(CLoopbackVendorHooks::RaiseSymbolGroupChange(*m_shared, "DELL", -1), 0);
    EXPECT_EQ(all->received.back(), "DELL");
    EXPECT_EQ(three->received.back(), "IBM");
    EXPECT_TRUE(four->received.empty());
    // Raised on another thread, the event waits for the interface thread.
    std::thread other([&] { CLoopbackVendorHooks::RaiseSymbolGroupChange(*m_shared, "AAPL", 4); });
    other.join();
    // The join shows that the raising thread did not wait for the delivery; no messages have been
    // pumped yet, so the window has heard nothing.
    EXPECT_TRUE(four->received.empty());
    EXPECT_TRUE(UiThread::PumpUntil([&] { return !four->received.empty() && four->received.back() == "AAPL"; }, 10000));
}

TEST_F(VendorLinkTest, TheEntitlementEventHandsOverTheCurrentPage)
{
    Start();
    // The first CurrentPage line wins, and a file without one still sets an empty page. The third
    // case fits a cut of 12 characters, the length of "CurrentPage=", from the start of the line:
    // "Last Current" goes and "Page=Charts" stays.
    const struct {
        const char* ini;       // nullptr: no file
        const char* call;      // the page set, or nullptr for none
    } cases[] = {
        {"[Settings]\r\nCurrentPage=Quotes 2\r\nCurrentPage=Later\r\n", "SetCurrentPage [Quotes 2]"},
        {"[Settings]\r\nPage=1\r\n", "SetCurrentPage []"},
        {"Last CurrentPage=Charts\n", "SetCurrentPage [Page=Charts]"},
    };
    for (const auto& c : cases) {
        WriteIni(c.ini);
        const size_t before = Calls().size();
        EXPECT_EQ(CLoopbackVendorHooks::RaiseEntitledValid(*m_shared), 0);
        const std::vector<std::string> calls = Calls();
        // Each event makes one call, also when the page is empty.
        ASSERT_EQ(calls.size(), before + 1) << c.ini;
        EXPECT_EQ(calls.back(), c.call);
    }
    // The file has to go first, because the folder made further down takes the same name.
    fs::remove(m_folder.Root() / "windows" / "winsig.ini");
    const size_t before = Calls().size();
    CLoopbackVendorHooks::RaiseEntitledValid(*m_shared);
    EXPECT_TRUE(WaitFor([&] { return CountLog("Can't open the file c:\\windows\\winsig.ini, cause: 2") == 1; }));
    // A folder where the file should be: it opens, but reading fails.
    fs::create_directories(m_folder.Root() / "windows" / "winsig.ini");
    CLoopbackVendorHooks::RaiseEntitledValid(*m_shared);
    // Only the start of the line is compared, since the rest is the text of the exception.
    EXPECT_TRUE(WaitFor([&] {
        for (const std::string& l : m_folder.LogLines())
            if (l.rfind("Can't open the file, exception: ", 0) == 0)
                return true;
        return false;
    }));
    EXPECT_EQ(Calls().size(), before) << "no page is set when the file cannot be read";
}

TEST_F(VendorLinkTest, WithoutTheApplicationEachConnectAndLinkLogsOneError)
{
    SetVendorHooksFactory(nullptr);   // the program's own: nothing registered
    Start();
    // The link object exists although its application does not. Each LinkSymbol therefore fails by
    // itself: two symbols give two "Invalid pointer" lines, while the class error stays at one.
    ASSERT_NE(m_client->GetVendorLink(), nullptr);
    EXPECT_TRUE(WaitFor([&] { return CountLog("eSignal Error: Class not registered") == 1; }));
    CVendorWindow* w = Open(2);
    ASSERT_NE(w, nullptr);
    m_client->LinkSymbol("MSFT", w, false);
    m_client->LinkSymbol("IBM", w, false);
    EXPECT_TRUE(WaitFor([&] { return CountLog("eSignal Error: Invalid pointer") == 2; }));
    EXPECT_EQ(CountLog("eSignal Error: Class not registered"), 1u);
}

TEST_F(VendorLinkTest, FailuresAreLoggedAndTheSwitchOffMakesNothing)
{
    // Failures are keyed by the name of the call and set before Start, because SetApplication is
    // already called during the connect. Its failure does not end the link: the later LinkSymbol
    // still reaches the hooks and logs its own error.
    m_shared->failures["SetApplication"] = "Access is denied";
    m_shared->failures["LinkSymbol"] = "The application is busy";
    Start();
    EXPECT_TRUE(WaitFor([&] { return CountLog("eSignal Error: Access is denied") == 1; }));
    CVendorWindow* w = Open(5);
    ASSERT_NE(w, nullptr);
    m_client->LinkSymbol("MSFT", w, false);
    EXPECT_TRUE(WaitFor([&] { return CountLog("eSignal Error: The application is busy") == 1; }));
    m_client->Disconnect();
    m_client.reset();

    // A new Shared object starts with no calls, so an empty list proves that the client with the
    // switch off made nothing.
    auto shared = std::make_shared<CLoopbackVendorHooks::Shared>();
    SetVendorHooksFactory(CLoopbackVendorHooks::Factory(shared));
    Start(false);
    EXPECT_EQ(m_client->GetVendorLink(), nullptr);
    std::lock_guard<std::mutex> guard(shared->lock);
    EXPECT_TRUE(shared->calls.empty());
}

TEST_F(VendorLinkTest, TheSessionsEndUnadvisesClosesTheApplicationsWindowAndReleases)
{
    Start();
    const size_t before = Calls().size();
    m_client->Disconnect();
    m_client.reset();
    const std::vector<std::string> calls = Calls();
    // The order matters: events are cut off first, and the window handle is asked for and used
    // while the object is still held, with Release last.
    EXPECT_EQ(std::vector<std::string>(calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end()),
              (std::vector<std::string>{"Unadvise 7", "GetWindowHandle", "WindowMessage 20903 16 0 0", "Release"}));
    std::lock_guard<std::mutex> guard(m_shared->lock);
    // m_shared keeps this state alive after the hooks object is released, so it can still be read
    // here.
    EXPECT_EQ(m_shared->objects, 0);
    EXPECT_EQ(m_shared->sink, nullptr);
}

}  // namespace
}  // namespace sessiontest
