// The Level 2 window offscreen on stand-ins for its facets (no session): fed from a second thread as the
// session's handler feeds it while the interface thread repaints; rows read back after a tick.

#include "Level2StandIns.h"

#include "marketdata/CStockCache.h"
#include "protocol/CMsgSymbolData.h"
#include "windows/level2/CLevel2PriceAggList.h"

#include <atomic>
#include <thread>

namespace level2test {
namespace {

class Level2WindowTest : public Level2OnStandIns {
protected:
    // A window on the symbol with the script's snapshot shown, as the subscription's reply leaves it.
    CLevel2Dlg* OpenWithSnapshot(const std::string& symbol)
    {
        CLevel2Dlg* w = Open(symbol);
        if (!w)
            return nullptr;
        FeedSnapshot();
        Tick(w);
        return w;
    }
};

TEST_F(Level2WindowTest, ABookFedFromAnotherThreadReadsBackAsTheScriptHasIt)
{
    CLevel2Dlg* w = Open("IBM");
    ASSERT_NE(w, nullptr);
    // Level 2 first, then Level 1.
    EXPECT_EQ(m_marketData.Subscriptions(), (std::vector<std::pair<std::string, int>>{
                                                {"IBM", kSubscribeLevel2}, {"IBM", kSubscribeLevel1}}));
    EXPECT_FALSE(w->HasSnapshot());
    FeedSnapshot();
    ASSERT_TRUE(w->HasSnapshot());
    Tick(w);
    EXPECT_EQ(Shown(w->GetBidList()), Expected(true));
    EXPECT_EQ(Shown(w->GetAskList()), Expected(false));
    EXPECT_EQ(w->GetInfoText(), "N:A SCRIPTED LISTED CORP");

    std::atomic<bool> done{false};
    std::thread feeder([&] {
        for (int i = 0; i < 3000; ++i)
            Feed(m_script.Next());
        done = true;
    });
    // The interface thread keeps repainting while the book changes under it.
    WaitFor([&] {
        Tick(w);
        return done.load();
    }, 60000);
    feeder.join();
    ASSERT_TRUE(done);
    // Work the feed posted to the window may still wait on a loaded machine: tick until the lists settle.
    WaitFor([&] {
        Tick(w);
        return Shown(w->GetBidList()) == Expected(true) && Shown(w->GetAskList()) == Expected(false);
    });
    EXPECT_EQ(Shown(w->GetBidList()), Expected(true));
    EXPECT_EQ(Shown(w->GetAskList()), Expected(false));
    ExpectPrints(w);

    // Texts and colours of the top rows: the first price level's colours of the scheme.
    CLevel2List::ROW_TEXTS top;
    ASSERT_TRUE(w->GetBidList()->RowTexts(0, top));
    const BookRow best = Expected(true).front();
    char price[16];
    std::snprintf(price, sizeof(price), "%d. %02d", std::get<1>(best) / 100, std::get<1>(best) % 100);
    EXPECT_EQ(top.price, price);
    COLORREF level0 = 0;
    m_settings.profile.layout.colors.Lookup(0, level0);
    if (top.mmid != "NYS" && top.mmid != "ARCA" && top.mmid != "INET" && top.mmid != "BATS") {
        EXPECT_EQ(top.back, level0);
    }
    // Level 1 boxes follow the last quote; sizes are shown in hundreds.
    const CMsgLevel1& l1 = m_script.LastLevel1();
    EXPECT_EQ(w->GetBoxText(1010), std::to_string(l1.bidSize / 100));
    EXPECT_EQ(w->GetBoxText(1018), std::to_string(l1.bidSize / 100) + " x " + std::to_string(l1.askSize / 100));
}

TEST_F(Level2WindowTest, SymbolsMatchInAnyCaseAndAMessageBeforeTheSnapshotRetriesTheCopy)
{
    // No snapshot comes back for the subscriptions: the window has none.
    CLevel2Dlg* w = Open("ibm");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(m_marketData.Subscriptions().size(), 2u);
    EXPECT_FALSE(w->HasSnapshot());
    CMsgLevel1 quote = m_script.LastLevel1();
    quote.bidPrice = 49.95f;
    Feed(std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&quote), reinterpret_cast<uint8_t*>(&quote) + sizeof(quote)));
    EXPECT_FALSE(w->HasSnapshot());
    EXPECT_EQ(w->GetBoxText(1009), "0") << "nothing is shown without a snapshot";

