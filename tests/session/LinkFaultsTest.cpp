// Faults of the server link against the loopback server: a frame larger or shorter than its type can
// hold, frames of types the program does not know, frames that never complete, all three connections
// dropped at once, a server that restarts, a day of short outages, and orders on their way when the
// order connection drops. Each ends in one failover step, a log line, a new login and data flowing again
// (or, for a frame the program can step over, a log line and nothing lost); none leaves the session
// showing "Connected" on a dead feed.

#include "LoopbackSession.h"

#include <atomic>
#include <ctime>

#include "DayOrder.h"
#include "protocol/CWebSocket.h"
#include "protocol/NameTables.h"
#include "tools/CLoopbackOrderDesk.h"

using namespace sessiontest;

namespace {

class LinkFaultsTest : public LoopbackSession {
protected:
    // A frame that stops coming is given up after three seconds without a byte, not fifteen.
    void SetUp() override
    {
        CWebSocket::SetDefaultStallTime(3000);
        LoopbackSession::SetUp();
    }
    void TearDown() override
    {
        LoopbackSession::TearDown();
        CWebSocket::SetDefaultStallTime(CWebSocket::kFrameStallMs);
    }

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
    bool LoggedInAgain(size_t logins = 2)
    {
        return WaitFor([&] { return Sent<CMsgRequest>(CONNECTION_ORDER, M_REQUEST).size() == logins; }) &&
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

// Frames of every connection whose size word no record bounds today: a type the program does not know,
// counts in a head past what the record holds, and frames that stop short of their size word. Each is
// stepped over or fails over, with a log line; an order sent afterwards is acknowledged.
TEST_F(LinkFaultsTest, NoFrameHoldsAConnectionSilently)
{
    enum Outcome { Skipped, FailsOver };
    struct Case {
        const char* name;
        int kind;
        int32_t type;
        uint32_t claimed;
        std::vector<std::pair<size_t, int32_t>> words;   // words of the head past the header
        size_t sent;                                     // the bytes that go out
        Outcome outcome;
        const char* log;                                 // the line that tells of it (after "Socket <kind>: ")
    };
    constexpr uint32_t kMiB = 0x100000;
    const Case cases[] = {
        {"unknown type on the data connection", CONNECTION_DATA, 999, kMiB, {}, 40, FailsOver,
         "a frame of type 999 claims 1048576 bytes"},
        {"type without a row", CONNECTION_DATA, 109, kMiB, {}, 40, FailsOver, "a frame of type 109 claims 1048576 bytes"},
        {"unknown type of a record's size", CONNECTION_DATA, 999, 40, {}, 40, Skipped,
         "skipped a frame of type 999 (40 bytes)"},
        {"symbol data header alone", CONNECTION_DATA, M_SYMBOL_DATA, kMiB, {}, 32, FailsOver,
         "a frame of type 102 claiming 1048576 bytes is incomplete"},
        {"commodity list of 1,000 items of 1,000 bytes", CONNECTION_DATA, M_COMMODITY_RESPONSE, 76 + 1000 * 1000,
         {{60, 1000}, {64, 1000}, {68, 1000}}, 76, FailsOver, "a frame of type 129 claims 1000076 bytes"},
        {"option chain of 1,000 items of 1,000 bytes", CONNECTION_DATA, M_OPTION_RESPONSE, 68 + 1000 * 1000,
         {{52, 1000}, {56, 1000}, {60, 1000}}, 68, FailsOver, "a frame of type 133 claims 1000068 bytes"},
        {"end notice claiming 1 MiB", CONNECTION_CHART, M_CHART_DATA_LAST, kMiB, {}, 212, FailsOver,
         "a frame of type 510 claims 1048576 bytes"},
        {"unknown type on the chart connection", CONNECTION_CHART, 999, kMiB, {}, 40, FailsOver,
         "a frame of type 999 claims 1048576 bytes"},
        {"chart notice cut short", CONNECTION_CHART, M_CHART_NOTICE, 1024, {}, 200, FailsOver,
         "a frame of type 500 claiming 1024 bytes is incomplete"},
        {"unknown type on the order connection", CONNECTION_ORDER, 999, kMiB, {}, 40, FailsOver,
         "a frame of type 999 claims 1048576 bytes"},
        {"unknown type of a record's size on the order connection", CONNECTION_ORDER, 998, 64, {}, 64, Skipped,
         "skipped a frame of type 998 (64 bytes)"},
    };
    CScriptedAnswerer answers;
    answers.PushResult(IDNO);
    // Each connection holds a minute before its fault, as a trader's would: more faults than the
    // failover cycle has attempts never lead to the retry question.
    std::atomic<int64_t> now{static_cast<int64_t>(std::time(nullptr))};
    m_client->SetLocalClock([&now] { return now.load(); });
    CTestWindow* window = LogInWithAWindow();
    ASSERT_NE(window, nullptr);
    m_client->GetSettings()->layout.trading.defaultAccount = "ACC1";
    size_t logins = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WaitFor([&] { return m_client->IsChartLoggedIn(); }));
        ASSERT_TRUE(answers.Asked().empty()) << answers.Asked().front().text;
        now += Client::kLoginHoldSeconds;
        const size_t failovers = LogLinesStartingWith("Failover to Ostrelle").size();
        const std::string line = "Socket " + std::string(GetConnectionKindName(c.kind)) + ": " + c.log;
        CLoopbackServer::Bytes frame(std::max<size_t>(c.sent, 32), 0);
        const int32_t head[] = {0, static_cast<int32_t>(c.claimed), c.type};
        std::memcpy(frame.data(), head, sizeof(head));
        std::memcpy(frame.data() + 12, "IBM", 3);
        for (auto [at, word] : c.words)
            std::memcpy(frame.data() + at, &word, 4);
        m_server.SendToKind(c.kind, frame);
        // Generous: the stall of a frame cut short is found three seconds after it began.
        ASSERT_TRUE(WaitFor([&] { return LogCount(line) == 1; }, 15000)) << line;
        if (c.outcome == FailsOver) {
            ++logins;
            ASSERT_TRUE(WaitFor([&] { return Sent<CMsgRequest>(CONNECTION_ORDER, M_REQUEST).size() == logins; }))
                << "no relogin";
            ASSERT_TRUE(WaitFor([&] { return m_client->IsLoggedIn(); }));
            EXPECT_EQ(LogLinesStartingWith("Failover to Ostrelle").size(), failovers + 1);
        }
        // Whatever came before, the trader's order is acknowledged.
        const size_t acks = window->Count(M_ORDER);
        ASSERT_TRUE(m_client->SendOrder(DayOrder("IBM", 1, 100)));
        EXPECT_TRUE(WaitFor([&] { return window->Count(M_ORDER) > acks; })) << "the order was not acknowledged";
        EXPECT_EQ(LogLinesStartingWith("Failover to Ostrelle").size(), failovers + (c.outcome == FailsOver ? 1 : 0));
    }
    m_client->SetLocalClock(nullptr);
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

// A trader's day of short outages, each after a minute connected: every one is recovered at the next
// address in turn, and none spends the attempts that lead to the retry question.
TEST_F(LinkFaultsTest, ADayOfShortOutagesIsRecoveredWithoutAQuestion)
{
    CScriptedAnswerer answers;
    answers.PushResult(IDNO);
    std::atomic<int64_t> now{static_cast<int64_t>(std::time(nullptr))};
    m_client->SetLocalClock([&now] { return now.load(); });
    m_client->SetFailoverSpacing(50);
    CTestWindow* window = LogInWithAWindow();
    ASSERT_NE(window, nullptr);
    std::vector<std::string> expected;
    for (int outage = 1; outage <= 10; ++outage) {
        SCOPED_TRACE(outage);
        now += Client::kLoginHoldSeconds;
        m_server.Drop(0);
        expected.push_back(Failover(outage % 3 == 1 ? 2 : outage % 3 == 2 ? 3 : 1));
        ASSERT_TRUE(LoggedInAgain(static_cast<size_t>(outage) + 1));
        ASSERT_TRUE(answers.Asked().empty()) << answers.Asked().front().text;
    }
    EXPECT_EQ(LogLinesStartingWith("Failover to Ostrelle"), expected);
    EXPECT_TRUE(SendExecution(window, 42));
    m_client->SetLocalClock(nullptr);
}

class ListHeadTest : public LinkFaultsTest {
protected:
    CLoopbackOrderDesk m_desk;   // outlives the server's run
};

// A supervisor's trader list whose head came (11,000 entries, its size word agreeing) but whose body was
// lost on its way: what follows is the order connection's own stream. An order sent then is acknowledged
// and filled by the server behind the head; the connection fails over at the first entry that can't be a
// trader record, and the acknowledgement and the fill reach the window from the server's report of the
// day after the relogin, within seconds rather than when 968,192 bytes of other records have gone by.
TEST_F(ListHeadTest, AnOrderFilledBehindAListHeadWithoutItsBodyIsShownAfterTheFailover)
{
    CTestWindow* window = LogInWithAWindow();
    ASSERT_NE(window, nullptr);
    m_client->GetSettings()->layout.trading.defaultAccount = "ACC1";
    m_desk.SetRule([](const CMsgOrder& order) { return CLoopbackOrderDesk::Answer(order.quantity, false); });
    m_desk.Install(m_server);
    const size_t failovers = LogLinesStartingWith("Failover to Ostrelle").size();
    const size_t acks = window->Count(M_ORDER);
    const size_t fills = window->Count(M_EXECUTION);
    CMsgRecordList head;
    head.type = M_RECORD_LIST;
    head.count = 11000;
    head.size = static_cast<int32_t>(kRecordListHeadSize + 11000 * sizeof(LIST_ENTRY_RECORD));
    ASSERT_EQ(head.size, 968192);
    m_server.SendToKind(CONNECTION_ORDER, CLoopbackServer::Frame(head));
    ASSERT_TRUE(m_client->SendOrder(DayOrder("MSFT", 1, 100, 20.5f)));
    ASSERT_TRUE(
        WaitFor([&] { return LogHas("Socket Order: a frame of type 231 claiming 968192 bytes holds at byte 192"); }));
    ASSERT_TRUE(LoggedInAgain());
    EXPECT_EQ(LogLinesStartingWith("Failover to Ostrelle").size(), failovers + 1);
    ASSERT_TRUE(WaitFor([&] { return window->Count(M_ORDER) > acks; })) << "the acknowledgement";
    ASSERT_TRUE(WaitFor([&] { return window->Count(M_EXECUTION) > fills; })) << "the fill";
    EXPECT_TRUE(WaitFor([&] { return m_client->GetPendingOrderIds().empty(); })) << "the order is settled";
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

// An order filled by the server whose acknowledgement and execution were in a frame that stalled on its
// way: the connection is given up once no byte has come for the stall time, and after the relogin the
// server's report of the day settles the order, by its acknowledgement or by its execution alone. The
// trader is told it was filled, never that it is unconfirmed.
TEST_F(LinkFaultsTest, AFillInAStalledFrameSettlesTheOrderAfterTheRelogin)
{
    struct Case { const char* name; bool executionsOnly; const char* note; };
    const Case cases[] = {
        {"the server reports the day's orders and executions", false,
         "Order confirmed by the server after the connection was lost: BUY 100 MSFT @ 20.50 (ClntID=1), SmID=5000."},
        {"the server reports the executions alone", true,
         "Order filled by the server after the connection was lost: BUY 100 MSFT @ 20.50 (ClntID=2), 100 shares, "
         "SmID=5001."},
    };
    CTestWindow* window = LogInWithAWindow();
    ASSERT_NE(window, nullptr);
    m_client->GetSettings()->layout.trading.defaultAccount = "ACC1";
    CLoopbackOrderDesk desk;
    desk.SetRule([](const CMsgOrder& order) { return CLoopbackOrderDesk::Answer(order.quantity, false); });
    desk.Install(m_server);
    const CLoopbackServer::Handler deskOrders = m_server.HandlerOf(M_ORDER);
    const CLoopbackServer::Handler deskRequests = m_server.HandlerOf(M_REQUEST);
    size_t logins = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order connection brings 100 bytes of the answer (part of the acknowledgement) and stops.
        m_server.On(M_ORDER, [&](CLoopbackServer& server, int connection, const CMessage& m) {
            server.StallAfter(connection, 100);
            deskOrders(server, connection, m);
        });
        m_server.On(M_REQUEST, [&](CLoopbackServer& server, int connection, const CMessage& m) {
            if (c.executionsOnly)
                desk.ReplayExecutions();
            else
                deskRequests(server, connection, m);
        });
        int64_t now = static_cast<int64_t>(std::time(nullptr));
        m_client->SetLocalClock([&now] { return now; });
        const size_t executions = window->Count(M_EXECUTION);
        ASSERT_TRUE(m_client->SendOrder(DayOrder("MSFT", 1, 100, 20.5f)));
        ASSERT_TRUE(WaitFor([&] { return LogHas("Socket Order: a frame of type 202 claiming"); }, 20000));
        ASSERT_TRUE(LoggedInAgain(++logins));
        auto* center = static_cast<CTestWindow*>(m_client->FindDialog(WT_MESSAGE_CENTER));
        ASSERT_NE(center, nullptr);
        EXPECT_TRUE(WaitFor([&] { return m_client->GetPendingOrderIds().empty(); })) << "the order is settled";
        EXPECT_TRUE(WaitFor([&] { return center->HasText(c.note); })) << c.note;
        EXPECT_TRUE(WaitFor([&] { return window->Count(M_EXECUTION) > executions; })) << "the fill reached the window";
        now += Client::kOrderReconcileSeconds;
        m_client->OnTimerWork();
        EXPECT_FALSE(LogHas("Unconfirmed order"));
        m_client->SetLocalClock(nullptr);
    }
    m_server.On(M_ORDER, deskOrders);
    m_server.On(M_REQUEST, deskRequests);
}

}  // namespace
