/*
 * Builds the order that replaces a pending row and keeps the pending store in step with the order
 * and cancel messages that follow. The trader's choice arrives as a method number, an index into
 * kMethods that decides the order type and whether the quote sets the price. BuildReplacementOrder
 * reads the row without changing it; the two Apply functions are the ones that change the store.
 */
#include "windows/indexarb/model/ReplaceRules.h"

#include <cstdio>
#include <mutex>
#include <strings.h>

#include "foundation/TextHelpers.h"
#include "foundation/TypedNumber.h"
#include "marketdata/FormHelpers.h"
#include "protocol/CUserMessage.h"
#include "protocol/OrderRecords.h"
#include "protocol/SymbolText.h"
#include "windows/indexarb/model/CIndexArbListItem.h"
#include "windows/indexarb/model/CPendingItemStore.h"
#include "windows/indexarb/model/IndexArbRules.h"

namespace {

struct METHOD_RULE {
    const char* name;
    int32_t orderType;
    bool fromQuote;   // priced from the Level 1 (items 0 to 3): destination, DAY and Price Adj apply
};

// The position in this table is the method number, so the order must agree with the kMethod
// constants. The names are also what FindReplaceMethod matches, so renaming an entry changes which
// texts are recognised.
constexpr METHOD_RULE kMethods[kReplaceMethodCount] = {
    {"Bid", kTypeLimit, true},          {"Ask", kTypeLimit, true},
    {"Last", kTypeLimit, true},         {"Midpoint", kTypeLimit, true},
    {"Shave Bid", kTypeShave, false},   {"Shave Ask", kTypeShave, false},
    {"Hunt Mkt", kTypeHuntMarket, false}, {"Go For It Mkt", kTypeGoForIt, false},
    {"MOC", kTypeHuntMarket, false},    {"MOO", kTypeHuntMarket, false},
    {"Limit", kTypeHuntLimit, false},   {"As Per Basket", kTypeHuntMarket, false},
    {"Unspecified", kTypeHuntMarket, false},
};

}  // namespace

// Filled once, on the first call, from kMethods, so names and rules cannot drift apart. The
// pointers are to string literals and stay valid.
const std::array<const char*, kReplaceMethodCount>& ReplaceMethodNames()
{
    static const std::array<const char*, kReplaceMethodCount> names = [] {
        std::array<const char*, kReplaceMethodCount> out{};
        for (int i = 0; i < kReplaceMethodCount; ++i)
            out[i] = kMethods[i].name;
        return out;
    }();
    return names;
}

// Ignores case. The -1 for an unknown name can be passed on: BuildReplacementOrder answers it with
// NoMethod.
int FindReplaceMethod(const std::string& name)
{
    for (int i = 0; i < kReplaceMethodCount; ++i)
        if (strcasecmp(kMethods[i].name, name.c_str()) == 0)
            return i;
    return -1;
}

// Any other text gives true, even one that names no method.
bool MethodTakesPriceAdj(const std::string& name)
{
    return strcasecmp(name.c_str(), kMethods[kMethodGoForIt].name) != 0;
}

// The adjustment is checked first, so if both boxes are refused only its text is returned.
// priceBox has a meaning only with a non-empty result: it is left true when nothing was refused.
std::string ReplaceInputRefusal(const REPLACE_INPUT& input, bool& priceBox)
{
    priceBox = false;
    if (input.priceAdj.Refused())
        return input.priceAdj.refusal;
    priceBox = true;
    if (input.price.Refused())
        return input.price.refusal;
    return {};
}

