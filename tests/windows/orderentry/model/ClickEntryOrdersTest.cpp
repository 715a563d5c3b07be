// The click entry's big-button order with its checks in order, the quick and fast orders and the
// symbol cancel.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "foundation/TypedNumber.h"
#include "marketdata/OrderCodes.h"
#include "protocol/NameTables.h"
#include "windows/orderentry/model/ClickEntryOrders.h"
#include "tests/windows/orderentry/model/FieldReadings.h"

namespace {

// Exercises the builders that turn click-entry input into order and cancel records, with no window
// or session behind them. The big-button tests start from Form(), a limit order for 1000 shares
// that passes the checks, and change the fields under test before calling BuildClickEntryOrder.
// Quick, fast, hunt and cancel builders are called directly with their own inputs. The typed-box
// tests read the same text again through ReadTypedNumber and let that reading decide whether an
// order or a refusal is expected. The last test covers the log text alone.
CLICK_ENTRY_FORM Form()
{
    CLICK_ENTRY_FORM f;
    f.symbol = "IBM";
    f.orderType = ORDER_TYPE_LIMIT;
    f.account = "ACC1";
    f.hasDestination = true;
    f.destination = 31;
    f.price = PriceBox("20.00", "Price");
    f.size = SharesBox("1000", "Size");
    f.reserve = SharesBox("0", "Reserve");
    f.hasDuration = true;
    f.duration = 99999;
    return f;
}

// Rows change one thing in a form that would otherwise be sent, so the message shows which check
// stopped it. Reserve 950 of 1000 leaves 50 shares, under the 100 required; stop 45 is above twice
// the close, 2 x 20 = 40; a close of 0 switches to the fixed 100.00 limit. The last row shows that
// a market order does not need a price.
TEST(ClickEntryOrders, EntryOrderChecksAndFields)
{
    struct Row {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; a row whose
        // lambda captured a variable would not convert.
        void (*change)(CLICK_ENTRY_FORM&);
        const char* message;      // "" when sent
    } rows[] = {
        {"no account", [](CLICK_ENTRY_FORM& f) { f.account.clear(); }, "Select Account"},
        {"empty price", [](CLICK_ENTRY_FORM& f) { f.price = PriceBox("", "Price"); }, "Please enter the price"},
        {"reserve 950", [](CLICK_ENTRY_FORM& f) { f.reserve = SharesBox("950", "Reserve"); },
         "The differrence between SIZE and RESERVE must be greater then 100"},
        {"size 0", [](CLICK_ENTRY_FORM& f) { f.size = SharesBox("0", "Size"); f.reserve = SharesBox("", "Reserve"); },
         "The RESERVE shares cannot exceed the order SIZE"},
        {"stop 45 close 20", [](CLICK_ENTRY_FORM& f) { f.orderType = ORDER_TYPE_STOP_MARKET; f.stopPrice = PriceBox("45", "Stop/Discr"); f.closePrice = "20.00"; },
         "Price out of bounds: Stop Price is more than 2 times the Close Price."},
        {"stop 150 close 0", [](CLICK_ENTRY_FORM& f) { f.orderType = ORDER_TYPE_STOP_MARKET; f.stopPrice = PriceBox("150", "Stop/Discr"); f.closePrice = "0"; },
         "Price out of bounds: Stop Price is bigger than $100.00 (Close Price is 0)"},
        {"stop 0", [](CLICK_ENTRY_FORM& f) { f.orderType = ORDER_TYPE_STOP_MARKET; f.stopPrice = PriceBox("0", "Stop/Discr"); },
         "Please enter valid Stop Price"},
        {"no duration", [](CLICK_ENTRY_FORM& f) { f.hasDuration = false; }, "Please enter order DURATION"},
        {"market, empty price", [](CLICK_ENTRY_FORM& f) { f.orderType = ORDER_TYPE_MARKET; f.price = PriceBox("", "Price"); }, ""},
    };
    for (const Row& r : rows) {
        // The form is built again for each row, so one row's change cannot reach the next.
        CLICK_ENTRY_FORM f = Form();
        r.change(f);
        const CLICK_ENTRY_RESULT res = BuildClickEntryOrder(f);
        EXPECT_EQ(res.message, r.message) << r.what;
        // ok and message must agree: an order that went through has an empty message, and a
        // refused one in this table has text.
        EXPECT_EQ(res.ok, std::string(r.message).empty()) << r.what;
    }
    // Reserve failures empty the reserve box.
    CLICK_ENTRY_FORM f = Form();
    f.reserve = SharesBox("950", "Reserve");
    // The result names the box to return to and, separately, whether to empty it, so both are
    // checked for the same refusal.
    EXPECT_EQ(BuildClickEntryOrder(f).focus, ClickEntryField::Reserve);
    EXPECT_TRUE(BuildClickEntryOrder(f).emptyFocus);
}

TEST(ClickEntryOrders, EntryOrderRecords)
{
    CLICK_ENTRY_FORM f = Form();
    // Kind 1 with sellShort gives SIDE_SHORT, while the log line still calls the button "Sell IBM"
    // and puts SHORT in the order part.
    f.kind = 1;
    f.sellShort = true;
    // 1000 - 900 leaves exactly 100 shares displayed, the smallest difference the reserve check
    // lets through.
    f.reserve = SharesBox("900", "Reserve");
    f.price = PriceBox("1,234.50", "Price");
    CLICK_ENTRY_RESULT r = BuildClickEntryOrder(f);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.order.side, SIDE_SHORT);
    EXPECT_EQ(r.order.displaySize, 100);
    EXPECT_EQ(r.order.reserveFlag, 1);
    EXPECT_FLOAT_EQ(r.order.price, 1234.5f);
    EXPECT_EQ(r.logLine,
              "***** Market Maker -> Click Entry -> <Sell IBM> Button Pressed - Send Order: SHORT 1000 of IBM at "
              "1234.5000 on INET *****");

