#include "platform/core/chart/CChartModel.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace chart;

namespace {

constexpr double E = kEmpty;

// Eight bars of S (close, high, low) and a divisor series D; hand-computed values below.
const std::vector<double> kClose = {10, 11, 12, 11, 13, 14, 13, 15};
const std::vector<double> kHigh = {11, 12, 13, 12.5, 14, 15, 14, 16};
const std::vector<double> kLow = {9, 10, 11, 10, 12, 12, 12, 14};
const std::vector<double> kDivisor = {2, 0, 4, 2, 13, 7, 13, 5};

void Load(CChartModel& m)
{
    m.AddPanel();
    for (const char* part : {".open", ".high", ".low", ".close"})
        m.AddSeries(std::string("S") + part, kCandle, 0);
    m.AddSeries("D", kLine, 0);
    m.SetSymbol("S");
    for (std::size_t i = 0; i < kClose.size(); ++i) {
        m.AppendBar("S", 100.0 * i, kClose[i], kClose[i], kHigh[i], kLow[i], 0);
        m.AppendValue("D", 100.0 * i, kDivisor[i]);
    }
}

struct Param {
    int n;
    ParamType type;
    double value;
    std::string text;
};

void Apply(CChartModel& m, const std::string& key, const std::vector<Param>& params)
{
    for (const auto& p : params) {
        bool ok = false;
        if (p.type == ParamType::Short)
            ok = m.SetIndicatorShort(key, p.n, static_cast<int>(p.value));
        else if (p.type == ParamType::Real)
            ok = m.SetIndicatorReal(key, p.n, p.value);
        else
            ok = m.SetIndicatorText(key, p.n, p.text);
        ASSERT_TRUE(ok) << key << " parameter " << p.n;
    }
}

void ExpectLine(CChartModel& m, const std::string& series, const std::vector<double>& want)
{
    for (std::size_t i = 0; i < want.size(); ++i) {
        const double got = m.GetValue(series, static_cast<int>(i + 1));
        if (want[i] == E)
            EXPECT_EQ(got, E) << series << " record " << i + 1;
        else
            EXPECT_NEAR(got, want[i], 1e-8) << series << " record " << i + 1;
    }
}

constexpr auto S = ParamType::Short;
constexpr auto R = ParamType::Real;
constexpr auto T = ParamType::Text;

}  // namespace

