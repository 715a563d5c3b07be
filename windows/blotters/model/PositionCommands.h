#pragma once
// The records and log lines of the positions window's commands: the three cancels of the list's menu
// and the cancel key, and the order-status request. Pure builders; the views send what they return.

#include <memory>
#include <string>

#include "protocol/OrderRecords.h"
#include "windows/blotters/model/CPositionRows.h"

// A cancel of one order: its order id and SmID, its reference (at most 15 characters) and its tag (at
// most 18), blanks trimmed; status 0.
std::unique_ptr<CMsgCancel> MakeOrderCancel(int32_t orderId, int32_t serverId, std::string_view reference,
                                            std::string_view tag);
// Every open order of the symbol (upper case, at most 15 characters).
std::unique_ptr<CMsgCancel> MakeSymbolCancel(std::string_view symbol);
// Every open order: no order id, SmID or symbol.
std::unique_ptr<CMsgCancel> MakeNukeCancel();

// "***** Positions -> <action> - Cancel Order: %s %d of %s at %.4f on %s *****" from the cancel as built.
std::string PositionsCancelLine(const std::string& action, const CMsgCancel& cancel);

// The order-status request (222) of an order: the trader id and the order's SmID.
std::unique_ptr<CMsgOrderStatus> MakeOrderStatusRequest(int32_t traderId, int32_t serverId);
// "%s/%ld  %s:  Order Status Pending...." with the reference, SmID and symbol (at most 511 characters).
std::string OrderStatusPendingText(const CLICKED_ROW& row);
