// How orders leave (routing, flags, the smart order chain) and what the session keeps from the
// order-side messages it receives (empty positions of new orders, marking positions on quotes, the
// account's open profit, execution sounds), against the loopback server.

#include "DayOrder.h"
#include "LoopbackSession.h"
#include "TickerRows.h"

#include <cmath>

#include "platform/ui/DesktopServices.h"
#include "session/SessionTime.h"
#include "tools/CLoopbackOrderDesk.h"

namespace sessiontest {
namespace {

// The table in RoutingRulesShapeTheOrderOnTheWire expects this time in force to reach the wire
// unchanged, except in the Hunt row, which gets 5, and the extended DAY row, which gets 99994.
constexpr int32_t kDay = 99999;

// Each test drives a logged-in session from both ends. Orders go in through m_client and are read
// back as they went out on the order connection, while server messages come either from the desk's
// answers or as hand-made frames that bypass the desk.
class OrderFlowTest : public LoopbackSession {
protected:
    void SetUp() override
    {
        LoopbackSession::SetUp();
        m_desk.Install(m_server);
        ASSERT_TRUE(ConnectAndLogIn());
        // SendOrder refuses an order while the default account is empty, so this must be set
        // before a test sends anything.
        m_client->GetSettings()->layout.trading.defaultAccount = "ACC1";
    }
    // Every message sent before this is handled once the session shows the new server time.
    bool Settle(int64_t seconds)
    {
        // The wait compares for equality, so a time equal to the current one returns at once and
        // proves nothing. Pass a value the session does not already hold. It also covers only the
        // connection the Time message travels on; a quote on the data connection needs its own
        // wait.
        m_desk.SendTime(seconds);
        return WaitFor([&] { return g_serverTime.load() == seconds; });
    }
    // Regular trading hours by the session clock: 10:00 today.
    bool EnterRegularHours()
    {
        if (!Settle(LocalTimeToday(10, 0)))
            return false;
        // The second tick is given by hand once the clock stands at 10:00, so the answer below
        // belongs to that time and not to the hour at which the test happens to run.
        m_client->OnTimer(kTimerSecond);
        return m_client->IsRegularHours();
    }
    // The list keeps growing for the whole test and is in send order, so tests index into it or
    // compare its size with an earlier count.
    std::vector<CMsgOrder> SentOrders() const { return Sent<CMsgOrder>(CONNECTION_ORDER, M_ORDER); }
    void SendFrames(int kind, const CLoopbackServer::Bytes& frame) { m_server.SendToKind(kind, frame); }