    // The cache learns the symbol behind the window's back; the next message copies it.
    std::unique_ptr<CMsgSymbolData> record = m_script.SnapshotRecord();
    m_marketData.cache->UpdateFromMessage(record.get(), FALSE);
    // In upper case the cache finds it; the window's lower-case symbol matches the message.
    CLevel2Dlg* upper = Open("IBM");
    ASSERT_NE(upper, nullptr);
    ASSERT_TRUE(WaitFor([&] { return upper->HasSnapshot(); }));
    Feed(std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&quote), reinterpret_cast<uint8_t*>(&quote) + sizeof(quote)));
    EXPECT_EQ(upper->GetBoxText(1009), "49.95");
    EXPECT_EQ(Shown(upper->GetBidList()), Expected(true));
    // The lower-case window takes the entries of "IBM" once it has a snapshot (a symbol data message).
    CMsgSymbolData data("IBM");
    data.CopyFrom(*record);
    data.type = M_SYMBOL_DATA;
    data.size = data.GetDataSize();
    Feed(data);
    ASSERT_TRUE(w->HasSnapshot());
    EXPECT_EQ(Shown(w->GetBidList()), Expected(true));
    for (int i = 0; i < 200; ++i)
        Feed(m_script.Next());
    EXPECT_EQ(Shown(upper->GetBidList()), Expected(true));
    EXPECT_EQ(Shown(upper->GetAskList()), Expected(false));
}

TEST_F(Level2WindowTest, ASlashSymbolOpensInOptionMode)
{
    CLevel2Dlg* w = Open("/IBM C50");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->IsOptionMode());
    EXPECT_EQ(w->GetDefaultRoute(), 15);
    EXPECT_EQ(w->GetSizeDivisor(), 1);
    EXPECT_EQ(w->GetOrderShares(), 1);
    EXPECT_EQ(w->GetBoxText(1014), "1");
}

// The title names the order the window builds on its symbol ("MSFT - INET"); with no symbol it is the
// window's own name, not a route alone.
TEST_F(Level2WindowTest, TheTitleIsTheWindowsNameUntilItHasASymbol)
{
    CLevel2Dlg* empty = Open("");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetWindowText(), "Level 2");
    CLevel2Dlg* msft = Open("MSFT");
    ASSERT_NE(msft, nullptr);
    EXPECT_EQ(msft->GetWindowText(), "MSFT - INET");
}

TEST_F(Level2WindowTest, ALongPositionBetweenBidAndAskPutsTheLineOnTopOfBothFirstRows)
{
    CLevel2Dlg* w = OpenWithSnapshot("IBM");
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(WaitFor([&] { return w->GetBidList()->GetItemCount() > 0 && w->GetAskList()->GetItemCount() > 0; }));
    w->SetShowPositionLine(true);
    CMsgPosition position;
    position.SetSymbol("IBM");
    position.shares = 300;
    position.price = 50.00f;   // the script's best bid is at most 49.99, its best ask at least 50.01
    // The session keeps the position and tells the windows showing the line of the symbol.
    m_records.SetPosition(position);
    ASSERT_TRUE(w->ShowsPositionLine());
    w->UpdatePositionLine();
    LEVEL2_ROW bid, ask;
    // The book may still be moving on a loaded machine: tick until both first rows carry the line.
    WaitFor([&] {
        Tick(w);
        return w->GetBidList()->GetRow(0, bid) && w->GetAskList()->GetRow(0, ask) && bid.lineKind == 1 &&
               ask.lineKind == 1;
    });
    ASSERT_TRUE(w->GetBidList()->GetRow(0, bid));
    ASSERT_TRUE(w->GetAskList()->GetRow(0, ask));
    EXPECT_EQ(bid.lineKind, 1);
    EXPECT_EQ(ask.lineKind, 1);
    EXPECT_EQ(w->GetBidList()->m_nPositionLineState.load(), 3);
    EXPECT_EQ(w->GetAskList()->m_nPositionLineState.load(), 3);
    LEVEL2_ROW second;
    if (w->GetBidList()->GetRow(1, second)) {
        EXPECT_EQ(second.lineKind, 0);
    }
}

