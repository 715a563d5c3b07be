// The chart's stored set-up: what a closing window writes, what a stored record applies at start, the
// panel extents of event 33, and the profile's default chart.

#include <string>
#include <vector>

#include "platform/ui/CScriptedAnswerer.h"
#include "settings/ProfileSettings.h"
#include "tests/windows/charts/ChartFixture.h"

using namespace chartstest;

namespace {

// Drives a chart window through both halves of its persistence: a record handed in at opening, and
// the record left behind at destruction. Both go through the one profile held by the facets, so a
// test can save from one window and load into another. Window pointers must not be used after
// Close.
class ChartSettings : public ChartWindowTest {
protected:
    CChart* OpenWith(const WINDOW_CHART_SETTINGS& chart, const std::string& symbol = "MSFT")
    {
        WINDOW_SETTINGS record;
        record.windowId = WT_CHART;
        SetField(record.symbol, symbol);
        record.chart = chart;
        return OpenRecord(record);
    }
    // Closes the window and returns the record it wrote.
    WINDOW_SETTINGS Close(CChart* w)
    {
        // Emptied first, so that the record read back below can only come from this close, and a
        // window that writes nothing is noticed.
        m_facets.profile.layout.windows.clear();
        w->SetSaveSettingsOnDestroy(true);
        w->DestroyWindow();
        if (m_facets.profile.layout.windows.empty()) {
            ADD_FAILURE() << "no record written";
            return {};
        }
        return m_facets.profile.layout.windows.back();
    }
    // Builds a record around its comma-separated text. As the tests below use it, the fields are
    // unit, interval, from time, to time, bar style and market time, optionally followed by the
    // volume panel's top and bottom. "1,5,..." is five minutes, "2,0,..." daily and "3,60,..."
    // weekly.
    static WINDOW_CHART_SETTINGS Stored(const std::string& periodicity)
    {
        WINDOW_CHART_SETTINGS s;
        s.basicSettings = periodicity;
        return s;
    }
    // A reference into the live profile, not a copy, so checks made after a menu command see what
    // that command stored.
    WINDOW_CHART_SETTINGS& Defaults() { return m_facets.profile.layout.chartDefaults; }

    CScriptedAnswerer answers;
};

}  // namespace

TEST_F(ChartSettings, ANeverLoadedWindowWritesItsBuildTimeAndSymbol)
{
    const int64_t built = At(2008, 3, 10, 10, 30);
    CChart* w = Open("MSFT");
    ASSERT_NE(w, nullptr);
    const WINDOW_SETTINGS r = Close(w);
    const std::string t = std::to_string(built);
    // Daily is written although a fresh window's interval list stands on one minute. Both times
    // are the build time, and no panel extents follow because none were ever taken.
    EXPECT_EQ(r.chart.basicSettings, "2,0," + t + "," + t + ",0,0,");
    EXPECT_EQ(r.chart.symbol, "MSFT");
    EXPECT_EQ(FieldText(r.symbol), "MSFT");
    EXPECT_EQ(r.chart.setAsDefault, 0);
    EXPECT_EQ(r.chart.showMenuBar, 1);
    EXPECT_EQ(r.chart.showVolume, 1);
}

TEST_F(ChartSettings, TheListsFirstEntryIsTheStoredSymbolCutTo31)
{
    CChart* w = Open();
    ASSERT_NE(w, nullptr);
    // The box and the list disagree on purpose: "IBM" in the box must lose to "MSFT", the first
    // symbol appended.
    w->SymbolBox().SetWindowText("IBM");
    w->AppendOverlaySymbol("MSFT");
    w->AppendOverlaySymbol("$SPX");
    WINDOW_SETTINGS r = Close(w);
    EXPECT_EQ(r.chart.symbol, "MSFT");
    EXPECT_EQ(FieldText(r.symbol), "MSFT");

    // Nine characters too long for the stored symbol, and no overlay symbol is appended this time,
    // so the name has to come from the box.
    const std::string longName(40, 'A');
    CChart* v = Open();
    ASSERT_NE(v, nullptr);
    v->SymbolBox().SetWindowText(longName);
    r = Close(v);
    EXPECT_EQ(r.chart.symbol, longName.substr(0, 31));
    EXPECT_EQ(FieldText(r.symbol), longName.substr(0, 31));
}

