// The stop-limit / price-alert box: Submit in its two modes, the size step and the titles.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "foundation/TypedNumber.h"
#include "marketdata/OrderCodes.h"
#include "windows/orderentry/model/StopLimitRules.h"
#include "tests/windows/orderentry/model/FieldReadings.h"

namespace stoplimitrulestest {

// The two boxes differ only in the name given to the reading. It must match the name in PriceField
// where a test compares a refusal, since the message quotes it.
FIELD_READING StopBox(std::string_view t) { return PriceBox(t, "Stop Price"); }
FIELD_READING LimitBox(std::string_view t) { return PriceBox(t, "Limit Price"); }

// Gives a form with a size of 100, an account and a limit-type alert. The stop, the limit and the
// close are left at their defaults, so a test sets those it depends on. Mode 1 is the stop market
// box and mode 3 the price alert; side 1 buys and side 2 sells.
STOP_LIMIT_FORM Form(int mode, int side, const char* symbol = "IBM")
{
    STOP_LIMIT_FORM f;
    f.mode = mode;
    f.side = side;
    f.size = SharesBox("100");
    // The form holds two orders, and both get the symbol. The account goes only into current, so
    // the ACC1 found later in the stop market order was taken from there.
    f.current.SetSymbol(symbol);
    SetField(f.current.account, "ACC1");
    f.attached.SetSymbol(symbol);
    f.alert.destination = 31;
    f.alert.orderType = ORDER_TYPE_LIMIT;
    f.alert.payThru = 0.05f;
    return f;
}

TEST(StopLimitRules, SubmitTable)
{
    // An empty message means the form is accepted. In mode 3 a buy is judged by the stop text, as
    // ABOVE PRICE, and a sell by the limit text, as BELOW PRICE.
    struct Row {
        int mode, side;
        const char* symbol;
        const char* size;
        const char* stop;
        const char* limit;
        const char* close;
        const char* message;
    } rows[] = {
        {1, 1, "MSFT", "100", "500", "0", "0", "Invalid Order Type for NASDAQ stocks!"},   // before the prices
        {3, 1, "MSFT", "100", "50", "0", "0", ""},
        {1, 1, "IBM", "100", "100.00", "0", "0", ""},
        {1, 1, "IBM", "100", "100.01", "0", "0",
         "Price out of bounds: STOP PRICE is bigger than $100.00 (CLOSE PRICE is 0)!"},
        {1, 1, "IBM", "100", "50.00", "0", "25", ""},
        {1, 1, "IBM", "100", "50.01", "0", "25", "Price out of bounds: STOP PRICE is more than 2 times the CLOSE PRICE!"},
        {3, 2, "IBM", "100", "0", "50.01", "25", "Price out of bounds: BELOW PRICE is more than 2 times the CLOSE PRICE!"},
        {3, 1, "IBM", "100", "100.01", "0", "0",
         "Price out of bounds: ABOVE PRICE is bigger than $100.00 (CLOSE PRICE is 0)!"},
        {1, 1, "IBM", "0", "10", "0", "0", "Please enter valid SIZE!"},
        {1, 1, "IBM", "", "10", "0", "0", "Please enter valid SIZE!"},
        {1, 1, "IBM", "abc", "10", "0", "0", "Please enter valid SIZE!"},
        {1, 1, "IBM", "100", "1,050.00", "0", "1,000.00", ""},   // separators read, not cut short
    };
    for (const Row& r : rows) {
        STOP_LIMIT_FORM f = Form(r.mode, r.side, r.symbol);
        f.size = SharesBox(r.size);
        f.stop = StopBox(r.stop);
        f.limit = LimitBox(r.limit);
        // The close sets the upper bound: at 0 the bound is a flat $100.00, otherwise twice the
        // close, and the bound itself still passes. With 25, 50.00 passes and 50.01 does not. In
        // the last row a close cut at its comma would read as 1 and refuse 1,050.00, whereas
        // 1,000.00 allows up to 2,000.00.
        f.closePrice = r.close;
        const STOP_LIMIT_RESULT res = SubmitStopLimit(f);
        EXPECT_EQ(res.message, r.message) << r.symbol << " " << r.stop << " " << r.limit;
    }
}

TEST(StopLimitRules, StopMarketOrderAndAlert)
{
    STOP_LIMIT_FORM f = Form(1, 2);
    f.stop = StopBox("0");
    STOP_LIMIT_RESULT r = SubmitStopLimit(f);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.order.orderType, ORDER_TYPE_MARKET);   // stop 0 sends a market order
    EXPECT_EQ(r.order.market, 32);
    EXPECT_EQ(r.order.timeInForce, 99999);
    EXPECT_EQ(r.order.side, 2);
    EXPECT_EQ(std::string(FieldText(r.order.account)), "ACC1");
    EXPECT_EQ(r.logLine, "***** Market Maker -> Stop Market Box -> <Submit> Button Pressed - Send Order: SELL 100 of "
                         "IBM at StopPrice=0.0000 on SDOT *****");
    // Only the stop changes on the same form, so the stop price alone turns the market order into
    // a stop market order.
    f.stop = StopBox("21.5");
    r = SubmitStopLimit(f);
    EXPECT_EQ(r.order.orderType, ORDER_TYPE_STOP_MARKET);
    EXPECT_FLOAT_EQ(r.order.stopPrice, 21.5f);

