// The personal stock sorter against the loopback server: opened with the profile's list it subscribes
// its symbols; quotes, prints, positions, imbalances and fills reach its cells (Auto Add
// Executions adds the executed symbol); a dropped connection subscribes every symbol again without
// adding rows; the settings command does not; erasing the trading data writes the position columns
// again.

#include "tests/session/LoopbackSession.h"

#include "StockSorterFixture.h"

namespace stocksortertest {
namespace {

using sessiontest::WaitFor;

class StockSorterEndToEnd : public sessiontest::LoopbackSession {
protected:
    std::vector<int> ListeningAddresses() const override { return {1, 2}; }
    void EditProfile(PROFILE_SETTINGS& s) override
    {
        s.layout.trading.stockSorterList = {"IBM", "*LABEL*", "MSFT"};
        s.layout.market.lastPrintPrimaryOnly = 0;
    }
    void SetUp() override
    {
        LoopbackSession::SetUp();
        RegisterWindows_sorters();
        ASSERT_TRUE(ConnectAndLogIn());
    }
    void TearDown() override
    {
        LoopbackSession::TearDown();
        sessiontest::RegisterTestWindows();
    }
    // Level 1 subscriptions the server saw for a symbol.
    size_t Subscriptions(const std::string& symbol) const
    {
        size_t n = 0;
        for (const CMsgSubscribe& s : Sent<CMsgSubscribe>(CONNECTION_DATA, M_SUBSCRIBE))
            if (s.kind == 0 && s.subscribe == 1 && std::string(s.Symbol()) == symbol)
                ++n;
        return n;
    }
    template <class T>
    void Send(int kind, T record)
    {
        record.size = sizeof(T);
        m_server.SendToKind(kind, CLoopbackServer::Frame(record));
    }
};

TEST_F(StockSorterEndToEnd, FillsLiveSurvivesAReconnectionAndRefreshesPositions)
{
    WINDOW_SETTINGS record;
    record.windowId = WT_STOCK_SORTER;
    record.windowRect = RECT{0, 0, 4200, 600};
    record.autoAddExecSymbols = 1;
    ASSERT_TRUE(m_client->CreateDialog(record, TRUE));
    auto* w = dynamic_cast<CStockSorterDlg*>(m_client->FindLastDialog(WT_STOCK_SORTER));
    ASSERT_NE(w, nullptr);
    w->Grid().SetClientSize(6000, 2000);
    EXPECT_EQ(w->RowTexts(), (std::vector<std::string>{"IBM", "*LABEL*", "MSFT", ""}));
    ASSERT_TRUE(WaitFor([&] { return Subscriptions("IBM") == 1 && Subscriptions("MSFT") == 1; }));

    Send(CONNECTION_DATA, Quote("IBM", 9.99f, 10.01f));
    Send(CONNECTION_DATA, Print("IBM", 10.01f, 300));
    CMsgImbalanceRec imbalance;
    imbalance.SetSymbol("MSFT");
    imbalance.imbalance = 4000;
    imbalance.volume = 10000;
    Send(CONNECTION_DATA, imbalance);
    ASSERT_TRUE(WaitFor([&] { return w->GetCellText("IBM", kLast) == "10.01"; }));
    EXPECT_EQ(w->GetCellText("IBM", kBidAskSize), "15 x 3");
    ASSERT_TRUE(WaitFor([&] { return w->GetCellText("MSFT", kPercentImbalance) == "40.00"; }));

    CMsgPosition position = Position("IBM", 200, 50, 0, 2000);
    position.type = M_POSITION;
    position.userId = 77;
    Send(CONNECTION_ORDER, position);
    ASSERT_TRUE(WaitFor([&] { return w->GetCellText("IBM", kOpenQuantity) == "200"; }));
    EXPECT_EQ(w->GetCellText("IBM", kPnlPerShare), "0.25");

    CMsgExecution fill;
    fill.type = M_EXECUTION;
    fill.SetSymbol("DELL");
    fill.userId = 77;
    fill.executionId = 9;
    fill.quantity = 100;
    Send(CONNECTION_ORDER, fill);
    ASSERT_TRUE(WaitFor([&] { return w->ContainsSymbol("DELL") == 1; })) << "Auto Add Executions";
    ASSERT_TRUE(WaitFor([&] { return Subscriptions("DELL") == 1; }));

    // The settings command's refresh does not subscribe again.
    w->Refresh();
    // A dropped connection: every listed symbol is subscribed again, no row added.
    const std::vector<std::string> rows = w->RowTexts();
    m_server.Drop(0);
    ASSERT_TRUE(WaitFor([&] { return Subscriptions("IBM") == 2 && Subscriptions("MSFT") == 2; }));
    EXPECT_EQ(w->RowTexts(), rows);

    // Erasing the trading data writes the position columns again, flat.
    m_client->Disconnect();
    EXPECT_EQ(w->GetCellText("IBM", kOpenQuantity), "0");
    EXPECT_EQ(w->GetCellText("IBM", kPnlPerShare), "0");
}

}  // namespace
}  // namespace stocksortertest
