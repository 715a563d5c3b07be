// The custom order panels' rules without a window: share scaling, the method table, the checks, the
// benchmark source, the side words and the texts of the confirmation; the go-flat checks and the dummy
// trade record.

#include <gtest/gtest.h>

#include "foundation/TypedNumber.h"
#include "marketdata/OrderCodes.h"
#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"
#include "windows/orderentry/model/CustOrderRules.h"
#include "windows/orderentry/model/DummyTradeRules.h"
#include "tests/windows/orderentry/model/FieldReadings.h"
#include "windows/orderentry/model/GoFlatRules.h"

namespace {

// The rows pin two roundings in sequence: baskets times perBasket goes to a whole number first,
// then to the lot. The remainder is compared with half the lot in integer division: at or above it
// the count goes up, below it down. For 3 x 37.5 that is 112.5, then 113, and the remainder 13 is
// under 50, so 100 is left. A positive order that the lot rounds away is refused with an INFO
// line; zero or negative baskets are refused without one.
TEST(CustOrderRules, ScaleSharesRoundsToTheLot)
{
    struct Row {
        int baskets;
        double perBasket;
        int lot;
        bool ok;
        int shares;
        const char* info;
    } rows[] = {
        {3, 37.5, 100, true, 100, ""},    // 112.5 -> 113 -> 100
        {3, 50, 100, true, 200, ""},      // 150: exactly half goes up
        {1, 40, 100, false, 0, "INFO: order 40 of IBM rounded to zero; order not sent"},
        {3, 37.5, 0, true, 113, ""},      // no lot: the rounded product
        {3, 37.5, 1, true, 113, ""},
        {2, 12.25, 25, true, 25, ""},     // 24.5 -> 25; remainder 0 stays
        {1, 11, 25, false, 0, "INFO: order 11 of IBM rounded to zero; order not sent"},   // 11 < 25 / 2
        {1, 12, 25, true, 25, ""},        // 12 is not below 25 / 2 (integer): up
        {1, 0.4, 0, false, 0, ""},        // rounds to nothing without a lot: no INFO line
        {0, 50, 100, false, 0, ""},
        {-2, 50, 100, false, 0, ""},
        {1, 1e12, 1, true, 2147483647, ""},   // saturates, never wraps
    };
    for (const Row& r : rows) {
        const CUST_ORDER_SHARES s = ScaleShares(r.baskets, r.perBasket, r.lot, "IBM");
        EXPECT_EQ(s.ok, r.ok) << r.baskets << " x " << r.perBasket << " lot " << r.lot;
        // The share count is compared only for rows that expect success; the 0 in the refused rows
        // just fills the column and pins nothing.
        if (r.ok) {
            EXPECT_EQ(s.shares, r.shares) << r.baskets << " x " << r.perBasket << " lot " << r.lot;
        }
        // The info text is compared on success too, so a stray INFO line on a good order fails the
        // row.
        EXPECT_EQ(s.info, r.info) << r.baskets << " x " << r.perBasket << " lot " << r.lot;
    }
}

TEST(CustOrderRules, MethodTablePricesAndRoutesEachLeg)
{
    // Bid, ask and last, in that order. The last price is also the midpoint, (10 + 10.5) / 2 =
    // 10.25, so methods 2 and 3 expect the same price and differ here only in their route for a
    // listed symbol: SDOT against ARCA.
    const CUST_ORDER_QUOTE q{10.0f, 10.5f, 10.25f};
    struct Row {
        int method;
        bool nasdaq;
        int type;
        float price;
        int destination;
        int tif;
    } rows[] = {
        {0, true, ORDER_TYPE_LIMIT, 10.0f, FEED_ARCA, TIF_DAY},
        {0, false, ORDER_TYPE_LIMIT, 10.0f, FEED_SDOT, TIF_DAY},
        {1, true, ORDER_TYPE_LIMIT, 10.5f, FEED_ARCA, TIF_DAY},
        {2, false, ORDER_TYPE_LIMIT, 10.25f, FEED_SDOT, TIF_DAY},
        {3, false, ORDER_TYPE_LIMIT, 10.25f, FEED_ARCA, TIF_DAY},   // Midpoint always to ARCA
        {3, true, ORDER_TYPE_LIMIT, 10.25f, FEED_ARCA, TIF_DAY},
        {4, true, ORDER_TYPE_SHAVE, 0, 77, 4242},                   // unset: the record's own stay
        {5, false, ORDER_TYPE_SHAVE, 0, 77, 4242},
        {6, false, ORDER_TYPE_HUNT_MARKET, 0, 77, 4242},
        {7, true, ORDER_TYPE_GO_FOR_IT_MARKET, 0, 77, 4242},
        {8, false, ORDER_TYPE_MARKET_ON_CLOSE, 0, FEED_SDOT, TIF_DAY},
        {9, false, ORDER_TYPE_MARKET, 0, FEED_SDOT, TIF_OPG},
    };
    // Each row gets its own record, so a field that one method leaves alone cannot hold the value
    // written by the row before.
    for (const Row& r : rows) {
        CMsgOrder o;
        // The three seeds are values that no method in the table writes. 77 and 4242 must survive
        // methods 4 to 7, which leave destination and time in force as they were. The price of 99
        // must be gone in all rows, including those that expect 0, so a method without a price
        // still has to clear the field.
        o.market = 77;
        o.timeInForce = 4242;
        o.price = 99;
        // An assertion rather than an expectation, because the field checks below mean nothing on
        // a record the method refused.
        ASSERT_TRUE(ApplyCustOrderMethod(r.method, q, r.nasdaq, o)) << r.method;
        EXPECT_EQ(o.orderType, r.type) << r.method;
        // CustOrderType looks the type up without a record. It has to agree with what
        // ApplyCustOrderMethod writes, so a change to a method's type must reach both.
        EXPECT_EQ(CustOrderType(r.method), r.type) << r.method;
        EXPECT_FLOAT_EQ(o.price, r.price) << r.method;
        EXPECT_EQ(o.market, r.destination) << r.method << (r.nasdaq ? " nasdaq" : " listed");
        EXPECT_EQ(o.timeInForce, r.tif) << r.method;
    }
    CMsgOrder o;
    // 10 and -1 lie just outside the table's 0 to 9. An index outside it is reported through the
    // return value; what happens to the record then is not pinned here.
    EXPECT_FALSE(ApplyCustOrderMethod(10, q, false, o));
    EXPECT_FALSE(ApplyCustOrderMethod(-1, q, false, o));
}

// The rule receives the method and the symbols but no NASDAQ flag, so it has to tell from the
// symbols themselves. The two lists differ only in their middle entry, and that single NASDAQ
// symbol is enough to refuse the whole basket.
TEST(CustOrderRules, CloseAndOpenMethodsRefuseABasketWithANasdaqSymbol)
{
    const std::vector<std::string> listed = {"IBM", "GE", "T"};
    const std::vector<std::string> mixed = {"IBM", "MSFT", "T"};
    EXPECT_TRUE(IsCustOrderRefusedForNasdaq(kCustMethodMoc, mixed));
    EXPECT_TRUE(IsCustOrderRefusedForNasdaq(kCustMethodMoo, mixed));
    EXPECT_FALSE(IsCustOrderRefusedForNasdaq(kCustMethodMoc, listed));
    // The same mixed basket passes with method 0, which shows that the refusal needs both the
    // method and the symbol.
    EXPECT_FALSE(IsCustOrderRefusedForNasdaq(0, mixed));
}

// The first failing check decides the texts: basket, then method, then quantity, then the maximum.
// The first row fails the first three at once and must name only the basket. The maximum is
// inclusive, so with a limit of 10 a count of 10 passes and 11 is refused.
TEST(CustOrderRules, ChecksInTheirOrder)
{
    struct Row {
        bool basket, method;
        int baskets;
        // The maximum is unsigned while the count is signed. Compared directly, -3 would turn into
        // a huge unsigned number and get the \"cannot exceed\" text; its row expects the quantity
        // text, so the sign has to be tested before the maximum.
        unsigned max;
        const char* box;
        const char* log;
    } rows[] = {
        {false, false, 0, 10, "Please select a valid basket",
         "User error: no basket selected in custom order dialog order attempt."},
        {true, false, 0, 10, "Please select a valid Method",
         "User error: no Method selected in custom order dialog order attempt."},
        {true, true, 0, 10, "Please enter a valid Quantity",
         "User error: zero or negative quantity in custom order dialog order attempt."},
        {true, true, -3, 10, "Please enter a valid Quantity",
         "User error: zero or negative quantity in custom order dialog order attempt."},
        {true, true, 11, 10, "Number of baskets cannot exceed 10", "Number of baskets cannot exceed 10"},
        {true, true, 10, 10, nullptr, nullptr},
    };
    for (const Row& r : rows) {
        const auto fault = CheckCustOrderInput(r.basket, r.method, r.baskets, r.max);
        // A null box text marks the row that must pass. The loop moves on here because there is no
        // fault to open and no text to compare.
        if (!r.box) {
            EXPECT_FALSE(fault.has_value());
            continue;
        }
        // Stops the test before the optional is dereferenced below, which is undefined when it is
        // empty.
        ASSERT_TRUE(fault.has_value()) << r.box;
        EXPECT_EQ(fault->boxText, r.box);
        EXPECT_EQ(fault->logText, r.log);
    }
}

TEST(CustOrderRules, SidesBenchmarksAndTexts)
{
    // Benchmark names are matched without regard to case, and an empty name falls back to 2, the
    // same source as \"Last\".
    EXPECT_EQ(CustOrderBenchmarkSource("bid"), 0);
    EXPECT_EQ(CustOrderBenchmarkSource("ASK"), 1);
    EXPECT_EQ(CustOrderBenchmarkSource("Last"), 2);
    EXPECT_EQ(CustOrderBenchmarkSource(""), 2);
    const CUST_ORDER_QUOTE q{1, 2, 3};
    // The source number picks one of the three quote prices, so 1 gives the second, which is 2
    // here. A source outside the quote gives 0 rather than an error, so a caller has to treat 0 as
    // no price.
    EXPECT_EQ(CustOrderBenchmarkPrice(1, q), 2);
    EXPECT_EQ(CustOrderBenchmarkPrice(13, q), 0);

    // A round trip over the four real sides: the word written for a side must read back as that
    // side. Changing a word in one direction only breaks saved or passed texts, and this loop
    // catches it.
    for (int side : {kCustSideBuy, kCustSideSell, kCustSideShort, kCustSideCover})
        EXPECT_EQ(CustOrderSideFromSlot(CustOrderSlotSide(side)), side);
    EXPECT_EQ(CustOrderSideFromSlot("cover"), kCustSideCover);
    // An unknown word is not reported; it reads as buy. A caller that must tell a bad word from a
    // real buy has to check the text itself.
    EXPECT_EQ(CustOrderSideFromSlot("bogus"), kCustSideBuy);
    // The empty side has an empty word here, while the declined text further down spells the same
    // state as NONE.
    EXPECT_EQ(CustOrderSlotSide(kCustSideNone), "");

    // The method name is put in capitals for the question: \"Shave Bid\" goes in and SHAVE BID
    // comes out. The basket name is printed as given.
    EXPECT_EQ(CustOrderConfirmText(kCustSideShort, 3, "ABC", "Shave Bid"),
              "You are about to SHORT 3 of ABC using SHAVE BID.\n\nDo you wish to continue?");
    EXPECT_EQ(CustOrderDeclinedText(0, 2, "ABC", "Bid"),
              "Order to NONE 2 of ABC using BID cancelled by user at confirm prompt.");
}

// An empty answer means the input passes. The last two arguments are alternatives, so one of them
// being set is enough; only when both are false is the exposure message given.
TEST(GoFlatRules, ChecksOfGo)
{
    EXPECT_EQ(CheckGoFlat(false, true, true, false), "Please select a Basket");
    EXPECT_EQ(CheckGoFlat(true, false, true, false), "Please select a Method");
    EXPECT_EQ(CheckGoFlat(true, true, false, false), "Please select Absolute or Net Expsoure");
    EXPECT_EQ(CheckGoFlat(true, true, false, true), "");
}

// The Quantity box as the window hands it over: its text, for the window's own checks, and what the
// field answered.
void TypeQuantity(DUMMY_TRADE_INPUT& in, const std::string& text, bool keyDropped = false)
{
    // Both members are filled from the same text on purpose. The builder reads the raw text for
    // its blank, word and digit checks and the field's answer for range and lost keys, so setting
    // one alone would describe an input that the box cannot produce.
    in.quantityText = text;
    in.quantity = Typed(text, SharesField("Quantity"), keyDropped);
}

// A trade that passes all checks, from which each row spoils one thing. The ticker is in lower
// case while basketHolds knows only capitals, so the builder has to convert it before it asks. The
// index SPX is deliberately not held by the basket, which lets a row prove that the index is
// accepted by its own comparison.
DUMMY_TRADE_INPUT Trade()
{
    DUMMY_TRADE_INPUT in;
    in.ticker = "ibm";
    in.side = 1;
    in.sideText = "BUY";
    TypeQuantity(in, "300");
    // The price travels as two values: the reading, which is checked and goes into the record, and
    // the shown text, which the confirmation repeats.
    in.price = PriceBox("10.5"); in.priceShown = "10.5";
    in.basket = "ABC";
    in.basketIndex = "SPX";
    in.basketHolds = [](const std::string& s) { return s == "IBM" || s == "MSFT"; };
    return in;
}

// The rows also fix the order of the quantity checks: blank, then more than one word, then
// characters other than digits, then the field's own verdict. So \"three hundred\" is \"not
// single\" while \"three\" is \"non-numeric\", and 99999999999, being all digits, gets as far as
// the range text. For the price the lower bound is inclusive: 0.001 passes and 0.0009 does not.
TEST(DummyTradeRules, ChecksInTheirOrder)
{
    int tags = 0;
    // Each call gives a new tag; the first one for a buy is 103000001BX. The counter is captured
    // by reference, so the lambda must not outlive this test.
    const auto tag = [&tags](int side) { return "10300000" + std::to_string(++tags) + (side == 1 ? "B" : "S") + "X"; };
    struct Row {
        const char* what;
        std::function<void(DUMMY_TRADE_INPUT&)> edit;
        const char* message;   // empty: passes
    } rows[] = {
        {"plain", [](DUMMY_TRADE_INPUT&) {}, ""},
        {"assigned without basket", [](DUMMY_TRADE_INPUT& in) { in.assigned = true; },
         "You must select a basket when \"Assign to Basket/Wave\" is checked."},
        {"no ticker", [](DUMMY_TRADE_INPUT& in) { in.ticker = "  "; }, "You must provide a ticker symbol."},
        {"not in basket", [](DUMMY_TRADE_INPUT& in) { in.assigned = in.basketSelected = true; in.ticker = "GE"; },
         "Symbol provided is not part of the basket you chose."},
        {"the index passes", [](DUMMY_TRADE_INPUT& in) { in.assigned = in.basketSelected = true; in.ticker = "spx"; }, ""},
        {"no side", [](DUMMY_TRADE_INPUT& in) { in.side = 0; }, "You must select an order side."},
        {"no quantity", [](DUMMY_TRADE_INPUT& in) { TypeQuantity(in, " \t "); }, "You must provide a quantity."},
        {"two numbers", [](DUMMY_TRADE_INPUT& in) { TypeQuantity(in, "1 2"); }, "Quantity must be a single integer."},
        // More than one word comes before the characters: two words of letters are "not single".
        {"words", [](DUMMY_TRADE_INPUT& in) { TypeQuantity(in, "three hundred"); }, "Quantity must be a single integer."},
        {"a word", [](DUMMY_TRADE_INPUT& in) { TypeQuantity(in, "three"); },
         "Quantity cannot contain non-numeric characters."},
        {"an exponent", [](DUMMY_TRADE_INPUT& in) { TypeQuantity(in, "1e3"); },
         "Quantity cannot contain non-numeric characters."},
        {"separators", [](DUMMY_TRADE_INPUT& in) { TypeQuantity(in, "1,000"); },
         "Quantity cannot contain non-numeric characters."},
        {"a sign", [](DUMMY_TRADE_INPUT& in) { TypeQuantity(in, "-5"); },
         "Quantity cannot contain non-numeric characters."},
        {"decimals", [](DUMMY_TRADE_INPUT& in) { TypeQuantity(in, "0.01"); },
         "Quantity cannot contain non-numeric characters."},
        // The window's checks pass its digits; the field still refuses a text that is not what was typed.
        {"a key that never showed", [](DUMMY_TRADE_INPUT& in) { TypeQuantity(in, "13", true); },
         "A character typed into Quantity was not taken: the field now reads \"13\". Check it; the same again takes "
         "\"13\" as it reads."},
        {"blanks around", [](DUMMY_TRADE_INPUT& in) { TypeQuantity(in, " \t300 "); }, ""},
        {"too many shares", [](DUMMY_TRADE_INPUT& in) { TypeQuantity(in, "99999999999"); },
         "Quantity must be a whole number from 0 to 100,000,000."},
        {"price below", [](DUMMY_TRADE_INPUT& in) { in.price = PriceBox("0.0009"); in.priceShown = "0.0009"; }, "Missing or invalid price."},
        {"price at", [](DUMMY_TRADE_INPUT& in) { in.price = PriceBox("0.001"); in.priceShown = "0.001"; }, ""},
        {"no number", [](DUMMY_TRADE_INPUT& in) { in.price = PriceBox("abc"); in.priceShown = "abc"; }, "Missing or invalid price."},
        {"infinite", [](DUMMY_TRADE_INPUT& in) { in.price = PriceBox("inf"); in.priceShown = "inf"; }, "Missing or invalid price."},
    };
    for (const Row& r : rows) {
        // A fresh trade for each row, since the edits change the input in place and would
        // otherwise pile up.
        DUMMY_TRADE_INPUT in = Trade();
        r.edit(in);
        const DUMMY_TRADE_RESULT res = BuildDummyTrade(in, tag);
        // The expected flag is derived from the message, which keeps the two in step: a pass has
        // no text and a refusal has one.
        EXPECT_EQ(res.ok, std::string(r.message).empty()) << r.what;
        EXPECT_EQ(res.message, r.message) << r.what;
    }
}

TEST(DummyTradeRules, TheRecordIsAClientMadeDoneExecution)
{
    // A fixed tag, unlike the counting one above, so that the wave field can be compared with a
    // known string. Its letter follows the side passed in, which shows that the builder hands the
    // order's own side to the tag maker.
    const auto tag = [](int side) { return std::string("103000123") + (side == 2 ? "S" : "B") + "10.0.0.1"; };
    DUMMY_TRADE_INPUT in = Trade();
    // The blanks must be gone from both results: the record holds 300 and the question reads \"BUY
    // 300\" with single spaces.
    TypeQuantity(in, " 300 ");
    DUMMY_TRADE_RESULT r = BuildDummyTrade(in, tag);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.record.type, M_EXECUTION);
    EXPECT_EQ(r.record.market, FEED_CLNT);
    EXPECT_EQ(r.record.status, 3);
    EXPECT_EQ(r.record.Symbol(), "IBM");
    EXPECT_EQ(r.record.side, 1);
    EXPECT_EQ(r.record.quantity, 300);
    EXPECT_FLOAT_EQ(r.record.price, 10.5f);
    EXPECT_EQ(FieldText(r.record.basketId), kNoBasketId) << "unassigned: the basket keeps its default";
    EXPECT_EQ(FieldText(r.record.waveId), "103000123B10.0.0.1") << "unassigned: the order tag";
    EXPECT_EQ(r.confirmText, "You are about to BUY 300 of IBM at 10.5.\n\nDo you wish to continue?");

