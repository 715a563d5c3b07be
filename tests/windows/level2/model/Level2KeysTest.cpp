// The Level 2 key handler's pure rules as tables: dispatch order, command sets, send-path checks,
// titles, price steps, close-out sizes and the venue rotation.

#include "hotkeys/CommandType.h"
#include "marketdata/OrderCodes.h"
#include "protocol/OrderRecords.h"
#include "windows/level2/model/Level2Keys.h"
#include "windows/level2/model/Level2OrderMath.h"
#include "windows/level2/model/Level2Venues.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// Pins the rules that lead from a Level 2 key press to an order without opening a window: plain
// state goes in, and a step, size, price, title or destination comes out. A key is first given a
// step, and some steps hand on to a further one. Separate rules settle size, duration and
// destination by rewriting the CMsgOrder they are given, so the builder here makes a fresh IBM
// limit order for the next check. The venue tests do the opposite and keep one index alive across
// calls, because the caller holds the rotation's place.
CMsgOrder Order(int side, int destination, const char* route = "", float price = 10.0f)
{
    CMsgOrder order;
    order.side = side;
    order.market = destination;
    std::strncpy(order.destination, route, sizeof(order.destination) - 1);
    order.price = price;
    order.orderType = ORDER_TYPE_LIMIT;
    std::strncpy(order.symbol, "IBM", sizeof(order.symbol) - 1);
    return order;
}

}  // namespace

TEST(Level2Keys, DispatchOrder)
{
    // Rows differ in as few inputs as possible, so a wrong step points at one precedence rule. For
    // example, a symbol key alone is typing, the same key with an order box is residual, and the
    // same key as a trader key is an order.
    struct Case {
        int vk, command;
        bool trader, box, symbolKey;
        int step;
    } cases[] = {
        {kVkUp, CMD_PREFERENCE_BOX_BUY, false, false, false, L2STEP_ARROW_UP},
        {kVkDown, 0, false, true, false, L2STEP_ARROW_DOWN},
        {0, CMD_SWITCH_FOCUS_BETWEEN_MM_AND_OE, false, false, false, L2STEP_FOCUS_ORDER_ENTRY},
        {0, CMD_NEWS_1, false, false, false, L2STEP_NEWS},
        {0, CMD_ORDER_EXECUTION_NO_1, false, false, false, L2STEP_EXECUTE_BOX},
        {0, CMD_DIRECT_PLUS, false, false, false, L2STEP_MODE_TOGGLE},  // before the other order modes
        {0, CMD_DAY_ORDER, false, false, false, L2STEP_ORDER_MODE},
        {0, CMD_ARCA_NOW_BUY, false, false, false, L2STEP_NOW_MARK},
        {0, CMD_LOCATE_STOCK, false, false, false, L2STEP_LOCATE},  // an order code, but its own step first
        {0, CMD_SMART_SWEEP_BIG_BUY, false, false, false, L2STEP_SMART_SWEEP},
        {0, CMD_ARCA_LIMIT_BUY, false, false, true, L2STEP_ORDER},
        {0, 0, true, false, true, L2STEP_ORDER},  // a trader key is an order, never typing
        {0, CMD_LOT_1000, false, false, false, L2STEP_QUICK_LOT},
        {0, CMD_VENUE_INET, false, false, false, L2STEP_VENUE},
        {0, 0, false, false, true, L2STEP_SYMBOL_TYPING},
        {0, 0, false, true, true, L2STEP_RESIDUAL},  // typing only without an order box
        {0, CMD_CANCEL_SYMBOL_ORDERS, false, false, false, L2STEP_PREFERENCE},
        {0, 0, false, false, false, L2STEP_RESIDUAL},
    };
    // A failure prints only the command number, and several rows share command 0, so tell those
    // apart by the expected step.
    for (const Case& c : cases)
        EXPECT_EQ(Level2KeyStep(c.vk, c.command, c.trader, c.box, c.symbolKey), c.step) << c.command;
    // Steps that go on: a NOW key goes on to the order path, two-sided down and order execution to the
    // preference keys.
    EXPECT_EQ(Level2NextStep(L2STEP_NOW_MARK, 0, CMD_ARCA_NOW_BUY, false, false, false), L2STEP_ORDER);
    EXPECT_EQ(Level2NextStep(L2STEP_TWO_SIDED_DOWN, 0, CMD_TWO_SIDED_ORDER_DOWN, false, false, false),
              L2STEP_PREFERENCE);
    // The table above gives this command the execute step first; only the follow-up reaches the
    // preference keys, where CMD_CANCEL_SYMBOL_ORDERS lands directly.
    EXPECT_EQ(Level2NextStep(L2STEP_EXECUTE_BOX, 0, CMD_ORDER_EXECUTION_NO_1, false, false, false), L2STEP_PREFERENCE);
    EXPECT_TRUE(Level2StepRefreshesTitle(L2STEP_PREFERENCE));
    EXPECT_FALSE(Level2StepRefreshesTitle(L2STEP_RESIDUAL));
}

