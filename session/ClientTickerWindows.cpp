// Client: the calls that reach the ticker windows, as events their kind answers: the ticker takes the
// ticker lines and the phantom symbols, the personal tickers the lines of their symbols.

#include "session/Client.h"

#include "session/CBaseDlg.h"
#include "session/CWindowEvents.h"
#include "session/SessionEvents.h"

// Windows leave the open list under the object lock before they are destroyed, so a window reached here
// lives while its handler runs. The lock is recursive: the window may call the session back.

void Client::AddPersonalTickerLine(const std::string& symbol, const std::string& text, COLORREF color)
{
    PersonalTickerLine line{symbol, text, color};
    CSingleLock lock(objectLock);
    CWindowEvents::DeliverToEach(openWindows, line);
}

void Client::UpdateTickerPhantom(const std::string& symbol, bool shown, bool clearAll)
{
    PhantomPositionChanged changed{symbol, shown, clearAll};
    CSingleLock lock(objectLock);
    CWindowEvents::DeliverToFirst(openWindows, changed);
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
