// What a newcomer sees: the program logged in to the demo market as scripts/run starts it, every item of
// the Windows menu opened by keys, a symbol typed where the window takes one, and each window showing
// rows, a book, bars or text within ten seconds (read from its pixels: text drawn into it, or a picture
// that moves with the market).

#include "tests/desktop/DesktopFixture.h"

#include <gtest/gtest.h>

#include <ctime>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "foundation/PriceText.h"
#include "tools/CLoopbackDemoMarket.h"

namespace {

enum SHOWS {
    NOTHING_YET,   // stays empty until the trader makes something, or draws nothing when it opens (below)
    TEXT,          // rows or text drawn into its body
    MOVING,        // a body that changes as the market moves
};

struct MENU_ITEM {
    const char* name;
    SHOWS shows;
    const char* symbol = nullptr;   // typed into the window's symbol box (null: the window takes none)
    int x = 0, y = 0;               // where the symbol box is, from the window's top left
};

// The Windows menu in its order, every item enabled by the demo's entitlements. The trader view (its
// account figures aside), the personal ticker, basket order manager, price alerts, trailing stops,
// market filter and instant messenger stay empty until the trader has an order, a position, a saved
// basket, an alert, a stop, a filter or a message (so do the items after the separator).
constexpr MENU_ITEM kMenu[] = {
    {"Market Maker", MOVING, "msft", 40, 12}, {"Ticker", TEXT}, {"Personal Ticker", NOTHING_YET},
    {"Personal Stock Sorter", MOVING}, {"Trader View", NOTHING_YET}, {"P&L Bar", TEXT}, {"Order Entry", TEXT},
    {"Basket Order Entry", TEXT}, {"Basket Order Manager", NOTHING_YET}, {"ECN/EXCH Books", MOVING, "intc", 60, 18},
    {"NYSE OpenBook", MOVING, "ibm", 60, 18}, {"Prints", MOVING, "csco", 60, 18}, {"Pre Market Indications", TEXT},
    {"Market Imbalances", TEXT}, {"Security Status", TEXT}, {"Price Alerts", NOTHING_YET},
    {"Trailing Stops", NOTHING_YET}, {"Total Moves", MOVING}, {"Up Moves", MOVING}, {"Down Moves", MOVING},
    {"Print Moves", MOVING}, {"Top Volumes", TEXT}, {"Top Gainers", TEXT}, {"Top Losers", TEXT},
    {"Top Percent Gainers", TEXT}, {"Top Percent Losers", TEXT}, {"Top Ranges", TEXT},
    {"New Highs and Lows", TEXT}, {"Crossed / Locked", MOVING}, {"Indices", MOVING},
    {"Option Chain", TEXT, "msft", 60, 18}, {"Chart", TEXT, "nvda", 60, 12}, {"Time & Sales", MOVING, "ibm", 60, 10},
    {"Market Filter", NOTHING_YET}, {"Risk Monitor", TEXT}, {"News Trade", TEXT}, {"Message Center", TEXT},
    {"Instant Messenger", NOTHING_YET},
    // After a separator: the blotters, the commodity sorter and the basket manager, empty until the trader
    // trades, adds a contract or keeps a basket in the basket folder.
    {"Executions", NOTHING_YET}, {"Orders/Positions", NOTHING_YET}, {"Positions", NOTHING_YET},
    {"Order History", NOTHING_YET}, {"Commodity Sorter", NOTHING_YET}, {"Basket Manager", NOTHING_YET},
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
        // Text in its body, or (for a window that follows the market) a body that changes.
        const std::vector<unsigned> start = Body(w);
        const bool shows = CDesktopRun::WaitUntil([&] {
            const std::vector<unsigned> now = Body(w);
            if (item.shows == MOVING)
                return !now.empty() && now != start;
            return Shades(now) >= 8;
        }, item.shows == NOTHING_YET ? 2000 : 10000);
        if (!shows) {
            empty.push_back(item.name);
            m_run.SaveScreen(std::string("empty-") + std::to_string(i));
        }
        if (item.shows != NOTHING_YET) {
            EXPECT_TRUE(shows) << "the window showed nothing within 10 s";
        }
        m_run.CloseWindow(w);
        CDesktopRun::WaitUntil([&] { return !Shown().count(w.id); }, 10000);
    }
    for (const std::string& name : empty)
        std::cerr << "demo market: \"" << name << "\" showed nothing\n";
}

INSTANTIATE_TEST_SUITE_P(Menu, DemoMarketDesktopTest, ::testing::Range(0, (kItems + kGroup - 1) / kGroup));