TEST_F(Level2WindowTest, TheAggregatedViewSumsTheBookByBucket)
{
    CLevel2Dlg* w = OpenWithSnapshot("IBM");
    ASSERT_NE(w, nullptr);
    w->SetAggregationView(TRUE, TRUE);
    for (int i = 0; i < 500; ++i)
        Feed(m_script.Next());
    // Rebuilt from the book, every cent one bucket: count and total per price.
    w->Refresh();
    std::map<int, std::pair<int, int>, std::greater<>> buckets;
    for (const BookRow& r : Expected(true))
        if (std::get<2>(r) >= 100) {
            auto& b = buckets[std::get<1>(r)];
            ++b.first;
            b.second += std::get<2>(r);
        }
    CLevel2PriceAggList* agg = w->GetBidAggList();
    ASSERT_EQ(agg->GetItemCount(), static_cast<int>(buckets.size()));
    int i = 0;
    for (const auto& [cents, b] : buckets) {
        LEVEL2_AGG_ROW row;
        ASSERT_TRUE(agg->GetRow(i, row));
        EXPECT_EQ(row.count, b.first) << cents;
        EXPECT_EQ(row.total, b.second) << cents;
        EXPECT_EQ(Cents(row.price), cents);
        ++i;
    }
    CLevel2PriceAggList::ROW_TEXTS first;
    ASSERT_TRUE(agg->RowTexts(0, first));
    EXPECT_EQ(first.size, std::to_string(buckets.begin()->second.second / 100));
}

TEST_F(Level2WindowTest, BasisPointGroupingRegroupsTheAggregatedView)
{
    m_settings.profile.layout.market.level2GroupingBasisPoints = 100.0f;
    CLevel2Dlg* w = OpenWithSnapshot("IBM");
    ASSERT_NE(w, nullptr);
    w->SetAggregationView(TRUE, TRUE);
    for (int i = 0; i < 500; ++i)
        Feed(m_script.Next());
    w->Refresh();
    CLevel2PriceAggList* agg = w->GetBidAggList();
    const int byCent = agg->GetItemCount();
    ASSERT_GT(byCent, 2);
    // 100 basis points of the best bid make buckets of about a dollar: fewer, fuller rows.
    w->OnLevel2Command(kCmdGroupByBasisPoints);
    EXPECT_TRUE(agg->m_bGroupByBasisPoints);
    EXPECT_TRUE(w->GetAskAggList()->m_bGroupByBasisPoints);
    EXPECT_LT(agg->GetItemCount(), byCent);
    int expected = 0;
    for (const BookRow& r : Expected(true))
        if (std::get<2>(r) >= 100)
            expected += std::get<2>(r);
    auto total = [&] {
        int sum = 0;
        for (int i = 0; i < agg->GetItemCount(); ++i) {
            LEVEL2_AGG_ROW row;
            if (agg->GetRow(i, row))
                sum += row.total;
        }
        return sum;
    };
    WaitFor([&] {
        Tick(w);
        return total() == expected;
    });
    EXPECT_EQ(total(), expected);
    w->OnLevel2Command(kCmdGroupByBasisPoints);
    EXPECT_FALSE(agg->m_bGroupByBasisPoints);
    EXPECT_EQ(agg->GetItemCount(), byCent);
}

}  // namespace
}  // namespace level2test
