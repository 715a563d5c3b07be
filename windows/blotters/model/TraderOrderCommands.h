#pragma once
// The records and log lines of the trader view Orders page's commands. Pure builders; the page marks
// and sends what they return.

#include <memory>
#include <string>

#include "protocol/OrderRecords.h"

// A cancel of one order: status 0, its order id and SmID, its reference and account (trimmed, as
// long as the fields hold); no symbol.
std::unique_ptr<CMsgCancel> MakeTraderOrderCancel(const CMsgOrder& order);
// "***** Trader View Orders -> <action> - Cancel Order: %s %d of %s at %.4f on %s *****": the side,
// shares, symbol, price and destination of the order when one is given (a single-order cancel), else
// of the cancel record as built.
std::string TraderOrderCancelLine(const std::string& action, const CMsgCancel& cancel, const CMsgOrder* order);

// Update to Market skips market and hunt orders (types 1, 109, 110).
bool SkipsUpdateToMarket(int32_t orderType);
// The replacement of `order` (symbol, side, destination, prices, user id, its SmID in the embedded
// cancel) with the given type and shares, stamped `now`.
std::unique_ptr<CMsgCancelReplace> MakeTraderReplace(const CMsgOrder& order, int32_t orderType, int32_t shares,
                                                     int32_t now);
// "***** %s - Send Cancel Replace Order: %s %d of %s at %.4f on %s *****" for Update to Market.
std::string TraderMarketReplaceLine(const CMsgCancelReplace& replace);
// "***** Trader View Orders -> <Increase|Reduce Size To Next 100> (Open Orders) Key Pressed - Send Cancel
// Replace Order: ..." for the size keys.
std::string TraderSizeReplaceLine(bool up, const CMsgCancelReplace& replace);
// "%s/%ld  %s:  Order Status Pending..." with the reference, SmID and symbol (at most 511 characters).
std::string TraderStatusPendingText(const CMsgOrder& order);
