// The chart control as the chart window drives it: pixels of its back buffer where drawing is the
// behaviour, mouse actions and the events they raise, and the indicator parameter dialog.

#include "platform/core/VirtualKeys.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/UiThread.h"
#include "platform/ui/chart/CChartCtrl.h"
#include "platform/ui/chart/CIndicatorParamsDlg.h"
#include "platform/core/chart/CChartLayout.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

using namespace chart;

namespace {

// Drives a chart control through its calls and mouse messages and checks the result in three ways:
// pixels of the back buffer, the strings logged by the event sink, and values read back from the
// control. The fixture opens a 400 x 300 window, Symbol() gives it a price panel and a volume
// panel, and each test then appends its own bars. Layout() turns record numbers and prices into
// pixel positions, so it is taken after the data is in. Records count from 1: the bar appended
// first stands at XOf(1).
constexpr int kW = 400, kH = 300;
constexpr COLORREF kBack = RGB(0, 0, 0);
constexpr COLORREF kFore = RGB(255, 255, 255);
constexpr double kMorning = 1205155800;  // 2008-03-10 09:30 New York

// Writes each event as one string, its number first, then the arguments the tests care about.
// Comparing the whole log therefore checks order, repeats and absence too. Some arguments are
// dropped, such as the click position and the text of event 25.
struct Events : IChartCtrlEvents {
    std::vector<std::string> log;
    void OnItemRightClick(int kind, const std::string& name, int, int) override
    {
        log.push_back("6 " + std::to_string(kind) + " " + name);
    }
    void OnItemClick(int kind, const std::string& name, int, int) override
    {
        log.push_back("7 " + std::to_string(kind) + " " + name);
    }
    void OnVisibleRangeChanged() override { log.push_back("5"); }
    void OnScrollChanged() override { log.push_back("14"); }
    void OnIndicatorName(const std::string& name, int) override { log.push_back("19 " + name); }
    void OnControlMessage(const std::string&, int, int) override { log.push_back("25"); }
    void OnIndicatorRemoved(int kind, const std::string& key) override
    {
        log.push_back("26 " + std::to_string(kind) + " " + key);
    }
    void OnIndicatorReported(int kind, const std::string& key) override
    {
        log.push_back("30 " + std::to_string(kind) + " " + key);
    }
    void OnPriceViewMoved(int x, int y) override { log.push_back("31 " + std::to_string(x) + "," + std::to_string(y)); }
    void OnInfoPanelMoved(int x, int y) override { log.push_back("32 " + std::to_string(x) + "," + std::to_string(y)); }
    void OnPanelResized(int panel) override { log.push_back("33 " + std::to_string(panel)); }
};

class ChartCtrl : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("TZ", "America/New_York", 1);
        // Makes the C library take up the changed TZ. Without it, day borders and time labels
        // could follow the zone of the machine running the test.
        tzset();
        EnsureUiApplication();
        ASSERT_TRUE(ctrl.CreateEx(0, "chart", WS_OVERLAPPED, RECT{0, 0, kW, kH}, nullptr, 0));
        RECT rc{};
        ctrl.GetClientRect(&rc);
        // Layout() computes with kW and kH, not with the window's real size, so a client area of
        // another width would shift the computed positions off the drawn ones.
        ASSERT_EQ(rc.right, kW);
        ctrl.SetEventSink(&events);
        ctrl.SetBackColor(kBack);
        ctrl.SetForeColor(kFore);
    }
    // Members are destroyed in reverse order, so the event sink would go before the control.
    // Destroying the window here happens while the sink still exists.
    void TearDown() override { ctrl.DestroyWindow(); }

    // The window's set-up of a symbol: price panel with four series, volume below.
    void Symbol(int type = kCandle)
    {
        ctrl.RemoveAllSeries();
        // On a fresh control this is panel 0 and the volume panel is 1; the tests use those
        // numbers directly.
        const int price = ctrl.AddPanel();
        ctrl.SetSymbol("S");
        // Makes S.open, S.high, S.low and S.close, the names that clicks report later. A failed
        // ASSERT here leaves only Symbol(), not the test that called it.
        for (const char* part : {".open", ".high", ".low", ".close"})
            ASSERT_TRUE(ctrl.AddSeries(std::string("S") + part, type, price));
        const int vol = ctrl.AddPanel();
        ASSERT_TRUE(ctrl.AddSeries("S.volume", kVolume, vol));
        ctrl.SetSeriesColor("S.volume", RGB(0, 0, 255));
        ctrl.SetUpColor(RGB(0, 255, 0));
        ctrl.SetDownColor(RGB(255, 0, 0));
        // Bodies get a darker shade than wicks and outlines, so a single pixel tells which part of
        // a candle was hit.
        ctrl.SetUpBodyColor(RGB(0, 200, 0));
        ctrl.SetDownBodyColor(RGB(200, 0, 0));
        ctrl.SetBarWidth(9);
    }
    QRgb Pixel(int x, int y)
    {
        // Brings the back buffer up to date before reading it. The mask drops the alpha byte, as
        // C() does, so that the two can be compared.
        ctrl.Update();
        return ctrl.BackBuffer()->pixel(x, y) & 0xFFFFFF;
    }
    QRgb At(double x, double y) { return Pixel(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))); }
    // COLORREF keeps red in its lowest byte and QRgb keeps blue there, so the colour is rebuilt
    // from its parts: RGB(0, 0, 255) is 0xFF0000 as a COLORREF and 0x0000FF here.
    static QRgb C(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)) & 0xFFFFFF; }
    CChartLayout Layout() { return CChartLayout(ctrl.Model(), kW, kH); }
    void Click(UINT down, UINT up, POINT a, POINT b)
    {
        ctrl.SendMessage(down, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(a.x), static_cast<WORD>(a.y)));
        ctrl.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(b.x), static_cast<WORD>(b.y)));
        // Passing 0 for the release message leaves the button held after the move.
        if (up)
            ctrl.SendMessage(up, 0, MAKELPARAM(static_cast<WORD>(b.x), static_cast<WORD>(b.y)));
    }
    static POINT P(double x, double y) { return POINT{static_cast<int>(x), static_cast<int>(y)}; }

    CChartCtrl ctrl;
    Events events;
};

}  // namespace

