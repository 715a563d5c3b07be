/*
 * Builds orders from command numbers and from order strings against known books, and compares
 * side, type, destination, time in force, price and flags with tables of expected values. Command
 * and String prepare an order, run it through BuildOrder of one COrderMap and collect the result;
 * the map takes prices and settings from FakeSession and size and venue from FakeWindow. Settings,
 * books, the extended-hours flag and the venue selection carry over from one build to the next
 * within a test, so the order of steps matters. Each test starts with a new fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "marketdata/BestPrice.h"
#include "marketdata/COrderMap.h"
#include "marketdata/CStockCache.h"
#include "marketdata/ILevel2Window.h"
#include "marketdata/IOrderSession.h"
#include "marketdata/OrderBuilderSettings.h"
#include "marketdata/OrderStrings.h"
#include "marketdata/OrderVocabulary.h"
#include "hotkeys/CommandType.h"
#include "hotkeys/KeyText.h"
#include "protocol/OrderRecords.h"
#include "tests/marketdata/CacheFixture.h"

namespace {

// Prices come from the real cache and the real best-price code; the settings and the
// extended-hours flag are plain fields for a test to change.
class FakeSession : public IOrderSession {
public:
    CStockCache cache;
    ORDER_BUILDER_SETTINGS settings;
    bool extended = false;
    std::vector<std::string> log;

    CStockCache* GetStockCache() override { return &cache; }
    const ORDER_BUILDER_SETTINGS& GetOrderBuilderSettings() override { return settings; }
    bool IsExtendedHours() override { return extended; }
    void WriteLog(const std::string& text) override { log.push_back(text); }
    BOOL GetBestPrice(CMsgOrder& order, BOOL take) override
    {
        std::string line;
        const BOOL ok = GetBestPriceFromCache(cache, order, take, extended, settings, line);
        // The failure text ends up in the session's log, which is why tests of such failures look
        // there and not in the map's errorText.
        if (!ok)
            log.push_back(line);
        return ok;
    }
};

class FakeWindow : public ILevel2Window {
public:
    std::vector<int> venues = {8, 31};
    int selection = 0;
    // An odd size, so that halving it shows the dropped share: 301 / 2 = 150.
    int size = 301;

    int ResolveDestination(int, int venueIndex) override
    {
        const int code = venues[venueIndex % venues.size()];
        // Moves on to the next venue and wraps around: index 0 gives 8 and selects 1, index 1
        // gives 31 and selects 0 again.
        selection = (venueIndex + 1) % static_cast<int>(venues.size());
        return code;
    }
    int GetOrderSize() override { return size; }
    int GetVenueSelection() override { return selection; }
};

// What the builder produced, for comparing against a table row.
struct Built {
    BOOL ok = FALSE;
    int box = 0;
    int isOrder = 0;
    int keepSize = 0;
    int side = 0;
    int type = 0;
    int destination = 0;
    int timeInForce = 0;
    int reserve = 0;
    int flags = 0;
    int quantity = 0;
    float price = 0;
    std::string destinationText;
};

// No table expects 36 as a fixed destination, so a row with kRoute shows that the builder left the
// route alone.
constexpr int kRoute = 36;  // the window's route before a build

class OrderMapTest : public testing::Test {
protected:
    FakeSession session;
    FakeWindow window;
    // Holds pointers to the session and the window, so it has to be declared after them: members
    // are built in this order and destroyed in reverse.
    COrderMap map{&session, &window};

    // The tables rest on these quotes: IBM 10.00 bid and 10.05 ask, with NYS at 9.98 and 10.07,
    // and MSFT 20.00 and 20.10 with neither NYS nor AMX.
    void SetUp() override { fixture::FillKnownBooks(session.cache); }

    // The fields a build is expected to fill start at zero, so a value in the result comes from
    // the builder or from what String read out of the text.
    CMsgOrder NewOrder(const char* symbol, int route = kRoute)
    {
        CMsgOrder order;
        order.SetSymbol(symbol);
        order.quantity = 300;
        order.market = route;
        order.price = 0;
        order.side = 0;
        order.orderType = 0;
        order.timeInForce = 0;
        order.reserveFlag = 0;
        order.flags = 0;
        return order;
    }

    Built Collect(BOOL ok, const CMsgOrder& order, int box, int isOrder, int keep)
    {
        Built b;
        b.ok = ok;
        b.box = box;
        b.isOrder = isOrder;
        b.keepSize = keep;
        b.side = order.side;
        b.type = order.orderType;
        b.destination = order.market;
        b.timeInForce = order.timeInForce;
        b.reserve = order.reserveFlag;
        b.flags = order.flags;
        b.quantity = order.quantity;
        b.price = order.price;
        b.destinationText = std::string(FieldText(order.destination));
        return b;
    }

    Built Command(int command, const char* symbol = "IBM", int route = kRoute)
    {
        CMsgOrder order = NewOrder(symbol, route);
        // The outputs start at 9, a value the tests never expect, so a 0 or 1 afterwards shows
        // that the builder wrote it.
        int reset = 9, box = 9, isOrder = 9, spare = 9, keep = 0;
        const BOOL ok = map.BuildOrder(&order, command, &reset, &box, &isOrder, &spare, &keep, "");
        EXPECT_EQ(reset, 0);
        EXPECT_EQ(spare, 0);
        return Collect(ok, order, box, isOrder, keep);
    }

    // Fills the order from the string as the Level 2 window does, then builds.
    Built String(const std::string& s, const char* symbol = "IBM")
    {
        // The builder gets command 0 and the string, but side, type, time in force and destination
        // must already be on the order, as they are read from the string here and not passed
        // separately.
        CMsgOrder order = NewOrder(symbol);
        order.side = GetSideFromOrderString(s);
        order.orderType = OrderTypeFromOrderString(s);
        order.timeInForce = TimeInForceFromOrderString(s);
        SetField(order.destination, DestinationFromOrderString(s));
        if (const int qty = GetQuantityFromOrderString(s))
            order.quantity = qty;
        // The same flag bit that the Direct+ box commands set on their own.
        if (HasKeyCodeToken(s, "DIRECT+"))
            order.flags |= 8;
        int reset = 0, box = 9, isOrder = 9, spare = 0, keep = 0;
        const BOOL ok = map.BuildOrder(&order, 0, &reset, &box, &isOrder, &spare, &keep, s);
        return Collect(ok, order, box, isOrder, keep);
    }
};

// One row of a family table: the command or string, and what must come out.
struct Expect {
    const char* name;
    int command;
    const char* symbol;
    BOOL ok;
    int box;
    int side;
    int type;
    int destination;
    int timeInForce;
    float price;
    int reserve;
};

// isOrder must be 1 even in rows with ok FALSE: a command that finds no price is still an order
// command. The price tolerance is far below a cent and just absorbs float rounding. Quantity and
// flags are not compared here.
void Check(const Built& b, const Expect& e)
{
    SCOPED_TRACE(e.name);
    EXPECT_EQ(b.ok, e.ok);
    EXPECT_EQ(b.box, e.box);
    EXPECT_EQ(b.isOrder, 1);
    EXPECT_EQ(b.side, e.side);
    EXPECT_EQ(b.type, e.type);
    EXPECT_EQ(b.destination, e.destination);
    EXPECT_EQ(b.timeInForce, e.timeInForce);
    EXPECT_NEAR(b.price, e.price, 1e-4);
    EXPECT_EQ(b.reserve, e.reserve);
}

constexpr int DAY = 99999;
// Also the value NewOrder starts with, so an order left without a time in force counts as IOC.
constexpr int IOC = 0;

}  // namespace

TEST_F(OrderMapTest, RoutedCommands)
{
    // Four different amounts, so a mixed-up setting shows in the price. Buys add to the ask and
    // sells take from the bid: ARCA big gives 10.05 + 0.02 = 10.07 and 10.00 - 0.02 = 9.98, SDOT
    // small gives 10.05 + 0.04 = 10.09. Direct+ big starts from the NYS ask: 10.07 + 0.03 = 10.10.
    session.settings.bigPaythruArca = 0.02f;
    session.settings.smallPaythruArca = 0.01f;
    session.settings.bigPaythruSdot = 0.03f;
    session.settings.smallPaythruSdot = 0.04f;
    const Expect rows[] = {
        {"ARCA Limit Buy pays the ask", 103, "IBM", TRUE, 0, 1, 2, 8, DAY, 10.05f, 0},
        {"ARCA Limit Sell hits the bid", 109, "IBM", TRUE, 0, 2, 2, 8, DAY, 10.00f, 0},
        {"ARCA Limit Buy 100", 236, "IBM", TRUE, 0, 1, 2, 8, DAY, 10.05f, 0},
        {"ARCA Market Buy is not priced", 105, "IBM", TRUE, 0, 1, 1, 8, DAY, 0.0f, 0},
        {"ARCA Limit Big Buy", 221, "IBM", TRUE, 0, 1, 2, 8, DAY, 10.07f, 0},
        {"ARCA Limit Big Sell", 222, "IBM", TRUE, 0, 2, 2, 8, DAY, 9.98f, 0},
        {"ARCA Limit Small Sell", 224, "IBM", TRUE, 0, 2, 2, 8, DAY, 9.99f, 0},
        {"ARCA Hidden Buy", 250, "IBM", TRUE, 0, 1, 2, 8, DAY, 10.05f, 1},
        {"ARCA NOW Buy", 829, "IBM", TRUE, 0, 1, 2, 8, IOC, 10.05f, 0},
        {"BATS Market Sell", 123, "IBM", TRUE, 0, 2, 1, 9, DAY, 0.0f, 0},
        {"INET Hidden Sell", 249, "MSFT", TRUE, 0, 2, 2, 31, DAY, 20.00f, 1},
        {"SDOT Limit Small Buy", 215, "IBM", TRUE, 0, 1, 2, 32, DAY, 10.09f, 0},
        {"SDOT NOW Sell", 832, "IBM", TRUE, 0, 2, 2, 32, IOC, 10.00f, 0},
        {"SDOT Direct+ Buy: far side of NYS", 149, "IBM", TRUE, 0, 1, 2, 14, DAY, 10.07f, 0},
        {"SDOT Direct+ Sell: far side of NYS", 153, "IBM", TRUE, 0, 2, 2, 14, DAY, 9.98f, 0},
        {"SDOT Direct+ Limit Big Buy", 272, "IBM", TRUE, 0, 1, 2, 14, DAY, 10.10f, 0},
        {"SDOT Direct+ without NYS or AMX", 149, "MSFT", FALSE, 0, 1, 2, 14, DAY, 0.0f, 0},
        {"SUMO Hidden Buy", 254, "IBM", TRUE, 0, 1, 2, 3, DAY, 10.05f, 1},
        {"HUNT Market Buy keeps the route", 187, "IBM", TRUE, 0, 1, 104, kRoute, DAY, 0.0f, 0},
        {"HUNT Half Sell", 269, "IBM", TRUE, 0, 2, 2, kRoute, DAY, 10.00f, 0},
        {"Smart Order Buy", 837, "IBM", TRUE, 0, 1, 2, 76, IOC, 10.05f, 0},
        {"unknown symbol", 103, "ZZZZ", FALSE, 0, 1, 2, 8, DAY, 0.0f, 0},
    };
    // Rows that fail for want of a price still have side, type and destination filled in, so the
    // return value has to be checked before an order is used.
    for (const auto& e : rows)
        Check(Command(e.command, e.symbol), e);

    Command(149, "MSFT");
    // Direct+ finds its price in the books itself, so its failure leaves a text in the map.
    EXPECT_EQ(map.errorText, "Can't get Level2 for MSFT");
    // The session's price failure goes to the log, not to the builder's text.
    session.log.clear();
    Command(103, "ZZZZ");
    EXPECT_EQ(map.errorText, "");
    EXPECT_EQ(session.log, std::vector<std::string>{"Can't get market price for ZZZZ"});

    // Only AMX quoting: Direct+ falls back to it.
    fixture::Apply(session.cache, fixture::Level2("MSFT", 1, "AMX", 0, 19.5f, 100, 20.5f, 100));
    // The price is the AMX ask of 20.50, although the best ask for MSFT is 20.10: Direct+ does not
    // look at the other venues.
    Check(Command(149, "MSFT"), {"AMX fallback", 149, "MSFT", TRUE, 0, 1, 2, 14, DAY, 20.5f, 0});
}

TEST_F(OrderMapTest, BoxCommands)
{
    // A box order joins its own side of the market, the bid for a buy and the ask for a sell; the
    // Ask and Bid variants name the side outright. In the last row the build stops before it sets
    // side, type or destination, so the order still has what NewOrder gave it.
    const Expect rows[] = {
        {"ARCA Box Buy joins the bid", 101, "IBM", TRUE, 1, 1, 2, 8, DAY, 10.00f, 0},
        {"ARCA Box Sell joins the ask", 107, "IBM", TRUE, 1, 2, 2, 8, DAY, 10.05f, 0},
        {"ARCA Box Buy Ask", 290, "IBM", TRUE, 1, 1, 2, 8, DAY, 10.05f, 0},
        {"ARCA Box Sell Bid", 291, "IBM", TRUE, 1, 2, 2, 8, DAY, 10.00f, 0},
        {"SDOT Box Buy Ask", 232, "IBM", TRUE, 1, 1, 2, 32, DAY, 10.05f, 0},
        {"Direct+ Box Buy joins NYS's bid", 151, "IBM", TRUE, 1, 1, 2, 14, DAY, 9.98f, 0},
        {"Direct+ Box Sell", 155, "IBM", TRUE, 1, 2, 2, 14, DAY, 10.07f, 0},
        {"Direct+ Box Buy Ask", 276, "IBM", TRUE, 1, 1, 2, 14, DAY, 10.07f, 0},
        {"Sweep Box Buy: SUMO near side", 196, "IBM", TRUE, 1, 1, 2, 3, DAY, 10.00f, 0},
        {"Sweep Box Buy, Nasdaq: IOC", 196, "MSFT", TRUE, 1, 1, 2, 3, IOC, 20.00f, 0},
        {"Sweep Box Sell Bid", 283, "IBM", TRUE, 1, 2, 2, 3, DAY, 10.00f, 0},
        {"Venue Box Buy keeps the route", 165, "IBM", TRUE, 1, 1, 2, kRoute, DAY, 10.00f, 0},
        {"Venue Box Sell Bid", 271, "IBM", TRUE, 1, 2, 2, kRoute, DAY, 10.00f, 0},
        {"Venue Box Hidden Buy", 172, "IBM", TRUE, 1, 1, 2, kRoute, DAY, 10.05f, 1},
        {"HUNT Box Buy", 183, "IBM", TRUE, 1, 1, 105, 31, 5, 10.00f, 0},
        {"HUNT Box Buy Ask: Level 1 ask", 234, "IBM", TRUE, 1, 1, 105, 31, 5, 10.05f, 0},
        {"Direct+ Box on a Nasdaq symbol", 151, "MSFT", FALSE, 1, 0, 0, kRoute, 0, 0.0f, 0},
    };
    for (const auto& e : rows)
        Check(Command(e.command, e.symbol), e);

    // The text is cleared at the start of a build, so whoever shows it after a failure must cope
    // with an empty one.
    map.errorText = "stale";
    Command(151, "MSFT");
    EXPECT_EQ(map.errorText, "");  // a failure without a text shows no earlier one
    EXPECT_EQ(Command(151, "IBM").flags & 8, 8);

    // Box follows the market makers: best Level 2 (ARCX counts while ARCA's display type is 2).
    session.settings.boxFollowMMPrice = 1;
    Check(Command(101, "IBM"), {"follow MM", 101, "IBM", TRUE, 1, 1, 2, 8, DAY, 10.00f, 0});
    Check(Command(107, "IBM"), {"follow MM sell", 107, "IBM", TRUE, 1, 2, 2, 8, DAY, 10.05f, 0});
    fixture::Apply(session.cache, fixture::Level2("IBM", 1, "ARCX", 0, 10.02f, 100, 10.06f, 100));
    // ARCX now has the highest bid, 10.02, and the box buy follows it.
    Check(Command(101, "IBM"), {"ARCX counts", 101, "IBM", TRUE, 1, 1, 2, 8, DAY, 10.02f, 0});
    // The ARCX quote is still in the books; with display type 0 it is passed over and the price
    // falls back to 10.00.
    session.settings.arcaDisplayType = 0;
    Check(Command(101, "IBM"), {"ARCX excluded", 101, "IBM", TRUE, 1, 1, 2, 8, DAY, 10.00f, 0});
}

TEST_F(OrderMapTest, SumoVenueAndHuntCommands)
{
    // Used by the HUNT big row: 10.05 + 0.03 = 10.08.
    session.settings.bigPaythruAlgo = 0.03f;
    // For SUMO the time in force depends on the symbol: DAY for the listed IBM, IOC for the Nasdaq
    // MSFT. HUNT limits go out with type 105 and time in force 5 whatever the side.
    const Expect rows[] = {
        {"SUMO Limit Buy, listed: DAY", 157, "IBM", TRUE, 0, 1, 2, 3, DAY, 10.05f, 0},
        {"SUMO Limit Buy, Nasdaq: IOC", 157, "MSFT", TRUE, 0, 1, 2, 3, IOC, 20.10f, 0},
        {"Sweep Sell", 197, "IBM", TRUE, 0, 2, 2, 3, DAY, 10.00f, 0},
        {"SUMO Market Buy carries the ask", 159, "IBM", TRUE, 0, 1, 1, 3, DAY, 10.05f, 0},
        {"SUMO Market Buy, Nasdaq", 159, "MSFT", TRUE, 0, 1, 1, 3, IOC, 20.10f, 0},
        {"Venue Limit Buy: IOC, shown", 167, "IBM", TRUE, 0, 1, 2, kRoute, IOC, 10.05f, 0},
        {"Venue Market Buy, non-ECN route", 168, "IBM", TRUE, 0, 1, 2, kRoute, IOC, 10.05f, 0},
        {"HUNT Limit Buy", 185, "IBM", TRUE, 0, 1, 105, 31, 5, 10.05f, 0},
        {"HUNT Limit Sell", 191, "IBM", TRUE, 0, 2, 105, 31, 5, 10.00f, 0},
        {"HUNT Limit Big Buy", 201, "IBM", TRUE, 0, 1, 105, 31, 5, 10.08f, 0},
        {"HUNT Limit, unknown symbol", 185, "ZZZZ", FALSE, 0, 1, 105, 31, 5, 0.0f, 0},
    };
    for (const auto& e : rows)
        Check(Command(e.command, e.symbol), e);
    // Reads the text of the last row built, so the ZZZZ row has to stay at the end of the table.
    EXPECT_EQ(map.errorText, "Can't get level1 price for ZZZZ");

    // Venue Market on an ECN route: an IOC limit past the market by the ECN market limit.
    Check(Command(168, "IBM", 8), {"Venue Market Buy, ARCA", 168, "IBM", TRUE, 0, 1, 2, 8, IOC, 10.30f, 0});
    // The limit lies 0.25 past the market: 10.00 - 0.25 = 9.75 here, and 10.05 + 0.25 = 10.30 for
    // the buy above. Route 3 adds nothing, so the next check expects the plain ask.
    Check(Command(177, "IBM", 8), {"Venue Market Sell, ARCA", 177, "IBM", TRUE, 0, 2, 2, 8, IOC, 9.75f, 0});
    Check(Command(168, "IBM", 3), {"Venue Market Buy, SUMO", 168, "IBM", TRUE, 0, 1, 2, 3, IOC, 10.05f, 0});

    // HUNT without posting the balance: destination 0.
    session.settings.huntPostBalance = 0;
    Check(Command(185, "IBM"), {"no post", 185, "IBM", TRUE, 0, 1, 105, 0, 5, 10.05f, 0});

    // Half box: half the window's size, and the window keeps it.
    const Built half = Command(171, "IBM");
    EXPECT_TRUE(half.ok);
    EXPECT_EQ(half.box, 1);
    // The caller learns through this output that the window's own size must not be reset after the
    // order.
    EXPECT_EQ(half.keepSize, 1);
    EXPECT_EQ(half.quantity, 150);
    EXPECT_NEAR(half.price, 10.05f, 1e-4);

    // Not order commands.
    for (int command : {300, 401, 145, 229, 833, 0, 999, -1}) {
        const Built b = Command(command, "IBM");
        EXPECT_TRUE(b.ok) << command;
        EXPECT_EQ(b.isOrder, 0) << command;
        EXPECT_EQ(b.side, 0) << command;
        EXPECT_EQ(b.price, 0.0f) << command;
    }

    // Near-side failures in extended hours name the Level 2 price.
    session.extended = true;
    EXPECT_FALSE(Command(165, "ZZZZ").ok);
    EXPECT_EQ(map.errorText, "Can't get best level2 price for ZZZZ");
    Check(Command(165, "IBM"), {"extended near side: ECN books", 165, "IBM", TRUE, 1, 1, 2, kRoute, DAY, 10.00f, 0});
    // The flag stays set until it is changed, and the same command must now fail with the text for
    // regular hours.
    session.extended = false;
    EXPECT_FALSE(Command(165, "ZZZZ").ok);
    EXPECT_EQ(map.errorText, "Can't get market price for ZZZZ");
}

TEST_F(OrderMapTest, ShaveCommands)
{
    // INET bids at the best bid 10.00: one cent better, hidden, on INET.
    const Built buy = Command(169, "IBM");
    // 10.00 + 0.01 = 10.01 with the reserve flag set. The order goes to INET, where the bid was
    // found, and not to the window's route.
    Check(buy, {"Venue Shave Buy", 169, "IBM", TRUE, 0, 1, 2, 31, DAY, 10.01f, 1});
    EXPECT_EQ(buy.destinationText, "INET");
    ASSERT_EQ(session.log.size(), 1u);
    // Tests for the start of the line; the price that follows is not compared.
    EXPECT_EQ(session.log[0].rfind("GetShavePrice() : Found INET @ ", 0), 0u);

    // ARCA alone at the best ask: the ask itself, shown.
    session.log.clear();
    // With no INET ask at 10.05 there is nothing to undercut, so the price stays at the ask, the
    // reserve flag stays 0 and no line is logged.
    Check(Command(178, "IBM"), {"Venue Shave Sell", 178, "IBM", TRUE, 0, 2, 2, 31, DAY, 10.05f, 0});
    EXPECT_TRUE(session.log.empty());

    // A symbol that is known but has no quotes: the build fails with the reason in the session's
    // log and nothing in the map's text.
    fixture::AddSymbol(session.cache, "EMPTY");
    map.errorText = "";
    EXPECT_FALSE(Command(169, "EMPTY").ok);
    EXPECT_EQ(map.errorText, "");
    EXPECT_EQ(session.log, std::vector<std::string>{" Empty Bid list for EMPTY"});
}

TEST_F(OrderMapTest, OrderStrings)
{
    session.settings.bigPaythruArca = 0.02f;
    session.settings.bigPaythruSdot = 0.03f;
    struct Row {
        const char* s;
        const char* symbol;
        BOOL ok;
        int box;
        int type;
        int destination;
        int timeInForce;
        float price;
    };
    // A custom offset moves the price as a big one does: 10.00 - 0.05 = 9.95 for a sell, and 10.00
    // + 0.05 = 10.05 for a box buy that joins the bid. An offset of 0.125 counts as 0.12, so the
    // sell comes out at 9.88. Where BIG and CUST are both named, BIG decides: 10.00 - 0.02 = 9.98.
    const Row rows[] = {
        {"ARCA_BUY_ASK_LIMIT", "IBM", TRUE, 0, 2, 8, DAY, 10.05f},
        {"ARCA_BUY_BID_LIMIT", "IBM", TRUE, 0, 2, 8, DAY, 10.00f},
        {"ARCA_BUY_BID_LIMIT_BASKET", "IBM", TRUE, 0, 2, 8, DAY, 10.00f}, // BASKET is no ASK: still joins
        {"SDOT_SELL_LIMIT_CLOSE", "IBM", TRUE, 0, 2, 32, DAY, 10.00f},    // CLOSE is no CLO time in force
        {"SDOT_SELL_LIMIT_CLOSE_CLO", "IBM", TRUE, 0, 2, 32, 99998, 10.00f},
        {"ARCA_SELL_LIMIT", "IBM", TRUE, 0, 2, 8, DAY, 10.00f},           // no ASK/BID: takes
        {"ARCA_SELL_ASK_LIMIT", "IBM", TRUE, 0, 2, 8, DAY, 10.05f},
        {"ARCA_BUY_LIMIT_IOC", "IBM", TRUE, 0, 2, 8, IOC, 10.05f},        // the named IOC travels
        {"INET_SELL_LIMIT_DAY", "MSFT", TRUE, 0, 2, 31, DAY, 20.00f},
        {"SDOT_BUY_LIMIT_IOC", "IBM", TRUE, 0, 2, 32, IOC, 10.05f},
        {"SDOT_BUY_LIMIT", "IBM", TRUE, 0, 2, 32, DAY, 10.05f},           // nothing named: DAY, not 0 (IOC)
        {"SUMO_BUY_LIMIT", "IBM", TRUE, 0, 2, 3, DAY, 10.05f},
        {"SUMO_BUY_LIMIT", "MSFT", TRUE, 0, 2, 3, IOC, 20.10f},
        {"SUMO_BUY_LIMIT_DAY", "MSFT", TRUE, 0, 2, 3, DAY, 20.10f},
        {"ARCA_BUY_MARKET", "IBM", TRUE, 0, 1, 8, DAY, 10.30f},           // ECN market: ask + 0.25
        {"HUNT_MARKET_BUY", "IBM", TRUE, 0, 104, kRoute, DAY, 0.0f},
        {"HUNT_BUY_LIMIT", "IBM", TRUE, 0, 105, 31, 5, 10.05f},
        {"SDOT_DIRECT+_BUY", "IBM", TRUE, 0, 2, 14, DAY, 10.07f},
        {"SDOT_DIRECT+_SELL_DAY", "IBM", TRUE, 0, 2, 14, DAY, 9.98f},
        {"SDOT_DIRECT+_BUY", "MSFT", FALSE, 0, 2, 14, DAY, 0.0f},
        {"VENUE_BUY_LIMIT", "IBM", TRUE, 0, 2, 8, 0, 0.0f},               // resolved, not priced
        {"ARCA_BUY_BID_BOX", "IBM", TRUE, 1, 2, 8, DAY, 10.00f},
        {"ARCA_BUY_ASK_BOX", "IBM", TRUE, 1, 2, 8, DAY, 10.05f},
        {"HUNT_BOX_BUY_ASK", "IBM", TRUE, 1, 105, 31, 5, 10.05f},
        {"HUNT_BOX_BUY_BID", "IBM", TRUE, 1, 105, 31, 5, 10.00f},
        {"ARCA_BUY_LIMIT_BIG", "IBM", TRUE, 0, 2, 8, DAY, 10.07f},
        {"ARCA_SELL_LIMIT_BIG", "IBM", TRUE, 0, 2, 8, DAY, 9.98f},
        {"INET_BUY_LIMIT_BIG", "MSFT", TRUE, 0, 2, 31, DAY, 20.10f},      // no big value for INET
        {"ARCA_SELL_LIMIT_CUST=0.05", "IBM", TRUE, 0, 2, 8, DAY, 9.95f},
        {"ARCA_SELL_LIMIT_CUST=0.125", "IBM", TRUE, 0, 2, 8, DAY, 9.88f},  // cut to cents
        {"ARCA_SELL_LIMIT_BIGLOT_CUST=0.05", "IBM", TRUE, 0, 2, 8, DAY, 9.95f},  // BIGLOT is no BIG
        {"ARCA_SELL_LIMIT_BIG_CUST=0.05", "IBM", TRUE, 0, 2, 8, DAY, 9.98f},
        {"ARCA_BUY_BID_BOX_CUST=0.05", "IBM", TRUE, 1, 2, 8, DAY, 10.05f},
        {"ARCA_BUY_LIMIT", "ZZZZ", FALSE, 0, 2, 8, DAY, 0.0f},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.s << " " << r.symbol);
        // The rows share one window. The single VENUE row gets 8 because no earlier row moved the
        // selection; a second one would get 31.
        const Built b = String(r.s, r.symbol);
        EXPECT_EQ(b.ok, r.ok);
        EXPECT_EQ(b.box, r.box);
        EXPECT_EQ(b.type, r.type);
        EXPECT_EQ(b.destination, r.destination);
        EXPECT_EQ(b.timeInForce, r.timeInForce);
        EXPECT_NEAR(b.price, r.price, 1e-4);
    }
}

TEST_F(OrderMapTest, OrderStringsWithoutAPriceRuleFail)
{
    // No LIMIT, BOX, MARKET or DIRECT+: the order has no type and must not leave as type 0 at price 0.
    for (const char* s : {"ARCA_BUY_ASK", "INET_SELL", "VENUE_BUY", "HUNT_BUY", "SUMO_SELL_200"}) {
        // The name of a venue, a side or even a size is not enough: type 0 has to be refused with
        // a text, as price 0 would otherwise go out with it.
        const Built b = String(s);
        EXPECT_FALSE(b.ok) << s;
        EXPECT_EQ(map.errorText, "No order type for IBM") << s;
    }
}

TEST_F(OrderMapTest, OrderStringModifiers)
{
    struct Row { const char* s; bool extended; int flags; int quantity; };
    // Flags are compared as a whole, so a stray bit fails a row as surely as a missing one. The
    // DNR value depends on the destination: ARCA has one in regular hours alone, INET has one in
    // extended hours too, and NITE and market orders have none. A size in the string replaces the
    // order's 300 before the build.
    const Row rows[] = {
        {"ARCA_BUY_LIMIT_DNR", false, 0x20000000, 300},
        {"ARCA_BUY_LIMIT_DNR", true, 0, 300},
        {"INET_BUY_LIMIT_DNR", true, 0x30000000, 300},
        {"BATS_BUY_LIMIT_DNR", false, 0x50000000, 300},
        {"EDGX_BUY_LIMIT_DNR", false, 0x40000, 300},
        {"NITE_BUY_LIMIT_DNR", false, 0, 300},
        {"ARCA_BUY_MARKET_DNR", false, 0, 300},
        {"ARCA_BUY_LIMIT_HALF", false, 0, 150},
        {"ARCA_BUY_LIMIT_200", false, 0, 200},
        {"ARCA_BUY_LIMIT_12000", false, 0, 12000},               // the whole size, never 1200
        {"ARCA_BUY_LIMIT_CUST=0.125", false, 0, 300},            // the offset's digits are no size
        {"ARCA_BUY_LIMIT_CUST=1.00", false, 0, 300},
        {"ARCA_BUY_LIMIT_HALFDAY_BASKET", false, 0, 300},        // HALF only as a word
        {"ARCA_BUY_LIMIT_DNRX", false, 0, 300},                  // DNR only as a word
    };
    for (const auto& r : rows) {
        // Set for every row, so the flag of one row cannot reach the next.
        session.extended = r.extended;
        const Built b = String(r.s);
        EXPECT_TRUE(b.ok) << r.s;
        EXPECT_EQ(b.flags, r.flags) << r.s;
        EXPECT_EQ(b.quantity, r.quantity) << r.s;
    }
    // VENUE resolves through the window and advances its selection.
    session.extended = false;
    // Each build moves the window's selection on by one, so three equal strings give 8, 31 and,
    // after the wrap, 8 again. None of the rows above names VENUE, so the count starts at the
    // first venue.
    EXPECT_EQ(String("VENUE_BUY_LIMIT").destination, 8);
    EXPECT_EQ(String("VENUE_BUY_LIMIT").destination, 31);
    EXPECT_EQ(String("VENUE_BUY_LIMIT").destination, 8);
}

TEST_F(OrderMapTest, DestinationDefaults)
{
    session.settings.useWaveSdotLot = 0;
    session.settings.sdotSize = 300;
    session.settings.useWaveArcaLot = 0;
    session.settings.arcaSize = 0;
    // With this size at 0 the Nasdaq order to INET takes the 700 from inetOtcLotSize instead.
    session.settings.otcInetSize = 0;
    session.settings.inetOtcLotSize = 700;
    session.settings.otcDay = 1;
    struct Row { const char* symbol; int destination; BOOL ok; int quantity; int tif; };
    // The result tells whether the destination has a default, not whether the order was changed:
    // the last row returns FALSE, yet its time in force has become DAY through otcDay.
    const Row rows[] = {
        {"IBM", 32, TRUE, 300, IOC},
        {"IBM", 8, FALSE, 250, IOC},     // wave size 0: the order keeps its size
        {"IBM", 9, TRUE, 250, IOC},      // the flag keeps the order's size
        {"IBM", 55, FALSE, 250, IOC},
        {"MSFT", 31, TRUE, 700, DAY},
        {"MSFT", 32, FALSE, 250, DAY},
    };
    for (const auto& r : rows) {
        CMsgOrder order = NewOrder(r.symbol, r.destination);
        // 250 equals none of the configured sizes, so a size that was kept can be told from one
        // that was filled in.
        order.quantity = 250;
        order.timeInForce = IOC;
        EXPECT_EQ(map.ApplyDestinationDefaults(&order), r.ok) << r.symbol << " " << r.destination;
        EXPECT_EQ(order.quantity, r.quantity) << r.symbol << " " << r.destination;
        EXPECT_EQ(order.timeInForce, r.tif) << r.symbol << " " << r.destination;
    }
}

// Every command's side agrees with its name in the shared command table: a typo in the builder's
// table (a sell code among the buys, a missing code) shows here.
TEST_F(OrderMapTest, EveryOrderCommandTradesTheSideItsNameSays)
{
    // Numbers inside the order ranges that trade nothing. A new command there whose name contains
    // Buy or Sell but is no order must be added, or the test will expect a side from it.
    const std::vector<int> notOrders = {145, 146, 147, 148, 229, 256, 257, 286, 287, 288, 289,
                                        811, 812, 813, 814, 833, 834, 835, 836};
    int orders = 0;
    for (int command = 0; command <= 839; ++command) {
        const char* name = GetCommandName(command);
        // Not every number has a name; a null becomes an empty text, which leaves the expected
        // side at 0.
        const std::string text = name ? name : "";
        int expectedSide = 0;
        const bool excluded = std::find(notOrders.begin(), notOrders.end(), command) != notOrders.end();
        // The loop runs beyond these two ranges on purpose: numbers outside them must not be taken
        // as orders, whatever their names say.
        const bool orderSection = (command >= 101 && command <= 293) || (command >= 801 && command <= 838);
        if (!excluded && orderSection) {
            // Buy is looked for first, so a name with both words would count as a buy.
            if (text.find("Buy") != std::string::npos)
                expectedSide = 1;
            else if (text.find("Sell") != std::string::npos)
                expectedSide = 2;
        }
        const Built b = Command(command, "IBM");
        SCOPED_TRACE(testing::Message() << command << " " << text);
        EXPECT_EQ(b.isOrder, expectedSide ? 1 : 0);
        EXPECT_EQ(b.side, expectedSide);
        // The condition covers the whole "and", so a box number that is no order still expects 0.
        EXPECT_EQ(b.box, expectedSide && IsBoxOrderCommand(command) ? 1 : 0);
        orders += expectedSide != 0;
    }
    // Keeps the loop from passing with nothing to compare, as it would if neither the names nor
    // the builder knew an order.
    EXPECT_GT(orders, 200);
}
