// The Prints window against the loopback server: the server's snapshots and live trades through the
// source filter and rebuilds, the order and the list's limit; a stream from another thread while the
// interface thread relinks and toggles.

#include "QuotesFixture.h"

#include "marketdata/CStockCache.h"
#include "windows/quotes/CPrintsDlg.h"

#include <atomic>
#include <thread>

namespace quotestest {
namespace {

using sessiontest::WaitFor;

class PrintsEndToEndTest : public QuotesSession {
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

TEST_F(PrintsEndToEndTest, LiveTradesPassTheSourceFilterAndARebuildKeepsOnlyTheChosenFeeds)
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

TEST_F(PrintsEndToEndTest, ScrollDownPutsNewPrintsAtTheBottomAndTheListKeepsItsLimit)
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

TEST_F(PrintsEndToEndTest, SnapshotsAndTradesFromAnotherThreadWhileTheInterfaceRelinksLeaveTheCachesPrints)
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
