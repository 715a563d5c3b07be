// The cell texts, colours and row order of the index arbitrage lists, and the item stores' two-map and
// wave bookkeeping, without any window.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "marketdata/CBasketWaveSetMap.h"
#include "platform/core/CCriticalSection.h"
#include "windows/indexarb/model/CIndexArbItemStore.h"
#include "windows/indexarb/model/CIndexArbListItem.h"
#include "windows/indexarb/model/CNetExposureListItem.h"
#include "windows/indexarb/model/CPendingItemStore.h"
#include "windows/indexarb/model/CWaveViewListItem.h"
#include "windows/indexarb/model/IndexArbColumns.h"
#include "windows/indexarb/model/IndexArbRowOrder.h"

namespace {

// Renders one cell the way a list would. The row goes in as an untyped pointer, so it must be of
// the type the table was made for; the compiler can't check that.
std::string Text(IndexArbTable table, const char* column, const void* row, int decimals = 2)
{
    const INDEX_ARB_COLUMN* c = FindColumnIn(table, column);
    EXPECT_NE(c, nullptr) << column;
    // The check above doesn't end the test, so a missing column gives a marker text instead of a
    // null dereference.
    return c ? c->text(row, decimals) : std::string("<no column>");
}

// Builds a buy row; tests that need another side change it afterwards.
CIndexArbListItem OrderRow(int32_t client, int type, float price, int32_t shares, int32_t executed, int32_t remaining)
{
    CIndexArbListItem r;
    r.m_nClientOrderId = client;
    r.m_nOrderType = type;
    r.m_fOrderPrice = price;
    r.m_nShares = shares;
    r.m_nExecuted = executed;
    r.m_nRemaining = remaining;
    r.m_nSide = 1;
    return r;
}

// Several cells depend on the order type and on whether the row has a client ID, so each case
// checks four cells of one row together.
TEST(IndexArbColumns, OrderRowsShowPriceTifAndRequestedByTypeAndClientId)
{
    const struct {
        const char* name;
        CIndexArbListItem row;
        // Types 1 and 104 show MKT and 106 shows GMKT instead of a number. Without a client ID the
        // price is printed even for type 1, as a bare "0".
        const char* price;
        const char* tif;
        // With a client ID and nothing executed this is the remaining count, 250 of 300 in the
        // first case. Without one it is the executed count, 120, or the full 300 when nothing is
        // executed.
        const char* requested;
        // A client ID of -1 means there is none, and both this cell and the TIF stay empty.
        const char* internalId;
    } cases[] = {
        {"market", OrderRow(7, 1, 0, 300, 0, 250), "MKT", "MKT", "250", "7"},
        {"hunt market, part executed", OrderRow(7, 104, 0, 300, 100, 200), "MKT", "MKT", "100", "7"},
        {"go-for-it market", OrderRow(7, 106, 0, 300, 0, 300), "GMKT", "MKT", "300", "7"},
        {"limit", OrderRow(7, 2, 10.25f, 500, 0, 500), "10.25", "GTC", "500", "7"},
        {"limit in the thousands", OrderRow(7, 2, 1234.5f, 500, 0, 500), "1,234.50", "GTC", "500", "7"},
        {"no client id, nothing executed", OrderRow(-1, 1, 0, 300, 0, 0), "0", "", "300", ""},
        {"no client id, part executed", OrderRow(-1, 2, 9.5f, 300, 120, 180), "9.50", "", "120", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text(PendingColumnTable(), "Order_Price", &c.row), c.price) << c.name;
        EXPECT_EQ(Text(PendingColumnTable(), "TIF", &c.row), c.tif) << c.name;
        EXPECT_EQ(Text(PendingColumnTable(), "Requested", &c.row), c.requested) << c.name;
        EXPECT_EQ(Text(PendingColumnTable(), "Internal_ID", &c.row), c.internalId) << c.name;
    }
}

TEST(IndexArbColumns, OrderRowTexts)
{
    CIndexArbListItem row = OrderRow(7, 2, 10, 300, 0, 300);
    // -1 for the order ID and 0 for the time mean not known yet; both cells stay empty instead of
    // showing the raw value.
    row.m_nOrderId = -1;
    row.m_nTime = 0;
    row.m_strWaveId = "103000123B-1";
    row.m_nSide = 3;
    EXPECT_EQ(Text(PendingColumnTable(), "Order_ID", &row), "");
    EXPECT_EQ(Text(PendingColumnTable(), "Trade_Time", &row), "");
    EXPECT_EQ(Text(PendingColumnTable(), "Order_Side", &row), "SHORT");
    EXPECT_EQ(Text(PendingColumnTable(), "Wave_ID", &row), "103000123B-1") << "nothing executed: the wave shows";
    EXPECT_EQ(Text(PendingColumnTable(), "Cancel", &row), "");
    // The Cancel cell follows this flag alone here; no other field changes between the two checks.
    row.m_nCancelPending = 1;
    EXPECT_EQ(Text(PendingColumnTable(), "Cancel", &row), "Cancel");
    EXPECT_EQ(Text(PendingColumnTable(), "Stop", &row), "");

    row.m_nOrderId = 5001;
    // Any non-zero time will do. Only the shape of the text is checked below, since a clock
    // reading can depend on the machine's time zone.
    row.m_nTime = 1700000000;
    row.m_fExecPrice = 10.5f;
    // Not a known side, so the cell must show the error text.
    row.m_nSide = 7;
    EXPECT_EQ(Text(PendingColumnTable(), "Order_ID", &row), "5001");
    // "hh:mm:ss".
    const std::string time = Text(PendingColumnTable(), "Trade_Time", &row);
    EXPECT_TRUE(time.size() == 8 && time[2] == ':' && time[5] == ':' &&
                std::all_of(time.begin(), time.end(), [](char c) { return c == ':' || (c >= '0' && c <= '9'); }))
        << time;
    EXPECT_EQ(Text(PendingColumnTable(), "Order_Side", &row), "err!");
    // The executed count of this row is still 0, so it isn't the count that hides the wave.
    EXPECT_EQ(Text(PendingColumnTable(), "Wave_ID", &row), "") << "an executed row shows no wave";
    // The execution price follows the trader's decimals, here 4.
    EXPECT_EQ(Text(PendingColumnTable(), "Exec_Price", &row, 4), "10.5000");

    const struct {
        float slippage;
        const char* text;
    } slips[] = {{12.5f, "12.50"}, {-2.345f, "-2.35"}, {0.004f, "0.00"}, {-0.006f, "-0.01"}};
    for (const auto& s : slips) {
        row.m_fSlippage = s.slippage;
        EXPECT_EQ(Text(OpenColumnTable(), "Slippage", &row), s.text) << s.slippage;
    }
}

// A negative fraction of -1 marks an unknown remainder and must not appear as a percentage.
TEST(IndexArbColumns, PercentRemainingIsWholePercentOrUnknown)
{
    const struct {
        float fraction;
        const char* text;
    } cases[] = {{-1.0f, "UNKN"}, {0.5f, "50"}, {0.25f, "25"}, {0.0f, "0"}, {0.29f, "29"}, {0.245f, "25"}, {1.0f, "100"}};
    for (const auto& c : cases) {
        CIndexArbListItem row;
        row.m_fPctRemaining = c.fraction;
        EXPECT_EQ(Text(OpenColumnTable(), "Pct_Remain", &row), c.text) << c.fraction;
    }
}

TEST(IndexArbColumns, NetExposureTexts)
{
    CNetExposureListItem leg("B1", "IBM");
    leg.m_nIndexPosition = -200;
    leg.m_nStockPosition = 150;
    // Set by hand: the cells only show what the item holds, they don't add up the two positions.
    leg.m_nNetExposure = -50;
    leg.m_dDollarExposure = -1234567.891;
    leg.m_dRealizedPL = 100.25;
    leg.m_dUnrealizedPL = -0.5;
    leg.m_fMarkPrice = 10.1234f;
    const IndexArbTable t = NetExposureColumnTable();
    EXPECT_EQ(Text(t, "IdxPosition", &leg), "-200");
    EXPECT_EQ(Text(t, "StkPosition", &leg), "150");
    EXPECT_EQ(Text(t, "NetExposure", &leg), "-50");
    // The mark price is the cell that follows the decimals: 10.1234 with 4, 10.12 with 2.
    EXPECT_EQ(Text(t, "MkToMkt", &leg, 4), "10.1234");
    EXPECT_EQ(Text(t, "MkToMkt", &leg, 2), "10.12");
    EXPECT_EQ(Text(t, "Exposure", &leg), "-1,234,567.89");
    // Realized and unrealized together: 100.25 - 0.5.
    EXPECT_EQ(Text(t, "PL", &leg), "99.75");

    CNetExposureListItem index("B1", "SPX");
    index.m_bIndexRow = 1;
    index.m_nStockPosition = -3;
    // A value that must not show. For an index row the index column takes the stock position, and
    // the stock column stays empty so the position isn't read twice.
    index.m_nIndexPosition = 99;
    EXPECT_EQ(Text(t, "IdxPosition", &index), "-3") << "an index row shows its position there";
    EXPECT_EQ(Text(t, "StkPosition", &index), "");

    CNetExposureListItem outside("_NAB_", "ORCL");
    outside.m_nNetExposure = 10;
    // A leg outside any basket has no index side to net against, so the 10 set above is not shown.
    EXPECT_EQ(Text(t, "NetExposure", &outside), "n/a");
    EXPECT_EQ(Text(t, "Exposure", &outside), "n/a");
    // A zero result prints as a bare "0", without decimals.
    EXPECT_EQ(Text(t, "PL", &outside), "0");
}

TEST(IndexArbColumns, WaveTexts)
{
    const struct {
        const char* wave;
        // The wave ID shown is the part before the first dash, or the whole text when there is
        // none.
        const char* id;
        // The cases fit a side letter read at the tenth character: B in "103000123B-1" and also in
        // "1030-0012B", where it stands behind the dash. "SHORT" is too short to have one, and a
        // small h is no side.
        const char* side;
        // BUY and COVER take the buy colour; ERROR falls to the other one along with SELL and
        // SHORT.
        bool buyColour;
    } cases[] = {
        {"103000123B-1", "103000123B", "BUY", true},     {"103000123S-1", "103000123S", "SELL", false},
        {"103000123C", "103000123C", "COVER", true},     {"103000123H-2", "103000123H", "SHORT", false},
        {"103000123h-2", "103000123h", "ERROR", false},  {"1030-0012B", "1030", "BUY", true},
        {"SHORT", "SHORT", "ERROR", false},
    };
    for (const auto& c : cases) {
        CWaveViewListItem row("B1", c.wave);
        EXPECT_EQ(Text(WaveViewColumnTable(), "Wave_ID", &row), c.id) << c.wave;
        EXPECT_EQ(Text(WaveViewColumnTable(), "Order_Side", &row), c.side) << c.wave;
        EXPECT_EQ(WaveViewUseBuyColor(row, "order_side"), c.buyColour) << c.wave;
    }
    // Values chosen so that cutting and rounding differ: 12345.67 must give 12,345.7 and -12.06
    // must give -12.1.
    CWaveViewListItem row("B1", "103000123B-1");
    row.m_nBasketQty = 3;
    row.m_nExecShares = 1200;
    row.m_dExecDollars = 12345.67;
    row.m_dDollarsPerBasket = 4115.2233;
    row.m_dSlippage = -12.06;
    row.m_dPLBase = 0;
    row.m_dPL = 80.04;
    const IndexArbTable t = WaveViewColumnTable();
    EXPECT_EQ(Text(t, "Basket_Qty", &row), "3");
    EXPECT_EQ(Text(t, "Exec_Shares", &row), "1200");
    EXPECT_EQ(Text(t, "Exec_Dollars", &row, 4), "12,345.7") << "one decimal whatever the trader's setting, rounded";
    EXPECT_EQ(Text(t, "Dollars_Per_Basket", &row), "4,115.2");
    EXPECT_EQ(Text(t, "Slippage", &row), "-12.1");
    EXPECT_EQ(Text(t, "PL", &row), "80.0");
}

TEST(IndexArbColumns, TablesNameTheirShownColumnsAndColourOnlySymbolAndSide)
{
    const struct {
        const char* list;
        IndexArbTable table;
        IndexArbNames order;
        // All columns the table knows, which can be more than the list shows: the pending table
        // has 19 and its order names 13.
        size_t rows;
    } lists[] = {{"open", OpenColumnTable(), OpenColumnOrder(), 10},
                 {"pending", PendingColumnTable(), PendingColumnOrder(), 19},
                 {"net exposure", NetExposureColumnTable(), NetExposureColumnOrder(), 8},
                 {"wave view", WaveViewColumnTable(), WaveViewColumnOrder(), 9}};
    for (const auto& l : lists) {
        EXPECT_EQ(l.table.size(), l.rows) << l.list;
        // Each name in the display order must exist in the table; a misspelt one would leave the
        // list without that column.
        for (const char* name : l.order)
            EXPECT_NE(FindColumnIn(l.table, name), nullptr) << l.list << " " << name;
        for (const INDEX_ARB_COLUMN& c : l.table) {
            const bool coloured = std::string(c.name) == "Symbol" || std::string(c.name) == "Order_Side";
            // Colours are given per column, and the side rules tested below only choose between
            // the two.
            EXPECT_EQ(c.buyColor, coloured ? kIndexArbBuyColor : kIndexArbNoColor) << l.list << " " << c.name;
            EXPECT_EQ(c.sellColor, coloured ? kIndexArbSellColor : kIndexArbNoColor) << l.list << " " << c.name;
        }
    }
    EXPECT_EQ(PendingColumnOrder().size(), 13u);
    // Unlike the colour rules, which accept the key in any case, the lookup is case-sensitive.
    EXPECT_EQ(FindColumnIn(OpenColumnTable(), "symbol"), nullptr) << "keys are found exactly";
}

// The same side can be coloured differently per list: a COVER is green among the executed rows and
// red among the working ones.
TEST(IndexArbColumns, SideColourRules)
{
    const auto side = [](int s, float execPrice = 0, int executed = 0) {
        CIndexArbListItem r;
        r.m_nSide = s;
        r.m_fExecPrice = execPrice;
        r.m_nExecuted = executed;
        return r;
    };
    EXPECT_TRUE(OpenUseBuyColor(side(4), "Symbol")) << "an executed COVER is green";
    EXPECT_TRUE(OpenUseBuyColor(side(1), "ORDER_SIDE"));
    EXPECT_FALSE(OpenUseBuyColor(side(3), "symbol")) << "SHORT is red, the key in any case";
    EXPECT_FALSE(OpenUseBuyColor(side(2), "Order_Side"));
    EXPECT_FALSE(PendingUseBuyColor(side(4), "Symbol")) << "a working COVER is red";
    EXPECT_TRUE(PendingUseBuyColor(side(1), "Order_Side"));
    // With an execution price the side no longer matters: a SELL with 100 executed is green, and a
    // BUY with 0 executed is red.
    EXPECT_TRUE(PendingUseBuyColor(side(2, 10.0f, 100), "Symbol")) << "executed shares decide once there is a price";
    EXPECT_FALSE(PendingUseBuyColor(side(1, 10.0f, 0), "Symbol"));
    CNetExposureListItem leg("B", "IBM");
    leg.m_nStockPosition = -1;
    EXPECT_FALSE(NetExposureUseBuyColor(leg, "SYMBOL"));
    leg.m_nStockPosition = 0;
    // A flat leg counts as a buy; only a negative position is red.
    EXPECT_TRUE(NetExposureUseBuyColor(leg, "Symbol"));
}

// ---------------------------------------------------------------- order

CIndexArbListItem Leg(const char* basket, const char* symbol, int side)
{
    CIndexArbListItem r;
    r.m_strBasketId = basket;
    r.m_strSymbol = symbol;
    r.m_nSide = side;
    return r;
}

// Sides are ordered by their text, so the codes come out as 1, 4, 2, 3 and not by number.
TEST(IndexArbRowOrder, OpenRowsByBasketSymbolAndSideText)
{
    std::vector<CIndexArbListItem> rows = {Leg("B2", "ABC", 1), Leg("B1", "XYZ", 3), Leg("B1", "ABC", 3),
                                           Leg("B1", "ABC", 2), Leg("B1", "ABC", 4), Leg("B1", "ABC", 1),
                                           Leg("B1", "AB", 1)};
    std::sort(rows.begin(), rows.end(), [](const CIndexArbListItem& a, const CIndexArbListItem& b) {
        // No sort keys are passed, so the built-in order alone decides.
        return CompareOrderRows(a, b, {}, 0, 2) < 0;
    });
    std::vector<std::string> order;
    for (const CIndexArbListItem& r : rows)
        order.push_back(r.m_strBasketId + " " + r.m_strSymbol + " " + OrderSideText(r.m_nSide));
    EXPECT_EQ(order, (std::vector<std::string>{"B1 AB BUY", "B1 ABC BUY", "B1 ABC COVER", "B1 ABC SELL",
                                               "B1 ABC SHORT", "B1 XYZ SHORT", "B2 ABC BUY"}));
}

TEST(IndexArbRowOrder, WorkingOrdersLargerClientIdFirstAndKeysOnlyWhenSorting)
{
    // Rows with a client ID and shares, as working orders have them.
    const auto order = [](int32_t client, const char* symbol) {
        CIndexArbListItem r = Leg("B1", symbol, 1);
        r.m_nClientOrderId = client;
        r.m_nShares = 100;
        return r;
    };
    const struct {
        const char* name;
        CIndexArbListItem a, b;
        int expected;
    } cases[] = {
        {"9 before 7", order(9, "X"), order(7, "A"), -1},
        {"7 after 9", order(7, "A"), order(9, "X"), 1},
        {"equal ids", order(7, "A"), order(7, "X"), 0},
        {"-1 counts as the largest", order(-1, "A"), order(9, "A"), -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareOrderRows(c.a, c.b, {}, 0, 2), c.expected) << c.name;

    // The first key is an empty slot, which the comparison has to step over to reach the symbol.
    const INDEX_ARB_SORT_KEY bySymbol[] = {{"", nullptr}, {"Symbol", FindColumnIn(PendingColumnTable(), "Symbol")}};
    // By symbol X comes after A, the opposite of what the client IDs 9 and 7 would give.
    EXPECT_EQ(CompareOrderRows(order(9, "X"), order(7, "A"), bySymbol, 0, 2), 1) << "a key decides when sorting";
    // With the fourth argument set, the result is back to the client ID order, -1 for 9 before 7.
    EXPECT_EQ(CompareOrderRows(order(9, "X"), order(7, "A"), bySymbol, 1, 2), -1) << "lookups skip the keys";
}

TEST(IndexArbRowOrder, NetExposureByBasketThenSymbolWithoutFallback)
{
    const IndexArbTable t = NetExposureColumnTable();
    const INDEX_ARB_SORT_KEY keys[] = {{"Basket_ID", FindColumnIn(t, "Basket_ID")}, {"Symbol", FindColumnIn(t, "Symbol")}};
    std::vector<CNetExposureListItem*> legs;
    // Owns the items, so the sort below can move plain pointers around.
    std::vector<std::unique_ptr<CNetExposureListItem>> owned;
    for (const auto& [basket, symbol] : std::vector<std::pair<const char*, const char*>>{
             {"B2", "XYZ"}, {"B1", "XYZ"}, {"B2", "ABC"}, {"B1", "ABC"}}) {
        owned.push_back(std::make_unique<CNetExposureListItem>(basket, symbol));
        legs.push_back(owned.back().get());
    }
    std::sort(legs.begin(), legs.end(), [&](const CNetExposureListItem* a, const CNetExposureListItem* b) {
        // Basket first, then symbol: the second key is reached only when the baskets are equal.
        return CompareBySortKeys(a, b, keys, 2) < 0;
    });
    std::vector<std::string> order;
    for (const CNetExposureListItem* l : legs)
        order.push_back(l->m_strBasketId + " " + l->m_strSymbol);
    EXPECT_EQ(order, (std::vector<std::string>{"B1 ABC", "B1 XYZ", "B2 ABC", "B2 XYZ"}));
    CNetExposureListItem same("B1", "ABC");
    // A difference in a column that is no key. The comparison still gives 0, as nothing is tried
    // after the last key.
    same.m_nStockPosition = 5;
    EXPECT_EQ(CompareBySortKeys(&same, legs[0], keys, 2), 0);
}

// ---------------------------------------------------------------- stores

std::unique_ptr<CIndexArbListItem> Working(int32_t client, int32_t smId, const char* basket, const char* wave)
{
    // Made on the heap because the store takes the item over.
    auto r = std::make_unique<CIndexArbListItem>();
    r->m_nClientOrderId = client;
    r->m_nOrderId = smId;
    r->m_nShares = 100;
    r->m_strBasketId = basket;
    r->m_strWaveId = wave;
    return r;
}

TEST(IndexArbStores, PendingItemsByBothIdsUntilRemovedOrCleared)
{
    // Handed to the store by reference, so it is declared first and outlives it.
    CCriticalSection lock;
    CPendingItemStore store(lock);
    ASSERT_TRUE(store.AddItem(Working(7, 5007, "STOREB", "103000777B-1")));
    ASSERT_TRUE(store.AddItem(Working(9, 5009, "STOREB", "")));
    // Both lookups must lead to the same item, not to two copies.
    EXPECT_EQ(store.FindByOrderID(5007), store.FindByClientID(7)) << "found under its own SmID";
    EXPECT_FALSE(store.RemoveByOrderID(4242));
    EXPECT_EQ(store.Count(), 2u) << "an unknown SmID changes nothing";
    EXPECT_TRUE(store.RemoveByOrderID(5009));
    // Removal by order ID has to clear the client ID entry as well, or the lookup would return a
    // freed item.
    EXPECT_EQ(store.FindByClientID(9), nullptr);
    // The wave sets are global and outlast a test, hence a basket name that no other test here
    // uses.
    EXPECT_EQ(g_basketWaveSets.GetWaves("STOREB"), std::set<std::string>{"103000777B-1"})
        << "a stored working order records its wave; one without a wave does not";
    store.ClearAll();
    EXPECT_EQ(store.Count(), 0u);
    EXPECT_EQ(store.FindByOrderID(5007), nullptr);
    // Uses order ID 5007 again under another client ID. An entry left over from before the clear
    // would still lead to the old item of client 7.
    ASSERT_TRUE(store.AddItem(Working(8, 5007, "STOREB", "")));
    EXPECT_EQ(store.FindByOrderID(5007)->m_nClientOrderId, 8) << "no stale SmID entry survives a clear";
}

TEST(IndexArbStores, AFillOfNoSharesLeavesTheLegAlone)
{
    CNetExposureListItem leg("B", "IBM");
    // Opens the wave with 100 shares at 10.0, the state that must still be there at the end.
    leg.AddFill("W", 100, 10.0, 10.5, 1);
    EXPECT_EQ(leg.AddFill("W", 0, 99.0, 10.5, 1), 0.0);
    // A negative count is refused like zero. Wave X must not even get an entry, which the size
    // check below shows.
    EXPECT_EQ(leg.AddFill("X", -5, 99.0, 10.5, 1), 0.0);
    EXPECT_EQ(leg.m_mapWaves.size(), 1u);
    EXPECT_EQ(leg.m_mapWaves["W"]->nShares, 100);
    // Had the fills at 99.0 been averaged in, this price would have moved.
    EXPECT_DOUBLE_EQ(leg.m_mapWaves["W"]->dAvgPrice, 10.0);
}

}  // namespace
