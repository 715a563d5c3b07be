// Price alerts (loading per symbol, firing on the right price once), phantom positions, and the
// session-wide hotkey commands (cancels for the current symbol, ticker modes).

#include "LoopbackSession.h"
#include "TickerRows.h"

#include "hotkeys/CKeyMap.h"
#include "platform/ui/DesktopServices.h"
#include "tools/CLoopbackOrderDesk.h"

namespace sessiontest {
namespace {

// A session that is not connected: messages are handed to the handler as the network threads do.
class AlertsTest : public OfflineClientTest {
protected:
    // Adds the alert to the saved layout only; it takes no part in quote or trade tests until
    // LoadPriceAlerts runs. The bound a test does not want is passed as 0.
    void Alert(const char* symbol, float below, float above, int kind)
    {
        PRICE_ALERT a;
        a.symbol = symbol;
        a.below = below;
        a.above = above;
        a.triggerKind = kind;
        m_client->GetSettings()->layout.priceAlerts.push_back(a);
    }
    // Calls the handler directly on the test's own thread, so a test can check the fired alerts
    // right after the call, with no wait.
    void Quote(const char* symbol, float bid, float ask)
    {
        CMsgLevel1 q;
        q.SetSymbol(std::string_view(symbol));
        q.bidPrice = bid;
        q.askPrice = ask;
        q.bidSize = q.askSize = 100;
        m_client->OnServerMessage(&q, CONNECTION_DATA);
    }
    // The exchange text goes into the record as given, which lets a test send a name with blanks
    // around it.
    void Trade(const char* symbol, float price, const char* exchange)
    {
        CMsgTrade t;
        t.SetSymbol(std::string_view(symbol));
        t.price = price;
        t.shares = 100;
        SetField(t.marketCenter, exchange);
        m_client->OnServerMessage(&t, CONNECTION_DATA);
    }
    // A running total for the session, so the expected counts within a test add up from step to
    // step.
    size_t Fired() { return m_client->GetFiredAlerts().size(); }
};

TEST_F(AlertsTest, AlertsLoadPerSymbolAndKeepOtherSymbols)
{
    Alert("IBM", 9.0f, 0, 0);
    Alert("IBM", 0, 11.0f, 1);
    Alert("IBM", 8.0f, 12.0f, 2);
    Alert("MSFT", 20.0f, 0, 0);
    m_client->LoadPriceAlerts(false, std::string());
    EXPECT_EQ(m_client->GetPriceAlerts("IBM").size(), 3u);
    EXPECT_EQ(m_client->GetPriceAlerts("MSFT").size(), 1u);

    // Drops the IBM alert with the 9.00 bound from the layout. The loaded alerts do not follow the
    // layout by themselves, so the count falls from 3 to 2 through the reload of IBM.
    m_client->GetSettings()->layout.priceAlerts.erase(m_client->GetSettings()->layout.priceAlerts.begin());
    m_client->LoadPriceAlerts(false, "IBM");
    EXPECT_EQ(m_client->GetPriceAlerts("IBM").size(), 2u);
    EXPECT_EQ(m_client->GetPriceAlerts("MSFT").size(), 1u) << "another symbol's alerts stay";

    // An alert added while no price-alerts window is open is active only after the next load.
    m_client->AddPriceAlert("ORCL", 5.0f, 0, 0, "later");
    EXPECT_TRUE(m_client->GetPriceAlerts("ORCL").empty());
    m_client->LoadPriceAlerts(false, std::string());
    ASSERT_EQ(m_client->GetPriceAlerts("ORCL").size(), 1u);
    EXPECT_EQ(m_client->GetPriceAlerts("ORCL")[0].comment, "later");
}

// The three symbols each watch a different price, and every step moves one symbol only, so a rise
// in the total can be traced to one alert.
TEST_F(AlertsTest, EachAlertComparesItsOwnPriceAndFiresOnce)
{
    m_client->GetSettings()->layout.priceAlertsPopup = 1;
    Alert("IBM", 0, 10.0f, 2);    // ask above 10.00
    Alert("MSFT", 9.5f, 0, 1);    // bid below 9.50
    Alert("ORCL", 0, 20.0f, 0);   // last trade above 20.00
    m_client->LoadPriceAlerts(false, std::string());

    Quote("IBM", 9.99f, 10.01f);   // the ask reached 10.00 though the bid did not
    ASSERT_EQ(Fired(), 1u);
    EXPECT_EQ(m_client->GetFiredAlerts()[0].alert.symbol, "IBM");
    EXPECT_FLOAT_EQ(m_client->GetFiredAlerts()[0].price, 10.01f);
    // The fired record's kind is not the alert's trigger kind: this alert was made with trigger
    // kind 2, and its record carries 1.
    EXPECT_EQ(m_client->GetFiredAlerts()[0].kind, 1);
    // Bid and ask are now both over 10.00, so only the alert's fired state keeps the total at 1.
    Quote("IBM", 10.5f, 10.6f);
    EXPECT_EQ(Fired(), 1u) << "fired alerts stay quiet";

    Quote("MSFT", 9.6f, 9.4f);     // only the bid counts for a bid alert
    EXPECT_EQ(Fired(), 1u);
    // As a number 0.00 is under the 9.50 bound, so a missing bid would set the alert off if it
    // were compared.
    Quote("MSFT", 0.0f, 9.0f);     // no bid: not tested
    EXPECT_EQ(Fired(), 1u);
    // The bid equals the bound exactly: reaching 9.50 is enough, it need not go below. The ORCL
    // print at 20.00 checks the same for an upper bound.
    Quote("MSFT", 9.5f, 9.6f);
    EXPECT_EQ(Fired(), 2u);

    Quote("ORCL", 21.0f, 21.1f);   // quotes carry no last price
    Trade("ORCL", 21.0f, "ADF");   // ADF prints never count
    EXPECT_EQ(Fired(), 2u);
    Trade("ORCL", 20.0f, "NYS");
    EXPECT_EQ(Fired(), 3u);
}

TEST_F(AlertsTest, PrimaryExchangePrintsOnly)
{
    m_client->GetSettings()->layout.priceAlertsPopup = 1;
    m_client->GetSettings()->layout.market.lastPrintPrimaryOnly = 1;
    Alert("MSFT", 0, 20.0f, 0);
    m_client->LoadPriceAlerts(false, std::string());
    // The price is over the 20.00 bound in all three prints, so the exchange alone decides which
    // one counts. The blanks around NYS must not stop it from matching.
    Trade("MSFT", 21.0f, "ARCA");
    Trade("MSFT", 21.0f, " ADF ");
    EXPECT_EQ(Fired(), 0u);
    Trade("MSFT", 21.0f, " NYS ");
    EXPECT_EQ(Fired(), 1u) << "a NASDAQ-style symbol's NYS print counts";
}

TEST_F(AlertsTest, AFiredAlertCanAddAPhantomPosition)
{
    std::vector<std::string> sounds;
    SetSoundListener([&](const std::string& s) { sounds.push_back(s); });
    m_client->GetSettings()->layout.addPhantomPosition = 1;
    m_client->GetSettings()->layout.playSoundOnPriceAlerts = 1;
    m_client->GetSettings()->layout.priceAlertsSound = "alert.wav";
    Alert("IBM", 9.0f, 0, 1);
    m_client->LoadPriceAlerts(false, std::string());
    Quote("IBM", 8.9f, 9.1f);
    // Still under 9.00, so a second firing would show as a second sound and a phantom position of
    // 2.
    Quote("IBM", 8.8f, 9.1f);
    // The listener holds a reference to the local vector, so it has to go before the test returns.
    // It is removed ahead of the ASSERT below, which can leave the function early.
    SetSoundListener(nullptr);
    EXPECT_EQ(m_client->GetPhantomShares("IBM"), 1);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_NE(sounds[0].find("alert.wav"), std::string::npos);
}

TEST_F(AlertsTest, PhantomPositionsCountUpAndDown)
{
    CTickerDlg* ticker = OpenTicker(*m_client);
    ASSERT_NE(ticker, nullptr);
    struct Step {
        const char* symbol;
        int command;
        int32_t shares;
        const char* line;
    };
    // The rows run in order on one client and build on each other: IBM goes 1, 2, 1. MSFT starts
    // with no phantom position, so a decrease leaves it at 0 rather than below and reports a
    // removal.
    const Step steps[] = {
        {"IBM", Client::kPhantomIncrease, 1, "Phantom position for IBM is 1 share(s)"},
        {"IBM", Client::kPhantomIncrease, 2, "Phantom position for IBM is 2 share(s)"},
        {"IBM", Client::kPhantomDecrease, 1, "Phantom position for IBM is 1 share(s)"},
        {"MSFT", Client::kPhantomDecrease, 0, "Removed phantom position for MSFT"},
    };
    for (const Step& s : steps) {
        m_client->ChangePhantomPosition(s.symbol, s.command);
        EXPECT_EQ(m_client->GetPhantomShares(s.symbol), s.shares) << s.line;
        EXPECT_EQ(TickerLines(ticker).back(), s.line);
    }
    // Up and down again brings this count back to 0, while the shares keep the 1 left by the table
    // above. A shared counter would also end at 1, but the count would then not read 0.
    m_client->ChangePhantomCount("IBM", Client::kPhantomIncrease);
    m_client->ChangePhantomCount("IBM", Client::kPhantomDecrease);
    EXPECT_EQ(m_client->GetPhantomCount("IBM"), 0);
    EXPECT_EQ(m_client->GetPhantomShares("IBM"), 1) << "the personal ticker's count is separate";
}

// ---- session hotkeys against the loopback server ----

class SessionKeysTest : public LoopbackSession {
protected:
    static constexpr uint16_t kF5 = 0x74, kF6 = 0x75, kF7 = 0x76, kF8 = 0x77, kF9 = 0x78;

