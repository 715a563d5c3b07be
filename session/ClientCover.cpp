// Client: cover orders (close or add to a position in one stroke, from the profile's cover defaults)
// and the default feed, order type and duration that the order-entry dialogs read.

#include "session/Client.h"

#include "foundation/PriceText.h"
#include "marketdata/CStockCache.h"
#include "marketdata/OrderVocabulary.h"
#include "protocol/DataRecords.h"
#include "protocol/NameTables.h"
#include "protocol/SymbolText.h"
#include "settings/ProfileSettings.h"

namespace {

// Destination code that gets separate handling throughout: its own market order type, its own
// timeout in place of a duration, and a market field taken from the trading layout.
constexpr int32_t kHunt = 36;
// Market order type used when the destination is 36; other destinations use type 1. Both count as
// unpriced wherever the type is tested.
constexpr int32_t kHuntMarket = 104;

// Folds negative settings into 0, so the cover getters have one "not set" value: -1 and 0 both
// give 0, while 5 stays 5.
int32_t AtLeastZero(int32_t value)
{
    return value < 1 ? 0 : value;
}

}  // namespace

// Gives -1 when the profile has no default switched on for that market. The cover getters below
// differ: they signal "not set" with 0.
int Client::GetDefaultFeed(bool nasdaq) const
{
    const ORDER_DEFAULTS& d = settings->orderDefaults;
    if (nasdaq)
        return d.useDefaultNasdaqFeed ? d.defaultNasdaqFeed : -1;
    return d.useDefaultListedFeed ? d.defaultListedFeed : -1;
}

// A switched-on profile default for the symbol's market wins. Otherwise the destination decides: 0
// gives -1, 36 gives 105 and any other gives 2. A listed default is never used for a Nasdaq
// symbol, nor the reverse.
int Client::GetDefaultOrderType(bool nasdaq, int destination) const
{
    const ORDER_DEFAULTS& d = settings->orderDefaults;
    if (!nasdaq && d.useDefaultListedOrder)
        return d.defaultListedOrder;
    if (nasdaq && d.useDefaultNasdaqOrder)
        return d.defaultNasdaqOrder;
    if (destination == 0)
        return -1;
    return destination == kHunt ? 105 : 2;
}

int Client::GetDefaultDuration() const
{
    const ORDER_DEFAULTS& d = settings->orderDefaults;
    return d.useDefaultDuration ? d.defaultDuration : -1;
}

int Client::GetCoverFeed(bool nasdaq) const
{
    const ORDER_DEFAULTS& d = settings->orderDefaults;
    return AtLeastZero(nasdaq ? d.defaultNasdaqFeedCover : d.defaultListedFeedCover);
}

int Client::GetCoverOrderType(bool nasdaq) const
{
    const ORDER_DEFAULTS& d = settings->orderDefaults;
    return AtLeastZero(nasdaq ? d.defaultNasdaqOrderCover : d.defaultListedOrderCover);
}

int Client::GetCoverDuration(bool nasdaq) const
{
    const ORDER_DEFAULTS& d = settings->orderDefaults;
    return AtLeastZero(nasdaq ? d.defaultNasdaqDurationCover : d.defaultListedDurationCover);
}

// The result selects the case in GetCoverPrice. An unset type becomes 0, which yields a price of 0
// there, and SendCoverOrder then refuses a limit or stop order.
int Client::GetCoverPriceType(bool nasdaq) const
{
    const ORDER_DEFAULTS& d = settings->orderDefaults;
    return AtLeastZero(nasdaq ? d.defaultNasdaqPriceCover : d.defaultListedPriceCover);
}

float Client::GetCoverPayThruAmount(bool nasdaq) const
{
    const ORDER_DEFAULTS& d = settings->orderDefaults;
    return nasdaq ? d.defaultNasdaqPayThruCover : d.defaultListedPayThruCover;
}

int Client::GetCoverRoutable(bool nasdaq) const
{
    const ORDER_DEFAULTS& d = settings->orderDefaults;
    return nasdaq ? d.defaultNasdaqRoutableCover : d.defaultListedRoutableCover;
}

// Only routable == 0 adds a bit, and only for the destinations listed; any others pass through
// unchanged. The bit is OR-ed in, so flags already on the order survive.
int32_t Client::ApplyNeverRouteCode(int32_t flags, int destination, int routable)
{
    if (routable != 0)
        return flags;
    switch (destination) {
    case 31: return flags | kOrderRouteDisplayInet;
    case 8: return flags | kOrderRouteDisplayArca;
    case 9: return flags | kOrderRouteDisplayBats;
    case 32: return flags | kOrderRouteDisplaySdot;
    case 76: return flags | kOrderFlagEdgaDisplay;
    case 55: return flags | kOrderFlagEdgxDisplay;
    default: return flags;
    }
}

