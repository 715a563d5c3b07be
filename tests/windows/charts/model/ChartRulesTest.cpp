// The chart window's pure rules: lists, request ranges, navigation, paging, live steps and loading.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/core/CClock.h"
#include "windows/charts/model/ChartLiveRules.h"
#include "windows/charts/model/ChartRules.h"

using namespace charts;

namespace {

// Pins local time to one daylight saving rule, so that the dates built by At mean the same
// instants on any machine. The variable belongs to the whole process, so TearDown puts back what
// SetUp found; otherwise later tests would run in this zone.
class ChartRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The text is copied before setenv runs, since the pointer from getenv may no longer be
        // valid once the environment changes.
        const char* old = std::getenv("TZ");
        hadTz = old != nullptr;
        oldTz = old ? old : "";
        setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
        // Makes the C library take up the new zone now; some conversion functions, such as
        // localtime_r, need not reread the variable themselves.
        tzset();
    }
    void TearDown() override
    {
        // An empty TZ is not the same as none, so a variable that was not set before is removed
        // instead of being set to "".
        if (hadTz)
            setenv("TZ", oldTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // Without a time of day this gives local midnight, to which the rows below add the session
    // offsets in seconds.
    static int64_t At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
    {
        return CClock::FromLocal(y, mo, d, h, mi, s);
    }
    bool hadTz = false;
    std::string oldTz;
};

}  // namespace

TEST_F(ChartRules, IntervalPositionsGiveKindSentAndKeptInterval)
{
    // The sent interval is 1 on the tick row and on every minute row, so it does not carry the bar
    // width; the kept one does, such as 13 for "13M". Daily, weekly and monthly use 0 for both.
    // Position -1, with nothing selected, falls back to a one-minute request.
    struct Row {
        int position;
        const char* text;
        int kind, sent, kept;
    } rows[] = {
        {0, "Daily", 2, 0, 0},   {1, "Weekly", 3, 0, 0}, {2, "Monthly", 4, 0, 0}, {3, "Tick", 1, 1, 5},
        {4, "1M", 1, 1, 1},      {5, "3M", 1, 1, 3},     {6, "5M", 1, 1, 5},      {8, "13M", 1, 1, 13},
        {12, "60M", 1, 1, 60},   {-1, "Daily", 1, 1, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.position);
        // Position -1 has no list entry, so its text is not looked up.
        if (r.position >= 0) {
            EXPECT_STREQ(IntervalAt(r.position).text, r.text);
        }
        RangeInput in;
        in.kind = KindOfPosition(r.position);
        in.now = At(2008, 3, 10, 10);
        in.selectedInterval = r.position >= 0 ? IntervalAt(r.position).data : 1;
        const RangeResult out = ComputeRequestRange(in);
        EXPECT_EQ(out.kind, r.kind);
        EXPECT_EQ(out.interval, r.kept);
        EXPECT_EQ(SentInterval(out.kind, out.interval), r.sent);
    }
    EXPECT_EQ(KindOfPosition(3), 5) << "the tick position is kind 5; a request built for it is kind 1";
    // Five ids apart gives five positions apart: 33194 is position 3 and 33197 minus 33194 would
    // suggest 6, yet 33197 is position 8, so the mapping has to be looked up and not computed. An
    // id that is no interval command gives -1.
    EXPECT_EQ(PositionOfIntervalCommand(33197), 8);
    EXPECT_EQ(PositionOfIntervalCommand(33194), 3);
    EXPECT_EQ(PositionOfIntervalCommand(1), -1);
    EXPECT_EQ(DrawingTypeOfStyle(BarStyleAt(2).code), 501) << "HollowCandle draws as 501";
    EXPECT_EQ(BarStyleAt(PositionOfStyleCommand(33071)).code, 506);
}