TEST_F(ChartSettings, FlagsExtentsAndEvent33AreWrittenBack)
{
    CChart* w = Open();
    ASSERT_NE(w, nullptr);
    w->SetVisibleBars(1);
    Load(w, kFiveMinutes, DailyBars(40, At(2008, 3, 7, 12), 20.0));
    CChartCtrl& c = w->Chart();
    const int volume = c.GetSeriesPanel("MSFT.volume");
    ASSERT_GT(volume, 0);

    // Event 33 for panel p takes a panel numbered p or p + 1, never p - 1.
    c.SetPanelTop(volume, 120);
    // This moves the panel in the control only. The window keeps its own copy of the extents,
    // which stays at -1 until a matching event arrives.
    c.SetPanelBottom(volume, 300);
    w->OnPanelResized(volume + 1);
    EXPECT_EQ(w->VolumePanelTop(), -1);
    // The volume panel is numbered one above the event's panel, so this event matches and the
    // extents are copied. The event for volume + 1 above did not, since the panel then lies one
    // below.
    w->OnPanelResized(volume - 1);
    EXPECT_EQ(w->VolumePanelTop(), c.GetPanelTop(volume));
    EXPECT_EQ(w->VolumePanelBottom(), c.GetPanelBottom(volume));
    // Kept for the check of the record's last two fields, which the MACD events below must leave
    // alone.
    const int top = w->VolumePanelTop(), bottom = w->VolumePanelBottom();
    ASSERT_GT(top, 0);
    ASSERT_GT(bottom, 0);

    // An indicator in a panel of its own: its descriptor takes the panel's extents through the registry.
    answers.PushResult(IDOK);
    // The IDOK result has to be queued before this command, which asks for it while it runs.
    w->OnIndicatorMenuItem(33075);  // MACD
    const int macd = c.GetSeriesPanel("MACD");
    ASSERT_GT(macd, 0);
    // The shift by 7 makes the control's top differ from the descriptor's, so the next check can
    // tell an ignored event from an applied one.
    c.SetPanelTop(macd, c.GetPanelTop(macd) + 7);
    w->OnPanelResized(macd + 1);
    ASSERT_NE(w->Indicators().Find("MACD"), nullptr);
    EXPECT_NE(w->Indicators().Find("MACD")->panelTop, static_cast<double>(c.GetPanelTop(macd)));
    w->OnPanelResized(macd);
    EXPECT_EQ(w->Indicators().Find("MACD")->panelTop, static_cast<double>(c.GetPanelTop(macd)));
    EXPECT_EQ(w->Indicators().Find("MACD")->panelBottom, static_cast<double>(c.GetPanelBottom(macd)));

    // Each command is sent once, from the flags a new window starts with. The X grid starts off
    // and is therefore written as 1; the price view starts on and is written as 0.
    for (UINT command : {33179u, 33180u, 33297u, 33298u, 33310u, 33312u, 33256u})
        w->DispatchMenuCommand(command, std::string());
    w->SetVisibleBars(60);
    w->OnPriceViewMoved(40, 50);
    const WINDOW_SETTINGS r = Close(w);
    const std::string& text = r.chart.basicSettings;
    // rfind with position 0 is a starts-with test. The times that follow the prefix are left
    // unchecked.
    EXPECT_EQ(text.rfind("1,5,", 0), 0u) << text;
    const std::string tail = "," + std::to_string(top) + "," + std::to_string(bottom) + ",";
    // Without this guard a text shorter than the tail would wrap the unsigned subtraction below,
    // and substr would throw.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
    EXPECT_EQ(r.chart.showXGrid, 1);
    EXPECT_EQ(r.chart.showVolumeColors, 1);
    EXPECT_EQ(r.chart.showRegionalPrints, 1);
    EXPECT_EQ(r.chart.showPriceView, 0);
    EXPECT_EQ(r.chart.previousBarCount, 60);
    EXPECT_EQ(r.chart.priceViewRect, (RECT{40, 50, -1, -1}));
}

