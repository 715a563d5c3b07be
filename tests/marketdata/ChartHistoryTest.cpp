// Chart history: the intraday request, merging replies, damaged replies, and the bar queries.

#include "ChartFixture.h"

#include <cmath>
#include <functional>
#include <limits>

#include "protocol/CMsgSymbolData.h"

using namespace chartfixture;

TEST_F(ChartCacheTest, IntradayRequestSpansTheDaysBackToTonight)
{
    struct Row {
        int days;
        int64_t from;
    };
    // Now is Wednesday 10 June. Four days reach back to 6 June, four calendar days, but ten reach
    // back to 25 May, sixteen calendar days. Zero stays on today. The start is at 06:00 in each
    // case and the end is tonight at 20:00.
    for (const Row& row : {Row{4, At(2026, 6, 6, 6, 0)}, Row{10, At(2026, 5, 25, 6, 0)}, Row{0, Today(6, 0)}}) {
        host.ClearSent();
        // The symbol is given in lower case and has to arrive in upper case.
        cache->SendIntraDayRequest("ibm", row.days);
        const std::vector<CMsgChartRequest> sent = host.Sent();
        ASSERT_EQ(sent.size(), 1u);
        const CMsgChartRequest& r = sent[0];
        EXPECT_EQ(r.Symbol(), "IBM");
        EXPECT_EQ(r.type, M_CHART_REQUEST);
        EXPECT_EQ(r.kind, CHART_INTRADAY);
        EXPECT_EQ(r.word204, 1);
        EXPECT_EQ(r.userId, 77);
        EXPECT_EQ(r.fromTime, row.from) << row.days;
        EXPECT_EQ(r.toTime, Today(20, 0));
        EXPECT_EQ(cache->LastRequestForTest().fromTime, row.from) << "kept as the last request";
    }
}

