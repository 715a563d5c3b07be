// A basket row checked and built into an order: the refusals in their order with their texts, the
// fields of the record and the log line.

#include <gtest/gtest.h>

#include "marketdata/OrderCodes.h"
#include "windows/baskets/model/BasketSubmit.h"

using namespace basket;

namespace {
// Runs CheckBasketRow on text rows and checks what comes back: either an order with its log line,
// or a refusal with its text, the field to focus and whether to clear the reserve. Row gives a BUY
// row that passes with the default Panel, and each test changes only the cells or settings it is
// about. The last argument is a callback that is asked only when the spread reaches its limit, and
// its answer decides whether the row is sent.
SUBMIT_ROW Row(const char* type = "Limit", const char* size = "200", const char* duration = "DAY",
               const char* destination = "ARCA")
{
    return {"ibm", "BUY", destination, type, duration, size, "10.05", "9.50"};
}
// The duration code is preset to TIF_DAY. Tests about the row's own duration text put -1 there
// instead.
SUBMIT_CONTEXT Panel(int64_t reserve = 0)
{
    SUBMIT_CONTEXT context;
    context.panelReserve = reserve;
    context.listedDuration = TIF_DAY;
    return context;
}
}  // namespace

TEST(BasketSubmit, FieldsOfTheOrder)
{
    // The third argument picks the wording of the log line: false logs the Submit button, true
    // logs Submit All.
    const SUBMIT_RESULT limit = CheckBasketRow(Row(), Panel(), false, nullptr);
    ASSERT_TRUE(limit.send);
    EXPECT_EQ(limit.order.Symbol(), "IBM");
    EXPECT_EQ(limit.order.side, 1);
    EXPECT_EQ(limit.order.market, DEST_ARCA);
    EXPECT_EQ(limit.order.orderType, 2);
    EXPECT_FLOAT_EQ(limit.order.price, 10.05f);
    EXPECT_EQ(limit.order.stopPrice, 0);
    EXPECT_EQ(limit.order.quantity, 200);
    // Without a reserve the whole quantity is displayed and the reserve flag stays 0.
    EXPECT_EQ(limit.order.displaySize, 200);
    EXPECT_EQ(limit.order.reserveFlag, 0);
    EXPECT_EQ(limit.order.timeInForce, TIF_DAY);
    EXPECT_EQ(limit.logLine,
              "***** Basket Order Entry -> Submit Button Pressed - Send Order: BUY 200 of IBM at 10.0500 on ARCA *****");

    SUBMIT_ROW direct = Row("Direct+", "300", "IOC", "SDOT");
    direct.side = "SHORT";
    const SUBMIT_RESULT plus = CheckBasketRow(direct, Panel(), true, nullptr);
    ASSERT_TRUE(plus.send);
    // Masking first keeps the check valid when other flag bits are set as well.
    EXPECT_EQ(plus.order.flags & kOrderFlagDirectPlus, kOrderFlagDirectPlus);
    EXPECT_EQ(plus.order.timeInForce, TIF_DAY) << "Direct+ is always DAY";
    EXPECT_EQ(plus.order.side, 3);
    EXPECT_NE(plus.logLine.find("Submit All Button Pressed - Send Order: SHORT 300 of IBM"), std::string::npos);

    const SUBMIT_RESULT stop = CheckBasketRow(Row("Stop Market"), Panel(), false, nullptr);
    ASSERT_TRUE(stop.send);
    EXPECT_FLOAT_EQ(stop.order.stopPrice, 9.5f);
    // The row's limit cell still holds 10.05, but a Stop Market order carries only the stop price.
    EXPECT_EQ(stop.order.price, 0);

    SUBMIT_ROW odd = Row("Market");
    odd.side = "buy";  // side texts are exact
    odd.limit = "0";
    const SUBMIT_RESULT market = CheckBasketRow(odd, Panel(), false, nullptr);
    ASSERT_TRUE(market.send) << "a Market row needs no limit price";
    // A side text that matches no code does not stop the row: the order has side 0 and the log
    // says NONE.
    EXPECT_EQ(market.order.side, 0);
    EXPECT_NE(market.logLine.find("NONE 200 of IBM at 0.0000"), std::string::npos);
}

