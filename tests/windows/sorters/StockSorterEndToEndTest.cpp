// The personal stock sorter against the loopback server: opened with the profile's list it subscribes
// its symbols; quotes, prints, positions, imbalances and fills reach its cells (Auto Add
// Executions adds the executed symbol); a dropped connection subscribes every symbol again without
// adding rows; the settings command does not; erasing the trading data writes the position columns
// again.

#include "tests/session/LoopbackSession.h"

#include "StockSorterFixture.h"

#include "hotkeys/CKeyMap.h"
#include "hotkeys/CommandType.h"
#include "platform/ui/grid/GridDefs.h"
#include "tools/CLoopbackQuoteStream.h"
#include "tools/CLoopbackScannerDesk.h"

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
        m_scanner.Install(m_server);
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
    // Every column 20 pixels wide, so that all of them are on screen in a window of ordinary size.
    static std::string NarrowLayout()
    {
        std::string text;
        for (const COLUMN& c : kColumns)
            text += std::string(text.empty() ? "" : ",") + c.name + ",20";
        return text + ";";
    }
    template <class T>
    void Send(int kind, T record)
    {
        record.size = sizeof(T);
        m_server.SendToKind(kind, CLoopbackServer::Frame(record));
    }

    CLoopbackScannerDesk m_scanner;
};

TEST_F(StockSorterEndToEnd, FillsLiveSurvivesAReconnectionAndRefreshesPositions)
{
    WINDOW_SETTINGS record;
    record.windowId = WT_STOCK_SORTER;
    record.windowRect = RECT{0, 0, 780, 400};
    record.columnSettings = NarrowLayout();
    record.autoAddExecSymbols = 1;
    ASSERT_TRUE(m_client->CreateDialog(record, TRUE));
    auto* w = dynamic_cast<CStockSorterDlg*>(m_client->FindLastDialog(WT_STOCK_SORTER));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->RowTexts(), (std::vector<std::string>{"IBM", "*LABEL*", "MSFT", ""}));
    ASSERT_TRUE(WaitFor([&] { return Subscriptions("IBM") == 1 && Subscriptions("MSFT") == 1; }));

    Send(CONNECTION_DATA, Info("IBM", 10.5f, 10.0f, 11.0f, 9.5f));
    Send(CONNECTION_DATA, Quote("IBM", 9.99f, 10.01f));
    Send(CONNECTION_DATA, Print("IBM", 10.01f, 300));
    CLoopbackScannerDesk::IMBALANCE imbalance;
    imbalance.symbol = "MSFT";
    imbalance.imbalance = 4000;
    imbalance.volume = 10000;
    imbalance.compact = true;
    m_scanner.Send(imbalance);
    imbalance.detail = true;
    imbalance.imbalance = -2500;
    m_scanner.Send(imbalance);
    ASSERT_TRUE(WaitFor([&] { return w->GetCellText("IBM", kLast) == "10.01"; }));
    EXPECT_EQ(w->GetCellText("IBM", kBidAskSize), "15 x 3");
    EXPECT_EQ(w->GetCellText("IBM", kOpen), "10.50");
    EXPECT_EQ(w->GetCellText("IBM", kNet), "+0.01");
    ASSERT_TRUE(WaitFor([&] { return w->GetCellText("MSFT", kPercentImbalance) == "40.00"; }));
    ASSERT_TRUE(WaitFor([&] { return w->GetCellText("MSFT", kPercentNyseImb) == "-25.00"; }));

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

TEST_F(StockSorterEndToEnd, ThousandsOfRowsFillFromASteadyStream)
{
    constexpr int kRows = 2000;
    const std::vector<std::string> universe = CLoopbackQuoteStream::Universe(kRows);
    WINDOW_SETTINGS record;
    record.windowId = WT_STOCK_SORTER;
    record.windowType = 1;
    record.windowRect = RECT{0, 0, 780, 400};
    record.columnSettings = NarrowLayout();
    record.symbolList.assign(universe.begin(), universe.end());
    ASSERT_TRUE(m_client->CreateDialog(record, TRUE));
    auto* w = dynamic_cast<CStockSorterDlg*>(m_client->FindLastDialog(WT_STOCK_SORTER));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->RecordCount(), static_cast<size_t>(kRows));
    ASSERT_TRUE(WaitFor([&] { return Subscriptions(universe.back()) == 1; }, 120000)) << "every symbol subscribed";

    CLoopbackQuoteStream stream(m_server);
    stream.Start(universe, 20000);
    ASSERT_TRUE(WaitFor([&] { return stream.Rounds() >= 2; }, 120000));
    stream.Stop();
    // The rows on screen filled live; those below fill when scrolled to.
    ASSERT_TRUE(WaitFor([&] { return !w->GetCellText(universe.front(), kBid).empty(); }));
    CGridCtrl& grid = w->Grid();
    grid.SetScrollPos(SB_VERT, grid.GetScrollLimit(SB_VERT));
    w->SendMessage(GM_VSCROLLED, static_cast<WPARAM>(grid.GetScrollPos(SB_VERT)), 0);
    EXPECT_FALSE(w->GetCellText(universe.back(), kBid).empty());
    EXPECT_FALSE(w->GetCellText(universe.back(), kVolume).empty());
    EXPECT_EQ(w->RowTexts().size(), static_cast<size_t>(kRows + 1));
}

}  // namespace
}  // namespace stocksortertest

namespace stocksortertest {
namespace {

// The session's own sorter keys and linked captions, on a session without a server.
TEST_F(StockSorterTest, TheSessionsSorterKeysBringTheSortersUpAndTheyKeepTheirCaption)
{
    // The sorter's window keys open one when none is open, then bring the open ones up in turn.
    CKeyMap& keys = m_client->GetSettings()->layout.keyMap;
    keys.RemoveAll();
    ASSERT_TRUE(keys.AddKey(CMD_SET_PERSONAL_STOCK_SORTER_FOCUS, MakeKeyValue(0x74, 0)));
    ASSERT_TRUE(keys.AddKey(CMD_RESET_PERSONAL_STOCK_SORTER_FOCUS, MakeKeyValue(0x75, 0)));
    ASSERT_EQ(m_client->FindDialog(WT_STOCK_SORTER), nullptr);
    EXPECT_EQ(m_client->OnKey(0, 0x74u << 16, 0, nullptr), 1);
    CBaseDlg* first = m_client->FindDialog(WT_STOCK_SORTER);
    ASSERT_NE(first, nullptr);
    CStockSorterDlg* second = Open();
    ASSERT_NE(second, nullptr);
    const size_t open = m_client->GetOpenWindowCount();
    EXPECT_EQ(m_client->OnKey(0, 0x74u << 16, 0, first), 1);
    EXPECT_EQ(m_client->OnKey(0, 0x75u << 16, 0, second), 1);
    EXPECT_EQ(m_client->GetOpenWindowCount(), open) << "open sorters are brought up, none opened";

    // The session linked as another trader leaves the sorter's caption alone.
    std::string before;
    second->GetCaption(before);
    m_client->SetLinkedTraderName("BOB");
    m_client->UpdateLinkedCaptions();
    std::string after;
    second->GetCaption(after);
    EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace stocksortertest
