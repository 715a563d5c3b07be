// What a newcomer sees: the program logged in to the demo market as scripts/run starts it, every item of
// the Windows menu opened by keys, a symbol typed where the window takes one, and each window showing
// rows, a book, bars or text within ten seconds (read from its pixels: text drawn into it, or a picture
// that moves with the market).

#include "tests/desktop/DesktopChooser.h"
#include "tests/desktop/DesktopFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "foundation/PriceText.h"
#include "protocol/ChartRecords.h"
#include "protocol/MessageTypes.h"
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
int ItemOf(const std::string& name)
{
    for (int i = 0; i < kItems; ++i)
        if (name == kMenu[i].name)
            return i;
    return -1;
}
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

// A new Indices window from the menu shows its four indices four to a row, in letters that read: their white
// ink lies in one band of rows, at least twelve pixels high, and reaches every quarter of the window.
class DemoMarketIndicesDesktopTest : public DesktopFixture {};

TEST_F(DemoMarketIndicesDesktopTest, ANewIndicesWindowShowsItsFourIndicesFourToARowInLettersThatRead)
{
    ASSERT_TRUE(m_run.Demo()) << "the desktop tier runs the demo market";
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    const std::set<unsigned long> before = Shown();
    OpenFromWindowsMenu(ItemOf("Indices"));
    DesktopWindow w;
    ASSERT_TRUE(WaitNewWindow(before, w)) << "no window opened";
    m_run.Move(w, m_main.x + m_main.width + 10, 20);
    struct BANDS {
        int count = 0, tallest = 0;
        bool everyQuarter = false;
    };
    const auto bands = [&] {
        BANDS b;
        if (!m_run.Geometry(w))
            return b;
        const std::vector<unsigned> pixels = m_run.Pixels(w.x, w.y, w.width, w.height);
        if (pixels.size() != static_cast<size_t>(w.width) * static_cast<size_t>(w.height))
            return b;
        // A band: rows with ink, parted from the next by more than a few blank rows (a comma's tail or a
        // "$" may stand a row apart from the digits).
        bool quarters[4] = {};
        int top = -1, last = -100;
        for (int y = 0; y < w.height; ++y) {
            bool ink = false;
            for (int x = 0; x < w.width; ++x)
                if (pixels[static_cast<size_t>(y) * static_cast<size_t>(w.width) + static_cast<size_t>(x)] == 0xFFFFFFu) {
                    ink = true;
                    quarters[std::min(3, x * 4 / w.width)] = true;
                }
            if (!ink)
                continue;
            if (y - last > 4) {
                ++b.count;
                top = y;
            }
            last = y;
            b.tallest = std::max(b.tallest, y - top + 1);
        }
        b.everyQuarter = quarters[0] && quarters[1] && quarters[2] && quarters[3];
        return b;
    };
    BANDS seen;
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] {
        seen = bands();
        return seen.count == 1 && seen.tallest >= 12 && seen.everyQuarter;
    })) << seen.count << " bands of letters, the tallest " << seen.tallest << " px high, "
        << (seen.everyQuarter ? "in every quarter" : "not in every quarter") << " of a " << w.width << "x" << w.height
        << " window";
}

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


