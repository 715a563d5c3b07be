/*
 * Builds cancel and cancel/replace records from an order, and the log lines that describe them.
 * Nothing here sends or keeps state: a caller gets an owned record, may pass it to the matching
 * line builder, and then decides what to do with it. The two replace lines share one tail so that
 * their wording stays the same.
 */
#include "windows/blotters/model/TraderOrderCommands.h"

#include <cstdio>

#include "foundation/PriceText.h"
#include "protocol/NameTables.h"
#include "windows/blotters/model/PositionCommands.h"

namespace {

std::string ReplaceTail(const CMsgCancelReplace& replace)
{
    char tail[256];
    // snprintf cuts the tail at 255 characters. The std::string copy of the symbol gives %s a
    // terminated text and lives until the call ends.
    std::snprintf(tail, sizeof(tail), "%s %d of %s at %.4f on %s *****", GetPositionSideName(replace.side, true),
                  static_cast<int>(replace.quantity), std::string(replace.Symbol()).c_str(),
                  ShownPriceValue(replace.price), GetFeedName(replace.market));
    return tail;
}

}  // namespace

std::unique_ptr<CMsgCancel> MakeTraderOrderCancel(const CMsgOrder& order)
{
    auto cancel = MakeOrderCancel(order.orderId, order.serverId, FieldText(order.reference), "");
    SetFieldTrimmed(cancel->account, FieldText(order.account));
    return cancel;
}

std::string TraderOrderCancelLine(const std::string& action, const CMsgCancel& cancel, const CMsgOrder* order)
{
    char line[512];
    // The cancel made by MakeTraderOrderCancel carries no symbol, so passing the order is what
    // lets the line name it.
    const int32_t side = order ? order->side : cancel.side;
    const int32_t shares = order ? order->quantity : cancel.quantity;
    const std::string symbol(order ? order->Symbol() : cancel.Symbol());
    const double price = ShownPriceValue(order ? order->price : cancel.price);
    const int32_t market = order ? order->market : cancel.market;
    std::snprintf(line, sizeof(line), "***** Trader View Orders -> %s - Cancel Order: %s %d of %s at %.4f on %s *****",
                  action.c_str(), GetPositionSideName(side, true), static_cast<int>(shares), symbol.c_str(), price,
                  GetFeedName(market));
    return line;
}

bool SkipsUpdateToMarket(int32_t orderType)
{
    return orderType == 1 || orderType == 109 || orderType == 110;
}

std::unique_ptr<CMsgCancelReplace> MakeTraderReplace(const CMsgOrder& order, int32_t orderType, int32_t shares,
                                                     int32_t now)
{
    auto replace = std::make_unique<CMsgCancelReplace>();
    replace->time = now;
    replace->SetSymbol(order.Symbol());
    replace->side = order.side;
    replace->market = order.market;
    SetField(replace->destination, FieldText(order.destination));
    replace->quantity = shares;
    replace->orderType = orderType;
    // Both prices are carried over whatever `orderType` is, so a change to a market order still
    // holds the old order's price.
    replace->price = order.price;
    replace->stopPrice = order.stopPrice;
    replace->userId = order.userId;
    // This id ties the replacement to the order it replaces.
    replace->cancel.serverId = order.serverId;
    return replace;
}

std::string TraderMarketReplaceLine(const CMsgCancelReplace& replace)
{
    return "***** Trader View Orders -> Order Update to Market - Send Cancel Replace Order: " + ReplaceTail(replace);
}

std::string TraderSizeReplaceLine(bool up, const CMsgCancelReplace& replace)
{
    return std::string("***** Trader View Orders -> <") + (up ? "Increase" : "Reduce") +
           " Size To Next 100> (Open Orders) Key Pressed - Send Cancel Replace Order: " + ReplaceTail(replace);
}

std::string TraderStatusPendingText(const CMsgOrder& order)
{
    char text[640];
    std::snprintf(text, sizeof(text), "%s/%ld  %s:  Order Status Pending...",
                  std::string(FieldText(order.reference)).c_str(), static_cast<long>(order.serverId),
                  std::string(order.Symbol()).c_str());
    // The buffer is larger than the limit, so this cut sets the length: a 600-character text comes
    // back as its first 511.
    return std::string(text).substr(0, 511);
}
