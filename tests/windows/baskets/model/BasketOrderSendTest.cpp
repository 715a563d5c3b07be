// The "New Order" window's rules: the form checks in order with their texts, the methods by listing,
// the side of a wave id, the wave's reference price and the shares of one basket symbol.

#include <gtest/gtest.h>

#include "marketdata/OrderCodes.h"
#include "windows/baskets/model/BasketOrderSend.h"

using namespace basket;

namespace {

// A form that passes every check: BUY 2 of basket IDX by Last.
ORDER_FORM GoodForm()
{
    // The cases below start from this form and change a few fields, so it has to pass as it
    // stands. With orderConfirms at 0 no question is asked before sending.
    ORDER_FORM f;
    f.defaultAccount = "ACC1";
    f.basketChecked = true;
    f.basketSelected = true;
    f.basketText = "IDX";
    f.sideSelected = true;
    f.sideData = SIDE_BUY;
    f.methodSelected = true;
    f.methodText = "Last";
    f.quantity = 2;
    f.maxBaskets = 5;
    f.orderConfirms = 0;
    return f;
}

// Given to CheckOrderForm as the lookup of a ticker in a basket. Only IBM in IDX is found, so MSFT
// is refused.
bool HoldsIbm(const std::string& basket, const std::string& ticker) { return basket == "IDX" && ticker == "IBM"; }

}  // namespace

TEST(BasketOrderSend, EachFailingCheckGivesItsLogLineAndMessage)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; one with a
        // capture would not convert to it.
        void (*change)(ORDER_FORM&);
        FormStop stop;
        const char* log;
        const char* message;
    };
    // The checks run in a fixed order and the first failure decides the stop, the log line and the
    // message, so a case that breaks one rule must still satisfy the ones before it. A missing
    // account has its own stop value and no log line, unlike the refusals.
    const Case cases[] = {
        {"no account", [](ORDER_FORM& f) { f.defaultAccount.clear(); }, FormStop::NoAccount, "", "Select Account"},
        {"no basket", [](ORDER_FORM& f) { f.basketSelected = false; }, FormStop::Refused,
         "User error; Basket checked but no basket selected.", "Please select a basket or un-check Basket checkbox."},
        {"no ticker", [](ORDER_FORM& f) { f.tickerChecked = true; }, FormStop::Refused,
         "User error; Ticker checked but no Ticker symbol entered.",
         "Please enter a ticker symbol or un-check Ticker checkbox."},
        {"ticker not in basket",
         [](ORDER_FORM& f) {
             // The basket box stays checked, so the ticker is looked up in IDX.
             f.tickerChecked = true;
             f.tickerText = "MSFT";
         },
         FormStop::Refused, "User error; Ticker entered not in basket selected.",
         "Please enter a ticker symbol that exists in selected basket."},
        {"no wave", [](ORDER_FORM& f) { f.asWaveChecked = true; }, FormStop::Refused,
         "User error; Wave checked but no wave selected.", "Please select a wave or un-check Wave checkbox."},
        {"no side", [](ORDER_FORM& f) { f.sideSelected = false; }, FormStop::Refused,
         "User error; attempted to place order without selecting Side.", "Please select order Side."},
        {"wave without side",
         [](ORDER_FORM& f) {
             // The form still has BUY selected, but a wave send goes by the wave's side. The
             // lower-case letter in the id is no side for SideFromWaveId either, which gives 0.
             f.asWaveChecked = true;
             f.waveSelected = true;
             f.waveText = "120000000sABCDEFGH";
             f.waveSide = 0;
         },
         FormStop::Refused, "Error; attempted to place order with invalid Side.", "Select a valid previous wave, please."},
        {"no method", [](ORDER_FORM& f) { f.methodSelected = false; }, FormStop::Refused,
         "User error; attempted to place order without selecting Method.", "Please select order Method."},
        {"neither basket nor ticker", [](ORDER_FORM& f) { f.basketChecked = false; }, FormStop::Refused,
         "User error; attempted to place order without selecting Basket/Ticker.",
         "Please select order type, Ticker or Basket"},
        {"too many baskets",
         [](ORDER_FORM& f) {
             // Three baskets exceed the limit of 1. The next case, -1, fails this same check:
             // taken as unsigned it is 4294967295, far above the limit of 5, so it never reaches
             // the check for a valid quantity. A quantity of 0 does.
             f.quantity = 3;
             f.maxBaskets = 1;
         },
         FormStop::Refused, "Order attempted exceeding maximum basket limit; number specified was 3 baskets.",
         "Quantity cannot exceed 1 for basket trades"},
        {"negative baskets", [](ORDER_FORM& f) { f.quantity = -1; }, FormStop::Refused,
         "Order attempted exceeding maximum basket limit; number specified was 4294967295 baskets.",
         "Quantity cannot exceed 5 for basket trades"},
        {"empty quantity", [](ORDER_FORM& f) { f.quantity = 0; }, FormStop::Refused,
         "Apparent user error: quantity < 0 specified in order.", "Please enter valid quantity"},
        {"negative ticker shares",
         [](ORDER_FORM& f) {
             // With the basket box off this is a ticker order, and the basket limit does not
             // apply. The -100 therefore reaches the quantity check instead of being reported as
             // too many baskets.
             f.basketChecked = false;
             f.tickerChecked = true;
             f.tickerText = "IBM";
             f.quantity = -100;
         },
         FormStop::Refused, "Apparent user error: quantity < 0 specified in order.", "Please enter valid quantity"},
    };
    for (const Case& c : cases) {
        // Built anew each time so that one case's change does not carry over into the next.
        ORDER_FORM form = GoodForm();
        c.change(form);
        const FORM_CHECK check = CheckOrderForm(form, HoldsIbm);
        EXPECT_EQ(check.stop, c.stop) << c.name;
        EXPECT_EQ(check.logLine, c.log) << c.name;
        EXPECT_EQ(check.message, c.message) << c.name;
    }
}

