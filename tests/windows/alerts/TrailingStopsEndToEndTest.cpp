// The Trailing Stops window against the loopback server: the order desk fills a BUY and sends the
// position, the row takes it as its base, prints from the server make the desk receive exactly one
// SELL with the attached fields, further prints and a dropped connection with its relogin send nothing
// more, and the desk's fill of that SELL closes the position so the row waits again.

#include "TrailingStopsFixture.h"

#include "tests/session/LoopbackSession.h"

#include <algorithm>

#include "platform/ui/CScriptedAnswerer.h"
#include "tools/CLoopbackOrderDesk.h"

namespace alertstest {
namespace {

using sessiontest::WaitFor;

class TrailingStopsEndToEnd : public sessiontest::LoopbackSession {
protected:
    void SetUp() override
    {
        sessiontest::LoopbackSession::SetUp();
        RegisterWindows_alerts();
        // The desk fills buys at once and leaves sells open until the test fills them.
        m_desk.SetRule([](const CMsgOrder& o) {
            return o.side == 1 ? CLoopbackOrderDesk::Answer(o.quantity, false) : CLoopbackOrderDesk::Answer(0, false);
        });
        m_desk.Install(m_server);
    }
    void TearDown() override
    {
        if (HasFailure())
            for (const std::string& line : m_folder.LogLines())
                if (line.find("Trailing") != std::string::npos || line.find("XYZ") != std::string::npos)
                    std::cerr << "log: " << line.substr(0, 300) << "\n";
        sessiontest::LoopbackSession::TearDown();
    }
    void EditProfile(PROFILE_SETTINGS& s) override
    {
        s.layout.trading.defaultAccount = "ACC1";
        s.layout.market.lastPrintPrimaryOnly = 1;
        s.layout.market.pricePrecision = 2;
    }
    CTrailingStopsDlg* Open()
    {
        WINDOW_SETTINGS record;
        record.windowId = WT_TRAILING_STOPS;
        if (!m_client->CreateDialog(record, TRUE))
            return nullptr;
        return dynamic_cast<CTrailingStopsDlg*>(m_client->FindLastDialog(WT_TRAILING_STOPS));
    }
    std::vector<CMsgOrder> Orders(const std::string& symbol) const
    {
        std::vector<CMsgOrder> out;
        for (const CMsgOrder& o : Sent<CMsgOrder>(CONNECTION_ORDER, M_ORDER))
            if (o.Symbol() == symbol)
                out.push_back(o);
        return out;
    }
    size_t Subscriptions(const std::string& symbol) const
    {
        size_t n = 0;
        for (const CMessage& m : Sent<CMessage>(CONNECTION_DATA, M_SUBSCRIBE))
            if (m.Symbol() == symbol)
                ++n;
        return n;
    }
    static std::string Cell(CTrailingStopsDlg* w, int row, int columnId) { return w->GetCellText(row, columnId); }
    int32_t Shares(const std::string& symbol)
    {
        CMsgPosition p;
        return m_client->GetPosition(symbol, p) ? p.shares : 0;
    }
    // Every print sent before the last one has been handled once the Last cell shows it, and every
    // order sent before a marker order has reached the desk once the marker has.
    void Settle(CTrailingStopsDlg* w, const std::string& lastText)
    {
        ASSERT_TRUE(WaitFor([&] { return Cell(w, 1, CTrailingStopsDlg::kLastCol) == lastText; })) << lastText;
        CMsgOrder marker;
        marker.SetSymbol("ZZZZ" + std::to_string(++m_markers));
        marker.side = 1;
        marker.market = 8;
        marker.orderType = 2;
        marker.price = 1.0f;
        marker.quantity = 100;
        marker.displaySize = 100;
        marker.timeInForce = 99999;
        const std::string symbol(marker.Symbol());
        m_client->SendOrder(std::make_unique<CMsgOrder>(marker));
        ASSERT_TRUE(WaitFor([&] { return Orders(symbol).size() == 1; }));
    }