// Replies merged into the bar maps, one scenario per row.
TEST_F(ChartCacheTest, RepliesMergeIntoTheHistories)
{
    // The older reply ends on 8 June, before the held bar of 9 June, and so does not reach today.
    // That separates a reply to be merged in front from one that replaces the bars.
    const int64_t twoDaysAgo = At(2026, 6, 8, 20, 0);
    const std::vector<DBAR> held = {DBAR(static_cast<int32_t>(At(2026, 6, 9, 0, 0)), 5, 6, 4, 5.5, 10)};
    const std::vector<DBAR> three = {DBAR(static_cast<int32_t>(At(2026, 6, 4, 0, 0)), 1, 2, 0.5, 1.5, 1),
                                     DBAR(static_cast<int32_t>(At(2026, 6, 5, 0, 0)), 2, 3, 1.5, 2.5, 2),
                                     DBAR(static_cast<int32_t>(At(2026, 6, 8, 0, 0)), 3, 4, 2.5, 3.5, 3)};
    struct Row {
        const char* name;
        std::function<void(ChartCacheTest&)> run;
    };
    const std::vector<Row> rows = {
        {"an earlier range goes in front; the same range again is ignored",
         [&](ChartCacheTest& t) {
             // The second reply starts a year before the held range, so its three bars go in front
             // of the one held: 3 + 1 = 4. The third reply brings no earlier start and adds
             // nothing; taking it again would give 7. The covered range becomes the union of both,
             // from January 2025 to tonight.
             t.Send(Reply("A", CHART_DAILY, At(2026, 1, 1, 0, 0), Today(20, 0), held));
             t.Send(Reply("A", CHART_DAILY, At(2025, 1, 1, 0, 0), twoDaysAgo, three));
             t.Send(Reply("A", CHART_DAILY, At(2025, 1, 1, 0, 0), twoDaysAgo, three));
             const CBarData h = t.History(CHART_DAILY, "A");
             ASSERT_EQ(h.bars.size(), 4u);
             EXPECT_EQ(h.bars[0].time, three[0].time);
             EXPECT_EQ(h.bars[2].close, 3.5) << "close read from its own wire place";
             EXPECT_EQ(h.bars[2].high, 4.0);
             EXPECT_EQ(h.bars[2].low, 2.5);
             EXPECT_EQ(h.bars[3].time, held[0].time);
             EXPECT_EQ(h.coveredFrom, At(2025, 1, 1, 0, 0));
             EXPECT_EQ(h.coveredTo, Today(20, 0));
             EXPECT_EQ(h.name, "A");
         }},
        {"an answer up to today replaces the bars",
         [&](ChartCacheTest& t) {
             // The second reply starts later than the first, but it reaches today, and that is
             // what counts: its single bar takes the place of the three instead of joining them.
             t.Send(Reply("A", CHART_WEEKLY, At(2025, 1, 1, 0, 0), twoDaysAgo, three));
             t.Send(Reply("A", CHART_WEEKLY, At(2026, 1, 1, 0, 0), Today(16, 0), held));
             EXPECT_EQ(t.History(CHART_WEEKLY, "A").bars.size(), 1u);
         }},
        {"prices are truncated to cents",
         [&](ChartCacheTest& t) {
             // Reply prices go through the same kind of cut as live prices: 10.2349999 becomes
             // 10.23 and 1.239 becomes 1.23.
             t.Send(Reply("A", CHART_MONTHLY, 0, Today(16, 0), {DBAR(1, 10.2349999, 10.2299, 1.0, 1.239, 1)}));
             const DBAR bar = t.History(CHART_MONTHLY, "A").bars.at(0);
             EXPECT_DOUBLE_EQ(bar.open, 10.23);
             EXPECT_DOUBLE_EQ(bar.close, 1.23);
         }},
        {"a refusal outside pre-market leaves the no-data marker, and a covered range",
         [&](ChartCacheTest& t) {
             // The refused range is remembered as covered although it holds no bars. The
             // RequestBars call at the end is therefore answered with true, and the refusal does
             // not lead to the same request again.
             t.Send(Reply("A", CHART_INTRADAY, Today(6, 0), Today(20, 0), {}, "No data for symbol"));
             DBAR bar(0, 0, 0, 0, 0, 0);
             ASSERT_TRUE(t.cache->GetCurrentBar("A", bar));
             EXPECT_TRUE(bar.IsNoData());
             EXPECT_TRUE(t.cache->RequestBars(Request("A", CHART_INTRADAY, Today(6, 0), Today(20, 0))));
         }},
        {"a refusal during pre-market leaves no current bar",
         [&](ChartCacheTest& t) {
             // The phase is read while the reply is handled, so it has to be set before sending.
             // The host is shared by the rows, so each row that sets it also puts it back.
             t.host.preMarket = true;
             t.Send(Reply("A", CHART_DAILY, Today(6, 0), Today(20, 0), {}, "No data"));
             DBAR bar(0, 0, 0, 0, 0, 0);
             EXPECT_FALSE(t.cache->GetCurrentBar("A", bar));
             t.host.preMarket = false;
         }},
        {"a kind 1 reply with bars gives the marker even in pre-market",
         [&](ChartCacheTest& t) {
             // This is the counterpart of the row before: same phase, but an intraday reply that
             // has bars. It leaves the marker as current bar and stores its three bars as well.
             t.host.preMarket = true;
             t.Send(Reply("A", CHART_INTRADAY, Today(6, 0), Today(20, 0), Minutes(Today(9, 30), 3)));
             DBAR bar(0, 0, 0, 0, 0, 0);
             ASSERT_TRUE(t.cache->GetCurrentBar("A", bar));
             EXPECT_TRUE(bar.IsNoData());
             EXPECT_EQ(t.History(CHART_INTRADAY, "A").bars.size(), 3u);
             t.host.preMarket = false;
         }},
        {"a daily reply without intraday history asks four intraday days, unless that was the last request",
         [&](ChartCacheTest& t) {
             // The daily reply finds no intraday history for A and asks for it from 6 June 06:00.
             // When the weekly reply comes there is still none, but the last request already named
             // A, so the count stays at one.
             t.Send(Reply("A", CHART_DAILY, 0, Today(16, 0), held));
             std::vector<CMsgChartRequest> sent = t.host.Sent();
             ASSERT_EQ(sent.size(), 1u);
             EXPECT_EQ(sent[0].kind, CHART_INTRADAY);
             EXPECT_EQ(sent[0].fromTime, At(2026, 6, 6, 6, 0));
             t.Send(Reply("A", CHART_WEEKLY, 0, Today(16, 0), held));
             EXPECT_EQ(t.host.Sent().size(), 1u) << "the last request was for this symbol";
         }},
        {"a grouped intraday reply is dropped for a four-day one-minute request",
         [&](ChartCacheTest& t) {
             // The reply says its bars are five minutes long. The intraday history is kept in
             // single minutes, so nothing is stored and the bars are asked for again with interval
             // 1.
             t.Send(Reply("A", CHART_INTRADAY, Today(6, 0), Today(20, 0), Minutes(Today(9, 30), 3), "", 5));
             EXPECT_TRUE(t.History(CHART_INTRADAY, "A").bars.empty());
             const std::vector<CMsgChartRequest> sent = t.host.Sent();
             ASSERT_EQ(sent.size(), 1u);
             EXPECT_EQ(sent[0].word204, 1);
         }},
        {"every reply is told to the chart windows, also one that stored nothing",
         [&](ChartCacheTest& t) {
             // The chart windows get the head of both replies, the refusal with its status text
             // and the good one with its count, so a waiting window learns of a failure too.
             t.Send(Reply("A", CHART_DAILY, 0, Today(16, 0), {}, "Refused"));
             t.Send(Reply("A", CHART_DAILY, 0, Today(16, 0), held));
             ASSERT_EQ(t.host.notices.size(), 2u);
             EXPECT_EQ(t.host.notices[0].StatusText(), "Refused");
             EXPECT_EQ(t.host.notices[1].count, 1);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh cache also starts without a last request, which several rows depend on. The host
        // lives on, so its lists are emptied by hand.
        cache = std::make_unique<ChartCache>(host);
        host.ClearSent();
        host.notices.clear();
        row.run(*this);
    }
}

TEST_F(ChartCacheTest, DamagedRepliesReadOnlyTheBarsTheFrameHolds)
{
    struct Row {
        const char* name;
        size_t bars;
        int32_t count;
        size_t cut;   // bytes removed from the frame's end (the size word follows)
        size_t stored;
    };
    // The number of bars read is limited both by the count and by what the frame holds. A bar
    // takes 40 bytes, so three bars less 20 bytes leave 100: two whole bars and a part that is
    // dropped. A count of 1000 over two bars gives two, and a negative count gives none.
    const Row rows[] = {{"count beyond the frame", 2, 1000, 0, 2},
                        {"negative count", 2, -5, 0, 0},
                        {"a partial last bar", 3, 3, 20, 2},
                        {"frame shorter than the head", 0, 4, 100, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cache = std::make_unique<ChartCache>(host);
        host.notices.clear();
        std::vector<char> frame = Reply("A", CHART_DAILY, 0, Today(16, 0), Minutes(Today(9, 30), int(row.bars)), "", 1,
                                        row.count);
        frame.resize(frame.size() - row.cut);
        // The size word at byte 4 is rewritten to match the shortened frame. With the old value
        // the message would claim bytes the buffer no longer has, and the test would check
        // something else.
        const int32_t size = static_cast<int32_t>(frame.size());
        std::memcpy(frame.data() + 4, &size, 4);
        Send(frame);
        CBarData h;
        cache->GetHistory(CHART_DAILY, "A", h);
        EXPECT_EQ(h.bars.size(), row.stored);
        // The windows are told once in each row, even when the frame is too short to hold a full
        // head.
        EXPECT_EQ(host.notices.size(), 1u);
    }
}

TEST_F(ChartCacheTest, WhatARepliesCannotUseIsLoggedOncePerKind)
{
    // Cuts half a bar from the end, 3 * 40 - 20 = 100 bytes, and corrects the size word, so the
    // length of the bars is the one thing wrong.
    auto ragged = [](const char* symbol) {
        std::vector<char> frame = Reply(symbol, CHART_DAILY, 0, Today(16, 0), Minutes(Today(9, 30), 3));
        frame.resize(frame.size() - 20);
        const int32_t size = static_cast<int32_t>(frame.size());
        std::memcpy(frame.data() + 4, &size, 4);
        return frame;
    };
    // Spoils the high of the middle bar, so the test can see that the bars on both sides of it are
    // kept.
    auto unpriced = [](const char* symbol, double price) {
        std::vector<DBAR> bars = Minutes(Today(9, 30), 3);
        bars[1].high = price;
        return Reply(symbol, CHART_DAILY, 0, Today(16, 0), bars);
    };
    // Both replies have the same kind of damage. The log names A, which came first, and stays
    // silent about B.
    Send(ragged("A"));
    Send(ragged("B"));
    ASSERT_EQ(host.log.size(), 1u);
    EXPECT_EQ(host.log[0], "Chart reply for A: 100 bytes of bars are not a whole number of bars; the part bar is dropped");
    // NaN and infinity count as one kind of damage, so the second reply adds no line to the log,
    // though its bar is dropped like the first one's.
    Send(unpriced("C", std::nan("")));
    Send(unpriced("D", std::numeric_limits<double>::infinity()));
    ASSERT_EQ(host.log.size(), 2u);
    EXPECT_EQ(host.log[1], "Chart reply for C: a bar whose price is not a number is dropped");
    for (const char* symbol : {"C", "D"}) {
        const CBarData h = History(CHART_DAILY, symbol);
        ASSERT_EQ(h.bars.size(), 2u) << symbol << ": the bar without a price goes, the others stay";
        // The second bar left is the third one sent, 09:32, which proves that 09:31 is the one
        // that went.
        EXPECT_EQ(h.bars[1].time, Minutes(Today(9, 30), 3)[2].time);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Bar queries

class ChartQueriesTest : public ChartCacheTest {
protected:
    // The covered range ends at 16:00 today, so the queries below that end at 16:00 depend on
    // their start alone.
    void Daily(const char* symbol, std::vector<DBAR> bars, int64_t from = At(2026, 1, 1, 0, 0))
    {
        Send(Reply(symbol, CHART_DAILY, from, Today(16, 0), bars));
    }
    // Covers up to 20:00 today, whatever the bars reach. The default start is worked out at each
    // call, so after SetUp has set the time zone.
    void Intraday(const char* symbol, std::vector<DBAR> bars, int64_t from = At(2026, 6, 6, 6, 0))
    {
        Send(Reply(symbol, CHART_INTRADAY, from, Today(20, 0), bars));
    }
    // Today's figures in the market-data cache: open 10, high 12, low 9, last 11, volume 5000.
    void Stock(const char* symbol)
    {
        // The snapshot comes first to make the symbol known, the info message brings open, high
        // and low, and the trade brings last price and volume. None of them passes through the
        // chart cache, so no tick or live bar is made.
        CMsgSymbolData snapshot;
        SetSymbolField(snapshot, symbol);
        snapshot.type = M_SYMBOL_DATA;
        host.stocks->UpdateFromMessage(&snapshot, FALSE);
        CMsgInfo info;
        SetSymbolField(info, symbol);
        info.price1 = 10.0f;
        info.high = 12.0f;
        info.low = 9.0f;
        host.stocks->UpdateFromMessage(&info, FALSE);
        CMsgTrade t = Trade(symbol, 11.0f, 5000, Today(9, 45), 2, "NYS");
        host.stocks->UpdateFromMessage(&t, FALSE);
    }
};

TEST_F(ChartQueriesTest, CoveredRangesAreAnsweredAndOthersRequested)
{
    Daily("A", {DBAR(static_cast<int32_t>(At(2026, 6, 9, 0, 0)), 1, 2, 1, 2, 1)}, At(2026, 3, 1, 0, 0));
    // The daily reply has itself sent a request for intraday bars. It is cleared so that the
    // counts below belong to the queries.
    host.ClearSent();
    // The request matches the covered range exactly, so both ends are inclusive. The next query
    // starts a minute before the range, at 23:59 the evening before, and has to go to the server.
    EXPECT_TRUE(cache->RequestBars(Request("A", CHART_DAILY, At(2026, 3, 1, 0, 0), Today(16, 0))));
    EXPECT_TRUE(host.Sent().empty());
    EXPECT_FALSE(cache->RequestBars(Request("A", CHART_DAILY, At(2026, 2, 28, 23, 59), Today(16, 0))));
    ASSERT_EQ(host.Sent().size(), 1u);
    EXPECT_EQ(host.Sent()[0].kind, CHART_DAILY);

    // Intraday, interval 5: as asked without a holder; lowered to 1 (once) with one that does not cover.
    host.ClearSent();
    // The start on 1 June lies before the range that B is given below, from 6 June, so none of the
    // three calls can be answered from what is held. The first goes out with interval 5, the
    // second with interval 1, and the third repeats the second and is not sent.
    const CMsgChartRequest five = Request("B", CHART_INTRADAY, At(2026, 6, 1, 9, 30), Today(16, 0), 5);
    EXPECT_FALSE(cache->RequestBars(five));
    Intraday("B", Minutes(Today(9, 30), 3), At(2026, 6, 6, 6, 0));
    EXPECT_FALSE(cache->RequestBars(five));
    EXPECT_FALSE(cache->RequestBars(five));
    const std::vector<CMsgChartRequest> sent = host.Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].word204, 5);
    EXPECT_EQ(sent[1].word204, 1);

    // GetBars: two calls for one uncovered range send once; another start sends again.
    host.ClearSent();
    // Nothing is held for C, yet GetBars sends interval 1 on its first request, where RequestBars
    // kept the 5. The repeated call is recognised by its range; a start of 08:00 makes it a new
    // one.
    EXPECT_TRUE(cache->GetBars(Request("C", CHART_INTRADAY, Today(9, 0), Today(16, 0), 5)).bars.empty());
    EXPECT_TRUE(cache->GetBars(Request("C", CHART_INTRADAY, Today(9, 0), Today(16, 0), 5)).bars.empty());
    EXPECT_TRUE(cache->GetBars(Request("C", CHART_INTRADAY, Today(8, 0), Today(16, 0), 5)).bars.empty());
    ASSERT_EQ(host.Sent().size(), 2u);
    EXPECT_EQ(host.Sent()[0].word204, 1) << "sent as one-minute bars";
}

TEST_F(ChartQueriesTest, IntradayBarsFromTheStartWithTheLiveBar)
{
    Intraday("A", Minutes(Today(9, 30), 5));
    // The reply left the no-data marker as current bar, which adds nothing to the answer. So these
    // are just the held bars 09:32, 09:33 and 09:34.
    CBarData got = cache->GetBars(Request("A", CHART_INTRADAY, Today(9, 32), Today(16, 0), 1));
    ASSERT_EQ(got.bars.size(), 3u);
    EXPECT_EQ(got.bars[0].time, Today(9, 32));

    // The reply already holds 100 for 09:34. The live trade falls in the same minute and is added
    // to it, 100 + 7 = 107, instead of showing as a second bar for 09:34.
    CMsgTrade t = Trade("A", 20.0f, 7, Today(9, 34, 20));   // in the last held minute: folded
    Send(t);
    got = cache->GetBars(Request("A", CHART_INTRADAY, Today(9, 32), Today(16, 0), 1));
    ASSERT_EQ(got.bars.size(), 3u);
    EXPECT_EQ(got.bars.back().high, 20.0);
    EXPECT_EQ(got.bars.back().volume, 107);

    // The 09:35:01 trade finishes the live 09:34 bar. It has to be joined with the held bar of the
    // same minute, because appending it would show 09:34 twice. The answer is then 09:32, 09:33,
    // 09:34 and the live 09:35.
    host.now = Today(9, 35, 1);
    CMsgTrade later = Trade("A", 21.0f, 3, Today(9, 35, 1));   // a new minute: appended
    Send(later);
    got = cache->GetBars(Request("A", CHART_INTRADAY, Today(9, 32), Today(16, 0), 1));
    ASSERT_EQ(got.bars.size(), 4u) << "the finished 09:34 bar joined the held one, the live one follows";
    EXPECT_EQ(got.bars[2].time, Today(9, 34));
    EXPECT_EQ(got.bars[2].volume, 107) << "the reply's part of the minute and the live part, once";
    EXPECT_EQ(got.bars[2].high, 20.0);
    EXPECT_EQ(got.bars.back().time, Today(9, 35));
    EXPECT_EQ(got.bars.back().close, 21.0);
    // The live 09:35 bar is added to the answer of GetBars but is not yet part of the history.
    EXPECT_EQ(History(CHART_INTRADAY, "A").bars.size(), 5u) << "09:30 to 09:34, each minute once";
}

TEST_F(ChartQueriesTest, AFeedThatStoppedIsAskedOfTheServerAgainWhenItResumes)
{
    // The same range that Intraday covers. Going by the range alone the second query could be
    // answered from the cache, so a new request shows that the stop made the cache give up what it
    // held.
    const CMsgChartRequest minutes = Request("A", CHART_INTRADAY, At(2026, 6, 6, 6, 0), Today(20, 0), 1);
    struct Row {
        const char* name;
        bool stopped;      // the feed stopped between the first load and the second query
        bool heldAgain;    // the second query is answered from what is held
    };
    const Row rows[] = {
        {"fed throughout: answered from the cache", false, true},
        {"stopped and resumed: asked again", true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cache->Clear();
        // Cleared apart from the held data: a last request left over from the row before could
        // keep the query below from being sent.
        cache->ForgetLastRequest();
        host.now = Today(9, 35, 10);
        Intraday("A", Minutes(Today(9, 30), 6));   // 09:30 to 09:35, the 09:35 bar part of its minute
        Daily("A", {DBAR(static_cast<int32_t>(Today(12, 0)), 10, 11, 9, 10, 1000)});
        // After this trade and the 60 that follow, the live 09:35 bar holds 7 + 60 = 67 on top of
        // the reply's part of that minute, and 61 ticks are held.
        CMsgTrade t = Trade("A", 20.0f, 7, Today(9, 35, 20));
        Send(t);
        for (int i = 0; i < 60; ++i) {
            CMsgTrade tick = Trade("A", 20.0f, 1, Today(9, 35, 21));
            Send(tick);
        }
        ASSERT_FALSE(cache->GetBars(minutes).bars.empty());
        if (row.stopped) {
            // The stop is stamped with the host's time, which still stands at 09:35:10 and not at
            // the stamp of the last trade.
            cache->FeedStopped();
            EXPECT_EQ(cache->UnfedSince(), Today(9, 35, 10));
            host.now = Today(9, 41, 5);   // trades of six minutes never reach the cache
        }
        // Called in both rows. Without a stop before it, it leaves everything held; after a stop
        // it drops the held data and sets the stop time back to 0.
        cache->FeedResumed();
        EXPECT_EQ(cache->UnfedSince(), 0);
        host.ClearSent();
        const CBarData again = cache->GetBars(minutes);
        // After a stop the query comes back empty and sends one request. The live bar, the daily
        // history and the ticks go as well, since each of them lacks the trades of the gap.
        EXPECT_EQ(again.bars.empty(), !row.heldAgain);
        EXPECT_EQ(host.Sent().size(), row.heldAgain ? 0u : 1u);
        DBAR live(0, 0, 0, 0, 0, 0);
        EXPECT_EQ(cache->GetCurrentBar("A", live), row.heldAgain) << "the part-minute live bar goes with the rest";
        CBarData daily;
        EXPECT_EQ(cache->GetHistory(CHART_DAILY, "A", daily), row.heldAgain);
        EXPECT_EQ(cache->GetTickCount("A") > 0, row.heldAgain);
        if (row.heldAgain)
            continue;
        // The answer reaching up to now is what the chart shows: every minute the server gives, once.
        Intraday("A", Minutes(Today(9, 30), 12));
        // The new answer holds 09:30 to 09:41, with the last bar in the minute of the host's
        // present time. The check for 100 in each bar matters most at 09:35, where a live bar kept
        // from before the stop would make it 167.
        const CBarData answered = cache->GetBars(minutes);
        ASSERT_EQ(answered.bars.size(), 12u);
        for (size_t i = 0; i < answered.bars.size(); ++i) {
            EXPECT_EQ(answered.bars[i].time, Today(9, 30) + int64_t(i) * 60);
            EXPECT_EQ(answered.bars[i].volume, 100) << "no part of a minute from before the stop";
        }
    }
    // An empty cache has nothing to forget and says nothing.
    host.log.clear();
    // Clear leaves nothing held, so the stop and the resume that follow have no data to drop.
    cache->Clear();
    cache->FeedStopped();
    cache->FeedResumed();
    EXPECT_TRUE(host.log.empty());
}

TEST_F(ChartQueriesTest, MinuteBarsAreGroupedIntoBucketsStampedWithTheirEnd)
{
    struct Row {
        const char* name;
        std::vector<DBAR> bars;
        int64_t start, end;
        int32_t interval;
        std::vector<std::pair<int64_t, int32_t>> expected;   // time, volume
    };
    // Appends the second run of minutes to a copy of the first, which leaves the gap in time
    // between the two.
    auto join = [](std::vector<DBAR> a, const std::vector<DBAR>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const int64_t dayBefore = At(2026, 6, 9, 9, 30);
    // The first two rows differ in the start alone. Started the day before, 09:30 to 09:34 make
    // one bar of 500; started at 09:30, the first bar stands by itself and the next four make 400.
    // The bars from 09:35 to 09:39 are not in either expected list, as no later bar follows to end
    // their bucket.
    const std::vector<Row> rows = {
        {"start the day before: buckets from 09:30, stamped 09:35", Minutes(Today(9, 30), 10), dayBefore, Today(16, 0),
         5, {{Today(9, 35), 500}}},
        {"start at the first bar: that bar alone, then 09:31-09:34", Minutes(Today(9, 30), 10), Today(9, 30),
         Today(16, 0), 5, {{Today(9, 30), 100}, {Today(9, 35), 400}}},
        // The bucket search stops at the first end not before the bar: the 09:55 bar closes [09:50, 09:55).
        {"a 20-minute gap makes no empty bars", join(Minutes(Today(9, 30), 5), Minutes(Today(9, 55), 6)), dayBefore,
         Today(16, 0), 5, {{Today(9, 35), 500}, {Today(9, 55), 100}, {Today(10, 0), 400}}},
        {"N = 5: the bucket ending 16:05 moves to the next day at the start's time of day",
         join(Minutes(Today(15, 55), 7), Minutes(At(2026, 6, 11, 9, 0), 6)), At(2026, 6, 9, 9, 0), Today(16, 0), 5,
         {{Today(9, 5), 100}, {Today(16, 0), 400}, {At(2026, 6, 11, 9, 5), 600}}},
        {"N = 60: the bucket ending 17:00 stays (its minute is not above 0)",
         join(Minutes(Today(15, 0), 70), Minutes(At(2026, 6, 11, 9, 0), 1)), At(2026, 6, 9, 9, 0), Today(16, 0), 60,
         {{Today(10, 0), 100}, {Today(16, 0), 5900}, {Today(17, 0), 1000}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cache = std::make_unique<ChartCache>(host);
        // The reply starts where the request starts, so the range is covered and GetBars groups at
        // once instead of asking. The bars of 11 June lie past the requested end and are still
        // used, which the N = 5 row shows.
        Intraday("A", row.bars, row.start);
        const CBarData got = cache->GetBars(Request("A", CHART_INTRADAY, row.start, row.end, row.interval));
        // Each minute has a volume of 100, so the volume of a group tells how many minutes went
        // into it.
        std::vector<std::pair<int64_t, int32_t>> actual;
        for (const DBAR& b : got.bars)
            actual.emplace_back(b.time, b.volume);
        EXPECT_EQ(actual, row.expected);
    }
}

TEST_F(ChartQueriesTest, LongerBarsTakeTodaysFigures)
{
    // Filled once for the three parts below: the figures sit in the host's market-data cache and
    // stay when the chart cache is replaced.
    Stock("A");
    const DBAR yesterday(static_cast<int32_t>(At(2026, 6, 9, 0, 0)), 8, 9, 7, 8.5, 100);
    const DBAR today(static_cast<int32_t>(Today(0, 0)), 9, 9.5, 8, 9, 200);

    // The held bar for today is stamped midnight and the host's time is 10:00, so they are matched
    // by day and not by exact time. Today's figures replace the bar, and the volume is 5000, not
    // 5200.
    Daily("A", {yesterday, today});
    CBarData got = cache->GetBars(Request("A", CHART_DAILY, At(2026, 6, 1, 0, 0), Today(16, 0)));
    ASSERT_EQ(got.bars.size(), 2u) << "today's held bar is replaced";
    EXPECT_EQ(got.bars[1].open, 10.0);
    EXPECT_EQ(got.bars[1].high, 12.0);
    EXPECT_EQ(got.bars[1].close, 11.0);
    EXPECT_EQ(got.bars[1].volume, 5000);

    cache = std::make_unique<ChartCache>(host);
    // The newest held bar is yesterday's here, so it must stay as it is. Today's figures become a
    // third bar, stamped with the host's present time.
    Daily("A", {DBAR(static_cast<int32_t>(At(2026, 6, 8, 0, 0)), 8, 9, 7, 8.5, 100), yesterday});
    got = cache->GetBars(Request("A", CHART_DAILY, At(2026, 6, 1, 0, 0), Today(16, 0)));
    ASSERT_EQ(got.bars.size(), 3u) << "today's bar appended";
    EXPECT_EQ(got.bars[2].time, host.now);

    cache = std::make_unique<ChartCache>(host);
    // The bar of Monday 8 June belongs to the running week, so today is added to it and does not
    // replace it. The high is the larger of 11 and 12, the low the smaller of 8.5 and 9, the close
    // is today's 11, and the volume 300 + 5000 = 5300.
    Send(Reply("A", CHART_WEEKLY, At(2026, 1, 1, 0, 0), Today(16, 0),
               {DBAR(static_cast<int32_t>(At(2026, 6, 8, 0, 0)), 7.5, 11, 8.5, 10.5, 300)}));
    got = cache->GetBars(Request("A", CHART_WEEKLY, At(2026, 1, 1, 0, 0), Today(16, 0)));
    ASSERT_EQ(got.bars.size(), 1u);
    EXPECT_EQ(got.bars[0].open, 7.5) << "the week keeps its open";
    EXPECT_EQ(got.bars[0].high, 12.0);
    EXPECT_EQ(got.bars[0].low, 8.5);
    EXPECT_EQ(got.bars[0].close, 11.0);
    EXPECT_EQ(got.bars[0].volume, 5300);
}

TEST(ChartFilterBars, KeepsTheInclusiveRange)
{
    std::vector<DBAR> bars = {DBAR(10, 1, 1, 1, 1, 0), DBAR(20, 2, 2, 2, 2, 0), DBAR(20, 3, 3, 3, 3, 0),
                              DBAR(30, 4, 4, 4, 4, 0)};
    // Filters the caller's vector in place. With both bounds at 20 the two bars stamped 20 stay,
    // in their old order; equal times are not merged.
    ChartCache::FilterBars(bars, 20, 20);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[1].open, 3.0);
    // Works on the two bars left by the first call. Neither lies between 0 and 5, and an empty
    // result is valid.
    ChartCache::FilterBars(bars, 0, 5);
    EXPECT_TRUE(bars.empty());
}
