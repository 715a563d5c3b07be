// Orders end to end against the loopback server and its order desk: sending, acknowledgement,
// executions, positions and the account, the position split, the size limit, cancels, expiry, the
// ping, the forced close and shutdown.

#include "DayOrder.h"
#include "LoopbackSession.h"
#include "TickerRows.h"

#include <ctime>

#include "platform/core/CClock.h"
#include "protocol/ServiceRecords.h"
#include "session/SessionTime.h"
#include "tools/CLoopbackOrderDesk.h"

namespace sessiontest {
namespace orderstest {

constexpr int32_t kInet = 31;
constexpr int32_t kDay = 99999;

// The order type is fixed at 2, the limit type. The default tag put in here is replaced by the
// session on sending, so each order gets a tag of its own.
std::unique_ptr<CMsgOrder> MakeOrder(const char* symbol, int32_t side, int32_t shares, float price = 10.0f,
                                     int32_t destination = kInet)
{
    auto order = DayOrder(symbol, side, shares, price, 2, destination, kDay);
    SetField(order->waveId, kNoWaveId);
    return order;
}

// The desk plays the broker: with no rule set it acknowledges an order and leaves it open and
// unfilled. A rule returns an Answer whose first value is the number of shares to fill at once and
// whose second value rejects the order.
class OrdersTest : public LoopbackSession {
protected:
    void SetUp() override
    {
        LoopbackSession::SetUp();
        m_desk.Install(m_server);
        ASSERT_TRUE(ConnectAndLogIn());
        m_client->GetSettings()->layout.trading.defaultAccount = "ACC1";
    }

    std::vector<CMsgOrder> SentOrders() const { return Sent<CMsgOrder>(CONNECTION_ORDER, M_ORDER); }
    std::vector<CMsgCancel> SentCancels() const { return Sent<CMsgCancel>(CONNECTION_ORDER, M_CANCEL); }
    // Gives 0 both for an empty position and for no position at all, so it cannot tell the two
    // apart.
    int32_t Shares(const std::string& symbol)
    {
        CMsgPosition p;
        return m_client->GetPosition(symbol, p) ? p.shares : 0;
    }
    // Every message the desk sent before this is handled once the session shows the new server time.
    bool Settle(int64_t seconds)
    {
        // The tests pass a new time on each call, because waiting for a time the session already
        // shows would end at once.
        m_desk.SendTime(seconds);
        return WaitFor([&] { return g_serverTime.load() == seconds; });
    }
    // Waiting for 0 also succeeds before the first acknowledgement has come in, so the tests use
    // it only after they have seen the orders open.
    bool WaitOpen(size_t count)
    {
        return WaitFor([&] { return m_client->GetOpenOrders().size() == count; });
    }