// A newcomer's round trip: Shift+B and Shift+S in a Level 2 window buy and sell 100 MSFT; the P&L boxes
// of the trader view, the positions window and the P&L bar take the colour of the day's closed P&L (the
// figures themselves, to the cent, are the blotters' end-to-end test's), and the orders carry the time
// they were sent.
class DemoMarketTradingDesktopTest : public DesktopFixture {
protected:
    void SetUpServer() override
    {
        // What scripts/run writes, and the windows of the round trip in the layout (rectangles stored as
        // bottom, left, right, top), clear of each other.
        m_run.AddProfileLines({"[Connections]Show All Market Moves=1",
                               "[Window settings\\Window 01]Window ID=323",
                               "[Window settings\\Window 01]Window rectangle=70,900,1500,20",
                               "[Window settings\\Window 02]Window ID=282",
                               "[Window settings\\Window 02]Window rectangle=560,900,1500,100",
                               "[Window settings\\Window 03]Window ID=132",
                               "[Window settings\\Window 03]Window rectangle=960,900,1500,600"});
        // The desk fills at the order's own price, so the test knows both prices.
        m_run.Demo()->OrderDesk().SetRule([](const CMsgOrder& order) {
            CLoopbackOrderDesk::Answer answer;
            answer.fillShares = order.quantity;
            answer.fillPrice = order.price;
            return answer;
        });
    }
};

TEST_F(DemoMarketTradingDesktopTest, ABuyAndASellShowTheirClosedPnLInThePnLBoxesAndTheirOrderTimes)
{
    ASSERT_TRUE(m_run.Demo()) << "the desktop tier runs the demo market";
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow bar, view, positions;
    ASSERT_TRUE(m_run.WaitWindow("P&L Bar", bar, true));
    ASSERT_TRUE(m_run.WaitWindow("Trader View", view, true));
    ASSERT_TRUE(m_run.WaitWindow("Positions", positions, true));
    // The trader view's sheet is a window of its own with the same caption: the view is the larger.
    for (const DesktopWindow& w : m_run.Windows("Trader View", true))
        if (w.width * w.height > view.width * view.height)
            view = w;
    const std::set<unsigned long> before = Shown();
    OpenFromWindowsMenu(0);  // Market Maker
    DesktopWindow level2;
    ASSERT_TRUE(WaitNewWindow(before, level2));
    m_run.Move(level2, 10, 100);
    ASSERT_TRUE(m_run.EnterText(level2, 40, 12, "msft", [&] { return m_run.WindowName(level2).rfind("MSFT - ", 0) == 0; }))
        << m_run.WindowName(level2);
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Subscriptions("MSFT") > 0; }));

    const int64_t sentFrom = std::time(nullptr);
    m_run.Keys("shift+b");
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Orders().size() == 1; })) << "Shift+B sent no order";
    m_run.Keys("shift+s");
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Orders().size() == 2; })) << "Shift+S sent no order";
    const int64_t sentTo = std::time(nullptr);
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.Demo()->OrderDesk().PositionShares("MSFT") == 0 &&
                                                     m_run.Demo()->OrderDesk().OpenOrders().empty(); }))
        << "the round trip did not fill";
    const std::vector<CMsgOrder> orders = Orders();
    ASSERT_EQ(orders.size(), 2u);
    ASSERT_EQ(orders[0].side, 1);
    ASSERT_EQ(orders[1].side, 2);
    for (const CMsgOrder& o : orders) {
        EXPECT_GE(o.time, sentFrom - 1) << "an order carries a time before it was sent";
        EXPECT_LE(o.time, sentTo + 1) << "an order carries a time after it was sent";
    }

    // The day's closed P&L, from the two fills' prices.
    const double closed = (PriceValue(orders[1].price) - PriceValue(orders[0].price)) * 100;

    // The boxes take the colour of the figure's sign: red for a loss, green for a gain, blue for none.
    const unsigned colour = RoundMoney(closed) < 0 ? 0xD80000u : RoundMoney(closed) > 0 ? 0x007213u : 0x0505D3u;
    const struct {
        const char* name;
        DesktopWindow* w;
    } boxes[] = {{"the trader view's Closed P&L", &view}, {"the positions window's Cl. P/L", &positions},
                 {"the P&L bar's total", &bar}};
    for (const auto& b : boxes) {
        m_run.Raise(*b.w);
        m_run.Geometry(*b.w);
        EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return HasColour(b.w->x, b.w->y, b.w->width, b.w->height, colour); },
                                           10000))
            << b.name << " box does not show the closed P&L of " << closed;
    }
}

}  // namespace
