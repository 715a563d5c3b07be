/*
 * Decides what a basket leg's order carries and words the messages around sending it. A method
 * number indexes one constant table, from which ApplyCustOrderMethod fills the caller's record
 * with type, price, destination and time in force, while ScaleShares works out the share count
 * separately. The remaining functions check the panel's input, translate side and benchmark texts
 * to codes and back, and build the prompts. Nothing is kept between calls, and failures come back
 * as values for the caller to show or log.
 */
#include "windows/orderentry/model/CustOrderRules.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>

#include "foundation/TextHelpers.h"
#include "marketdata/FormHelpers.h"
#include "marketdata/OrderCodes.h"
#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"
#include "protocol/SymbolText.h"

namespace {

// One method's recipe. Price and route are symbolic because the real values depend on the leg's
// quote and market, which are known only when ApplyCustOrderMethod runs.
struct METHOD_ROW {
    int orderType;
    enum Price { None, Bid, Ask, Last, Mid } price;
    enum Route { Keep, ByMarket, Arca, Sdot } route;
    int timeInForce;   // 0: keep the record's own
};

// The position of a row is its method number, so rows must not be reordered: kCustMethodMoc and
// kCustMethodMoo name the last two by index. Rows 4 and 5 hold the same values, so the record is
// filled alike for both. If kCustMethodCount grows without a new row, the gap is silently filled
// with zeros.
constexpr METHOD_ROW kMethods[kCustMethodCount] = {
    {ORDER_TYPE_LIMIT, METHOD_ROW::Bid, METHOD_ROW::ByMarket, TIF_DAY},
    {ORDER_TYPE_LIMIT, METHOD_ROW::Ask, METHOD_ROW::ByMarket, TIF_DAY},
    {ORDER_TYPE_LIMIT, METHOD_ROW::Last, METHOD_ROW::ByMarket, TIF_DAY},
    {ORDER_TYPE_LIMIT, METHOD_ROW::Mid, METHOD_ROW::Arca, TIF_DAY},
    {ORDER_TYPE_SHAVE, METHOD_ROW::None, METHOD_ROW::Keep, 0},
    {ORDER_TYPE_SHAVE, METHOD_ROW::None, METHOD_ROW::Keep, 0},
    {ORDER_TYPE_HUNT_MARKET, METHOD_ROW::None, METHOD_ROW::Keep, 0},
    {ORDER_TYPE_GO_FOR_IT_MARKET, METHOD_ROW::None, METHOD_ROW::Keep, 0},
    {ORDER_TYPE_MARKET_ON_CLOSE, METHOD_ROW::None, METHOD_ROW::Sdot, TIF_DAY},
    {ORDER_TYPE_MARKET, METHOD_ROW::None, METHOD_ROW::Sdot, TIF_OPG},
};

}  // namespace

std::string CustOrderSideWord(int side)
{
    switch (side) {
    case kCustSideBuy: return "BUY";
    case kCustSideSell: return "SELL";
    case kCustSideShort: return "SHORT";
    case kCustSideCover: return "COVER";
    default: return "NONE";
    }
}

// Built on CustOrderSideWord so the two wordings cannot drift apart; a code outside the known
// sides becomes empty too.
std::string CustOrderSlotSide(int side)
{
    const std::string word = CustOrderSideWord(side);
    return word == "NONE" ? std::string() : word;
}

// Not a full inverse of CustOrderSlotSide: the empty text written for no side comes back as a buy.
int CustOrderSideFromSlot(const std::string& text)
{
    const std::string word = UpperCase(text);
    if (word == "SELL")
        return kCustSideSell;
    if (word == "COVER")
        return kCustSideCover;
    if (word == "SHORT")
        return kCustSideShort;
    return kCustSideBuy;
}

// Stops at the first failed check, so the user sees one message at a time.
std::optional<CUST_ORDER_FAULT> CheckCustOrderInput(bool basketSelected, bool methodSelected, int baskets,
                                                    unsigned maxBaskets)
{
    if (!basketSelected)
        return CUST_ORDER_FAULT{"User error: no basket selected in custom order dialog order attempt.",
                                "Please select a valid basket"};
    if (!methodSelected)
        return CUST_ORDER_FAULT{"User error: no Method selected in custom order dialog order attempt.",
                                "Please select a valid Method"};
    if (baskets <= 0)
        return CUST_ORDER_FAULT{"User error: zero or negative quantity in custom order dialog order attempt.",
                                "Please enter a valid Quantity"};
    // The cast is sound only because zero and negative counts have already returned; a negative
    // number would turn into a huge unsigned one. A maximum of 0 refuses every count.
    if (static_cast<unsigned>(baskets) > maxBaskets) {
        char text[80];
        std::snprintf(text, sizeof text, "Number of baskets cannot exceed %u", maxBaskets);
        return CUST_ORDER_FAULT{text, text};
    }
    return std::nullopt;
}

int CustOrderType(int method)
{
    return method >= 0 && method < kCustMethodCount ? kMethods[method].orderType : 0;
}

