// The session's typed events: who gets them and in which order, and that a kind's handlers go with its
// maker and a closed window is no longer reached.

#include "SessionTestSupport.h"

#include "session/CWindowEvents.h"

#include <map>
#include <utility>

using namespace sessiontest;

namespace {

// Exercises CWindowEvents with small structs as events: the struct's type selects the handlers,
// and the handlers write into the struct they get by reference, so a test can read who ran and in
// which order. Subscriptions belong to a window kind and not to a client, so they would outlast
// the client of one test. Registering a maker for the kind, even a null one, drops them, and the
// fixture's teardown relies on that.
struct Ping {
    std::vector<std::string> heard;
};

struct Ask {
    int answers = 0;
};

// Kinds no test window uses, so that only these tests' handlers answer.
constexpr uint32_t kKindA = 9001, kKindB = 9002;

class WindowEventsTest : public OfflineClientTest {
protected:
    void SetUp() override { StartClientWithTestWindows(); }
    void TearDown() override
    {
        // These two kinds are not among the test windows, so they are cleared by hand; otherwise
        // their handlers would hear the events of the next test.
        RegisterWindowMaker(kKindA, nullptr);
        RegisterWindowMaker(kKindB, nullptr);
        OfflineClientTest::TearDown();
        RegisterTestWindows();
    }
    static WINDOW_SETTINGS Record(uint32_t type)
    {
        WINDOW_SETTINGS s;
        s.windowId = type;
        return s;
    }
    // Each call sends a new Ping, so the result holds this round's handlers only.
    std::vector<std::string> Publish()
    {
        Ping ping;
        CWindowEvents::Publish(*m_client, ping);
        return ping.heard;
    }
    // The name is captured by value because the handler lives longer than this call.
    static CWindowEvents::Token Hear(uint32_t kind, const std::string& name)
    {
        return CWindowEvents::Subscribe<Ping>(kind, [name](ISessionWindows&, Ping& p) { p.heard.push_back(name); });
    }
};

TEST_F(WindowEventsTest, HandlersRunInSubscriptionOrderUntilUnsubscribedOrTheirKindIsRegisteredAgain)
{
    EXPECT_TRUE(Publish().empty()) << "nobody listens";
    Hear(kKindA, "a1");
    const CWindowEvents::Token b = Hear(kKindB, "b");
    Hear(kKindA, "a2");
    // The order is that of subscription across kinds: b stands between the two handlers of kind A.
    EXPECT_EQ(Publish(), (std::vector<std::string>{"a1", "b", "a2"}));

    CWindowEvents::Unsubscribe(b);
    EXPECT_EQ(Publish(), (std::vector<std::string>{"a1", "a2"}));

    // A new maker for the kind (a stand-in, or none) takes the old handlers away.
    RegisterWindowMaker(kKindA, nullptr);
    EXPECT_TRUE(Publish().empty());
    // Subscribed before the new maker is registered, so the empty result shows that a real maker
    // clears the handlers just as a null one does.
    Hear(kKindB, "b again");
    RegisterWindowMaker(kKindB, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& s, int arg) -> CBaseDlg* {
        return new CTestWindow(facets, s, arg);
    });
    EXPECT_TRUE(Publish().empty());
}

TEST_F(WindowEventsTest, AHandlerMayUnsubscribeWhileTheEventIsOnItsWay)
{
    // Declared ahead of the handler, which needs its own token, and that is known only once
    // Subscribe has returned. Hence the capture by reference.
    CWindowEvents::Token self = 0;
    self = CWindowEvents::Subscribe<Ping>(kKindA, [&self](ISessionWindows&, Ping& p) {
        p.heard.push_back("once");
        CWindowEvents::Unsubscribe(self);
    });
    Hear(kKindA, "always");
    // Removing the running handler must not make the round skip the one after it.
    EXPECT_EQ(Publish(), (std::vector<std::string>{"once", "always"}));
    EXPECT_EQ(Publish(), (std::vector<std::string>{"always"}));
}

TEST_F(WindowEventsTest, AnEventForAWindowReachesOnlyItsKindsHandlers)
{
    ASSERT_TRUE(m_client->CreateDialog(Record(179), TRUE));
    ASSERT_TRUE(m_client->CreateDialog(Record(282), TRUE));
    CBaseDlg* center = m_client->FindDialog(179);
    CBaseDlg* view = m_client->FindDialog(282);
    // A window of another kind would add 100, so a sum of 1 proves both a single run and the right
    // window.
    CWindowEvents::SubscribeWindow<Ask>(179, [](CBaseDlg& w, Ask& a) { a.answers += w.GetWindowId() == 179 ? 1 : 100; });

    Ask toCenter, toView;
    EXPECT_TRUE(CWindowEvents::Deliver(*center, toCenter));
    EXPECT_FALSE(CWindowEvents::Deliver(*view, toView));
    EXPECT_EQ(toCenter.answers, 1);
    EXPECT_EQ(toView.answers, 0);
    EXPECT_TRUE(CWindowEvents::Answers<Ask>(*center));
    EXPECT_FALSE(CWindowEvents::Answers<Ask>(*view));
    // Holds only if no Ping handler is left from another test, as only Ask was subscribed here.
    EXPECT_FALSE(CWindowEvents::Answered<Ping>());
}