    // The order desk is installed before the login, so it is in place when the first order goes
    // out. The key map is emptied first, which leaves just the five bindings below; the
    // unbound-key check at the end of the cancel test relies on that.
    void SetUp() override
    {
        LoopbackSession::SetUp();
        m_desk.Install(m_server);
        ASSERT_TRUE(ConnectAndLogIn());
        m_client->GetSettings()->layout.trading.defaultAccount = "ACC1";
        CKeyMap& keys = m_client->GetSettings()->layout.keyMap;
        keys.RemoveAll();
        const std::pair<int, uint16_t> bindings[] = {{CMD_CANCEL_OLDEST_ORDER, kF5},   {CMD_CANCEL_LAST_ORDER, kF6},
                                                     {CMD_INSIDE_MOVES, kF7},          {CMD_CANCEL_ALL_BUY_ORDERS, kF8},
                                                     {CMD_CANCEL_ALL_ORDERS, kF9}};
        for (const auto& [command, key] : bindings)
            ASSERT_TRUE(keys.AddKey(command, MakeKeyValue(key, 0)));
    }
    // Packs the key code into the upper 16 bits and marks an auto-repeat with bit 30: F5 gives
    // 0x00740000, or 0x40740000 when repeated. The result is 1 when the session took the key and 0
    // when it left it alone.
    int Press(uint16_t key, bool repeat = false)
    {
        const UINT lParam = (static_cast<UINT>(key) << 16) | (repeat ? 0x40000000u : 0u);
        return m_client->OnKey(0, lParam, 0, nullptr);
    }
    // Side 1 is a buy: the cancel-all-buys key removes those orders and leaves the side 2 one
    // open.
    void Send(const char* symbol, int32_t side)
    {
        auto o = std::make_unique<CMsgOrder>();
        o->SetSymbol(std::string_view(symbol));
        o->side = side;
        o->quantity = 100;
        o->price = 10.0f;
        o->orderType = 2;
        o->market = 31;
        o->timeInForce = 99999;
        m_client->SendOrder(std::move(o));
    }
    // Orders and cancels take effect only once the server's answers are back, so tests wait for
    // the exact number of open orders before looking at them.
    bool WaitOpen(size_t n)
    {
        return WaitFor([&] { return m_client->GetOpenOrders().size() == n; });
    }
    size_t SentCount() const { return Sent<CMsgCancel>(CONNECTION_ORDER, M_CANCEL).size(); }
    // Sorted, so that a comparison does not depend on the order in which the client lists its
    // orders.
    std::vector<int32_t> OpenClientIds()
    {
        std::vector<int32_t> ids;
        for (const CMsgOrder& o : m_client->GetOpenOrders())
            ids.push_back(o.clientOrderId);
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    CLoopbackOrderDesk m_desk;
    CScriptedAnswerer m_answers;
};

// IBM holds orders 1, 3 and 4, MSFT holds 2. Cancel-oldest takes 1 and cancel-last takes 4,
// leaving 2 and 3. The buy key then takes 2 although IBM is the current symbol, and the last key
// takes 3.
TEST_F(SessionKeysTest, CancelKeysActOnTheCurrentSymbolOnce)
{
    Send("IBM", 1);    // ClntID 1
    Send("MSFT", 1);   // 2
    Send("IBM", 2);    // 3
    Send("IBM", 1);    // 4
    ASSERT_TRUE(WaitOpen(4));

    EXPECT_EQ(Press(kF5), 1);   // no current symbol: nothing to cancel
    m_client->SetCurrentSymbol("IBM");
    EXPECT_EQ(Press(kF5, true), 0) << "an auto-repeated cancel key is left alone";
    EXPECT_EQ(Press(kF5), 1);
    ASSERT_TRUE(WaitOpen(3));
    // One cancel in total also shows that the press without a symbol and the auto-repeated press
    // sent nothing.
    EXPECT_EQ(SentCount(), 1u);
    EXPECT_EQ(OpenClientIds(), (std::vector<int32_t>{2, 3, 4}));
    EXPECT_EQ(Press(kF6), 1);
    ASSERT_TRUE(WaitOpen(2));
    EXPECT_EQ(OpenClientIds(), (std::vector<int32_t>{2, 3}));
    EXPECT_FALSE(LogLinesStartingWith("***** <Cancel Last Order> Key Pressed (Client -> OnKey()) - Cancel Order: BUY 100 of IBM")
                     .empty());

    // All buy orders of every symbol, then everything.
    EXPECT_EQ(Press(kF8), 1);
    ASSERT_TRUE(WaitOpen(1));
    EXPECT_EQ(OpenClientIds(), (std::vector<int32_t>{3}));
    EXPECT_EQ(Press(kF9), 1);
    ASSERT_TRUE(WaitOpen(0));
    EXPECT_EQ(Press(0x41), 0) << "an unbound key goes to the window";
}

TEST_F(SessionKeysTest, TickerModeKeysSetTheCurrentSymbolsMode)
{
    // The ticker has to be open before the key is pressed, since the test reads the mode message
    // from its last line.
    CTickerDlg* ticker = OpenTicker(*m_client);
    ASSERT_NE(ticker, nullptr);
    m_client->SetCurrentSymbol("IBM");
    EXPECT_EQ(Press(kF7), 1);
    EXPECT_EQ(m_client->GetTickerMode("IBM"), 2);
    EXPECT_EQ(TickerLines(ticker).back(), "IBM: Showing inside moves");
}

}  // namespace
}  // namespace sessiontest