TEST(Level2Keys, CommandSets)
{
    // The bool result is added as 0 or 1, which makes this a census of codes 0 to 999. It catches
    // a code added to or lost from the set, but not one code swapped for another, nor a code of
    // 1000 or more.
    int closeouts = 0;
    for (int c = 0; c < 1000; ++c)
        closeouts += IsCloseoutOrderCommand(c);
    EXPECT_EQ(closeouts, 74);
    // Smart sweep close-outs are sized by the sweep.
    EXPECT_FALSE(IsCloseoutOrderCommand(CMD_SMART_SWEEP_SMALL_BUY_CLOSEOUT));
    EXPECT_TRUE(IsFixed100Command(CMD_ARCA_LIMIT_BUY_100));
    EXPECT_TRUE(IsFixed100Command(CMD_SDOT_DIRECT_PLUS_LIMIT_SELL_100));
    EXPECT_FALSE(IsFixed100Command(CMD_INET_HIDDEN_BUY));
    // The limit buys invert in two ways: with a trader key text while the flag is false, and with
    // the flag set while the text is empty. The Venue box sell, with neither, keeps its side.
    EXPECT_TRUE(InvertsBoxSide(CMD_VENUE_LIMIT_BUY, false, "TRADER_KEY_BUY_ASK"));
    EXPECT_TRUE(InvertsBoxSide(CMD_ARCA_LIMIT_BUY, true, ""));
    EXPECT_FALSE(InvertsBoxSide(CMD_VENUE_BOX_SELL, false, ""));
    // Both start at values the first key must change, and the second key must change them back the
    // other way (2 to 0, true to false). A call that returned true without writing its outputs
    // would therefore fail.
    int selector = -1;
    bool cover = false;
    ASSERT_TRUE(GetPositionKey(CMD_COVER_50_PCT, selector, cover));
    EXPECT_EQ(selector, 2);
    EXPECT_TRUE(cover);
    ASSERT_TRUE(GetPositionKey(CMD_ADD_CUSTOM, selector, cover));
    EXPECT_EQ(selector, 0);
    EXPECT_FALSE(cover);
    SMART_SWEEP_KEY key;
    // The assertion stops the test when the lookup fails, so the fields of key are read only after
    // a successful call.
    ASSERT_TRUE(GetSmartSweepKey(CMD_SMART_SWEEP_BIG_BUY_CLOSEOUT, key));
    EXPECT_TRUE(key.buy && key.closeout && key.big);
    EXPECT_FALSE(GetSmartSweepKey(CMD_ARCA_BOX_BUY_ASK, key));
}

TEST(Level2OrderMath, PriceSteps)
{
    struct Case {
        float price;
        bool up;
        float step;
        float expected;
    } cases[] = {
        {10.00f, true, 0.05f, 10.05f}, {10.00f, false, 0.05f, 9.95f}, {10.03f, true, 0.05f, 10.05f},
        {10.03f, false, 0.05f, 10.00f}, {10.00f, true, 0.01f, 10.01f}, {0.05f, false, 0.05f, 0.0f},
        {10.00f, true, 0.0f, 10.0625f},
    };
    // A price off the grid moves to the nearest multiple of the step in the chosen direction:
    // 10.03 with 0.05 goes up to 10.05 or down to 10.00. A price already on the grid moves a whole
    // step, and a step of 0 falls back to a sixteenth, 0.0625.
    for (const Case& c : cases)
        EXPECT_NEAR(StepLevel2Price(c.price, c.up, c.step, false, false), c.expected, 1e-4) << c.price << " " << c.up;
    EXPECT_NEAR(StepLevel2Price(10.03f, true, 0.05f, true, false), 10.08f, 1e-4);  // true nickel: plain add
}

