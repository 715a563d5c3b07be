// Client: what the session keeps for the Level 2 windows and how it reaches them.

#include "session/Client.h"
#include "session/CWindowEvents.h"
#include "session/SessionEvents.h"

#include "session/CBaseDlg.h"

// Serves the Level 2 windows from session state: it copies out imbalance details, sends position
// and trading phase events, and lists the windows still live, taking objectLock wherever it reads
// the shared containers.
bool Client::FindImbalanceEx(const std::string& symbol, CMsgImbalanceDetailRec& out)
{
    CSingleLock lock(objectLock);
    auto it = imbalancesEx.find(symbol);
    // A miss leaves the caller's record untouched.
    if (it == imbalancesEx.end())
        return false;
    out = it->second;
    return true;
}

void Client::RefreshLevel2Symbol(const std::string& symbol)
{
    // Asked before locking, so an event without handlers costs no wait for objectLock.
    if (!CWindowEvents::Answered<WindowPositionChanged>())
        return;
    CSingleLock lock(objectLock);
    for (CBaseDlg* w : openWindows) {
        if (!w->IsAlive() || w->IsClosing())
            continue;
        // Built anew for each window, so no handler gets an event that another has already
        // handled.
        WindowPositionChanged changed{symbol};
        CWindowEvents::Deliver(*w, changed);
    }
}

void Client::ReloadLevel2WindowsOnPhase()
{
    // A phase whose reloaded flag is set publishes nothing more. With both phases on and neither
    // flag set, the first call takes pre-market and the second after hours.
    if (preMarket.load() && !preMarketReloaded.load())
        preMarketReloaded.store(true);
    else if (afterHours.load() && !afterHoursReloaded.load())
        afterHoursReloaded.store(true);
    else
        return;
    TradingPhaseReached reached;
    CWindowEvents::Publish(*this, reached);
}

// The list is a snapshot: objectLock is released on return, so a window in it may close
// afterwards.
std::vector<CBaseDlg*> Client::GetLiveWindows()
{
    std::vector<CBaseDlg*> windows;
    CSingleLock lock(objectLock);
    for (CBaseDlg* w : openWindows)
        if (w->IsAlive() && !w->IsClosing())
            windows.push_back(w);
    return windows;
}