TEST_F(ChartCtrl, CandlesShowUpDownAndHollowBodies)
{
    Symbol();
    // After the symbol and the time come open, close, high, low and volume, with close ahead of
    // high and low.
    ctrl.AppendBar("S", 1, 10, 12, 13, 9, 100);  // up: open 10, close 12
    ctrl.AppendBar("S", 2, 12, 10, 13, 9, 100);  // down
    auto l = Layout();
    // Price 11 lies between 10 and 12, so the same height is inside both bodies.
    const double mid = l.YOf(0, 11);
    EXPECT_EQ(At(l.XOf(1), mid), C(RGB(0, 200, 0)));
    EXPECT_EQ(At(l.XOf(2), mid), C(RGB(200, 0, 0)));
    EXPECT_EQ(At(l.XOf(1), l.YOf(0, 12.8)), C(RGB(0, 255, 0))) << "the wick above the body";
    EXPECT_EQ(At(l.XOf(2), l.YOf(0, 9.2)), C(RGB(255, 0, 0)));

    // Bodies in the background colour look hollow: the outline stays.
    ctrl.SetUpBodyColor(kBack);
    ctrl.SetDownBodyColor(kBack);
    EXPECT_EQ(At(l.XOf(1) + 2, mid), C(kBack));
    // The left outline column: from the middle of the centre pixel, half a body width to the left.
    // With XOf at 100.3 and a body 9 wide, 100.5 - 4.5 gives column 96.
    EXPECT_EQ(At(std::floor(l.XOf(1)) + 0.5 - l.BodyWidth() / 2.0, mid), C(RGB(0, 255, 0)));
}

