// The ECN book against the loopback server's six-venue book: the lists equal the cache's book of the
// shown venues through a stream with withdrawals, quotes apply by key and price, prints, venue choices,
// entitlements from the login and what closing keeps; a stream on a worker while the interface thread
// relinks, toggles venues and resizes.

#include "VenueBookFixture.h"

#include "platform/ui/SysColors.h"
#include "windows/common/CTradeList.h"

#include <atomic>
#include <thread>

namespace quotestest {
namespace {

using sessiontest::WaitFor;

class EcnBookEndToEndTest : public VenueBookSession {
protected:
    CEcnBookDlg* OpenBook(const std::string& symbol, int arca, int bats, int inet, int edga, int edgx, int nyob)
    {
        WINDOW_SETTINGS s = BookSettings(137, symbol);
        s.hasArca = arca;
        s.hasBats = bats;
        s.changeColors = inet;
        s.hasEdga = edga;
        s.hasEdgx = edgx;
        s.hasNyob = nyob;
        CEcnBookDlg* w = OpenWith<CEcnBookDlg>(s);
        EXPECT_NE(w, nullptr);
        return w;
    }
    bool BookMatches(CEcnBookDlg* w, const std::set<int32_t>& feeds, int64_t factor, const std::string& symbol = "IBM")
    {
        return Sorted(Rows(w->GetBidList())) == CacheRows(symbol, true, feeds, factor) &&
               Sorted(Rows(w->GetAskList())) == CacheRows(symbol, false, feeds, factor);
    }
    // A quote the stream never uses, sent last: once the book shows it, everything before it was applied.
    void SendSentinel(float bid)
    {
        const CMsgLevel2 q = Quote("IBM", 31, 999999, bid, 100, 0, 0);
        m_server.SendToKind(CONNECTION_DATA, CLoopbackServer::Frame(q));
    }
    // Runs a venue command, which subscribes again, and waits for the server's new snapshot.
    void VenueCommand(CEcnBookDlg* w, UINT id)
    {
        const uint32_t before = m_client->GetSymbolDataCount();
        EXPECT_TRUE(w->OnCommand(id, 0));
        EXPECT_TRUE(WaitFor([&] { return m_client->GetSymbolDataCount() > before; }));
    }
    bool HasKey(CLevel2List* list, uint32_t key)
    {
        for (const BOOK_ROW& r : Rows(list))
            if (r.key == key)
                return true;
        return false;
    }
    // The prints a refresh shows: the shown venues in venue order, each oldest first, entering at the top.
    std::vector<ROW> ExpectedPrints(const std::vector<int32_t>& feeds, bool x100)
    {
        std::vector<ROW> rows;
        CMsgSymbolData data;
        m_client->GetStockCache()->GetSymbolData("IBM", data);
        for (int32_t feed : feeds) {
            std::vector<const CMsgTrade*> list;
            data.GetFeedList(list, feed);
            for (auto it = list.rbegin(); it != list.rend(); ++it)
                if ((*it)->market == feed && feed != 8 && (x100 || (*it)->shares >= 100))
                    rows.push_back({feed, Cents((*it)->price), TradeSizeText(x100 ? (*it)->shares * 100 : (*it)->shares)});
        }
        std::reverse(rows.begin(), rows.end());
        if (rows.size() > 100)
            rows.resize(100);
        return rows;
    }
};

TEST_F(EcnBookEndToEndTest, TheListsFollowTheStreamOfTheShownVenuesWithItsWithdrawals)
{
    ASSERT_TRUE(ConnectAndLogIn());
    CEcnBookDlg* w = OpenBook("IBM", 1, 1, 1, 1, 0, 0);
    ASSERT_NE(w, nullptr);
    const std::set<int32_t> shown{8, 9, 31, 76};
    ASSERT_TRUE(WaitFor([&] { return w->IsLoaded() && BookMatches(w, shown, 100); }));
    EXPECT_EQ(w->GetWindowText(), "ECN Book - IBM");
    EXPECT_EQ(w->GetLabelText(1103), "ECN");
    EXPECT_EQ(w->GetLabelText(1104), "Bid");
    EXPECT_EQ(w->GetLabelText(1108), "Size");

    // Adds, resizes, moves, price and whole-feed withdrawals and venue trades of six venues.
    m_script.Play(m_server, 800, 0);
    SendSentinel(40.00f);
    ASSERT_TRUE(WaitFor([&] { return HasKey(w->GetBidList(), 999999); }));
    EXPECT_TRUE(BookMatches(w, {8, 9, 31, 76}, 100)) << "EDGX and NYOB are off";
    EXPECT_TRUE(InBookOrder(Rows(w->GetBidList()), true));
    EXPECT_TRUE(InBookOrder(Rows(w->GetAskList()), false));
    // A whole feed withdrawn: its rows go with it.
    const std::vector<uint8_t> clear = m_script.ClearFeed(31);
    m_server.SendToKind(CONNECTION_DATA, CLoopbackServer::Bytes(clear.begin(), clear.end()));
    const CMsgLevel2 last = Quote("IBM", 9, 999998, 40.01f, 100, 0, 0, "BATS");
    m_server.SendToKind(CONNECTION_DATA, CLoopbackServer::Frame(last));
    ASSERT_TRUE(WaitFor([&] { return HasKey(w->GetBidList(), 999998); }));
    EXPECT_TRUE(CacheRows("IBM", true, {31}, 100).empty());
    EXPECT_TRUE(BookMatches(w, {8, 9, 31, 76}, 100));

    // The stored prints of the shown venues after a refresh; ARCA never, odd lots shown x 100.
    w->Refresh();
    EXPECT_EQ(Rows(w->GetTradeList()), ExpectedPrints({8, 9, 31, 76}, true));
    ASSERT_GT(w->GetTradeList()->GetItemCount(), 0);
    // Live: INET at the top; ARCA, EDGX (off) and a primary-market print never.
    for (const CMsgTrade& t : {Trade("IBM", 31, 50.01f, 300), Trade("IBM", 8, 50.02f, 300), Trade("IBM", 55, 50.03f, 300),
                               Trade("IBM", 2, 50.04f, 300)})
        Feed(t);
    EXPECT_EQ(Rows(w->GetTradeList()).front(), (ROW{31, 5001, "300"}));
    EXPECT_EQ(Rows(w->GetTradeList()).size(), std::min<size_t>(100, ExpectedPrints({8, 9, 31, 76}, true).size()));
}

TEST_F(EcnBookEndToEndTest, QuotesApplyByKeyAndPriceAndSizesScaleWithNyobAndSizeX100)
{
    ASSERT_TRUE(ConnectAndLogIn());
    CEcnBookDlg* w = OpenBook("IBM", 0, 0, 1, 0, 0, 0);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(WaitFor([&] { return w->IsLoaded() && BookMatches(w, {31}, 100); }));
    CLevel2List* bids = w->GetBidList();
    CLevel2List* asks = w->GetAskList();
    auto find = [&](CLevel2List* list, uint32_t key) {
        for (const BOOK_ROW& r : Rows(list))
            if (r.key == key)
                return r;
        return BOOK_ROW{0, 0, 0};
    };
    const size_t bidCount = Rows(bids).size(), askCount = Rows(asks).size();

    Feed(Quote("IBM", 31, 700001, 49.40f, 300, 50.60f, 200));
    EXPECT_EQ(find(bids, 700001), (BOOK_ROW{700001, 4940, 30000}));
    EXPECT_EQ(find(asks, 700001), (BOOK_ROW{700001, 5060, 20000}));
    // Same price: the size only, in place.
    const auto position = [&](CLevel2List* list, uint32_t key) {
        const auto rows = Rows(list);
        return std::find_if(rows.begin(), rows.end(), [&](const BOOK_ROW& r) { return r.key == key; }) - rows.begin();
    };
    const auto before = position(bids, 700001);
    Feed(Quote("IBM", 31, 700001, 49.40f, 500, 50.60f, 200));
    EXPECT_EQ(find(bids, 700001).size, 50000);
    EXPECT_EQ(position(bids, 700001), before);
    // Bid size 0 with a price: the bid row goes, the ask row keeps its own fields.
    Feed(Quote("IBM", 31, 700001, 49.40f, 0, 50.60f, 400));
    EXPECT_EQ(find(bids, 700001).key, 0u);
    EXPECT_EQ(find(asks, 700001).size, 40000);
    // A price of 0 leaves the side alone; another venue's quote (switched off) changes nothing.
    Feed(Quote("IBM", 31, 700001, 0, 900, 50.60f, 400));
    Feed(Quote("IBM", 9, 700002, 49.45f, 900, 0, 0, "BATS"));
    EXPECT_EQ(Rows(bids).size(), bidCount);
    EXPECT_EQ(Rows(asks).size(), askCount + 1);

    // A quote moving onto a price where rows stand takes their colours at once, without a regrouping.
    bids->TickRepaint();
    ASSERT_FALSE(bids->m_bScrolled.load());
    const std::vector<BOOK_ROW> rows = Rows(bids);
    ASSERT_GE(rows.size(), 2u);
    COLORREF level[4], joined[4];
    ASSERT_TRUE(bids->GetRowColours(0, level));
    Feed(Quote("IBM", 31, 700003, static_cast<float>(rows[0].cents) / 100.0f, 200, 0, 0));
    ASSERT_TRUE(bids->GetRowColours(position(bids, 700003), joined));
    EXPECT_EQ(std::vector<COLORREF>(joined, joined + 2), std::vector<COLORREF>(level, level + 2));
    EXPECT_FALSE(bids->m_bScrolled.load());
    // A new price level asks for a regrouping.
    Feed(Quote("IBM", 31, 700003, 45.55f, 200, 0, 0));
    EXPECT_TRUE(bids->m_bScrolled.load());
    EXPECT_EQ(find(bids, 700003).cents, 4555);

    // NYOB alone: the exchange's book, sizes x 100 for NYOB and x 100 for size x 100.
    VenueCommand(w, 33086);
    EXPECT_EQ(w->GetWindowText(), "NYOB - IBM");
    EXPECT_EQ(w->GetLabelText(1103), "EXCH");
    EXPECT_TRUE(WaitFor([&] { return BookMatches(w, {11}, 10000); }));
    Feed(Quote("IBM", 11, 700004, 49.41f, 5, 0, 0, "NYSE"));
    CLevel2List::ROW_TEXTS texts;
    ASSERT_TRUE(bids->RowTexts(position(bids, 700004), texts));
    EXPECT_EQ(find(bids, 700004).size, 50000);
    EXPECT_EQ(texts.size, "500");
    ASSERT_TRUE(w->OnCommand(CVenueBookBase::kCmdSizeX100, 0));
    EXPECT_EQ(find(bids, 700004).size, 500);
    ASSERT_TRUE(bids->RowTexts(position(bids, 700004), texts));
    EXPECT_EQ(texts.size, "5");
    EXPECT_EQ(w->GetSettings()->symbolList.front(), "0");
    // NYOB off brings back INET alone.
    VenueCommand(w, 33086);
    EXPECT_TRUE(WaitFor([&] { return BookMatches(w, {31}, 1); }));
}

class EcnBookWithoutBats : public EcnBookEndToEndTest {
protected:
    EcnBookWithoutBats() { m_entitlements = kBookEntitlements & ~0x2000u; }
};

TEST_F(EcnBookWithoutBats, VenueChoicesFollowTheSymbolKindAndEntitlementsAndSurviveClosing)
{
    ASSERT_TRUE(ConnectAndLogIn());
    CEcnBookDlg* w = OpenBook("IBM", 0, 1, 1, 0, 0, 0);
    ASSERT_NE(w, nullptr);
    // BATS was chosen but is not entitled: off, and its rows never shown.
    ASSERT_TRUE(WaitFor([&] { return w->IsLoaded() && BookMatches(w, {31}, 100); }));
    EXPECT_FALSE(w->GetVenues().On(kVenueBats));
    EXPECT_TRUE(w->GetVenues().NotEntitled(kVenueBats));

    // NYOB on; a NASDAQ symbol puts it aside with the listed choice; back to IBM brings both back.
    ASSERT_TRUE(w->OnCommand(33086, 0));
    ASSERT_TRUE(w->OnCommand(32916, 0)) << "greyed while NYOB is on: the switch is the caller's";
    ASSERT_TRUE(w->OnCommand(32916, 0));
    w->LinkSymbol("MSFT");
    EXPECT_EQ(w->GetWindowText(), "ECN Book - MSFT");
    EXPECT_FALSE(w->GetVenues().Nyob());
    w->LinkSymbol("IBM");
    EXPECT_EQ(w->GetWindowText(), "NYOB - IBM");
    EXPECT_TRUE(w->GetVenues().Nyob());

    const WINDOW_SETTINGS s = Close(w);
    EXPECT_EQ(s.hasNyob, 1);
    EXPECT_EQ(s.changeColors, 1) << "the five NYOB cleared, not zeros";
    EXPECT_EQ(s.hasArca, 0);
    EXPECT_EQ(s.hasBats, 1) << "the unentitled venue keeps the user's choice";
    EXPECT_EQ(s.symbolList.front(), "1");
    EXPECT_EQ(s.columnSettings, "0,1,2,0,1,2,");
    EXPECT_EQ(s.showSmallTicket, 0);
}

TEST_F(EcnBookEndToEndTest, AStreamOnAWorkerWhileTheInterfaceRelinksTogglesAndResizes)
{
    ASSERT_TRUE(ConnectAndLogIn());
    CEcnBookDlg* w = OpenBook("IBM", 1, 1, 1, 1, 1, 0);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(WaitFor([&] { return w->IsLoaded(); }));
    std::atomic<bool> done{false};
    std::thread feeder([&] {
        for (int i = 0; i < 3000; ++i)
            Feed(m_script.Next());
        done = true;
    });
    const UINT commands[] = {32916, 32918, 32915, 33437, 33415, 33086, 33086};
    int step = 0;
    while (!done.load()) {
        switch (step % 4) {
        case 0: w->LinkSymbol(step % 8 == 0 ? "AAPL" : "IBM"); break;
        case 1: w->OnCommand(commands[(step / 4) % 7], 0); break;
        case 2: w->MoveWindow(10, 10, 300 + (step % 5) * 40, 300); break;
        default: WaitFor([] { return false; }, 5); break;
        }
        ++step;
    }
    feeder.join();
    w->LinkSymbol("IBM");
    const ECN_VENUE_SWITCHES venues = w->GetVenues();
    std::set<int32_t> shown;
    for (int v = 0; v < kVenueCount; ++v)
        if (venues.On(v))
            shown.insert(kEcnVenues[v].feed);
    const int64_t factor = venues.Nyob() ? 10000 : 100;
    // Quiet now: the book is the cache's book of the shown venues.
    ASSERT_TRUE(WaitFor([&] { return BookMatches(w, shown, factor); }, 5000));
    for (int i = 0; i < 200; ++i)
        Feed(m_script.Next());
    EXPECT_TRUE(WaitFor([&] { return BookMatches(w, shown, factor); }, 5000));
}

}  // namespace
}  // namespace quotestest
