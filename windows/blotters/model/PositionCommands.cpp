/*
 * Builds the cancel and order-status records behind the window's commands, and the texts that
 * report them. Each builder hands the caller a new record it owns and sets little beyond what
 * names the target, so the remaining fields keep the record's defaults.
 */
#include "windows/blotters/model/PositionCommands.h"

#include <cstdio>

#include "foundation/PriceText.h"
#include "protocol/NameTables.h"

std::unique_ptr<CMsgCancel> MakeOrderCancel(int32_t orderId, int32_t serverId, std::string_view reference,
                                            std::string_view tag)
{
    auto cancel = std::make_unique<CMsgCancel>();
    cancel->status = 0;
    cancel->orderId = orderId;
    cancel->serverId = serverId;
    SetFieldTrimmed(cancel->reference, reference);
    SetFieldTrimmed(cancel->waveId, tag);
    return cancel;
}

std::unique_ptr<CMsgCancel> MakeSymbolCancel(std::string_view symbol)
{
    auto cancel = std::make_unique<CMsgCancel>();
    cancel->status = 0;
    cancel->SetSymbol(symbol);
    return cancel;
}

std::unique_ptr<CMsgCancel> MakeNukeCancel()
{
    auto cancel = std::make_unique<CMsgCancel>();
    cancel->status = 0;
    return cancel;
}

// Reads side, quantity, price and market, which the three builders above do not set; a caller that
// wants them in the line fills them in first.
std::string PositionsCancelLine(const std::string& action, const CMsgCancel& cancel)
{
    char line[512];
    // The temporary string ends the symbol with a null for %s and lives until snprintf returns. A
    // line over 511 characters is cut.
    std::snprintf(line, sizeof(line), "***** Positions -> %s - Cancel Order: %s %d of %s at %.4f on %s *****",
                  action.c_str(), GetPositionSideName(cancel.side, true), static_cast<int>(cancel.quantity),
                  std::string(cancel.Symbol()).c_str(), ShownPriceValue(cancel.price), GetFeedName(cancel.market));
    return line;
}

std::unique_ptr<CMsgOrderStatus> MakeOrderStatusRequest(int32_t traderId, int32_t serverId)
{
    auto request = std::make_unique<CMsgOrderStatus>();
    request->userId = traderId;
    request->serverId = serverId;
    return request;
}

std::string OrderStatusPendingText(const CLICKED_ROW& row)
{
    char text[640];
    std::snprintf(text, sizeof(text), "%s/%ld  %s:  Order Status Pending....", row.reference.c_str(),
                  static_cast<long>(row.serverId), row.symbol.c_str());
    // The buffer can hold 639 characters, so this second cut enforces the limit.
    return std::string(text).substr(0, 511);
}
