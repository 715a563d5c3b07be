// What quotes do to the trader's positions, on a logged-in session whose handler is fed directly: the
// order in which windows see a marking quote and its effects, the ticker line of a best-price move,
// and the log line of a position whose symbol has no quote yet.

#include "LoopbackSession.h"
#include "TickerRows.h"

#include "marketdata/CStockCache.h"

using namespace sessiontest;

namespace {

// Logs a session in, then hands records straight to the client's message handler, so each test
// controls their exact order and checks the results right after the call, without waiting.
// Positions and accounts go in as order-connection records, the time and the direct quote as
// data-connection ones. The tests then read what came out: the message types a window received,
// the account record, the ticker's lines or the message log. Login comes first because positions
// are stamped with the client's trader id.
class PositionQuotesTest : public LoopbackSession {
protected:
    void SetUp() override
    {
        LoopbackSession::SetUp();
        ASSERT_TRUE(ConnectAndLogIn());
    }
    template <class T>
    void Receive(const T& record, int kind)
    {
        m_client->OnServerMessage(&record, kind);
    }
    // Feeds a server time of 10:00 local today, then runs the second timer by hand, so the result
    // does not depend on when the test is run.
    bool EnterRegularHours()
    {
        CMsgTime time{};
        time.size = sizeof(time);
        time.type = M_TIME;
        time.serverTime = static_cast<int32_t>(LocalTimeToday(10, 0));
        Receive(time, CONNECTION_DATA);
        m_client->OnTimer(kTimerSecond);
        return m_client->IsRegularHours();
    }
    // The cost is for the whole position, not per share: 100 shares at 1000.0 means 10.00 each.
    void Position(const char* symbol, int32_t shares, double cost)
    {
        CMsgPosition p;
        p.userId = m_client->GetTraderId();
        p.SetSymbol(std::string_view(symbol));
        p.shares = shares;
        p.amount = cost;
        Receive(p, CONNECTION_ORDER);
    }
};

}  // namespace

TEST_F(PositionQuotesTest, WindowsSeeTheMarkingQuoteBeforeThePositionAndTheAccountItChanged)
{
    ASSERT_TRUE(EnterRegularHours());
    m_client->GetSettings()->layout.trading.pnlCalculation = 1;
    WINDOW_SETTINGS s;
    s.windowId = WT_LEVEL2;
    ASSERT_TRUE(m_client->CreateDialog(s, TRUE));
    auto* window = static_cast<CTestWindow*>(m_client->FindLastDialog(WT_LEVEL2));
    ASSERT_NE(window, nullptr);
    window->Accept({M_LEVEL1, M_POSITION, M_ACCOUNT});
    m_client->Subscribe("IBM", window, 0, kSubscribeLevel1);
    CMsgAccount account;
    account.userId = m_client->GetTraderId();
    Receive(account, CONNECTION_ORDER);
    Position("IBM", 100, 1000.0);

    CMsgLevel1 quote;
    quote.SetSymbol("IBM");
    quote.bidPrice = 10.5f;
    quote.bidSize = 100;
    quote.askPrice = 10.6f;
    quote.askSize = 100;
    // Drops what the setup records delivered, so the list compared below holds only what this
    // quote caused.
    window->ClearReceived();
    Receive(quote, CONNECTION_DATA);
    EXPECT_EQ(window->Types(), (std::vector<int32_t>{M_LEVEL1, M_POSITION, M_ACCOUNT}));
    ASSERT_TRUE(m_client->GetAccountRecord(account));
    // The long position is marked at the bid: 100 * 10.5 - 1000 = 50. Marking at the ask of 10.6
    // would give 60.
    EXPECT_NEAR(account.openProfit, 50.0, 1e-3);

    // The same quote again leaves the mark where it was: only the quote.
    window->ClearReceived();
    Receive(quote, CONNECTION_DATA);
    EXPECT_EQ(window->Types(), (std::vector<int32_t>{M_LEVEL1}));
}

TEST_F(PositionQuotesTest, BestPriceMoveLinesShowPricesWithThePrecisionAndThousands)
{
    CTickerDlg* ticker = OpenTicker(*m_client);
    ASSERT_NE(ticker, nullptr);
    m_client->GetSettings()->layout.trading.positionManagerFilter = 1;
    struct Case {
        const char* symbol;
        int precision;
        float bid, ask, newBid;
        const char* line;
    } cases[] = {
        {"IBM", 2, 10.00f, 10.10f, 10.02f, " 100 IBM         0   10.02 x 10.10 (1 x 1) GSCO  High Bid"},
        {"MSFT", 4, 10.00f, 10.10f, 10.02f, " 100 MSFT        0 10.0200 x 10.1000 (1 x 1) GSCO  High Bid"},
        {"ORCL", 2, 1234.00f, 1235.00f, 1234.50f, " 100 ORCL        0 1,234.50 x 1,235.00 (1 x 1) GSCO  High Bid"},
        // A "/" symbol takes no precision: the formatter then shows one decimal.
        {"/ESZ", 4, 1234.00f, 1235.00f, 1234.50f, " 100 /ESZ        0 1,234.5 x 1,235.0 (1 x 1) GSCO  High Bid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        m_client->GetSettings()->layout.market.pricePrecision = c.precision;
        Seed(c.symbol);
        Position(c.symbol, 100, 100.0 * c.bid);
        Book(c.symbol, "GSCO", c.bid, c.ask);
        // Counted after the first book, so lines that the opening quote may have added do not
        // matter.
        const size_t before = TickerLines(ticker).size();
        // Only the bid moves, for example 10.00 to 10.02 under an unchanged ask, which makes the
        // line a "High Bid".
        Book(c.symbol, "GSCO", c.newBid, c.ask);
        const std::vector<std::string> lines = TickerLines(ticker);
        ASSERT_EQ(lines.size(), before + 1);
        EXPECT_EQ(lines.back(), c.line);
    }
}

TEST_F(PositionQuotesTest, APositionWithoutAQuoteLogsTheCachesReason)
{
    // No quote for ZZZZ is fed before this, so looking up its Level1 fails.
    Position("ZZZZ", 100, 1000.0);
    EXPECT_TRUE(m_folder.LogHas("Can't get Level1 for ZZZZ: Can't find ZZZZ in symbol map"));
}