TEST(ChartIndicator, TwelveKindsAgainstHandComputedValues)
{
    const struct {
        int kind;
        std::vector<Param> params;
        std::string suffix;
        std::vector<double> want;
    } rows[] = {
        {kSMA, {{2, S, 3, ""}}, "", {E, E, 11, 11.3333333333, 12, 12.6666666667, 13.3333333333, 14}},
        {kEXMA, {{2, S, 3, ""}}, "", {E, E, 11, 11, 12, 13, 13, 14}},
        {kVMA, {{2, S, 3, ""}}, "", {E, E, E, 11.3333333333, 11.75, 12.3125, 12.484375, 13.11328125}},
        {kWMA, {{2, S, 3, ""}}, "", {E, E, 11.3333333333, 11.3333333333, 12.1666666667, 13.1666666667, 13.3333333333, 14.1666666667}},
        {kParSAR, {{2, R, 0.02, ""}, {3, R, 0.2, ""}}, "", {E, 9, 9, 9.16, 9.3136, 9.594784, 10.02720128, 10.4250251776}},
        {kMACD, {{2, S, 2, ""}, {3, S, 4, ""}, {4, S, 2, ""}}, "", {E, E, E, 0.1666666667, 0.5888888889, 0.782962963, 0.3463209877, 0.6999736626}},
        {kMACD, {{2, S, 2, ""}, {3, S, 4, ""}, {4, S, 2, ""}}, " Signal", {E, E, E, E, 0.3777777778, 0.6479012346, 0.4468477366, 0.6155983539}},
        {kBOLLB, {{2, S, 3, ""}, {3, S, 2, ""}, {4, S, 0, ""}}, "", {E, E, 11, 11.3333333333, 12, 12.6666666667, 13.3333333333, 14}},
        {kBOLLB, {{2, S, 3, ""}, {3, S, 2, ""}, {4, S, 0, ""}}, " Top", {E, E, 12.6329931619, 12.2761423749, 13.6329931619, 15.1611049245, 14.2761423749, 15.6329931619}},
        {kBOLLB, {{2, S, 3, ""}, {3, S, 2, ""}, {4, S, 0, ""}}, " Bottom", {E, E, 9.3670068381, 10.3905242918, 10.3670068381, 10.1722284088, 12.3905242918, 12.3670068381}},
        {kMAE, {{2, S, 3, ""}, {3, S, 0, ""}, {4, R, 10, ""}}, "", {E, E, 9.9, 10.2, 10.8, 11.4, 12, 12.6}},
        {kMAE, {{2, S, 3, ""}, {3, S, 0, ""}, {4, R, 10, ""}}, " Top", {E, E, 12.1, 12.4666666667, 13.2, 13.9333333333, 14.6666666667, 15.4}},
        // A zero divisor gives an empty record.
        {kCRS, {{2, T, 0, "D"}}, "", {5, E, 3, 5.5, 1, 2, 1, 3}},
        {kRSI, {{2, S, 3, ""}}, "", {E, E, E, 66.6666666667, 83.3333333333, 87.8787878788, 62.3655913978, 79.8850574713}},
        {kSOSC, {{2, S, 3, ""}, {3, S, 2, ""}, {4, S, 2, ""}, {5, S, 0, ""}}, "", {E, E, E, E, 54.1666666667, 65.8333333333, 67.0833333333, 55.4166666667}},
        {kSOSC, {{2, S, 3, ""}, {3, S, 2, ""}, {4, S, 2, ""}, {5, S, 0, ""}}, " %K", {E, E, E, 54.1666666667, 54.1666666667, 77.5, 56.6666666667, 54.1666666667}},
        {kSMI, {{2, S, 3, ""}, {3, S, 2, ""}, {4, S, 2, ""}, {5, S, 2, ""}, {6, S, 1, ""}, {7, S, 1, ""}}, "", {E, E, E, E, E, 36.9122257053, 25.9848569941, 29.3067802883}},
        {kSMI, {{2, S, 3, ""}, {3, S, 2, ""}, {4, S, 2, ""}, {5, S, 2, ""}, {6, S, 1, ""}, {7, S, 1, ""}}, " %K", {E, E, E, E, 27.2727272727, 46.5517241379, 20.5211726384, 30.9677419355}},
    };
    for (const auto& r : rows) {
        CChartModel m;
        Load(m);
        ASSERT_TRUE(m.AddIndicator(r.kind, "K", 0)) << r.kind;
        Apply(m, "K", r.params);
        ExpectLine(m, "K" + r.suffix, r.want);
        EXPECT_EQ(m.SeriesPoints("K" + r.suffix), 8);
    }
}

TEST(ChartIndicator, ParabolicSarTurnsWithThePrice)
{
    // Falling, then breaking out upwards at the last bar (step 0.1).
    const std::vector<double> c = {20, 19, 18, 19, 17, 16, 18, 21};
    CChartModel m;
    m.AddPanel();
    for (const char* part : {".high", ".low", ".close"})
        m.AddSeries(std::string("S") + part, kStockBar, 0);
    m.SetSymbol("S");
    for (std::size_t i = 0; i < c.size(); ++i)
        m.AppendBar("S", 1.0 * i, 0, c[i], c[i] + 1, c[i] - 1, 0);
    ASSERT_TRUE(m.AddIndicator(kParSAR, "P", 0));
    Apply(m, "P", {{2, R, 0.1, ""}, {3, R, 0.2, ""}});
    ExpectLine(m, "P", {E, 21, 21, 20.2, 20, 20, 19, 15});
}

