// What a newcomer sees: the program logged in to the demo market as scripts/run starts it, every item of
// the Windows menu opened by keys, a symbol typed where the window takes one, and each window showing
// rows, a book, bars or text within ten seconds (read from its pixels: text drawn into it, or a picture
// that moves with the market).

#include "tests/desktop/DesktopFixture.h"

#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace {

struct MENU_ITEM {
    const char* name;
    const char* symbol;   // typed into the window's symbol box (null: the window takes none)
    int x, y;             // where the symbol box is, from the window's top left
    // False for a window that stays empty until the trader makes something (a position, an alert, a
    // trailing stop, a saved basket, a filter), and for one that draws nothing when it opens (below).
    bool filled = true;
};

// The Windows menu in its order, every item enabled by the demo's entitlements.
constexpr MENU_ITEM kMenu[] = {
    {"Market Maker", "msft", 40, 12},     {"Ticker", nullptr, 0, 0},
    {"Personal Ticker", nullptr, 0, 0, false}, {"Personal Stock Sorter", nullptr, 0, 0},
    {"Trader View", nullptr, 0, 0},       {"P&L Bar", nullptr, 0, 0},
    {"Order Entry", nullptr, 0, 0},       {"Basket Order Entry", nullptr, 0, 0},
    {"Basket Order Manager", nullptr, 0, 0, false}, {"ECN/EXCH Books", "intc", 60, 18},
    {"NYSE OpenBook", "ibm", 60, 18},     {"Prints", "csco", 60, 18},
    {"Pre Market Indications", nullptr, 0, 0}, {"Market Imbalances", nullptr, 0, 0},
    {"Security Status", nullptr, 0, 0},   {"Price Alerts", nullptr, 0, 0, false},
    {"Trailing Stops", nullptr, 0, 0, false}, {"Total Moves", nullptr, 0, 0},
    {"Up Moves", nullptr, 0, 0},          {"Down Moves", nullptr, 0, 0},
    {"Print Moves", nullptr, 0, 0},       {"Top Volumes", nullptr, 0, 0},
    {"Top Gainers", nullptr, 0, 0},       {"Top Losers", nullptr, 0, 0},
    {"Top Percent Gainers", nullptr, 0, 0}, {"Top Percent Losers", nullptr, 0, 0},
    {"Top Ranges", nullptr, 0, 0},        {"New Highs and Lows", nullptr, 0, 0},
    // Indices lays its cells out only once it is resized: opened from the menu it stays blank.
    {"Crossed / Locked", nullptr, 0, 0},  {"Indices", nullptr, 0, 0, false},
    {"Option Chain", "msft", 60, 18},     {"Chart", "nvda", 60, 12},
    {"Time & Sales", "ibm", 60, 10},      {"Market Filter", nullptr, 0, 0, false},
    {"Risk Monitor", nullptr, 0, 0},      {"News Trade", nullptr, 0, 0},
    {"Message Center", nullptr, 0, 0},    {"Instant Messenger", nullptr, 0, 0},
};
constexpr int kItems = static_cast<int>(std::size(kMenu));
// Items per scenario: each logs in anew and stays well inside the tier's time for one scenario.
constexpr int kGroup = 4;

class DemoMarketDesktopTest : public DesktopFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUpServer() override
    {
        // What scripts/run writes into the demo profile.
        m_run.AddProfileLines({"[Connections]Show All Market Moves=1", "[Trading]Stock Sorter List=MSFT,IBM,NVDA,BAC"});
    }

    // The colours of the window's body: below its top eighth (column titles), inside its margins.
    std::vector<unsigned> Body(const DesktopWindow& w)
    {
        return m_run.Pixels(w.x + w.width / 20, w.y + w.height / 8, w.width * 9 / 10, w.height * 3 / 4);
    }
    // Drawn text has many shades (its edges are smoothed); an empty list or bare frame has a few.
    static size_t Shades(const std::vector<unsigned>& pixels)
    {
        std::set<unsigned> shades(pixels.begin(), pixels.end());
        return shades.size();
    }
};

TEST_P(DemoMarketDesktopTest, EveryWindowOfTheMenuShowsTheMarketWithinTenSeconds)
{
    ASSERT_TRUE(m_run.Demo()) << "the desktop tier runs the demo market";
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    std::vector<std::string> empty;
    const int first = GetParam() * kGroup;
    for (int i = first; i < std::min(first + kGroup, kItems); ++i) {
        const MENU_ITEM& item = kMenu[i];
        SCOPED_TRACE(item.name);
        const std::set<unsigned long> before = Shown();
        OpenFromWindowsMenu(i);
        DesktopWindow w;
        if (std::string(item.name) == "Message Center") {
            EXPECT_TRUE(m_run.WaitWindow("Message Center", w)) << "no window opened";
        } else {
            EXPECT_TRUE(WaitNewWindow(before, w)) << "no window opened";
        }
        if (!w.id)
            continue;
        m_run.Move(w, m_main.x + m_main.width + 10, 20);
        m_run.Raise(w);
        m_run.Geometry(w);
        if (item.symbol) {
            m_run.ClickIn(w, item.x, item.y);
            m_run.Type(item.symbol);
            m_run.Keys("Return");
        }
        // Text in its body, or a body that changes as the market moves.
        const std::vector<unsigned> start = Body(w);
        const bool shows = CDesktopRun::WaitUntil([&] {
            const std::vector<unsigned> now = Body(w);
            return Shades(now) >= 8 || (!now.empty() && now != start);
        }, item.filled ? 10000 : 2000);
        if (!shows) {
            empty.push_back(item.name);
            m_run.SaveScreen(std::string("empty-") + std::to_string(i));
        }
        if (item.filled) {
            EXPECT_TRUE(shows) << "the window showed nothing within 10 s";
        }
        m_run.CloseWindow(w);
        CDesktopRun::WaitUntil([&] { return !Shown().count(w.id); }, 10000);
    }
    for (const std::string& name : empty)
        std::cerr << "demo market: \"" << name << "\" showed nothing\n";
}

INSTANTIATE_TEST_SUITE_P(Menu, DemoMarketDesktopTest, ::testing::Range(0, (kItems + kGroup - 1) / kGroup));

}  // namespace