    f = Form();
    // Hidden wins over the reserve arithmetic: 1000 with a reserve of 500 would display 500, but
    // the display size becomes 0 and the reserve flag stays set.
    f.hidden = true;
    f.reserve = SharesBox("500", "Reserve");
    r = BuildClickEntryOrder(f);
    EXPECT_EQ(r.order.reserveFlag, 1);
    EXPECT_EQ(r.order.displaySize, 0);

    f = Form();
    // Direct+ overrides what the form chose: destination 8 becomes market 32 and duration 0
    // becomes 99999.
    f.orderType = ORDER_TYPE_DIRECT_PLUS;
    f.duration = 0;
    f.destination = 8;
    r = BuildClickEntryOrder(f);
    EXPECT_EQ(r.order.market, 32);
    EXPECT_EQ(r.order.timeInForce, 99999);

    f = Form();
    // The destination code is not always copied to the order: 36 goes out as market 3. With
    // hasDestination false the 36 still in the form is ignored and the market falls back to 31.
    f.destination = 36;
    EXPECT_EQ(BuildClickEntryOrder(f).order.market, 3);
    f.hasDestination = false;
    EXPECT_EQ(BuildClickEntryOrder(f).order.market, 31);

    f = Form();
    // A stop-limit order is not built here. It fails with silent set, a different outcome from the
    // refusals with a message in the table above.
    f.orderType = ORDER_TYPE_STOP_LIMIT;
    r = BuildClickEntryOrder(f);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.silent);
}

