/*
 * Drives CChartModel through its public calls and checks the values, counts and refusals that come
 * back, with no window involved. A model is built up in a fixed order: panels first, then series
 * naming a panel, then bars or values, which create the shared records all series are read by. The
 * view, the indicators and the drawn objects work on top of that. Refused calls report false, -1,
 * kEmpty or an empty name, and several tests check afterwards that the state is unchanged. View
 * movements and indicator removals are observed through an event recorder attached to the model.
 */
#include "platform/core/chart/CChartLayout.h"
#include "platform/core/chart/CChartModel.h"
#include "platform/core/chart/IChartCtrlEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace chart;

namespace {

// Writes each callback into one list as a short text, so a test can compare which events came, how
// many and in what order with a single expectation.
struct RecordingEvents : IChartCtrlEvents {
    std::vector<std::string> log;
    void OnVisibleRangeChanged() override { log.push_back("5"); }
    void OnScrollChanged() override { log.push_back("14"); }
    void OnIndicatorRemoved(int kind, const std::string& key) override
    {
        log.push_back("26 " + std::to_string(kind) + " " + key);
    }
};

// A price panel with the symbol's five series and a volume panel, as the chart window builds them.
void AddSymbol(CChartModel& m, const std::string& s, int type = kCandle)
{
    // The price panel is made once and shared, while the volume panel is added on each call. A
    // second symbol would therefore put its prices into panel 0 too, but get a volume panel of its
    // own.
    if (m.PanelCount() == 0)
        m.AddPanel();
    for (const char* part : {".open", ".high", ".low", ".close"})
        m.AddSeries(s + part, type, 0);
    const int vp = m.AddPanel();
    m.AddSeries(s + ".volume", kVolume, vp);
    m.SetSymbol(s);
}

}  // namespace

TEST(ChartModel, BarsAndValuesLandOnTheRecordAfterTheLastPoint)
{
    CChartModel m;
    AddSymbol(m, "S");
    EXPECT_FALSE(m.AppendBar("T", 100, 1, 2, 3, 4, 5)) << "no such symbol";
    ASSERT_TRUE(m.AppendBar("S", 100, 10, 11, 12, 9, 500));  // open, close, high, low, volume
    EXPECT_EQ(m.GetValue("S.open", 1), 10);
    EXPECT_EQ(m.GetValue("S.close", 1), 11);
    EXPECT_EQ(m.GetValue("S.high", 1), 12);
    EXPECT_EQ(m.GetValue("S.low", 1), 9);
    EXPECT_EQ(m.GetValue("s.VOLUME", 1), 500) << "names compare without regard to case";

    // A second series added later starts at record 1, then makes new records past the last.
    ASSERT_TRUE(m.AddSeries("T.close", kOverlayLine, 0));
    // The rows run in order on the same model and build on each other. Every series has its own
    // next record: T.close starts at record 1 although S already has a bar there, and S.close goes
    // on at record 2, which T.close made. The count grows just when a write goes past the last
    // record.
    const struct {
        const char* series;
        double time, value;
        int record, count;
    } rows[] = {
        {"T.close", 200, 7, 1, 1},  // written at record 1, whose time stays 100
        {"T.close", 300, 8, 2, 2},  // past the last: a new record with the time
        {"T.close", 300, 9, 3, 3},  // a repeated time makes another record
        {"S.close", 50, 1, 2, 3},   // S's next record exists already; times need not rise
    };
    for (const auto& r : rows) {
        ASSERT_TRUE(m.AppendValue(r.series, r.time, r.value)) << r.series;
        EXPECT_EQ(m.GetValue(r.series, r.record), r.value) << r.series;
        EXPECT_EQ(m.RecordCount(), r.count) << r.series;
    }
    // A record takes its time from the write that created it: record 1 keeps the bar's 100, not
    // the 200 that came with T.close.
    EXPECT_EQ(m.GetTime("T.close", 1), 100);
    EXPECT_EQ(m.GetTime("T.close", 3), 300);
    EXPECT_EQ(m.SeriesPoints("T.close"), 3);
    // Points are counted for each series by itself: S.close has the bar and the appended value,
    // S.open the bar alone, while the chart has three records.
    EXPECT_EQ(m.SeriesPoints("S.close"), 2);
    EXPECT_EQ(m.SeriesPoints("S.open"), 1);
    EXPECT_EQ(m.SeriesPoints("nothing"), 0);
    EXPECT_EQ(m.GetValue("S.open", 2), kEmpty) << "records of other series start empty";
    // A bar after a short series continues at the close's next record.
    ASSERT_TRUE(m.AppendBar("S", 400, 1, 2, 3, 0.5, 9));
    // S.close held two points, so the bar goes to record 3, which exists already. No record is
    // added, and the 2 is the bar's close, its second price.
    EXPECT_EQ(m.GetValue("S.close", 3), 2);
    EXPECT_EQ(m.RecordCount(), 3);

    // First record with a time; -1 none.
    EXPECT_EQ(m.RecordAtTime(300), 2);
    // Records 2 and 3 both carry the time 300; the search returns the earlier one.
    EXPECT_EQ(m.RecordAtTime(100), 1);
    EXPECT_EQ(m.RecordAtTime(50), -1) << "a time written onto an existing record makes no record";
    EXPECT_EQ(m.RecordAtTime(1), -1);
}

