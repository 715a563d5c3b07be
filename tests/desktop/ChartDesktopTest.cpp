// The chart window on a real X display: opened from the Windows menu, a symbol typed into its symbol
// box is asked of the chart desk as one-minute bars and drawn, and "Refresh" goes straight to the chart
// server as a forced reload; an indicator chosen from the indicator list is kept with the window across
// a restart of the program; "OverLay Stocks" from the list, then a letter typed on the chart opens the
// "OverLay Settings" dialog with the letter in the first empty box, and OK there overlays the symbol; a right
// click in the chart opens its context menu, whose "Re&fresh" asks the chart server again and whose
// "Show &XGrid" is kept with the window when the program ends.

#include "tests/desktop/DesktopFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <set>

#include "platform/core/CClock.h"
#include "protocol/ChartRecords.h"
#include "protocol/MessageTypes.h"
#include "protocol/ServiceRecords.h"
#include "tools/CLoopbackChartDesk.h"

namespace {

// Windows menu: "Chart" is the nineteenth item from the end (nine more windows follow the separator below
// it, then the main window's own three commands).
constexpr const char* kChartFromTheMenu = "alt+w Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Return";

class ChartDesktopTest : public DesktopFixture {
protected:
    // Scripts its own desks and data.
    bool BareServer() const override { return true; }
    void SetUpServer() override
    {
        m_desk.Install(m_run.Server());
        m_run.Server().SetLoginEntitlements("1048576");  // with the chart entitlement
    }

    // Chart requests of a type for the symbol that reached the chart server.
    std::vector<CMsgChartRequest> Requests(int32_t type, const std::string& symbol)
    {
        return Received<CMsgChartRequest>(CONNECTION_CHART, type,
                                          [&](const CMsgChartRequest& r) { return r.Symbol() == symbol; });
    }

    // Opens a chart from the Windows menu and loads the typed symbol's one-minute bars.
    bool OpenChart(DesktopWindow& main, DesktopWindow& chart, const std::string& symbol)
    {
        if (!m_run.Retry("opening a chart from the menu", [&] {
                m_run.ClickIn(main, 8, main.height - 30);
                m_run.Keys(kChartFromTheMenu);
            }, [&] { return !m_run.Windows("Chart -", true).empty(); }))
            return false;
        if (!m_run.WaitWindow("Chart -", chart, true, 10000))
            return false;
        m_run.Move(chart, main.x + main.width + 10, main.y);
        m_run.Resize(chart, 760, 420);
        if (!m_run.Geometry(chart))
            return false;
        return m_run.Retry("typing the symbol", [&] {
            m_run.ClickIn(chart, DluX(40), 12);
            m_run.Keys("ctrl+a");
            m_run.Type(symbol);
            m_run.Keys("Return");
        }, [&] { return !Requests(M_CHART_REQUEST, "MSFT").empty(); });
    }
    // A click on the settings bar's indicator list, and its drop-down shown and holding the focus: keys
    // typed before then go to the chart itself.
    bool OpenIndicatorList(DesktopWindow& chart)
    {
        const std::set<unsigned long> before = Shown();
        m_run.ClickIn(chart, DluX(281), DluY(11));
        DesktopWindow list;
        return WaitNewWindow(before, list) && m_run.WaitFocus(list);
    }
    // Today's one-minute bars of MSFT from 09:30 on.
    void SetBars()
    {
        const int64_t midnight = CClock::LocalMidnight(CClock::Now());
        std::vector<CHART_BAR_RECORD> bars;
        for (int i = 0; i < 120; ++i) {
            const double c = 20.0 + (i % 30) * 0.1;
            bars.push_back(CHART_BAR_RECORD{static_cast<int32_t>(midnight + 9 * 3600 + 30 * 60 + i * 60), c - 0.05,
                                            c, c + 0.2, c - 0.2, 1000 + i});
        }
        m_desk.SetBars("MSFT", 1, bars);
    }

