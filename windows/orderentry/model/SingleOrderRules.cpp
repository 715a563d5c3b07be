#include "windows/orderentry/model/SingleOrderRules.h"

#include <cctype>

#include "foundation/TypedNumber.h"
#include "marketdata/OrderCodes.h"
#include "platform/core/NumberRead.h"
#include "windows/orderentry/model/OrderEntryIds.h"

namespace {

using namespace SingleOrderIds;

constexpr UINT kBackspace = 8;

bool IsDigit(UINT ch)
{
    return ch >= '0' && ch <= '9';
}

bool IsLetter(UINT ch)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

UINT Upper(UINT ch)
{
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

std::string Trimmed(const std::string& text)
{
    const size_t a = text.find_first_not_of(' ');
    if (a == std::string::npos)
        return std::string();
    const size_t b = text.find_last_not_of(' ');
    return text.substr(a, b - a + 1);
}

}  // namespace

SINGLE_ORDER_CHAR SingleOrderCharRule(UINT editId, const std::string& text, UINT ch)
{
    switch (editId) {
    case kSide:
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
    case kShares:
        return IsDigit(ch) || ch == kBackspace ? PassChar(ch) : SINGLE_ORDER_CHAR{};
    case kTicker:
        if (IsLetter(ch))
            return PassChar(Upper(ch));
        return ch == kBackspace || ch == '.' || ch == '-' ? PassChar(ch) : SINGLE_ORDER_CHAR{};
    case kPrice:
        if (IsDigit(ch) || ch == '.') {
            const bool typeWord = !text.empty() && !IsDigit(static_cast<unsigned char>(text[0])) && text[0] != '.';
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

SINGLE_ORDER_RESULT BuildSingleOrder(const std::string& account, const std::string& side, const std::string& shares,
                                     const std::string& ticker, const std::string& price)
{
    SINGLE_ORDER_RESULT r;
    CMsgOrder& order = r.order;
    if (account.empty()) {
        r.message = "Select Account";
        return r;
    }
    SetFieldTrimmed(order.account, std::string_view(account).substr(0, 15));

    static const char* const kSides[] = {"BUY", "SELL", "SHORT", "COVER"};
    order.side = 0;
    for (int i = 0; i < 4; ++i)
        if (side == kSides[i])
            order.side = i + 1;
    if (order.side == 0) {
        r.message = "Enter Order SIDE to proceed";
        r.focusId = kSide;
        return r;
    }

    const NUMBER_FIELD sharesField = SharesField("Shares");
    const TYPED_NUMBER typedShares = ReadTypedNumber(shares, sharesField);
    if (typedShares.status == TYPED_STATUS::Refused) {
        r.message = TypedNumberRefusal(sharesField, shares);
        r.focusId = kShares;
        r.emptyField = true;
        return r;
    }
    order.quantity = typedShares.Taken() ? static_cast<int32_t>(typedShares.value) : 0;
    if (order.quantity <= 0) {
        r.message = "Enter Non-Zero order Quantity.";
        r.focusId = kShares;
        r.emptyField = true;
        return r;
    }

    if (Trimmed(ticker).empty()) {
        r.message = "Enter Ticker SYMBOL to proceed.";
        r.focusId = kTicker;
        return r;
    }
    order.SetSymbol(ticker);

    if (price.empty()) {
        r.message = "Please specify Order TYPE or LIMIT Price.";
        r.focusId = kPrice;
        return r;
    }
    if (price == "MKT") {
        order.orderType = ORDER_TYPE_HUNT_MARKET;
    } else if (price == "GO") {
        order.orderType = ORDER_TYPE_GO_FOR_IT_MARKET;
    } else {
        const NUMBER_FIELD priceField = PriceField("Limit Price");
        const TYPED_NUMBER typed = ReadTypedNumber(price, priceField);
        if (typed.Refused()) {
            r.message = TypedNumberRefusal(priceField, price);
            r.focusId = kPrice;
            r.emptyField = true;
            return r;
        }
        const float value = static_cast<float>(typed.value);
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
