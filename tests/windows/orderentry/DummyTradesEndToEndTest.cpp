// The dummy trades window against the loopback server: the 205 the desk reads.

#include "tests/windows/orderentry/OrderEntryTestSupport.h"

#include "windows/orderentry/CDummyTradesDlg.h"
#include "windows/orderentry/model/DummyTradeRules.h"

namespace orderentrytest {
namespace {

class DummyTradesEndToEndTest : public OrderEntryFixture {
protected:
    CDummyTradesDlg* OpenDummyTrades()
    {
        WINDOW_SETTINGS record;
        record.windowId = WT_DUMMY_TRADES;
        m_client->CreateDialog(record, TRUE);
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
    const CMsgExecution e = SentExecutions()[0];
    EXPECT_EQ(e.market, FEED_CLNT);
    EXPECT_EQ(e.status, 3);
    EXPECT_EQ(e.Symbol(), "IBM");
    EXPECT_EQ(e.side, 1);
    EXPECT_EQ(e.quantity, 300);
    EXPECT_FLOAT_EQ(e.price, 10.25f);
    EXPECT_EQ(FieldText(e.basketId), kNoBasketId);
    EXPECT_EQ(FieldText(e.waveId).size(), 18u) << "an order tag in place of the empty wave";
    EXPECT_EQ(e.userId, m_client->GetTraderId());
    EXPECT_TRUE(Gone(w)) << "Send closes the window";
}

}  // namespace
}  // namespace orderentrytest