// The button picks side, type and whether the form's price and destination count. Buttons 0 and 1
// send type 105 at the typed 20.50 and choose their own market, ignoring BATS; for button 0 that
// market depends on the symbol. Buttons 2 and 3 send type 104 to the chosen BATS with price 0,
// although 20.50 was typed.
TEST(ClickEntryOrders, QuickOrders)
{
    struct Row {
        int button;
        const char* symbol;
        int side, type, market;
        const char* dest;
        float price;
    } rows[] = {
        {0, "MSFT", SIDE_SELL, 105, 31, "INET", 20.5f},
        {0, "IBM", SIDE_SELL, 105, 8, "ARCA", 20.5f},
        {1, "IBM", SIDE_BUY, 105, 32, "SDOT", 20.5f},
        {2, "IBM", SIDE_BUY, 104, 9, "BATS", 0},
        {3, "IBM", SIDE_SELL, 104, 9, "BATS", 0},
    };
    for (const Row& r : rows) {
        QUICK_ORDER_FORM f;
        f.button = r.button;
        f.symbol = r.symbol;
        f.shares = 300;
        f.price = PriceBox("20.50", "Price");
        f.hasDestination = true;
        f.destination = 9;
        f.destinationText = "BATS";
        const BUILT_ORDER b = BuildQuickOrder(f);
        EXPECT_EQ(b.order.side, r.side) << r.button;
        EXPECT_EQ(b.order.orderType, r.type) << r.button;
        EXPECT_EQ(b.order.market, r.market) << r.button;
        EXPECT_EQ(std::string(FieldText(b.order.destination)), r.dest) << r.button;
        EXPECT_FLOAT_EQ(b.order.price, r.price) << r.button;
        EXPECT_EQ(b.order.quantity, 300);
        EXPECT_EQ(b.order.timeInForce, 99999);
    }
}

TEST(ClickEntryOrders, FastOrdersAndCancel)
{
    // The first argument is true for a buy here, but true for a sell in BuildHuntLimitOrder below.
    // Swapping the two conventions would reverse the side of the order.
    auto nite = BuildLevel2FastOrder(false, 20.25f, 2, "IBM", 200, "NITE");
    ASSERT_TRUE(nite);
    EXPECT_EQ(nite->market, 30);
    EXPECT_EQ(nite->side, SIDE_SELL);
    EXPECT_EQ(nite->orderType, ORDER_TYPE_LIMIT);
    EXPECT_EQ(std::string(FieldText(nite->destination)), "NITE");
    // PHX has no market of its own and goes to 32, while NITE has 30. A price of 0 yields no order
    // at all.
    auto phx = BuildLevel2FastOrder(true, 1234.5f, 2, "IBM", 200, "PHX");
    ASSERT_TRUE(phx);
    EXPECT_EQ(phx->market, 32);
    EXPECT_EQ(phx->side, SIDE_BUY);
    EXPECT_FLOAT_EQ(phx->price, 1234.5f);
    EXPECT_FALSE(BuildLevel2FastOrder(true, 0.0f, 2, "IBM", 200, "PHX"));

    const BUILT_ORDER hunt = BuildHuntLimitOrder(true, 20.1f, "IBM", 500, false, 0, "");
    EXPECT_EQ(hunt.order.side, SIDE_SELL);
    EXPECT_EQ(hunt.order.market, 31);
    EXPECT_NE(hunt.logLine.find("HuntLimitSell()"), std::string::npos);

    // Without a symbol there is nothing to cancel, so the result is empty and must be tested
    // before use. With one, the record carries server id 0 and the log prints NONE, 0 shares and
    // None in the order's places.
    EXPECT_FALSE(BuildSymbolCancel(""));
    auto cancel = BuildSymbolCancel("IBM");
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->cancel.serverId, 0);
    EXPECT_EQ(cancel->logLine, "***** Market Maker -> Click Entry -> Cancel Button Pressed (OnCancelAllOpenOrders()) - "
                               "Cancel Order: NONE 0 of IBM at 0.0000 on None *****");
}