    CLoopbackOrderDesk m_desk;
    CScriptedAnswerer m_answers;   // message boxes get their first button (OK, Yes) unless scripted
};

// The desk first fills 40 of 100 shares, then repeats that execution, then fills the other 60.
// Position, open order, account and execution count are compared at each stage.
TEST_F(OrdersTest, AnOrderIsAcknowledgedExecutedAndReflectedInPositionAndAccount)
{
    CMsgAccount none;
    EXPECT_FALSE(m_client->GetAccountRecord(none)) << "no account record before the first one arrives";
    m_desk.SetRule([](const CMsgOrder&) { return CLoopbackOrderDesk::Answer{40, false}; });
    m_client->SendOrder(MakeOrder("MSFT", 1, 100, 10.0f));

    ASSERT_TRUE(WaitFor([&] { return Shares("MSFT") == 40; }));
    // The order's own status follows its fill.
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<CMsgOrder> open = m_client->GetOpenOrders();
        return open.size() == 1 && open[0].executed == 40;
    }));
    const std::vector<CMsgOrder> sent = SentOrders();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].userId, 77);
    EXPECT_EQ(sent[0].clientOrderId, 1);
    EXPECT_EQ(FieldText(sent[0].account), "ACC1");
    EXPECT_NE(FieldText(sent[0].waveId), kNoWaveId) << "a fresh order tag replaces the default";

    // The copy is kept because its server id is needed for the second fill further down.
    CMsgOrder open = m_client->GetOpenOrders().front();
    EXPECT_EQ(open.executed, 40);
    EXPECT_EQ(open.status, 2);
    EXPECT_GT(open.serverId, 0);
    CMsgAccount account;
    ASSERT_TRUE(m_client->GetAccountRecord(account));
    EXPECT_EQ(account.sharesTraded, 40);

    // The same execution again is kept once; the rest of the order fills and the order closes.
    m_desk.RepeatLastExecution();
    // A repeated execution should change nothing, so there is no visible effect to wait for. The
    // new server time shows that it has been handled before the count is read.
    ASSERT_TRUE(Settle(1700000000));
    EXPECT_EQ(m_client->GetExecutionCount(), 1u);
    m_desk.Fill(open.serverId, 60);
    ASSERT_TRUE(WaitFor([&] { return Shares("MSFT") == 100 && m_client->GetOpenOrders().empty(); }));
    // The two executions are the fills of 40 and 60; the repeated one is not counted.
    EXPECT_EQ(m_client->GetExecutionCount(), 2u);
    ASSERT_TRUE(m_client->GetAccountRecord(account));
    EXPECT_EQ(account.sharesTraded, 100);
}

// The session clock stands still between Time messages; an order or a cancel sent twenty seconds after
// the last one carries the server's time twenty seconds on, not the time of that message.
TEST_F(OrdersTest, OrdersAndCancelsCarryTheServersTimeRunOnByTheLocalClock)
{
    // The destructor also runs when an ASSERT returns early, so a pinned clock never reaches the
    // tests that follow.
    struct Unpin {
        ~Unpin() { CClock::Unpin(); }
    } unpin;
    // Pinned before the Time message arrives, so no local time passes between that message and the
    // Advance below.
    CClock::Pin(CClock::NowMs());
    ASSERT_TRUE(Settle(1700000000));
    // Only whole seconds count: 20500 ms after 1700000000 gives 1700000020, and the half second is
    // dropped.
    CClock::Advance(20500);
    EXPECT_EQ(SessionNow(), 1700000000) << "the clock itself moves only on a Time message";
    m_client->SendOrder(MakeOrder("MSFT", 1, 100, 10.0f));
    ASSERT_TRUE(WaitOpen(1));
    m_client->CancelAllOpenOrders();
    ASSERT_TRUE(WaitFor([&] { return SentOrders().size() == 1 && SentCancels().size() == 1; }));
    EXPECT_EQ(SentOrders()[0].time, 1700000020);
    EXPECT_EQ(SentCancels()[0].time, 1700000020);
}

TEST_F(OrdersTest, ARejectedOrderLeavesNoOpenOrder)
{
    m_desk.SetRule([](const CMsgOrder&) { return CLoopbackOrderDesk::Answer{0, true}; });
    m_client->SendOrder(MakeOrder("IBM", 2, 100));
    // An empty list of open orders would also be found before the order had left. The test
    // therefore waits until the server has the order, and then for a time message sent after it.
    ASSERT_TRUE(WaitFor([&] { return m_server.ReceivedCount(CONNECTION_ORDER, M_ORDER) == 1; }));
    ASSERT_TRUE(Settle(1700000001));
    EXPECT_TRUE(m_client->GetOpenOrders().empty());
    EXPECT_EQ(m_client->GetExecutionCount(), 0u);
}