    CLoopbackOrderDesk m_desk;
    CScriptedAnswerer m_answers;
};

// Builds a 100 share order at 10.0. The default tag set here is one the session replaces with a
// fresh one on sending; a test that wants its own tag overwrites waveId afterwards.
std::unique_ptr<CMsgOrder> Order(const char* symbol, int32_t side, int32_t type, int32_t destination)
{
    auto o = DayOrder(symbol, side, 100, 10.0f, type, destination, kDay);
    SetField(o->waveId, kNoWaveId);
    return o;
}

TEST_F(OrderFlowTest, RoutingRulesShapeTheOrderOnTheWire)
{
    ASSERT_TRUE(EnterRegularHours());
    // One row is an order as handed in plus the settings in force, followed by what must be on the
    // wire. Bits named in neither flagsSet nor flagsClear are not checked.
    struct Case {
        const char* name;
        const char* symbol;
        int32_t type, destination, flagsIn;
        std::function<void(SETTINGS_STRINGS&)> settings;
        bool skipRouteFlags;
        // expected
        int32_t wireType, wireDestination, flagsSet, flagsClear, timeInForce;
        const char* routeText;
    };
    // Despite its name this changes one setting, checkNxOrder; the rest stay at the saved
    // defaults.
    auto none = [](SETTINGS_STRINGS& t) { t.checkNxOrder = 0; };
    // Sets the general switch and the venues' own switches together. The ARCA row that sets only
    // neverRouteAll shows that the general one alone adds no code.
    auto neverRoute = [](SETTINGS_STRINGS& t) {
        t.neverRouteAll = 1;
        t.neverRouteArcaOutside = t.neverRouteInetOutside = t.neverRouteSdotOutside = 1;
        t.neverRouteBatsOutside = t.neverRouteEdgaOutside = t.neverRouteEdgxOutside = 1;
    };
    // In the first row type 1 to destination 14 with flag 0x8 must leave as type 1 to 32 with 0x8
    // cleared; in the second, type 2 with no flags gains 0x8 on the way to the same 32. The route
    // override row hands in 0x1 and must end with neither that bit nor 0x20000000, hence the clear
    // mask 0x20000001.
    const Case cases[] = {
        {"Direct+ market leaves as SDOT market without NX", "IBM", 1, 14, 0x8, none, false, 1, 32, 0, 0x8, kDay, ""},
        {"Direct+ limit leaves as SDOT limit DAY with NX", "IBM", 2, 14, 0, none, false, 2, 32, 0x8, 0, kDay, ""},
        {"NASDAQ symbol to SDOT goes to SUMO", "MSFT", 2, 32, 0, none, false, 2, 3, 0, 0, kDay, "SUMO"},
        {"listed symbol to SUMO names SUMO", "IBM", 2, 3, 0, none, false, 2, 3, 0, 0, kDay, "SUMO"},
        {"Hunt limit skipping SDOT", "IBM", 105, 31, 0, [](SETTINGS_STRINGS& t) {
             t.skipSdotFromHunt = 1;
             t.huntPostBalance = 0;
             t.huntTimeout = 0;
         }, false,
         110, 0, 0x10, 0x1, 5, ""},
        {"ARCA limit never routed in regular hours", "IBM", 2, 8, 0, neverRoute, false, 2, 8, 0x20000000, 0, kDay, ""},
        {"ARCA limit without the venue's own setting", "IBM", 2, 8, 0,
         [](SETTINGS_STRINGS& t) { t.neverRouteAll = 1; }, false, 2, 8, 0, 0x20000000, kDay, ""},
        {"trader-key order skips the never-route codes", "IBM", 2, 8, 0, neverRoute, true, 2, 8, 0, 0x20000000, kDay, ""},
        {"SDOT limit never routed", "IBM", 2, 32, 0, neverRoute, false, 2, 32, 0x4, 0, kDay, ""},
        {"EDGA limit never routed", "IBM", 2, 76, 0, neverRoute, false, 2, 76, 0x20000, 0, kDay, ""},
        {"route override removes the first code", "IBM", 2, 8, 0x1, neverRoute, false, 2, 8, 0, 0x20000001, kDay, ""},
        {"all orders hidden and DAY extended", "IBM", 2, 31, 0,
         [](SETTINGS_STRINGS& t) { t.sendAllOrdersHidden = 1; t.sendDayOrdersExtended = 1; }, false, 2, 31, 0, 0,
         99994, ""},
    };
    // Taken after SetUp, so the copy includes the default account and restoring it leaves orders
    // sendable.
    const SETTINGS_STRINGS defaults = m_client->GetSettings()->layout.trading;
    for (const Case& c : cases) {
        SETTINGS_STRINGS& t = m_client->GetSettings()->layout.trading;
        // Assigns through the reference into the live settings, so switches set by the previous
        // row do not carry over into this one.
        t = defaults;
        c.settings(t);
        // Orders of earlier rows stay in the list, so this row's order is recognised by the count
        // growing by exactly one.
        const size_t before = SentOrders().size();
        auto order = Order(c.symbol, 1, c.type, c.destination);
        // Replaces whatever flags the order was built with, so the input bits are exactly those of
        // the row.
        order->flags = c.flagsIn;
        m_client->SendOrder(std::move(order), true, 0, false, c.skipRouteFlags);
        ASSERT_TRUE(WaitFor([&] { return SentOrders().size() == before + 1; })) << c.name;
        const CMsgOrder wire = SentOrders().back();
        EXPECT_EQ(wire.orderType, c.wireType) << c.name;
        EXPECT_EQ(wire.market, c.wireDestination) << c.name;
        // Every bit of the mask must be present; a mask of 0 passes with any flags, which is how
        // the SUMO rows leave them unchecked.
        EXPECT_EQ(wire.flags & c.flagsSet, c.flagsSet) << c.name;
        EXPECT_EQ(wire.flags & c.flagsClear, 0) << c.name;
        EXPECT_EQ(wire.timeInForce, c.timeInForce) << c.name;
        EXPECT_EQ(FieldText(wire.destination), c.routeText) << c.name;
        // The reserve check is picked by the word "hidden" in the row's name, which only the last
        // row contains. Renaming that row without the word would drop the check silently.
        if (std::string(c.name).find("hidden") != std::string::npos) {
            EXPECT_EQ(wire.reserveFlag, 1);
        }
    }
    m_client->GetSettings()->layout.trading = defaults;
}

// Three orders go out, and each result depends on how its order was sent: the first asks for its
// tag to be remembered, the second is hidden with a lifetime, the third is shown with the same
// lifetime.
TEST_F(OrderFlowTest, OrderTagsLifetimesAndTheRememberedTag)
{
    auto tagged = Order("IBM", 1, 2, 31);
    SetField(tagged->waveId, "MYTAG-1");
    // The last argument asks the session to remember the tag. The next two orders leave it at its
    // default, so the remembered tag is still MYTAG-1 after all three.
    m_client->SendOrder(std::move(tagged), true, 0, true);
    // A hidden DAY order with a lifetime is not watched for expiry; a shown one is.
    auto hidden = Order("IBM", 1, 2, 31);
    hidden->reserveFlag = 1;
    m_client->SendOrder(std::move(hidden), true, 30);
    m_client->SendOrder(Order("IBM", 1, 2, 31), true, 30);
    ASSERT_TRUE(WaitFor([&] { return SentOrders().size() == 3; }));
    EXPECT_EQ(FieldText(SentOrders()[0].waveId), "MYTAG-1");
    EXPECT_EQ(m_client->GetLastOrderTag(), "MYTAG-1");
    EXPECT_EQ(m_client->GetExpiringOrderCount(), 1u);
    // Client order ids count up from 1 in a new session, one for each order sent.
    EXPECT_EQ(SentOrders()[2].clientOrderId, 3);
}

// Quantities follow the fills: 100 shares go out first, 30 fill and 70 go to the second venue, 30
// more fill and 40 go to the third. Its fill leaves 10 shares, and the chain stops there.
TEST_F(OrderFlowTest, ASmartOrderRunsItsLegsOverEdgaSdotAndBats)
{
    ASSERT_TRUE(EnterRegularHours());
    // The order itself is priced at 10.0, but the second leg is expected at the ask of 10.01, so
    // the symbol needs market data before the order is sent.
    Seed("IBM");
    // Each leg fills 30 shares and the desk ends it, as an IOC or a partly filled venue does.
    m_desk.SetRule([](const CMsgOrder&) { return CLoopbackOrderDesk::Answer{30, false}; });
    m_client->SendSmartOrder(Order("IBM", 1, 2, 76));
    for (size_t i = 0; i < 3; ++i) {
        // The desk leaves the rest open: ending the leg (status 3 with shares left) starts the next.
        CMsgOrder leg;
        ASSERT_TRUE(WaitFor([&] {
            const std::vector<CMsgOrder> sent = SentOrders();
            if (sent.size() != i + 1)
                return false;
            // The session has seen the leg's acknowledgement and its fill.
            for (const CMsgOrder& open : m_client->GetOpenOrders())
                if (open.clientOrderId == sent[i].clientOrderId && open.executed == 30) {
                    // Copies the session's own record, which already holds the server id and the
                    // 30 executed shares. The frame built from it then ends this very leg with the
                    // right remainder.
                    leg = open;
                    return true;
                }
            return false;
        })) << i;
        leg.status = 3;
        SendFrames(CONNECTION_ORDER, CLoopbackServer::Frame(leg));
    }
    // Uses a time other than the 10:00 set earlier, so it is a real barrier: the end of the third
    // leg has been handled before the orders are counted.
    ASSERT_TRUE(Settle(LocalTimeToday(10, 1)));
    const std::vector<CMsgOrder> sent = SentOrders();
    ASSERT_EQ(sent.size(), 3u) << "a BATS leg done with shares left starts no further leg";
    EXPECT_EQ(sent[0].market, 76);
    EXPECT_EQ(sent[1].market, 32);
    EXPECT_EQ(sent[2].market, 9);
    EXPECT_EQ(sent[0].flags & 0x20000, 0x20000);
    EXPECT_EQ(sent[1].timeInForce, 0);
    // Both bits of the mask, 0x40000000 and 0x20000000, must be set; either one alone fails.
    EXPECT_EQ(sent[1].flags & 0x60000000, 0x60000000);
    EXPECT_EQ(sent[1].quantity, 70);
    // The price is compared exactly, so the literal must be a float. The double 10.01 is a
    // different value and would not match.
    EXPECT_EQ(sent[1].price, 10.01f) << "a buy leg crosses to the ask";
    EXPECT_EQ(sent[2].timeInForce, kDay);
    EXPECT_EQ(sent[2].quantity, 40);
}

// The order arrives only from the server and was never sent by this session, so the position comes
// from the incoming record alone. Both frames use the same object, hence the same server id 42,
// and only the status differs.
TEST_F(OrderFlowTest, ANewOrderMakesAnEmptyPositionThatGoesWhenItEndsUnfilled)
{
    CMsgOrder order;
    order.userId = 77;
    order.SetSymbol("AMD");
    order.serverId = 42;
    order.status = 0;
    SendFrames(CONNECTION_ORDER, CLoopbackServer::Frame(order));
    CMsgPosition position;
    // GetPosition returning true is the point here: the position exists although it holds 0
    // shares, which is different from having none.
    ASSERT_TRUE(WaitFor([&] { return m_client->GetPosition("AMD", position); }));
    EXPECT_EQ(position.shares, 0);
    order.status = 3;
    SendFrames(CONNECTION_ORDER, CLoopbackServer::Frame(order));
    ASSERT_TRUE(WaitFor([&] { return !m_client->GetPosition("AMD", position); }));
}

TEST_F(OrderFlowTest, PositionsAreMarkedOnQuotesIntoTheAccountsOpenProfit)
{
    ASSERT_TRUE(EnterRegularHours());
    // Profit is shares times the marking price minus cost. The long row gives 100 x 10.50 - 1000 =
    // 50, the midpoint row 100 x 10.55 - 1000 = 55, and the short row -100 x 9.90 + 1000 = 10.
    struct Case {
        const char* symbol;
        int32_t mode, shares;
        double cost;
        float bid, ask;
        int32_t bidSize;
        double profit;
    };
    const Case cases[] = {
        {"IBM", 1, 100, 1000.0, 10.50f, 10.60f, 100, 50.0},    // long at the bid
        {"ORCL", 2, 100, 1000.0, 10.50f, 10.60f, 100, 55.0},   // the midpoint
        {"CSCO", 1, -100, -1000.0, 9.80f, 9.90f, 100, 10.0},   // short at the ask
        {"INTC", 1, 100, 1000.0, 10.50f, 10.60f, 0, 0.0},      // no bid size: unchanged
    };
    CMsgAccount account;
    account.userId = 77;
    SendFrames(CONNECTION_ORDER, CLoopbackServer::Frame(account));
    // The session has no account record until the first one arrives, and the open profit is read
    // from that record below.
    ASSERT_TRUE(WaitFor([&] { return m_client->GetAccountRecord(account); }));
    double expectedOpenProfit = 0;
    for (const Case& c : cases) {
        // The mode must be in place before the quote is sent, because the quote is what triggers
        // the marking.
        m_client->GetSettings()->layout.trading.pnlCalculation = c.mode;
        Seed(c.symbol);
        CMsgPosition p;
        p.userId = 77;
        p.SetSymbol(std::string_view(c.symbol));
        p.shares = c.shares;
        p.amount = c.cost;
        SendFrames(CONNECTION_ORDER, CLoopbackServer::Frame(p));
        ASSERT_TRUE(WaitFor([&] { return m_client->GetPosition(c.symbol, p); })) << c.symbol;
        CMsgLevel1 quote;
        quote.SetSymbol(std::string_view(c.symbol));
        quote.bidPrice = c.bid;
        quote.askPrice = c.ask;
        quote.bidSize = c.bidSize;
        quote.askSize = 100;
        SendFrames(CONNECTION_DATA, CLoopbackServer::Frame(quote));
        // One second on from the current time is sure to be a new value, whatever the earlier rows
        // left.
        ASSERT_TRUE(Settle(g_serverTime.load() + 1));
        // The quote and the time travel on different connections: wait for the mark itself.
        WaitFor([&] { return m_client->GetPosition(c.symbol, p) && std::abs(p.profit - c.profit) < 1e-3; });
        // The wait above is not asserted. If it runs out, p still holds the last position read,
        // and this check reports its actual profit.
        EXPECT_NEAR(p.profit, c.profit, 1e-3) << c.symbol;   // prices are floats
        // Positions of earlier rows stay held, so the account adds them up: 50, 105, 115 and again
        // 115 after the row without a bid size.
        expectedOpenProfit += c.profit;
        ASSERT_TRUE(m_client->GetAccountRecord(account));
        EXPECT_NEAR(account.openProfit, expectedOpenProfit, 1e-3) << c.symbol;
    }
}

TEST_F(OrderFlowTest, ExecutionSoundsPlayOnlyAfterAnOrderWasSent)
{
    std::vector<std::string> played;
    // Guards the list in case the listener is called on a thread other than the test's.
    std::mutex playedLock;
    SetSoundListener([&](const std::string& what) {
        std::lock_guard<std::mutex> lock(playedLock);
        played.push_back(what);
    });
    SETTINGS_STRINGS& t = m_client->GetSettings()->layout.trading;
    t.useSoundFileBuy = 1;
    m_client->GetSettings()->soundFileBuy = "buy.wav";
    CMsgExecution early;
    early.userId = 77;
    early.SetSymbol("IBM");
    early.executionId = 1;
    early.quantity = 100;
    early.side = 1;
    SendFrames(CONNECTION_ORDER, CLoopbackServer::Frame(early));
    // The count shows that the first execution has been handled while no order had been sent.
    // Without this wait it could be processed after SendOrder and play a sound.
    ASSERT_TRUE(WaitFor([&] { return m_client->GetExecutionCount() == 1; }));

    // The desk fills only once SendOrder has returned: the session counts an order as sent after it
    // handed it over, and a fill racing that moment would find no order sent yet.
    m_desk.SetRule([](const CMsgOrder&) { return CLoopbackOrderDesk::Answer{0, false}; });
    m_client->SendOrder(Order("IBM", 1, 2, 31));
    ASSERT_TRUE(WaitFor([&] { return m_desk.OpenOrders().size() == 1; }));
    // Fills the whole order, found by the server id the desk gave it.
    m_desk.Fill(m_desk.OpenOrders().front().serverId, 100);
    ASSERT_TRUE(WaitFor([&] { return m_client->GetExecutionCount() == 2; }));
    // The listener holds references to played and playedLock, so it must be removed before these
    // locals go out of scope.
    SetSoundListener(nullptr);
    std::lock_guard<std::mutex> lock(playedLock);
    // Two executions were counted but one sound was played, so the early one was kept silently.
    ASSERT_EQ(played.size(), 1u);
    EXPECT_NE(played[0].find("buy.wav"), std::string::npos);
}

}  // namespace
}  // namespace sessiontest