    // A sell alert reads only the below price; the attached limit is priced below less the pay-thru.
    STOP_LIMIT_FORM a = Form(3, 2);
    // 30 is a valid price put in the box that a sell alert does not read; above must still come
    // back as 0.
    a.stop = StopBox("30");
    a.limit = LimitBox("20");
    r = SubmitStopLimit(a);
    ASSERT_TRUE(r.ok);
    EXPECT_FLOAT_EQ(r.below, 20.0f);
    EXPECT_FLOAT_EQ(r.above, 0.0f);
    // 20.00 less the pay-thru of 0.05 gives 19.95.
    EXPECT_FLOAT_EQ(r.order.price, 19.95f);
    EXPECT_EQ(r.order.quantity, 100);
    // A market cover order carries no price.
    a.alert.orderType = ORDER_TYPE_MARKET;
    r = SubmitStopLimit(a);
    EXPECT_FLOAT_EQ(r.order.price, 0.0f);
}

TEST(StopLimitRules, TitlesAndSizeSteps)
{
    STOP_LIMIT_ALERT alert{31, ORDER_TYPE_MARKET, 0.05f};
    EXPECT_EQ(StopLimitTitle(1, 1, alert, 10.0f), "Buy Stop Market SDOT");
    const std::string mkt = StopLimitTitle(3, 2, alert, 10.0f);
    EXPECT_NE(mkt.find("@ MKT"), std::string::npos) << mkt;
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // title begins with these words.
    EXPECT_EQ(mkt.rfind("Price Alert Sell ", 0), 0u);
    // A market alert shows @ MKT whatever the price is, so its title need not follow the price.
    // The limit title below contains the price and goes stale when it moves.
    EXPECT_FALSE(StopLimitTitleFollowsPrice(3, alert));
    alert.orderType = ORDER_TYPE_LIMIT;
    // A buy adds the pay-thru to the price, 10.00 + 0.05, where a sell takes it off.
    EXPECT_NE(StopLimitTitle(3, 1, alert, 10.0f).find("@ 10.05"), std::string::npos);
    EXPECT_TRUE(StopLimitTitleFollowsPrice(3, alert));

    // No value means the size is not to change: 99950 + 100 would be 100050, which is refused
    // rather than cut to a maximum.
    EXPECT_FALSE(StepStopLimitShares(SharesBox("99950"), 100, true));
    // Going down stops at zero: 50 - 100 gives 0, but a size already at 0 yields no value. The
    // empty fallback makes a missing value fail the comparison.
    EXPECT_EQ(StepStopLimitShares(SharesBox("50"), 100, false).value_or(""), "0");
    EXPECT_FALSE(StepStopLimitShares(SharesBox("0"), 100, false));
    EXPECT_EQ(StepStopLimitShares(SharesBox("100"), 1000, true).value_or(""), "1100");
}