    // The volume bars the chart shows (blue columns below the settings bar, one run per record).
    int VolumeBars(DesktopWindow& chart)
    {
        if (!m_run.Geometry(chart))
            return 0;
        const int width = chart.width - 80, height = chart.height - 80;
        const std::vector<unsigned> pixels = m_run.Pixels(chart.x + 4, chart.y + 60, width, height);
        if (pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height))
            return 0;
        int runs = 0;
        bool inRun = false;
        for (int x = 0; x < width; ++x) {
            bool blue = false;
            for (int y = 0; y < height && !blue; ++y) {
                const unsigned p = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
                blue = (p & 0xFF) > 200 && ((p >> 8) & 0xFF) < 60 && ((p >> 16) & 0xFF) < 60;
            }
            runs += blue && !inRun;
            inRun = blue;
        }
        return runs;
    }

    CLoopbackChartDesk m_desk;
};

TEST_F(ChartDesktopTest, OpensFromTheMenuLoadsATypedSymbolAndRefreshes)
{
    // Today's one-minute bars of MSFT from 09:30 on, rising.
    const int64_t midnight = CClock::LocalMidnight(CClock::Now());
    std::vector<CHART_BAR_RECORD> bars;
    for (int i = 0; i < 120; ++i) {
        const double c = 20.0 + (i % 30) * 0.1;
        bars.push_back(CHART_BAR_RECORD{static_cast<int32_t>(midnight + 9 * 3600 + 30 * 60 + i * 60), c - 0.05, c,
                                        c + 0.2, c - 0.2, 1000 + i});
    }
    m_desk.SetBars("MSFT", 1, bars);

    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());

    DesktopWindow chart;
    ASSERT_TRUE(m_run.Retry("opening a chart from the menu", [&] {
        m_run.ClickIn(m_main, 8, m_main.height - 30);
        m_run.Keys(kChartFromTheMenu);
    }, [&] { return !m_run.Windows("Chart -", true).empty(); })) << "the menu opened no chart window";
    ASSERT_TRUE(m_run.WaitWindow("Chart -", chart, true, 10000));
    m_run.Move(chart, m_main.x + m_main.width + 10, m_main.y);
    m_run.Resize(chart, 760, 420);
    ASSERT_TRUE(m_run.Geometry(chart));

    // The symbol box (top left) takes the typed symbol; Enter loads it as one-minute bars.
    ASSERT_TRUE(m_run.Retry("typing the symbol", [&] {
        m_run.ClickIn(chart, DluX(40), 12);
        m_run.Keys("ctrl+a");
        m_run.Type("msft");
        m_run.Keys("Return");
    }, [&] { return !Requests(M_CHART_REQUEST, "MSFT").empty(); })) << "msft typed into the symbol box";
    const CMsgChartRequest first = Requests(M_CHART_REQUEST, "MSFT").front();
    EXPECT_EQ(first.kind, 1);
    EXPECT_EQ(first.word204, 1);
    DesktopWindow named;
    EXPECT_TRUE(m_run.WaitWindow("Chart - MSFT", named));

    // The bars are drawn: the chart area below the settings bar holds more than its background (a new
    // chart shows no information panel there).
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] {
        if (!m_run.Geometry(chart))
            return false;
        const std::vector<unsigned> pixels = m_run.Pixels(chart.x + 10, chart.y + 60, chart.width - 80, 200);
        std::set<unsigned> colours(pixels.begin(), pixels.end());
        return colours.size() > 1;
    })) << "no bars drawn";

    // "Refresh" (right end of the settings bar) asks the chart server itself: a 509.
    EXPECT_TRUE(m_run.Retry("pressing Refresh", [&] { m_run.ClickIn(chart, DluX(449), DluY(12)); },
                            [&] { return !Requests(M_CHART_RELOAD, "MSFT").empty(); }))
        << "Refresh sent no forced reload";
}