namespace sessiontest {
namespace {

class TickerMovesTest : public OrderFlowTest {
protected:
    // Hands the record straight to the session on the test's own thread instead of sending it over
    // the connection, so no wait is needed. The cost is signed like the shares: -100 shares give
    // -1000.0.
    void Position(const char* symbol, int32_t shares)
    {
        CMsgPosition p;
        p.userId = 77;
        p.SetSymbol(std::string_view(symbol));
        p.shares = shares;
        p.amount = shares * 10.0;
        m_client->OnServerMessage(&p, CONNECTION_ORDER);
    }
};

TEST_F(TickerMovesTest, BestPriceMovesOfHeldSymbolsAreColouredByThePosition)
{
    CTickerDlg* ticker = OpenTicker(*m_client);
    ASSERT_NE(ticker, nullptr);
    m_client->GetSettings()->layout.trading.positionManagerFilter = 1;
    m_client->GetSettings()->layout.market.pricePrecision = 2;
    Seed("IBM");
    Seed("ORCL");
    Seed("CSCO");
    // IBM is held long and ORCL short, so the same move must come out in opposite colours. CSCO
    // gets no position and serves as the counterexample.
    Position("IBM", 100);
    Position("ORCL", -100);
    Book("IBM", "GSCO", 10.00f, 10.10f);
    Book("ORCL", "GSCO", 10.00f, 10.10f);
    Book("CSCO", "GSCO", 10.00f, 10.10f);
    // Counted after the opening books, so only lines caused by later moves matter. The bid then
    // rises from 10.00 to 10.05, which for a held symbol would be a High Bid.
    const size_t csco = TickerLines(ticker).size();
    Book("CSCO", "GSCO", 10.05f, 10.10f);
    EXPECT_EQ(TickerLines(ticker).size(), csco) << "no position, no phantom: no line";

    // COLORREF keeps red in the lowest byte, so 0x0000FF is red and 0x00FF00 is green.
    struct Step {
        const char* symbol;
        const char* mm;
        float bid, ask;
        const char* action;   // nullptr: no line
        COLORREF color;
    };
    // The steps build on each other and must keep their order. IBM's bid goes from 10.00 to 10.02
    // and then down to 9.95, which is why MLCO at 9.90 and 10.20 changes neither best price.
    // ORCL's ask falls from 10.10 to 10.05, which is good for a short position and so green.
    const Step steps[] = {
        {"IBM", "GSCO", 10.02f, 10.10f, "High Bid", 0x00FF00},
        {"IBM", "GSCO", 9.95f, 10.10f, "Drops Bid", 0x0000FF},
        {"IBM", "MLCO", 9.90f, 10.20f, nullptr, 0},            // behind the best prices: no line
        {"ORCL", "GSCO", 10.02f, 10.10f, "High Bid", 0x0000FF},  // bad for a short position
        {"ORCL", "GSCO", 10.02f, 10.05f, "Low Offer", 0x00FF00},
    };
    for (const Step& s : steps) {
        const size_t before = TickerLines(ticker).size();
        Book(s.symbol, s.mm, s.bid, s.ask);
        const std::vector<std::string> lines = TickerLines(ticker);
        if (!s.action) {
            EXPECT_EQ(lines.size(), before) << s.symbol << " " << s.mm;
            continue;
        }
        // Exactly one new line is allowed, so a move reported twice, or on both sides of the book,
        // fails here.
        ASSERT_EQ(lines.size(), before + 1) << s.symbol << " " << s.action;
        EXPECT_NE(lines.back().find(s.action), std::string::npos) << lines.back();
        EXPECT_NE(lines.back().find(s.symbol), std::string::npos) << lines.back();
        EXPECT_EQ(m_client->GetLastMoveColor(), s.color) << lines.back();
    }
    // A mode-0 ticker entry silences the symbol; the master switch off silences everything.
    m_client->GetSettings()->layout.trading.positionManagerFilter = 0;
    const size_t quiet = TickerLines(ticker).size();
    // A bid of 10.30 is far above the last best bid of 9.95 and would write a High Bid line with
    // the filter still at 1.
    Book("IBM", "GSCO", 10.30f, 10.40f);
    EXPECT_EQ(TickerLines(ticker).size(), quiet);
}

}  // namespace
}  // namespace sessiontest