bool ApplyCustOrderMethod(int method, const CUST_ORDER_QUOTE& quote, bool nasdaqSymbol, CMsgOrder& order)
{
    // Checked before anything is written, so an unknown method leaves the order untouched.
    if (method < 0 || method >= kCustMethodCount)
        return false;
    const METHOD_ROW& row = kMethods[method];
    order.orderType = row.orderType;
    switch (row.price) {
    // A method without a price clears whatever price the record held, whereas Keep below leaves
    // the destination alone.
    case METHOD_ROW::None: order.price = 0; break;
    case METHOD_ROW::Bid: order.price = quote.bid; break;
    case METHOD_ROW::Ask: order.price = quote.ask; break;
    case METHOD_ROW::Last: order.price = quote.last; break;
    // A bid of 10.00 and an ask of 10.50 give 10.25; the result is not rounded to a price step.
    case METHOD_ROW::Mid: order.price = (quote.bid + quote.ask) / 2; break;
    }
    switch (row.route) {
    case METHOD_ROW::Keep: break;
    case METHOD_ROW::ByMarket: order.market = nasdaqSymbol ? FEED_ARCA : FEED_SDOT; break;
    case METHOD_ROW::Arca: order.market = FEED_ARCA; break;
    case METHOD_ROW::Sdot: order.market = FEED_SDOT; break;
    }
    if (row.timeInForce != 0)
        order.timeInForce = row.timeInForce;
    return true;
}

// A single NASDAQ symbol refuses the whole basket, not just its own leg. Both methods route to
// FEED_SDOT in the table whatever the symbol's market, so this has to be asked separately from
// ApplyCustOrderMethod.
bool IsCustOrderRefusedForNasdaq(int method, const std::vector<std::string>& symbols)
{
    if (method != kCustMethodMoc && method != kCustMethodMoo)
        return false;
    for (const std::string& s : symbols)
        if (IsNasdaqSymbol(s.c_str()))
            return true;
    return false;
}

// The result is meant for CustOrderBenchmarkPrice; an empty or unknown text falls to the last
// price.
int CustOrderBenchmarkSource(const std::string& plCalcText)
{
    const std::string word = UpperCase(plCalcText);
    if (word == "BID")
        return 0;
    if (word == "ASK")
        return 1;
    return 2;
}

double CustOrderBenchmarkPrice(int source, const CUST_ORDER_QUOTE& quote)
{
    switch (source) {
    case 0: return quote.bid;
    case 1: return quote.ask;
    case 2: return quote.last;
    default: return 0;
    }
}

// Rounds to whole shares first and to the lot second. Three baskets of 50.5 make 151.5, then 152;
// with a lot of 100 the remainder 52 is not below 50, so 200 shares go out. A count of 149 leaves
// 49 and drops to 100.
CUST_ORDER_SHARES ScaleShares(int baskets, double perBasket, int roundLot, const std::string& symbol)
{
    CUST_ORDER_SHARES r;
    if (baskets == 0)
        return r;
    // A basket file may name more shares than an order can carry: the count saturates instead of wrapping.
    const double product = RoundToPowerOf10(static_cast<double>(baskets) * perBasket, 0);
    // The limits are applied while the value is still a double, because converting one too large
    // for the integer type is undefined. Infinity and NaN become 0 and so end as nothing to send.
    long long s = !std::isfinite(product)   ? 0
                  : product > INT_MAX       ? INT_MAX
                  : product < INT_MIN       ? INT_MIN
                                            : static_cast<long long>(product);
    if (roundLot > 1) {
        const long long remainder = s % roundLot;
        // An exact multiple has remainder 0 and passes through this branch unchanged. A negative
        // count has a negative remainder and moves toward zero.
        if (remainder < roundLot / 2) {
            const long long before = s;
            s -= remainder;
            // The line is also written when the count was already 0 before lot rounding. A long
            // symbol is cut to fit the buffer.
            if (s == 0) {
                char text[120];
                std::snprintf(text, sizeof text, "INFO: order %lld of %s rounded to zero; order not sent", before,
                              symbol.c_str());
                r.info = text;
            }
        } else {
            s = s + roundLot - remainder;
        }
    }
    // Catches negative counts as well as zero; ok stays false, and info is empty unless the lot
    // rounding filled it.
    if (s < 1)
        return r;
    // Rounding up can pass the int limit again: 2147483647 with a lot of 10 becomes 2147483650 and
    // is capped, so the capped count need not be a multiple of the lot.
    r.shares = s > INT_MAX ? INT_MAX : static_cast<int>(s);
    r.ok = true;
    return r;
}

// Only builds the question; asking it and acting on the answer is up to the caller.
std::string CustOrderConfirmText(int side, int baskets, const std::string& basket, const std::string& method)
{
    return "You are about to " + CustOrderSideWord(side) + " " + std::to_string(baskets) + " of " + basket +
           " using " + UpperCase(method) + ".\n\nDo you wish to continue?";
}

// Takes the same arguments as CustOrderConfirmText and words side and method the same way, so the
// log entry can be matched to the prompt that was declined.
std::string CustOrderDeclinedText(int side, int baskets, const std::string& basket, const std::string& method)
{
    return "Order to " + CustOrderSideWord(side) + " " + std::to_string(baskets) + " of " + basket + " using " +
           UpperCase(method) + " cancelled by user at confirm prompt.";
}