TEST_F(ChartDesktopTest, AnIndicatorFromTheListIsKeptWithTheWindowAcrossARestart)
{
    SetBars();
    DesktopWindow chart;
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    ASSERT_TRUE(OpenChart(m_main, chart, "msft")) << "no chart of msft";
    DesktopWindow named;
    ASSERT_TRUE(m_run.WaitWindow("Chart - MSFT", named));
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] {
        m_run.Geometry(chart);
        const std::vector<unsigned> pixels = m_run.Pixels(chart.x + 10, chart.y + 60, chart.width - 80, 200);
        return std::set<unsigned>(pixels.begin(), pixels.end()).size() > 1;
    })) << "no bars drawn";
    // The bottom of the chart before the indicator: the volume panel.
    m_run.Geometry(chart);
    const std::vector<unsigned> before = m_run.Pixels(chart.x + 10, chart.y + chart.height - 50, chart.width - 80, 40);

    // The indicator list (middle of the settings bar): down to "Relative Strength Index", Space; the
    // control's own dialog for it opens and Enter takes its values.
    DesktopWindow dialog;
    int tries = 0;
    ASSERT_TRUE(m_run.Retry("choosing the RSI", [&] {
        if (tries++ > 0)
            m_run.Keys("Escape");  // a list left open by the try before
        if (OpenIndicatorList(chart))
            m_run.Keys("Down Down Down Down Down Down Down Down Down space");
    }, [&] { return !m_run.Windows("Relative Strength Index").empty(); })) << "no parameter dialog for the RSI";
    ASSERT_TRUE(m_run.WaitWindow("Relative Strength Index", dialog, false, 10000));
    // Enter once the dialog holds the focus (before, it goes to the list), and again while it stays.
    m_run.WaitFocus(dialog);
    ASSERT_TRUE(m_run.Retry("taking the RSI's values", [&] { m_run.Keys("Return"); },
                            [&] { return m_run.Windows("Relative Strength Index").empty(); }))
        << "Enter left the parameter dialog open";
    m_run.Keys("Escape");  // closes the list where it is still open
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] {
        m_run.Geometry(chart);
        return m_run.Pixels(chart.x + 10, chart.y + chart.height - 50, chart.width - 80, 40) != before;
    })) << "no new panel at the bottom of the chart";

    // Refresh reloads the chart from the server; then the program ends and keeps the indicator in the
    // chart's settings.
    m_run.ClickIn(chart, DluX(449), DluY(12));
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return !Requests(M_CHART_RELOAD, "MSFT").empty(); }, 10000));
    ASSERT_TRUE(m_run.CloseProgram()) << m_run.Error();
    const std::string kept = "Indicators=1,RSI-54-";
    ASSERT_NE(m_run.ProfileText().find(kept), std::string::npos) << m_run.ProfileText();

    // The next run reopens the chart with it, and writes it back when it ends again.
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    ASSERT_TRUE(m_run.WaitWindow("Chart -", chart, true, 20000)) << "the layout's chart";
    ASSERT_TRUE(m_run.CloseProgram()) << m_run.Error();
    EXPECT_NE(m_run.ProfileText().find(kept), std::string::npos) << m_run.ProfileText();
}

