/*
 * Turns order and fill codes, prices and counts into the text shown in cells. The contra functions
 * test their special cases in sequence and fall back to the feed name, so the sequence decides
 * which label wins. Price texts share one formatter, with zero handled before it where zero has
 * its own text.
 */
#include "windows/blotters/model/TraderOrderCells.h"

#include "foundation/PriceText.h"
#include "protocol/NameTables.h"

namespace {
constexpr int32_t kMarketCorrection = 75;
constexpr int32_t kMarketPosition = 40;
}  // namespace

std::string TraderSideText(int32_t side)
{
    switch (side) {
    case 1: return "BUY";
    case 2: return "SELL";
    case 3: return "SHORT";
    case 4: return "COVER";
    default: return "";
    }
}

std::string OrderContraText(const CMsgOrder& order)
{
    // Tested before the flag, so an order with destination 0 reads "HUNT" even when the Direct+
    // bit is set.
    if (order.market == 0)
        return "HUNT";
    if (order.flags & kOrderFlagDirectPlus)
        return "Direct+";
    return GetFeedName(order.market);
}

std::string ExecutionContraText(const CMsgExecution& execution)
{
    // The fill's flags word (offset 204) carries the Direct+ bit.
    if (execution.reserved2 & kOrderFlagDirectPlus)
        return "Direct+";
    if (execution.market == kMarketCorrection)
        return "CORR";
    if (execution.market == kMarketPosition)
        return "POS";
    return GetFeedName(execution.market);
}

std::string TraderPriceText(double price, bool fourDecimals)
{
    std::string text;
    FormatNumber(price, text, true, true, false, fourDecimals ? 4 : 2, true);
    return text;
}

std::string OrderPriceText(double price, bool fourDecimals)
{
    return price == 0 ? std::string("MKT") : TraderPriceText(price, fourDecimals);
}

std::string TraderCountText(int64_t count)
{
    if (count == 0)
        return "0";
    std::string text;
    // The conversion to double is exact for counts up to 2^53.
    FormatNumber(static_cast<double>(count), text, false, false, false, 0, true);
    return text;
}

