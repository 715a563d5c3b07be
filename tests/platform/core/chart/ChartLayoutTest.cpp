/*
 * Builds small chart models by hand and checks how CChartLayout turns them into scales, pixel
 * positions, time labels and hit tests for a given width and height. The fixture prepares a candle
 * panel 0 and a volume panel 1; the tests append bars, choose what is visible, then construct a
 * layout and question it. After a change to the view or the look they construct a new layout
 * rather than reuse the old one. Records count from 1, so the first bar appended is record 1.
 */
#include "platform/core/chart/CChartLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

using namespace chart;

namespace {

constexpr double kGap = kEmpty;

class ChartLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Day starts and clock labels are expected in New York time, so the zone is fixed before a
        // layout is built; tzset makes the C library take up the new TZ.
        setenv("TZ", "America/New_York", 1);
        tzset();
        m.AddPanel();
        for (const char* part : {".open", ".high", ".low", ".close"})
            m.AddSeries(std::string("S") + part, kCandle, 0);
        m.AddPanel();
        m.AddSeries("S.volume", kVolume, 1);
        m.SetSymbol("S");
    }
    CChartModel m;
};

// 2008-03-10 09:30 New York.
constexpr double kMorning = 1205155800;

}  // namespace

TEST_F(ChartLayout, ScalesCoverVisibleValuesOnlyAndSurviveEmptyOrFlatOnes)
{
    // Record 1 is far outside the others but scrolled out of view; record 3 is empty.
    m.AppendBar("S", 1, 500, 500, 500, 500, 1);
    m.AppendBar("S", 2, 10, 10, 11, 9, 100);
    m.AppendBar("S", 3, kGap, kGap, kGap, kGap, kGap);
    m.AppendBar("S", 4, 12, 12, 13, 11, 300);
    // Hides record 1. The bars left span 9 to 13, and the bounds below let the scale reach less
    // than 1 beyond either end; counting the hidden 500 would break the upper one.
    m.SetFirstVisible(2);
    CChartLayout l(m, 400, 300);
    const auto& price = l.Boxes()[0];
    EXPECT_LT(price.min, 9);
    EXPECT_GT(price.min, 8);
    EXPECT_GT(price.max, 13);
    EXPECT_LT(price.max, 14);
    EXPECT_EQ(l.Boxes()[1].min, 0) << "volume stands on zero";
    // Volume counts shares: its scale reads whole numbers, prices keep their decimals.
    EXPECT_TRUE(l.Boxes()[1].shares);
    EXPECT_FALSE(price.shares);
    EXPECT_EQ(CChartLayout::FormatShares(l.ValueAt(1, l.Boxes()[1].top + 7)).find('.'), std::string::npos);
    EXPECT_EQ(CChartLayout::FormatShares(11600.14), "11600");
    EXPECT_EQ(CChartLayout::FormatValue(12.5), "12.50");
    // A pixel turned into a value and back must come out the same, so neither direction may round.
    EXPECT_NEAR(l.YOf(0, l.ValueAt(0, 100)), 100, 1e-9);

    // Nothing visible but empties, and a flat range: finite scales with a height.
    CChartModel flat;
    flat.AddPanel();
    flat.AddSeries("L", kLine, 0);
    flat.AddPanel();
    flat.AddSeries("F", kLine, 1);
    flat.AppendValue("L", 1, kGap);
    flat.AppendValue("F", 1, 7);
    CChartLayout lf(flat, 400, 300);
    // With max equal to min a value could not be placed by its share of the range, so both the
    // empty panel and the one holding a single 7 need a range with some height.
    for (const auto& b : lf.Boxes()) {
        EXPECT_GT(b.max, b.min);
        EXPECT_TRUE(std::isfinite(lf.YOf(1, 7)));
    }
    // No record at all.
    CChartModel none;
    none.AddPanel();
    CChartLayout ln(none, 400, 300);
    EXPECT_EQ(ln.RecordAt(10), 0);
    EXPECT_TRUE(ln.TimeLabels().empty());
    EXPECT_EQ(ln.HitTest(10, 10).kind, 0);
}

TEST_F(ChartLayout, PercentLineStartsOnZeroAndAZeroFirstValueGivesNothing)
{
    m.AddSeries("T.close", kPercentLine, 0);
    m.AddSeries("Z.close", kPercentLine, 0);
    const double t[] = {20, 22, 18};
    const double z[] = {0, 5, 6};
    for (int i = 0; i < 3; ++i) {
        m.AppendBar("S", i, 10, 10, 10, 10, 1);
        m.AppendValue("T.close", i, t[i]);
        m.AppendValue("Z.close", i, z[i]);
    }
    CChartLayout l(m, 400, 300);
    const Series& ts = *m.FindSeries("T.close");
    // The base is the first visible value: from 20, a 22 gives (22 - 20) / 20 = 10 percent and an
    // 18 gives -10. Z starts on 0, which cannot be a divisor, so even its later 5 and 6 read as
    // empty.
    EXPECT_EQ(l.PercentOf(ts, 1), 0);
    EXPECT_NEAR(l.PercentOf(ts, 2), 10, 1e-9);
    EXPECT_NEAR(l.PercentOf(ts, 3), -10, 1e-9);
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(l.PercentOf(*m.FindSeries("Z.close"), r), kGap);
    m.SetFirstVisible(2);
    CChartLayout later(m, 400, 300);
    EXPECT_EQ(later.PercentOf(ts, 2), 0) << "from the first visible value";
}

