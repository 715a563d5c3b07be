#pragma once
// Which pages of the trader view's sheet hold which records: the tabs in sheet order (a linked view
// has Positions only), the tab a stored index reopens, and the pages each order-side record reaches.

#include <cstdint>
#include <span>
#include <vector>

enum TraderSheetSlot : int {
    kSlotOrders,
    kSlotExecutions,
    kSlotCancels,
    kSlotPositions,
    kSlotAll,
    kSlotLocates,
    kTraderSheetSlots
};

// The slots present, in tab order.
std::vector<int> TraderSheetTabs(bool linked);
// The tab a stored index opens: the first one when the index names no tab.
int TraderSheetStartTab(int stored, int tabCount);
// The slots a record goes to, in delivery order. Locates (market 44) reach the Locates page only; the
// Positions page takes orders and cancels only while it shows open orders.
std::span<const int> TraderRecordRoute(int32_t type, int32_t market, bool positionsShowOrders);