// Zooming and scrolling by the window's keys, buttons and spin control draw the new view without a
// separate redraw.
TEST_F(ChartCtrl, ZoomAndScrollShowAtOnce)
{
    Symbol();
    for (int i = 1; i <= 60; ++i)
        ctrl.AppendBar("S", i, 10 + i % 7, 11 + i % 5, 14, 8, 100 + i);
    ctrl.SetFirstVisible(30);
    // The view ends on the last record, 60, with 29 older ones outside it. In the table below,
    // "newer" comes after "older", which makes room for it.
    ctrl.SetLastVisible(60);
    const struct {
        const char* name;
        void (CChartCtrl::*change)();
    } changes[] = {{"zoom out", &CChartCtrl::ZoomOut}, {"zoom in", &CChartCtrl::ZoomIn},
                   {"older", &CChartCtrl::ScrollOlder}, {"newer", &CChartCtrl::ScrollNewer}};
    for (const auto& c : changes) {
        ctrl.Update();
        // A deep copy, because the comparison below needs the old picture after the control has
        // drawn again.
        const QImage before = ctrl.BackBuffer()->copy();
        const int first = ctrl.GetFirstVisible(), last = ctrl.GetLastVisible();
        (ctrl.*c.change)();
        ASSERT_TRUE(ctrl.GetFirstVisible() != first || ctrl.GetLastVisible() != last) << c.name << " changed no view";
        // Reads the buffer directly. Pixel() would call Update() first and so hide a change that
        // had not been drawn.
        EXPECT_NE(*ctrl.BackBuffer(), before) << c.name << " was not drawn";
    }
}

TEST_F(ChartCtrl, LinesBreakAtEmptyValuesAndVolumeStandsOnZero)
{
    Symbol();
    ctrl.AddSeries("L", kLine, 0);
    ctrl.SetSeriesColor("L", RGB(255, 255, 0));
    const double closes[] = {10, 10, 10, 10, 10};
    // The line runs at 11, above the candles' high of 10.5, so a lit pixel at that height can only
    // be the line. The empty value is at index 2, which is record 3.
    const double line[] = {11, 11, kEmpty, 11, 11};
    const double volume[] = {100, 200, 100, 200, 100};
    for (int i = 0; i < 5; ++i) {
        ctrl.AppendBar("S", i, closes[i], closes[i], 10.5, 9.5, volume[i]);
        ctrl.AppendValue("L", i, line[i]);
    }
    auto l = Layout();
    const double y = l.YOf(0, 11);
    EXPECT_EQ(At((l.XOf(1) + l.XOf(2)) / 2, y), C(RGB(255, 255, 0)));
    EXPECT_EQ(At(l.XOf(3), y), C(kBack)) << "a gap at the empty value";
    // The stretch towards the empty record must be missing as well, since a segment needs a value
    // at both ends.
    EXPECT_EQ(At((l.XOf(2) + l.XOf(3)) / 2, y), C(kBack));

    // Bar heights in proportion to the volume, from the zero line.
    auto height = [&](int r) {
        const auto& box = l.Boxes()[1];
        int n = 0;
        for (int py = box.top; py < box.bottom; ++py)
            n += At(l.XOf(r), py) == C(RGB(0, 0, 255));
        return n;
    };
    const int h1 = height(1), h2 = height(2);
    EXPECT_GT(h1, 5);
    // Volume 200 against 100 means twice the height; the 2 pixels allow for rounding.
    EXPECT_NEAR(h2, 2 * h1, 2);
    EXPECT_EQ(At(l.XOf(1), l.YOf(1, 0) - 1), C(RGB(0, 0, 255)));
}