TEST_F(ChartSettings, AStoredRecordSelectsListsAndAppliesItsFlags)
{
    struct Row {
        const char* periodicity;
        int interval, style, marketTime;
    } rows[] = {
        {"1,5,1204000000,1205000000,0,0,", kFiveMinutes, 0, 0},
        {"1,7,1204000000,1205000000,3,0,", -1, 3, 0},  // 7 minutes is not listed: no selection
        {"3,60,1204000000,1205000000,1,2,", kWeekly, 1, 2},
        {"2,0,1204000000,1205000000,,1,", kDaily, 0, 1},  // an empty style field selects the first
    };
    for (const Row& row : rows) {
        CChart* w = OpenWith(Stored(row.periodicity));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->IntervalList().GetCurSel(), row.interval) << row.periodicity;
        EXPECT_EQ(w->BarStyleList().GetCurSel(), row.style) << row.periodicity;
        EXPECT_EQ(w->MarketTimeMode(), row.marketTime) << row.periodicity;
        EXPECT_EQ(w->Request().fromTime, 1204000000) << row.periodicity;
        EXPECT_EQ(w->Request().toTime, 1205000000) << row.periodicity;
        w->DestroyWindow();
    }

    // Extents, flags, positions and visible bars.
    WINDOW_CHART_SETTINGS s = Stored("1,5,1204000000,1205000000,1,0,120,300,");
    // The settings bar, volume, volume colours, X grid, regional prints and price view are set
    // opposite to a new window's state, so ignoring the record would fail the checks.
    s.showMenuBar = 0;
    s.showVolume = 0;
    s.showVolumeColors = 1;
    s.showXGrid = 1;
    s.displayInfo = 0;
    s.showRegionalPrints = 1;
    s.showPriceView = 0;
    s.showDaySeparator = 0;
    s.showRealtimeLabel = 0;
    s.previousBarCount = 60;
    s.priceViewRect = RECT{5, -1, -1, -1};
    // Only left and top carry a position, here x = 30 and y = 40; right and bottom stay -1. The
    // position must reach the chart's model as well as the window's own copy.
    s.displayInfoRect = RECT{30, 40, -1, -1};
    CChart* w = OpenWith(s);
    ASSERT_NE(w, nullptr);
    CChartCtrl& c = w->Chart();
    EXPECT_EQ(w->VolumePanelTop(), 120);
    EXPECT_EQ(w->VolumePanelBottom(), 300);
    EXPECT_FALSE(w->SettingsBarShown());
    EXPECT_FALSE(w->ShowsVolume());
    EXPECT_TRUE(c.GetVolumeUpDownColors());
    EXPECT_TRUE(c.GetXGrid());
    EXPECT_FALSE(c.GetInfoPanel());
    EXPECT_TRUE(w->ShowsRegionalPrints());
    EXPECT_FALSE(c.GetPriceView());
    EXPECT_FALSE(c.GetDaySeparators());
    EXPECT_FALSE(c.GetRealTimeLabel());
    EXPECT_EQ(w->VisibleBars(), 60);
    // A price view position with y = -1 is none.
    EXPECT_EQ(w->PriceViewPos(), (RECT{0, 0, -1, -1}));
    EXPECT_EQ(w->InfoPanelPos(), (RECT{30, 40, -1, -1}));
    EXPECT_EQ(c.Model().GetLook().infoX, 30);
    EXPECT_EQ(c.Model().GetLook().infoY, 40);
    // "LineChart" locks the entries an overlay or line chart cannot take.
    for (int p : {4, 5, 10, 11})
        EXPECT_FALSE(w->IndicatorList().IsItemEnabled(p)) << p;
}

TEST_F(ChartSettings, ANewWindowGetsTheNewWindowDefaults)
{
    WINDOW_CHART_SETTINGS s;  // no periodicity text: the flags below are not applied
    // Both flags contradict the new-window defaults, so a record applied by mistake would hide the
    // settings bar and show the grid.
    s.showMenuBar = 0;
    s.showXGrid = 1;
    CChart* w = OpenWith(s);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->SettingsBarShown());
    EXPECT_TRUE(w->ShowsVolume());
    EXPECT_FALSE(w->Chart().GetVolumeUpDownColors());
    EXPECT_FALSE(w->Chart().GetInfoPanel());
    EXPECT_TRUE(w->Chart().GetPriceView());
    EXPECT_FALSE(w->ShowsRegionalPrints());
    EXPECT_FALSE(w->Chart().GetXGrid());
    EXPECT_EQ(w->IntervalList().GetCurSel(), kOneMinute);
}