TEST(Level2OrderMath, CloseoutSizes)
{
    // A side that reduces the position takes all of it: buying against -300 gives 300, or 150 with
    // half set. A side that adds to it fills up to the next round size: 250 long with 100 shares
    // needs 50 to reach 300, while 300 short is already round and takes a full 100. With tier set,
    // the order's own shares decide, so 200 on the order gives 200. A window size of 0 gives 0
    // even with 300 short to cover.
    struct Case {
        int side, position, orderShares, windowShares;
        bool half, tier;
        int expected;
    } cases[] = {
        {SIDE_BUY, -300, 500, 100, false, false, 300}, {SIDE_BUY, -300, 500, 100, true, false, 150},
        {SIDE_BUY, -300, 200, 100, false, true, 200},  {SIDE_BUY, 250, 100, 100, false, false, 50},
        {SIDE_BUY, 250, 100, 100, false, true, 100},   {SIDE_SHORT, -300, 100, 100, false, false, 100},
        {SIDE_SELL, 700, 100, 100, false, false, 700}, {SIDE_COVER, -300, 100, 0, false, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Level2CloseoutSize(c.side, c.position, c.orderShares, c.windowShares, c.half, c.tier), c.expected)
            << c.side << " " << c.position;
    // The sweep follows the same pattern with 500 as the round size: a buy covers the whole 700
    // short, but 700 long is topped up by 300 to reach 1000. A size of 0 gives 0 instead of being
    // used as a divisor.
    EXPECT_EQ(Level2CloseoutSweepSize(true, -700, 500), 700);
    EXPECT_EQ(Level2CloseoutSweepSize(true, 700, 500), 300);
    EXPECT_EQ(Level2CloseoutSweepSize(true, 300, 0), 0);
}

TEST(Level2OrderMath, SendRules)
{
    LEVEL2_SEND_STATE state;
    state.windowShares = 300;
    CMsgOrder order = Order(SIDE_SELL, DEST_ARCA);
    order.quantity = 700;
    EXPECT_EQ(ApplyLevel2SendRules(order, state), L2SEND_OK);
    EXPECT_EQ(order.quantity, 300);  // the window size unless the key gave one

    // The state still holds windowShares of 300 from above, so the result of 100 shows that a
    // fixed-size command outranks the window size.
    state.lastCommand = CMD_ARCA_LIMIT_BUY_100;
    state.noShortMultiplier = true;
    order = Order(SIDE_SHORT, DEST_ARCA);
    ApplyLevel2SendRules(order, state);
    EXPECT_EQ(order.quantity, 100);
    // Masking looks at this one bit alone, so other flags on the order do not affect the check.
    EXPECT_EQ(order.flags & 0x80, 0x80);

    // Clearing the state drops the earlier command, share size and short flag, which would
    // otherwise still act on the orders below.
    state = {};
    state.closeOrder = true;
    order = Order(SIDE_BUY, DEST_ARCA);
    // A closing order is refused for ARCA but accepted for SDOT, so the duration has to be checked
    // against the destination before the order goes out.
    EXPECT_EQ(ApplyLevel2SendRules(order, state), L2SEND_BAD_DURATION);
    order = Order(SIDE_BUY, DEST_SDOT);
    EXPECT_EQ(ApplyLevel2SendRules(order, state), L2SEND_OK);
    EXPECT_EQ(order.timeInForce, TIF_CLO);
    state = {};
    state.opgOrder = true;
    order = Order(SIDE_BUY, DEST_SUMO);
    EXPECT_EQ(ApplyLevel2SendRules(order, state), L2SEND_OK);
    EXPECT_EQ(order.timeInForce, TIF_OPG);

    state = {};
    state.directPlus = true;
    order = Order(SIDE_BUY, DEST_SDOT);
    ApplyLevel2SendRules(order, state);
    // Unlike the masked check above, this compares the whole flags value, so an extra bit set by
    // the rules would fail here.
    EXPECT_EQ(order.flags, kOrderFlagDirectPlus);
    EXPECT_EQ(order.timeInForce, TIF_DAY);

    state = {};
    state.routeTimer = true;
    order = Order(SIDE_BUY, DEST_ARCA);
    ApplyLevel2SendRules(order, state);
    EXPECT_EQ(order.market, DEST_SDOT);

    // Destination from the route text.
    order = Order(SIDE_BUY, DEST_ARCA, "INET");
    // The order starts at ARCA and ends at INET because the route text names a venue. Text that is
    // not a venue leaves the market alone, and empty text with the last argument true replaces it
    // with 15.
    ResolveLevel2SendDestination(order, "INET", false);
    EXPECT_EQ(order.market, DEST_INET);
    order = Order(SIDE_BUY, DEST_ARCA, "GSCO");
    ResolveLevel2SendDestination(order, "GSCO", false);
    EXPECT_EQ(order.market, DEST_ARCA);  // a market maker's id keeps the destination
    order = Order(SIDE_BUY, DEST_ARCA);
    ResolveLevel2SendDestination(order, "", true);
    EXPECT_EQ(order.market, 15);
}

TEST(Level2OrderMath, Titles)
{
    LEVEL2_TITLE_STATE state;
    state.symbol = "IBM";
    CMsgOrder order = Order(SIDE_BUY, DEST_ARCA, "VENUE");
    // Titles are compared character by character, so spacing counts: a route gives no space at the
    // end, a bare destination gives one. That space stays when more text follows, which is why
    // "ARCA" and "Day Order" are two spaces apart below.
    EXPECT_EQ(FormatLevel2Title(order, state).title, "IBM - VENUE on ARCA");
    order = Order(SIDE_BUY, DEST_ARCA);
    EXPECT_EQ(FormatLevel2Title(order, state).title, "IBM - ARCA ");
    state.closeoutCommand = true;
    state.closeoutToTier = true;
    state.forceDay = true;
    EXPECT_EQ(FormatLevel2Title(order, state).title, "IBM - ARCA  Day Order Close to Tier");
    state = {};
    state.symbol = "IBM";
    state.doNotRoute = true;
    state.hidden = true;
    order = Order(0, DEST_INET);
    EXPECT_EQ(FormatLevel2Title(order, state).title, "IBM - INET Hidden DnR");
    state = {};
    state.symbol = "IBM";
    state.boxOpen = true;
    // The market is 0 here, so the word SWEEP can come only from the command. The side in the box
    // description comes from the order instead: the command is a buy, yet the text says SELL.
    state.orderCommand = CMD_SWEEP_BOX_BUY;
    order = Order(SIDE_SELL, 0, "VENUE");
    const LEVEL2_TITLE sweep = FormatLevel2Title(order, state);
    EXPECT_EQ(sweep.title, "IBM - VENUE on SWEEP ");
    EXPECT_EQ(sweep.boxDescription, "SELL to VENUE ");
    EXPECT_EQ(sweep.priceText, "10.0000");
    state.orderCommand = CMD_ARCA_LIMIT_BUY;
    order = Order(SIDE_BUY, DEST_ARCA);
    EXPECT_EQ(FormatLevel2Title(order, state).boxDescription, "BUY from ARCA ");
    // The order and the open box are unchanged, so the switch from ARCA to CME in the title is due
    // to option mode alone.
    state.optionMode = true;
    EXPECT_EQ(FormatLevel2Title(order, state).title, "IBM - CME");
}

TEST(Level2Venues, Rotation)
{
    std::vector<std::string> venues{"ARCA", "INET", "SDOT"};
    LEVEL2_VENUE_CONTEXT context;
    context.symbol = "MSFT";  // NASDAQ
    context.orderCommand = CMD_VENUE_BOX_SELL;
    // The context keeps a pointer, so assigning new contents to venues below changes the rotation
    // without setting this field again.
    context.venues = &venues;
    unsigned index = 0;
    // Each Venue box press with the box kept open: the sweep test first (it wraps the index), then the
    // rotation.
    auto press = [&] {
        // The sweep test writes to a local copy, so the context keeps its Venue command for the
        // next press. The index is captured by reference and carries on from press to press.
        int command = context.orderCommand;
        ConvertLevel2VenueSweep(context, 0, "", index, command);
        return ResolveLevel2Destination(context, true, 0, index).code;
    };
    std::vector<int> got;
    for (int n = 0; n < 3; ++n)
        got.push_back(press());
    // SDOT is passed over for a NASDAQ symbol: after ARCA and INET the third press skips it and
    // wraps round to ARCA.
    EXPECT_EQ(got, (std::vector<int>{DEST_ARCA, DEST_INET, DEST_ARCA}));

    venues = {"ARCA", "BATS"};
    context.symbol = "IBM";  // listed
    index = 0;
    got.clear();
    for (int n = 0; n < 4; ++n)
        got.push_back(press());
    EXPECT_EQ(got, (std::vector<int>{DEST_ARCA, DEST_BATS, DEST_ARCA, DEST_BATS}));

    venues = {"SDOT", "DIRECT+"};
    context.symbol = "MSFT";
    index = 0;
    // Both entries are ruled out for this symbol, so the search has to end and report that nothing
    // was applied.
    EXPECT_FALSE(ResolveLevel2Destination(context, true, 0, index).applied);  // nothing left for NASDAQ

    context.orderCommand = CMD_ARCA_LIMIT_BUY;  // not a Venue command
    venues = {"ARCA"};
    index = 0;
    EXPECT_EQ(ResolveLevel2Destination(context, true, 0, index).code, 0);
    context.traderKey = true;
    context.traderKeyText = "TRADER_KEY_BUY_ARCA";  // no VENUE word
    EXPECT_EQ(ResolveLevel2Destination(context, true, 0, index).code, 0);
}

TEST(Level2Venues, OptionAndWhenIssued)
{
    std::vector<std::string> venues{"ARCA"};
    LEVEL2_VENUE_CONTEXT context;
    context.symbol = "IBM C150";
    // The venue list has one entry but six different codes come out, so options do not draw on
    // that list.
    context.orderCommand = CMD_ARCA_LIMIT_BUY;  // options rotate whatever the command
    context.venues = &venues;
    unsigned index = 0;
    std::vector<int> got;
    for (int n = 0; n < 8; ++n)
        got.push_back(ResolveLevel2Destination(context, true, 0, index).code);
    // The sequence is not a plain cycle of six: after 83, the next two calls both give 78.
    EXPECT_EQ(got, (std::vector<int>{78, 79, 80, 81, 82, 83, 78, 78}));

    context.symbol = "ABC-V";
    index = 0;
    EXPECT_EQ(ResolveLevel2Destination(context, true, 0, index).code, DEST_VSE);
    // The index is not reset here, because the symbol's suffix picks the destination: -V gives
    // DEST_VSE and -T gives DEST_TSE.
    context.symbol = "ABC-T";
    EXPECT_EQ(ResolveLevel2Destination(context, true, 0, index).code, DEST_TSE);
}

TEST(Level2Venues, SweepConversion)
{
    std::vector<std::string> venues{"SWEEP", "ARCA"};
    LEVEL2_VENUE_CONTEXT context;
    context.symbol = "IBM";
    context.orderCommand = CMD_VENUE_LIMIT_BUY;
    context.venues = &venues;
    unsigned index = 0;
    int command = CMD_VENUE_LIMIT_BUY;
    ASSERT_TRUE(ConvertLevel2VenueSweep(context, 0, "", index, command));
    EXPECT_EQ(command, CMD_SWEEP_BOX_BUY);
    // The index moves past the SWEEP entry as it is used, so the next press starts at ARCA.
    EXPECT_EQ(index, 1u);
    context.orderCommand = CMD_VENUE_BOX_SELL;
    command = CMD_VENUE_BOX_SELL;
    index = 0;
    ASSERT_TRUE(ConvertLevel2VenueSweep(context, 0, "", index, command));
    EXPECT_EQ(command, CMD_SWEEP_BOX_SELL);
    index = 1;  // ARCA entry
    command = CMD_VENUE_BOX_SELL;
    EXPECT_FALSE(ConvertLevel2VenueSweep(context, 0, "", index, command));
    // A trader VENUE BOX key whose rotation last gave SWEEP.
    context.traderKey = true;
    context.traderKeyText = "TRADER_KEY_BUY_VENUE_BOX";
    // The context still holds a Venue box sell and the index was last set to the ARCA entry, yet
    // the result is a sweep buy. For a trader key the side comes from its text, and the "VENUE"
    // route stands in for the index test.
    command = 0;
    EXPECT_TRUE(ConvertLevel2VenueSweep(context, 0, "VENUE", index, command));
    EXPECT_EQ(command, CMD_SWEEP_BOX_BUY);
}
