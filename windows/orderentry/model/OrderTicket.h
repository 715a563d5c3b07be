#pragma once
// The submit of the order entry window without the window: the checks in their order with their
// texts, and the records built from what the fields answered. A new order gives one record, or a ladder of
// scaled records; an update gives one cancel/replace. The window shows the failure and sends the
// records; nothing here sends.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/TypedNumber.h"
#include "platform/core/WinTypes.h"
#include "protocol/OrderRecords.h"

// What the window shows when Submit is pressed in new-order mode.
struct ORDER_ENTRY_FORM {
    std::string symbol;          // the symbol edit as typed
    std::string side;            // the side combo's text; empty when none is selected
    bool hasDestination = false;
    int destination = 0;         // item data of the selected destination
    int orderType = 0;           // item data of the selected type; 0 when none is selected
    bool hasDuration = false;
    int timeInForce = 0;         // item data of the selected duration
    // What the number fields answered (a field whose typed key never showed answers with its refusal).
    FIELD_READING size, reserve, limitPrice, stopPrice;
    FIELD_READING scaleCount, scaleDifference;
    int32_t linkedTraderId = 0;  // non-zero: the window trades for that trader
    std::string linkedAccount;
};

// A failed check: the message, the control that gets the focus (0 none) and whether that control is
// emptied. ownedByWindow: the box belongs to the window rather than to the application.
struct SUBMIT_FAILURE {
    std::string message;
    UINT focusId = 0;
    bool emptyField = false;
    bool ownedByWindow = false;
};

struct NEW_ORDER_BATCH {
    bool ok = false;
    SUBMIT_FAILURE failure;
    std::vector<CMsgOrder> orders;       // the first order, then the scaled ones
    std::vector<std::string> logLines;   // one per order, in sending order
};

NEW_ORDER_BATCH BuildNewOrders(const ORDER_ENTRY_FORM& form);

// What the window shows when Submit (or Enter) is pressed in order-update mode.
struct ORDER_UPDATE_FORM {
    int32_t replacedOrderId = 0;   // the server id of the order being changed
    int orderType = 0;             // the selected type (0 when the list is empty)
    int updateOrderType = 0;       // the type the caller opened the update with
    int32_t traderId = 0;          // the session's trader
    FIELD_READING limitPrice, stopPrice, size;   // as in ORDER_ENTRY_FORM
    // The order as the session holds it while it is still working (open, with shares left); none
    // once it is done, so that nothing is sent for it.
    std::optional<CMsgOrder> working;
};

struct REPLACE_RESULT {
    bool ok = false;
    SUBMIT_FAILURE failure;
    CMsgCancelReplace record;
    std::string logLine;
};

REPLACE_RESULT BuildCancelReplace(const ORDER_UPDATE_FORM& form);
