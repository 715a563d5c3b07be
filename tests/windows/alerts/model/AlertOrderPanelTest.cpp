// The order panel of the alert windows: option lists, the reserve rule and every check with each
// window's message and focus.

#include <gtest/gtest.h>

#include "marketdata/OrderCodes.h"
#include "windows/alerts/model/AlertOrderPanel.h"

namespace {

using V = std::vector<int>;

// The expected lists are compared as vectors, so the order of the options is pinned as well as
// their content, and a reordered list fails here.
TEST(AlertOrderPanelLists, DestinationsTypesAndDurations)
{
    EXPECT_EQ(AlertDestinations(false), (V{31, 8, 9, 55, 76, 3, 32, 36, 67, 68}));
    // With the flag set, destination 32 drops out and the other nine keep their places.
    EXPECT_EQ(AlertDestinations(true), (V{31, 8, 9, 55, 76, 3, 36, 67, 68}));
    // Destination 36 can be picked in both lists but is not kept as a default: it turns into 3,
    // while 8 stays 8.
    EXPECT_EQ(AlertDefaultDestination(36), 3);
    EXPECT_EQ(AlertDefaultDestination(8), 8);

    // Each row holds the types for one destination in both windows. The windows differ only at 32
    // and 67, where Trailing Stops also offers type 3. Destinations 0 and 99 are in neither
    // destination list and show the fallback pair {2, 1}.
    struct Case {
        int destination;
        V priceAlerts;
        V trailingStops;
    } types[] = {
        {31, {2}, {2}},           {3, {2, 1}, {2, 1}},          {8, {2, 1}, {2, 1}},
        {32, {2, 1, 14}, {2, 1, 3, 14}}, {67, {2, 1}, {2, 1, 3}}, {36, {105, 104}, {105, 104}},
        {0, {2, 1}, {2, 1}},      {99, {2, 1}, {2, 1}},
    };
    for (const Case& c : types) {
        EXPECT_EQ(AlertOrderTypes(ALERT_PANEL::PriceAlerts, c.destination), c.priceAlerts) << c.destination;
        EXPECT_EQ(AlertOrderTypes(ALERT_PANEL::TrailingStops, c.destination), c.trailingStops) << c.destination;
    }
    // The wanted type is kept if the list has it, otherwise the first entry is taken. An empty
    // list gives 0, the value BuildAlertOrder refuses as no type chosen.
    EXPECT_EQ(PickAlertOrderType({2, 1}, 1), 1);
    EXPECT_EQ(PickAlertOrderType({2}, 1), 2);
    EXPECT_EQ(PickAlertOrderType({}, 1), 0);

    // Durations depend on destination and order type together: 32 offers five for type 2 but only
    // TIF_DAY for type 14.
    EXPECT_EQ(AlertDurations(8, 2), (V{TIF_DAY, TIF_IOC}));
    EXPECT_EQ(AlertDurations(3, 2), (V{TIF_DAY, TIF_IOC, TIF_OPG, TIF_CLO}));
    EXPECT_EQ(AlertDurations(36, 105), (V{TIF_DAY}));
    EXPECT_EQ(AlertDurations(32, 2), (V{TIF_DAY, TIF_IOC, TIF_FOK, TIF_OPG, TIF_CLO}));
    EXPECT_EQ(AlertDurations(32, 14), (V{TIF_DAY}));
}

// What the panel's number fields answer to a text (`dropped`: a typed key never showed in the box).
FIELD_READING Size(const char* text, bool dropped = false) { return ReadNumberField(text, dropped, SharesField("Size")); }
// Reserve is read by the same share rules as Size. Only the label differs, and a refusal opens
// with it, as in "Size must be a whole number" further down.
FIELD_READING Reserve(const char* text, bool dropped = false)
{
    return ReadNumberField(text, dropped, SharesField("Reserve"));
}
// A price field takes fractions where a share field takes digits alone: "10 1/2" reads as 10.5.
FIELD_READING Limit(const char* text, bool dropped = false)
{
    return ReadNumberField(text, dropped, PriceField("Limit Price"));
}
FIELD_READING Stop(const char* text) { return ReadNumberField(text, false, PriceField("Stop Price")); }

// Two separate rules are covered: side and order type decide whether a reserve is allowed, then
// the window and the size decide which text the reserve box shows.
TEST(AlertOrderPanelReserve, PriceAlertsNeedsSizeAboveReservePlus100)
{
    EXPECT_TRUE(AlertReserveEnabled("BUY", 2));
    EXPECT_TRUE(AlertReserveEnabled("SELL", 1));
    EXPECT_FALSE(AlertReserveEnabled("SHORT", 2));
    EXPECT_FALSE(AlertReserveEnabled("BUY", 3));
    // The gap must be more than 100 shares: 401 less 300 is 101 and keeps the reserve, 400 less
    // 300 is exactly 100 and gives "0".
    EXPECT_EQ(AlertReserveText(ALERT_PANEL::PriceAlerts, true, Size("401"), 300), "300");
    EXPECT_EQ(AlertReserveText(ALERT_PANEL::PriceAlerts, true, Size("400"), 300), "0");
    EXPECT_EQ(AlertReserveText(ALERT_PANEL::PriceAlerts, true, Size("1000"), 300), "300");
    EXPECT_EQ(AlertReserveText(ALERT_PANEL::PriceAlerts, true, Size("1,000"), 300), "0")
        << "a share field takes digits alone: no share count, never one share";
    EXPECT_EQ(AlertReserveText(ALERT_PANEL::PriceAlerts, true, Size("99999999999"), 300), "0") << "no share count";
    EXPECT_EQ(AlertReserveText(ALERT_PANEL::PriceAlerts, true, Size("1000", true), 300), "0") << "a key dropped";
    // A reserve that is not enabled shows "0" even where the size would leave room for it.
    EXPECT_EQ(AlertReserveText(ALERT_PANEL::PriceAlerts, false, Size("1000"), 300), "0");
    // Trailing Stops does not weigh the size here, so 300 stays beside a size of 100. A reserve
    // that does not fit is refused later, by BuildAlertOrder.
    EXPECT_EQ(AlertReserveText(ALERT_PANEL::TrailingStops, true, Size("100"), 300), "300");
    EXPECT_EQ(AlertReserveText(ALERT_PANEL::TrailingStops, true, Size("1000"), 0), "0");
}

// Base form that passes every check. Tests copy it and change a field or two, so a refusal can be
// traced to that change. Size 200 and reserve 100 are exactly 100 apart, which BuildAlertOrder
// still accepts; the table below shows 150 and 60, only 90 apart, being refused.
ALERT_ORDER_FORM Good()
{
    ALERT_ORDER_FORM f;
    // Lower case on purpose: the built order must carry "IBM".
    f.symbol = "ibm";
    f.side = "BUY";
    f.destination = 8;
    f.destinationText = "ARCA";
    f.orderType = 2;
    f.hasDuration = true;
    f.duration = TIF_DAY;
    f.size = Size("200");
    f.reserve = Reserve("100");
    f.limit = Limit("10 1/2");
    // A zero stop is accepted because type 2 needs none. The same zero is refused once a case
    // switches the type to 3.
    f.stop = Stop("0");
    return f;
}

TEST(AlertOrderPanelChecks, AcceptedOrderCarriesEveryField)
{
    CMsgOrder order;
    const ALERT_ORDER_CHECK check = BuildAlertOrder(ALERT_PANEL::PriceAlerts, Good(), order);
    ASSERT_TRUE(check.ok) << check.message;
    EXPECT_EQ(order.Symbol(), "IBM");
    EXPECT_EQ(order.side, 1);
    EXPECT_EQ(order.market, 8);
    EXPECT_EQ(order.orderType, 2);
    EXPECT_FLOAT_EQ(order.price, 10.5f);
    EXPECT_EQ(order.quantity, 200);
    EXPECT_EQ(order.displaySize, 100);
    EXPECT_EQ(order.reserveFlag, 1);
    EXPECT_EQ(order.timeInForce, TIF_DAY);
    EXPECT_EQ(order.flags & kOrderFlagDirectPlus, 0);

    ALERT_ORDER_FORM thousand = Good();
    thousand.size = Size("1000");
    thousand.reserve = Reserve("1500");
    CMsgOrder big;
    EXPECT_EQ(BuildAlertOrder(ALERT_PANEL::PriceAlerts, thousand, big).message,
              "The RESERVE Shares cannot exceed the Order SIZE!");
    // An empty reserve means none: the order then displays its whole size, 1000 of 1000, with the
    // reserve flag at 0.
    thousand.reserve = Reserve("");
    CMsgOrder plain;
    ASSERT_TRUE(BuildAlertOrder(ALERT_PANEL::TrailingStops, thousand, plain).ok);
    EXPECT_EQ(plain.quantity, 1000);
    EXPECT_EQ(plain.displaySize, 1000);
    EXPECT_EQ(plain.reserveFlag, 0);
    // A share field takes digits alone: "1,000" goes out as no size at all, never as one share.
    thousand.size = Size("1,000");
    CMsgOrder separated;
    const ALERT_ORDER_CHECK refused = BuildAlertOrder(ALERT_PANEL::TrailingStops, thousand, separated);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, "Size must be a whole number from 0 to 100,000,000.");
    EXPECT_EQ(refused.focusId, kPanelSize);