TEST(ChartModel, ReadsAndWritesOfPointsRejectWhatIsNotThere)
{
    CChartModel m;
    AddSymbol(m, "S");
    for (int i = 0; i < 3; ++i)
        m.AppendBar("S", 10.0 * i, 1, 2 + i, 3, 1, 100);
    EXPECT_TRUE(m.SetValue("S.close", 2, 42));
    EXPECT_EQ(m.GetValue("S.close", 2), 42);
    // Valid records here are 1 to 3. The rows try both sides of that range and an unknown series.
    // Reads answer kEmpty, the same value an existing but unfilled point gives, so a caller cannot
    // tell the two apart by the value.
    const struct {
        const char* series;
        int record;
    } bad[] = {{"S.close", 0}, {"S.close", 4}, {"S.close", -1}, {"X.close", 1}};
    for (const auto& b : bad) {
        EXPECT_FALSE(m.SetValue(b.series, b.record, 1)) << b.series << " " << b.record;
        EXPECT_EQ(m.GetValue(b.series, b.record), kEmpty) << b.series << " " << b.record;
        EXPECT_EQ(m.GetTime(b.series, b.record), kEmpty) << b.series << " " << b.record;
    }
    EXPECT_FALSE(m.AppendValue("X", 1, 1));
}

TEST(ChartModel, CountsNamesAndPanels)
{
    CChartModel m;
    EXPECT_EQ(m.PanelCount(), 0);
    EXPECT_EQ(m.SeriesCount(), 0);
    EXPECT_FALSE(m.AddSeries("A", kLine, 0)) << "no panel yet";
    AddSymbol(m, "S");
    EXPECT_EQ(m.PanelCount(), 2);
    EXPECT_EQ(m.SeriesCount(), 5);
    EXPECT_EQ(m.SeriesName(0), "S.open");
    EXPECT_EQ(m.SeriesName(4), "S.volume");
    EXPECT_EQ(m.SeriesName(5), "");
    EXPECT_EQ(m.SeriesName(-1), "");
    EXPECT_EQ(m.SeriesPanel("S.volume"), 1);
    EXPECT_EQ(m.SeriesPanel("X"), -1);
    EXPECT_FALSE(m.AddSeries("s.close", kLine, 0)) << "exists";
    EXPECT_FALSE(m.AddSeries("B", 505, 0)) << "bad type";
    EXPECT_FALSE(m.AddSeries("B", kLine, 2)) << "bad panel";
    EXPECT_TRUE(m.SetSeriesType("S.close", kStockBar));
    EXPECT_EQ(m.SeriesType("S.close"), kStockBar);
    EXPECT_FALSE(m.SetSeriesType("S.close", 499));
    EXPECT_TRUE(m.SetSeriesStored("S.close", true));
    EXPECT_TRUE(m.SeriesStored("S.close"));
    EXPECT_FALSE(m.SetSeriesWidth("X", 2));
    EXPECT_TRUE(m.RemoveSeries("S.open"));
    EXPECT_FALSE(m.RemoveSeries("S.open"));
    // Five series less the removed one: the refused additions of "s.close" and "B" left nothing
    // behind.
    EXPECT_EQ(m.SeriesCount(), 4);
    // Removing a series moves the later ones down by one, so an index kept from before may now
    // mean another series. Names stay valid.
    EXPECT_EQ(m.SeriesName(0), "S.high");
    m.AppendBar("S", 1, 1, 1, 1, 1, 1);
    m.RemoveAll();
    EXPECT_EQ(m.PanelCount(), 0);
    EXPECT_EQ(m.SeriesCount(), 0);
    EXPECT_EQ(m.RecordCount(), 0);
}