// When a sell is larger than the long position, the part that closes the position and the part
// beyond it must go out as two orders, in that order.
TEST_F(OrdersTest, AnOrderThatPassesThePositionIsSplitAtIt)
{
    CTickerDlg* tickerWindow = OpenTicker(*m_client);
    ASSERT_NE(tickerWindow, nullptr);
    // Buys fill completely while other orders stay open. The position therefore does not change
    // during the sell rows, and both are measured against 300 shares.
    m_desk.SetRule([](const CMsgOrder& o) { return CLoopbackOrderDesk::Answer{o.side == 1 ? o.quantity : 0, false}; });
    m_client->SendOrder(MakeOrder("MSFT", 1, 300));
    ASSERT_TRUE(WaitFor([&] { return Shares("MSFT") == 300; }));

    struct Case {
        int32_t side, shares;
        std::vector<int32_t> expected;
    };
    // Selling 500 against 300 held gives 300 and then 200. Those sells are still open when the
    // second row sends 200 more, yet that one goes out whole: the split looks at the position, not
    // at open orders.
    const Case cases[] = {
        {2, 500, {300, 200}},   // selling through a long position: the closing part goes first
        {2, 200, {200}},        // within the position: one order
        {1, 100, {100}},        // adding to a long position: one order
    };
    // Starts at 1, because the buy that built the position is already in the list.
    size_t before = SentOrders().size();
    for (const Case& c : cases) {
        m_client->SendOrder(MakeOrder("MSFT", c.side, c.shares));
        ASSERT_TRUE(WaitFor([&] { return SentOrders().size() == before + c.expected.size(); })) << c.shares;
        const std::vector<CMsgOrder> sent = SentOrders();
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(sent[before + i].quantity, c.expected[i]) << c.side << " " << c.shares;
            EXPECT_EQ(sent[before + i].side, c.side);
            // Each part may show no more than its own shares, so a display size carried over from
            // the whole order would fail.
            EXPECT_LE(sent[before + i].displaySize, c.expected[i]);
        }
        before = sent.size();
        // The buy row must bring the position to 400. Sell rows are let through by the second
        // condition, since their orders are never filled.
        ASSERT_TRUE(WaitFor([&] { return Shares("MSFT") == 300 + (c.side == 1 ? c.shares : 0); }) ||
                    c.side == 2);
    }
}

// The limit is checked on the whole order before it is split: 100,000,001 sends nothing, while
// 100,000,000 goes out in two parts.
TEST_F(OrdersTest, AnOversizedOrderIsRefusedWholeBeforeAnyPartIsSent)
{
    CTickerDlg* tickerWindow = OpenTicker(*m_client);
    ASSERT_NE(tickerWindow, nullptr);
    m_desk.SetRule([](const CMsgOrder& o) { return CLoopbackOrderDesk::Answer{o.side == 1 ? o.quantity : 0, false}; });
    m_client->SendOrder(MakeOrder("MSFT", 1, 300));
    ASSERT_TRUE(WaitFor([&] { return Shares("MSFT") == 300; }));

    // Over the limit: not even the split's closing part goes out, the caller hears of it and the
    // previous order's tag is not taken for this one's.
    ASSERT_TRUE(m_client->SendOrder(MakeOrder("MSFT", 1, 100), true, 0, true));
    ASSERT_FALSE(m_client->GetLastOrderTag().empty());
    ASSERT_TRUE(WaitFor([&] { return Shares("MSFT") == 400; }));
    EXPECT_FALSE(m_client->SendOrder(MakeOrder("MSFT", 2, 100000001), true, 0, true));
    // The accepted buy had left its tag here. The refusal empties it, so a caller cannot take the
    // old tag for the new order's.
    EXPECT_EQ(m_client->GetLastOrderTag(), "");
    // Exactly the limit is sent (as the closing 400 and the rest).
    m_client->SendOrder(MakeOrder("MSFT", 2, 100000000));
    // The four are the buys of 300 and 100 shares and the two parts of the order at the limit.
    ASSERT_TRUE(WaitFor([&] { return SentOrders().size() == 4; }));
    ASSERT_TRUE(Settle(1700000002));
    const std::vector<CMsgOrder> sent = SentOrders();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[2].quantity, 400);
    // The remainder is 99,999,600 shares; together with the closing 400 it makes up the full size.
    EXPECT_EQ(sent[3].quantity, 100000000 - 400);
    const std::vector<std::string> ticker = TickerLines(tickerWindow);
    // One line in all, so the order of exactly 100,000,000 shares was not reported as rejected.
    ASSERT_EQ(ticker.size(), 1u);
    EXPECT_EQ(ticker[0], "Order Rejected: Size = 100,000,001 ( > 100 million ) !!!");
    // Said on screen too, and written to the log once.
    ASSERT_TRUE(WaitFor([&] { return !m_answers.Asked().empty(); }));
    EXPECT_EQ(m_answers.Asked().back().text, "Order Rejected: Size = 100,000,001 ( > 100 million ) !!!");
}

