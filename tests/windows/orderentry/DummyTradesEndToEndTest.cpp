// The dummy trades window against the loopback server: the 205 the desk reads.

#include "tests/windows/orderentry/OrderEntryTestSupport.h"

#include "windows/orderentry/CDummyTradesDlg.h"
#include "windows/orderentry/model/DummyTradeRules.h"

namespace orderentrytest {
namespace {

// Drives the dummy trades window through a client connected to the loopback server and checks both
// ends: the boxes the window asks and the executions that reach the server. Each test opens the
// window by its id, fills the fields, clicks a button by message, then compares. A click is
// handled before it returns, so boxes can be read at once, while an execution crosses the
// connection and has to be waited for.
class DummyTradesEndToEndTest : public OrderEntryFixture {
protected:
    CDummyTradesDlg* OpenDummyTrades()
    {
        WINDOW_SETTINGS record;
        record.windowId = WT_DUMMY_TRADES;
        m_client->CreateDialog(record, TRUE);
        // The cast yields null when the client holds no such window, so each test asserts the
        // pointer before using it.
        return Track(dynamic_cast<CDummyTradesDlg*>(m_client->FindLastDialog(WT_DUMMY_TRADES)));
    }
    static void FillTrade(CDummyTradesDlg& w, const std::string& ticker, const std::string& side,
                          const std::string& quantity, const std::string& price)
    {
        SetText(&w, DummyTradeIds::kTicker, ticker);
        Select(&w, DummyTradeIds::kSide, side);
        SetText(&w, DummyTradeIds::kQuantity, quantity);
        SetText(&w, DummyTradeIds::kPrice, price);
    }
    static void Click(CWnd& w, UINT id) { w.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    std::vector<CMsgExecution> SentExecutions() const { return Sent<CMsgExecution>(CONNECTION_ORDER, M_EXECUTION); }
};

TEST_F(DummyTradesEndToEndTest, ADummyTradeReachesTheDeskAsAClientMadeDoneExecution)
{
    CDummyTradesDlg* w = OpenDummyTrades();
    ASSERT_NE(w, nullptr);
    FillTrade(*w, "ibm", "BUY", " 300 ", "10.25");
    Click(*w, DummyTradeIds::kSend);
    ASSERT_TRUE(WaitFor([&] { return SentExecutions().size() == 1; })) << "the desk reads one 205";
    // Copied, since SentExecutions returns a temporary vector and a reference into it would
    // dangle.
    const CMsgExecution e = SentExecutions()[0];
    EXPECT_EQ(e.market, FEED_CLNT);
    EXPECT_EQ(e.status, 3);
    // Typed as "ibm" and " 300 ": the symbol goes out in capitals and the blanks around the
    // quantity are dropped.
    EXPECT_EQ(e.Symbol(), "IBM");
    EXPECT_EQ(e.side, 1);
    EXPECT_EQ(e.quantity, 300);
    EXPECT_FLOAT_EQ(e.price, 10.25f);
    EXPECT_EQ(FieldText(e.basketId), kNoBasketId);
    EXPECT_EQ(FieldText(e.waveId).size(), 18u) << "an order tag in place of the empty wave";
    EXPECT_EQ(e.userId, m_client->GetTraderId());
    EXPECT_TRUE(Gone(w)) << "Send closes the window";
}

// The quantity's own checks stand in their order: no word, more than one, a character that is no digit
// (an exponent and a thousands separator are such characters); only then is the number the field's to
// refuse (beyond any order). Each refusal shows in its box and nothing reaches the desk.
TEST_F(DummyTradesEndToEndTest, TheQuantityChecksStandInTheirOrder)
{
    CDummyTradesDlg* w = OpenDummyTrades();
    ASSERT_NE(w, nullptr);
    // "300 4e" breaks two rules, two words and a letter; getting the single-integer message proves
    // that the word count is checked first.
    const struct {
        const char* quantity;
        const char* message;
    } cases[] = {
        {"", "You must provide a quantity."},
        {"   ", "You must provide a quantity."},
        {"300 400", "Quantity must be a single integer."},
        {"300 4e", "Quantity must be a single integer."},
        {"1e3", "Quantity cannot contain non-numeric characters."},
        {"1,000", "Quantity cannot contain non-numeric characters."},
        {"12.5", "Quantity cannot contain non-numeric characters."},
        {"-5", "Quantity cannot contain non-numeric characters."},
        {"999999999", "Quantity must be a whole number from 0 to 100,000,000."},
    };
    for (const auto& c : cases) {
        // All four fields are set anew, so the quantity is the one thing that differs between
        // rows.
        FillTrade(*w, "ibm", "BUY", c.quantity, "10.25");
        const size_t asked = AskedTexts().size();
        // Send and repeat leaves the window open, so w stays valid for the next row; Send would
        // close it.
        Click(*w, DummyTradeIds::kSendRepeat);
        const std::vector<std::string> texts = AskedTexts();
        // Exactly one new box: a second check firing on the same text would fail here. It also
        // guards the back() below against an empty list.
        ASSERT_EQ(texts.size(), asked + 1) << '"' << c.quantity << '"';
        EXPECT_EQ(texts.back(), c.message) << '"' << c.quantity << '"';
    }
    EXPECT_TRUE(SentExecutions().empty());
    // A good trade ends the run: had a refused one gone out late, it would make the count two or
    // stand first with a quantity other than 1000.
    FillTrade(*w, "ibm", "BUY", "1000", "10.25");
    Click(*w, DummyTradeIds::kSendRepeat);
    ASSERT_TRUE(WaitFor([&] { return SentExecutions().size() == 1; }));
    EXPECT_EQ(SentExecutions()[0].quantity, 1000);
}

}  // namespace
}  // namespace orderentrytest
