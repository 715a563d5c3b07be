// Client: the calls that reach the ticker windows. The ticker is the first open window of type 134;
// every open personal ticker (1026) is offered the lines of its symbols.

#include "session/Client.h"

#include "session/CBaseDlg.h"
#include "session/ITickerDialog.h"
#include "session/WindowKinds.h"

void Client::WithTicker(const std::function<void(ITickerDialog&)>& fn)
{
    // Windows leave the open list under this lock before they are destroyed, so the ticker found here
    // lives while fn runs. The lock is recursive: the ticker may call the session back.
    CSingleLock lock(objectLock);
    for (CBaseDlg* w : openWindows) {
        if (w->GetWindowId() != WT_TICKER || !w->IsAlive() || w->IsClosing())
            continue;
        if (auto* ticker = dynamic_cast<ITickerDialog*>(w))
            fn(*ticker);
        return;
    }
}

void Client::AddPersonalTickerLine(const std::string& symbol, const std::string& text, COLORREF color)
{
    CSingleLock lock(objectLock);
    for (CBaseDlg* w : openWindows) {
        if (w->GetWindowId() != WT_PERSONAL_TICKER || !w->IsAlive() || w->IsClosing())
            continue;
        if (auto* personal = dynamic_cast<IPersonalTickerDialog*>(w))
            personal->AddMessage(symbol, text, &color);
    }
}

void Client::UpdateTickerPhantom(const std::string& symbol, bool shown, bool clearAll)
{
    WithTicker([&](ITickerDialog& t) { t.UpdatePhantomPosition(symbol, shown, clearAll); });
}

std::vector<CMsgText> Client::GetAdminMessages()
{
    std::lock_guard<std::mutex> lock(blinkLock);
    return adminMessages;
}

void Client::ClearAdminUnread()
{
    std::lock_guard<std::mutex> lock(blinkLock);
    blinkActive = false;
    blinkOn = false;
}
