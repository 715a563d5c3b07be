// The Prints window offscreen: sources, live filter and rebuilds, order, columns, symbol entry and
// settings; a stream from another thread while the interface thread relinks and toggles.

#include "QuotesFixture.h"

#include "marketdata/CStockCache.h"
#include "windows/quotes/CPrintsDlg.h"

#include <atomic>
#include <thread>

namespace quotestest {
namespace {

using sessiontest::WaitFor;

class PrintsWindowTest : public QuotesSession {
protected:
    CPrintsDlg* OpenPrints(const std::string& symbol)
    {
        CPrintsDlg* w = Open<CPrintsDlg>(292, symbol);
        EXPECT_NE(w, nullptr);
        return w;
    }
    // What a rebuild with INET and the primary feed shows: INET first, then the primary feed, each
    // oldest first, every row entering at the top; sizes as the list shows shares.
    std::vector<ROW> Rebuilt()
    {
        std::vector<ROW> expected = CacheRows("IBM", 31);
        for (const ROW& r : CacheRows("IBM", 2))
            expected.push_back(r);
        for (ROW& r : expected)
            r.size = TradeSizeText(static_cast<int32_t>(std::stoi(r.size)) * 100);
        std::reverse(expected.begin(), expected.end());
        if (expected.size() > 100)
            expected.resize(100);
        return expected;
    }
    // Runs a command that subscribes again, and waits for the server's new snapshot of the symbol.
    void Command(CPrintsDlg* w, UINT id)
    {
        const uint32_t before = m_client->GetSymbolDataCount();
        EXPECT_TRUE(w->OnCommand(id, 0));
        EXPECT_TRUE(WaitFor([&] { return m_client->GetSymbolDataCount() > before && w->HasData(); }));
    }
    // The cache's prints of a feed, oldest first, as rows.
    std::vector<ROW> CacheRows(const std::string& symbol, int32_t feed)
    {
        std::vector<ROW> rows;
        CMsgSymbolData data;
        if (!m_client->GetStockCache()->GetSymbolData(symbol.c_str(), data))
            return rows;
        std::vector<const CMsgTrade*> list;
        data.GetFeedList(list, feed);
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if ((*it)->market == feed)
                rows.push_back({feed, static_cast<int>((*it)->price * 100.0f + 0.5f), std::to_string((*it)->shares)});
        return rows;
    }
};

TEST_F(PrintsWindowTest, LiveTradesPassTheSourceFilterAndARebuildKeepsOnlyTheChosenFeeds)
{
    ASSERT_TRUE(ConnectAndLogIn());
    CPrintsDlg* w = OpenPrints("IBM");
    ASSERT_TRUE(WaitFor([&] { return w->HasData(); }));
    EXPECT_EQ(w->GetWindowText(), "Prints - IBM");
    // INET on, exchange and BATS off (a new window): the snapshot's listed prints are not shown.
    EXPECT_EQ(w->GetTradeList()->GetItemCount(), 0);

    for (const CMsgTrade& t : {Trade("IBM", 31, 50.10f, 300), Trade("IBM", 2, 50.11f, 100), Trade("IBM", 8, 50.12f, 100),
                               Trade("IBM", 11, 50.13f, 100), Trade("IBM", 9, 50.14f, 100), Trade("IBM", 55, 50.15f, 200),
                               Trade("MSFT", 31, 20.00f, 100)})
        Feed(t);
    EXPECT_EQ(Rows(w->GetTradeList()), (std::vector<ROW>{{55, 5015, "200"}, {31, 5010, "300"}}));

    // Exchange on: the rebuild walks INET, then the primary feed; EDGX is not in the record's walk.
    Command(w, CPrintsDlg::kCmdExchange);
    ASSERT_TRUE(WaitFor([&] { return Rows(w->GetTradeList()) == Rebuilt(); }));
    const std::vector<ROW> shown = Rows(w->GetTradeList());
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(), [](const ROW& r) { return r.feed == 55; }), 0);
    EXPECT_GT(std::count_if(shown.begin(), shown.end(), [](const ROW& r) { return r.feed == 2; }), 0);
}

TEST_F(PrintsWindowTest, ScrollDownPutsNewPrintsAtTheBottomAndTheListKeepsItsLimit)
{
    ASSERT_TRUE(ConnectAndLogIn());
    CPrintsDlg* w = OpenPrints("IBM");
    ASSERT_TRUE(WaitFor([&] { return w->HasData(); }));
    Feed(Trade("IBM", 31, 1.00f, 100));
    Feed(Trade("IBM", 31, 2.00f, 100));
    EXPECT_EQ(Rows(w->GetTradeList()).front().cents, 200);
    Command(w, CPrintsDlg::kCmdScrollDown);
    EXPECT_FALSE(w->IsNewestOnTop());
    Feed(Trade("IBM", 31, 3.00f, 100));
    EXPECT_EQ(Rows(w->GetTradeList()).back().cents, 300);
    for (int i = 0; i < 150; ++i)
        Feed(Trade("IBM", 31, 4.00f + i * 0.01f, 100));
    const std::vector<ROW> rows = Rows(w->GetTradeList());
    // A limit of 100 keeps 100 rows; the oldest went from the top.
    ASSERT_EQ(rows.size(), 100u);
    EXPECT_EQ(rows.back().cents, 549);
}

