// What the click sheet and the stop-limit box under a Level 2 window ask of the session beyond orders.
#include "session/Client.h"

#include <cstdio>

#include "foundation/PriceText.h"
#include "session/CBaseDlg.h"
#include "session/CWindowEvents.h"
#include "session/SessionEvents.h"
#include "settings/WindowSettings.h"

int32_t Client::GetClientOrderCounter()
{
    std::lock_guard<std::mutex> lock(orderStateLock);
    return nextClientOrderId;
}

void Client::ShowOrOpenWindow(uint32_t type)
{
    if (CBaseDlg* existing = FindDialog(type)) {
        existing->ShowWindow(SW_SHOWNORMAL);
        existing->SetFocus();
        return;
    }
    WINDOW_SETTINGS record;
    record.windowId = type;
    CreateDialog(record, TRUE);
}

void Client::AddPriceAlert(const std::string& symbol, float below, float above, int triggerKind,
                           const std::string& comment, const CMsgOrder& order)
{
    // An open Price Alerts window keeps the order armed; without one the alert is kept with its cover flag
    // and the order's size, and the window rebuilds the order when it opens.
    PriceAlertAdded added{symbol, below, above, triggerKind, comment, order};
    CWindowEvents::Publish(*this, added);
    if (added.taken) {
        char line[400];
        std::snprintf(line, sizeof line,
                      "***** Client -> Add Price Alert to Price Alerts Dialog: Symbol=%s, Below=%.4f, Above=%.4f, "
                      "Trigger=Last, Comment='%s' *****",
                      symbol.c_str(), ShownPriceValue(below), ShownPriceValue(above), comment.c_str());
        WriteLog(line);
        return;
    }
    PRICE_ALERT alert;
    alert.symbol = symbol;
    alert.below = below;
    alert.above = above;
    alert.triggerKind = triggerKind;
    alert.comment = comment;
    alert.coverOrder = 1;
    alert.coverShares = order.quantity;
    AppendPriceAlert(alert);
}