TEST(BasketOrderSend, PassingFormsSayWhatToSendAndWhatToAsk)
{
    ORDER_FORM form = GoodForm();
    // With 1 the check prepares the question and also the log line for a cancelled order, so both
    // name the same side, quantity and method. The method is written in capitals there, "LAST" for
    // "Last".
    form.orderConfirms = 1;
    FORM_CHECK check = CheckOrderForm(form, HoldsIbm);
    ASSERT_EQ(check.stop, FormStop::None);
    EXPECT_EQ(check.basketOrder, 1);
    EXPECT_EQ(check.quantity, 2);
    EXPECT_TRUE(check.waveId.empty());
    EXPECT_EQ(check.question, "You are about to BUY 2 of IDX using LAST.\n\nDo you wish to continue?");
    EXPECT_EQ(check.cancelLine, "Order to BUY 2 of IDX using LAST cancelled by user at confirm prompt.");

    // A ticker of the basket with both boxes checked is a ticker send carrying the basket's name.
    form.tickerChecked = true;
    form.tickerText = "IBM";
    // Now a number of shares: 300 passes although maxBaskets is 5, because that limit is for
    // basket sends.
    form.quantity = 300;
    check = CheckOrderForm(form, HoldsIbm);
    ASSERT_EQ(check.stop, FormStop::None);
    EXPECT_EQ(check.basketOrder, 0);
    EXPECT_EQ(check.basket, "IDX");
    EXPECT_EQ(check.ticker, "IBM");
    EXPECT_EQ(check.question, "You are about to BUY 300 of IBM using LAST.\n\nDo you wish to continue?");

    // A slice of an earlier wave takes the wave's side.
    form = GoodForm();
    form.asWaveChecked = true;
    form.waveSelected = true;
    form.waveText = "093000123SABCDEFGH";
    // The form's own side is still BUY; the check returns SELL for both the code and the text.
    form.waveSide = SIDE_SELL;
    check = CheckOrderForm(form, HoldsIbm);
    ASSERT_EQ(check.stop, FormStop::None);
    EXPECT_EQ(check.side, SIDE_SELL);
    EXPECT_EQ(check.sideText, "SELL");
    EXPECT_EQ(check.waveId, "093000123SABCDEFGH");
    EXPECT_FALSE(check.confirm);
}