    CLoopbackOrderDesk m_desk;
    CScriptedAnswerer m_answers;
    int m_markers = 0;
};

TEST_F(TrailingStopsEndToEnd, APositionsTrailingStopSendsItsSellOnceAndWaitsWhenItCloses)
{
    ASSERT_TRUE(ConnectAndLogIn());
    m_client->GetSettings()->layout.trading.defaultAccount = "ACC1";
    CTrailingStopsDlg* w = Open();
    ASSERT_NE(w, nullptr);
    const size_t subscribed = Subscriptions("XYZ");
    w->SetDlgItemText(CTrailingStopsDlg::kSymbolEdit, "XYZ");
    w->SetDlgItemText(CTrailingStopsDlg::kTrailEdit, "0.50");
    w->OnAdd();
    ASSERT_EQ(w->GetStopCount(), 1u);
    ASSERT_TRUE(WaitFor([&] { return Subscriptions("XYZ") > subscribed; }));

    // The order panel arms the row: SELL 100 XYZ, Limit 19.50 on ARCA, DAY.
    w->SelectRows({1});
    w->SetDlgItemText(CTrailingStopsDlg::kSymbolEdit, "XYZ");
    SelectCombo(w, CTrailingStopsDlg::kSide, 2);
    w->OnOrderSideChanged();
    SelectCombo(w, CTrailingStopsDlg::kDestination, 8);
    w->OnDestinationChanged();
    SelectCombo(w, CTrailingStopsDlg::kType, 2);
    w->OnOrderTypeChanged();
    SelectCombo(w, CTrailingStopsDlg::kDuration, 99999);
    w->SetDlgItemText(CTrailingStopsDlg::kLimit, "19.50");
    w->SetDlgItemText(CTrailingStopsDlg::kSize, "100");
    w->SetDlgItemText(CTrailingStopsDlg::kReserve, "0");
    w->OnAttachOrder();
    ASSERT_TRUE(m_answers.Asked().empty()) << m_answers.Asked().front().text;
    TRAILING_STOP stop;
    ASSERT_TRUE(w->GetStop("XYZ", stop));
    ASSERT_TRUE(stop.bOrderAttached);

    // The desk fills BUY 100 XYZ at 20.00 and sends the position.
    CMsgOrder buy;
    buy.SetSymbol("XYZ");
    buy.side = 1;
    buy.market = 8;
    buy.orderType = 2;
    buy.price = 20.0f;
    buy.quantity = 100;
    buy.displaySize = 100;
    buy.timeInForce = 99999;
    m_client->SendOrder(std::make_unique<CMsgOrder>(buy));
    ASSERT_TRUE(WaitFor([&] { return Shares("XYZ") == 100; }));

    // 20.10 starts following at the base price, 20.60 is the best, 20.20 is 0.40 back, 20.10 is 0.50 back.
    for (float price : {20.10f, 20.60f, 20.20f, 20.10f})
        m_server.SendTrade("XYZ", price, 100, 0, 0, "NYS");
    ASSERT_TRUE(WaitFor([&] { return Orders("XYZ").size() == 2; }));
    const CMsgOrder sell = Orders("XYZ")[1];
    EXPECT_EQ(sell.side, 2);
    EXPECT_EQ(sell.quantity, 100);
    EXPECT_EQ(sell.orderType, 2);
    EXPECT_NEAR(sell.price, 19.50f, 1e-4);
    EXPECT_EQ(sell.market, 8);
    EXPECT_EQ(sell.timeInForce, 99999);
    ASSERT_TRUE(w->GetStop("XYZ", stop));
    EXPECT_FLOAT_EQ(stop.fBasePrice, 20.0f);
    EXPECT_TRUE(stop.bLong);
    EXPECT_FALSE(stop.bOrderAttached);
    EXPECT_EQ(w->Grid().GetItemBkColour(1, 0), w->GetStopColors().sentBack);

    // More prints, a dropped connection and the relogin send nothing more.
    m_server.SendTrade("XYZ", 21.00f, 100, 0, 0, "NYS");
    m_server.SendTrade("XYZ", 19.00f, 100, 0, 0, "NYS");
    Settle(w, "19.00");
    auto logins = [&] {
        size_t n = 0;
        for (const std::string& line : m_folder.LogLines())
            if (line.find("Finished Connection and Authentication Process.") != std::string::npos)
                ++n;
        return n;
    };
    const size_t before = logins();
    const size_t resubscribed = Subscriptions("XYZ");
    m_server.Drop(0);
    ASSERT_TRUE(WaitFor([&] { return logins() > before && m_client->IsLoggedIn(); }));
    // The stop keeps following on the new connection: its symbol is subscribed again.
    ASSERT_TRUE(WaitFor([&] { return Subscriptions("XYZ") > resubscribed; }));
    m_server.SendTrade("XYZ", 22.00f, 100, 0, 0, "NYS");
    m_server.SendTrade("XYZ", 18.00f, 100, 0, 0, "NYS");
    Settle(w, "18.00");
    EXPECT_EQ(Orders("XYZ").size(), 2u);

    // The desk fills the SELL: position 0, the row waits for a new position.
    std::vector<CMsgOrder> open = m_desk.OpenOrders();
    auto it = std::find_if(open.begin(), open.end(), [](const CMsgOrder& o) { return o.Symbol() == "XYZ"; });
    ASSERT_NE(it, open.end());
    m_desk.Fill(it->serverId, 100);
    ASSERT_TRUE(WaitFor([&] { return w->GetStop("XYZ", stop) && stop.fBasePrice == 0; }));
    EXPECT_EQ(stop.fMaxPrice, 0.0f);
    EXPECT_EQ(Cell(w, 1, CTrailingStopsDlg::kBasePrice), "0");
    EXPECT_TRUE(WaitFor([&] {
        for (const std::string& line : m_folder.LogLines())
            if (line.find("Trailing Stop: Remove Order for Closed Position - Symbol=") != std::string::npos)
                return true;
        return false;
    }));
    m_server.SendTrade("XYZ", 17.00f, 100, 0, 0, "NYS");
    Settle(w, "17.00");
    ASSERT_TRUE(w->GetStop("XYZ", stop));
    EXPECT_EQ(stop.fMaxPrice, 0.0f);
    EXPECT_EQ(Orders("XYZ").size(), 2u);
}

}  // namespace
}  // namespace alertstest