// The demo market answers as the order server does: a two-sided quote goes live, so its buttons move and
// cancel it, and its cancels come back on the Trader View's Cancels page after a relogin; a locate of a
// hard-to-borrow symbol is offered at a price, taken with YES and granted onto the Locates page. The
// layout holds a Level 2 window on MSFT and two trader views, one starting on Cancels, one on Locates
// (the start page is the top of "Linked OpenBook window rect"; rectangles are bottom, left, right, top).
class DemoMarketAnswersDesktopTest : public DesktopFixture {
protected:
    static constexpr int kLevel2Left = 700, kLevel2Top = 40;
    void SetUpServer() override
    {
        m_run.AddProfileLines({"[Market]Show Click Entry on MM start=0",
                               "[Window settings\\Window 01]Window ID=129",
                               "[Window settings\\Window 01]Window rectangle=560,700,1300,40",
                               "[Window settings\\Window 01]Window's symbol=MSFT",
                               "[Window settings\\Window 02]Window ID=282",
                               "[Window settings\\Window 02]Window rectangle=780,700,1300,580",
                               "[Window settings\\Window 02]Linked OpenBook window rect=0,0,0,2",
                               "[Window settings\\Window 03]Window ID=282",
                               "[Window settings\\Window 03]Window rectangle=990,700,1300,790",
                               "[Window settings\\Window 03]Linked OpenBook window rect=0,0,0,5",
                               // F8 (scan code 66): Locate Stock in the Level 2 window.
                               "[Keyboard Map Settings]229=66"});
    }
    void FindWindows()
    {
        ASSERT_TRUE(WindowAt(kLevel2Left, kLevel2Top, m_level2)) << "no Level 2 window";
        ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.WindowName(m_level2).rfind("MSFT - ", 0) == 0; }))
            << m_run.WindowName(m_level2);
        // Each trader view shows its page sheet as a window of the same caption, the lowest in its rectangle.
        ASSERT_TRUE(CDesktopRun::WaitUntil([&] {
            m_cancels = m_locates = DesktopWindow{};
            for (DesktopWindow w : m_run.Windows("Trader View", true)) {
                if (!m_run.Geometry(w))
                    continue;
                DesktopWindow& page = w.y < 785 ? m_cancels : m_locates;
                if (page.id == 0 || w.y > page.y)
                    page = w;
            }
            return m_cancels.id != 0 && m_locates.id != 0 && m_cancels.y > 600 && m_locates.y > 810;
        })) << "the trader views did not show their page sheets";
    }
    // The first rows of a trader view page, below its column titles, as they are while the page is empty.
    struct ROWS {
        int x = 0, y = 0, width = 0, height = 0;
        std::vector<unsigned> empty;
    };
    ROWS EmptyRows(DesktopWindow& page)
    {
        m_run.WaitSettled();
        m_run.Geometry(page);
        // The first rows are enough (the sheet may reach past the screen's bottom edge).
        ROWS rows{page.x + 4, page.y + 24, std::min(page.width - 8, 1600 - page.x - 4), std::min(page.height - 60, 40), {}};
        rows.empty = m_run.Pixels(rows.x, rows.y, rows.width, rows.height);
        return rows;
    }
    // Rows drawn where the page was empty: a row of text changes many pixels.
    bool ShowsRows(const ROWS& rows)
    {
        const std::vector<unsigned> now = m_run.Pixels(rows.x, rows.y, rows.width, rows.height);
        if (now.size() != rows.empty.size())
            return false;
        size_t changed = 0;
        for (size_t i = 0; i < now.size(); ++i)
            changed += now[i] != rows.empty[i] ? 1 : 0;
        return changed > 100;
    }
    // A control of the two-sided page at a template point (dialog units): the page lies in the sheet below
    // its tabs and spreads the template's controls over its width.
    void ClickPage(const DesktopWindow& sheet, int dluX, int dluY)
    {
        const int pageWidth = sheet.width - 2 * kPageMargin;
        const int x = kPageMargin + DluX(dluX) * pageWidth / DluX(338);
        m_run.Click(sheet.x + x, sheet.y + kPageTop + DluY(dluY));
    }
    void TypeInPage(const DesktopWindow& sheet, int dluX, int dluY, const std::string& text)
    {
        ClickPage(sheet, dluX, dluY);
        m_run.Keys("ctrl+a");
        m_run.Type(text);
    }
    std::vector<CMsgOrder> Quote()
    {
        return Orders([](const CMsgOrder& o) { return o.Symbol() == "MSFT" && o.market != kLocateMarket; });
    }

    static constexpr int kPageMargin = 4, kPageTop = 26;
    DesktopWindow m_level2, m_cancels, m_locates;
};

TEST_F(DemoMarketAnswersDesktopTest, ATwoSidedQuoteMovesAndCancelsByItsButtonsAndItsCancelsComeBackAfterARelogin)
{
    ASSERT_TRUE(m_run.Demo()) << "the desktop tier runs the demo market";
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    ASSERT_NO_FATAL_FAILURE(FindWindows());
    const ROWS cancelRows = EmptyRows(m_cancels);

    // The two-sided page from the Level 2 window's menu ("Two Sided Trade Entry").
    DesktopWindow sheet;
    auto sheetOver = [&] {
        m_run.Geometry(m_level2);
        for (const DesktopWindow& w : m_run.Windows("Click"))
            if (w.x >= m_level2.x && w.y > m_level2.y && w.y < m_level2.y + m_level2.height)
                return sheet = w, m_run.Geometry(sheet);
        return false;
    };
    ASSERT_TRUE(m_run.Retry("the Level 2 window's Two Sided Trade Entry", [&] {
        m_run.Keys("Escape");
        desktopsteps::ContextMenu(m_run, m_level2, 200, 92, "t");
    }, sheetOver)) << "no click sheet";
    m_run.WaitPainted(sheet);

    // A quote far from the market (it rests): bid 100, offer 900, 100 shares, moved by 0.05.
    TypeInPage(sheet, 51, 11, "100");
    TypeInPage(sheet, 205, 11, "900");
    TypeInPage(sheet, 60, 31, "0.05");
    TypeInPage(sheet, 205, 31, "100");
    ClickPage(sheet, 37, 55);   // Sub
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Quote().size() == 2; }, 10000))
        << "Sub sent " << Quote().size() << " orders";
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.Demo()->OrderDesk().OpenOrders().size() == 2; }));
    // Live: Up moves both sides by the increment with a cancel/replace each.
    auto replaces = [&] { return Received<CMsgCancelReplace>(CONNECTION_ORDER, M_CANCEL_REPLACE); };
    ASSERT_TRUE(m_run.Retry("Up", [&] { ClickPage(sheet, 109, 55); }, [&] { return replaces().size() >= 2; }))
        << "Up moved " << replaces().size() << " sides";
    for (const CMsgCancelReplace& r : replaces())
        EXPECT_TRUE(std::abs(r.price - 100.05f) < 0.001f || std::abs(r.price - 900.05f) < 0.001f) << r.price;
    // CxA cancels both.
    ClickPage(sheet, 85, 55);
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.Demo()->OrderDesk().CancelCount() == 2; }, 10000))
        << "CxA cancelled " << m_run.Demo()->OrderDesk().CancelCount();
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return ShowsRows(cancelRows); }, 10000))
        << "the Cancels page shows no cancel";

    // A relogin empties the windows and takes the day again from the server: the cancels with it.
    const size_t logins = m_run.CountLog("The day's orders, executions and positions are taken afresh");
    m_run.Server().Drop(0);
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] {
        return m_run.CountLog("The day's orders, executions and positions are taken afresh") > logins;
    }, 60000)) << "no relogin";
    m_run.WaitSettled();
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return ShowsRows(cancelRows); }, 10000))
        << "after the relogin the Cancels page is empty";
}

