// The chart data cache: records, which trades are charted, ticks and their reload, the live bar.

#include "ChartFixture.h"
#include "marketdata/ChartRequestCounter.h"

#include <functional>

#include "protocol/CMsgSymbolData.h"

using namespace chartfixture;

namespace {

// PinnedNow takes no argument and is handed over as a plain function pointer, so the value it
// returns has to live outside the test that changes it.
int64_t g_pinnedNow = 0;
int64_t PinnedNow() { return g_pinnedNow; }

}  // namespace

// A bar built without arguments stamps itself with the current time, and its source changes once
// SetChartClock has been given a function. The second half fixes what counts as a no-data bar.
TEST_F(ChartCacheTest, DefaultBarTakesTheSessionClockOnceInstalled)
{
    // The pin is in milliseconds and the bar's time in seconds: 1'700'000'000'000 gives
    // 1'700'000'000.
    CClock::Pin(1'700'000'000'000);
    EXPECT_EQ(DBAR().time, 1'700'000'000) << "the local clock before any server time";
    // The value differs from the pinned local clock, so the next bar shows which of the two clocks
    // it read.
    g_pinnedNow = 1'800'000'123;
    SetChartClock(&PinnedNow);
    const DBAR bar;
    EXPECT_EQ(bar.time, 1'800'000'123);
    EXPECT_EQ(bar.open + bar.high + bar.low + bar.close, 0.0);
    EXPECT_EQ(bar.volume, 0);
    // Both clocks are set through calls that belong to no fixture object, so they are put back
    // here; otherwise later tests would build bars with these times.
    SetChartClock(nullptr);
    CClock::Unpin();
    EXPECT_TRUE(DBAR::NoData().IsNoData());
    // One bad value is enough: a time of -1 with good prices, or a high of -1.0 with a good time.
    // DBAR takes time, open, high, low, close, volume.
    EXPECT_TRUE(DBAR(-1, 5, 5, 5, 5, 0).IsNoData());
    EXPECT_TRUE(DBAR(100, 5, -1.0, 5, 5, 0).IsNoData());
    EXPECT_FALSE(DBAR(100, 5, 5, 5, 5, 0).IsNoData());
}

TEST_F(ChartCacheTest, OnlyListedMarketsAwayFromTheAdfAreCharted)
{
    struct Row {
        int32_t market;
        const char* exchange;
        bool charted;
    };
    // Market and exchange decide together. ADF is charted on market 45 but not on 1 or 2, and NAS
    // is charted on market 1 but not on 3.
    const Row rows[] = {{45, "ADF", true}, {1, "ADF", false}, {1, "NAS", true}, {2, "NYS", true},
                        {15, "X", true},   {3, "NAS", false}, {2, "ADF", false}};
    int n = 0;
    for (const Row& row : rows) {
        // Each row gets a symbol of its own, so a tick count of 1 can come from that row's trade
        // alone.
        const std::string symbol = "S" + std::to_string(n++);
        // The no-data marker must be there first. It gives Current a bar to return even when the
        // trade is refused; a charted trade replaces it, a refused one leaves it standing.
        Watch(symbol.c_str());
        CMsgTrade t = Trade(symbol.c_str(), 10.0f, 100, Today(10, 0, 5), row.market, row.exchange);
        Send(t);
        EXPECT_EQ(cache->GetTickCount(symbol), row.charted ? 1u : 0u) << row.market << " " << row.exchange;
        EXPECT_EQ(Current(symbol.c_str()).IsNoData(), !row.charted) << row.market << " " << row.exchange;
    }
}

TEST_F(ChartCacheTest, LivePricesAreTruncatedToCentsInTheRecord)
{
    struct Row {
        float in;
        double out;
    };
    // The cut to cents has a small tolerance. 10.2299 is 0.0001 short of 10.23 and becomes 10.23,
    // while 9.999 is 0.001 short of 10.00 and falls to 9.99. A change to the rounding has to keep
    // both.
    for (const Row& row : {Row{10.2349999f, 10.23}, Row{10.2299f, 10.23}, Row{10.239f, 10.23}, Row{9.999f, 9.99},
                           Row{10.0f, 10.0}}) {
        EXPECT_DOUBLE_EQ(ChartCache::RoundPrice(row.in), row.out) << row.in;
        CMsgTrade t = Trade("IBM", row.in, 100, Today(10, 0), 2, "NYS");
        Send(t);
        // OnMessage changes the caller's message, so whoever handles the same trade afterwards
        // sees the cut price.
        EXPECT_FLOAT_EQ(t.price, static_cast<float>(row.out)) << "written back into the trade";
    }
}

TEST_F(ChartCacheTest, TicksKeepTheLastThousand)
{
    // One trade a second from 10:00:00 to 10:16:40, one more than the list keeps. The stamps show
    // which end was dropped: the oldest kept is 10:00:01.
    for (int i = 0; i < 1001; ++i) {
        CMsgTrade t = Trade("MSFT", 20.0f, 100, Today(10, 0) + i, 1, "NASDAQ-X");
        Send(t);
    }
    std::vector<DTICK> ticks;
    cache->GetTicks(Request("MSFT", CHART_TICKS, 0, 0), ticks);
    ASSERT_EQ(ticks.size(), 1000u);
    EXPECT_EQ(ticks.front().time, Today(10, 0) + 1) << "the first tick went";
    EXPECT_EQ(ticks.back().time, Today(10, 0) + 1000);
    EXPECT_EQ(std::string(ticks.back().exchange), "NASDAQ-X") << "eight bytes of the exchange";
    EXPECT_EQ(ticks.back().kind, 1);

    // The vector starts with one element so that a call which leaves it alone can be told from one
    // which clears it or fills it.
    std::vector<DTICK> other{DTICK{}};
    cache->GetTicks(Request("MSFT", CHART_DAILY, 0, 0), other);
    EXPECT_EQ(other.size(), 1u) << "only tick requests are answered";
}

// Keeps two sources of trades apart. Stock, Listed and Trades write straight to the market-data
// cache, which a reload reads; Live goes through the chart cache and adds to the ticks it already
// holds. The tests compare the two counts.
class ChartTicksTest : public ChartCacheTest {
protected:
    // The market-data cache holds the symbol with count trades on a feed (prices 30.00, 30.01, ...).
    void Stock(const char* symbol, int feed, int count, bool nasdaqListed = false)
    {
        Listed(symbol, nasdaqListed);
        Trades(symbol, feed, count);
    }
    // The snapshot makes the symbol known to the market-data cache, and the info message after it
    // carries the listing that the choice of feed depends on.
    void Listed(const char* symbol, bool nasdaqListed)
    {
        auto snapshot = std::make_unique<CMsgSymbolData>();
        SetSymbolField(*snapshot, symbol);
        snapshot->type = M_SYMBOL_DATA;
        host.stocks->UpdateFromMessage(snapshot.get(), FALSE);
        CMsgInfo info;
        SetSymbolField(info, symbol);
        // The first code is the listing flag as the reload sees it: 1 for a Nasdaq listing, 2 for
        // the other case.
        info.codes[0] = nasdaqListed ? 1 : 2;
        host.stocks->UpdateFromMessage(&info, FALSE);
    }
    void Trades(const char* symbol, int feed, int count)
    {
        for (int i = 0; i < count; ++i) {
            // Price, size and time all rise with i, so order and position can be checked: the
            // fifth trade is 30.04, size 14, at 09:00:04. The feed number goes in as the trade's
            // market.
            CMsgTrade t = Trade(symbol, 30.0f + i * 0.01f, 10 + i, Today(9, 0) + i, feed, "NYS");
            host.stocks->UpdateFromMessage(&t, FALSE);
        }
    }
    void Live(const char* symbol, int count)
    {
        for (int i = 0; i < count; ++i) {
            // These stamps start at 10:00:00, an hour after those written by Trades, and the price
            // of 31.00 is the same throughout.
            CMsgTrade t = Trade(symbol, 31.0f, 1, Today(10, 0) + i, 2, "NYS");
            Send(t);
        }
    }
};

// Each feed holds a different number of trades, so the tick count alone tells which one was read.
// Before the open a Nasdaq listing reads feed 1 and another listing feed 31; the after-close row
// reads 31 too, and with both flags off feed 2 is read.
TEST_F(ChartTicksTest, ReloadChoosesTheFeedByListingAndHours)
{
    struct Row {
        bool nasdaq, pre, after;
        size_t expected;   // feed 1 holds 3 trades, feed 31 holds 4, feed 2 holds 5
    };
    const Row rows[] = {{true, true, false, 3}, {false, true, false, 4}, {false, false, true, 4}, {false, false, false, 5}};
    int n = 0;
    for (const Row& row : rows) {
        const std::string symbol = "F" + std::to_string(n++);
        Listed(symbol.c_str(), row.nasdaq);
        Trades(symbol.c_str(), 1, 3);
        Trades(symbol.c_str(), 31, 4);
        Trades(symbol.c_str(), 2, 5);
        // The flags have to be set before LoadTicks, which asks the host for them when it picks
        // the feed. The last row leaves both off, and the part with G below relies on that.
        host.preMarket = row.pre;
        host.afterClose = row.after;
        EXPECT_TRUE(cache->LoadTicks(symbol));
        EXPECT_EQ(cache->GetTickCount(symbol), row.expected) << symbol;
    }
    // LoadTicks is not called for G. GetTicks finds no ticks held and does the reload itself.
    Listed("G", false);
    Trades("G", 2, 5);
    std::vector<DTICK> ticks;
    cache->GetTicks(Request("G", CHART_TICKS, 0, 0), ticks);
    ASSERT_EQ(ticks.size(), 5u);
    EXPECT_EQ(ticks.front().time, Today(9, 0)) << "oldest first";
    EXPECT_FLOAT_EQ(static_cast<float>(ticks.back().price), 30.04f) << "reloaded prices are not rounded";
}

TEST_F(ChartTicksTest, ReloadReplacesOnlyWithALongerListAndOnlyBelowTheMinimum)
{
    // 20 stored trades are fewer than the 30 held, so nothing is replaced and the two lists are
    // joined: 30 + 20 = 50.
    Stock("IBM", 2, 20);
    Live("IBM", 30);
    ASSERT_TRUE(cache->LoadTicks("IBM"));
    EXPECT_EQ(cache->GetTickCount("IBM"), 50u) << "20 trades after the 30 held";

    // 40 stored trades are more than the 30 held, so they take the place of the list. Joining them
    // here would give 70.
    Stock("DELL", 2, 40);
    Live("DELL", 30);
    ASSERT_TRUE(cache->LoadTicks("DELL"));
    EXPECT_EQ(cache->GetTickCount("DELL"), 40u) << "40 trades replace the 30";

    // From here on GetTicks decides by itself whether to reload. With 10 held it does, and the 60
    // stored trades replace the 10.
    Stock("HPQ", 2, 60);
    Live("HPQ", 10);
    std::vector<DTICK> ticks;
    cache->GetTicks(Request("HPQ", CHART_TICKS, 0, 0), ticks);
    EXPECT_EQ(ticks.size(), 60u) << "10 held is below the minimum: reloaded";

    // The stored list is longer here as well, so a reload would show as 60. The count of 50 proves
    // that holding 50 is enough to skip it.
    Stock("ORCL", 2, 60);
    Live("ORCL", 50);
    cache->GetTicks(Request("ORCL", CHART_TICKS, 0, 0), ticks);
    EXPECT_EQ(ticks.size(), 50u) << "50 held: no reload";
}

TEST_F(ChartTicksTest, UnknownSymbolIsSubscribedAndReloadedWithItsSnapshot)
{
    // With nothing known about the symbol the load fails, but it leaves a level 1 subscription
    // behind. The snapshot that answers it starts the reload.
    EXPECT_FALSE(cache->LoadTicks("NEW"));
    EXPECT_EQ(host.subscribed, std::vector<std::string>{"NEW"});
    // The market-data cache must hold the trades before the chart cache sees the snapshot, because
    // the reload reads them from there.
    Stock("NEW", 2, 7);
    CMsgSymbolData snapshot;
    SetSymbolField(snapshot, "NEW");
    snapshot.type = M_SYMBOL_DATA;
    Send(snapshot);
    EXPECT_EQ(cache->GetTickCount("NEW"), 7u);
}

// The live one-minute bar, as one table of trade sequences.
TEST_F(ChartCacheTest, CurrentBarFollowsTheTrades)
{
    struct Step {
        const char* symbol;
        float price;
        int32_t size;
        int64_t time;
    };
    struct Row {
        const char* name;
        int64_t lastDaily;   // time of the one held daily bar (0: no daily history)
        std::vector<Step> steps;
        std::function<void(ChartCacheTest&)> check;
    };
    const int64_t yesterday = At(2026, 6, 9, 12, 0);
    const std::vector<Row> rows = {
        {"the first trade after the marker starts a bar and adds nothing", Today(12, 0),
         {{"A", 10.0f, 100, Today(10, 0, 10)}},
         [](ChartCacheTest& t) {
             // The bar's time is the trade's time cut to the minute, 10:00:10 to 10:00. Histories
             // grow when a minute is finished, and the marker is not a minute to finish, so
             // intraday stays empty and the daily volume stays 1000.
             const DBAR bar = t.Current("A");
             EXPECT_EQ(bar.time, Today(10, 0));
             EXPECT_EQ(bar.open, 10.0);
             EXPECT_EQ(bar.volume, 100);
             EXPECT_TRUE(t.History(CHART_INTRADAY, "A").bars.empty());
             EXPECT_EQ(t.History(CHART_DAILY, "A").bars.back().volume, 1000) << "the daily bar untouched";
         }},
        {"same minute: strict extremes, close and size", 0,
         {{"A", 10.0f, 100, Today(10, 0, 1)},
          {"A", 10.0f, 50, Today(10, 0, 2)},
          {"A", 10.5f, 10, Today(10, 0, 3)},
          {"A", 9.5f, 10, Today(10, 0, 4)},
          {"A", 10.1f, 5, Today(9, 59, 0)}},
         [](ChartCacheTest& t) {
             // The sizes add up to 100 + 50 + 10 + 10 + 5 = 175. The last trade is stamped
             // 09:59:00, yet it sets the close and leaves the bar's time at 10:00.
             const DBAR bar = t.Current("A");
             EXPECT_EQ(bar.time, Today(10, 0));
             EXPECT_EQ(bar.high, 10.5);
             EXPECT_EQ(bar.low, 9.5);
             EXPECT_DOUBLE_EQ(bar.close, 10.1) << "an earlier stamp still counts as this minute";
             EXPECT_EQ(bar.volume, 175);
         }},
        {"a new minute finishes the bar into the intraday and today's daily bar", Today(12, 0),
         {{"A", 10.0f, 100, Today(10, 0, 1)}, {"A", 10.2f, 50, Today(10, 0, 30)}, {"A", 10.1f, 7, Today(10, 1, 0)}},
         [](ChartCacheTest& t) {
             // The 10:01:00 trade finishes the 10:00 bar with 100 + 50 = 150. That sum goes into
             // the daily bar, 1000 + 150 = 1150; the 7 stays in the live bar until its own minute
             // ends.
             const CBarData intraday = t.History(CHART_INTRADAY, "A");
             ASSERT_EQ(intraday.bars.size(), 1u);
             EXPECT_EQ(intraday.bars[0].time, Today(10, 0));
             EXPECT_EQ(intraday.bars[0].volume, 150);
             const DBAR daily = t.History(CHART_DAILY, "A").bars.back();
             EXPECT_EQ(daily.high, 10.5) << "held high stays";
             EXPECT_EQ(daily.low, 9.0) << "held low stays";
             EXPECT_DOUBLE_EQ(daily.close, 10.2);
             EXPECT_EQ(daily.volume, 1150);
             const DBAR bar = t.Current("A");
             EXPECT_EQ(bar.time, Today(10, 1));
             EXPECT_EQ(bar.volume, 7);
         }},
        {"the first finished minute of a new day opens a daily bar at noon", yesterday,
         {{"A", 10.0f, 100, Today(10, 0, 1)}, {"A", 10.1f, 7, Today(10, 1, 0)}},
         [yesterday](ChartCacheTest& t) {
             // The newest daily bar belongs to yesterday, so the finished minute may not be added
             // to it. A second bar is opened with that minute's volume of 100, without the 7 still
             // in the live bar.
             const CBarData daily = t.History(CHART_DAILY, "A");
             ASSERT_EQ(daily.bars.size(), 2u);
             EXPECT_EQ(daily.bars[0].time, yesterday);
             EXPECT_EQ(daily.bars[1].time, Today(12, 0));
             EXPECT_EQ(daily.bars[1].volume, 100);
         }},
        {"a symbol silent three minutes gets a flat bar when another opens a minute", 0,
         {{"A", 10.0f, 100, Today(10, 0, 1)}, {"B", 20.0f, 1, Today(10, 0, 2)}, {"B", 20.0f, 1, Today(10, 3, 0)}},
         [](ChartCacheTest& t) {
             // A never trades again; it is B's 10:03 trade that finishes A's 10:00 bar. A then
             // gets a bar at its last close with no volume, for 10:01 and not for 10:03.
             const CBarData intraday = t.History(CHART_INTRADAY, "A");
             ASSERT_EQ(intraday.bars.size(), 1u);
             EXPECT_EQ(intraday.bars[0].time, Today(10, 0));
             const DBAR flat = t.Current("A");
             EXPECT_EQ(flat.time, Today(10, 1)) << "one minute per call";
             EXPECT_EQ(flat.open, 10.0);
             EXPECT_EQ(flat.high, 10.0);
             EXPECT_EQ(flat.volume, 0);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one cache and reuse the symbols A and B, so what the row before left has
        // to go first.
        cache->Clear();
        for (const char* symbol : {"A", "B"}) {
            Watch(symbol);
            if (row.lastDaily)
                Send(Reply(symbol, CHART_DAILY, At(2026, 1, 1, 0, 0), Today(20, 0),
                           {DBAR(static_cast<int32_t>(row.lastDaily), 9.5, 10.5, 9.0, 10.0, 1000)}));
        }
        for (const Step& s : row.steps) {
            // The host's time follows the trades but does not run backwards: the 09:59:00 trade
            // leaves it at 10:00:04.
            host.now = std::max(host.now, s.time);
            CMsgTrade t = Trade(s.symbol, s.price, s.size, s.time);
            Send(t);
        }
        row.check(*this);
        // Without this the forward-only time would carry over into the next row. A failed ASSERT
        // in a check leaves just the lambda, so this line still runs.
        host.now = Today(10, 0);
    }
}

TEST(ChartRequestCounter, CountsDownForEveryRequestOfTheProcess)
{
    // The counter is shared by the whole process and other tests may have drawn from it already.
    // So the test checks an upper bound and the step of one, not a fixed first number.
    const int32_t first = NextChartRequestId();
    EXPECT_LE(first, -2);
    EXPECT_EQ(NextChartRequestId(), first - 1);
}
