// The submit of the order ticket without a window: every failing check with its text, focus and
// emptied field, the fields of the records that pass, the scaled ladder and the cancel/replace.

#include <gtest/gtest.h>

#include <functional>

#include "marketdata/OrderCodes.h"
#include "windows/orderentry/model/OrderEntryIds.h"
#include "windows/orderentry/model/OrderTicket.h"
#include "tests/windows/orderentry/model/FieldReadings.h"

namespace orderentrytickettest {

using namespace OrderEntryIds;

// The ticket's number fields as its template describes them; `keyDropped`: a typed key never showed.
FIELD_READING SizeBox(std::string_view t, bool keyDropped = false) { return Typed(t, SharesField("Size"), keyDropped); }
// The name given to each field is the one its refusal text starts with, so the expected messages
// below depend on these strings.
FIELD_READING ReserveBox(std::string_view t) { return Typed(t, SharesField("Reserve")); }
FIELD_READING LimitBox(std::string_view t, bool keyDropped = false) { return Typed(t, PriceField("Limit Price"), keyDropped); }
FIELD_READING StopBox(std::string_view t) { return Typed(t, PriceField("Stop Price")); }
FIELD_READING CountBox(std::string_view t, bool keyDropped = false)
{
    // Written out because the count has its own range of 0 to 10, where a shares field would
    // accept far more.
    return Typed(t, NUMBER_FIELD{"Scale x", NUMBER_RECORD::Int32, 0, 0, 10}, keyDropped);
}
// Signed, unlike the other price fields, since a ladder may step downwards.
FIELD_READING StepBox(std::string_view t) { return Typed(t, SignedPriceField("Scale +/-")); }

// A form that passes as it stands, so a failure in a row below comes from that row's edit. The
// symbol is in lower case to show that the record gets capitals. The stop, the reserve and both
// scale fields read 0, which means they are not used.
ORDER_ENTRY_FORM LimitBuy()
{
    ORDER_ENTRY_FORM f;
    f.symbol = "abc";
    f.side = "BUY";
    f.hasDestination = true;
    f.destination = DEST_ARCA;
    f.orderType = ORDER_TYPE_LIMIT;
    f.hasDuration = true;
    f.timeInForce = TIF_DAY;
    f.size = SizeBox("1000");
    f.reserve = ReserveBox("0");
    f.limitPrice = LimitBox("20.5000");
    f.stopPrice = StopBox("0");
    f.scaleCount = CountBox("0");
    f.scaleDifference = StepBox("0");
    return f;
}

// The upper bound is 2 to the power of 24, up to which a float holds all whole numbers exactly.
constexpr const char* kLimitRange = "Limit Price must be a number from 0 to 16,777,216 with at most 4 decimals.";
constexpr const char* kSizeRange = "Size must be a whole number from 0 to 100,000,000.";

struct FailureRow {
    const char* name;
    std::function<void(ORDER_ENTRY_FORM&)> edit;
    std::string message;
    UINT focus;
    // Set when the window should clear the field. In the rows below this goes with a value that
    // cannot be used, such as a size out of range. It stays false for a field that lost a
    // keystroke, because the refusal quotes what the field still reads.
    bool emptied;
    // True in this table only for the two rows where the duration does not suit the destination.
    bool ownedByWindow;
};

// A missing value and an unusable one are answered differently. A limit of 0 asks for a price and
// leaves the field alone; 0.0000001 is not taken as zero but refused with the range text, and the
// field is emptied. Which price is required follows from the order type. For the reserve, 901 of
// 1000 leaves 99 shares and fails, while 900 leaves 100 and passes in the next test.
TEST(OrderTicket, EachCheckFailsWithItsTextFocusAndEmptiedField)
{
    const FailureRow rows[] = {
        {"empty symbol", [](auto& f) { f.symbol = "  "; }, "Please enter TICKER", kSymbol, false, false},
        {"no side", [](auto& f) { f.side = ""; }, "Please enter order SIDE", kSide, false, false},
        {"cover is no side here", [](auto& f) { f.side = "COVER"; }, "Please enter order SIDE", kSide, false, false},
        {"no destination", [](auto& f) { f.hasDestination = false; }, "Please select a DESTINATION", kDestination,
         false, false},
        {"limit without price", [](auto& f) { f.limitPrice = LimitBox("0"); }, "Please enter a LIMIT PRICE", kLimitPrice, false,
         false},
        {"direct+ without price", [](auto& f) { f.orderType = ORDER_TYPE_DIRECT_PLUS, f.limitPrice = LimitBox(""); },
         "Please enter a LIMIT PRICE", kLimitPrice, false, false},
        {"hunt limit without price", [](auto& f) { f.orderType = ORDER_TYPE_HUNT_LIMIT, f.limitPrice = LimitBox("0.0"); },
         "Please enter a LIMIT PRICE", kLimitPrice, false, false},
        {"stop market without stop", [](auto& f) { f.orderType = ORDER_TYPE_STOP_MARKET; }, "Please enter a STOP PRICE",
         kStopPrice, false, false},
        {"no type", [](auto& f) { f.orderType = 0; }, "Please select an order TYPE", kType, false, false},
        {"unlisted type", [](auto& f) { f.orderType = ORDER_TYPE_STOP_LIMIT; }, "Please select an order TYPE", kType,
         false, false},
        {"no duration", [](auto& f) { f.hasDuration = false; }, "Please enter order DURATION", kDuration, false, false},
        {"size 0", [](auto& f) { f.size = SizeBox("0"); }, "Please enter Non-Zero order SHARES", kSize, true, false},
        {"size not a number", [](auto& f) { f.size = SizeBox("abc"); }, "Please enter Non-Zero order SHARES", kSize, true, false},
        {"reserve equals size", [](auto& f) { f.reserve = ReserveBox("1000"); }, "The RESERVE shares cannot exceed the order SIZE",
         kReserve, true, false},
        {"reserve leaves 99", [](auto& f) { f.reserve = ReserveBox("901"); },
         "The differrence between SIZE and RESERVE must be greater then 100", kReserve, true, false},
        {"OPG on ARCA", [](auto& f) { f.timeInForce = TIF_OPG; }, "Invalid Order Duration for this Destination",
         kDuration, false, true},
        {"CLO on INET", [](auto& f) { f.timeInForce = TIF_CLO, f.destination = DEST_INET; },
         "Invalid Order Duration for this Destination", kDuration, false, true},
        // Typed numbers the records cannot carry as typed: refused naming the field and its range.
        {"limit beyond a float", [](auto& f) { f.limitPrice = LimitBox("99999999999"); }, kLimitRange, kLimitPrice, true, false},
        {"limit 1e39", [](auto& f) { f.limitPrice = LimitBox("1e39"); }, kLimitRange, kLimitPrice, true, false},
        {"limit below the precision", [](auto& f) { f.limitPrice = LimitBox("0.0000001"); }, kLimitRange, kLimitPrice, true,
         false},
        {"limit negative", [](auto& f) { f.limitPrice = LimitBox("-5"); }, kLimitRange, kLimitPrice, true, false},
        {"limit inf", [](auto& f) { f.limitPrice = LimitBox("inf"); }, kLimitRange, kLimitPrice, true, false},
        {"limit of ten thousand 9s", [](auto& f) { f.limitPrice = LimitBox(std::string(10000, '9')); }, kLimitRange,
         kLimitPrice, true, false},
        // A field that lost a keystroke keeps what it reads, which its refusal names.
        {"limit with a refused keystroke", [](auto& f) { f.limitPrice = LimitBox("139", true); },
         TypedNumberDroppedKeyRefusal(PriceField("Limit Price"), "139"), kLimitPrice, false, false},
        {"stop beyond a float", [](auto& f) { f.orderType = ORDER_TYPE_STOP_MARKET, f.stopPrice = StopBox("16777217"); },
         "Stop Price must be a number from 0 to 16,777,216 with at most 4 decimals.", kStopPrice, true, false},
        {"size over 100 million", [](auto& f) { f.size = SizeBox("100000001"); }, kSizeRange, kSize, true, false},
        {"size beyond the record", [](auto& f) { f.size = SizeBox("99999999999"); }, kSizeRange, kSize, true, false},
        {"size with a refused keystroke", [](auto& f) { f.size = SizeBox("5", true); },
         TypedNumberDroppedKeyRefusal(SharesField("Size"), "5"), kSize, false, false},
        {"reserve beyond the record", [](auto& f) { f.reserve = ReserveBox("99999999999"); },
         "Reserve must be a whole number from 0 to 100,000,000.", kReserve, true, false},
        // A reserve the field refuses is never sent as "no reserve".
        {"reserve -5", [](auto& f) { f.reserve = ReserveBox("-5"); },
         "Reserve must be a whole number from 0 to 100,000,000.", kReserve, true, false},
        {"reserve a pasted sentence", [](auto& f) { f.reserve = ReserveBox("hold back five hundred"); },
         "Reserve must be a whole number from 0 to 100,000,000.", kReserve, true, false},
        {"scale step below the precision", [](auto& f) { f.scaleCount = CountBox("2"), f.scaleDifference = StepBox("0.00001"); },
         "Scale +/- must be a number from -16,777,216 to 16,777,216 with at most 4 decimals.", kScaleDifference, true,
         false},
    };
    for (const FailureRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The edit works on a fresh copy of the passing form, so rows do not influence each other
        // and can be reordered.
        ORDER_ENTRY_FORM form = LimitBuy();
        row.edit(form);
        const NEW_ORDER_BATCH batch = BuildNewOrders(form);
        EXPECT_FALSE(batch.ok);
        EXPECT_EQ(batch.failure.message, row.message);
        EXPECT_EQ(batch.failure.focusId, row.focus);
        EXPECT_EQ(batch.failure.emptyField, row.emptied);
        EXPECT_EQ(batch.failure.ownedByWindow, row.ownedByWindow);
        // A refusal must leave no orders in the batch, so a caller that walks the list sends
        // nothing.
        EXPECT_TRUE(batch.orders.empty());
    }
}

struct PassRow {
    const char* name;
    std::function<void(ORDER_ENTRY_FORM&)> edit;
    int32_t side, destination, type;
    float price, stop;
    // The display is the size less the reserve: 1000 - 900 = 100 with the flag at 1. Without a
    // reserve the full 1000 is displayed and the flag is 0.
    int32_t shares, display, reserveFlag, timeInForce, flags;
};

// The expected types are plain numbers, which pins the values that go into the record as well as
// the names: Direct+ must come out as 14. The hunt market row leaves 20.5 in the limit box and
// still expects a price of 0, so a price that the type does not use is dropped. Direct+ replaces
// the chosen IOC by DAY.
TEST(OrderTicket, PassingFormsFillTheRecord)
{
    const PassRow rows[] = {
        {"limit buy", [](auto&) {}, SIDE_BUY, DEST_ARCA, 2, 20.5f, 0, 1000, 1000, 0, TIF_DAY, 0},
        {"reserve 900 leaves exactly 100", [](auto& f) { f.reserve = ReserveBox("900"); }, SIDE_BUY, DEST_ARCA, 2, 20.5f, 0, 1000,
         100, 1, TIF_DAY, 0},
        {"market short ignores prices", [](auto& f) { f.side = "SHORT", f.orderType = 1, f.limitPrice = LimitBox("0"); },
         SIDE_SHORT, DEST_ARCA, 1, 0, 0, 1000, 1000, 0, TIF_DAY, 0},
        {"stop market sell", [](auto& f) { f.side = "SELL", f.orderType = 3, f.stopPrice = StopBox("19.25"), f.limitPrice = LimitBox("0"); },
         SIDE_SELL, DEST_ARCA, 3, 0, 19.25f, 1000, 1000, 0, TIF_DAY, 0},
        {"direct+ forces DAY and flag 8",
         [](auto& f) { f.orderType = ORDER_TYPE_DIRECT_PLUS, f.destination = DEST_SDOT, f.timeInForce = TIF_IOC; },
         SIDE_BUY, DEST_SDOT, 14, 20.5f, 0, 1000, 1000, 0, TIF_DAY, kOrderFlagDirectPlus},
        {"OPG on SUMO", [](auto& f) { f.destination = DEST_SUMO, f.timeInForce = TIF_OPG; }, SIDE_BUY, DEST_SUMO, 2,
         20.5f, 0, 1000, 1000, 0, TIF_OPG, 0},
        {"CLO on SDOT", [](auto& f) { f.destination = DEST_SDOT, f.timeInForce = TIF_CLO; }, SIDE_BUY, DEST_SDOT, 2,
         20.5f, 0, 1000, 1000, 0, TIF_CLO, 0},
        {"hunt market", [](auto& f) { f.destination = DEST_HUNT, f.orderType = 104; }, SIDE_BUY, DEST_HUNT, 104, 20.5f * 0,
         0, 1000, 1000, 0, TIF_DAY, 0},
    };
    for (const PassRow& row : rows) {
        SCOPED_TRACE(row.name);
        ORDER_ENTRY_FORM form = LimitBuy();
        row.edit(form);
        const NEW_ORDER_BATCH batch = BuildNewOrders(form);
        ASSERT_TRUE(batch.ok) << batch.failure.message;
        // Guards the index below; the form has a scale count of 0, so exactly one order is due.
        ASSERT_EQ(batch.orders.size(), 1u);
        const CMsgOrder& o = batch.orders[0];
        EXPECT_EQ(o.Symbol(), "ABC");
        EXPECT_EQ(o.side, row.side);
        EXPECT_EQ(o.market, row.destination);
        EXPECT_EQ(o.orderType, row.type);
        EXPECT_FLOAT_EQ(o.price, row.price);
        EXPECT_FLOAT_EQ(o.stopPrice, row.stop);
        EXPECT_EQ(o.quantity, row.shares);
        EXPECT_EQ(o.displaySize, row.display);
        EXPECT_EQ(o.reserveFlag, row.reserveFlag);
        EXPECT_EQ(o.timeInForce, row.timeInForce);
        EXPECT_EQ(o.flags, row.flags);
        // Without a linked trader the account stays empty and the user id 0; the next test covers
        // the linked case.
        EXPECT_EQ(FieldText(o.account), "");
        EXPECT_EQ(o.userId, 0);
    }
}

TEST(OrderTicket, LinkedWindowPutsItsAccountAndTraderIntoTheOrderAndTheLogLine)
{
    ORDER_ENTRY_FORM form = LimitBuy();
    form.linkedTraderId = 77;
    // The blanks are trimmed before the text is cut to 14 characters. In the other order the
    // leading blank would take one place and the last letter of LONGER would be lost.
    form.linkedAccount = " ACCOUNT-LONGER-THAN-15 ";
    const NEW_ORDER_BATCH batch = BuildNewOrders(form);
    ASSERT_TRUE(batch.ok);
    EXPECT_EQ(FieldText(batch.orders[0].account), "ACCOUNT-LONGER");
    EXPECT_EQ(batch.orders[0].userId, 77);
    ASSERT_EQ(batch.logLines.size(), 1u);
    // The log line names the account as it was cut for the record, not as it was entered, so the
    // log matches what goes out.
    EXPECT_EQ(batch.logLines[0], "***** Order Entry -> Submit Button Pressed - Send Order: BUY 1000 of ABC at 20.5000 on "
                                 "ARCA - account ACCOUNT-LONGER *****");
}

// The count is the number of additional orders: 10 gives 11, with the unshifted price first. Order
// i is priced at 20.00 - 0.05 x i, so the last one stands at 19.50.
TEST(OrderTicket, ScaleCountSendsALadderOfPricesAndStopStays)
{
    ORDER_ENTRY_FORM form = LimitBuy();
    form.limitPrice = LimitBox("20.00");
    form.scaleCount = CountBox("10");
    form.scaleDifference = StepBox("-0.05");
    NEW_ORDER_BATCH batch = BuildNewOrders(form);
    ASSERT_TRUE(batch.ok);
    ASSERT_EQ(batch.orders.size(), 11u);
    for (size_t i = 0; i < batch.orders.size(); ++i) {
        // The record holds a float, and most of these prices have no exact one, hence the
        // tolerance. It is far smaller than the step of 0.05, so a wrong rung still fails.
        EXPECT_NEAR(batch.orders[i].price, 20.0 - 0.05 * static_cast<double>(i), 1e-4) << i;
        EXPECT_EQ(batch.orders[i].stopPrice, 0);
    }
    EXPECT_NE(batch.logLines[1].find("Scale Price Difference - Send Order: BUY 1000 of ABC at 19.9500 on ARCA"),
              std::string::npos);

    form.scaleCount = CountBox("2");
    form.scaleDifference = StepBox("0");
    // With a step of 0 the count of 2 is ignored and one order goes out, instead of three at the
    // same price.
    EXPECT_EQ(BuildNewOrders(form).orders.size(), 1u);

    // A count beyond the edit's range (pasted), or shown after a dropped key, is refused with nothing sent.
    form.scaleDifference = StepBox("0.01");
    // 11 is the first value past the range. It is refused rather than lowered to 10, since a
    // ladder of another length is not what was typed. 1.5 fails for not being whole and -1 for
    // lying below the range.
    for (const char* count : {"5000", "11", "1.5", "-1", "1e39", "inf"}) {
        form.scaleCount = CountBox(count);
        const NEW_ORDER_BATCH refused = BuildNewOrders(form);
        EXPECT_FALSE(refused.ok) << count;
        EXPECT_TRUE(refused.orders.empty()) << count;
        EXPECT_EQ(refused.failure.focusId, kScaleCount) << count;
        EXPECT_EQ(refused.failure.message, "Scale x must be a whole number from 0 to 10.") << count;
    }
    // The shown \"1\" is a valid count, so the lost keystroke alone causes the refusal. Taken as
    // it reads, it would send two orders.
    form.scaleCount = CountBox("1", true);
    EXPECT_FALSE(BuildNewOrders(form).ok) << "\"1234.56\" typed shows \"1\"";
}

struct ReplaceRow {
    const char* name;
    // Set as both the order's type and the update type. The rows use 1 for market, 2 for limit and
    // 3 for stop market.
    int updateType;
    const char *limit, *stop, *size;
    const char* message;   // null: passes
    UINT focus;
    bool emptied;
};

// The order to be replaced. Its 500 shares differ from the 300 in most passing rows, so a record
// that kept the old size would be noticed. The symbol, side, market, destination text and time in
// force are what the replacement must copy from here.
CMsgOrder WorkingOrder()
{
    CMsgOrder o;
    o.SetSymbol("MSFT");
    o.side = SIDE_SHORT;
    o.market = DEST_ARCA;
    SetField(o.destination, "ARCA");
    o.timeInForce = TIF_DAY;
    o.serverId = 5001;
    o.quantity = 500;
    o.status = 2;
    return o;
}

// Only the price that the type uses has to be present: a market replace passes with a limit of 0,
// and so does a stop replace with a stop of 9.5. A missing price is answered with focus 0 and
// nothing emptied, whereas a value the field refuses names its control and has it cleared.
TEST(OrderTicket, CancelReplaceChecksAndRecord)
{
    const ReplaceRow rows[] = {
        {"limit without price", 2, "0", "0", "500", "Please enter the price", 0, false},
        {"market with price 0 passes", 1, "0", "0", "500", nullptr, 0, false},
        {"stop 0", 3, "10", "0", "500", "Please enter the stop price", 0, false},
        {"stop negative", 3, "10", "-1", "500",
         "Stop Price must be a number from 0 to 16,777,216 with at most 4 decimals.", kStopPrice, true},
        {"size 0", 2, "10", "0", "", "Please enter Non-Zero order SHARES", kSize, true},
        {"limit passes", 2, "10.25", "0", "300", nullptr, 0, false},
        {"stop passes", 3, "0", "9.5", "300", nullptr, 0, false},
        {"limit beyond a float", 2, "99999999999", "0", "300", kLimitRange, kLimitPrice, true},
        {"stop 1e39", 3, "0", "1e39", "300",
         "Stop Price must be a number from 0 to 16,777,216 with at most 4 decimals.", kStopPrice, true},
        {"size over 100 million", 2, "10", "0", "100000001", kSizeRange, kSize, true},
    };
    for (const ReplaceRow& row : rows) {
        SCOPED_TRACE(row.name);
        ORDER_UPDATE_FORM form;
        form.replacedOrderId = 5001;
        form.orderType = row.updateType;
        form.updateOrderType = row.updateType;
        form.traderId = 42;
        form.limitPrice = LimitBox(row.limit);
        form.stopPrice = StopBox(row.stop);
        form.size = SizeBox(row.size);
        // The builder takes the unchanged fields from this order; the last test shows what happens
        // when it is absent.
        form.working = WorkingOrder();
        const REPLACE_RESULT r = BuildCancelReplace(form);
        if (row.message) {
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.failure.message, row.message);
            EXPECT_EQ(r.failure.focusId, row.focus);
            EXPECT_EQ(r.failure.emptyField, row.emptied);
            // A refused row ends here, as its record is not meant to be read.
            continue;
        }
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.record.type, M_CANCEL_REPLACE);
        // The replacement points to the old order by its server id, carried in the cancel part of
        // the record.
        EXPECT_EQ(r.record.cancel.serverId, 5001);
        EXPECT_EQ(r.record.orderType, row.updateType);
        EXPECT_EQ(r.record.userId, 42);
        // The passing rows hold plain decimals, so the standard conversion gives the expected
        // value independently of the field reader.
        EXPECT_FLOAT_EQ(r.record.price, std::stof(row.limit));
        // The stop price is expected only for type 3; the other types must send 0.
        EXPECT_FLOAT_EQ(r.record.stopPrice, row.updateType == 3 ? std::stof(row.stop) : 0.0f);
        EXPECT_EQ(r.record.quantity, std::stoi(row.size));
        // What the replace does not change goes out as the order has it.
        EXPECT_EQ(r.record.Symbol(), "MSFT");
        EXPECT_EQ(r.record.side, SIDE_SHORT);
        EXPECT_EQ(r.record.market, DEST_ARCA);
        EXPECT_EQ(FieldText(r.record.destination), "ARCA");
        EXPECT_EQ(r.record.timeInForce, TIF_DAY);
    }
}

// The log line mixes two sources: SHORT, MSFT and ARCA come from the working order, 300 and
// 10.2500 from the form.
TEST(OrderTicket, CancelReplaceNamesTheOrderItReplacesAndNeedsItWorking)
{
    ORDER_UPDATE_FORM form;
    form.updateOrderType = 2;
    form.limitPrice = LimitBox("10.25");
    form.size = SizeBox("300");
    form.working = WorkingOrder();
    EXPECT_EQ(BuildCancelReplace(form).logLine,
              "***** Order Entry -> Submit Button Pressed - Send Cancel Replace Order: SHORT 300 of MSFT at 10.2500 on "
              "ARCA *****");
    // Price and size are still valid, so the refusal comes from the missing working order alone.
    // Without it there would be no symbol, side or destination to put into the replacement.
    form.working.reset();
    const REPLACE_RESULT gone = BuildCancelReplace(form);
    EXPECT_FALSE(gone.ok);
    EXPECT_EQ(gone.failure.message, "This order is no longer open; nothing was sent.");
    EXPECT_TRUE(gone.failure.ownedByWindow);
}

}  // namespace