// Fills the order in place, so after any result but Ok it may be half filled and must not be used.
// Fields not set here keep the caller's values, such as the market and time in force for methods
// not priced from the quote.
ReplaceBuild BuildReplacementOrder(CMsgOrder& order, const CIndexArbListItem& row, const REPLACE_INPUT& input,
                                   const INDEX_ARB_QUOTE* quote)
{
    order.SetSymbol(row.m_strSymbol);
    if (input.method < 0 || input.method >= kReplaceMethodCount)
        return ReplaceBuild::NoMethod;
    // A quote is required for every method, even those that take no price from it.
    if (!quote)
        return ReplaceBuild::NoQuote;
    const METHOD_RULE& rule = kMethods[input.method];
    order.price = 0;
    order.orderType = rule.orderType;
    if (rule.fromQuote) {
        switch (input.method) {
        case kMethodBid: order.price = quote->bid; break;
        case kMethodAsk: order.price = quote->ask; break;
        case kMethodLast: order.price = quote->last; break;
        default: order.price = static_cast<float>((static_cast<double>(quote->bid) + quote->ask) * 0.5); break;
        }
        order.market = input.method == kMethodMidpoint || IsNasdaqSymbol(row.m_strSymbol.c_str()) ? kDestArca
                                                                                                : kDestSdot;
        order.timeInForce = kTifDay;
        // A missing quote price stays 0: adding an adjustment of -0.05 to it would give a negative
        // price.
        if (order.price != 0)
            order.price = static_cast<float>(order.price + (input.priceAdj.Taken() ? input.priceAdj.value : 0.0));
    }
    order.side = row.m_nSide;
    // Only the unfilled part is replaced: 1000 shares with 300 executed give 700.
    order.quantity = HeldShares(static_cast<int64_t>(row.m_nShares) - row.m_nExecuted);
    // A limit never goes out below a cent: not from an empty or zero Price box with the Limit method, nor
    // from a typed price under a cent for a method that prices a limit from the quote.
    const bool typed = !input.price.Empty();
    const float typedPrice = input.price.Taken() ? static_cast<float>(input.price.value) : 0.0f;
    const bool limit = order.orderType == kTypeHuntLimit || order.orderType == kTypeLimit;
    // The Limit method needs a typed price; a limit priced from the quote is checked only if
    // something was typed. So 0.005 in the box stops both, and an empty box stops only the first.
    if ((order.orderType == kTypeHuntLimit || (typed && limit)) && typedPrice < 0.01f)
        return ReplaceBuild::ZeroLimitPrice;
    // A typed price replaces the quote and its adjustment: bid 10.00 + 0.05 with 10.20 typed goes
    // out at 10.20. For other order types a typed price under a cent is ignored.
    if (typed && typedPrice >= 0.01f)
        order.price = typedPrice;
    SetField(order.waveId, row.m_strWaveId);
    SetField(order.basketId, row.m_strBasketId);
    std::string account = row.m_strAccount;
    TrimLeftSpaces(account);
    SetField(order.account, account);
    return ReplaceBuild::Ok;
}

const char* const kZeroLimitPriceWarning = "WARNING: attempted to (re)place a limit order with zero price.";

std::string CouldNotGetOrderText(int32_t clientOrderId)
{
    char text[96];
    // Going through uint32_t first prints an id held as -1 as 4294967295, even where long has 64
    // bits.
    std::snprintf(text, sizeof text, "Could not get order details (Order: %lu)",
                  static_cast<unsigned long>(static_cast<uint32_t>(clientOrderId)));
    return text;
}

std::string ZeroSharesAlertText(int32_t orderId)
{
    char text[96];
    std::snprintf(text, sizeof text, "ALERT: rec'd zero shares order msg! (Order %lu)",
                  static_cast<unsigned long>(static_cast<uint32_t>(orderId)));
    return text;
}

std::string WavePlacedText(const std::string& wave)
{
    // The length test also protects the substr calls, which need nine characters: "093015250"
    // reads 09:30:15.250.
    if (wave.empty() || wave == kNoBasketId || wave == kNoWaveId || wave.size() < 9)
        return std::string();
    return "Time wave placed:  " + wave.substr(0, 2) + ":" + wave.substr(2, 2) + ":" + wave.substr(4, 2) + "." +
           wave.substr(6, 3);
}

void ApplyReplaceWindowOrder(CPendingItemStore& store, const CMsgOrder& order)
{
    // Held to the end, because the row found must stay in the store while it is updated.
    std::lock_guard hold(store.Lock());
    if (CIndexArbListItem* row = store.FindByClientID(order.clientOrderId)) {
        // Without a server id the message brings nothing new for a row already listed.
        if (order.serverId == 0)
            return;
        // Either sign of completion ends the row: all shares executed, or status 3 with some still
        // open.
        if (order.executed >= order.quantity || order.status == 3) {
            store.RemoveItem(*row);
            return;
        }
        store.SetOrderID(*row, order.serverId);
        row->m_nRemaining = HeldShares(static_cast<int64_t>(order.quantity) - order.executed);
        row->m_nExecuted = order.executed;
        row->m_nShares = order.quantity;
        row->m_nTime = WireTimeNow();
        row->m_strText = std::string(FieldText(order.destination));
        store.MarkChanged();
        return;
    }
    // An order that is already done and was never listed needs no row.
    if (order.status == 3)
        return;
    auto item = std::make_unique<CIndexArbListItem>(order);
    item->m_strAccount = std::string(FieldText(order.account));
    store.AddItem(std::move(item));
}

bool ApplyReplaceWindowCancel(CPendingItemStore& store, int32_t status, int32_t serverId)
{
    // Any other status returns false without touching the store.
    return status == 3 && store.RemoveByOrderID(serverId);
}