TEST_F(ChartRules, RequestRangesByKindFreshOlderPinnedAndForced)
{
    const int64_t start = kDefaultSessionStart, end = kDefaultSessionEnd;
    // A rangeFrom of -1 gives the fresh ranges. Otherwise older history is reached from the year
    // of rangeFrom: for daily bars 2001 gives 1 January 1999, two years earlier, while 1996 would
    // give 1994 and is held at 1995.
    struct Row {
        const char* name;
        int kind;
        int64_t now, rangeFrom;
        bool force, pinned;
        bool send;
        // The span is one day, one week or thirty days in seconds, and 0 for minute bars. Minute
        // ranges subtract whole 86400-second days, so across the clock change of 9 March 2008 the
        // fresh start falls at 05:00 local time on 6 March, not 06:00.
        int64_t from, to, span;
    } rows[] = {
        {"daily fresh", 2, At(2008, 3, 10, 10), -1, false, false, true, At(2006, 3, 10, 12), At(2008, 3, 10, 12),
         86400},
        {"29 February rolls into March", 2, At(2008, 2, 29, 10), -1, false, false, true, At(2006, 3, 1, 12),
         At(2008, 2, 29, 12), 86400},
        {"daily older from 1996", 2, At(2008, 3, 10, 10), At(1996, 5, 3, 12), false, false, true,
         At(1995, 1, 1) + start, At(1996, 5, 3) + end, 86400},
        {"daily older from 2001", 2, At(2008, 3, 10, 10), At(2001, 5, 3, 12), false, false, true,
         At(1999, 1, 1) + start, At(2001, 5, 3) + end, 86400},
        {"daily older from 2006", 2, At(2008, 3, 10, 10), At(2006, 3, 10, 12), false, false, true,
         At(2004, 1, 1) + start, At(2006, 3, 10) + end, 86400},
        {"daily stops at 1995", 2, At(2008, 3, 10, 10), At(1995, 6, 1, 12), false, false, false, 0, 0, 86400},
        {"daily forced is fresh", 2, At(2008, 3, 10, 10), At(2001, 5, 3, 12), true, false, true,
         At(2006, 3, 10, 12), At(2008, 3, 10, 12), 86400},
        {"weekly fresh", 3, At(2008, 3, 10, 10), -1, false, false, true, At(2004, 3, 10, 12), At(2008, 3, 10, 12),
         604800},
        {"weekly pinned", 3, At(2008, 3, 10, 10), -1, false, true, true, At(2002, 3, 10, 12), At(2008, 3, 10, 12),
         604800},
        {"weekly forced keeps the older column", 3, At(2008, 3, 10, 10), At(2004, 3, 10, 12), true, false, true,
         At(2000, 1, 1) + start, At(2004, 3, 10) + end, 604800},
        {"monthly fresh", 4, At(2008, 3, 10, 10), -1, false, false, true, At(2000, 3, 10) + start,
         At(2008, 3, 10) + end, 2592000},
        {"monthly pinned", 4, At(2008, 3, 10, 10), -1, false, true, true, At(1998, 3, 10) + start,
         At(2008, 3, 10) + end, 2592000},
        {"monthly older", 4, At(2008, 3, 10, 10), At(2000, 3, 10, 12), false, false, true, At(1993, 1, 1) + start,
         At(1999, 3, 10) + end, 2592000},
        {"minutes fresh", 1, At(2008, 3, 10, 10), -1, false, false, true, At(2008, 3, 10) + 6 * 3600 - 4 * 86400,
         At(2008, 3, 10, 20), 0},
        {"minutes older", 1, At(2008, 3, 10, 10), At(2008, 3, 6, 6), false, false, true,
         At(2008, 3, 6) + 6 * 3600 - 5 * 86400, At(2008, 3, 6) + 20 * 3600 - 86400, 0},
        {"minutes forced", 1, At(2008, 3, 10, 10), At(2008, 3, 6, 6), true, false, true,
         At(2008, 3, 10) + 6 * 3600 - 4 * 86400, At(2008, 3, 10, 20), 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new input for each row keeps one row's force or pinned flag from reaching the next.
        RangeInput in;
        in.kind = r.kind;
        in.now = r.now;
        in.rangeFrom = r.rangeFrom;
        in.forceReload = r.force;
        in.pinned = r.pinned;
        const RangeResult out = ComputeRequestRange(in);
        EXPECT_EQ(out.send, r.send);
        // Checked before the early exit because the span is filled in even when nothing is to be
        // sent; the two range ends are then not compared.
        EXPECT_EQ(out.barSpan, r.span);
        if (!r.send)
            continue;
        EXPECT_EQ(out.from, r.from);
        EXPECT_EQ(out.to, r.to);
    }
}

TEST_F(ChartRules, ResetZoomsOutAroundTheViewWithinTheRecords)
{
    // 600 bars against 500 are 100 too many, so each end moves in by 50: 20 becomes 70 and 619
    // becomes 569. visibleBars is last minus first, hence 499 and not 500.
    const ResetView a = ComputeReset(20, 619, 600, 600, 500);
    EXPECT_TRUE(a.changed);
    EXPECT_EQ(a.first, 70);
    EXPECT_EQ(a.last, 569);
    EXPECT_EQ(a.visibleBars, 499);
    // Here 400 is 100 short of 500, so the ends would move out by 50 to -40 and 459; they are held
    // at 0 and at the 450 records.
    const ResetView b = ComputeReset(10, 409, 400, 450, 500);
    EXPECT_EQ(b.first, 0);
    EXPECT_EQ(b.last, 450);
    EXPECT_EQ(b.visibleBars, 450);
    EXPECT_FALSE(ComputeReset(1, 500, 500, 900, 500).changed) << "already at the widest zoom";

    // Both limits are exclusive: 499 bars may still grow and 11 may still shrink, but 500 and 10
    // may not.
    EXPECT_FALSE(CanZoomOut(500, 500, false, false));
    EXPECT_TRUE(CanZoomOut(499, 500, false, false));
    EXPECT_FALSE(CanZoomIn(10, 10, false, false));
    EXPECT_TRUE(CanZoomIn(11, 10, false, false));
    EXPECT_FALSE(CanZoomIn(100, 10, true, false)) << "not while extending";
    EXPECT_FALSE(CanZoomOut(100, 500, false, true)) << "not while pinned";
}

TEST_F(ChartRules, ScrollPageIsGuardedAgainstNothingVisible)
{
    // 300 over 25 gives 12. 300 over 5 would give 60, but the page is held to a tenth of the first
    // argument, 30.
    EXPECT_EQ(ScrollPage(300, 25), 12);
    EXPECT_EQ(ScrollPage(300, 5), 30);
    // A tenth of 9 is 0 in whole numbers, and the result is raised to 1 so that a page still
    // moves.
    EXPECT_EQ(ScrollPage(9, 3), 1);
    // With nothing visible there is no division by zero; the tenth is used.
    EXPECT_EQ(ScrollPage(300, 0), 30);
    EXPECT_EQ(ScrollPage(0, 0), 1);
}

TEST_F(ChartRules, OlderHistoryPagingStopsAt1995And25Days)
{
    const int64_t now = At(2008, 3, 10, 10);
    EXPECT_TRUE(CanLoadOlderHistory(-1, -1, 1, now));
    // The limit for daily bars goes by the calendar year: the last day of 1995 is refused, the
    // second of January 1996 is accepted.
    EXPECT_FALSE(CanLoadOlderHistory(At(1995, 12, 31, 12), now, 2, now));
    EXPECT_TRUE(CanLoadOlderHistory(At(1996, 1, 2, 12), now, 2, now));
    // Kind 1 is limited by age instead, and exactly 25 days already counts as too old.
    EXPECT_TRUE(CanLoadOlderHistory(now - 24 * 86400, now, 1, now));
    EXPECT_FALSE(CanLoadOlderHistory(now - 25 * 86400, now, 1, now));

    EXPECT_EQ(DecideOlderHistory(false, At(2006, 3, 10, 12), 2, now, 5), OlderHistory::Ask);
    // A request under way gives Nothing and not Stop, so paging can go on after the answer.
    EXPECT_EQ(DecideOlderHistory(true, At(2006, 3, 10, 12), 2, now, 5), OlderHistory::Nothing)
        << "asks once until the answer came";
    // Only the last argument differs from the first call: 5 still asks and 6 stops, although 2006
    // is well clear of the 1995 limit.
    EXPECT_EQ(DecideOlderHistory(false, At(2006, 3, 10, 12), 2, now, 6), OlderHistory::Stop);
    EXPECT_EQ(DecideOlderHistory(false, At(1995, 3, 10, 12), 2, now, 1), OlderHistory::Stop);
    EXPECT_EQ(DecideOlderHistory(false, now - 24 * 86400, 1, now, 1), OlderHistory::Ask);
    EXPECT_EQ(DecideOlderHistory(false, now - 25 * 86400, 1, now, 1), OlderHistory::Stop);
}

TEST_F(ChartRules, TradeFilterByExchangeMarketAndRegionalPrints)
{
    // Exchange and market are judged together: NAS passes with market 1 but not with 3. The
    // regional flag admits PSE with market 1, but neither PSE with market 4 nor ADF.
    struct Row {
        const char* exchange;
        int market;
        bool regional, charted;
    } rows[] = {
        {"", 45, false, true},     {"", 1, false, false},    {"NAS", 1, false, true},   {"NYS", 2, false, true},
        {"AMX", 15, false, true},  {"NAS", 3, false, false}, {"PSE", 1, false, false},  {"PSE", 1, true, true},
        {"PSE", 4, true, false},   {"ADF", 1, true, false},  {"ADF", 45, false, false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(IsChartedTrade(r.exchange, r.market, r.regional), r.charted)
            << r.exchange << " " << r.market << " " << r.regional;
    }
}

TEST_F(ChartRules, LiveTradesBySessionMinuteBucketAndDay)
{
    const int64_t start = kDefaultSessionStart, end = kDefaultSessionEnd;
    // The session is judged by the minute, so the whole of 16:00 still belongs to it and 16:00:59
    // is in. InDayWindow, tested further down, is stricter and refuses 16:00:01.
    for (auto [h, m, s, in] : {std::tuple{9, 29, 59, false}, {9, 30, 0, true}, {12, 0, 0, true}, {16, 0, 59, true},
                               {16, 1, 0, false}, {8, 45, 0, false}}) {
        EXPECT_EQ(InSession(At(2008, 3, 10, h, m, s), start, end), in) << h << ":" << m << ":" << s;
    }

    // The five-minute bar from 10:05 holds trades up to 10:09:59; one at exactly 10:10:00 opens
    // the next bar.
    const int64_t bar = At(2008, 3, 10, 10, 5);
    EXPECT_FALSE(MinuteStep(At(2008, 3, 10, 10, 9, 59), bar, 5).append);
    const LiveStep opens = MinuteStep(At(2008, 3, 10, 10, 10, 0), bar, 5);
    EXPECT_TRUE(opens.append);
    EXPECT_EQ(opens.barTime, At(2008, 3, 10, 10, 10));

    const int64_t yesterday = At(2008, 3, 9, 12, 30);
    const LiveStep today = DayStep(At(2008, 3, 10, 9, 45), yesterday);
    EXPECT_TRUE(today.append);
    // The new day's bar takes its date from the trade but its time of day from the bar before, so
    // 12:30 is kept and not 9:45.
    EXPECT_EQ(today.barTime, At(2008, 3, 10, 12, 30));
    // Later on the same date is not a new day, even though the trade is past the bar's own time.
    EXPECT_FALSE(DayStep(At(2008, 3, 10, 15, 0), At(2008, 3, 10, 12, 30)).append);

    EXPECT_FLOAT_EQ(RoundTradePrice(10.2349999f), 10.23f);
    // Cutting off the decimals would give 10.22; the price is rounded to the nearest cent.
    EXPECT_FLOAT_EQ(RoundTradePrice(10.2299f), 10.23f);
}

TEST_F(ChartRules, ViewFollowsUnlessScrolledBack)
{
    // 100 records, 25 in view ending at 100: a new record 101 is followed.
    FollowView v = FollowAppendedBar(76, 25, 1, 101, 25);
    // First 76 plus 25 in view reaches the new count of 101, so the view moves: last is 101 and
    // first is 101 less 25.
    EXPECT_TRUE(v.move);
    EXPECT_EQ(v.last, 101);
    EXPECT_EQ(v.first, 76);
    // Scrolled back so that the newest is 6 out of view.
    v = FollowAppendedBar(70, 25, 1, 101, 25);
    // 70 plus 25 is 95, six short of 101, so the user's place is kept and only a redraw is
    // counted.
    EXPECT_FALSE(v.move);
    EXPECT_TRUE(v.countRedraw);
    // 3 less 25 would be -22.
    EXPECT_EQ(FollowAppendedBar(1, 3, 1, 3, 25).first, 0) << "never below 0";
}

TEST_F(ChartRules, TickChartFollowRules)
{
    TickFollowInput in;
    in.firstVisible = 76;
    in.inView = 25;
    in.count = 101;
    in.visibleBars = 25;
    // Follow option set: always follows while near the end.
    in.followOption = true;
    TickFollow f = FollowTick(in);
    EXPECT_TRUE(f.setLast && f.setFirst);
    EXPECT_EQ(f.first, 76);
    // 60 plus 25 is 85, so even the follow option does not pull a view back from this far.
    in.firstVisible = 60;  // 16 out of view
    EXPECT_FALSE(FollowTick(in).setLast);
    // Follow option clear: only after an idle timer tick or more than 5 pending changes.
    in.followOption = false;
    // Puts the view near the end again, so that the pending count alone decides the next results.
    in.firstVisible = 76;
    in.pendingRedraws = 3;
    EXPECT_FALSE(FollowTick(in).setLast) << "3 ticks within one timer interval do not move it";
    in.pendingRedraws = 6;
    f = FollowTick(in);
    EXPECT_TRUE(f.setLast && f.clearIdle && f.setFollowCount);
    // Goes back below the threshold so that the idle timer must be what makes the view follow.
    in.pendingRedraws = 1;
    in.timerIdle = true;
    EXPECT_TRUE(FollowTick(in).setLast);
    // When pinned, the last position advances while the first is left alone, so the view widens
    // instead of sliding.
    in.pinned = true;
    f = FollowTick(in);
    EXPECT_TRUE(f.setLast && !f.setFirst && f.clearIdle);
}

TEST_F(ChartRules, LoadingFillersDayWindowAndTodaysVolumeMark)
{
    // The filler count is wanted less present plus one: 25 less 10 plus 1 is 16. For 30 present it
    // would be -4 and is held at 0.
    EXPECT_EQ(FillerCount(10, 25), 16);
    EXPECT_EQ(FillerCount(25, 25), 1);
    EXPECT_EQ(FillerCount(30, 25), 0);
    const int64_t start = kDefaultSessionStart, end = kDefaultSessionEnd;
    EXPECT_FALSE(InDayWindow(At(2008, 3, 10, 9, 29, 59), start, end));
    EXPECT_TRUE(InDayWindow(At(2008, 3, 10, 9, 30, 0), start, end));
    EXPECT_TRUE(InDayWindow(At(2008, 3, 10, 16, 0, 0), start, end));
    EXPECT_FALSE(InDayWindow(At(2008, 3, 10, 16, 0, 1), start, end));
    // The result is an index into the whole list, and of the two equal volumes the earlier is
    // marked.
    EXPECT_EQ(TodayVolumeMark({0, 0, 5, 5, 3}, {true, true, true, true, true}), 2);
    // The 9 at index 0 is passed over because its flag is false, and the index still counts that
    // entry.
    EXPECT_EQ(TodayVolumeMark({9, 0, 5}, {false, true, true}), 2) << "earlier days keep their volumes";
    // With no entry flagged there is nothing to mark, which is reported as -1.
    EXPECT_EQ(TodayVolumeMark({9, 8}, {false, false}), -1);
    EXPECT_TRUE(HasNoVolume("$INDU"));
    EXPECT_TRUE(HasNoVolume("BRK/A"));
    EXPECT_FALSE(HasNoVolume("MSFT"));
    int count = 0;
    const char* const* symbols = IndexSymbols(count);
    // Must hold before the loop, which uses the count as the bound for reading the array.
    ASSERT_EQ(count, 18);
    for (int i = 1; i < count; ++i) {
        // The names are turned into strings because comparing the pointers would compare
        // addresses. Strictly ascending order also rules out duplicates.
        EXPECT_LT(std::string(symbols[i - 1]), std::string(symbols[i]));
    }
}