// Each box of the box, in the mode that reads it, with the texts a trader may type: taken as typed, or
// refused naming the box in the box's title with nothing to send or add.
TEST(StopLimitRules, EveryTypedBoxTakesWhatWasTypedOrRefusesItWhole)
{
    // The member pointer lets one loop put the text in whichever box the row tests. The stop
    // member appears twice because the stop market box reads it as the stop price and a buy alert
    // as the above price.
    struct Box {
        const char* name;
        NUMBER_FIELD field;
        FIELD_READING STOP_LIMIT_FORM::*text;
        int mode, side;
        const char* noNumber;   // the box's own words for a text with no number; null: refused
    } boxes[] = {
        {"stop", PriceField("Stop Price"), &STOP_LIMIT_FORM::stop, kStopMarketMode, 1, nullptr},
        {"above", PriceField("Stop Price"), &STOP_LIMIT_FORM::stop, kPriceAlertMode, 1, nullptr},
        {"below", PriceField("Limit Price"), &STOP_LIMIT_FORM::limit, kPriceAlertMode, 2, nullptr},
        {"size", SharesField("Size"), &STOP_LIMIT_FORM::size, kStopMarketMode, 1, "Please enter valid SIZE!"},
    };
    for (const Box& box : boxes) {
        for (const char* text : {"1234.56", "4096.07", "99999999999", "1e39", "inf", "1234.5678", "-5", "25000"}) {
            STOP_LIMIT_FORM f = Form(box.mode, box.side);
            // Both prices start out valid, so a refusal can come only from the box under test. The
            // close of 50000 lifts the bound to 100000; with a close of 0, even 1234.56 would fail
            // as over $100.00.
            f.stop = StopBox("20");
            f.limit = LimitBox("20");
            f.closePrice = "50000";
            f.*box.text = Typed(text, box.field);
            const STOP_LIMIT_RESULT r = SubmitStopLimit(f);
            // The field's own reader decides which texts count as taken, so the test demands that
            // Submit agrees with it instead of listing the outcomes per box.
            const TYPED_NUMBER typed = ReadTypedNumber(text, box.field);
            const std::string what = std::string(box.name) + " \"" + text + "\"";
            if (!typed.Taken()) {
                EXPECT_FALSE(r.ok) << what;
                // The box's own words apply only when the text is no number at all. A number the
                // field cannot take, even in the size box, gets the general refusal that names the
                // field and quotes the text.
                EXPECT_EQ(r.message, typed.status == TYPED_STATUS::NotANumber && box.noNumber
                                         ? box.noNumber
                                         : TypedNumberRefusal(box.field, text))
                    << what;
                EXPECT_EQ(r.boxTitle, StopLimitBoxTitle(box.mode, box.side, f.alert)) << what;
                continue;
            }
            ASSERT_TRUE(r.ok) << what << ": " << r.message;
            // Size has to be asked first: its row also runs in stop market mode, and the next
            // branch would compare the stop price of 20 instead of the quantity.
            const double held = box.text == &STOP_LIMIT_FORM::size ? r.order.quantity
                                : box.mode == kStopMarketMode      ? r.order.stopPrice
                                : box.side == 1                    ? r.above
                                                                   : r.below;
            // The comparison is exact, so the expected value must be rounded as the record rounds
            // it. 1234.56 has no exact binary form, and its float and double values differ.
            EXPECT_EQ(held, box.field.record == NUMBER_RECORD::Float ? std::strtof(text, nullptr)
                                                                     : std::strtod(text, nullptr))
                << what;
        }
    }
    // A blank stop is a market order.
    STOP_LIMIT_FORM f = Form(kStopMarketMode, 1);
    // Form never fills the stop, which makes this the blank box, as opposed to the typed 0 tested
    // earlier.
    EXPECT_EQ(SubmitStopLimit(f).order.orderType, ORDER_TYPE_MARKET);
    // A box whose typed key never showed is refused whole in the box's title.
    for (const Box& box : boxes) {
        STOP_LIMIT_FORM k = Form(box.mode, box.side);
        k.stop = StopBox("20");
        k.limit = LimitBox("20");
        k.closePrice = "50000";
        // 139 would be accepted in each of these boxes, so the dropped-key flag alone causes the
        // refusal. The size box must give this message too, not its own words for a missing
        // number.
        k.*box.text = Typed("139", box.field, true);
        const STOP_LIMIT_RESULT r = SubmitStopLimit(k);
        EXPECT_FALSE(r.ok) << box.name;
        EXPECT_EQ(r.message, TypedNumberDroppedKeyRefusal(box.field, "139")) << box.name;
    }
    // A size the box refuses is not stepped.
    EXPECT_EQ(StepStopLimitShares(SharesBox("99999999999"), 100, false), std::nullopt);
}

}  // namespace
