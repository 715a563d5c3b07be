// Faults of the server link against the loopback server: a frame larger or shorter than its type can
// hold, all three connections dropped at once, a server that restarts, and orders on their way when the
// order connection drops. Each ends in one failover step, a log
// line, a new login and data flowing again; none leaves the session showing "Connected" on a dead feed.

#include "LoopbackSession.h"

#include <ctime>

#include "DayOrder.h"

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

// Orders written as the order connection drops: the server took one of them and lost the other. After
// the relogin the one it reports is confirmed, the other is named to the trader as unconfirmed, and
// neither is sent again.
TEST_F(LinkFaultsTest, OrdersOnTheirWayWhenTheConnectionDropsAreReconciledAfterTheRelogin)
{
    CTestWindow* window = LogInWithAWindow();
    ASSERT_NE(window, nullptr);
    m_client->GetSettings()->layout.trading.defaultAccount = "ACC1";
    int64_t now = static_cast<int64_t>(std::time(nullptr));
    m_client->SetLocalClock([&now] { return now; });

    // The server takes the first order and has not answered it when the second one is lost with the
    // connection; after the relogin it reports the first one when asked.
    std::mutex lock;
    std::vector<CMsgOrder> taken;
    m_server.On(M_ORDER, [&](CLoopbackServer& server, int, const CMessage& m) {
        CMsgOrder order;
        std::memcpy(static_cast<void*>(&order), &m, sizeof(order));
        if (order.Symbol() == "MSFT") {
            server.Drop(0);
            return;
        }
        std::lock_guard<std::mutex> guard(lock);
        taken.push_back(order);
    });
    m_server.On(M_REQUEST, [&](CLoopbackServer& server, int connection, const CMessage&) {
        std::lock_guard<std::mutex> guard(lock);
        for (CMsgOrder order : taken) {
            order.serverId = 5001;
            order.status = 1;
            server.SendTo(connection, &order, sizeof(order));
        }
    });
    ASSERT_TRUE(m_client->SendOrder(DayOrder("IBM", 1, 100, 1234.5625f)));
    ASSERT_TRUE(m_client->SendOrder(DayOrder("MSFT", 2, 200, 20.5f)));
    ASSERT_TRUE(LoggedInAgain());
    auto* center = static_cast<CTestWindow*>(m_client->FindDialog(WT_MESSAGE_CENTER));
    ASSERT_NE(center, nullptr);
    EXPECT_TRUE(WaitFor([&] {
        return center->HasText("Checking 2 order(s) not acknowledged when the connection was lost.");
    }));
    ASSERT_TRUE(WaitFor([&] { return m_client->GetPendingOrderIds() == std::vector<int32_t>{2}; }))
        << "the reported order is confirmed";
    EXPECT_TRUE(WaitFor([&] {
        return center->HasText("Order confirmed by the server after the connection was lost: BUY 100 IBM @ 1234.5625 "
                               "(ClntID=1), SmID=5001.");
    }));

    // Not yet: the server may still report it.
    m_client->OnTimerWork();
    EXPECT_EQ(m_client->GetPendingOrderIds(), std::vector<int32_t>{2});
    now += Client::kOrderReconcileSeconds;
    m_client->OnTimerWork();
    EXPECT_TRUE(m_client->GetPendingOrderIds().empty());
    EXPECT_TRUE(WaitFor([&] {
        return center->HasText("Unconfirmed order: SELL 200 MSFT @ 20.50 (ClntID=2). The server has not reported it "
                               "since the connection was lost; it was not sent again. Check it before sending it "
                               "again.");
    }));
    // Nothing was sent twice.
    EXPECT_EQ(Sent<CMsgOrder>(CONNECTION_ORDER, M_ORDER).size(), 2u);
    m_client->SetLocalClock(nullptr);
}

}  // namespace