TEST_F(ChartCtrl, GridAndDaySeparatorsOnlyWhenOn)
{
    Symbol();
    for (int d = 0; d < 2; ++d)
        for (int i = 0; i < 4; ++i)
            ctrl.AppendBar("S", static_cast<long>(kMorning + d * 86400 + i * 1800), 10, 10, 11, 9, 5);
    // One high point keeps the candles low in their panel, so its top is free of them.
    ctrl.AddSeries("L", kLine, 0);
    for (int i = 0; i < 8; ++i)
        ctrl.AppendValue("L", 0, i == 7 ? 30 : kEmpty);
    auto l = Layout();
    const auto labels = l.TimeLabels();
    ASSERT_FALSE(labels.empty());
    // A time label's first member is the record it belongs to, and the grid line is expected at
    // that record.
    const int gridX = static_cast<int>(l.XOf(labels[0].first));
    // Records 1 to 4 are the first day and 5 to 8 the second, so the separator stands half a slot
    // to the left of record 5.
    const int sepX = static_cast<int>(std::floor(l.XOf(5) - l.Slot() / 2));
    auto lit = [&](int x) {
        int n = 0;
        for (int y = 5; y < l.Boxes()[0].top + 40; ++y)
            n += Pixel(x, y) != C(kBack);
        return n;
    };
    // Both columns must be dark first, or the counts below would prove nothing. Each switch is
    // then tried alone, and the other column has to stay dark.
    EXPECT_EQ(lit(gridX), 0);
    EXPECT_EQ(lit(sepX), 0);
    ctrl.SetXGrid(TRUE);
    EXPECT_GT(lit(gridX), 5);
    EXPECT_EQ(lit(sepX), 0);
    ctrl.SetXGrid(FALSE);
    ctrl.SetDaySeparators(TRUE);
    EXPECT_GT(lit(sepX), 5);
    EXPECT_EQ(lit(gridX), 0);
}

TEST_F(ChartCtrl, PercentLineStartsOnItsZeroLineAndTheRealTimeLabelTagsTheLastClose)
{
    Symbol();
    const int own = ctrl.AddPanel();
    ctrl.AddSeries("T.close", kPercentLine, own);
    ctrl.SetSeriesColor("T.close", RGB(0, 255, 255));
    for (int i = 0; i < 6; ++i) {
        ctrl.AppendBar("S", i, 10, 10 + i, 11 + i, 9, 5);
        ctrl.AppendValue("T.close", i, 50 + 5 * i);
    }
    // The percentages count from the first visible record, so the base becomes record 2's value of
    // 55, not the series' first value of 50.
    ctrl.SetFirstVisible(2);
    auto l = Layout();
    EXPECT_EQ(At(l.XOf(2), l.YOfPercent(own, 0)), C(RGB(0, 255, 255)));
    EXPECT_NE(At(l.XOf(6), l.YOfPercent(own, 0)), C(RGB(0, 255, 255))) << "later points rise off the zero line";
    // Record 6 holds 75, so it stands at 100 * 20 / 55, about 36.4 percent.
    EXPECT_EQ(At(l.XOf(6), l.YOfPercent(own, 100.0 * (75 - 55) / 55)), C(RGB(0, 255, 255)));

    // The last bar has i = 5 and closes at 10 + 5 = 15.
    const double tagY = l.YOf(0, 15);
    // A column inside the price scale to the right of the plot, 3 pixels short of the scale's far
    // edge.
    const int tagX = l.PlotRight() + CChartLayout::kScaleWidth - 3;
    EXPECT_EQ(Pixel(tagX, static_cast<int>(tagY)), C(kBack));
    ctrl.SetRealTimeLabel(TRUE);
    EXPECT_EQ(Pixel(tagX, static_cast<int>(tagY)), C(kFore));
}