TEST(ChartModel, PanelExtentsRoundTripAndRefuseInvertedOrOutOfRange)
{
    CChartModel m;
    m.AddPanel();
    m.AddPanel();
    m.AddPanel();
    ASSERT_EQ(m.PanelTop(0), 0);
    ASSERT_EQ(m.PanelBottom(2), 1000);
    for (int p = 0; p + 1 < 3; ++p)
        EXPECT_EQ(m.PanelBottom(p), m.PanelTop(p + 1)) << "panels tile the height";

    // Neighbouring panels share one border, so moving the top of panel 2 also moves the bottom of
    // panel 1. After the two moves the panels cover 0 to 555, 555 to 800 and 800 to 1000, and the
    // refusals below are chosen against these extents.
    EXPECT_TRUE(m.SetPanelTop(2, 800));
    EXPECT_EQ(m.PanelTop(2), 800);
    EXPECT_EQ(m.PanelBottom(1), 800);
    EXPECT_TRUE(m.SetPanelBottom(0, 555));
    EXPECT_EQ(m.PanelBottom(0), 555);
    EXPECT_EQ(m.PanelTop(1), 555);
    const struct {
        bool top;
        int panel, value;
    } refused[] = {
        {true, 2, 1000},   // top not above the bottom
        {true, 2, 555},    // would invert the panel above
        {true, 2, -5},     // out of range
        {false, 1, 555},   // bottom not below the top
        {false, 1, 1000},  // would invert the panel below
        {false, 1, 1200},
        {true, 3, 100},    // no such panel
        {true, 0, 10},     // the first panel starts at the top
        {false, 2, 900},   // the last panel ends at the bottom
    };
    for (const auto& r : refused) {
        EXPECT_FALSE(r.top ? m.SetPanelTop(r.panel, r.value) : m.SetPanelBottom(r.panel, r.value))
            << r.panel << " " << r.value;
    }
    // The refused calls must not have moved a border, not even partly.
    EXPECT_EQ(m.PanelTop(1), 555);
    EXPECT_EQ(m.PanelBottom(1), 800);
    // A missing panel answers -1, because 0 is a valid top.
    EXPECT_EQ(m.PanelTop(7), -1);
}