    // Type 14 at destination 32 goes out as TIF_DAY although the form says TIF_IOC, in line with
    // AlertDurations(32, 14) offering TIF_DAY alone. It also sets the direct-plus flag.
    ALERT_ORDER_FORM direct = Good();
    direct.destination = 32;
    direct.destinationText = "SDOT";
    direct.orderType = 14;
    direct.duration = TIF_IOC;
    CMsgOrder d;
    ASSERT_TRUE(BuildAlertOrder(ALERT_PANEL::PriceAlerts, direct, d).ok);
    EXPECT_EQ(d.timeInForce, TIF_DAY);
    EXPECT_NE(d.flags & kOrderFlagDirectPlus, 0);
    // Here 14 is the destination, not the order type: it sets the same flag while the type is
    // still 2.
    ALERT_ORDER_FORM dest14 = Good();
    dest14.destination = 14;
    CMsgOrder d14;
    ASSERT_TRUE(BuildAlertOrder(ALERT_PANEL::PriceAlerts, dest14, d14).ok);
    EXPECT_NE(d14.flags & kOrderFlagDirectPlus, 0);
}

TEST(AlertOrderPanelChecks, EachCheckHasItsMessageAndFocusInBothWindows)
{
    // One form, edited once, goes through both windows, so each row holds both wordings and one
    // shared focus. The resets differ only in the two reserve rows, where Price Alerts puts a zero
    // in the box and Trailing Stops empties it.
    struct Case {
        // A plain function pointer, so the lambdas in the table cannot capture anything and must
        // spell out their values.
        void (*edit)(ALERT_ORDER_FORM&);
        const char* priceAlerts;
        const char* trailingStops;
        int focus;
        ALERT_FIELD_RESET paReset;
        ALERT_FIELD_RESET tsReset;
    } cases[] = {
        {[](ALERT_ORDER_FORM& f) { f.symbol.clear(); }, "Please select SYMBOL!", "Please select SYMBOL.", kPanelSymbol,
         ALERT_FIELD_RESET::None, ALERT_FIELD_RESET::None},
        {[](ALERT_ORDER_FORM& f) { f.side = "COVER"; }, "Please enter Order SIDE!", "Please enter order SIDE.",
         kPanelSide, ALERT_FIELD_RESET::None, ALERT_FIELD_RESET::None},
        {[](ALERT_ORDER_FORM& f) { f.destination = -1; }, "Please select DESTINATION!",
         "Please select a DESTINATION.", kPanelDestination, ALERT_FIELD_RESET::None, ALERT_FIELD_RESET::None},
        {[](ALERT_ORDER_FORM& f) { f.limit = Limit("0"); }, "Please enter LIMIT PRICE!", "Please enter a LIMIT PRICE.",
         kPanelLimit, ALERT_FIELD_RESET::None, ALERT_FIELD_RESET::None},
        {[](ALERT_ORDER_FORM& f) { f.orderType = 3; }, "Please enter STOP PRICE!", "Please enter a STOP PRICE.",
         kPanelStop, ALERT_FIELD_RESET::None, ALERT_FIELD_RESET::None},
        {[](ALERT_ORDER_FORM& f) { f.orderType = 0; }, "Please select Order TYPE!", "Please select an order TYPE.",
         kPanelType, ALERT_FIELD_RESET::None, ALERT_FIELD_RESET::None},
        {[](ALERT_ORDER_FORM& f) { f.hasDuration = false; }, "Please enter Order DURATION!",
         "Please enter order DURATION.", kPanelDuration, ALERT_FIELD_RESET::None, ALERT_FIELD_RESET::None},
        {[](ALERT_ORDER_FORM& f) { f.size = Size("0"); }, "Please enter Non-Zero Order SHARES!",
         "Please enter Non-Zero order SHARES.", kPanelSize, ALERT_FIELD_RESET::Empty, ALERT_FIELD_RESET::Empty},
        {[](ALERT_ORDER_FORM& f) { f.reserve = Reserve("200"); }, "The RESERVE Shares cannot exceed the Order SIZE!",
         "The RESERVE shares cannot exceed the order SIZE.", kPanelReserve, ALERT_FIELD_RESET::Zero,
         ALERT_FIELD_RESET::Empty},
        {[](ALERT_ORDER_FORM& f) { f.size = Size("150"); f.reserve = Reserve("60"); },
         "The differrence between SIZE and RESERVE must be greater then 100!",
         "The differrence between SIZE and RESERVE must be greater then 100.", kPanelReserve,
         ALERT_FIELD_RESET::Zero, ALERT_FIELD_RESET::Empty},
        {[](ALERT_ORDER_FORM& f) { f.duration = 99995; }, "Invalid Order DURATION for this DESTINATION!",
         "Invalid Order Duration for this Destination", kPanelDuration, ALERT_FIELD_RESET::None,
         ALERT_FIELD_RESET::None},
    };
    for (const Case& c : cases) {
        // A fresh form for each case keeps one row's edit from causing the next row's refusal.
        ALERT_ORDER_FORM form = Good();
        c.edit(form);
        CMsgOrder a, b;
        const ALERT_ORDER_CHECK pa = BuildAlertOrder(ALERT_PANEL::PriceAlerts, form, a);
        const ALERT_ORDER_CHECK ts = BuildAlertOrder(ALERT_PANEL::TrailingStops, form, b);
        EXPECT_FALSE(pa.ok);
        EXPECT_EQ(pa.message, c.priceAlerts);
        EXPECT_EQ(ts.message, c.trailingStops);
        EXPECT_EQ(pa.focusId, c.focus) << c.priceAlerts;
        EXPECT_EQ(ts.focusId, c.focus) << c.trailingStops;
        EXPECT_EQ(pa.reset, c.paReset) << c.priceAlerts;
        EXPECT_EQ(ts.reset, c.tsReset) << c.trailingStops;
    }
    // OPG goes to SUMO; Hunt Market is taken only by the Trailing Stops window.
    ALERT_ORDER_FORM sumo = Good();
    // The duration 99995 was refused for destination 8 in the table and passes for 3, so the check
    // looks at the pair and not at the duration alone.
    sumo.destination = 3;
    sumo.duration = 99995;
    CMsgOrder o;
    EXPECT_TRUE(BuildAlertOrder(ALERT_PANEL::PriceAlerts, sumo, o).ok);
    ALERT_ORDER_FORM hunt = Good();
    hunt.destination = 36;
    hunt.orderType = 104;
    CMsgOrder h1, h2;
    // Price Alerts answers type 104 with the same message as type 0.
    EXPECT_EQ(BuildAlertOrder(ALERT_PANEL::PriceAlerts, hunt, h1).message, "Please select Order TYPE!");
    EXPECT_TRUE(BuildAlertOrder(ALERT_PANEL::TrailingStops, hunt, h2).ok);
}

