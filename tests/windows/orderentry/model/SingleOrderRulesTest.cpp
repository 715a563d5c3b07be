// The single order line without its window: typed characters per edit and the checks of Send.

#include <gtest/gtest.h>

#include "marketdata/OrderCodes.h"
#include "windows/orderentry/model/OrderEntryIds.h"
#include "windows/orderentry/model/SingleOrderRules.h"
#include "tests/windows/orderentry/model/FieldReadings.h"

namespace {

// The price edit as the window hands it over: a type word, or what its number field answered.
SINGLE_ORDER_PRICE PriceEdit(const std::string& shown, bool keyDropped = false)
{
    // Only the exact capitals MKT and GO fill the word; all other text, the empty string included,
    // goes through the number field. keyDropped reaches that reading alone, so it has no effect
    // next to a type word.
    SINGLE_ORDER_PRICE price;
    if (shown == "MKT" || shown == "GO")
        price.word = shown;
    else
        price.number = Typed(shown, PriceField("Limit Price"), keyDropped);
    return price;
}

using namespace SingleOrderIds;

TEST(SingleOrderRules, TypedCharacters)
{
    // text is what the edit shows before the key ch arrives. written has meaning only in Write
    // rows, and passed and emptyFirst only in Pass rows; elsewhere they are fillers that the loop
    // does not compare.
    struct Row {
        UINT edit;
        const char* text;
        UINT ch;
        SINGLE_ORDER_CHAR::Action action;
        const char* written;
        UINT passed;
        bool emptyFirst, focusShares;
    } rows[] = {
        {kSide, "", 'b', SINGLE_ORDER_CHAR::Write, "BUY", 0, false, true},
        {kSide, "BUY", 'S', SINGLE_ORDER_CHAR::Write, "SELL", 0, false, true},
        {kSide, "", 'h', SINGLE_ORDER_CHAR::Write, "SHORT", 0, false, true},
        {kSide, "", 'c', SINGLE_ORDER_CHAR::Beep, "", 0, false, false},
        {kShares, "1", '5', SINGLE_ORDER_CHAR::Pass, "", '5', false, false},
        {kShares, "1", 8, SINGLE_ORDER_CHAR::Pass, "", 8, false, false},
        {kShares, "1", 'k', SINGLE_ORDER_CHAR::Beep, "", 0, false, false},
        {kTicker, "", 'a', SINGLE_ORDER_CHAR::Pass, "", 'A', false, false},
        {kTicker, "A", '.', SINGLE_ORDER_CHAR::Pass, "", '.', false, false},
        {kTicker, "A", '1', SINGLE_ORDER_CHAR::Beep, "", 0, false, false},
        {kPrice, "", 'm', SINGLE_ORDER_CHAR::Write, "MKT", 0, false, false},
        {kPrice, "12", 'G', SINGLE_ORDER_CHAR::Write, "GO", 0, false, false},
        {kPrice, "MKT", '1', SINGLE_ORDER_CHAR::Pass, "", '1', true, false},   // a digit replaces a type word
        {kPrice, "12", '.', SINGLE_ORDER_CHAR::Pass, "", '.', false, false},
        {kPrice, "12", 'x', SINGLE_ORDER_CHAR::Beep, "", 0, false, false},
        {kPrice, "12", '-', SINGLE_ORDER_CHAR::Beep, "", 0, false, false},
    };
    for (const Row& r : rows) {
        // Names the edit, its text and the key in each failure below, since all the rows share the
        // same expectations.
        SCOPED_TRACE(std::to_string(r.edit) + " " + r.text + " " + static_cast<char>(r.ch));
        const SINGLE_ORDER_CHAR c = SingleOrderCharRule(r.edit, r.text, r.ch);
        EXPECT_EQ(c.action, r.action);
        // A Write puts a whole word in the edit in place of the typed key: 'S' over BUY must give
        // SELL, not BUYS.
        if (r.action == SINGLE_ORDER_CHAR::Write) {
            EXPECT_EQ(c.text, r.written);
        }
        if (r.action == SINGLE_ORDER_CHAR::Pass) {
            // The key passed on may differ from the key typed: 'a' in the ticker comes out as 'A',
            // while a digit, a dot or the backspace (8) comes out unchanged.
            EXPECT_EQ(c.ch, r.passed);
            EXPECT_EQ(c.emptyFirst, r.emptyFirst);
        }
        // Compared for every action, so a refused key must leave the focus alone too. Only the
        // three side words move it to the shares.
        EXPECT_EQ(c.focusShares, r.focusShares);
    }
}

TEST(SingleOrderRules, SendChecksAndTheOrder)
{
    // Each row spoils one field and keeps the others valid, so the message can come from that
    // check alone. A new row should do the same, or the order of the checks will decide which
    // message appears.
    struct Row {
        const char *account, *side, *shares, *ticker, *price;
        const char* message;   // null: passes
        UINT focus;
        bool emptied;
    } rows[] = {
        {"", "BUY", "100", "ABC", "MKT", "Select Account", 0, false},
        {"ACC", "BUYX", "100", "ABC", "MKT", "Enter Order SIDE to proceed", kSide, false},
        {"ACC", "BUY", "0", "ABC", "MKT", "Enter Non-Zero order Quantity.", kShares, true},
        {"ACC", "BUY", "", "ABC", "MKT", "Enter Non-Zero order Quantity.", kShares, true},
        {"ACC", "BUY", "100", " ", "MKT", "Enter Ticker SYMBOL to proceed.", kTicker, false},
        {"ACC", "BUY", "100", "ABC", "", "Please specify Order TYPE or LIMIT Price.", kPrice, false},
        {"ACC", "BUY", "100", "ABC", "0.00", "Please specify Order TYPE or LIMIT Price.", 0, false},
        // Numbers the order cannot carry as typed.
        {"ACC", "BUY", "100000001", "ABC", "MKT", "Shares must be a whole number from 0 to 100,000,000.", kShares, true},
        {"ACC", "BUY", "100", "ABC", "99999999999",
         "Limit Price must be a number from 0 to 16,777,216 with at most 4 decimals.", kPrice, true},
        {"ACC", "BUY", "100", "ABC", "0.0000001",
         "Limit Price must be a number from 0 to 16,777,216 with at most 4 decimals.", kPrice, true},
        {"ACC", "BUY", "100", "ABC", "-5",
         "Limit Price must be a number from 0 to 16,777,216 with at most 4 decimals.", kPrice, true},
    };
    for (const Row& r : rows) {
        const SINGLE_ORDER_RESULT s = BuildSingleOrder(r.account, r.side, SharesBox(r.shares, "Shares"), r.ticker, PriceEdit(r.price));
        EXPECT_FALSE(s.ok) << r.message;
        EXPECT_EQ(s.message, r.message);
        // A blank price sends the focus to kPrice, but a typed 0.00 gives the same message with
        // focus 0, so the message alone does not tell a caller where to go.
        EXPECT_EQ(s.focusId, r.focus) << r.message;
        // The field is to be emptied when its number is zero, blank or out of range, as with
        // shares of 0 or a price of -5. A bad side, a blank ticker and a price of 0.00 leave the
        // text as it stands.
        EXPECT_EQ(s.emptyField, r.emptied) << r.message;
    }

    // The price word or number picks both the order type and the destination: MKT and 12.5 become
    // the two Hunt types, and GO the Go For It type with no destination. Only the typed number
    // leaves a limit above 0.
    struct Pass {
        const char *side, *price;
        int32_t sideCode, type;
        float limit;
        int32_t destination;   // a Hunt order names HUNT; the session then picks its feed
    } passes[] = {{"BUY", "MKT", 1, ORDER_TYPE_HUNT_MARKET, 0, DEST_HUNT},
                  {"COVER", "GO", 4, ORDER_TYPE_GO_FOR_IT_MARKET, 0, 0},
                  {"SHORT", "12.5", 3, ORDER_TYPE_HUNT_LIMIT, 12.5f, DEST_HUNT}};
    for (const Pass& p : passes) {
        // The 19-character account is longer than the order keeps: its first 15 characters remain.
        // The lower-case ticker checks that the order itself carries capitals, whatever the edit
        // did with the keys.
        const SINGLE_ORDER_RESULT s = BuildSingleOrder("ACCOUNT-NUMBER-LONG", p.side, SharesBox("500", "Shares"), "abc", PriceEdit(p.price));
        // Stops here on a refusal, because the fields below mean something only in an order that
        // was built.
        ASSERT_TRUE(s.ok) << s.message;
        EXPECT_EQ(FieldText(s.order.account), "ACCOUNT-NUMBER-");
        EXPECT_EQ(s.order.side, p.sideCode);
        EXPECT_EQ(s.order.quantity, 500);
        EXPECT_EQ(s.order.Symbol(), "ABC");
        EXPECT_EQ(s.order.orderType, p.type);
        EXPECT_FLOAT_EQ(s.order.price, p.limit);
        EXPECT_EQ(s.order.market, p.destination);
        // The destination code and its text must agree: DEST_HUNT goes with HUNT, and code 0 with
        // an empty text.
        EXPECT_EQ(FieldText(s.order.destination), p.destination == DEST_HUNT ? "HUNT" : "");
        EXPECT_EQ(s.order.timeInForce, 0);   // the session completes the route
    }

    // A field whose typed key the filter dropped ("1234.56" showing "123456", "1e39" showing "139")
    // is refused whole, saying what it reads, which it keeps, and nothing is built.
    const SINGLE_ORDER_RESULT shares =
        BuildSingleOrder("ACC", "BUY", Typed("123456", SharesField("Shares"), true), "IBM", PriceEdit("MKT"));
    EXPECT_FALSE(shares.ok);
    EXPECT_EQ(shares.message, TypedNumberDroppedKeyRefusal(SharesField("Shares"), "123456"));
    EXPECT_EQ(shares.focusId, kShares);
    // Unlike 100000001 above, which is emptied, this text stays in the box so that the trader can
    // see what the field reads.
    EXPECT_FALSE(shares.emptyField);
    // 139 is a valid price by itself, so only the dropped-key flag can cause this refusal. Without
    // that check an order would go out at a price the trader never typed.
    const SINGLE_ORDER_RESULT price = BuildSingleOrder("ACC", "SELL", SharesBox("100", "Shares"), "MSFT", PriceEdit("139", true));
    EXPECT_FALSE(price.ok);
    EXPECT_EQ(price.message, TypedNumberDroppedKeyRefusal(PriceField("Limit Price"), "139"));
    EXPECT_EQ(price.focusId, kPrice);
    EXPECT_FALSE(price.emptyField);
}

}  // namespace
