// The replacement of a working basket order by price method, the Replace window's rows and the wave's
// placing time.

#include <gtest/gtest.h>

#include <optional>

#include "platform/core/CCriticalSection.h"
#include "protocol/OrderRecords.h"
#include "windows/indexarb/model/CIndexArbListItem.h"
#include "windows/indexarb/model/CPendingItemStore.h"
#include "windows/indexarb/model/ReplaceRules.h"

namespace {

// What the panel's boxes answer for their texts (`dropped`: a key typed into the box never showed).
REPLACE_INPUT Boxes(int method, const char* adj, const char* price, bool adjDropped = false, bool priceDropped = false)
{
    // The two boxes follow different rules: the adjustment is signed, so "-0.05" is taken, while
    // the price is not, so "-12" is refused. Reading does not fail here; a refusal travels inside
    // the REPLACE_INPUT until ReplaceInputRefusal or the order builder looks at it.
    return REPLACE_INPUT{method, ReadNumberField(adj, adjDropped, SignedPriceField("Price Adj")),
                         ReadNumberField(price, priceDropped, PriceField("Price"))};
}

CIndexArbListItem Row(const std::string& symbol, int side = 1, int shares = 300, int executed = 100)
{
    CIndexArbListItem row;
    row.m_nClientOrderId = 77;
    row.m_nOrderId = 5001;
    row.m_strSymbol = symbol;
    row.m_nSide = side;
    row.m_nShares = shares;
    row.m_nExecuted = executed;
    // Set by hand because the row does not derive it: by default 300 - 100 = 200 shares are left,
    // and the replacement order takes its quantity from what is left.
    row.m_nRemaining = shares - executed;
    row.m_strBasketId = "ABCDEFGHIJKLMNOPQRSTUV";   // 22: the record keeps 20
    row.m_strWaveId = "093015250B1-0000000099";     // 22: the record keeps 18
    // The leading blanks are deliberate; the order must carry the trimmed "ACC1".
    row.m_strAccount = "  ACC1";
    return row;
}

// One pricing case. An empty quote stands for a symbol without one and reaches the builder as a
// null pointer. The order's type, price, market and time in force are checked only where the
// result is Ok.
struct PRICING_CASE {
    const char* name;
    const char* symbol;
    const char* method;
    const char* adj;
    const char* price;
    std::optional<INDEX_ARB_QUOTE> quote;
    ReplaceBuild result;
    int32_t type;
    float orderPrice;
    int32_t market;
    int32_t tif;
};

// Bid 10.00, ask 10.10, last 10.05. The midpoint, (10.00 + 10.10) / 2, is 10.05 as well, so the
// midpoint and last cases tell themselves apart by their adjustments and markets.
const INDEX_ARB_QUOTE kQuote{10.00f, 10.10f, 10.05f, 5, 7};

// Midpoint goes to market 8 for listed and NASDAQ symbols alike; bid, ask and last choose the
// market by symbol, 32 for IBM and 8 for ORCL. The other methods that build an order leave market
// and time in force at 0.
TEST(ReplaceRules, EachMethodPricesTheReplacementOrder)
{
    // A typed price replaces the quote's price and takes no adjustment: Bid with 0.02 and 12.5
    // gives 12.5, not 12.52. An empty box falls back to the quote for Bid, but Limit has no such
    // fallback and is refused. A typed zero is refused for both, and a missing quote refuses even
    // when a price is typed.
    const PRICING_CASE cases[] = {
        {"midpoint plus adj to ARCA", "MSFT", "Midpoint", "0.02", "", kQuote, ReplaceBuild::Ok, 2, 10.07f, 8, 99999},
        {"midpoint goes to ARCA for a listed symbol", "IBM", "Midpoint", "", "", kQuote, ReplaceBuild::Ok, 2, 10.05f, 8,
         99999},
        {"bid on a listed symbol to SDOT", "IBM", "Bid", "", "", kQuote, ReplaceBuild::Ok, 2, 10.00f, 32, 99999},
        {"ask on a NASDAQ symbol to ARCA", "ORCL", "Ask", "-0.05", "", kQuote, ReplaceBuild::Ok, 2, 10.05f, 8, 99999},
        {"last", "IBM", "Last", "0.01", "", kQuote, ReplaceBuild::Ok, 2, 10.06f, 32, 99999},
        {"hunt market takes no adj", "IBM", "Hunt Mkt", "0.50", "", kQuote, ReplaceBuild::Ok, 104, 0.0f, 0, 0},
        {"go for it", "IBM", "Go For It Mkt", "", "", kQuote, ReplaceBuild::Ok, 106, 0.0f, 0, 0},
        {"shave bid", "IBM", "Shave Bid", "", "", kQuote, ReplaceBuild::Ok, 101, 0.0f, 0, 0},
        {"MOC", "IBM", "MOC", "", "", kQuote, ReplaceBuild::Ok, 104, 0.0f, 0, 0},
        {"price box wins over bid", "IBM", "Bid", "0.02", "12.5", kQuote, ReplaceBuild::Ok, 2, 12.5f, 32, 99999},
        {"spun price with thousands", "IBM", "Bid", "", "1,234.5000", kQuote, ReplaceBuild::Ok, 2, 1234.5f, 32, 99999},
        {"limit from the price box", "IBM", "Limit", "", "9.75", kQuote, ReplaceBuild::Ok, 105, 9.75f, 0, 0},
        {"limit with an empty box", "IBM", "Limit", "", "", kQuote, ReplaceBuild::ZeroLimitPrice, 105, 0, 0, 0},
        {"limit at zero", "IBM", "Limit", "", "0", kQuote, ReplaceBuild::ZeroLimitPrice, 105, 0, 0, 0},
        {"bid with a zero price typed", "IBM", "Bid", "", "0.00", kQuote, ReplaceBuild::ZeroLimitPrice, 2, 0, 0, 0},
        {"no quote", "IBM", "Bid", "", "12", std::nullopt, ReplaceBuild::NoQuote, 0, 0, 0, 0},
        {"no method", "IBM", "", "", "12", kQuote, ReplaceBuild::NoMethod, 0, 0, 0, 0},
    };
    for (const PRICING_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        CMsgOrder order;
        const REPLACE_INPUT input = Boxes(FindReplaceMethod(c.method), c.adj, c.price);
        // The pointer refers to the quote inside the table entry, which outlives the call.
        const ReplaceBuild result = BuildReplacementOrder(order, Row(c.symbol), input, c.quote ? &*c.quote : nullptr);
        ASSERT_EQ(result, c.result);
        if (result != ReplaceBuild::Ok)
            continue;
        EXPECT_EQ(order.orderType, c.type);
        // Sums such as 10.05 + 0.02 are not exact in float, so the price is compared with a
        // tolerance.
        EXPECT_NEAR(order.price, c.orderPrice, 1e-4);
        EXPECT_EQ(order.market, c.market);
        EXPECT_EQ(order.timeInForce, c.tif);
        EXPECT_EQ(order.Symbol(), c.symbol);
    }
}

// The two boxes under the typed-number rule: what they take prices the order as typed; anything else (or a
// box that dropped a typed key) is refused naming the box, and the panel builds nothing.
TEST(ReplaceRules, ThePriceBoxesAreTakenAsTypedOrRefused)
{
    // Text that reads as a number can still be refused: 1e39 is beyond what a float holds, and
    // "139" fails only because a typed key was dropped, so the box may not show what the trader
    // meant. In the first case 0.25 is added to the bid of 10.00; in the second the typed price
    // stands alone.
    const struct {
        const char* adj;
        const char* price;
        bool adjDropped, priceDropped;
        const char* refusedBox;   // nullptr: taken
        float orderPrice;
    } cases[] = {
        {"0.25", "", false, false, nullptr, 10.25f},
        {"-0.05", "1,234.5", false, false, nullptr, 1234.5f},
        {"99999999999", "", false, false, "Price Adj", 0},
        {"1e39", "", false, false, "Price Adj", 0},
        {"inf", "", false, false, "Price Adj", 0},
        {"", "99999999999", false, false, "Price", 0},
        {"", "1e39", false, false, "Price", 0},
        {"", "inf", false, false, "Price", 0},
        {"", "-12", false, false, "Price", 0},
        {"abc", "", false, false, "Price Adj", 0},
        {"", "0.0000001", false, false, "Price", 0},
        {"", "Buy 300 IBM at 10.5", false, false, "Price", 0},
        {"139", "", true, false, "Price Adj", 0},
        {"", "139", false, true, "Price", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.adj) + " / " + c.price);
        const REPLACE_INPUT input = Boxes(kMethodBid, c.adj, c.price, c.adjDropped, c.priceDropped);
        // Set by ReplaceInputRefusal to tell which box is at fault. It has to stay false when the
        // adjustment is the one refused.
        bool priceBox = false;
        const std::string refusal = ReplaceInputRefusal(input, priceBox);
        if (c.refusedBox) {
            // A box that lost a typed key says so; any other names its range.
            const std::string head = c.adjDropped || c.priceDropped
                                         ? "A character typed into " + std::string(c.refusedBox) + " was not taken"
                                         : std::string(c.refusedBox) + " must be";
            // Only the opening of the message is compared, since the range after "must be" depends
            // on the field.
            EXPECT_EQ(refusal.rfind(head, 0), 0u) << refusal;
            EXPECT_EQ(priceBox, std::string(c.refusedBox) == "Price");
            continue;
        }
        // An empty refusal means that both boxes were taken. Only then may the order be built from
        // the input.
        ASSERT_EQ(refusal, "");
        CMsgOrder order;
        ASSERT_EQ(BuildReplacementOrder(order, Row("IBM"), input, &kQuote), ReplaceBuild::Ok);
        EXPECT_FLOAT_EQ(order.price, c.orderPrice);
    }
}