TEST_F(WindowEventsTest, AKindReachesItsOpenWindowsInOrderAndNoLongerOneThatClosed)
{
    ASSERT_TRUE(m_client->CreateDialog(Record(1026), TRUE));
    CBaseDlg* closing = m_client->FindLastDialog(1026);
    ASSERT_TRUE(m_client->CreateDialog(Record(1026), TRUE));
    // Both windows have the same kind, so the pointers taken right after each creation tell them
    // apart.
    std::map<const CBaseDlg*, std::string> names{{closing, "AAA"}, {m_client->FindLastDialog(1026), "BBB"}};
    CWindowEvents::Subscribe<Ping>(1026, [&names](ISessionWindows& windows, Ping& p) {
        windows.ForEachWindowOfType(1026, [&](CBaseDlg* w) { p.heard.push_back(names[w]); });
    });
    EXPECT_EQ(Publish(), (std::vector<std::string>{"AAA", "BBB"}));

    closing->SendMessage(WM_CLOSE);
    // The closed window drops out of the walk at once; the same check is made again when its
    // object is certainly gone. From here on the pointer serves only as an address to ask about.
    EXPECT_EQ(Publish(), (std::vector<std::string>{"BBB"}));
    ASSERT_TRUE(WaitFor([&] { return !CBaseDlg::IsLiveObject(closing); }));
    EXPECT_EQ(Publish(), (std::vector<std::string>{"BBB"}));
    // This also drops the handler while the map it refers to still exists.
    RegisterTestWindows();
    EXPECT_TRUE(Publish().empty()) << "the kind's handlers went with its maker";
}

// A walk over the open windows takes the handlers once: a handler that subscribes or unsubscribes on
// the way changes the next walk, not the windows still ahead in this one.
TEST_F(WindowEventsTest, AWalkTakesTheHandlersOnceForAllItsWindows)
{
    struct Visit {
        std::vector<std::string> heard;
    };
    EXPECT_FALSE(CWindowEvents::ForWindows<Visit>()) << "no kind answers";
    ASSERT_TRUE(m_client->CreateDialog(Record(1026), TRUE));
    CBaseDlg* first = m_client->FindLastDialog(1026);
    ASSERT_TRUE(m_client->CreateDialog(Record(282), TRUE));
    ASSERT_TRUE(m_client->CreateDialog(Record(1026), TRUE));
    CBaseDlg* second = m_client->FindLastDialog(1026);
    // The window of kind 282 has no handler for Visit, which gives the false in the middle of both
    // expected walks.
    const std::vector<CBaseDlg*> windows{first, m_client->FindDialog(282), second};
    const std::map<const CBaseDlg*, std::string> names{{first, "A"}, {windows[1], "V"}, {second, "B"}};

    // The first handler hands over to a second at its first window.
    CWindowEvents::Token self = 0;
    self = CWindowEvents::SubscribeWindow<Visit>(1026, [&](CBaseDlg& w, Visit& v) {
        v.heard.push_back("old " + names.at(&w));
        // The token is set to 0 at the hand-over, so the second window of the same walk does not
        // subscribe another new handler.
        if (self) {
            CWindowEvents::SubscribeWindow<Visit>(
                1026, [&names](CBaseDlg& later, Visit& seen) { seen.heard.push_back("new " + names.at(&later)); });
            CWindowEvents::Unsubscribe(std::exchange(self, 0));
        }
    });
    const struct Walk {
        std::vector<bool> delivered;
        std::vector<std::string> heard;
    } walks[] = {
        {{true, false, true}, {"old A", "old B"}},
        {{true, false, true}, {"new A", "new B"}},
    };
    for (const Walk& expected : walks) {
        // Taken anew for each walk. In the first, the old handler is replaced at A but still
        // answers for B, giving "old A", "old B"; the second finds only the new one, giving "new
        // A", "new B".
        const auto handlers = CWindowEvents::ForWindows<Visit>();
        ASSERT_TRUE(handlers);
        Visit visit;
        std::vector<bool> delivered;
        for (CBaseDlg* w : windows)
            delivered.push_back(handlers.Deliver(*w, visit));
        EXPECT_EQ(delivered, expected.delivered);
        EXPECT_EQ(visit.heard, expected.heard);
    }
}

}  // namespace