TEST_F(ChartLayout, HitTestsFindGlyphsVolumeLinesAndDrawnObjects)
{
    for (int i = 0; i < 10; ++i)
        m.AppendBar("S", i, 10 + i, 11 + i, 12 + i, 9 + i, 100 + 10 * i);
    ASSERT_TRUE(m.AddIndicator(kSMA, "SMA", 0));
    m.SetIndicatorShort("SMA", 2, 2);
    m.StartTrendLine("1");
    // At record 2 the candle's low is 10, so 9.5 touches the line alone. At record 8 the low is 16
    // and the line has ended at record 3, so the same height hits nothing.
    m.PlacePendingObject(0, 1, 9.5, 3, 9.5);  // a level line below the candles
    CChartLayout l(m, 600, 400);
    const int x5 = static_cast<int>(l.XOf(5));
    const struct {
        int x, y, kind;
        const char* name;
    } rows[] = {
        {x5, static_cast<int>(l.YOf(0, 15)), kCandle, "S.close"},
        {x5, static_cast<int>(l.YOf(1, 70)), kVolume, "S.volume"},
        {x5, static_cast<int>(l.YOf(0, m.GetValue("SMA", 5))), kObjIndicator, "SMA"},  // the line lies over the candle
        {static_cast<int>(l.XOf(2)), static_cast<int>(l.YOf(0, 9.5)), kObjTrendLine, "1"},
        {static_cast<int>(l.XOf(8)), static_cast<int>(l.YOf(0, 9.5)), 0, ""},  // past the trend line's end
        {l.PlotRight() + 5, 50, 0, ""},                                      // on the scale
    };
    for (const auto& r : rows) {
        const auto hit = l.HitTest(r.x, r.y);
        EXPECT_EQ(hit.kind, r.kind) << r.name << " at " << r.x << "," << r.y;
        EXPECT_EQ(hit.name, r.name);
    }
    EXPECT_EQ(l.BorderAt(l.Boxes()[0].bottom + 1), 0);
    EXPECT_EQ(l.BorderAt(l.Boxes()[0].bottom - 20), -1);
}

TEST_F(ChartLayout, TimeLabelsFollowTheIntervalAndMarkDayStarts)
{
    // Two trading days of 30-minute bars.
    for (int d = 0; d < 2; ++d)
        for (int i = 0; i < 3; ++i)
            m.AppendBar("S", kMorning + d * 86400 + i * 1800, 1, 1, 1, 1, 1);
    CChartLayout l(m, 6 * 80 + CChartLayout::kScaleWidth, 300);
    // Record 4 opens the second day. Record 1 is not listed, as no earlier record precedes it.
    EXPECT_EQ(l.DayStarts(), (std::vector<int>{4}));
    const auto labels = l.TimeLabels();
    ASSERT_EQ(labels.size(), 6u);
    EXPECT_EQ(labels[0].second, "09:30");
    EXPECT_EQ(labels[1].second, "10:00");
    EXPECT_EQ(labels[3].second, "03/11") << "the date at a day's start";
    m.GetLook().interval = kDaily;
    EXPECT_EQ(CChartLayout(m, 6 * 80 + CChartLayout::kScaleWidth, 300).TimeLabels()[3].second, "03/11");
    m.GetLook().interval = kMonthly;
    // The 08 is the year 2008, not a day: the record lies on March 10.
    EXPECT_EQ(CChartLayout(m, 6 * 80 + CChartLayout::kScaleWidth, 300).TimeLabels()[0].second, "Mar 08");
}

TEST_F(ChartLayout, LabelsKeepTheirDistanceWhenEveryRecordStartsADay)
{
    for (int d = 0; d < 100; ++d)
        m.AppendBar("S", kMorning + d * 86400, 1, 1, 1, 1, 1);
    CChartLayout l(m, 400 + CChartLayout::kScaleWidth, 300);  // 4 pixels a record
    const auto labels = l.TimeLabels();
    ASSERT_GE(labels.size(), 4u);
    // At 4 pixels a record, labels must be at least 18 records apart (72 pixels) to keep 70
    // between them.
    for (std::size_t i = 1; i < labels.size(); ++i)
        EXPECT_GE(l.XOf(labels[i].first) - l.XOf(labels[i - 1].first), 70.0);
    EXPECT_EQ(labels[1].second.size(), 5u) << "a date at a day's start";
}