TEST(ReplaceRules, TheNewOrderKeepsTheRowsSideSharesLeftBasketWaveAndAccount)
{
    CMsgOrder order;
    // Side 4 differs from the helper's default of 1, so a builder that assumed a plain buy would
    // fail here.
    ASSERT_EQ(BuildReplacementOrder(order, Row("IBM", 4), Boxes(kMethodBid, "", ""), &kQuote), ReplaceBuild::Ok);
    EXPECT_EQ(order.type, 202);
    EXPECT_EQ(order.side, 4);
    // 300 ordered less 100 executed. Sending the full 300 again would trade the executed 100
    // twice.
    EXPECT_EQ(order.quantity, 200);
    EXPECT_EQ(FieldText(order.basketId), "ABCDEFGHIJKLMNOPQRST");
    // The ids are cut to the field's length without an error. The wave id loses its last four
    // characters, "0099", so waves that differ only there look the same in the record.
    EXPECT_EQ(FieldText(order.waveId), "093015250B1-000000");
    EXPECT_EQ(FieldText(order.account), "ACC1");
}

TEST(ReplaceRules, MethodNamesAndTexts)
{
    EXPECT_EQ(ReplaceMethodNames()[12], std::string("Unspecified"));
    // Names match without regard to case. An unknown name gives -1, which callers must check
    // before using the result as an index into the names.
    EXPECT_EQ(FindReplaceMethod("midpoint"), kMethodMidpoint);
    EXPECT_EQ(FindReplaceMethod("Middle"), -1);
    EXPECT_FALSE(MethodTakesPriceAdj("GO FOR IT MKT"));
    EXPECT_TRUE(MethodTakesPriceAdj("Hunt Mkt"));
    EXPECT_EQ(CouldNotGetOrderText(4711), "Could not get order details (Order: 4711)");
    EXPECT_EQ(ZeroSharesAlertText(12), "ALERT: rec'd zero shares order msg! (Order 12)");
    // The first nine digits of the wave id are the time: 09 hours, 30 minutes, 15 seconds, 250
    // milliseconds.
    EXPECT_EQ(WavePlacedText("093015250B1"), "Time wave placed:  09:30:15.250");
    // The placeholder basket, the all-zero wave id and an id too short to hold a time give an
    // empty text, not a made-up time such as 00:00:00.000.
    for (const char* none : {"", "_NAB_", "000000000-00000000", "0930"})
        EXPECT_EQ(WavePlacedText(none), "") << none;
}