TEST_F(PrintsWindowTest, ThirdColumnTogglesRelayoutOnlyWhenTheColumnSetChanges)
{
    ASSERT_TRUE(ConnectAndLogIn());
    CPrintsDlg* w = OpenPrints("IBM");
    ASSERT_TRUE(w->IsShowExchange());
    EXPECT_EQ(w->GetLabelText(1111), "MMID");
    int relayouts = w->RelayoutCount();
    // Exchange shown -> time: one third column for another, no relayout.
    w->ToggleThirdColumn(false);
    EXPECT_TRUE(w->IsShowTime());
    EXPECT_FALSE(w->IsShowExchange());
    EXPECT_EQ(w->GetLabelText(1111), "Time");
    EXPECT_EQ(w->RelayoutCount(), relayouts);
    EXPECT_TRUE(w->GetTradeList()->IsTimeShown());
    EXPECT_FALSE(w->GetTradeList()->IsExchangeShown());
    // Time off: no third column, relayout, label hidden, price half and size two fifths.
    w->ToggleThirdColumn(false);
    EXPECT_EQ(w->RelayoutCount(), relayouts + 1);
    EXPECT_FALSE(w->IsLabelVisible(1111));
    RECT r{};
    w->GetTradeList()->GetClientRect(&r);
    const TRADE_COLUMN_WIDTHS widths = w->GetTradeList()->Widths();
    EXPECT_EQ(widths.third, 0);
    EXPECT_EQ(widths.price, static_cast<int>(r.right * 0.5));
    // Back to the exchange column: relayout again.
    w->ToggleThirdColumn(true);
    EXPECT_EQ(w->RelayoutCount(), relayouts + 2);
    EXPECT_TRUE(w->IsLabelVisible(1111));
    EXPECT_EQ(w->GetLabelText(1111), "MMID");
}

TEST_F(PrintsWindowTest, EnterLinksTheTypedSymbolAndTheNextKeyClearsTheBox)
{
    ASSERT_TRUE(ConnectAndLogIn());
    CPrintsDlg* w = OpenPrints("IBM");
    w->GetDlgItem(1000)->SetWindowText("MSFT");
    w->OnOK();
    EXPECT_EQ(w->GetSymbol(), "MSFT");
    EXPECT_EQ(w->GetWindowText(), "Prints - MSFT");
    EXPECT_EQ(w->GetBoxText(), "MSFT");
    // The character message clears the box: typing keys stay with the box and never reach the key map.
    auto type = [w](char c) {
        MSG typed{};
        typed.message = WM_CHAR;
        typed.wParam = static_cast<WPARAM>(c);
        w->PreTranslateMessage(&typed);
    };
    type('X');
    EXPECT_EQ(w->GetBoxText(), "");
    // Only once: a second key leaves a new text alone.
    w->GetDlgItem(1000)->SetWindowText("AB");
    type('Y');
    EXPECT_EQ(w->GetBoxText(), "AB");
}

TEST_F(PrintsWindowTest, DestroyWritesTheFlagsAndALongSymbolCut)
{
    ASSERT_TRUE(ConnectAndLogIn());
    CPrintsDlg* w = OpenPrints("IBM");
    ASSERT_TRUE(w->OnCommand(CPrintsDlg::kCmdBats, 0));
    ASSERT_TRUE(w->OnCommand(CPrintsDlg::kCmdInet, 0));
    w->ToggleThirdColumn(false);
    w->LinkSymbol(std::string(40, 'Q'));
    w->SetSaveSettingsOnDestroy(true);
    const size_t saved = m_client->GetSettings()->layout.windows.size();
    m_client->PostDeleteDialog(w);
    ASSERT_TRUE(WaitFor([&] { return !CBaseDlg::IsLiveObject(w); }));
    ASSERT_EQ(m_client->GetSettings()->layout.windows.size(), saved + 1);
    const WINDOW_SETTINGS& s = m_client->GetSettings()->layout.windows.back();
    EXPECT_EQ(FieldText(s.symbol), std::string(31, 'Q'));
    EXPECT_EQ(s.hasBats, 1);
    EXPECT_EQ(s.changeColors, 0);
    EXPECT_EQ(s.hasArca, 0);
    EXPECT_EQ(s.showInsideBidAsk, 0);
    EXPECT_EQ(s.showTimeInPrints, 1);
    EXPECT_EQ(s.showPrints, 1);
    EXPECT_EQ(s.font.FaceName(), "Haettenschweiler");
}

TEST_F(PrintsWindowTest, SnapshotsAndTradesFromAnotherThreadWhileTheInterfaceRelinksLeaveTheCachesPrints)
{
    ASSERT_TRUE(ConnectAndLogIn());
    CPrintsDlg* w = OpenPrints("IBM");
    ASSERT_TRUE(WaitFor([&] { return w->HasData(); }));
    Command(w, CPrintsDlg::kCmdExchange);
    // From here the snapshots come from the feeding thread only; relinks still subscribe again.
    m_server.On(M_SUBSCRIBE, [](CLoopbackServer&, int, const CMessage&) {});
    std::atomic<bool> done{false};
    std::thread feeder([&] {
        for (int i = 0; i < 2000; ++i) {
            if (i % 200 == 0) {
                CMsgSymbolData data("IBM");
                m_client->GetStockCache()->GetSymbolData("IBM", data);
                data.type = M_SYMBOL_DATA;
                data.size = data.GetDataSize();
                Feed(data);
            }
            Feed(Trade("IBM", 31, 50.0f + static_cast<float>(i % 50) * 0.01f, 100));
            Feed(m_script.Next());
        }
        done = true;
    });
    int n = 0;
    WaitFor([&] {
        if (++n % 3 == 0)
            w->Reload();
        else
            w->Refresh();
        w->GetTradeList()->TickRepaint();
        return done.load();
    }, 60000);
    feeder.join();
    ASSERT_TRUE(done);
    w->Reload();
    EXPECT_EQ(Rows(w->GetTradeList()), Rebuilt());
}

}  // namespace
}  // namespace quotestest
