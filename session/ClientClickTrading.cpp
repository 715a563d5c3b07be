// What the click sheet and the stop-limit box under a Level 2 window ask of the session beyond orders.
#include "session/Client.h"

#include "session/CBaseDlg.h"
#include "settings/WindowSettings.h"

int32_t Client::GetClientOrderCounter()
{
    std::lock_guard<std::mutex> lock(orderStateLock);
    return nextClientOrderId;
}

void Client::ShowDispersionSettings()
{
    constexpr uint32_t kDispersionSettings = 231;
    if (CBaseDlg* existing = FindDialog(kDispersionSettings)) {
        existing->ShowWindow(SW_SHOWNORMAL);
        existing->SetFocus();
        return;
    }
    WINDOW_SETTINGS record;
    record.windowId = kDispersionSettings;
    CreateDialog(record, TRUE);
}

void Client::AddPriceAlert(const std::string& symbol, float below, float above, int triggerKind,
                           const std::string& comment, const CMsgOrder& /*order*/)
{
    // No price alerts window takes an attached order yet: the alert is kept as every other alert.
    AddPriceAlert(symbol, below, above, triggerKind, comment);
}