// An order message as the Replace window receives it. A server id of 0 stands for an order that
// has none yet, and status 3 for one that is done.
CMsgOrder Order(int32_t client, int32_t smId, int shares, int executed, int status = 0)
{
    CMsgOrder o;
    o.clientOrderId = client;
    o.serverId = smId;
    o.SetSymbol("IBM");
    o.side = 1;
    o.quantity = shares;
    o.executed = executed;
    o.status = status;
    o.price = 10;
    SetField(o.account, "ACC1");
    return o;
}

TEST(ReplaceRules, TheReplaceWindowsRowsFollowOrdersAndCancels)
{
    // The store is built on this lock, so the lock is declared first and is destroyed after the
    // store.
    CCriticalSection lock;
    CPendingItemStore store(lock);
    ApplyReplaceWindowOrder(store, Order(1, 0, 100, 0));
    ApplyReplaceWindowOrder(store, Order(2, 0, 100, 0, 3));
    ASSERT_EQ(store.Count(), 1u) << "a done order adds no row";
    EXPECT_EQ(store.FindByClientID(1)->m_strAccount, "ACC1");

    // The same client order, now with its server id: the message must update the existing row
    // rather than add a second one. 100 shares less 40 executed leave 60.
    ApplyReplaceWindowOrder(store, Order(1, 5001, 100, 40));
    CIndexArbListItem* row = store.FindByClientID(1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->m_nRemaining, 60);
    EXPECT_EQ(row->m_nExecuted, 40);
    // Both lookups must return the same row. The server id arrived after the row was made, so the
    // update also has to make the row findable by it; the cancel below knows nothing else.
    EXPECT_EQ(store.FindByOrderID(5001), row);

    // The return value says whether a row was removed. Status 2 leaves the row in place because
    // the order may still be working; status 3 takes it out.
    EXPECT_FALSE(ApplyReplaceWindowCancel(store, 2, 5001)) << "only a confirmed cancel removes";
    EXPECT_EQ(store.Count(), 1u);
    EXPECT_TRUE(ApplyReplaceWindowCancel(store, 3, 5001));
    EXPECT_EQ(store.Count(), 0u);

    ApplyReplaceWindowOrder(store, Order(3, 5003, 100, 0));
    // The status is still 0 here: executed equal to shares is enough on its own to remove the row.
    ApplyReplaceWindowOrder(store, Order(3, 5003, 100, 100));
    EXPECT_EQ(store.Count(), 0u) << "a fully executed order leaves";
    ApplyReplaceWindowOrder(store, Order(4, 5004, 100, 0));
    // The opposite case: nothing was executed, and status 3 alone removes the row.
    ApplyReplaceWindowOrder(store, Order(4, 5004, 100, 0, 3));
    EXPECT_EQ(store.Count(), 0u) << "a done order leaves";
}

}  // namespace
