// Faults of the server link against the loopback server: a frame larger or shorter than its type can hold, all
// three connections dropped at once, and a server that restarts. Each ends in one failover step, a log
// line, a new login and data flowing again; none leaves the session showing "Connected" on a dead feed.

#include "LoopbackSession.h"

using namespace sessiontest;

namespace {

class LinkFaultsTest : public LoopbackSession {
protected:
    // Every address reaches the same server: one failover step brings the session back.
    std::vector<int> ListeningAddresses() const override { return {1, 2, 3}; }

    // Logs in with a window of the saved layout that takes executions, and sees the first one.
    CTestWindow* LogInWithAWindow()
    {
        WINDOW_SETTINGS saved;
        saved.windowId = WT_LEVEL2;
        m_client->GetSettings()->layout.windows = {saved};
        if (!ConnectAndLogIn())
            return nullptr;
        auto* window = static_cast<CTestWindow*>(m_client->FindDialog(WT_LEVEL2));
        if (window && !SendExecution(window, 41))
            return nullptr;
        return window;
    }
    // An execution from the order desk reaches the window (the data flows).
    bool SendExecution(CTestWindow* window, int32_t id)
    {
        const size_t before = window->Count(M_EXECUTION);
        CMsgExecution execution;
        execution.size = sizeof(execution);
        execution.type = M_EXECUTION;
        execution.SetSymbol("IBM");
        execution.userId = 77;
        execution.executionId = id;
        execution.quantity = 100;
        m_server.SendToKind(CONNECTION_ORDER, CLoopbackServer::Frame(execution));
        return WaitFor([&] { return window->Count(M_EXECUTION) > before; });
    }
    // The session logged in again after the fault: the executions request went out once more.
    bool LoggedInAgain()
    {
        return WaitFor([&] { return Sent<CMsgRequest>(CONNECTION_ORDER, M_REQUEST).size() == 2; }) &&
               WaitFor([&] { return m_client->IsLoggedIn(); }) && WaitStatus("Connected");
    }
    size_t LogCount(const std::string& part) const
    {
        size_t n = 0;
        for (const std::string& l : m_folder.LogLines())
            n += l.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
};

TEST_F(LinkFaultsTest, AFrameLargerThanItsTypeHoldsFailsOverAtOnceInsteadOfSwallowingTheFeed)
{
    struct Case {
        int kind;
        int32_t type;
        uint32_t claimed;
        const char* socket;
    };
    // A Level 1 header claiming the stream's whole frame limit, an execution a few bytes too long, and a
    // market sorter entry shorter than its record.
    const Case cases[] = {
        {CONNECTION_DATA, M_LEVEL1, 0x100000, "Data"},
        {CONNECTION_ORDER, M_EXECUTION, sizeof(CMsgExecution) + 4, "Order"},
        {CONNECTION_DATA, M_MARKET_SORTER, 60, "Data"},
    };
    CTestWindow* window = LogInWithAWindow();
    ASSERT_NE(window, nullptr);
    int32_t execution = 42;
    size_t requests = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.socket);
        const size_t failovers = LogLinesStartingWith("Failover to Ostrelle").size();
        const std::string error = std::string(c.socket) + " socket error: Bad message size received";
        const size_t errors = LogCount(error);
        m_server.SendMisframed(c.kind, c.type, c.claimed);
        ASSERT_TRUE(WaitFor([&] { return LogCount(error) == errors + 1; })) << error;
        EXPECT_EQ(LogCount("Socket " + std::string(c.socket) + ": a frame of type " + std::to_string(c.type) + " claims " +
                           std::to_string(c.claimed) + " bytes"),
                  1u);
        ++requests;
        ASSERT_TRUE(WaitFor([&] { return Sent<CMsgRequest>(CONNECTION_ORDER, M_REQUEST).size() == requests; }));
        ASSERT_TRUE(WaitFor([&] { return m_client->IsLoggedIn(); }));
        EXPECT_EQ(LogLinesStartingWith("Failover to Ostrelle").size(), failovers + 1) << "one failover step";
        EXPECT_TRUE(SendExecution(window, execution++)) << "data flows again";
    }
}

TEST_F(LinkFaultsTest, AllThreeConnectionsDroppedAtOnceAreOneFailoverStep)
{
    CTestWindow* window = LogInWithAWindow();
    ASSERT_NE(window, nullptr);
    m_server.Drop(0);
    ASSERT_TRUE(LoggedInAgain());
    EXPECT_EQ(LogLinesStartingWith("Failover to Ostrelle"), std::vector<std::string>{Failover(2)});
    EXPECT_EQ(m_client->GetFailoverCount(), 1);
    EXPECT_EQ(m_server.AcceptCount(Address(2)), 3u);
    EXPECT_TRUE(SendExecution(window, 42));
}

class RestartTest : public LinkFaultsTest {
protected:
    std::vector<int> ListeningAddresses() const override { return {1}; }
};

TEST_F(RestartTest, AServerThatRestartsIsFoundAgainBeforeTheCycleIsSpent)
{
    CScriptedAnswerer answers;
    answers.PushResult(IDNO);
    CTestWindow* window = LogInWithAWindow();
    ASSERT_NE(window, nullptr);
    // The server goes away: it listens nowhere, and its connections drop.
    for (int kind : {CONNECTION_DATA, CONNECTION_ORDER, CONNECTION_CHART})
        m_server.StopListening(Address(1), m_ports[kind]);
    m_server.Drop(0);
    ASSERT_TRUE(WaitFor([&] { return LogLinesStartingWith("Failover to Ostrelle").size() >= 2; }));
    // ... and comes back while the session is still going through its addresses.
    for (int kind : {CONNECTION_DATA, CONNECTION_ORDER, CONNECTION_CHART})
        ASSERT_EQ(m_server.Listen(Address(1), m_ports[kind], kind), m_ports[kind]);
    ASSERT_TRUE(LoggedInAgain());
    EXPECT_TRUE(answers.Asked().empty()) << "the attempts were not all spent";
    EXPECT_LT(LogLinesStartingWith("Failover to Ostrelle").size(), 8u);
    EXPECT_TRUE(SendExecution(window, 42));
}

}  // namespace