// Each order lacks one thing only. The first has an account but no symbol, the second a symbol but
// no account, so each message can be traced to its own check.
TEST_F(OrdersTest, RefusedOrdersNeedASymbolAndAnAccount)
{
    m_client->SendOrder(MakeOrder("", 1, 100), true, 0, true);
    // Cleared only after the first order, which must fail for its symbol alone.
    m_client->GetSettings()->layout.trading.defaultAccount.clear();
    m_client->SendOrder(MakeOrder("MSFT", 1, 100), true, 0, true);
    ASSERT_TRUE(Settle(1700000003));
    EXPECT_EQ(SentOrders().size(), 0u);
    // Both calls asked for the tag to be remembered, but a refused order leaves none.
    EXPECT_EQ(m_client->GetLastOrderTag(), "");
    const std::vector<ModalQuestion> asked = m_answers.Asked();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].text, "Please enter a stock symbol");
    EXPECT_EQ(asked[1].text, "Please select an account.");
}

TEST_F(OrdersTest, CancelsOneSideOneOrderAndEverything)
{
    // ClntIDs 1..4: buy, sell, short, cover of one symbol, and a sell of another.
    m_client->SendOrder(MakeOrder("MSFT", 1, 100));
    m_client->SendOrder(MakeOrder("MSFT", 2, 100));
    m_client->SendOrder(MakeOrder("MSFT", 3, 100));
    m_client->SendOrder(MakeOrder("MSFT", 4, 100));
    m_client->SendOrder(MakeOrder("IBM", 2, 100));
    // All five must be acknowledged first, because the cancels below are chosen from the orders
    // the session knows to be open.
    ASSERT_TRUE(WaitOpen(5));

    // Sell side of MSFT only: the sell and the short.
    m_client->CancelBuySellOrders(2, "MSFT");
    ASSERT_TRUE(WaitOpen(3));
    std::vector<int32_t> sides;
    // Packs side and symbol into one number by multiplying IBM sides by 10. The MSFT buy gives 1,
    // the MSFT cover 4 and the IBM sell 20.
    for (const CMsgOrder& o : m_client->GetOpenOrders())
        sides.push_back(o.side * (o.Symbol() == "IBM" ? 10 : 1));
    // Sorted so that the comparison does not depend on the order in which the open orders are
    // listed.
    std::sort(sides.begin(), sides.end());
    EXPECT_EQ(sides, (std::vector<int32_t>{1, 4, 20}));
    // Cancelling one side sends a cancel for each matching order, here the sell and the short.
    EXPECT_EQ(m_client->GetCancelCount(), 2u);

    // One order by its server id: the log names that order.
    const int32_t newest = m_client->GetNewestOrderId("MSFT");
    CMsgOrder cover;
    ASSERT_TRUE(m_client->GetOpenOrder(newest, cover));
    // With the sell and the short gone, the cover is the latest MSFT order. The IBM sell was sent
    // after it but belongs to another symbol.
    EXPECT_EQ(cover.side, 4);
    EXPECT_TRUE(m_client->CancelOrderUsingSmartIDKey(newest));
    ASSERT_TRUE(WaitOpen(2));
    EXPECT_FALSE(m_client->CancelOrderUsingSmartIDKey(newest)) << "an order no longer open is not cancelled";
    bool named = false;
    // The whole log is searched, because the line may stand anywhere in it. It must give side,
    // size, symbol and price with four decimals.
    for (const std::string& line : m_folder.LogLines())
        named |= line.find("CancelOrderUsingSmartIDKey()) - Cancel Order: COVER 100 of MSFT at 10.0000 on") !=
                 std::string::npos;
    EXPECT_TRUE(named);

    // Everything: one cancel without an order id, even for one more order than the session knows.
    m_client->CancelAllOpenOrders();
    ASSERT_TRUE(WaitOpen(0));
    const std::vector<CMsgCancel> cancels = SentCancels();
    ASSERT_FALSE(cancels.empty());
    // A server id of 0 stands for all orders of the user, so no order is named.
    EXPECT_EQ(cancels.back().serverId, 0);
    EXPECT_EQ(cancels.back().userId, 77);
    m_client->CancelAllOpenOrders();
    // With no open order left the request still goes out, which the count of one more cancel
    // shows.
    ASSERT_TRUE(WaitFor([&] { return SentCancels().size() == cancels.size() + 1; }));
}