    // Assigned to a basket and the placeholder wave: the tag replaces it; the question names both.
    in.assigned = in.basketSelected = in.waveSelected = true;
    // 27 characters long. The record keeps the first 20, while the question still prints the full
    // name, so the two are expected to differ.
    in.basket = "A_BASKET_NAME_LONGER_THAN_20";
    // The placeholder is replaced only in the record. The question repeats the wave as it was
    // chosen, which is why it still shows 000000000-00000000.
    in.wave = kNoWaveId;
    in.side = 2;
    // The word is used for the question, in capitals. The tag takes its letter from the numeric
    // side, so both have to be changed together.
    in.sideText = "sell";
    r = BuildDummyTrade(in, tag);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(FieldText(r.record.basketId), "A_BASKET_NAME_LONGER") << "at most 20 characters";
    EXPECT_EQ(FieldText(r.record.waveId), "103000123S10.0.0.1");
    EXPECT_EQ(r.confirmText, "You are about to SELL 300 of IBM at 10.5 and assign it to basket "
                             "A_BASKET_NAME_LONGER_THAN_20 and wave 000000000-00000000.\n\nDo you wish to continue?");

    // A chosen wave stays.
    in.wave = "093000001B1";
    // The input still carries the basket and the assignment from the step before; only the wave
    // has changed, so the kept wave comes from that change alone.
    r = BuildDummyTrade(in, tag);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(FieldText(r.record.waveId), "093000001B1");
}