TEST_F(ChartSettings, AStoredOverlayKindSwitchesOverlayModeOn)
{
    WINDOW_CHART_SETTINGS s = Stored("2,0,1204000000,1205000000,1,0,");
    // The part before the comma must match an indicator list entry exactly. After it come a count
    // and that many symbols, each closed by a dash: 2, then IBM and MSFT.
    s.overlay = "OverLay Stocks%,2-IBM-MSFT-";
    CChart* w = OpenWith(s, "IBM");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->IsOverlayOn());
    const int entry = w->IndicatorList().FindStringExact("OverLay Stocks%");
    ASSERT_GE(entry, 0);
    EXPECT_EQ(w->IndicatorList().GetCheck(entry), 1);
    for (int p : {4, 5, 10, 11})
        EXPECT_FALSE(w->IndicatorList().IsItemEnabled(p)) << p;

    // Another kind text leaves overlay mode as it was.
    WINDOW_CHART_SETTINGS other = Stored("2,0,1204000000,1205000000,0,0,");
    other.overlay = "Something,1-IBM-";
    CChart* v = OpenWith(other, "IBM");
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(v->IsOverlayOn());
}

TEST_F(ChartSettings, SaveAsDefaultThenLoadFromDefaultOnAFreshChart)
{
    // Before any save: nothing happens.
    CChart* fresh = Open();
    ASSERT_NE(fresh, nullptr);
    // 33203 loads the profile's default and 33204 stores it. With setAsDefault still 0 the load
    // must neither change the window nor create a default.
    fresh->DispatchMenuCommand(33203, std::string());
    EXPECT_EQ(fresh->WindowSymbol(), "");
    EXPECT_EQ(fresh->IntervalList().GetCurSel(), kOneMinute);
    EXPECT_EQ(Defaults().setAsDefault, 0);

    CChart* w = Open();
    ASSERT_NE(w, nullptr);
    w->SetVisibleBars(1);
    Load(w, kFiveMinutes, DailyBars(40, At(2008, 3, 7, 12), 20.0));
    w->AppendOverlaySymbol("MSFT");
    w->DispatchMenuCommand(33179, std::string());  // X grid on
    w->DispatchMenuCommand(33297, std::string());  // regional prints on
    w->DispatchMenuCommand(33101, std::string());  // all market times
    // Set after the load, so 44 replaces the 1 used for loading and is the count the default must
    // hold.
    w->SetVisibleBars(44);
    w->DispatchMenuCommand(33204, std::string());
    EXPECT_EQ(Defaults().setAsDefault, 1);
    EXPECT_EQ(Defaults().symbol, "MSFT");
    EXPECT_EQ(Defaults().basicSettings.rfind("1,5,", 0), 0u) << Defaults().basicSettings;
    EXPECT_EQ(Defaults().showXGrid, 1);
    EXPECT_EQ(Defaults().showRegionalPrints, 1);
    EXPECT_EQ(Defaults().previousBarCount, 44);

    // The window's own record is written as usual when it closes.
    const WINDOW_SETTINGS own = Close(w);
    // Only the profile's default carries the mark; the window's own record stays at 0. Close
    // empties the window list but not chartDefaults, so the two can still be compared.
    EXPECT_EQ(own.chart.setAsDefault, 0);
    EXPECT_EQ(own.chart.basicSettings, Defaults().basicSettings);

    // Offline: the fresh chart takes the set-up and shows the symbol, to load when the connection comes.
    fresh->DispatchMenuCommand(33203, std::string());
    EXPECT_EQ(fresh->WindowSymbol(), "MSFT");
    EXPECT_EQ(fresh->SymbolBox().GetWindowText(), "MSFT");
    EXPECT_EQ(fresh->GetWindowText(), "Chart - MSFT");
    EXPECT_EQ(fresh->IntervalList().GetCurSel(), kFiveMinutes);
    // Mode 1 is what command 33101 selected in the other window before the save, so it has
    // travelled through the sixth field of the periodicity text.
    EXPECT_EQ(fresh->MarketTimeMode(), 1);
    EXPECT_TRUE(fresh->Chart().GetXGrid());
    EXPECT_TRUE(fresh->ShowsRegionalPrints());
    EXPECT_EQ(fresh->VisibleBars(), 44);
}