// What the C library reads from a typed text without its thousands separators: the nearest float.
double Plain(const char* text, NUMBER_RECORD record)
{
    // strtof and strtod stop at a comma, so "1,500" would read as 1 if the separators stayed in.
    std::string plain;
    for (const char* c = text; *c; ++c)
        if (*c != ',')
            plain += *c;
    // A float field is parsed straight to float, because going through double first could round
    // twice and miss the exact comparison made by the callers.
    return record == NUMBER_RECORD::Float ? std::strtof(plain.c_str(), nullptr) : std::strtod(plain.c_str(), nullptr);
}

// The typed texts every box is tried with: taken as typed, or refused naming the box with nothing built.
const char* const kTyped[] = {"1234.56", "4096.07", "99999999999", "1e39", "inf", "1234.5678", "-5", "1,500"};

// Tries eight texts in each of four boxes. The builder must agree with ReadTypedNumber on whether
// the text is taken; the ranges themselves come from the reader and are not stated here.
TEST(ClickEntryOrders, EveryTypedBoxTakesWhatWasTypedOrRefusesItWhole)
{
    struct Box {
        const char* name;
        NUMBER_FIELD field;
        // A pointer to member lets one loop write into any of the boxes, and later tells which
        // order field to compare.
        FIELD_READING CLICK_ENTRY_FORM::*text;
        int orderType;
        const char* noNumber;   // the box's own words for a text with no number; null: refused
    } boxes[] = {
        {"price", PriceField("Price"), &CLICK_ENTRY_FORM::price, ORDER_TYPE_LIMIT, "Please enter the price"},
        {"stop", PriceField("Stop/Discr"), &CLICK_ENTRY_FORM::stopPrice, ORDER_TYPE_STOP_MARKET,
         "Please enter valid Stop Price"},
        {"size", SharesField("Size"), &CLICK_ENTRY_FORM::size, ORDER_TYPE_LIMIT, nullptr},
        {"reserve", SharesField("Reserve"), &CLICK_ENTRY_FORM::reserve, ORDER_TYPE_LIMIT, nullptr},
    };
    for (const Box& box : boxes) {
        for (const char* text : kTyped) {
            CLICK_ENTRY_FORM f = Form();
            // The stop box is tried with a stop-market order and the others with a limit order, so
            // that the box under test is one the builder reads.
            f.orderType = box.orderType;
            f.stopPrice = PriceBox("20", "Stop/Discr");
            f.closePrice = "5000";    // no bound check in the way
            f.size = SharesBox("100000", "Size");        // above any reserve tried
            // This assignment must come after the defaults above, since they also fill the stop
            // and size boxes and would overwrite the text under test.
            f.*box.text = Typed(text, box.field);
            const CLICK_ENTRY_RESULT r = BuildClickEntryOrder(f);
            const TYPED_NUMBER typed = ReadTypedNumber(text, box.field);
            const std::string what = std::string(box.name) + " \"" + text + "\"";
            if (typed.Taken()) {
                ASSERT_TRUE(r.ok) << what << ": " << r.message;
                // The order does not carry the reserve as such, so it is recovered from the
                // display size: "1,500" against 100000 displays 98500, and 100000 - 98500 = 1500.
                const double sent = box.text == &CLICK_ENTRY_FORM::price       ? r.order.price
                                    : box.text == &CLICK_ENTRY_FORM::stopPrice ? r.order.stopPrice
                                    : box.text == &CLICK_ENTRY_FORM::size      ? r.order.quantity
                                                                               : r.order.quantity - r.order.displaySize;
                // The comparison is exact on purpose; a tolerance would hide a price that was cut
                // or rounded on its way to the order.
                EXPECT_EQ(sent, Plain(text, box.field.record)) << what;
                continue;
            }
            EXPECT_FALSE(r.ok) << what;
            // Only a text with no number gets the box's own wording, and only where the box has
            // one. Other refusals use the general text naming the field and what was typed.
            const std::string expected = typed.status == TYPED_STATUS::NotANumber && box.noNumber
                                             ? box.noNumber
                                             : TypedNumberRefusal(box.field, text);
            EXPECT_EQ(r.message, expected) << what;
        }
    }
    // A box whose typed key never showed ("1e39" showing "139") is refused whole, whatever it shows.
    for (const Box& box : boxes) {
        CLICK_ENTRY_FORM f = Form();
        f.orderType = box.orderType;
        f.stopPrice = PriceBox("20", "Stop/Discr");
        f.closePrice = "5000";
        f.size = SharesBox("100000");
        // "139" alone would be a good number; the true flag marks the dropped key, and that must
        // be enough to refuse it.
        f.*box.text = Typed("139", box.field, true);
        const CLICK_ENTRY_RESULT r = BuildClickEntryOrder(f);
        EXPECT_FALSE(r.ok) << box.name;
        EXPECT_EQ(r.message, TypedNumberDroppedKeyRefusal(box.field, "139")) << box.name;
    }
    // The taken ones, for the record: cent prices above 1,024 go out.
    CLICK_ENTRY_FORM f = Form();
    f.price = PriceBox("1234.56", "Price");
    EXPECT_EQ(BuildClickEntryOrder(f).order.price, 1234.56f);
    f.reserve = SharesBox("99999999999", "Reserve");
    EXPECT_EQ(BuildClickEntryOrder(f).focus, ClickEntryField::Reserve);
}