TEST(BasketSubmit, RefusalsAndTheirTexts)
{
    struct Case {
        SUBMIT_ROW row;
        int64_t reserve;
        const char* text;  // "" silent
        SubmitFocus focus;
    };
    SUBMIT_ROW noLimit = Row();
    noLimit.limit = "0";
    SUBMIT_ROW noStop = Row("Stop Market");
    noStop.stop = "";
    SUBMIT_ROW noSymbol = Row();
    noSymbol.symbol = "";
    SUBMIT_ROW noSize = Row();
    noSize.size = "";
    // The reserve cases turn on two comparisons. A size equal to the reserve is refused, both 100
    // against 100 and 0 against 0. A larger size must also leave at least 100: 199 - 100 = 99 is
    // refused, while 200 - 100 passes in the next test. An empty text means the row is refused
    // without a message.
    const Case cases[] = {
        {noSymbol, 0, "", SubmitFocus::None},
        {noLimit, 0, "Please enter a LIMIT PRICE", SubmitFocus::None},
        {noStop, 0, "Please enter a STOP PRICE", SubmitFocus::None},
        {Row("Stop Limit"), 0, "", SubmitFocus::None},
        {Row("Pegged"), 0, "Please select an order TYPE", SubmitFocus::OrderType},
        {Row("Limit", "100"), 100, "The RESERVE shares cannot exceed the order SIZE", SubmitFocus::Reserve},
        {Row("Limit", "0"), 0, "The RESERVE shares cannot exceed the order SIZE", SubmitFocus::Reserve},
        {Row("Limit", "199"), 100, "The differrence between SIZE and RESERVE must be greater then 100",
         SubmitFocus::Reserve},
        {Row("Limit", "200", "OPG", "ARCA"), 0, "Invalid Order Duration for this Destination", SubmitFocus::None},
        {Row("Limit", "200", "CLO", "INET"), 0, "Invalid Order Duration for this Destination", SubmitFocus::None},
        // No order of 0 shares: an empty or zero Size cell is refused whatever the reserve.
        {noSize, 0, "The RESERVE shares cannot exceed the order SIZE", SubmitFocus::Reserve},
    };
    for (const Case& c : cases) {
        SUBMIT_CONTEXT panel = Panel(c.reserve);
        panel.listedDuration = -1;  // the code the row's text names
        const SUBMIT_RESULT result = CheckBasketRow(c.row, panel, false, nullptr);
        EXPECT_FALSE(result.send) << c.text;
        EXPECT_EQ(result.refusal, c.text);
        EXPECT_EQ(result.focus, c.focus) << c.text;
        // The reserve is cleared exactly when the focus goes to it; every other refusal leaves it
        // alone.
        EXPECT_EQ(result.clearReserve, c.focus == SubmitFocus::Reserve) << c.text;
    }
}

TEST(BasketSubmit, ReserveAtTheEdgesAndOpeningOrders)
{
    const SUBMIT_RESULT ok = CheckBasketRow(Row("Limit", "200"), Panel(100), false, nullptr);
    ASSERT_TRUE(ok.send) << "a difference of exactly 100 is accepted";
    EXPECT_EQ(ok.order.quantity, 200);
    EXPECT_EQ(ok.order.displaySize, 100);
    EXPECT_EQ(ok.order.reserveFlag, 1);

    SUBMIT_CONTEXT opening = Panel();
    opening.listedDuration = -1;
    // OPG passes here for SUMO, while the refusals above turn it down for ARCA, so the destination
    // decides.
    EXPECT_TRUE(CheckBasketRow(Row("Limit", "200", "OPG", "SUMO"), opening, false, nullptr).send);
    const SUBMIT_RESULT sdot = CheckBasketRow(Row("Limit", "200", "CLO", "SDOT"), opening, false, nullptr);
    ASSERT_TRUE(sdot.send);
    EXPECT_EQ(sdot.order.timeInForce, TIF_CLO);
}

TEST(BasketSubmit, SpreadAtTheLimitAsks)
{
    SUBMIT_CONTEXT panel = Panel();
    panel.checkSpread = true;
    // With the sign dropped the limit is 0.05, and the quote below is 10.05 - 10.00 = 0.05, so
    // reaching the limit is enough to ask.
    panel.spreadLimit = -0.05f;  // its magnitude counts
    panel.haveQuote = true;
    panel.bid = 10.00f;
    panel.ask = 10.05f;
    std::string asked;
    const SUBMIT_RESULT refused = CheckBasketRow(Row(), panel, false, [&](const std::string& line) {
        asked = line;
        return false;
    });
    EXPECT_FALSE(refused.send);
    // The question has already been shown, so a "no" adds no refusal text.
    EXPECT_EQ(refused.refusal, "");
    EXPECT_EQ(asked,
              "Basket Order for Symbol IBM Exceeds Spread Limit - bid 10.00, ask 10.05, spread 0.05, spread limit 0.05");
    EXPECT_TRUE(CheckBasketRow(Row(), panel, false, [](const std::string&) { return true; }).send);
    // With no callback there is nobody to say yes, and the row is not sent.
    EXPECT_FALSE(CheckBasketRow(Row(), panel, false, nullptr).send);

    panel.ask = 10.04f;
    bool called = false;
    // The callback would answer true, so the send alone cannot show whether it ran; the flag
    // checked next does.
    EXPECT_TRUE(CheckBasketRow(Row(), panel, false, [&](const std::string&) { return called = true; }).send);
    EXPECT_FALSE(called);
    panel.ask = 10.05f;
    panel.haveQuote = false;
    EXPECT_TRUE(CheckBasketRow(Row(), panel, false, nullptr).send) << "no quote, no spread check";
}
