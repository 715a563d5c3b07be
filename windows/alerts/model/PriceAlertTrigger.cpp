/*
 * Runs the two level latches of an alert row against a price, releases the attached order on the
 * first firing, and supplies the print filter and the log line for that send. CheckAlertLevels
 * changes the row in place and reports what happened as bits, so a caller learns of firings,
 * rearmings and a send from one return value.
 */
#include "windows/alerts/model/PriceAlertTrigger.h"

#include <cstdio>

#include "foundation/PriceText.h"
#include "marketdata/PrintRule.h"
#include "protocol/NameTables.h"
#include "protocol/SymbolText.h"

namespace {

void Send(PRICE_ALERT_ITEM& item, CMsgOrder* sent, unsigned& events)
{
    // Makes the send happen once: when both levels fire in one check, the second call finds the
    // order already disarmed.
    if (!item.bOrderAttached)
        return;
    // The copy must precede the blanking below, or the caller would receive an empty order. With a
    // null sent only the copy is skipped; the row is still disarmed and marked.
    if (sent)
        sent->CopyFrom(item.order);
    item.bOrderAttached = false;
    if (!item.bCoverOrder)
        item.order = CMsgOrder();
    item.bOrderSent = true;
    events |= kAlertOrderSent;
}

}  // namespace

unsigned CheckAlertLevels(PRICE_ALERT_ITEM& item, float price, CMsgOrder* sent)
{
    unsigned events = 0;
    if (price == 0)
        return events;
    if (item.fBelowPrice != 0) {
        // With a below level of 10.00, a price of 10.00 fires and latches, 9.50 then does nothing,
        // and 10.01 rearms it. Staying at the level does not rearm.
        if (price <= item.fBelowPrice && !item.bBelowTriggered) {
            item.bBelowTriggered = true;
            events |= kAlertBelowFired;
            Send(item, sent, events);
        } else if (price > item.fBelowPrice && item.bBelowTriggered) {
            item.bBelowTriggered = false;
            events |= kAlertBelowRearmed;
        }
    }
    // Checked independently of the below level, so one price can set bits for both: below 12 and
    // above 10 both fire at 11.
    if (item.fAbovePrice != 0) {
        if (price >= item.fAbovePrice && !item.bAboveTriggered) {
            item.bAboveTriggered = true;
            events |= kAlertAboveFired;
            Send(item, sent, events);
        } else if (price < item.fAbovePrice && item.bAboveTriggered) {
            item.bAboveTriggered = false;
            events |= kAlertAboveRearmed;
        }
    }
    return events;
}

bool AlertPrintCounts(std::string_view symbol, std::string_view exchange, int32_t feed, bool primaryOnly,
                      bool outsideRegularHours, ALERT_PANEL window)
{
    // The symbol is copied into a string because a view need not end in a null character, which
    // c_str() guarantees.
    const PRINT_FACTS print{IsNasdaqSymbol(std::string(symbol).c_str()), exchange, feed, primaryOnly,
                            outsideRegularHours};
    return PrintCounts(print, window == ALERT_PANEL::TrailingStops ? kTrailingStopPrints : kPriceAlertPrints);
}

// The order is passed apart from the item because a sent order that is not a cover order has
// already been blanked in the row.
std::string FormatAlertSendLine(const std::string& source, const PRICE_ALERT_ITEM& item, const CMsgOrder& order,
                                float price)
{
    // snprintf cuts a longer line to 511 characters and still terminates it.
    char line[512];
    std::snprintf(line, sizeof line,
                  "***** Price Alerts -> %s -> CheckAlert(): Send %sOrder - Symbol=%s, Side=%s, Size=%d, Limit "
                  "Price=%.4f, Stop Price=%.4f, Feed=%s, Type=%s - Trigger Above=%.4f, Current Price=%.4f *****",
                  source.c_str(), item.bCoverOrder ? "Cover " : "", std::string(order.Symbol()).c_str(),
                  GetPositionSideName(order.side, true), order.quantity, ShownPriceValue(order.price),
                  ShownPriceValue(order.stopPrice), GetFeedName(order.market), GetOrderTypeName(order.orderType, true),
                  ShownPriceValue(item.fAbovePrice), ShownPriceValue(price));
    return line;
}