TEST(AlertOrderPanelChecks, ARefusedNumberStopsTheAttachWithTheFieldsOwnWordsAndKeepsItsText)
{
    // The reading repeats the text used in the edit, so its own refusal serves as the expected
    // message and no wording is copied here. Where a key was dropped, the visible text may be a
    // valid number: "139" is refused only because the trader typed 1e39.
    struct Case {
        const char* what;
        void (*edit)(ALERT_ORDER_FORM&);
        int focus;
        FIELD_READING reading;
    } cases[] = {
        {"limit 1e39", [](ALERT_ORDER_FORM& f) { f.limit = Limit("1e39"); }, kPanelLimit, Limit("1e39")},
        {"limit typed 1e39, shows 139", [](ALERT_ORDER_FORM& f) { f.limit = Limit("139", true); }, kPanelLimit,
         Limit("139", true)},
        {"size -5", [](ALERT_ORDER_FORM& f) { f.size = Size("-5"); }, kPanelSize, Size("-5")},
        {"size 0.0000001", [](ALERT_ORDER_FORM& f) { f.size = Size("0.0000001"); }, kPanelSize, Size("0.0000001")},
        {"reserve -5, shows 5", [](ALERT_ORDER_FORM& f) { f.reserve = Reserve("5", true); }, kPanelReserve,
         Reserve("5", true)},
        {"reserve a sentence", [](ALERT_ORDER_FORM& f) { f.reserve = Reserve("one hundred"); }, kPanelReserve,
         Reserve("one hundred")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Guards the table itself: an accepted reading has no refusal worth comparing with the
        // message.
        ASSERT_TRUE(c.reading.Refused());
        // Both windows must give the field's words unchanged, unlike the checks above, which have
        // a wording for each window.
        for (ALERT_PANEL panel : {ALERT_PANEL::PriceAlerts, ALERT_PANEL::TrailingStops}) {
            ALERT_ORDER_FORM form = Good();
            c.edit(form);
            CMsgOrder order;
            const ALERT_ORDER_CHECK check = BuildAlertOrder(panel, form, order);
            EXPECT_FALSE(check.ok);
            EXPECT_EQ(check.message, c.reading.refusal);
            EXPECT_EQ(check.focusId, c.focus);
            EXPECT_EQ(check.reset, ALERT_FIELD_RESET::Select) << "the box is never emptied under the trader";
        }
    }
    // An empty reserve is none, an empty size is no order.
    ALERT_ORDER_FORM noReserve = Good();
    noReserve.reserve = Reserve("");
    CMsgOrder plain;
    ASSERT_TRUE(BuildAlertOrder(ALERT_PANEL::PriceAlerts, noReserve, plain).ok);
    EXPECT_EQ(plain.reserveFlag, 0);
    ALERT_ORDER_FORM noSize = Good();
    // An empty size is not a refused reading, so the window's own message for zero shares appears
    // instead of the field's words.
    noSize.size = Size("");
    CMsgOrder none;
    EXPECT_EQ(BuildAlertOrder(ALERT_PANEL::PriceAlerts, noSize, none).message, "Please enter Non-Zero Order SHARES!");
}

}  // namespace
