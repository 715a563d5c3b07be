// The index arbitrage window's first custom order panel on a real X display: restored from its profile
// slot (basket, method, side, number of baskets), one click on its Send sends the basket's legs under one
// wave id, scaled to the round lot; then a dummy trade typed into the Dummy Trades window of the same
// layout reaches the desk as a client-made, done execution.

#include "tests/desktop/DesktopFixture.h"

#include "protocol/CMsgSymbolData.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"
#include "tools/CLoopbackOrderDesk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>

namespace {

class CustOrderDesktop : public DesktopFixture {
protected:
    // Scripts its own desks and data.
    bool BareServer() const override { return true; }
    void SetUpServer() override
    {
        m_desk.Install(m_run.Server());
        m_desk.SetRule([](const CMsgOrder&) { return CLoopbackOrderDesk::Answer{0, false}; });
        AcceptLogins("ACC-1 ~");
    }
    // The legs' quotes, as the data server sends symbol records.
    void SendQuotes()
    {
        CLoopbackServer::Bytes frames;
        for (const char* symbol : {"IBM", "MSFT"}) {
            CMsgSymbolData data(symbol);
            CMsgLevel1 quote;
            quote.SetSymbol(std::string_view(symbol));
            quote.bidPrice = 20.0f;
            quote.askPrice = 20.05f;
            data.Update(&quote);
            const CLoopbackServer::Bytes f = CLoopbackServer::SymbolFrame(data);
            frames.insert(frames.end(), f.begin(), f.end());
        }
        m_run.Server().SendToKind(CONNECTION_DATA, frames);
    }
    std::vector<CMsgExecution> Executions()
    {
        return Received<CMsgExecution>(CONNECTION_ORDER, M_EXECUTION);
    }

    CLoopbackOrderDesk m_desk;
};

TEST_F(CustOrderDesktop, APanelSendsItsBasketAndADummyTradeIsRecorded)
{
    // Rectangles are stored as bottom, left, right, top.
    m_run.AddProfileLines({"[Window settings\\Window 01]Window ID=170",
                           "[Window settings\\Window 01]Window rectangle=640,20,880,20",
                           "[Window settings\\Window 02]Window ID=175",
                           "[Window settings\\Window 02]Window rectangle=900,920,1300,700",
                           "[Trading]Round Lot=100", "[Trading]Max Baskets=10", "[Trading]Order Confirms=0",
                           "[Trading]BasketName1=ABC", "[Trading]Type1=Bid", "[Trading]Side1=SELL",
                           "[Trading]Quantity1=3"});
    std::ofstream(m_run.Folder() + "/Baskets/ABC.bsk", std::ios::binary)
        << "[Name]\r\nABC\r\n[Ratio]\r\n1\r\n[Index]\r\nSPX\r\n[DRM]\r\n0\t0\r\n[Date]\r\n12/31/2099\r\n"
           "[ABPMV]\r\n0\r\n[Symbol\tShares]\r\nIBM\t37.5\r\nMSFT\t50\r\n";

    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow arb;
    ASSERT_TRUE(m_run.WaitWindow("Index Arbitrage", arb));
    SendQuotes();

    // "Custom" (dialog units 84,82): the panels show. The first panel's Send sits at dialog units
    // 110 + 94, 214 + 25 (41 x 24): its middle is pixel 337, 408.
    m_run.ClickIn(arb, DluX(102), 143);
    ASSERT_TRUE(m_run.WaitSettled());
    int tries = 0;
    ASSERT_TRUE(m_run.Retry("sending the panel", [&] {
        if (tries++ > 0)
            SendQuotes();
        m_run.ClickIn(arb, DluX(225), 408);
    }, [&] { return m_desk.OpenOrders().size() >= 2; })) << "the panel sent nothing";
    std::map<std::string, CMsgOrder> legs;
    for (const CMsgOrder& o : m_desk.OpenOrders())
        legs[std::string(o.Symbol())] = o;
    ASSERT_EQ(legs.size(), 2u);
    // 3 x 37.5 = 112.5 -> 113 -> 100; 3 x 50 = 150 -> 200.
    EXPECT_EQ(legs["IBM"].quantity, 100);
    EXPECT_EQ(legs["MSFT"].quantity, 200);
    EXPECT_EQ(legs["IBM"].side, 2);
    EXPECT_EQ(legs["IBM"].market, FEED_SDOT);
    EXPECT_EQ(legs["MSFT"].market, FEED_ARCA);
    EXPECT_FLOAT_EQ(legs["MSFT"].price, 20.0f);
    EXPECT_EQ(FieldText(legs["IBM"].waveId), FieldText(legs["MSFT"].waveId));
    EXPECT_EQ(FieldText(legs["IBM"].waveId).size(), 18u);
    EXPECT_EQ(FieldText(legs["IBM"].basketId), "ABC");
    EXPECT_TRUE(m_run.WaitLog("Send Order: SELL 200 of MSFT at 20.0000 on ARCA", 10000));

    // The Dummy Trades window: ticker, side (typed into the list), quantity, price, then Send.
    DesktopWindow dummy;
    ASSERT_TRUE(m_run.WaitWindow("Dummy Trades", dummy));
    // Dialog units: Ticker 5,13 (50 x 12), Side 60,13, Quantity 115,13, Price 170,13, Send 5,78 (60 x 14).
    tries = 0;
    ASSERT_TRUE(m_run.Retry("recording a dummy trade", [&] {
        // A field a starved program lost makes Send refuse with a message box over the window: it is
        // answered before the fields are typed again.
        DesktopWindow refused;
        if (tries++ > 0 && m_run.WaitWindow("Send Dummy Trade", refused, false, 2000)) {
            m_run.WaitFocus(refused);
            m_run.Keys("Return");
            CDesktopRun::WaitUntil([&] { return m_run.Windows("Send Dummy Trade").empty(); }, 10000);
        }
        m_run.ClickIn(dummy, DluX(30), 31);
        m_run.Keys("ctrl+a");
        m_run.Type("ibm");
        m_run.ClickIn(dummy, DluX(85), 31);
        m_run.Keys("Escape");
        m_run.Type("b");
        m_run.ClickIn(dummy, DluX(140), 31);
        m_run.Keys("ctrl+a");
        m_run.Type("300");
        m_run.ClickIn(dummy, DluX(197), 31);
        m_run.Keys("ctrl+a");
        m_run.Type("21.5");
        m_run.ClickIn(dummy, DluX(35), 138);
    }, [&] { return !Executions().empty(); })) << "no 205 reached the desk";
    const CMsgExecution e = Executions().front();
    EXPECT_EQ(e.market, FEED_CLNT);
    EXPECT_EQ(e.status, 3);
    EXPECT_EQ(e.Symbol(), "IBM");
    EXPECT_EQ(e.side, 1);
    EXPECT_EQ(e.quantity, 300);
    EXPECT_FLOAT_EQ(e.price, 21.5f);
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.Windows("Dummy Trades").empty(); }, 10000))
        << "Send closes the window";
    ASSERT_TRUE(m_run.CloseProgram());
}

}  // namespace