TEST_F(ChartCtrl, RightClicksNameWhatIsUnderThePointer)
{
    Symbol();
    for (int i = 0; i < 10; ++i)
        ctrl.AppendBar("S", i, 10 + i, 11 + i, 12 + i, 9 + i, 100 + 10 * i);
    ASSERT_TRUE(ctrl.AddIndicator(kSMA, "SMA", 0, FALSE));
    ctrl.SetIndicatorShort("SMA", 2, 2);
    ASSERT_TRUE(ctrl.StartTrendLine("1"));
    auto l = Layout();
    // The trend line is placed by the next drag.
    Click(WM_LBUTTONDOWN, WM_LBUTTONUP, P(l.XOf(1), l.YOf(0, 9.5)), P(l.XOf(3), l.YOf(0, 9.5)));
    ASSERT_EQ(ctrl.Model().Objects().size(), 1u);
    // A trend line's pixels.
    EXPECT_EQ(At(l.XOf(2), l.YOf(0, 9.5)), C(kFore));

    const struct {
        POINT at;
        const char* want;
    } rows[] = {
        {P(l.XOf(5), l.YOf(0, 15.5)), "6 501 S.close"},
        {P(l.XOf(5), l.YOf(1, 70)), "6 503 S.volume"},
        {P(l.XOf(5), l.YOf(0, ctrl.GetValue("SMA", 5))), "6 497 SMA"},
        {P(l.XOf(2), l.YOf(0, 9.5)), "6 504 1"},
    };
    for (const auto& r : rows) {
        events.log.clear();
        ctrl.SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(static_cast<WORD>(r.at.x), static_cast<WORD>(r.at.y)));
        EXPECT_EQ(events.log, (std::vector<std::string>{r.want}));
    }
    events.log.clear();
    ctrl.SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(static_cast<WORD>(l.XOf(8)), 3));
    EXPECT_TRUE(events.log.empty()) << "empty chart space";
    EXPECT_TRUE(ctrl.RemoveObject(kObjTrendLine, "1"));
}

TEST_F(ChartCtrl, BorderDragZoomDragAndReadOutBoxesReportTheirMoves)
{
    Symbol();
    for (int i = 0; i < 40; ++i)
        ctrl.AppendBar("S", i, 10, 10 + i % 3, 13, 9, 100);
    auto l = Layout();
    const int border = l.Boxes()[0].bottom;
    events.log.clear();
    Click(WM_LBUTTONDOWN, WM_LBUTTONUP, POINT{50, border}, POINT{50, border - 60});
    EXPECT_EQ(events.log, (std::vector<std::string>{"33 0"}));
    // Panel edges are kept in thousandths of the plot height. With a plot bottom of 280, an edge
    // dragged to 140 reads 500.
    EXPECT_EQ(ctrl.GetPanelBottom(0), (border - 60) * 1000 / l.PlotBottom());
    // The panels share the border, so moving it must leave neither a gap nor an overlap.
    EXPECT_EQ(ctrl.GetPanelTop(1), ctrl.GetPanelBottom(0));

    // Drag-to-zoom narrows the view to the records dragged over; Escape disarms it.
    ctrl.StartZoom();
    ctrl.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(ctrl.IsZoomArmed());
    ctrl.StartZoom();
    events.log.clear();
    // Taken again because the drag above changed the panels.
    auto whole = Layout();
    Click(WM_LBUTTONDOWN, WM_LBUTTONUP, P(whole.XOf(10), 40), P(whole.XOf(20), 40));
    EXPECT_EQ(ctrl.GetFirstVisible(), 10);
    EXPECT_EQ(ctrl.GetLastVisible(), 20);
    EXPECT_EQ(events.log, (std::vector<std::string>{"5", "14"}));
    // Arming lasts for one drag; a second zoom needs StartZoom() again.
    EXPECT_FALSE(ctrl.IsZoomArmed());

    // The read-out boxes move by mouse and say where they went.
    ctrl.SetInfoPanel(TRUE);
    ctrl.SetInfoPanelPosition(10, 10);
    ctrl.SetPriceView(TRUE);
    ctrl.SetPriceViewPosition(200, 10);
    events.log.clear();
    // The box keeps its offset to the pointer: grabbed at 15,15 and dragged by 30,20, it goes from
    // 10,10 to 40,30. The second box moves by 10,10, from 200,10 to 210,20.
    Click(WM_LBUTTONDOWN, WM_LBUTTONUP, POINT{15, 15}, POINT{45, 35});
    Click(WM_LBUTTONDOWN, WM_LBUTTONUP, POINT{205, 15}, POINT{215, 25});
    EXPECT_EQ(events.log, (std::vector<std::string>{"32 40,30", "31 210,20"}));

    // The information panel reads the record under the pointer and the held day figures.
    ctrl.SetDayFigures(10, 0, 12, 9, 11);
    // Record 3 is the bar with i = 2, so its close is 10 + 2 % 3 = 12.
    const auto lines = ctrl.InfoLines(3);
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[1], "Open 10.00");
    EXPECT_EQ(lines[4], "Close 12.00");
    EXPECT_EQ(lines.back(), "Day 10.00 0.0000 12.00 9.00 11.00");
}