// Prices from the side the order would trade against: the ask for a buy, the bid for a sell. A
// result of 0 means no usable price, and callers depend on that. The pay-through makes the price
// more aggressive: with 0.05, an ask of 10.00 becomes 10.05 for a buy and a bid of 9.98 becomes
// 9.93 for a sell.
float Client::GetCoverPrice(const std::string& symbol, int destination, bool buy, float payThru, int type)
{
    std::shared_ptr<CStockCache> cache = GetStockCacheRef();
    if (!cache)
        return 0;
    auto level1 = [&]() -> float {
        CMsgLevel1 quote;
        if (!cache->GetLevel1(symbol.c_str(), &quote))
            return 0;
        return buy ? quote.askPrice : quote.bidPrice;
    };
    // Succeeds only with a nonzero quote on the needed side, so a one-sided venue quote counts as
    // missing. Destination 32 is looked up as "NYS" rather than by its destination name.
    auto venueQuote = [&](float& price) {
        const std::string mm = destination == 32 ? std::string("NYS") : GetDestinationName(destination);
        CMsgLevel2 quote;
        if (mm.empty() || !cache->GetLevel2(symbol.c_str(), mm.c_str(), &quote))
            return false;
        price = buy ? quote.askPrice : quote.bidPrice;
        return price != 0;
    };
    float price = 0;
    switch (type) {
    case 1:
        if (venueQuote(price))
            return buy ? price + payThru : price - payThru;
        // The fallback to the level 1 quote leaves out the pay-through, unlike type 6, which adds
        // it to that same quote.
        return level1();
    case 2:
        return venueQuote(price) ? price : level1();
    case 3:
        return cache->GetListedBestQuote(symbol.c_str(), buy ? TRUE : FALSE);
    case 4:
        return level1();
    case 5:
        price = cache->GetListedBestQuote(symbol.c_str(), buy ? TRUE : FALSE);
        // Zero is tested before the pay-through is applied; otherwise a missing quote would turn
        // into a price equal to the pay-through alone and pass the callers' zero check.
        return price == 0 ? 0 : (buy ? price + payThru : price - payThru);
    case 6:
        price = level1();
        return price == 0 ? 0 : (buy ? price + payThru : price - payThru);
    default:
        return 0;
    }
}

// Settles destination, type, duration and pricing together, so that a preview and a real cover
// order follow the same rules. The returned destination is never 0, because an unset cover feed
// falls back to 36 with a market order.
Client::COVER_CHOICE Client::ChooseCover(const std::string& symbol)
{
    COVER_CHOICE c;
    c.nasdaq = IsNasdaqSymbol(symbol.c_str());
    c.destination = GetCoverFeed(c.nasdaq);
    if (c.destination != 0) {
        c.type = GetCoverOrderType(c.nasdaq);
        // An unset type, or one that CanSendOrderType rejects for this destination, degrades to a
        // market order: 104 on destination 36, 1 elsewhere. This must come before priced is worked
        // out, since that depends on the final type.
        if (c.type == 0 || !CanSendOrderType(c.nasdaq, c.type, c.destination))
            c.type = c.destination == kHunt ? kHuntMarket : 1;
        c.duration = GetCoverDuration(c.nasdaq);
        c.priced = c.type != 1 && c.type != kHuntMarket;
        // Price type, pay-through and routability are read only for priced orders; a market order
        // keeps whatever COVER_CHOICE starts with, so test priced before using them.
        if (c.priced) {
            c.priceType = GetCoverPriceType(c.nasdaq);
            c.payThru = GetCoverPayThruAmount(c.nasdaq);
            c.routable = GetCoverRoutable(c.nasdaq);
        }
    } else {
        c.destination = kHunt;
        c.type = kHuntMarket;
        c.priced = false;
    }
    return c;
}

// Sets symbol, market, time in force and type only. Side, quantity, prices and flags are left to
// the caller.
void Client::FillCoverOrder(CMsgOrder& order, const std::string& symbol, const COVER_CHOICE& c)
{
    order.SetSymbol(symbol);
    const SETTINGS_STRINGS& t = settings->layout.trading;
    // For destination 36 the chosen duration is ignored in favour of the layout's timeout, and
    // market holds the feed to post to, or 0 when posting the balance is off.
    if (c.destination == kHunt) {
        order.market = t.huntPostBalance ? t.huntPostToFeed : 0;
        order.timeInForce = static_cast<int32_t>(t.huntTimeout);
    } else {
        order.market = c.destination;
        order.timeInForce = c.duration;
    }
    order.orderType = c.type;
}

// The first nonzero setting wins: custom cover size, then lot size, then 100. The actual position
// plays no part.
int32_t Client::PreviewCoverShares() const
{
    const ORDER_DEFAULTS& d = settings->orderDefaults;
    if (d.defaultCustomCoverSize)
        return static_cast<int32_t>(d.defaultCustomCoverSize);
    if (d.defaultLotSize)
        return static_cast<int32_t>(d.defaultLotSize);
    return 100;
}

