// Client: what the news windows, the message center and the instant message window read of the session.

#include "session/Client.h"

#include <algorithm>

#include "session/CBaseDlg.h"
#include "session/CMainDlg.h"

// Returns a copy made under textLock, so the caller's string doesn't change with a later update.
std::string Client::GetLinkedTraderName() const
{
    std::lock_guard<std::mutex> lock(textLock);
    return linkedTraderName;
}

size_t Client::GetL1SubscriptionCount() const
{
    CSingleLock lock(subscriptionLock);
    return level1Counts.size();
}

size_t Client::GetL2SubscriptionCount() const
{
    CSingleLock lock(subscriptionLock);
    return level2Counts.size();
}

// The remembered pointer may outlive its window. It is therefore looked up among the open windows
// by address first, and IsAlive is called only if it was found; the order of the two tests
// matters.
CBaseDlg* Client::GetCurrentLevel2Window()
{
    CSingleLock lock(objectLock);
    if (!lastLevel2Window)
        return nullptr;
    const bool open = std::find(openWindows.begin(), openWindows.end(), lastLevel2Window) != openWindows.end();
    return open && lastLevel2Window->IsAlive() ? lastLevel2Window : nullptr;
}

bool Client::IsMainConnected() const
{
    return mainWindow ? mainWindow->IsConnected() : loggedIn.load();
}