TEST(BasketOrderSend, MethodsByListing)
{
    struct Case {
        int method;
        bool nasdaq;
        int type;
        bool routed;
        int destination;
        int tif;
        float price;
    };
    // The last price has more than two decimals to tell cutting from rounding: 25.1299 becomes
    // 25.12 when cut, where rounding would give 25.13.
    const float bid = 25.00f, ask = 25.20f, last = 25.1299f;
    // NASDAQ limit orders go to ARCA and listed ones to SDOT, except Midpoint, which goes to ARCA
    // for a listed symbol too: (25.00 + 25.20) / 2 = 25.10. Last is cut to the cent for listed
    // symbols only. The Shave, Hunt and Go For It methods come back unrouted with price 0, so the
    // destination must not be used unless routed is set. MOC is told by its order type, MOO by a
    // market order with TIF_OPG.
    const Case cases[] = {
        {kMethodBid, true, ORDER_TYPE_LIMIT, true, DEST_ARCA, TIF_DAY, bid},
        {kMethodBid, false, ORDER_TYPE_LIMIT, true, DEST_SDOT, TIF_DAY, bid},
        {kMethodAsk, true, ORDER_TYPE_LIMIT, true, DEST_ARCA, TIF_DAY, ask},
        {kMethodAsk, false, ORDER_TYPE_LIMIT, true, DEST_SDOT, TIF_DAY, ask},
        {kMethodLast, true, ORDER_TYPE_LIMIT, true, DEST_ARCA, TIF_DAY, 25.1299f},
        {kMethodLast, false, ORDER_TYPE_LIMIT, true, DEST_SDOT, TIF_DAY, 25.12f},
        {kMethodMidpoint, false, ORDER_TYPE_LIMIT, true, DEST_ARCA, TIF_DAY, 25.10f},
        {kMethodShaveBid, true, ORDER_TYPE_SHAVE, false, 0, 0, 0},
        {kMethodShaveAsk, false, ORDER_TYPE_SHAVE, false, 0, 0, 0},
        {kMethodHuntMkt, true, ORDER_TYPE_HUNT_MARKET, false, 0, 0, 0},
        {kMethodGoForItMkt, false, ORDER_TYPE_GO_FOR_IT_MARKET, false, 0, 0, 0},
        {kMethodMoc, true, ORDER_TYPE_MARKET_ON_CLOSE, true, DEST_SUMO, TIF_DAY, 0},
        {kMethodMoc, false, ORDER_TYPE_MARKET_ON_CLOSE, true, DEST_SDOT, TIF_DAY, 0},
        {kMethodMoo, true, ORDER_TYPE_MARKET, true, DEST_SUMO, TIF_OPG, 0},
        {kMethodMoo, false, ORDER_TYPE_MARKET, true, DEST_SDOT, TIF_OPG, 0},
    };
    for (const Case& c : cases) {
        const METHOD_ORDER o = PriceByMethod(c.method, c.nasdaq, bid, ask, last);
        const std::string at = std::to_string(c.method) + (c.nasdaq ? " nasdaq" : " listed");
        EXPECT_EQ(o.orderType, c.type) << at;
        EXPECT_EQ(o.routed, c.routed) << at;
        EXPECT_EQ(o.destination, c.destination) << at;
        EXPECT_EQ(o.timeInForce, c.tif) << at;
        EXPECT_FLOAT_EQ(o.price, c.price) << at;
    }
    // The adjustment is added to a price that is not 0: 25.12 + 0.05 and 25.1299 + 0.05.
    EXPECT_FLOAT_EQ(PriceByMethod(kMethodLast, false, bid, ask, last).price + 0.05f, 25.17f);
    EXPECT_FLOAT_EQ(PriceByMethod(kMethodLast, true, bid, ask, last).price + 0.05f, 25.1799f);
    // The refusal is a separate question: PriceByMethod still fills in a SUMO order for a NASDAQ
    // MOC or MOO, so its result alone does not show that the method is refused.
    EXPECT_TRUE(MethodRefusesNasdaq(kMethodMoc));
    EXPECT_TRUE(MethodRefusesNasdaq(kMethodMoo));
    EXPECT_FALSE(MethodRefusesNasdaq(kMethodLast));
}

TEST(BasketOrderSend, MethodControls)
{
    struct Case {
        const char* text;
        bool adjust;
        bool directPlus;
    };
    // Names match without regard to case. The adjustment is off for the methods that PriceByMethod
    // leaves unrouted, and Direct+ is on only for Bid, Ask and Last; Midpoint takes an adjustment
    // but not Direct+.
    const Case cases[] = {{"Bid", true, true},        {"ASK", true, true},         {"Last", true, true},
                          {"Midpoint", true, false},  {"Shave Bid", false, false}, {"Shave Ask", false, false},
                          {"Hunt Mkt", false, false}, {"go for it mkt", false, false}, {"MOC", true, false},
                          {"MOO", true, false}};
    for (const Case& c : cases) {
        const METHOD_CONTROLS m = ControlsForMethod(true, c.text);
        EXPECT_FALSE(m.keepAdjust) << c.text;
        EXPECT_EQ(m.priceAdjust, c.adjust) << c.text;
        EXPECT_EQ(m.directPlus, c.directPlus) << c.text;
    }
    // Without a selected method keepAdjust is set, so priceAdjust is not checked here; the cases
    // above read it with keepAdjust off.
    const METHOD_CONTROLS none = ControlsForMethod(false, "");
    EXPECT_TRUE(none.keepAdjust);
    EXPECT_FALSE(none.directPlus);
}