// The price box goes through the typed-number rule: what no float carries at the decimals typed is
// refused naming the box, and no trade is made; a cent price above 1,024 is kept as typed.
TEST(DummyTradeRules, ThePriceIsKeptAsTypedOrRefused)
{
    const auto tag = [](int) { return std::string("T"); };
    // The name has to match the one PriceBox uses by default, because the refusal text built from
    // this field is compared with the builder's message.
    const NUMBER_FIELD price = PriceField("Price");
    // 99999999999 and 16777217 are above the upper bound, and -5 is below zero. 1234.5678 is in
    // range but too fine: between 1024 and 2048 floats lie 1/8192 apart, and the nearest one is
    // about 1234.56775, which no longer shows the four decimals typed.
    for (const char* text : {"99999999999", "1234.5678", "-5", "16777217"}) {
        DUMMY_TRADE_INPUT in = Trade();
        in.price = PriceBox(text);
        const DUMMY_TRADE_RESULT r = BuildDummyTrade(in, tag);
        EXPECT_FALSE(r.ok) << text;
        // The expected text comes from the shared refusal function, so this pins that the builder
        // passes the field's own refusal on, not how it is worded.
        EXPECT_EQ(r.message, TypedNumberRefusal(price, text)) << text;
    }
    // No number at all (an exponent is none) is the window's own missing price.
    for (const char* text : {"1e39", "1e3"}) {
        DUMMY_TRADE_INPUT in = Trade();
        in.price = PriceBox(text);
        const DUMMY_TRADE_RESULT r = BuildDummyTrade(in, tag);
        EXPECT_FALSE(r.ok) << text;
        // The generic message, not the range refusal: a text that does not read as a number counts
        // as a missing price in this window.
        EXPECT_EQ(r.message, "Missing or invalid price.") << text;
    }
    for (const char* text : {"1234.56", "4096.07", "12 1/4"}) {
        DUMMY_TRADE_INPUT in = Trade();
        in.price = PriceBox(text);
        const DUMMY_TRADE_RESULT r = BuildDummyTrade(in, tag);
        ASSERT_TRUE(r.ok) << text;
        // Exact equality is intended. The record must hold the value read from the text, narrowed
        // to float once; further arithmetic on the way could move it to a neighbouring float. \"12
        // 1/4\" shows that a whole number followed by a fraction is also a typed price.
        EXPECT_EQ(r.record.price, static_cast<float>(ReadTypedNumber(text, price).value)) << text;
    }
    DUMMY_TRADE_INPUT in = Trade();
    in.price = PriceBox("4096.07"); in.priceShown = "4096.07";
    // Compared with a literal instead of the reader's value, so an error shared by the reader and
    // the builder would still show.
    EXPECT_EQ(BuildDummyTrade(in, tag).record.price, 4096.07f);
}

}  // namespace
