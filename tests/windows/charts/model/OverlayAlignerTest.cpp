// Putting an overlaid symbol's bars on the base chart's time grid.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/core/CClock.h"
#include "windows/charts/model/COverlayAligner.h"

namespace {

// What RecordTime answers for a record that does not exist; no bar in these tests has such a time.
constexpr double kEmpty = -987654321.0;

// A base chart: record times of its ".close" series; counts reads past its last record.
class FakeChart : public IOverlayChart {
public:
    std::string symbol = "IBM";
    std::vector<int64_t> records;
    int periodCode = -1;
    int readsPastEnd = 0;

    std::string BaseSymbol() const override { return symbol; }
    void SetPeriodCode(int code) override { periodCode = code; }
    int RecordCount(const std::string&) override { return static_cast<int>(records.size()); }
    // Records are numbered from 1 here, while RecordAt below answers with an index from 0. A
    // request outside 1 to size is counted instead of failing, so a test can assert afterwards
    // that none was made.
    double RecordTime(const std::string&, int record) override
    {
        if (record < 1 || record > static_cast<int>(records.size())) {
            ++readsPastEnd;
            return kEmpty;
        }
        return static_cast<double>(records[record - 1]);
    }
    // Matches the time exactly: a value between two records gives -1, not the nearest one.
    int RecordAt(double value) override
    {
        for (size_t i = 0; i < records.size(); ++i)
            if (static_cast<double>(records[i]) == value)
                return static_cast<int>(i);
        return -1;
    }
};

class OverlayAligner : public ::testing::Test {
protected:
    // The aligner works with local clock times such as 9:30 and 16:00, so the zone is fixed to
    // make the results the same on every machine. Daylight time starts on the second Sunday of
    // March, the 9th in 2008, so the days used here, the 10th to the 17th, all lie after the
    // change.
    void SetUp() override
    {
        const char* old = std::getenv("TZ");
        hadTz = old != nullptr;
        // Copied before setenv, which may invalidate the pointer that getenv returned.
        oldTz = old ? old : "";
        setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
        tzset();
    }
    void TearDown() override
    {
        if (hadTz)
            setenv("TZ", oldTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // Every date in these tests is a day of March 2008, given in local time.
    static int64_t At(int d, int h = 0, int mi = 0) { return CClock::FromLocal(2008, 3, d, h, mi, 0); }
    static DBAR Bar(int64_t t, double close) { return DBAR(static_cast<int32_t>(t), close, close, close, close, 100); }
    static std::vector<int64_t> Minutes(int d, int fromH, int fromM, int count)
    {
        std::vector<int64_t> out;
        for (int i = 0; i < count; ++i)
            out.push_back(At(d, fromH, fromM) + int64_t(i) * 60);
        return out;
    }
    static std::vector<int64_t> Times(const std::vector<DBAR>& bars)
    {
        std::vector<int64_t> out;
        for (const DBAR& b : bars)
            out.push_back(b.time);
        return out;
    }
    // Input for a minute chart whose symbol is itself the base. `today` is the current time of the
    // run, to the second, and not just a date; firstTime stays at its default.
    OverlayAlignInput Base(int interval, int64_t today, const std::string& main = "IBM")
    {
        OverlayAlignInput in;
        in.kind = 1;
        in.interval = interval;
        in.isBase = true;
        in.today = today;
        in.mainSymbol = main;
        return in;
    }

    // Declared before the aligner, which is built on it and calls it during Align, so the chart is
    // also destroyed after it.
    FakeChart chart;
    COverlayAligner aligner{chart};
    bool hadTz = false;
    std::string oldTz;
};

// 12 March 2008 is a Wednesday.
TEST_F(OverlayAligner, OneMinuteBaseFillsTheGapWithTheBarBefore)
{
    // 9:32 has no bar and repeats the close of 9:31, which gives four entries from three bars.
    aligner.Align({Bar(At(12, 9, 30), 1), Bar(At(12, 9, 31), 2), Bar(At(12, 9, 33), 3)}, "IBM",
                  Base(1, At(12, 9, 33)));
    EXPECT_EQ(Times(aligner.overlayBars), Minutes(12, 9, 30, 4));
    ASSERT_EQ(aligner.overlayBars.size(), 4u);
    EXPECT_EQ(aligner.overlayBars[2].close, 2);
    EXPECT_EQ(aligner.overlayBars[3].close, 3);
    EXPECT_EQ(chart.periodCode, 1);
}

TEST_F(OverlayAligner, FiveMinutesFromBarsAt931TakeTheBucketStartsOnly)
{
    // Bars at 9:31 to 9:40, each with its minute as the close, so a close tells which bar was
    // taken. The 9:30 bucket has no bar of its own start and takes the first one inside it, 31;
    // the 9:35 bucket takes 35 and leaves 36 to 39 unused.
    std::vector<DBAR> bars;
    for (int m = 31; m <= 40; ++m)
        bars.push_back(Bar(At(12, 9, m), m));
    aligner.Align(bars, "IBM", Base(5, At(12, 9, 39)));
    EXPECT_EQ(Times(aligner.overlayBars), (std::vector<int64_t>{At(12, 9, 30), At(12, 9, 35), At(12, 9, 40)}));
    EXPECT_EQ(aligner.overlayBars[0].close, 31);
    EXPECT_EQ(aligner.overlayBars[1].close, 35);
}

TEST_F(OverlayAligner, PreMarketAndAfterCloseBarsArePassedOverAndTheBucketAt1600Kept)
{
    aligner.Align({Bar(At(12, 8, 0), 1), Bar(At(12, 9, 30), 2), Bar(At(12, 15, 59), 3), Bar(At(12, 16, 0), 4),
                   Bar(At(12, 16, 5), 5)},
                  "IBM", Base(1, At(12, 16, 30)));
    // 9:30 to 16:00 is 390 minutes, and both ends have an entry, hence 391. The bars at 8:00 and
    // 16:05 add none.
    ASSERT_EQ(aligner.overlayBars.size(), 391u);
    EXPECT_EQ(aligner.overlayBars.front().time, At(12, 9, 30));
    EXPECT_EQ(aligner.overlayBars.front().close, 2);
    EXPECT_EQ(aligner.overlayBars.back().time, At(12, 16, 0));
    EXPECT_EQ(aligner.overlayBars.back().close, 4);
}

TEST_F(OverlayAligner, SixtyMinutesWithoutABaseChartStartAt1000)
{
    aligner.Align({Bar(At(12, 10, 0), 1), Bar(At(12, 11, 0), 2)}, "IBM", Base(60, At(12, 10, 30)));
    ASSERT_FALSE(aligner.overlayBars.empty());
    EXPECT_EQ(aligner.overlayBars.front().time, At(12, 10, 0));
    EXPECT_EQ(aligner.overlayBars[1].time, At(12, 11, 0));
}

TEST_F(OverlayAligner, AWeekendResumesOnMondayAtTheDayStart)
{
    // Friday 14 March, Monday 17 March.
    aligner.Align({Bar(At(14, 15, 59), 1), Bar(At(17, 9, 30), 2), Bar(At(17, 9, 31), 3)}, "IBM",
                  Base(1, At(17, 9, 31)));
    const auto times = Times(aligner.overlayBars);
    // Must come before the subtraction below, which would wrap around on an unsigned size under 3.
    ASSERT_GE(times.size(), 3u);
    const size_t fridayClose = times.size() - 3;
    // Friday's last bar is at 15:59, so the 16:00 entry is a filled one, and the next entry is
    // already Monday 9:30.
    EXPECT_EQ(times[fridayClose], At(14, 16, 0));
    EXPECT_EQ(times[fridayClose + 1], At(17, 9, 30));
    EXPECT_EQ(aligner.overlayBars[fridayClose + 1].close, 2);
    EXPECT_EQ(times[fridayClose + 2], At(17, 9, 31));
    for (int64_t t : times)
        EXPECT_TRUE(t < At(15) || t >= At(17)) << "no weekend entry";
}

TEST_F(OverlayAligner, TheMainSymbolSkipsADayWithoutBarsAnotherSymbolOnlyWhereTheChartHasNone)
{
    const std::vector<DBAR> bars{Bar(At(10, 9, 30), 1), Bar(At(10, 9, 31), 2), Bar(At(12, 9, 30), 3),
                                 Bar(At(12, 9, 31), 4)};
    // Counts the entries from midnight of the 11th up to midnight of the 12th, the day on which
    // the symbol has no bars.
    auto count11 = [&] {
        int n = 0;
        for (const DBAR& b : aligner.overlayBars)
            n += b.time >= At(11) && b.time < At(12);
        return n;
    };
    aligner.Align(bars, "IBM", Base(1, At(12, 9, 31)));
    EXPECT_EQ(count11(), 0);

    // MSFT over IBM whose chart has records on the 11th: the 11th is filled with the bar after the gap.
    for (int d : {10, 11})
        for (int64_t t : Minutes(d, 9, 30, 391))
            chart.records.push_back(t);
    for (int64_t t : Minutes(12, 9, 30, 2))
        chart.records.push_back(t);
    OverlayAlignInput in = Base(1, At(12, 9, 31));
    in.isBase = false;
    // Both versions of the chart below begin on the 10th at 9:30, so this value also holds for the
    // last Align call.
    in.firstTime = static_cast<double>(chart.records.front());
    aligner.Align(bars, "MSFT", in);
    EXPECT_EQ(count11(), 391);
    // The chart has 391 + 391 + 2 = 784 records, so filling may produce at most 786 entries.
    EXPECT_LE(aligner.overlayBars.size(), chart.records.size() + 2);

    // The same chart without the 11th: skipped.
    chart.records.clear();
    for (int64_t t : Minutes(10, 9, 30, 391))
        chart.records.push_back(t);
    for (int64_t t : Minutes(12, 9, 30, 2))
        chart.records.push_back(t);
    aligner.Align(bars, "MSFT", in);
    EXPECT_EQ(count11(), 0);
}

TEST_F(OverlayAligner, DailyGapOfTheBaseChartTakesTheNextBarAndRecordsNeverRunOut)
{
    // Daily entries stand at 12:30 of their date, though the symbol's own bars are stamped at
    // midnight.
    chart.records = {At(10, 12, 30), At(11, 12, 30), At(12, 12, 30)};
    OverlayAlignInput in;
    in.kind = 2;
    in.interval = 0;
    in.isBase = false;
    in.firstTime = static_cast<double>(chart.records.front());
    in.today = At(12, 15);
    in.mainSymbol = "IBM";
    aligner.Align({Bar(At(10), 1), Bar(At(12), 3)}, "MSFT", in);
    EXPECT_EQ(Times(aligner.overlayBars), chart.records);
    ASSERT_EQ(aligner.overlayBars.size(), 3u);
    // The 11th takes the bar of the 12th, the one after the gap; the one-minute gap above took the
    // bar before it.
    EXPECT_EQ(aligner.overlayBars[1].close, 3);
    EXPECT_EQ(chart.periodCode, 100);

    // The base chart ends before the symbol's later bar: at most its records, no read past them.
    chart.records = {At(10, 12, 30), At(11, 12, 30)};
    chart.readsPastEnd = 0;
    aligner.Align({Bar(At(10), 1), Bar(At(12), 3), Bar(At(13), 4)}, "MSFT", in);
    EXPECT_EQ(Times(aligner.overlayBars), chart.records);
    EXPECT_EQ(chart.readsPastEnd, 0);

    // As the base symbol: every bar at 12:30 of its date, nothing limits them.
    in.isBase = true;
    in.firstTime = 0;
    aligner.Align({Bar(At(10), 1), Bar(At(12), 3), Bar(At(13), 4)}, "IBM", in);
    EXPECT_EQ(Times(aligner.overlayBars), (std::vector<int64_t>{At(10, 12, 30), At(12, 12, 30), At(13, 12, 30)}));
}

TEST_F(OverlayAligner, TailFillRepeatsTheLastEntryToNowOnlyFromTwoEntries)
{
    // The 20 seconds past 9:35 add no entry: the tail ends at 9:35, which makes six entries from
    // 9:30.
    aligner.Align({Bar(At(12, 9, 30), 1), Bar(At(12, 9, 31), 2)}, "IBM", Base(1, At(12, 9, 35) + 20));
    EXPECT_EQ(Times(aligner.overlayBars), Minutes(12, 9, 30, 6));
    EXPECT_EQ(aligner.overlayBars.back().close, 2);

    // After the close the tail stops at 16:00.
    aligner.Align({Bar(At(12, 15, 58), 1), Bar(At(12, 15, 59), 2)}, "IBM", Base(1, At(12, 18, 0)));
    EXPECT_EQ(aligner.overlayBars.back().time, At(12, 16, 0));

    // With a single entry there is no tail, although the time is five minutes on.
    aligner.Align({Bar(At(12, 9, 30), 1)}, "IBM", Base(1, At(12, 9, 35)));
    EXPECT_EQ(aligner.overlayBars.size(), 1u);
}

TEST_F(OverlayAligner, AZeroMinuteIntervalEndsAsOneMinute)
{
    // A step of 0 would never move forward; it is taken as one minute, so 9:31 is filled between
    // the two bars.
    aligner.Align({Bar(At(12, 9, 30), 1), Bar(At(12, 9, 32), 2)}, "IBM", Base(0, At(12, 9, 32)));
    EXPECT_EQ(Times(aligner.overlayBars), Minutes(12, 9, 30, 3));
}

}  // namespace