// An indicator's dialog accepted by a click on its OK and by Enter, for an indicator over the bars and one
// in a panel of its own: the dialog goes, the drop-down list it was chosen from goes with it, and the
// program goes on (the list's own click once ran on after the list had been freed). Under the sanitizer
// build a report of the program fails the scenario (the fixture reads it).
TEST_F(ChartDesktopTest, IndicatorDialogsAcceptedByClickAndByEnterLeaveTheProgramWorking)
{
    SetBars();
    DesktopWindow chart;
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    ASSERT_TRUE(OpenChart(m_main, chart, "msft")) << "no chart of msft";
    struct Case {
        int row;  // in the indicator list
        const char* name;
        bool byEnter;
    } const cases[] = {
        {6, "Bollinger Bands", false},
        {0, "Simple Moving Average", true},
        {9, "Relative Strength Index", false},
        {7, "Moving Average Envelope", true},
    };
    constexpr int kListRows = 14;  // the twelve indicators and the two overlays
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.byEnter ? " by Enter" : " by a click on OK"));
        DesktopWindow dialog;
        bool asked = false;
        for (int attempt = 0; attempt < 4 && !asked; ++attempt) {
            const std::set<unsigned long> before = Shown();
            m_run.ClickIn(chart, DluX(281), DluY(11));
            DesktopWindow list;
            if (!WaitNewWindow(before, list)) {
                m_run.Keys("Escape");
                continue;
            }
            const int rowHeight = (list.height - 2) / kListRows;
            m_run.Click(list.x + 20, list.y + 1 + rowHeight * c.row + rowHeight / 2);
            asked = m_run.WaitWindow(c.name, dialog, false, 8000);
            if (!asked)
                m_run.Keys("Escape");
        }
        ASSERT_TRUE(asked) << "no dialog for the indicator";
        m_run.WaitPainted(dialog);
        m_run.WaitFocus(dialog);
        bool accepted = false;
        for (int attempt = 0; attempt < 3 && !accepted && m_run.ProgramRunning(); ++attempt) {
            if (c.byEnter) {
                m_run.Keys("Return");
            } else {
                m_run.Geometry(dialog);
                m_run.Click(dialog.x + DluX(71), dialog.y + dialog.height - DluY(14));
            }
            accepted = CDesktopRun::WaitUntil([&] { return m_run.Windows(c.name).empty(); }, 8000);
        }
        ASSERT_TRUE(m_run.ProgramRunning()) << "the program ended when the dialog was accepted";
        ASSERT_TRUE(accepted) << "the dialog stayed open";
        // The next mouse events, over the chart and its settings bar.
        m_run.Geometry(chart);
        m_run.MovePointer(chart.x + chart.width / 2, chart.y + chart.height / 2);
        m_run.MovePointer(chart.x + DluX(281), chart.y + DluY(11));
        m_run.Keys("Escape");  // a list still open goes
        m_run.WaitSettled(500, 10000);
        ASSERT_TRUE(m_run.ProgramRunning()) << "the program ended after the dialog was accepted";
    }
    // And the chart still works: Refresh reaches the chart server.
    m_run.ClickIn(chart, DluX(449), DluY(12));
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return !Requests(M_CHART_RELOAD, "MSFT").empty(); }, 10000))
        << "Refresh after the dialogs reached no chart server";
    EXPECT_TRUE(m_run.ProgramRunning());
}

TEST_F(ChartDesktopTest, ALetterTypedOnAnOverlayChartOpensTheOverlayDialogAndOkOverlaysTheSymbol)
{
    SetBars();
    const int64_t midnight = CClock::LocalMidnight(CClock::Now());
    std::vector<CHART_BAR_RECORD> ibm;
    for (int i = 0; i < 120; ++i) {
        const double c = 30.0 + (i % 20) * 0.1;
        ibm.push_back(CHART_BAR_RECORD{static_cast<int32_t>(midnight + 9 * 3600 + 30 * 60 + i * 60), c, c, c + 0.1,
                                       c - 0.1, 500 + i});
    }
    m_desk.SetBars("IBM", 1, ibm);
    DesktopWindow chart;
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    ASSERT_TRUE(OpenChart(m_main, chart, "msft")) << "no chart of msft";
    DesktopWindow named;
    ASSERT_TRUE(m_run.WaitWindow("Chart - MSFT", named));

    // The indicator list's last entry, "OverLay Stocks": the candles become a line (from the held bars).
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] {
        m_run.Geometry(chart);
        const std::vector<unsigned> pixels = m_run.Pixels(chart.x + 10, chart.y + 60, chart.width - 80, 200);
        return std::set<unsigned>(pixels.begin(), pixels.end()).size() > 1;
    })) << "no bars drawn";
    const std::vector<unsigned> candles = m_run.Pixels(chart.x + 10, chart.y + 60, chart.width - 80, 200);
    int tries = 0;
    const bool overlay = m_run.Retry("choosing OverLay Stocks", [&] {
        if (tries++ > 0)
            m_run.Keys("Escape");  // a list left open by the try before
        if (OpenIndicatorList(chart))
            m_run.Keys("Down Down Down Down Down Down Down Down Down Down Down Down Down space");
    }, [&] { return m_run.Pixels(chart.x + 10, chart.y + 60, chart.width - 80, 200) != candles; });
    m_run.Keys("Escape");
    ASSERT_TRUE(overlay) << "choosing OverLay Stocks changed nothing";

    // A letter typed on the chart: the dialog, the letter in box 2 after MSFT in the main box.
    DesktopWindow dialog;
    ASSERT_TRUE(m_run.Retry("typing a letter on the chart", [&] {
        m_run.ClickIn(chart, chart.width / 2, chart.height / 2);
        m_run.Type("i");
    }, [&] { return !m_run.Windows("OverLay Settings").empty(); })) << "no OverLay Settings dialog";
    ASSERT_TRUE(m_run.WaitWindow("OverLay Settings", dialog, false, 10000));
    // The caret after the letter in box 2 (a click at the box's right end keeps it there).
    m_run.ClickIn(dialog, DluX(90), DluY(25));
    m_run.Type("bm");
    m_run.Keys("Return");
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.Windows("OverLay Settings").empty(); }, 10000));
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return !Requests(M_CHART_REQUEST, "IBM").empty(); }, 10000))
        << "OK overlaid no IBM";
    ASSERT_TRUE(m_run.CloseProgram()) << m_run.Error();
}

