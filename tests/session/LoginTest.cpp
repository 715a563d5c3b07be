// Connecting and logging in against the loopback test server: the result codes, redirects, failover
// across the three addresses and the question after eight failures.

#include "LoopbackSession.h"

#include "session/SessionTime.h"

using namespace sessiontest;

namespace {

class LoginTest : public LoopbackSession {};

// Every login is answered with this code and text.
void AnswerLogins(CLoopbackServer& server, int result, const std::string& text)
{
    server.On(M_LOGIN, [result, text](CLoopbackServer& s, int connection, const CMessage& message) {
        CMsgLogin reply;
        std::memcpy(static_cast<void*>(&reply), &message, std::min<size_t>(sizeof(reply), static_cast<size_t>(message.size)));
        reply.size = sizeof(reply);
        reply.result = result;
        reply.userId = 77;
        SetField(reply.replyText, text);
        SetField(reply.userName, "DEMO TRADER");
        SetField(reply.accounts, "ACC-1 ~ACC-2~");
        SetField(reply.userText4, "65536");   // NASDAQ and INET books
        s.SendTo(connection, &reply, sizeof(reply));
    });
}

}  // namespace

TEST_F(LoginTest, LoginSucceedsOnAllThreeConnectionsAndRunsTheLoggedInSequence)
{
    AnswerLogins(m_server, 0, "");
    ASSERT_TRUE(ConnectAndLogIn());
    EXPECT_TRUE(m_client->IsLoggedIn());
    EXPECT_EQ(m_client->GetTraderId(), 77);
    EXPECT_EQ(m_client->GetUserName(), "DEMO TRADER");
    // The first account of the login reply becomes the current one.
    EXPECT_EQ(m_client->GetSettings()->layout.trading.defaultAccount, "ACC-1");
    EXPECT_TRUE(m_client->GetEntitlement(3));
    EXPECT_FALSE(m_client->GetEntitlement(0));

    // One login per connection, with the version and the password.
    for (int kind : {CONNECTION_ORDER, CONNECTION_DATA, CONNECTION_CHART}) {
        std::vector<CMsgLogin> logins = Sent<CMsgLogin>(kind, M_LOGIN);
        ASSERT_EQ(logins.size(), 1u) << kind;
        EXPECT_EQ(FieldText(logins[0].version), "4.2.0");
        EXPECT_EQ(FieldText(logins[0].userName), "DEMO");
        EXPECT_EQ(FieldText(logins[0].password), "secret");
        EXPECT_EQ(logins[0].request, 1);
    }
    // The logged-in sequence: all executions requested, the market-moves stream switched off.
    std::vector<CMsgRequest> requests = Sent<CMsgRequest>(CONNECTION_ORDER, M_REQUEST);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, 1);   // "Show All Executions" is on by default
    EXPECT_EQ(requests[0].userId, 77);
    ASSERT_TRUE(WaitFor([&] { return !Sent<CMsgSubscribe>(CONNECTION_DATA, M_SUBSCRIBE).empty(); }));
    CMsgSubscribe moves = Sent<CMsgSubscribe>(CONNECTION_DATA, M_SUBSCRIBE).front();
    EXPECT_EQ(moves.kind, 1);
    EXPECT_EQ(moves.subscribe, 0);
    EXPECT_TRUE(m_folder.LogHas("Finished Connection and Authentication Process."));
    EXPECT_TRUE(m_folder.LogHas("Set Trader Accounts : account ACC-1"));
    // The message center (made by the first shown text) got the login texts in order.
    auto* center = static_cast<CTestWindow*>(m_client->FindDialog(WT_MESSAGE_CENTER));
    ASSERT_NE(center, nullptr);
    ASSERT_TRUE(WaitFor([&] { return center->HasText("Finished Connection and Authentication Process."); }));
    std::vector<std::string> texts = center->Texts();
    auto at = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) - texts.begin(); };
    EXPECT_LT(at("Start Connection and Authentication Process..."), at("Authenticated."));
    EXPECT_LT(at("Authenticated."), at("Connected."));
}