TEST_F(ChartCtrl, IndicatorsComeFromTheParameterDialogAndGoWithTheirCompanions)
{
    Symbol();
    for (int i = 0; i < 30; ++i)
        ctrl.AppendBar("S", i, 10, 10 + (i % 5), 15, 9, 100);
    ctrl.OfferIndicatorNames();
    ASSERT_EQ(events.log.size(), 12u);
    EXPECT_EQ(events.log[0], "19 Simple Moving Average");
    EXPECT_EQ(events.log[11], "19 Stochastic Momentum Index");
    events.log.clear();

    // OK: the boxes' values are taken and the indicator is reported.
    CScriptedAnswerer answers;
    // The answer is queued before AddIndicator is called, because that call shows the dialog and
    // returns only once it has been answered.
    answers.PushResult(IDOK);
    CDialog::SetModalHook([](CDialog& d) {
        EXPECT_EQ(d.GetTemplateId(), CChartCtrl::kParamsDialogId);
        EXPECT_EQ(d.GetDlgItemText(CIndicatorParamsDlg::kFirstBox), "S.close");
        // The dialog shows its boxes and buttons (it came up blank once: none of them was visible).
        for (int id : {static_cast<int>(CIndicatorParamsDlg::kFirstBox), static_cast<int>(CIndicatorParamsDlg::kFirstBox) + 1, IDOK, IDCANCEL})
            EXPECT_TRUE(d.GetDlgItem(id) && d.GetDlgItem(id)->IsWindowVisible()) << "control " << id;
        // Changed while the dialog is open, before the queued OK takes effect. The second box is
        // parameter 2, which is read back as 5 below.
        d.SetDlgItemText(CIndicatorParamsDlg::kFirstBox + 1, "5");
    });
    const int panel = ctrl.AddPanel();
    EXPECT_TRUE(ctrl.AddIndicator(kMACD, "MACD", panel, TRUE));
    // 30 is the event and 19 the indicator kind; in the name list above, 19 was the event number.
    EXPECT_EQ(events.log, (std::vector<std::string>{"30 19 MACD"}));
    EXPECT_EQ(ctrl.GetIndicatorShort("MACD", 2), 5);
    EXPECT_GT(ctrl.GetSeriesRecordCount("MACD Signal"), 0);
    // No answer is queued for this call, so a key already in use is expected to be refused without
    // asking.
    EXPECT_FALSE(ctrl.AddIndicator(kMACD, "MACD", panel, TRUE)) << "a second MACD key";

    // Cancel adds nothing and is no refusal.
    answers.PushResult(IDCANCEL);
    events.log.clear();
    // TRUE although nothing was added: FALSE is kept for a refusal. The series lookups below show
    // that neither the indicator nor its companion exists.
    EXPECT_TRUE(ctrl.AddIndicator(kBOLLB, "BOLLB", 0, TRUE));
    // The hook is set on the class, not on one dialog, so it would otherwise stay in force for
    // later tests.
    CDialog::SetModalHook(nullptr);
    EXPECT_EQ(ctrl.GetSeriesPanel("BOLLB"), -1);
    EXPECT_EQ(ctrl.GetSeriesPanel("BOLLB Top"), -1);
    EXPECT_TRUE(events.log.empty());
    EXPECT_FALSE(ctrl.AddIndicator(99, "X", 0, FALSE));
    // Panel 7 was never added; the line before tries an indicator kind that is refused.
    EXPECT_FALSE(ctrl.AddIndicator(kSMA, "X", 7, FALSE));

    // Removing the key removes the companions and raises 26.
    EXPECT_TRUE(ctrl.RemoveSeries("MACD"));
    EXPECT_EQ(ctrl.GetSeriesPanel("MACD Signal"), -1);
    // One event for the key only; the companion series goes without an event of its own.
    EXPECT_EQ(events.log, (std::vector<std::string>{"26 19 MACD"}));
}