TEST_F(ChartDesktopTest, TheContextMenuRunsTheChosenItemAndTheWindowKeepsIt)
{
    SetBars();
    DesktopWindow chart;
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    ASSERT_TRUE(OpenChart(m_main, chart, "msft")) << "no chart of msft";
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] {
        m_run.Geometry(chart);
        const std::vector<unsigned> pixels = m_run.Pixels(chart.x + 10, chart.y + 60, chart.width - 80, 200);
        return std::set<unsigned>(pixels.begin(), pixels.end()).size() > 1;
    })) << "no bars drawn";

    // A right click over the price scale (no series there) opens the chart's menu; "f" picks "Re&fresh".
    const size_t reloads = Requests(M_CHART_RELOAD, "MSFT").size();
    int tries = 0;
    ASSERT_TRUE(m_run.Retry("choosing Refresh from the menu", [&] {
        if (tries++ > 0)
            m_run.Keys("Escape");  // a menu left open by the try before
        m_run.Geometry(chart);
        m_run.RightClick(chart.x + chart.width - 15, chart.y + chart.height / 3);
        m_run.WaitSettled(500, 5000);
        m_run.Keys("f");
    }, [&] { return Requests(M_CHART_RELOAD, "MSFT").size() > reloads; })) << "the menu's Refresh sent no forced reload";

    // "x" picks "Show &XGrid": the grid's lines change the picture, and the window keeps the grid.
    m_run.Geometry(chart);
    const std::vector<unsigned> before = m_run.Pixels(chart.x + 10, chart.y + 60, chart.width - 80, 200);
    tries = 0;
    ASSERT_TRUE(m_run.Retry("choosing Show XGrid from the menu", [&] {
        if (tries++ > 0)
            m_run.Keys("Escape");  // a menu left open by the try before
        m_run.RightClick(chart.x + chart.width - 15, chart.y + chart.height / 3);
        m_run.WaitSettled(500, 5000);
        m_run.Keys("x");
    }, [&] {
        m_run.Geometry(chart);
        return m_run.Pixels(chart.x + 10, chart.y + 60, chart.width - 80, 200) != before;
    })) << "Show XGrid changed nothing";
    ASSERT_TRUE(m_run.CloseProgram()) << m_run.Error();
    EXPECT_NE(m_run.ProfileText().find("Show XGrid=1"), std::string::npos) << m_run.ProfileText();
}