// Both lookups must pick by symbol and client order id, and give 0 when nothing matches.
TEST_F(OrdersTest, OldestAndNewestFollowTheClientOrderIds)
{
    // ClntIDs 1, 2, 3 on MSFT; the map order is the server ids', which the desk gives in send order,
    // so the comparison must go by ClntID, not by position in the map.
    m_client->SendOrder(MakeOrder("MSFT", 1, 100));
    m_client->SendOrder(MakeOrder("IBM", 1, 100));
    m_client->SendOrder(MakeOrder("MSFT", 2, 100));
    m_client->SendOrder(MakeOrder("MSFT", 3, 100));
    ASSERT_TRUE(WaitOpen(4));
    // Translates client ids into the server ids the lookups return. IBM took client id 2, so the
    // MSFT orders hold 1, 3 and 4.
    std::map<int32_t, int32_t> byClient;
    for (const CMsgOrder& o : m_client->GetOpenOrders())
        byClient[o.clientOrderId] = o.serverId;
    EXPECT_EQ(m_client->GetOldestOrderId("MSFT"), byClient[1]);
    EXPECT_EQ(m_client->GetNewestOrderId("MSFT"), byClient[4]);
    EXPECT_EQ(m_client->GetOldestOrderId("msft"), 0) << "symbols compare case-sensitively";
    m_client->CancelOrderById(3);
    ASSERT_TRUE(WaitOpen(3));
    // Removing an earlier order must not change which one is newest.
    EXPECT_EQ(m_client->GetNewestOrderId("MSFT"), byClient[4]);
}

// Expiry is checked on the main timer event against the server time. The test moves both by hand,
// so nothing here depends on real seconds passing.
TEST_F(OrdersTest, AnOrderWithALifetimeIsCancelledWhenItExpires)
{
    const int64_t start = LocalTimeToday(10, 0, 0);
    ASSERT_TRUE(Settle(start));
    // A filled order with a lifetime (IBM) leaves the list without a cancel.
    m_desk.SetRule([](const CMsgOrder& o) {
        return CLoopbackOrderDesk::Answer{o.Symbol() == "IBM" ? o.quantity : 0, false};
    });
    // The third argument is the lifetime in seconds, so this order runs out at start + 30.
    m_client->SendOrder(MakeOrder("MSFT", 1, 100), true, 30);
    m_client->SendOrder(MakeOrder("IBM", 1, 100), true, 30);
    // Read without waiting: an order is watched from the moment SendOrder returns, before it is
    // acknowledged.
    EXPECT_EQ(m_client->GetExpiringOrderCount(), 2u);
    ASSERT_TRUE(WaitFor([&] { return Shares("IBM") == 100 && m_client->GetOpenOrders().size() == 1; }));

    m_client->OnTimer(kTimerMain);
    EXPECT_EQ(m_client->GetExpiringOrderCount(), 1u) << "the filled order left at the timer event";
    ASSERT_TRUE(Settle(start + 29));
    m_client->OnTimer(kTimerMain);
    // A cancel wrongly sent by the timer event needs time to reach the server. Going back one
    // second gives a value the session does not hold yet and still lies before the expiry.
    ASSERT_TRUE(Settle(start + 28));
    EXPECT_EQ(SentCancels().size(), 0u) << "not before its time";

    // The order expires at exactly start + 30, not one second later.
    ASSERT_TRUE(Settle(start + 30));
    m_client->OnTimer(kTimerMain);
    ASSERT_TRUE(WaitOpen(0));
    EXPECT_EQ(SentCancels().size(), 1u);
    EXPECT_EQ(m_client->GetExpiringOrderCount(), 0u);
    EXPECT_EQ(SentCancels()[0].time, static_cast<int32_t>(start + 30)) << "the cancel carries the server time";
}