TEST_F(DemoMarketAnswersDesktopTest, AHardToBorrowLocateIsOfferedTakenWithYesAndGranted)
{
    ASSERT_TRUE(m_run.Demo()) << "the desktop tier runs the demo market";
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    ASSERT_NO_FATAL_FAILURE(FindWindows());
    const ROWS locateRows = EmptyRows(m_locates);
    ASSERT_TRUE(m_run.EnterText(m_level2, 40, 12, "pfe", [&] { return m_run.WindowName(m_level2).rfind("PFE - ", 0) == 0; }))
        << m_run.WindowName(m_level2);
    auto locates = [&] { return Orders([](const CMsgOrder& o) { return o.market == kLocateMarket; }); };
    m_run.ClickIn(m_level2, 40, 12);
    m_run.Keys("F8");
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return locates().size() == 1; })) << "F8 sent no locate";
    DesktopWindow question;
    ASSERT_TRUE(m_run.WaitWindow("Locate Stock Suggested Price", question)) << "the offer brought no question";
    EXPECT_TRUE(m_run.WaitLog("Locate Stock: Could NOT Locate")) << "no ticker line of the refusal";
    // YES (its button at dialog units 62..112 across, 56..70 down) takes the offer.
    m_run.Click(question.x + DluX(87), question.y + 102);
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return locates().size() == 2; })) << "YES sent nothing";
    EXPECT_FLOAT_EQ(locates()[1].price, CLoopbackDemoMarket::kLocateOffer);
    EXPECT_TRUE(m_run.WaitLog("Locate Stock: Located ")) << "the locate was not granted";
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return ShowsRows(locateRows); }, 10000))
        << "the Locates page shows no locate in " << locateRows.width << "x" << locateRows.height << " at "
        << locateRows.x << "," << locateRows.y;
    EXPECT_EQ(m_run.Demo()->OrderDesk().PositionShares("PFE"), 0) << "a locate trades nothing";
}

// A chart closed and opened again: the chart data cache, not fed while no chart was open, asks the
// chart server again rather than show what it held from before.
TEST_F(DemoMarketAnswersDesktopTest, AChartOpenedAgainAsksTheServerForItsBars)
{
    ASSERT_TRUE(m_run.Demo()) << "the desktop tier runs the demo market";
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    auto requests = [&] {
        return Received<CMsgChartRequest>(CONNECTION_CHART, M_CHART_REQUEST,
                                          [](const CMsgChartRequest& r) { return r.Symbol() == "IBM"; })
            .size();
    };
    size_t asked = 0;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "opened" : "opened again");
        const std::set<unsigned long> before = Shown();
        OpenFromWindowsMenu(ItemOf("Chart"));
        DesktopWindow chart;
        ASSERT_TRUE(WaitNewWindow(before, chart)) << "no chart";
        m_run.Move(chart, 10, 580);
        ASSERT_TRUE(m_run.EnterText(chart, 60, 12, "ibm", [&] { return requests() > asked; }))
            << "the chart asked the server nothing";
        m_run.WaitSettled();
        asked = requests();
        m_run.CloseWindow(chart);
        ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return !Shown().count(chart.id); }, 10000));
    }
    EXPECT_TRUE(m_run.WaitLog("Chart data was not followed from")) << "the cache did not say it asks again";
}

}  // namespace