// The settings bar's Barstyle list shows its style, opens on a click and takes a click on "LineChart" (the
// candles become a line); Tab reaches it, Alt+Down opens it and the keys choose "SolidCandle" again.
TEST_F(ChartDesktopTest, TheBarstyleListShowsItsStyleAndTakesAClickAndTheKeys)
{
    SetBars();
    DesktopWindow chart;
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    ASSERT_TRUE(OpenChart(m_main, chart, "msft")) << "no chart of msft";
    const auto plot = [&] {
        m_run.Geometry(chart);
        return m_run.Pixels(chart.x + 10, chart.y + 60, chart.width - 80, 200);
    };
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] {
        const std::vector<unsigned> pixels = plot();
        return std::set<unsigned>(pixels.begin(), pixels.end()).size() > 1;
    })) << "no bars drawn";
    m_run.WaitSettled(500, 5000);
    const std::vector<unsigned> candles = plot();
    // The box (dialog units 149..202 across, 5..17 down) left of its arrow: dark letters on a light face.
    const auto boxInk = [&] {
        m_run.Geometry(chart);
        const std::vector<unsigned> pixels = m_run.Pixels(chart.x + DluX(151), chart.y + DluY(6), DluX(38), DluY(9));
        return std::count_if(pixels.begin(), pixels.end(), [](unsigned p) {
            return (p & 0xFF) < 80 && ((p >> 8) & 0xFF) < 80 && ((p >> 16) & 0xFF) < 80;
        });
    };
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return boxInk() > 20; }, 10000)) << "the Barstyle list shows no text";
    const auto solidInk = boxInk();

    // A click opens the list; a click on its second row, "LineChart", draws the price as a line.
    DesktopWindow list;
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        const std::set<unsigned long> before = Shown();
        m_run.ClickIn(chart, DluX(175), DluY(11));
        opened = WaitNewWindow(before, list);
    }
    ASSERT_TRUE(opened) << "a click on the Barstyle list opened no list";
    constexpr int kStyles = 5;
    const int rowHeight = (list.height - 2) / kStyles;
    m_run.Click(list.x + 20, list.y + 1 + rowHeight + rowHeight / 2);
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return plot() != candles; }, 10000)) << "LineChart left the candles";
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return boxInk() != solidInk; }, 10000))
        << "the box still shows the style it had";
    m_run.WaitSettled(500, 5000);
    const std::vector<unsigned> line = plot();

    // By the keys: Tab from the symbol box reaches the list, Alt+Down opens it, Up and Enter choose
    // "SolidCandle" again.
    const auto lineInk = boxInk();
    bool dropped = false;
    for (int attempt = 0; attempt < 3 && !dropped; ++attempt) {
        if (attempt > 0)
            m_run.Keys("Escape");
        m_run.ClickIn(chart, DluX(40), 12);
        m_run.Keys("Tab Tab");
        const std::set<unsigned long> before = Shown();
        m_run.Keys("alt+Down");
        dropped = WaitNewWindow(before, list);
    }
    ASSERT_TRUE(dropped) << "Alt+Down on the Barstyle list opened no list";
    m_run.Keys("Up Return");
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return plot() != line; }, 10000)) << "Up and Enter left the line";
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return boxInk() != lineInk; }, 10000))
        << "the box still shows LineChart";
    m_run.Keys("Escape");
    EXPECT_TRUE(m_run.ProgramRunning());
}

// Once a typed symbol has loaded, the arrow keys reach the chart: Up shows ten more records. A letter
// typed on the chart starts a new symbol in the symbol box, which then has the keys; a click on the plot
// gives them back to the chart, and Down shows ten fewer.
TEST_F(ChartDesktopTest, AfterALoadAndAfterAClickOnThePlotTheArrowKeysZoomTheChart)
{
    SetBars();
    DesktopWindow chart;
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    ASSERT_TRUE(OpenChart(m_main, chart, "msft")) << "no chart of msft";
    int loaded = 0;
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return (loaded = VolumeBars(chart)) >= 15; })) << loaded << " bars drawn";
    m_run.WaitSettled(500, 5000);
    loaded = VolumeBars(chart);

    int wider = 0;
    m_run.Keys("Up");
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return (wider = VolumeBars(chart)) >= loaded + 5; }, 10000))
        << "Up after the load: " << loaded << " bars before, " << wider << " after";

    // "a" goes to the symbol box, and Down there changes nothing on the chart.
    m_run.Keys("a");
    m_run.Keys("Down");
    m_run.WaitSettled(500, 5000);
    const int typed = VolumeBars(chart);
    EXPECT_EQ(typed, wider) << "Down in the symbol box zoomed the chart";

    int narrower = 0;
    m_run.ClickIn(chart, chart.width / 2, chart.height / 2);
    m_run.Keys("Down");
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return (narrower = VolumeBars(chart)) <= typed - 5; }, 10000))
        << "Down after a click on the plot: " << typed << " bars before, " << narrower << " after";
}

}  // namespace