TEST(BasketOrderSend, SideOfAWaveId)
{
    // The side is the tenth character, right after the nine digits of the time: B, S, H for SHORT
    // and C. Another letter, a lower-case one or an id that ends before it gives 0, which the form
    // check refuses as an invalid side.
    const std::pair<const char*, int> cases[] = {
        {"093000123BABCDEFGH", SIDE_BUY},  {"093000123SABCDEFGH", SIDE_SELL}, {"093000123HABCDEFGH", SIDE_SHORT},
        {"093000123CABCDEFGH", SIDE_COVER}, {"093000123sABCDEFGH", 0},        {"093000123NABCDEFGH", 0},
        {"093000123", 0},                   {"", 0},
    };
    for (const auto& [id, side] : cases)
        EXPECT_EQ(SideFromWaveId(id), side) << id;
}

TEST(BasketOrderSend, WaveReferencePrice)
{
    // Buy and cover read the first text, sell and short the second, in either case. The result is
    // 0 for the bid, 1 for the ask and 2 for "close".
    EXPECT_EQ(WavePriceSource(SIDE_BUY, "ASK", "BID"), 1);
    EXPECT_EQ(WavePriceSource(SIDE_COVER, "bid", "ASK"), 0);
    EXPECT_EQ(WavePriceSource(SIDE_SELL, "ASK", "BID"), 0);
    EXPECT_EQ(WavePriceSource(SIDE_SHORT, "ASK", "close"), 2);
    // The source number picks the price by position, and an unknown one, 13, gives 0. Halves are
    // exact in a float, so the comparison as doubles holds.
    EXPECT_DOUBLE_EQ(ReferencePrice(0, 1.5f, 2.5f, 3.5f), 1.5);
    EXPECT_DOUBLE_EQ(ReferencePrice(1, 1.5f, 2.5f, 3.5f), 2.5);
    EXPECT_DOUBLE_EQ(ReferencePrice(2, 1.5f, 2.5f, 3.5f), 3.5);
    EXPECT_DOUBLE_EQ(ReferencePrice(13, 1.5f, 2.5f, 3.5f), 0);
}

TEST(BasketOrderSend, SharesOfOneBasketSymbol)
{
    struct Case {
        int baskets;
        double perBasket;
        bool drm;
        int lot;
        int shares;
        bool roundedToZero;
    };
    // Half a lot is a whole number: for a lot of 25 it is 12, so 12 shares go up to 25 and 11 go
    // down to 0. A lot of 1 leaves the count alone. The flag is set only when lot rounding took
    // the shares away; 2 x 0.4 is already below one share before that, so it stays false.
    const Case cases[] = {
        {3, 150, false, 100, 500, false},  // 450 goes up from half a lot
        {1, 12, false, 25, 25, false},
        {1, 11, false, 25, 0, true},
        {1, 33.5, true, 1, 34, false},     // DRM: half away from zero
        {1, 33.5, false, 1, 33, false},    // ordinary: floor
        {2, 0.4, false, 1, 0, false},      // below one share without a lot
        {2, 140, false, 100, 300, false},  // 280: up
        {1, 240, false, 100, 200, false},  // 240: down
    };
    for (const Case& c : cases) {
        const BASKET_SHARES_RESULT r = BasketShares(c.baskets, c.perBasket, c.drm, c.lot);
        EXPECT_EQ(r.shares, c.shares) << c.baskets << " x " << c.perBasket << " lot " << c.lot;
        EXPECT_EQ(r.roundedToZero, c.roundedToZero) << c.baskets << " x " << c.perBasket;
    }
    // The count before lot rounding is kept, so 11 can still be reported when the shares end up as
    // 0.
    EXPECT_EQ(BasketShares(1, 11, false, 25).beforeLot, 11);
}

TEST(BasketOrderSend, StatusAndLogTexts)
{
    EXPECT_EQ(SentBasketOrderText("BUY", 500, "IBM", "IDX"), "Sent Order: BUY 500 of IBM (Basket IDX)");
    EXPECT_EQ(FailedBasketOrderText("SELL", "IBM", "IDX"), "Failed Order: SELL IBM (Basket IDX)");
    // The first argument chooses the basket or the ticker wording, and the price is written with
    // four decimals.
    EXPECT_EQ(BasketOrderLogLine(true, "BUY", 500, "IBM", 25.12, "SDOT"),
              "***** New Order -> Send Order Button Pressed (Basket Checked: SendBasketOrder()) - Send Order: BUY 500 "
              "of IBM at 25.1200 on SDOT *****");
    // A typed price the float holds a hair off is logged as typed ("1234.5600", not "1234.5601").
    EXPECT_EQ(BasketOrderLogLine(false, "BUY", 100, "MSFT", 1234.56f, "ARCA"),
              "***** New Order -> Send Order Button Pressed (Ticker Checked: SendTickerOrder()) - Send Order: BUY 100 "
              "of MSFT at 1234.5600 on ARCA *****");
}