TEST(ChartModel, ViewClampsAndRaisesItsEventsOnlyWhenItMoves)
{
    // setFirst and setLast go in; first and last are what reads back, lo and hi the records really
    // shown. In the third row 3 is cut to the one record there is and -2 is raised to 0. In the
    // last row 80 still reads back, but hi is lifted to lo, so one record shows.
    const struct {
        int records;
        int setFirst, setLast;
        int first, last, lo, hi, visible;
    } rows[] = {
        {0, 5, 5, 0, 0, 0, 0, 0},
        {1, 0, 0, 0, 0, 1, 1, 1},
        {1, 3, -2, 1, 0, 1, 1, 1},
        {100, 0, 50, 0, 50, 1, 50, 50},  // 0 reads back 0 and shows from record 1
        {100, 60, 500, 60, 100, 60, 100, 41},
        {100, 90, 80, 90, 80, 90, 90, 1},  // a last before the first shows the first
    };
    for (const auto& r : rows) {
        CChartModel m;
        AddSymbol(m, "S");
        for (int i = 0; i < r.records; ++i)
            m.AppendBar("S", i, 1, 1, 1, 1, 1);
        m.SetFirstVisible(r.setFirst);
        m.SetLastVisible(r.setLast);
        EXPECT_EQ(m.FirstVisible(), r.first) << r.records << " " << r.setFirst;
        EXPECT_EQ(m.LastVisible(), r.last) << r.records << " " << r.setLast;
        EXPECT_EQ(m.ViewLo(), r.lo) << r.records;
        EXPECT_EQ(m.ViewHi(), r.hi) << r.records;
        EXPECT_EQ(m.VisibleCount(), r.visible) << r.records;
    }

    CChartModel m;
    RecordingEvents ev;
    m.SetEvents(&ev);
    AddSymbol(m, "S");
    for (int i = 0; i < 100; ++i)
        m.AppendBar("S", i, 1, 1, 1, 1, 1);
    EXPECT_TRUE(ev.log.empty()) << "data calls raise no view events";
    // After 100 appended bars the view already ends at record 100 without being told to, so
    // setting that end is no movement and must stay silent.
    m.SetLastVisible(100);
    EXPECT_TRUE(ev.log.empty()) << "the view did not move";
    m.SetFirstVisible(51);
    // One call that moves the view raises both events, the visible range before the scroll.
    EXPECT_EQ(ev.log, (std::vector<std::string>{"5", "14"}));
    ev.log.clear();

    // Each step starts from the range the one before left. Scrolling shifts both ends by one
    // record; zooming keeps the newest end at 100 and moves the older end by 10 here, from 51 to
    // 61 and back. A step that cannot move raises no events.
    const struct {
        void (CChartModel::*op)();
        int lo, hi, events;
    } steps[] = {
        {&CChartModel::ScrollNewer, 51, 100, 0},  // at the newest already
        {&CChartModel::ScrollOlder, 50, 99, 2},
        {&CChartModel::ScrollNewer, 51, 100, 2},
        {&CChartModel::ZoomIn, 61, 100, 2},
        {&CChartModel::ZoomOut, 51, 100, 2},
        {&CChartModel::ZoomOut, 41, 100, 2},
    };
    for (const auto& s : steps) {
        (m.*s.op)();
        EXPECT_EQ(m.ViewLo(), s.lo);
        EXPECT_EQ(m.ViewHi(), s.hi);
        EXPECT_EQ(static_cast<int>(ev.log.size()), s.events);
        ev.log.clear();
    }
    // Six records are fewer than a zoom step of 10 would take away, so this checks the lower
    // limit; the twenty steps outward then run into record 1.
    m.ShowRange(95, 100);
    for (int i = 0; i < 3; ++i)
        m.ZoomIn();
    EXPECT_EQ(m.VisibleCount(), 1) << "zooming in keeps at least one record";
    for (int i = 0; i < 20; ++i)
        m.ZoomOut();
    EXPECT_EQ(m.ViewLo(), 1);
    ev.log.clear();
    for (int i = 0; i < 3; ++i)
        m.ScrollOlder();
    EXPECT_EQ(m.ViewLo(), 1);
    EXPECT_TRUE(ev.log.empty());
}