// Fills the order and reports whether it may go out; it does not transmit anything itself. False
// means there are no shares to trade or a priced order found no price, so the caller must check
// the result before sending.
bool Client::SendCoverOrder(CMsgOrder& order, const std::string& symbol, int32_t positionShares, int sizeRule, bool close,
                            const std::string& caption, bool preview)
{
    const COVER_CHOICE c = ChooseCover(symbol);
    FillCoverOrder(order, symbol, c);
    // Side 1 buys and 2 sells. For a position of -300, closing gives 1 and adding gives 2; for
    // +300 it is the other way round.
    order.side = positionShares < 0 ? (close ? 1 : 2) : (close ? 2 : 1);
    const int32_t size = positionShares < 0 ? -positionShares : positionShares;
    if (!preview) {
        int32_t shares;
        if (sizeRule == 0) {
            // The custom size is capped at the position, so 500 against a position of 200 gives
            // 200.
            shares = std::min(static_cast<int32_t>(settings->orderDefaults.defaultCustomCoverSize), size);
        } else if (sizeRule == -1 || size <= 100) {
            shares = size;
        } else {
            // The rule counts quarters of the position, rounded down to whole hundreds: 700 shares
            // at rule 2 is 350, so 300. At rule 1, 300 shares is 75, which rounds to 0 and is
            // raised to 100. The 64-bit product keeps large positions from overflowing before the
            // division.
            shares = static_cast<int32_t>(static_cast<int64_t>(size) * sizeRule / 4) / 100 * 100;
            if (shares == 0)
                shares = 100;
        }
        if (shares == 0)
            return false;
        order.quantity = shares;
    } else {
        order.quantity = PreviewCoverShares();
    }
    order.price = 0;
    order.stopPrice = 0;
    float price = 0;
    if (c.priced) {
        price = GetCoverPrice(symbol, c.destination, order.side == 1, c.payThru, c.priceType);
        // Type 3 is the stop order, so the price goes into stopPrice and the limit price stays 0.
        if (c.type == 3)
            order.stopPrice = price;
        else
            order.price = price;
        if (c.routable == 0)
            order.flags = ApplyNeverRouteCode(order.flags, c.destination, c.routable);
    }
    const bool noPrice = c.priced && price == 0;
    char head[300];
    std::snprintf(head, sizeof(head), preview ? "%s - %sGet Cover Order: " : "%s - %sSend Order: ", caption.c_str(),
                  noPrice ? "Try to " : "");
    const std::string destinationName = GetDestinationName(c.destination);
    const char* side = GetPositionSideName(order.side, true);
    const std::string sym(order.Symbol());
    char body[300];
    if (c.type == 1 || c.type == kHuntMarket)
        std::snprintf(body, sizeof(body), "%s %d of %s at MKT on %s", side, order.quantity, sym.c_str(),
                      destinationName.c_str());
    else if (c.type == 3)
        std::snprintf(body, sizeof(body), "%s %d of %s at StopPrice=%.4f on %s %s", side, order.quantity, sym.c_str(),
                      ShownPriceValue(order.stopPrice), destinationName.c_str(),
                      GetOrderTypeComboText(c.type).c_str());
    else
        std::snprintf(body, sizeof(body), "%s %d of %s at LimitPrice=%.4f on %s %s", side, order.quantity, sym.c_str(),
                      ShownPriceValue(order.price), destinationName.c_str(), GetOrderTypeComboText(c.type).c_str());
    // Written before the price check, so a refused order is logged too, with "Try to" in its
    // heading.
    WriteLog(std::string("***** ") + head + body + " *****");
    if (noPrice) {
        // COLORREF stores blue, green, red from high byte to low, so this is red 255, green 50,
        // blue 0: an orange-red.
        constexpr COLORREF kWarning = 0x0032FF;
        AddTickerLine(head + std::string("  ") + body, kWarning);
        char first[200];
        std::snprintf(first, sizeof(first), "Order %s Price is 0.00 (Cover Price Type is '%s', ",
                      c.type == 3 ? "Stop" : "Limit", GetCoverPriceTypeName(c.priceType).c_str());
        const std::string second =
            preview ? "Symbol is not L2/L1 Subscribed)" : "Symbol is not L2/L1 Subscribed) -> Don't Send Order";
        WriteLog(std::string("*****  ") + first + second + " *****");
        AddTickerLine(std::string(" ") + first, kWarning);
        AddTickerLine("  " + second, kWarning);
        return false;
    }
    return true;
}

// Builds an order for a given side without looking at a position, and logs nothing. A missing
// price is simply left as 0 in the order, since there is no result to report it.
void Client::BuildCoverOrder(CMsgOrder& order, const std::string& symbol, int side, bool usePayThru)
{
    const COVER_CHOICE c = ChooseCover(symbol);
    FillCoverOrder(order, symbol, c);
    order.side = side;
    order.quantity = PreviewCoverShares();
    order.price = 0;
    order.stopPrice = 0;
    if (c.priced && c.destination != 0) {
        // Without usePayThru the amount is 0, so price types 1, 5 and 6 give the bare quote.
        const float price = GetCoverPrice(symbol, c.destination, side == 1, usePayThru ? c.payThru : 0.0f, c.priceType);
        if (c.type == 3)
            order.stopPrice = price;
        else
            order.price = price;
        if (c.routable == 0)
            order.flags = ApplyNeverRouteCode(order.flags, c.destination, c.routable);
    }
}
