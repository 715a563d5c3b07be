#pragma once
// The one way every window opens the order ticket on an existing order for a change (blotters,
// trader view pages, the Level 2 window): the ticket gets the order's symbol, side, prices, open
// shares, destination and type in the fixed order the ticket's setters need, switches to
// order-update mode and remembers the order's server id as the order to replace. The trader then
// edits and presses Submit, which sends the cancel/replace and closes the ticket. Interface thread.

#include "protocol/OrderRecords.h"

class COrderEntry;
class ISessionWindows;

struct ORDER_UPDATE_OPTIONS {
    // True: reuse the first open ticket (shown normally); false: always open a new one.
    bool reuseOpenWindow = true;
    // Also select the order's time in force in the duration list.
    bool setTimeInForce = false;
};

// The ticket now showing the order, or null when none could be opened.
COrderEntry* OpenOrderForUpdate(ISessionWindows& windows, const CMsgOrder& order,
                                const ORDER_UPDATE_OPTIONS& options = {});
