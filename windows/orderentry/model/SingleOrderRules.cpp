/*
 * Filters keystrokes for the four edits of the single order line and turns what those edits
 * answered into one order record. SingleOrderCharRule runs per character and only describes the
 * effect; the caller applies it to the edit. BuildSingleOrder runs later on the finished fields,
 * checking account, side, shares, ticker and price in that order and returning at the first
 * failure with its text and, for some failures, the edit to focus. The functions keep no state
 * between calls, so each result depends on the arguments alone.
 */
#include "windows/orderentry/model/SingleOrderRules.h"

#include <cctype>

#include "foundation/TextHelpers.h"
#include "marketdata/OrderCodes.h"
#include "windows/orderentry/model/OrderEntryIds.h"
#include "windows/orderentry/model/OrderEntryRules.h"

namespace {

UINT Upper(UINT ch)
{
    // Only a to z are shifted, so 'b' (98) becomes 98 - 97 + 65 = 66, 'B'; digits, punctuation and
    // control codes come back unchanged.
    return ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch;
}

SINGLE_ORDER_CHAR PassChar(UINT ch, bool emptyFirst = false)
{
    SINGLE_ORDER_CHAR r;
    r.action = SINGLE_ORDER_CHAR::Pass;
    r.ch = ch;
    r.emptyFirst = emptyFirst;
    return r;
}

SINGLE_ORDER_CHAR WriteText(const char* text, bool focusShares = false)
{
    SINGLE_ORDER_CHAR r;
    r.action = SINGLE_ORDER_CHAR::Write;
    r.text = text;
    r.focusShares = focusShares;
    return r;
}

}  // namespace

SINGLE_ORDER_CHAR SingleOrderCharRule(UINT editId, const std::string& text, UINT ch)
{
    switch (editId) {
    case SingleOrderIds::kSide:
        // One letter decides the whole word, whatever the edit held before. Other keys, backspace
        // included, get the default result, whose action is Beep.
        switch (Upper(ch)) {
        case 'B':
            return WriteText("BUY", true);
        case 'S':
            return WriteText("SELL", true);
        case 'H':
            return WriteText("SHORT", true);
        default:
            return SINGLE_ORDER_CHAR{};
        }
    case SingleOrderIds::kShares:
        return IsDigitChar(ch) || ch == kBackspace ? PassChar(ch) : SINGLE_ORDER_CHAR{};
    case SingleOrderIds::kTicker:
        if (IsLetterChar(ch))
            return PassChar(Upper(ch));
        return ch == kBackspace || ch == '.' || ch == '-' ? PassChar(ch) : SINGLE_ORDER_CHAR{};
    case SingleOrderIds::kPrice:
        if (IsDigitChar(ch) || ch == '.' || ch == ',') {
            // A digit typed over a word such as "MKT" must replace it, or the edit would read
            // "MKT5". Text starting with a digit or a point, such as "12" or ".5", is kept and the
            // character joins it.
            const bool typeWord = !text.empty() && !IsDigitChar(static_cast<unsigned char>(text[0])) && text[0] != '.';
            return PassChar(ch, typeWord);
        }
        if (Upper(ch) == 'M')
            return WriteText("MKT");
        if (Upper(ch) == 'G')
            return WriteText("GO");
        return ch == kBackspace ? PassChar(ch) : SINGLE_ORDER_CHAR{};
    default:
        return PassChar(ch);
    }
}

SINGLE_ORDER_RESULT BuildSingleOrder(const std::string& account, const std::string& side, const FIELD_READING& shares,
                                     const std::string& ticker, const SINGLE_ORDER_PRICE& price)
{
    SINGLE_ORDER_RESULT r;
    CMsgOrder& order = r.order;
    if (account.empty()) {
        r.message = "Select Account";
        return r;
    }
    // The account is cut to its first 15 characters before it goes into the record.
    SetFieldTrimmed(order.account, std::string_view(account).substr(0, 15));

    static const char* const kSides[] = {"BUY", "SELL", "SHORT", "COVER"};
    order.side = 0;
    // The side code is the table position plus one: BUY 1, SELL 2, SHORT 3, COVER 4. The
    // comparison is exact, so "buy" leaves 0 and fails the check below.
    for (int i = 0; i < 4; ++i)
        if (side == kSides[i])
            order.side = i + 1;
    if (order.side == 0) {
        r.message = "Enter Order SIDE to proceed";
        r.focusId = SingleOrderIds::kSide;
        return r;
    }

    // A share count the field refuses (a key the filter dropped, "1234.56" showing "123456") sends
    // nothing: the trader sees the field's refusal and retypes it.
    if (shares.Refused()) {
        r.message = shares.refusal;
        r.focusId = SingleOrderIds::kShares;
        // A field a key was dropped from keeps what it reads: its refusal said so, and Send takes it next.
        r.emptyField = shares.why != TYPED_REFUSAL::KeyDropped;
        return r;
    }
    // A reading that was not taken counts as 0, so an empty field ends in the non-zero quantity
    // message instead of sending a stale value.
    order.quantity = shares.Taken() ? static_cast<int32_t>(shares.value) : 0;
    if (order.quantity <= 0) {
        r.message = "Enter Non-Zero order Quantity.";
        r.focusId = SingleOrderIds::kShares;
        r.emptyField = true;
        return r;
    }

    if (TrimmedSpaces(ticker).empty()) {
        r.message = "Enter Ticker SYMBOL to proceed.";
        r.focusId = SingleOrderIds::kTicker;
        return r;
    }
    order.SetSymbol(ticker);

    // The words are tested before the number because the number is the field's answer only when no
    // word is shown. Neither word sets order.price.
    if (price.word == "MKT") {
        order.orderType = ORDER_TYPE_HUNT_MARKET;
    } else if (price.word == "GO") {
        order.orderType = ORDER_TYPE_GO_FOR_IT_MARKET;
    } else if (price.number.Empty()) {
        r.message = "Please specify Order TYPE or LIMIT Price.";
        r.focusId = SingleOrderIds::kPrice;
        return r;
    } else if (price.number.Refused()) {
        r.message = price.number.refusal;
        r.focusId = SingleOrderIds::kPrice;
        r.emptyField = price.number.why != TYPED_REFUSAL::KeyDropped;
        return r;
    } else {
        // The zero test runs on the float that the order will carry, so a value that rounds to 0
        // as a float is turned down too. This failure leaves focusId at 0.
        const float value = static_cast<float>(price.number.value);
        if (value == 0) {
            r.message = "Please specify Order TYPE or LIMIT Price.";
            return r;
        }
        order.orderType = ORDER_TYPE_HUNT_LIMIT;
        order.price = value;
    }
    // A HUNT-style ticket: its Hunt orders name their route; the session picks the route's own feed.
    if (order.orderType == ORDER_TYPE_HUNT_MARKET || order.orderType == ORDER_TYPE_HUNT_LIMIT) {
        order.market = DEST_HUNT;
        SetField(order.destination, "HUNT");
    }
    r.ok = true;
    return r;
}