TEST(ChartIndicator, EmptyRecordsAreSkippedAndATickLineFeedsHighLowKinds)
{
    CChartModel m;
    m.AddPanel();
    m.AddSeries("TICK", kLine, 0);
    for (double v : {10.0, E, 11.0, 12.0, E, 11.0})
        m.AppendValue("TICK", 0, v);
    ASSERT_TRUE(m.AddIndicator(kSMA, "A", 0));
    Apply(m, "A", {{1, T, 0, "TICK"}, {2, S, 3, ""}});
    ExpectLine(m, "A", {E, E, E, 11, E, 11.3333333333});
    // Without TICK.high/.low the named series stands for all three.
    ASSERT_TRUE(m.AddIndicator(kSOSC, "B", 0));
    Apply(m, "B", {{1, T, 0, "TICK"}, {2, S, 2, ""}, {3, S, 1, ""}, {4, S, 1, ""}});
    ExpectLine(m, "B", {E, E, 100, 100, E, 0});
    // A missing source leaves every record empty.
    ASSERT_TRUE(m.AddIndicator(kCRS, "C", 0));
    Apply(m, "C", {{1, T, 0, "TICK"}, {2, T, 0, "NONE"}});
    ExpectLine(m, "C", {E, E, E, E, E, E});
    // The divisor arriving later is picked up; a removed source empties every record.
    ASSERT_TRUE(m.AddSeries("NONE", kLine, 0));
    for (int r = 1; r <= 6; ++r)
        m.AppendValue("NONE", 0, 2);
    ExpectLine(m, "C", {5, E, 5.5, 6, E, 5.5});
    ASSERT_TRUE(m.RemoveSeries("TICK"));
    ExpectLine(m, "C", {E, E, E, E, E, E});
    ExpectLine(m, "A", {E, E, E, E, E, E});
}

// Live changes of the newest records, recomputed from the changed record on, must equal a recompute
// of everything.
TEST(ChartIndicator, TailUpdatesEqualAFullRecompute)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> price(90, 110);
    std::uniform_int_distribution<int> pick(0, 9);
    const int kinds[] = {kSMA, kEXMA, kVMA, kWMA, kParSAR, kMACD, kBOLLB, kMAE, kCRS, kRSI, kSOSC, kSMI};

    CChartModel live;
    live.AddPanel();
    for (const char* part : {".open", ".high", ".low", ".close", ".volume"})
        live.AddSeries(std::string("S") + part, kCandle, 0);
    live.AddSeries("D", kLine, 0);
    live.SetSymbol("S");
    for (int i = 0; i < 40; ++i) {
        const double c = price(rng);
        live.AppendBar("S", i, c, c, c + 1, c - 1, 100);
        live.AppendValue("D", i, price(rng));
    }
    for (int kind : kinds) {
        const std::string key = "K" + std::to_string(kind);
        ASSERT_TRUE(live.AddIndicator(kind, key, 0));
        if (kind == kCRS)
            live.SetIndicatorText(key, 2, "D");
        if (kind == kSMI)
            Apply(live, key, {{3, S, 5, ""}, {4, S, 3, ""}});
    }
    live.UpdateIndicators();
    for (int step = 0; step < 300; ++step) {
        const int n = live.RecordCount();
        const double c = price(rng);
        switch (pick(rng)) {
            case 0:  // a new bar
                live.AppendBar("S", n, c, c, c + 0.5, c - 0.5, 10);
                live.AppendValue("D", n, pick(rng) == 0 ? 0.0 : c);
                break;
            case 1: live.SetValue("S.close", n, E); break;  // an empty newest close
            case 2: live.SetValue("S.high", n, c + 2); break;
            case 3: live.SetValue("S.low", n - 1, c - 2); break;
            default: live.SetValue("S.close", n - pick(rng) % 3, c); break;
        }
        if (step % 3 == 0)
            live.UpdateIndicators();  // sometimes several changes meet one update
    }
    CChartModel full;
    full.AddPanel();
    for (const char* part : {".open", ".high", ".low", ".close", ".volume"})
        full.AddSeries(std::string("S") + part, kCandle, 0);
    full.AddSeries("D", kLine, 0);
    full.SetSymbol("S");
    for (int r = 1; r <= live.RecordCount(); ++r) {
        full.AppendBar("S", r, 0, live.GetValue("S.close", r), live.GetValue("S.high", r), live.GetValue("S.low", r), 0);
        full.AppendValue("D", r, live.GetValue("D", r));
    }
    for (int kind : kinds) {
        const std::string key = "K" + std::to_string(kind);
        ASSERT_TRUE(full.AddIndicator(kind, key, 0));
        if (kind == kCRS)
            full.SetIndicatorText(key, 2, "D");
        if (kind == kSMI)
            Apply(full, key, {{3, S, 5, ""}, {4, S, 3, ""}});
        for (const auto& suffix : CChartIndicator::LineSuffixes(kind))
            for (int r = 1; r <= live.RecordCount(); ++r) {
                const double a = live.GetValue(key + suffix, r), b = full.GetValue(key + suffix, r);
                if (a == E || b == E)
                    ASSERT_EQ(a, b) << key << suffix << " record " << r;
                else
                    ASSERT_NEAR(a, b, 1e-9) << key << suffix << " record " << r;
            }
    }
}
