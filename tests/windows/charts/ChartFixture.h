/*
 * Gives chart tests a window that works without a server. The fixture pins the clock as it is
 * constructed, and SetUp then loads the dialog templates the windows are created from. Open and
 * OpenRecord create a window and remember it, and Load takes the place of a data reply by feeding
 * bars straight into it. TearDown destroys the windows that still exist while the facets and the
 * pinned clock, both fixture members, are alive.
 */
#pragma once
// Chart window tests: a pinned clock (10 March 2008, New York time), the chart window's template, the
// window made from stand-in facets (no session), and helpers that make bars and trades.

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "marketdata/ChartRecords.h"
#include "platform/core/CClock.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "platform/ui/UiThread.h"
#include "tests/session/SessionTestSupport.h"
#include "tests/windows/charts/ChartStandIns.h"
#include "tests/windows/level2/TemplateFiles.h"
#include "tests/session/WindowsOfTheTest.h"
#include "windows/charts/CChart.h"

void RegisterWindows_charts();

namespace chartstest {

// Sets TZ and pins the clock for the test's life.
class PinnedTime {
public:
    explicit PinnedTime(int64_t now)
    {
        const char* old = std::getenv("TZ");
        hadTz = old != nullptr;
        oldTz = old ? old : "";
        // Daylight time starts on the second Sunday of March, which was 9 March in 2008. The
        // pinned Monday is therefore UTC-4, while the bars that end on 7 March lie in UTC-5.
        setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
        tzset();
        CClock::Pin(now * 1000);
    }
    ~PinnedTime()
    {
        CClock::Unpin();
        if (hadTz)
            setenv("TZ", oldTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // Sets the zone itself because the fixture calls it to work out the constructor's argument,
    // before the constructor's body has run.
    static int64_t At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
    {
        setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
        tzset();
        return CClock::FromLocal(y, mo, d, h, mi, s);
    }

private:
    bool hadTz = false;
    std::string oldTz;
};

inline int64_t At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return PinnedTime::At(y, mo, d, h, mi, s); }

// Positions of the interval list.
constexpr int kDaily = 0, kWeekly = 1, kTick = 3, kOneMinute = 4, kFiveMinutes = 6;

// Bars run oldest first and end at lastDay: a count of 3 ending on 7 March gives 5, 6 and 7 March.
// Steps are a flat 86400 seconds, so weekends get bars too.
inline std::vector<DBAR> DailyBars(int count, int64_t lastDay, double close = 20.0)
{
    std::vector<DBAR> bars;
    for (int i = count - 1; i >= 0; --i)
        bars.push_back(DBAR(static_cast<int32_t>(lastDay - int64_t(i) * 86400), close, close + 1, close - 1, close,
                            1000));
    return bars;
}

inline CMsgTrade Trade(const std::string& symbol, float price, int32_t size, int64_t time, int32_t market = 1,
                       const char* exchange = "NAS")
{
    CMsgTrade t;
    t.SetSymbol(symbol);
    t.price = price;
    t.shares = size;
    t.time = static_cast<int32_t>(time);
    t.market = market;
    SetField(t.marketCenter, exchange);
    return t;
}

class ChartWindowTest : public ::testing::Test {
protected:
    ChartWindowTest() : m_time(At(2008, 3, 10, 10, 30)) {}
    void SetUp() override
    {
        EnsureUiApplication();
        for (const char* name : {"297-chart.dlg", "327-chart-settings.dlg"})
            ASSERT_TRUE(windowstest::LoadTemplateFile(name));
    }
    void TearDown() override
    {
        // Tests may destroy a window themselves, which leaves a stale pointer here, so each one is
        // checked before it is used.
        for (CBaseDlg* w : m_windows)
            if (CBaseDlg::IsLiveObject(w))
                w->DestroyWindow();  // frees it
        m_testWindows.End();
    }

    // A chart window made from the stand-ins with this record.
    CChart* OpenRecord(const WINDOW_SETTINGS& record)
    {
        auto* window = new CChart(m_facets.Facets(), record);
        // Until Create succeeds the window belongs to this function; afterwards DestroyWindow
        // frees it and m_windows merely refers to it.
        if (!window->Create(WT_CHART)) {
            ADD_FAILURE() << "no chart window";
            delete window;
            return nullptr;
        }
        m_windows.push_back(window);
        return window;
    }
    CChart* Open(const std::string& symbol = std::string())
    {
        WINDOW_SETTINGS record;
        record.windowId = WT_CHART;
        SetField(record.symbol, symbol);
        CChart* window = OpenRecord(record);
        if (window)
            window->ShowWindow(SW_SHOWNORMAL);
        return window;
    }
    // Loads bars by hand at an interval position (no chart data cache offline) and goes live.
    void Load(CChart* w, int position, const std::vector<DBAR>& bars, const std::string& symbol = "MSFT")
    {
        // Interval and symbol go into the controls first, because Reload is passed neither of
        // them.
        w->IntervalList().SetCurSel(position);
        w->SymbolBox().SetWindowText(symbol);
        w->Reload(std::string());
        w->LoadBars(bars, symbol);
        w->SubscribeSymbol(symbol);
    }

    PinnedTime m_time;
    CChartFacets m_facets;
    std::vector<CBaseDlg*> m_windows;
    sessiontest::WindowsOfTheTest m_testWindows;
};

}  // namespace chartstest