TEST(ChartModel, IndicatorsAreRefusedForUnknownKindsBadPanelsAndTakenKeys)
{
    CChartModel m;
    RecordingEvents ev;
    m.SetEvents(&ev);
    AddSymbol(m, "S");
    EXPECT_EQ(CChartModel::IndicatorNames().size(), 12u);
    EXPECT_EQ(CChartModel::IndicatorNames()[5], "MACD");
    EXPECT_FALSE(m.AddIndicator(3, "X", 0)) << "unknown kind";
    EXPECT_FALSE(m.AddIndicator(kSMA, "X", 2)) << "bad panel";
    EXPECT_FALSE(m.AddIndicator(kSMA, "S.close", 0)) << "a series has the name";
    ASSERT_TRUE(m.AddIndicator(kMACD, "MACD", 1));
    EXPECT_FALSE(m.AddIndicator(kMACD, "macd", 1)) << "a second MACD key";
    // Adding MACD also made the series "MACD Signal", and that name is taken for other indicators
    // as well.
    EXPECT_FALSE(m.AddIndicator(kSMA, "MACD Signal", 0)) << "a companion has the name";
    ASSERT_TRUE(m.AddIndicator(kSOSC, "SOSC", 1));
    EXPECT_EQ(m.SeriesPanel("SOSC %k"), 1);
    EXPECT_EQ(m.IndicatorText("MACD", 1), "S.close") << "reads the chart's close until told otherwise";

    // Parameters by number and type.
    EXPECT_TRUE(m.SetIndicatorShort("MACD", 2, 5));
    EXPECT_EQ(m.IndicatorShort("MACD", 2), 5);
    EXPECT_FALSE(m.SetIndicatorShort("MACD", 5, 5)) << "no parameter 5";
    EXPECT_FALSE(m.SetIndicatorReal("MACD", 2, 5)) << "wrong type";
    EXPECT_FALSE(m.SetIndicatorShort("MACD", 2, 0)) << "a period of 0";
    EXPECT_FALSE(m.SetIndicatorShort("NONE", 2, 5));
    // The key is found in any letter case. T.close is not a series of this model, yet it is
    // accepted, so the source name is not checked when it is set.
    EXPECT_TRUE(m.SetIndicatorText("macd", 1, "T.close"));

    EXPECT_TRUE(m.SetObjectColor(kObjIndicator, "MACD Signal", 0x123456));
    EXPECT_EQ(m.ObjectColor(kObjIndicator, "MACD Signal"), 0x123456u);
    EXPECT_FALSE(m.SetObjectColor(kObjIndicator, "S.close", 1)) << "not an indicator";
    EXPECT_FALSE(m.SetObjectColor(504, "MACD", 1));

    // Removing the key removes its companions and reports it; a companion alone is a plain removal.
    EXPECT_TRUE(m.RemoveSeries("Macd"));
    EXPECT_EQ(m.SeriesPanel("MACD Signal"), -1);
    EXPECT_FALSE(m.RemoveSeries("MACD Signal"));
    // One entry for the whole group: the companion is not reported separately, and the key appears
    // as it was given to AddIndicator, not as "Macd" from the removal.
    EXPECT_EQ(ev.log, (std::vector<std::string>{"26 19 MACD"}));
    EXPECT_TRUE(m.AddIndicator(kMACD, "MACD", 1)) << "the key is free again";
}

TEST(ChartModel, DrawnObjectsArePlacedByTheArmedToolAndRemovedByKindAndName)
{
    CChartModel m;
    AddSymbol(m, "S");
    EXPECT_FALSE(m.PlacePendingObject(0, 1, 1, 2, 2)) << "nothing armed";
    EXPECT_FALSE(m.StartLineStudy(2, "1")) << "no study 2";
    EXPECT_FALSE(m.StartLineStudy(10, "1"));
    ASSERT_TRUE(m.StartLineStudy(kFibRetracements, "1"));
    // Placing takes the panel and two points, each a record and a value. What gets drawn, and
    // under which name, was settled by the Start call before it.
    EXPECT_TRUE(m.PlacePendingObject(0, 1, 10, 5, 20));
    ASSERT_TRUE(m.StartTrendLine("2"));
    EXPECT_FALSE(m.PlacePendingObject(5, 1, 1, 2, 2)) << "bad panel";
    // The failed attempt keeps the tool, so the next placement succeeds without another
    // StartTrendLine.
    EXPECT_TRUE(m.HasPendingObject()) << "still armed";
    EXPECT_TRUE(m.PlacePendingObject(0, 2, 11, 4, 12));
    ASSERT_EQ(m.Objects().size(), 2u);
    EXPECT_EQ(m.Objects()[0].code, kFibRetracements);
    EXPECT_FALSE(m.RemoveObject(kObjTrendLine, "1")) << "kind and name must match";
    EXPECT_TRUE(m.RemoveObject(kObjLineStudy, "1"));
    EXPECT_TRUE(m.RemoveObject(kObjTrendLine, "2"));
    EXPECT_TRUE(m.Objects().empty());
}

TEST(ChartModel, DayFiguresKeepTheHeldOneForZero)
{
    CChartModel m;
    m.SetDayFigures({10, 11, 12, 9, 100});
    // Zero means no new figure in that place. Only the 13 replaces its predecessor 12; the other
    // four stay, so this call cannot set those figures back to 0.
    m.SetDayFigures({0, 0, 13, 0, 0});
    EXPECT_EQ(m.DayFigures(), (std::array<double, 5>{10, 11, 13, 9, 100}));
}
