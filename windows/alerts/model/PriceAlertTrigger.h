#pragma once
// The trigger state machine of a price alert row and the print filter of the alert windows. Pure
// functions over the row record; the caller holds the window's lock.
//
// Per level: armed until the price reaches it (at or past), then latched until the price moves back
// strictly past it. The armed order goes out with the first firing only: the send disarms it, so a
// row whose two levels fire in one check sends once. A price of 0 (a quote without that side, a
// symbol without a trade yet) checks nothing.

#include <cstdint>
#include <string>
#include <string_view>

#include "windows/alerts/model/AlertOrderPanel.h"
#include "windows/alerts/model/PriceAlertItem.h"

enum : unsigned {
    kAlertBelowFired = 1,
    kAlertBelowRearmed = 2,
    kAlertAboveFired = 4,
    kAlertAboveRearmed = 8,
    kAlertOrderSent = 16,
};

// Checks one row against one price: changes the latches and, when a level fires on an armed order,
// copies the order into `sent`, disarms the row (a panel order is blanked, a cover order stays) and
// marks it sent. Returns the events as kAlert* bits.
unsigned CheckAlertLevels(PRICE_ALERT_ITEM& item, float price, CMsgOrder* sent);

// Whether a trade counts for the alert windows. primaryOnly: "Display Last Print only from Primary
// Exchanges". A NASDAQ symbol's trade counts from NAS, NYS or AMX; another symbol's from NYS or AMX,
// and from another exchange by the window's rule: Price Alerts takes feed 45 and anything outside
// regular hours, Trailing Stops drops a trade whose feed is a primary feed and takes the rest only
// outside regular hours. Off: every exchange but ADF. `exchange` is trimmed here.
bool AlertPrintCounts(std::string_view symbol, std::string_view exchange, int32_t feed, bool primaryOnly,
                      bool outsideRegularHours, ALERT_PANEL window = ALERT_PANEL::PriceAlerts);

// "***** Price Alerts -> <source> -> CheckAlert(): Send [Cover ]Order - ..." for an order sent at `price`.
std::string FormatAlertSendLine(const std::string& source, const PRICE_ALERT_ITEM& item, const CMsgOrder& order,
                                float price);