TEST_F(LoginTest, RefusedLoginsShowTheirTextAndEndTheServerThread)
{
    struct Case {
        int result;
        const char* text;
        const char* status;
        const char* logLine;
    } cases[] = {
        {1, "", "Invalid Login", "--> Login: bad user name or password"},
        {2, "", "Wrong version", "--> Login: bad client version"},
        {3, "Account locked", "Account locked", "--> Login: Account locked"},
        {4, "", "Not Entitle", "--> Login: Not Entitle"},
        {5, "", "No Server IP", "--> Login: No Server IP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        AnswerLogins(m_server, c.result, c.text);
        m_client->Connect("secret");
        ASSERT_TRUE(WaitStatus(c.status)) << m_client->GetStatusText();
        EXPECT_FALSE(m_client->IsLoggedIn());
        EXPECT_EQ(m_client->GetTraderId(), 0);
        // The server thread ends and nothing is retried.
        ASSERT_TRUE(WaitFor([&] { return !m_client->IsServerThreadRunning(); }));
        EXPECT_TRUE(m_folder.LogHas(c.logLine));
        EXPECT_TRUE(LogLinesStartingWith("Failover to Ostrelle").empty());
    }
}

TEST_F(LoginTest, RedirectReconnectsToTheGivenAddressWithTheFirstAddressPorts)
{
    for (int kind : {CONNECTION_DATA, CONNECTION_ORDER, CONNECTION_CHART})
        ASSERT_EQ(m_server.Listen(Address(5), m_ports[kind], kind), m_ports[kind]);
    // The first three logins (one per connection) are sent on; every later one is accepted.
    auto logins = std::make_shared<std::atomic<int>>(0);
    m_server.On(M_LOGIN, [logins](CLoopbackServer& s, int connection, const CMessage& message) {
        CMsgLogin reply;
        std::memcpy(static_cast<void*>(&reply), &message, sizeof(reply));
        reply.userId = 77;
        reply.result = logins->fetch_add(1) < 3 ? 5 : 0;
        SetField(reply.replyText, reply.result == 5 ? "127.0.0.5" : "");
        s.SendTo(connection, &reply, sizeof(reply));
    });
    ASSERT_TRUE(ConnectAndLogIn()) << m_client->GetStatusText();
    EXPECT_EQ(m_server.AcceptCount(Address(5)), 3u);
    EXPECT_TRUE(LogLinesStartingWith("Failover to Ostrelle").empty());
}

class FailoverTest : public LoopbackSession {
protected:
    std::vector<int> ListeningAddresses() const override { return {3}; }
};

TEST_F(FailoverTest, FailsOverToTheSecondThenTheThirdAddress)
{
    ASSERT_TRUE(ConnectAndLogIn()) << m_client->GetStatusText();
    EXPECT_EQ(LogLinesStartingWith("Failover to Ostrelle"), (std::vector<std::string>{Failover(2), Failover(3)}));
    EXPECT_EQ(m_server.AcceptCount(Address(3)), 3u);
}

class AllFailedTest : public LoopbackSession {
protected:
    std::vector<int> ListeningAddresses() const override { return {}; }
};

TEST_F(AllFailedTest, AfterEightFailuresTheTraderIsAskedBeforeEachRetry)
{
    CScriptedAnswerer answers;
    answers.PushResult(IDYES);
    answers.PushResult(IDNO);
    m_client->SetFailoverSpacing(10);   // the whole cycle twice, without the pause for a restarting server
    m_client->Connect("secret");
    auto asked = [&] { return answers.Asked().size(); };
    ASSERT_TRUE(WaitFor([&] { return asked() == 2; }, 20000)) << asked();
    for (const ModalQuestion& q : answers.Asked()) {
        EXPECT_EQ(q.text, "All Ostrelle Connections Failed!\nDo you wish to retry?");
        EXPECT_EQ(q.style & MB_TYPEMASK, MB_YESNO);
    }
    // 2, 3, 1, 2, 3, 1, 2, 3; Yes starts again at 1 and the cycle runs once more; No stops it.
    std::vector<std::string> expected;
    for (int a : {2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3})
        expected.push_back(Failover(a));
    EXPECT_EQ(LogLinesStartingWith("Failover to Ostrelle"), expected);
    // Nothing more after No: the sockets stay closed.
    UiThread::Pump(300);
    EXPECT_EQ(LogLinesStartingWith("Failover to Ostrelle").size(), expected.size());
    EXPECT_EQ(m_client->GetStatusText().rfind("Can't connect to ", 0), 0u) << m_client->GetStatusText();
}

TEST_F(LoginTest, ServerTimeIsTheSessionClockUntilDisconnect)
{
    AnswerLogins(m_server, 0, "");
    ASSERT_TRUE(ConnectAndLogIn());
    EXPECT_EQ(g_serverTime.load(), 0);
    CMsgTime time{};
    time.size = sizeof(time);
    time.type = M_TIME;
    time.serverTime = -5;   // sign-extended as it is
    m_server.SendToKind(CONNECTION_DATA, CLoopbackServer::Frame(time));
    ASSERT_TRUE(WaitFor([] { return g_serverTime.load() == -5; }));
    EXPECT_EQ(SessionNow(), -5);
    m_client->Disconnect();
    EXPECT_EQ(g_serverTime.load(), 0);
    EXPECT_NE(SessionNow(), -5);
    ASSERT_TRUE(WaitFor([&] { return !m_client->IsServerThreadRunning(); }));
}

TEST_F(LoginTest, AfterALostConnectionTheNextLoginResubscribesInsteadOfReopeningTheLayout)
{
    AnswerLogins(m_server, 0, "");
    WINDOW_SETTINGS saved;
    saved.windowId = WT_LEVEL2;
    m_client->GetSettings()->layout.windows = {saved};
    ASSERT_TRUE(ConnectAndLogIn());
    auto* window = static_cast<CTestWindow*>(m_client->FindDialog(WT_LEVEL2));
    ASSERT_NE(window, nullptr) << "the first login opens the saved layout";
    const size_t open = m_client->GetOpenWindowCount();

    CMsgExecution execution;
    execution.size = sizeof(execution);
    execution.type = M_EXECUTION;
    execution.SetSymbol("IBM");
    execution.userId = 77;
    execution.executionId = 42;
    execution.quantity = 100;
    m_server.SendToKind(CONNECTION_ORDER, CLoopbackServer::Frame(execution));
    ASSERT_TRUE(WaitFor([&] { return window->Count(M_EXECUTION) == 1; }));

    // The server drops every connection: addresses 2 and 3 refuse, address 1 takes the session again.
    m_server.Drop(0);
    ASSERT_TRUE(WaitFor([&] { return Sent<CMsgRequest>(CONNECTION_ORDER, M_REQUEST).size() == 2; }, 10000));
    CMsgRequest again = Sent<CMsgRequest>(CONNECTION_ORDER, M_REQUEST)[1];
    EXPECT_EQ(again.kind, 1);
    // The whole day again: a server that restarted numbers its fills afresh, and the session keeps
    // what the server reports, not what it held before.
    EXPECT_EQ(again.serverId, 0);
    EXPECT_EQ(m_client->GetExecutionCount(), 0u);
    EXPECT_EQ(LogLinesStartingWith("Failover to Ostrelle"),
              (std::vector<std::string>{Failover(2), Failover(3), Failover(1)}));
    EXPECT_EQ(m_client->GetOpenWindowCount(), open);   // no second copy of the layout
    EXPECT_EQ(m_client->FindDialog(WT_LEVEL2), window);
}

class NetworkProfileTest : public LoopbackSession {
protected:
    void EditProfile(PROFILE_SETTINGS& s) override
    {
        s.connection.loadNetworkProfile = 1;
        s.riskReportUrl = "local";
    }
};

TEST_F(NetworkProfileTest, TheTradersNetworkProfileIsLoadedAfterLoginWhenThereIsOne)
{
    // No network profile yet: the settings in use stay (a failed load would reset them all).
    ASSERT_TRUE(ConnectAndLogIn());
    EXPECT_EQ(m_client->GetProfileMode(), 0);
    EXPECT_EQ(m_client->GetSettings()->riskReportUrl, "local");
    EXPECT_EQ(m_client->GetSettings()->connection.serverAddress[0], "127.0.0.1");
    m_client->Disconnect();
    ASSERT_TRUE(WaitFor([&] { return !m_client->IsServerThreadRunning(); }));

    // The trader's own profile, in the profile folder under the login name.
    m_folder.WriteProfile(m_folder.Root() / "Profiles" / "DEMO", [this](PROFILE_SETTINGS& s) {
        for (int i = 0; i < 3; ++i) {
            s.connection.serverAddress[i] = Address(1);
            s.connection.dataPort[i] = static_cast<uint32_t>(m_ports[CONNECTION_DATA]);
            s.connection.orderPort[i] = static_cast<uint32_t>(m_ports[CONNECTION_ORDER]);
            s.connection.chartPort[i] = static_cast<uint32_t>(m_ports[CONNECTION_CHART]);
        }
        s.riskReportUrl = "network";
    });
    m_client->Connect("secret");
    ASSERT_TRUE(WaitFor([&] { return m_client->GetProfileMode() == 1; }));
    EXPECT_EQ(m_client->GetSettings()->riskReportUrl, "network");
}