TEST_F(OrdersTest, PingGoesOutOnOrderAndDataConnectionsOnlyWhileConnected)
{
    m_client->OnTimer(kTimerPing);
    ASSERT_TRUE(WaitFor([&] {
        return m_server.ReceivedCount(CONNECTION_ORDER, M_PING) == 1 && m_server.ReceivedCount(CONNECTION_DATA, M_PING) == 1;
    }));
    const std::vector<CMsgPing> pings = Sent<CMsgPing>(CONNECTION_ORDER, M_PING);
    EXPECT_EQ(pings[0].market, 13);
    // The ping carries the machine's own clock rather than the server time; five seconds allow for
    // a slow run.
    EXPECT_NEAR(pings[0].seconds, std::time(nullptr), 5);

    m_client->Disconnect();
    m_client->OnTimer(kTimerPing);
    auto ping = std::make_unique<CMsgPing>();
    // SendMsg returns 0 when nothing was sent. The release hands the ping over to the message
    // pointer, which owns it from then on.
    EXPECT_EQ(m_client->SendMsg(MakeMessagePtr(ping.release())), 0) << "nothing goes out without a connection";
    // The condition is never true, so this simply waits out its limit and gives a stray ping the
    // chance to arrive before the count.
    WaitFor([] { return false; }, 200);
    // Still the one ping sent before the disconnect.
    EXPECT_EQ(m_server.ReceivedCount(CONNECTION_ORDER, M_PING), 1u);
}

TEST_F(OrdersTest, TheForcedCloseTimeClosesTheSession)
{
    struct Case {
        int hour, minute, second;
        bool closes;
    };
    // The first row lies one second before the window of 22:59:00 to 22:59:59, the second in its
    // middle. The row that does not close must come first, since both use the same session.
    const Case cases[] = {{22, 58, 59, false}, {22, 59, 30, true}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Settle(LocalTimeToday(c.hour, c.minute, c.second)));
        // The Time message only moves the clock; the tick given here makes the session look at it.
        m_client->OnTimer(kTimerSecond);
        EXPECT_EQ(m_client->IsForcedClose(), c.closes) << c.hour << ":" << c.minute << ":" << c.second;
    }
    EXPECT_FALSE(LogLinesStartingWith("Corvantis Pro is closing... (Forced Close: Time is 22:59:00-22:59:59)").empty());
}