TEST(ClickEntryOrders, QuickOrderPriceIsTakenAsTypedOrNothingIsBuilt)
{
    for (const char* text : kTyped) {
        QUICK_ORDER_FORM f;
        // Button 1 sends the typed price. Buttons 2 and 3 send 0 whatever is typed, so they could
        // not show a misread text.
        f.button = 1;
        f.symbol = "IBM";
        f.shares = 100;
        f.price = PriceBox(text);
        const BUILT_ORDER b = BuildQuickOrder(f);
        const TYPED_NUMBER typed = ReadTypedNumber(text, PriceField("Price"));
        if (typed.Taken()) {
            EXPECT_TRUE(b.refusal.empty()) << text;
            EXPECT_EQ(b.order.price, Plain(text, NUMBER_RECORD::Float)) << text;
        } else {
            EXPECT_EQ(b.refusal, TypedNumberRefusal(PriceField("Price"), text)) << text;
            // An empty log line is the sign that a refused quick order went no further than its
            // refusal.
            EXPECT_TRUE(b.logLine.empty()) << text;
        }
    }
    // A blank box sends the hunt at 0, as it always has.
    QUICK_ORDER_FORM blank;
    // Unlike the big-button limit order, which asks for a price, a quick order accepts an
    // untouched price box.
    blank.symbol = "IBM";
    EXPECT_TRUE(BuildQuickOrder(blank).refusal.empty());
}

}  // namespace

// The log line of an order shows its price as typed: 1234.56 is held as the float 1234.5600586, which a
// plain four-decimal print shows as "1234.5601".
TEST(ClickEntryOrders, LogLineShowsThePriceAsTyped)
{
    CMsgOrder order;
    order.side = 1;
    order.quantity = 100;
    order.SetSymbol("MSFT");
    order.market = 8;
    // 4096.07 is the harder case: floats there are about 0.0005 apart, so it is held as 4096.0698
    // and a plain print would show that. 25.125 is held exactly and must come out unchanged.
    for (const auto& [price, text] : {std::pair{1234.56f, "1234.5600"}, std::pair{4096.07f, "4096.0700"},
                                      std::pair{0.0001f, "0.0001"}, std::pair{25.125f, "25.1250"}}) {
        order.price = price;
        // The format still says %.4f, but OrderLogLine has to put the price as typed in that
        // place, not the float's own digits.
        const std::string line = OrderLogLine("Send Order: %s %d of %s at %.4f on %s", order);
        EXPECT_EQ(line, "Send Order: BUY 100 of MSFT at " + std::string(text) + " on " + GetFeedName(8)) << line;
    }
}