TEST_F(ChartCtrl, DrawingOnAnEmptyChartIsAFailedUserAction)
{
    Symbol();
    ASSERT_TRUE(ctrl.StartLineStudy(kFibRetracements, "1"));
    EXPECT_FALSE(ctrl.StartLineStudy(2, "2"));
    // Arming the study succeeds without data. The drag then finds no bars to attach to, so event
    // 25 is raised and no object is kept.
    Click(WM_LBUTTONDOWN, WM_LBUTTONUP, POINT{20, 20}, POINT{60, 60});
    EXPECT_EQ(events.log, (std::vector<std::string>{"25"}));
    EXPECT_TRUE(ctrl.Model().Objects().empty());
}

TEST_F(ChartCtrl, ReadOutsMarkThePointerWithAThinCross)
{
    Symbol();
    for (int i = 0; i < 10; ++i)
        ctrl.AppendBar("S", i, 10, 10, 11, 9, 5);
    auto l = Layout();
    const int y = (l.Boxes()[0].top + l.Boxes()[0].bottom) / 2;
    // Sampled two records away from the pointer at record 6, where no candle is drawn: a lit pixel
    // there can only be the cross's horizontal line.
    const int between = static_cast<int>(l.XOf(8) + l.Slot() / 2);  // the gap between two candles
    ctrl.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(l.XOf(6)), static_cast<WORD>(y)));
    EXPECT_EQ(Pixel(between, y), C(kBack)) << "no read-out, no cross";
    ctrl.SetInfoPanel(TRUE);
    ctrl.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(l.XOf(6)), static_cast<WORD>(y)));
    EXPECT_NE(Pixel(between, y), C(kBack));
    EXPECT_EQ(Pixel(between, y - 3), C(kBack)) << "a thin line";
}

TEST(ChartCtrlPlace, TakesThePlaceOfTheTemplatesCustomControl)
{
    EnsureUiApplication();
    ASSERT_TRUE(RegisterDialogTemplates("DIALOG 29601 \"Chart -\" 0 0 200 120\n"
                                        "CONTROL CUSTOM 1020 \"\" 0 21 190 90\n"
                                        "END\n"));
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(29601));
    RECT before{};
    // Measured before the replacement, while id 1020 still finds the template's control. The
    // template's own numbers are dialog units, so the comparison uses this pixel rectangle.
    dlg.GetDlgItem(1020)->GetWindowRect(&before);
    CChartCtrl chart;
    ASSERT_TRUE(chart.ReplaceDialogControl(1020, &dlg));
    EXPECT_EQ(dlg.GetDlgItem(1020), &chart);
    RECT after{};
    chart.GetWindowRect(&after);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    // The template has no control 1021, so there is no place to take and the call fails.
    EXPECT_FALSE(CChartCtrl().ReplaceDialogControl(1021, &dlg));
    // The chart is now a control of the dialog, so it is taken down before its parent.
    chart.DestroyWindow();
    dlg.DestroyWindow();
}