// A new request must not leave records of an earlier one to be read as current.
TEST_F(OrdersTest, ImbalanceRequestsStartTheKeptRecordsOver)
{
    CMsgImbalanceRec kept;
    // The record goes straight into the session without being framed, so its size and type are
    // filled in here.
    kept.size = sizeof(kept);
    kept.type = M_IMBALANCE_REC;
    kept.SetSymbol("IBM");
    m_client->OnServerMessage(&kept, CONNECTION_DATA);
    CMsgImbalanceRec found;
    ASSERT_TRUE(m_client->FindImbalance("IBM", found));
    m_client->RequestImbalances();
    m_client->RequestImbalancesEx();
    // Checked without a wait: the kept record must be gone when the requests return, before an
    // answer can arrive.
    EXPECT_FALSE(m_client->FindImbalance("IBM", found));
    ASSERT_TRUE(WaitFor([&] {
        return m_server.ReceivedCount(CONNECTION_DATA, M_IMBALANCE) == 1 &&
               m_server.ReceivedCount(CONNECTION_DATA, M_IMBALANCE_DETAIL) == 1;
    }));
    EXPECT_EQ(Sent<CMsgImbalance>(CONNECTION_DATA, M_IMBALANCE)[0].userId, 77);
}

// The test first creates one of each kind: a filled buy for position, execution and account, an
// open sell with a lifetime, and a phantom position. After the disconnect none may remain.
TEST_F(OrdersTest, ADisconnectErasesTheTradingData)
{
    m_desk.SetRule([](const CMsgOrder& o) { return CLoopbackOrderDesk::Answer{o.side == 1 ? o.quantity : 0, false}; });
    m_client->SendOrder(MakeOrder("MSFT", 1, 100));
    m_client->SendOrder(MakeOrder("IBM", 2, 100), true, 60);
    CMsgAccount account;
    // Only IBM may still be open, which shows that the MSFT buy has been filled and closed.
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<CMsgOrder> open = m_client->GetOpenOrders();
        return open.size() == 1 && open[0].Symbol() == "IBM" && m_client->GetAccountRecord(account);
    }));
    m_client->ChangePhantomPosition("ORCL", Client::kPhantomIncrease);

    m_client->Disconnect();
    // These checks follow Disconnect with no wait, so the data must already be erased when it
    // returns.
    EXPECT_TRUE(m_client->GetOpenOrders().empty());
    EXPECT_EQ(Shares("MSFT"), 0);
    EXPECT_FALSE(m_client->GetAccountRecord(account));
    EXPECT_EQ(m_client->GetExecutionCount(), 0u);
    EXPECT_EQ(m_client->GetExpiringOrderCount(), 0u);
    EXPECT_EQ(m_client->GetPhantomShares("ORCL"), 0);
    EXPECT_TRUE(m_folder.LogHas("Set Trader Accounts Delete All Data : account "));
}

// Destroying the client is the shutdown under test. Afterwards only the server, the desk, the
// message boxes and the files can tell what it did.
TEST_F(OrdersTest, ShutdownCancelsEverythingSavesTheProfileAndJoinsTheServerThread)
{
    m_client->GetSettings()->layout.trading.cancelAllOnExit = 1;
    m_client->SendOrder(MakeOrder("MSFT", 1, 100));
    m_client->SendOrder(MakeOrder("IBM", 2, 100));
    ASSERT_TRUE(WaitOpen(2));
    const fs::path profile = fs::path(m_folder.Program()) / "Profile.ini";
    // Removed first, so that finding the file afterwards proves it was saved during the shutdown.
    fs::remove(profile);
    // The question is asked while the client is being destroyed, so the answer must be ready
    // before the reset.
    m_answers.PushResult(IDYES);

    m_client.reset();

    // Two orders are cancelled by the single message checked below, because its server id of 0
    // covers both. The wait goes through the server, since the session no longer exists.
    ASSERT_TRUE(m_server.WaitFor([&] { return m_desk.CancelCount() == 2; }, 30000));
    const std::vector<CMsgCancel> cancels = SentCancels();
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_EQ(cancels[0].serverId, 0);
    EXPECT_TRUE(fs::exists(profile));
    const std::vector<ModalQuestion> asked = m_answers.Asked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].text.find("Cancel All Orders on Exit."), std::string::npos);
    const std::vector<std::string> lines = m_folder.LogLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "***** Client -> Cancel All Orders on Exit *****"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Corvantis Pro closed."), lines.end());
}

}  // namespace
}  // namespace sessiontest
